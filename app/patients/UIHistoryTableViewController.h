#pragma once

#include "app/patients/HistoryList.h"

#include <QDialog>

namespace corvana {

class ItemsScrollView;
class StressTest;
class StandardStateButton;
class UIHistoryTableViewCell;

// The "Last Opend StressTest" screen over history.plist: one row per entry; tapping a row
// closes the screen and has the main screen open the test; trash empties the list. The main
// screen records each test it opens with insertLastStressTest(). Main thread.
class UIHistoryTableViewController : public QDialog
{
    Q_OBJECT
public:
    // The one screen; made on first use and kept.
    static UIHistoryTableViewController& shared();

    explicit UIHistoryTableViewController(QWidget* parent = nullptr);

    static QString file() { return HistoryList::file(); }
    const QStringList& testsArray() const { return list_.entries(); }
    void insertLastStressTest(const QString& uri);
    QSizeF preferredContentSize() const;

    // Closes the screen and has the main screen open the entry 0.4 s later.
    void openRow(UIHistoryTableViewCell* cell);
    void close();
    void clear();
    void removeCell(UIHistoryTableViewCell* cell);
    using QDialog::open;
    // Hands the entry to the main screen.
    void open(const QString& uri);
    void reloadData();

    QList<UIHistoryTableViewCell*> cells() const;
    StandardStateButton* closeButton() const { return closeButton_; }
    StandardStateButton* trashButton() const { return trashButton_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void retest(StressTest* test);
    StandardStateButton* barButton(qreal x, const QString& picture);

    float scale_;
    HistoryList list_;
    ItemsScrollView* tableView_;
    StandardStateButton* closeButton_;
    StandardStateButton* trashButton_;
};

} // namespace corvana
