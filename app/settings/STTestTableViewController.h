#pragma once

#include <QList>
#include <QWidget>

#include <array>

namespace corvana {

class STTestTableViewCell;

// The tester's ST page: one factor per lead by which the main screen multiplies the measured
// ST level each second, to see how the screens and events react. The factors change only with
// "Done" and live in memory until the program ends; the page, once made, stays the shared one.
// Main thread only (the record step reads the factors there).
class STTestTableViewController : public QWidget
{
    Q_OBJECT
public:
    using Rates = std::array<float, 12>;

    // The page made last, or null before the ST page was ever opened: no factors apply then.
    static STTestTableViewController* shared();

    explicit STTestTableViewController(QWidget* parent = nullptr);
    ~STTestTableViewController() override;

    // In lead order; all 1 until "Done" is pressed.
    const Rates& rateSTsArray() const { return rateSTsArray_; }
    // "Done": the picked factors become the ones in use, then the page asks to be closed.
    void completed();

    STTestTableViewCell* cellForLead(int lead) const { return cells_.value(lead); }

signals:
    void finished();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Rates rateSTsArray_;
    QList<STTestTableViewCell*> cells_;
};

} // namespace corvana
