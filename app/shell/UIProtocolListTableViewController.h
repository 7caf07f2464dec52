#pragma once

#include "ecgtools/controls/NSItemObject.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QListWidget;

namespace corvana {

class UIProtocolTableViewCell;

// The pop-over list of protocol names under the protocol button. The current name is shown
// selected (compared without case); a pick reports its text and closes the list, closing it
// otherwise changes nothing. A protocol that cannot be used is shown greyed with the reason
// under its name and cannot be picked. Main thread only.
class UIProtocolListTableViewController : public QWidget
{
    Q_OBJECT
public:
    using Handler = std::function<void(const QString& name)>;

    static constexpr qreal kRowHeight = 50;
    static constexpr qreal kWidth = 316;
    static constexpr qreal kMaxHeight = 2200;
    static constexpr qreal kMargin = 20;

    UIProtocolListTableViewController(float scale, QWidget* parent = nullptr);

    void setAvailableItems(const NSItemObjects& items);
    // The protocols that cannot be used, by name, with what the user is told of each.
    void setUnusableItems(const QHash<QString, QString>& reasons);
    void setSelectedString(const QString& text);
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    // Opens under the rectangle, given in global coordinates.
    void presentFrom(const QRect& anchor);

    // The preferred size: min(2200, 20 + 50 × rows) × scale high; an unusable protocol's row is
    // higher by the lines of its reason.
    QSize preferredSize() const;
    QListWidget* tableView() const { return tableView_; }
    void pick(int row);

private:
    void fillRows();
    int rowWidth() const;
    int rowHeight(int row) const;

    float screenRadio_;
    QListWidget* tableView_;
    UIProtocolTableViewCell* cell_;
    NSItemObjects availableItems_;
    QHash<QString, QString> unusable_;
    Handler handler_;
};

} // namespace corvana
