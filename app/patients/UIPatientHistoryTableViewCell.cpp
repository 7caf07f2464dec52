/*
 * Shows one stress test as a list row: date, duration badge and scheme badge on the top line, the
 * summary below and a remove button at the right. setStressTest() fills the top labels from left
 * to right, sizing each to its text and starting the next from its edge, so their order matters.
 * The row reports to its owner and changes no data itself: a tap goes out as a signal, a confirmed
 * removal through the handler.
 */
#include "app/patients/UIPatientHistoryTableViewCell.h"

#include "app/patients/PatientAlerts.h"
#include "app/patients/PatientPictures.h"
#include "app/records/StressTest.h"
#include "app/records/UnfinishedTestText.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardStateButton.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

namespace corvana {

namespace {

constexpr qreal kDeleteImageWidth = 40; // the "delete" picture's own width
constexpr qreal kTop = 36;
constexpr qreal kBadgeHeight = 50;
constexpr qreal kSummaryMargins = 100; // the summary's left inset and the remove button's room

} // namespace

UIPatientHistoryTableViewCell::UIPatientHistoryTableViewCell(const QSizeF& size, float scale, QWidget* parent)
    : QWidget(parent)
    , scale_(scale)
{
    resize(size.toSize());
    setAutoFillBackground(true);
    setBackgroundColor(Qt::white);
    // The picture is drawn at twice its own width, a square of 80 units set flush with the right
    // edge and centred vertically.
    const qreal side = 2 * kDeleteImageWidth * scale;
    removeButton_ = new StandardStateButton(QRectF(size.width() - side, (size.height() - side) / 2, side, side), this);
    removeButton_->setBackgroundImage(PatientPictures::picture(QStringLiteral("delete"), QSizeF(side, side)),
                                      ControlState::Normal);
    connect(removeButton_, &QAbstractButton::clicked, this, &UIPatientHistoryTableViewCell::deleteAction);

    datetimeLabel_ = new QLabel(this);
    datetimeLabel_->setGeometry(QRectF(30 * scale, kTop * scale, 352 * scale, kBadgeHeight * scale).toRect());
    datetimeLabel_->setFont(StandardFonts::regular(34 * scale));
    datetimeLabel_->setStyleSheet(QStringLiteral("color: #294559; background: transparent;"));
    durationLabel_ = badge(QRectF(412, kTop, 120, kBadgeHeight), "fdefe0", "f5ad66");
    durationLabel_->setText(QStringLiteral("00:00"));
    // This position and the texts "00:00" and "Bruce" hold only until setStressTest() brings a
    // test.
    schemeNameLabel_ = badge(QRectF(412 + 120 + 36, kTop, 120, kBadgeHeight), "e1f4f4", "52b6b8");
    schemeNameLabel_->setText(QStringLiteral("Bruce"));
    disagnoseLabel_ = new QLabel(this);
    disagnoseLabel_->setGeometry(
        QRectF(30 * scale, 106 * scale, size.width() - kSummaryMargins * scale, 39 * scale).toRect());
    disagnoseLabel_->setFont(StandardFonts::thin(30 * scale));
    disagnoseLabel_->setStyleSheet(QStringLiteral("color: #9ca8ba; background: transparent;"));
    separatorView_ = new QWidget(this);
    separatorView_->setStyleSheet(QStringLiteral("background: #ededed;"));
    separatorView_->setGeometry(0, int(size.height()) - 1, int(size.width()), 1);
}

// Takes its frame in design units and its colours as hex digits without the leading #, which the
// style sheet adds.
QLabel* UIPatientHistoryTableViewCell::badge(const QRectF& frame, const char* background, const char* text)
{
    auto* label = new QLabel(this);
    label->setGeometry(QRectF(frame.x() * scale_, frame.y() * scale_, frame.width() * scale_, frame.height() * scale_)
                           .toRect());
    label->setAlignment(Qt::AlignCenter);
    label->setFont(StandardFonts::thin(30 * scale_));
    label->setStyleSheet(QStringLiteral("color: #%1; background: #%2; border-radius: %3px;")
                             .arg(QLatin1String(text), QLatin1String(background))
                             .arg(8 * scale_));
    return label;
}

// Here x is in pixels but extra in design units: at scale 0.5 a text 100 pixels wide with an extra
// of 30 gives a label of 115. The text and font must be set before the call, as both are measured.
void UIPatientHistoryTableViewCell::fitWidth(QLabel* label, qreal x, qreal extra)
{
    const qreal width = QFontMetricsF(label->font()).horizontalAdvance(label->text()) + extra * scale_;
    label->setGeometry(QRectF(x, label->y(), width, label->height()).toRect());
}

void UIPatientHistoryTableViewCell::setStressTest(StressTest* test)
{
    // A null test is stored as well, but the labels then keep their former texts.
    stressTest_ = test;
    if (!test)
        return;
    datetimeLabel_->setText(test->dateString());
    fitWidth(datetimeLabel_, datetimeLabel_->x(), 30);
    durationLabel_->setText(UnfinishedTestText::totalTime(*test));
    // The date label already carries 30 spare units behind its left-aligned text, so a gap of 1 is
    // enough here. The badges centre their text and use up their spare room as padding, hence the
    // full gap of 30 between them.
    fitWidth(durationLabel_, datetimeLabel_->geometry().right() + 1 + 1 * scale_, 30);
    schemeNameLabel_->setText(test->schemeName());
    fitWidth(schemeNameLabel_, durationLabel_->geometry().right() + 1 + 30 * scale_, 30);
    disagnoseLabel_->setText(test->summery());
}

void UIPatientHistoryTableViewCell::deleteAction()
{
    // The row may be gone by the time the question is answered, so the callback checks the
    // QPointer first, and then whether a handler was set.
    PatientAlerts::ask(tr("Confirm Remove?"), tr("Do you want to remove this result?"), tr("Remove"),
                       [cell = QPointer(this)] {
                           if (cell && cell->handler_)
                               cell->handler_(cell);
                       });
}

void UIPatientHistoryTableViewCell::setBackgroundColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

void UIPatientHistoryTableViewCell::mouseReleaseEvent(QMouseEvent* event)
{
    // Dragging off the row before letting go cancels the tap.
    if (rect().contains(event->position().toPoint()))
        emit tapped(this);
}

void UIPatientHistoryTableViewCell::resizeEvent(QResizeEvent*)
{
    // The button keeps its size and only moves along with the right edge. The date and badges need
    // nothing here, since their places depend on their texts and not on the row's width.
    const int side = removeButton_->width();
    removeButton_->move(width() - side, (height() - side) / 2);
    // A row is made before its list is laid out: the summary follows the row's width.
    disagnoseLabel_->resize(qRound(width() - kSummaryMargins * scale_), disagnoseLabel_->height());
    separatorView_->setGeometry(0, height() - 1, width(), 1);
}

} // namespace corvana
