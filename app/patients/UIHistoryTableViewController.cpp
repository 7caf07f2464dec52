/*
 * Shows the stored history list as a table of rows and turns the rows' actions into calls on the
 * main screen. Each showing rebuilds the rows from list_ and looks up their tests afresh, so an
 * entry inserted while the screen is hidden appears at the next opening. Opening and re-testing
 * hide the screen first and act after a short timer, which carries the key and not a row or
 * record. Removing a row changes both list_ and the table, without a rebuild.
 */
#include "app/patients/UIHistoryTableViewController.h"

#include "app/patients/ItemsScrollView.h"
#include "app/patients/PatientPictures.h"
#include "app/patients/PatientsMainScreen.h"
#include "app/patients/UIHistoryTableViewCell.h"
#include "app/records/Patient.h"
#include "app/records/StressTest.h"
#include "app/settings/zkStressTestGlobal.h"
#include "app/settings/SettingsSectionControls.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/util/Tolvane.h"

#include <QLabel>
#include <QTimer>

namespace corvana {

namespace {

// Heights in design units, multiplied by scale_ where they are used.
constexpr qreal kRowHeight = 180;
constexpr qreal kBarHeight = 130;
// The waits between hiding this screen and calling the main screen, in milliseconds.
constexpr int kOpenDelayMs = 400;
constexpr int kRetestDelayMs = 300;

float uiScale()
{
    // Called ahead of reading the static factor, its result unused. The function lets the
    // constructor's initialiser list make both calls in this order.
    zkStressTestGlobal::defaultGlobal();
    return zkStressTestGlobal::uiScaleFactor();
}

} // namespace

UIHistoryTableViewController& UIHistoryTableViewController::shared()
{
    // Kept for the life of the process; a widget must not outlive the application's teardown.
    static auto* screen = new UIHistoryTableViewController;
    return *screen;
}

UIHistoryTableViewController::UIHistoryTableViewController(QWidget* parent)
    : QDialog(parent)
    , scale_(uiScale())
{
    setWindowTitle(tr("Last Opend StressTest"));
    // Must come before the children are made, as the bar, the close button and the table take
    // their frames from width() and height().
    resize(preferredContentSize().toSize());
    SettingsSectionControls::makeWhite(this);

    auto* bar = new QLabel(tr("Last Opend StressTest"), this);
    bar->setGeometry(0, 0, width(), qRound(kBarHeight * scale_));
    bar->setAlignment(Qt::AlignCenter);
    bar->setFont(StandardFonts::medium(40 * scale_));
    bar->setStyleSheet(QStringLiteral("background: rgb(247, 250, 252); color: #294559;"));
    trashButton_ = barButton(25, QStringLiteral("delete"));
    connect(trashButton_, &QAbstractButton::clicked, this, &UIHistoryTableViewController::clear);
    // barButton() takes design units, so the pixel width is divided by the scale. 105 is the
    // button's 80 plus a margin of 25, matching the trash button at the other end.
    closeButton_ = barButton(width() / scale_ - 105, QStringLiteral("close"));
    connect(closeButton_, &QAbstractButton::clicked, this, &UIHistoryTableViewController::close);

    tableView_ = new ItemsScrollView(ItemsScrollView::Arrangement::Rows, this);
    tableView_->setGeometry(0, bar->height(), width(), height() - bar->height());
    tableView_->setItemSize(QSizeF(0, kRowHeight * scale_));
}

StandardStateButton* UIHistoryTableViewController::barButton(qreal x, const QString& picture)
{
    // An 80-unit square placed 25 from the top leaves 25 below it as well, which centres it in the
    // 130-unit bar.
    const QSizeF size(80 * scale_, 80 * scale_);
    auto* button = new StandardStateButton(QRectF(QPointF(x * scale_, 25 * scale_), size), this);
    button->setBackgroundImage(PatientPictures::picture(picture, size), ControlState::Normal);
    return button;
}

QSizeF UIHistoryTableViewController::preferredContentSize() const
{
    return QSizeF(2217 * scale_, 1133 * scale_);
}

void UIHistoryTableViewController::insertLastStressTest(const QString& uri)
{
    list_.insert(uri);
}

void UIHistoryTableViewController::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    reloadData();
}

void UIHistoryTableViewController::reloadData()
{
    QList<QWidget*> rows;
    const QSizeF rowSize(tableView_->viewport()->width(), kRowHeight * scale_);
    for (const QString& entry : list_.entries()) {
        auto* cell = new UIHistoryTableViewCell(rowSize, scale_);
        // The lookup gives nullptr for a key with no stored test; the row is still made, so that
        // the entry can be seen and removed.
        cell->setTest(entry, Patient::stressTestFrom(entry));
        cell->setRemoveHandler([this](UIHistoryTableViewCell* row) { removeCell(row); });
        cell->setRetestHandler([this](StressTest* test) { retest(test); });
        connect(cell, &UIHistoryTableViewCell::tapped, this, &UIHistoryTableViewController::openRow);
        rows.append(cell);
    }
    tableView_->setItems(rows);
}

QList<UIHistoryTableViewCell*> UIHistoryTableViewController::cells() const
{
    QList<UIHistoryTableViewCell*> all;
    // The cast holds because reloadData() is what fills the table, and it puts in nothing but
    // history cells.
    for (QWidget* item : tableView_->items())
        all.append(static_cast<UIHistoryTableViewCell*>(item));
    return all;
}

void UIHistoryTableViewController::close()
{
    // The shared screen lives on while hidden, so the timers started by openRow() and retest()
    // still fire.
    hide();
}

void UIHistoryTableViewController::clear()
{
    list_.clear();
    reloadData();
}

void UIHistoryTableViewController::removeCell(UIHistoryTableViewCell* cell)
{
    // A cell that is not in the table gives a negative index and is ignored, so a repeated request
    // cannot remove another row.
    const int index = tableView_->indexOf(cell);
    if (index < 0)
        return;
    // An entry with a test is removed by its key, one without by its position, which works because
    // reloadData() makes the rows in the order of the entries.
    if (cell->test())
        list_.remove(cell->entry());
    else
        list_.removeAt(index);
    tableView_->removeItem(index);
}

void UIHistoryTableViewController::openRow(UIHistoryTableViewCell* cell)
{
    // Copied before the wait, because the cell may be replaced by a reload within those 0.4 s; the
    // timer then needs nothing from the row.
    const QString entry = cell->entry();
    close();
    QTimer::singleShot(kOpenDelayMs, this, [this, entry] { open(entry); });
}

void UIHistoryTableViewController::open(const QString& uri)
{
    // With no main screen registered the request is dropped without a message.
    if (PatientsMainScreen* mainScreen = PatientsMainScreen::shared())
        mainScreen->openStressTestWithURI(uri);
}

void UIHistoryTableViewController::retest(StressTest* test)
{
    close();
    const QString key = test->URI();
    // By key: the record may be gone by the time the timer fires.
    QTimer::singleShot(kRetestDelayMs, this, [key] {
        // Looked up again when the timer fires; if the test has been deleted or no main screen is
        // registered by then, nothing happens.
        StressTest* stored = Patient::stressTestFrom(key);
        if (PatientsMainScreen* mainScreen = PatientsMainScreen::shared(); mainScreen && stored)
            mainScreen->retest(stored);
    });
}

} // namespace corvana
