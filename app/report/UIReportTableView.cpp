/*
 * Fills a frameless list with a fixed set of rows and passes the kind number of a newly chosen row
 * to the handler.
 */
#include "app/report/UIReportTableView.h"

#include <QSignalBlocker>

namespace corvana {

namespace {

// The order fixes the numbers: kindOfRow adds 1 to the index, so "Cycles" at index 3 sends 4, and
// moving a name changes what the handler receives.
constexpr const char* kRows[] = {"Summary", "Tabulars", "Trends", "Cycles", "Stages", "Events", "Disclosure"};

} // namespace

UIReportTableView::UIReportTableView(const QRect& frame, float scale, QWidget* parent) : QListWidget(parent)
{
    setGeometry(frame);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideMiddle);
    // At least one pixel, so that a small scale never gives a size of 0.
    const int font = std::max(1, qRound(38 * scale));
    const int bar = std::max(1, qRound(10 * scale));
    // Unselected rows carry a transparent bar of the same width, so text does not shift on
    // selection. The padding gives up the bar's width: at scale 0.5 it is 51 - 5 = 46.
    setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"
                                 "QListWidget::item { color: #294559; border-left: %2px solid transparent; padding-left: %3px;"
                                 " font: %1px \"PingFangSC-Regular\"; }"
                                 "QListWidget::item:selected { background: white; color: #294559;"
                                 " border-left: %2px solid #52b6b8; font: %1px \"PingFangSC-Medium\"; }")
                      .arg(font)
                      .arg(bar)
                      .arg(qRound(102 * scale) - bar));
    for (int row = 0; row < int(std::size(kRows)); ++row) {
        auto* item = new QListWidgetItem(QString::fromLatin1(kRows[row]), this);
        item->setSizeHint(QSize(frame.width(), qRound(142 * scale)));
        item->setData(Qt::UserRole, kindOfRow(row));
    }
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (handler_ && row >= 0)
            handler_(item(row)->data(Qt::UserRole).toInt());
    });
}

void UIReportTableView::current()
{
    // Mutes this widget's own signals until the method returns; the selection model still moves
    // the highlight.
    const QSignalBlocker quiet(this);
    setCurrentRow(0);
}

} // namespace corvana
