#pragma once

#include <QListWidget>

#include <functional>

namespace corvana {

// The report window's menu of the seven page kinds; each row carries its page kind number
// (1 Summary … 7 Disclosure). Main thread.
class UIReportTableView : public QListWidget
{
public:
    using Handler = std::function<void(int kind)>;

    UIReportTableView(const QRect& frame, float scale, QWidget* parent = nullptr);
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    // Marks the first row chosen without telling the handler.
    void current();
    static int kindOfRow(int row) { return row + 1; }

private:
    Handler handler_;
};

} // namespace corvana
