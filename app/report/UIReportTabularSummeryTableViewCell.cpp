/*
 * Shows one level or event of a test as a table row: a coloured band, a label per column and a
 * remove button that works for events only. setLevel and setEvent keep the item's pointer, fill
 * the labels from TabularRowTexts and switch the button. A press turns the event's concrete type
 * into a question and a removal function, and after a confirmed question the removal runs first
 * and the remove handler second. The row does not own its item, which must stay alive while the
 * row shows it.
 */
#include "app/report/UIReportTabularSummeryTableViewCell.h"

#include "app/records/BPEvent.h"
#include "app/records/BPResult.h"
#include "app/records/ManualEvent.h"
#include "app/records/MaxHREvent.h"
#include "app/records/STEvent.h"
#include "app/records/STTopEvent.h"
#include "app/records/SpO2Event.h"
#include "app/records/RecordedValues.h"
#include "app/records/StressTest.h"
#include "app/report/TabularRowTexts.h"
#include "app/report/TabularScreenColumns.h"
#include "app/settings/SettingsAlert.h"
#include "app/settings/SettingsSectionControls.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardLabel.h"
#include "ecgtools/util/Tolvane.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPointer>

#include <functional>
#include <optional>

namespace corvana {

namespace {

constexpr qreal kButtonSize = 70;

using Cell = UIReportTabularSummeryTableViewCell;

// What removing an event of each kind asks first, and how its test removes it.
struct Removal
{
    // Title and message are source texts; they are translated only when the question is asked.
    const char* title;
    const char* message;
    std::function<bool()> remove;
};

// Gives nothing when the item is not a Record, so the caller can try one type after another.
// Record is deduced from the test's member function, which ties each type to its own removal.
template <typename Record>
std::optional<Removal> removalOf(StoredObject* item, const char* title, const char* message,
                                 bool (StressTest::*remove)(Record*))
{
    auto* record = dynamic_cast<Record*>(item);
    if (!record)
        return std::nullopt;
    // Nothing is removed yet. The record is held as a bare pointer and must live until the answer
    // comes; its test is looked up only then, and a record without a test yields false.
    return Removal{title, message, [record, remove] {
                       StressTest* test = record->test();
                       return test && (test->*remove)(record);
                   }};
}

// The first matching type wins and the later casts are skipped, so a type derived from another
// listed one would have to be tried before its base. An item of none of these types, or null,
// gives no removal.
std::optional<Removal> removalOf(StoredObject* item)
{
    std::optional<Removal> found = removalOf(item, "ST Event", "Are you sure remove this ST Event?", &StressTest::removeSTEvent);
    if (!found)
        found = removalOf(item, "BP Event", "Are you sure remove this BP Event?", &StressTest::removeBPEvent);
    if (!found)
        found = removalOf(item, "Manual Event", "Are you sure remove this Manual Event?", &StressTest::removeManualEvent);
    if (!found)
        found = removalOf(item, "ST Top Event", "Are you sure remove this ST Top Event?", &StressTest::removeTopSTEvent);
    if (!found)
        found = removalOf(item, "SpO2 Event", "Are you sure remove SpO2 event?", &StressTest::removeSpO2Event);
    if (!found)
        found = removalOf(item, "Do you want to remove this event?", "", &StressTest::removeBPResult);
    if (auto* maxHR = dynamic_cast<MaxHREvent*>(item); !found && maxHR) {
        // The test holds one such event and removes it without being told which.
        found = Removal{"Max HR", "Are you sure remove Max HR?", [maxHR] {
                            StressTest* test = maxHR->test();
                            return test && test->removeMaxHREvent();
                        }};
    }
    return found;
}

// The effect is created once and reused when the row is refilled; setGraphicsEffect hands it to
// the widget. Fading instead of hiding leaves the button's geometry as layOut set it.
void setOpacity(QWidget* widget, qreal opacity)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
    // A button nobody sees cannot be pressed either.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, opacity == 0);
}

} // namespace

QImage Cell::picture(const QString& name, const QSizeF& size)
{
    if (name != QLatin1String("remove"))
        return {};
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    painter.setPen(QPen(Tolvane::colorFromHEXString(QStringLiteral("ec6b7d")), w * 0.07, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(QRectF(w * 0.2, w * 0.2, w * 0.6, w * 0.6));
    painter.drawLine(QPointF(w * 0.36, w * 0.5), QPointF(w * 0.64, w * 0.5));
    return image;
}

Cell::UIReportTabularSummeryTableViewCell(const QRectF& frame, float scale, const RecordedValues& recorded,
                                          uint32_t stUnit, QWidget* parent)
    : QWidget(parent)
    , scale_(scale)
    , recorded_(recorded)
    , stUnit_(stUnit)
{
    setGeometry(frame.toRect());
    SettingsSectionControls::makeWhite(this);
    // Created before the labels and the button, because siblings stack in creation order and the
    // band has to lie behind them.
    bgView_ = new QWidget(this);
    bgView_->setAutoFillBackground(true);
    setBgColor(Qt::white);
    const QColor text = Tolvane::colorFromHEXString(QStringLiteral("294559"));
    for (int i = 0; i < kLabels; ++i) {
        auto* label = new UIStandardLabel(QRectF(), scale_, this);
        label->setFont(StandardFonts::thin(30 * scale_));
        // These columns are drawn in the full text colour, the others in the same colour at half
        // opacity.
        const bool solid = i == Phase || i == Name || i == HR || i == BP || i == SpO2 || i == MaxST;
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, solid ? text : Tolvane::colorFromHEXString(QStringLiteral("294559"), 0.5f));
        label->setPalette(colours);
        const bool left = i == Phase || i == Name || i == Common;
        label->setAlignment(left ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        // Lets clicks on a text reach the widgets beneath instead of ending at the label.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        labels_.append(label);
    }
    removeButton_ = new StandardStateButton(QRectF(0, 0, kButtonSize * scale_, kButtonSize * scale_), this);
    removeButton_->setImage(picture(QStringLiteral("remove"), removeButton_->size()), ControlState::Normal);
    connect(removeButton_, &QAbstractButton::clicked, this, &Cell::removeButtonAction);
    layOut();
}

// A label's index is used directly as its column number, so the label order and the
// TabularScreenColumns order must agree.
void Cell::layOut()
{
    bgView_->setGeometry(QRectF(60 * scale_, 0, width() - 120 * scale_, height()).toRect());
    for (int i = 0; i < kLabels; ++i)
        labels_[i]->setGeometry(
            TabularScreenColumns::frame(TabularScreenColumns::Column(i), width(), scale_, 3 * scale_, 60 * scale_)
                .toRect());
    const QRectF column =
        TabularScreenColumns::frame(TabularScreenColumns::Operation, width(), scale_, 0, height());
    // Centres the button in its column and sets it 3 design units below the row's middle. At scale
    // 0.5 a button 35 high in a row 50 high lands at y 8: 1.5 plus 7, with the fractions dropped.
    removeButton_->move(int(column.x() + (column.width() - removeButton_->width()) / 2),
                        int(3 * scale_ + (height() - removeButton_->height()) / 2));
    // Has to follow the label geometry, since the cut depends on the comment label's new width.
    showComment();
}

// Cuts from the stored full comment, not from the label's text, so a widened row shows the lost
// words again.
void Cell::showComment()
{
    QLabel* label = labels_[Common];
    label->setText(label->fontMetrics().elidedText(comment_, Qt::ElideRight, label->contentsRect().width()));
}

void Cell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

// Keeps the colour and repaints the band only; the margins of 60 design units at both sides stay
// white.
void Cell::setBgColor(const QColor& color)
{
    bgColor_ = color;
    QPalette band = bgView_->palette();
    band.setColor(QPalette::Window, color);
    bgView_->setPalette(band);
}

// Shared by levels and events. The texts are listed in label order, so a new column must be
// inserted at the same place here and in the label indices.
void Cell::fill(StoredObject* item, const StressTest& test)
{
    const TabularRowTexts row = TabularRowTexts::of(item, test, recorded_, stUnit_, TabularRowTexts::Form::Screen);
    const QString texts[kLabels] = {row.phase, row.stage, row.time, row.load, row.grade, row.met,
                                    row.hr,    row.bp,    row.rpp,  row.spo2, row.st,   row.comment};
    for (int i = 0; i < kLabels; ++i)
        labels_[i]->setText(texts[i]);
    // Stored before showComment, which replaces the full text just set in the label with one cut
    // to fit.
    comment_ = row.comment;
    showComment();
    setToolTip(row.tip);
}

// Clearing event_ matters when a row is reused: without it the button action could still act on
// the event shown before.
void Cell::setLevel(StoredObject* level, const StressTest& test)
{
    level_ = level;
    event_ = nullptr;
    fill(level, test);
    setOpacity(removeButton_, 0);
}

// The counterpart of setLevel, so at most one of the two pointers is set, and the button becomes
// visible and pressable again.
void Cell::setEvent(StoredObject* event, const StressTest& test)
{
    event_ = event;
    level_ = nullptr;
    fill(event, test);
    setOpacity(removeButton_, 1);
}

// A row with a level, or an event of a type without a removal, returns before any question is
// asked.
void Cell::removeButtonAction()
{
    std::optional<Removal> removal = event_ ? removalOf(event_) : std::nullopt;
    if (!removal)
        return;
    // The row may be rebuilt while the question is open.
    SettingsAlert::confirm(QCoreApplication::translate("UIReportTabularSummeryTableViewCell", removal->title),
                           QCoreApplication::translate("UIReportTabularSummeryTableViewCell", removal->message),
                           tr("Remove"), [cell = QPointer<Cell>(this), remove = removal->remove] {
                               // The removal was copied into this callback, so it runs even if the
                               // row is gone by now.
                               remove();
                               // Checked after the removal because that may itself delete the row,
                               // which turns the QPointer null. The result of the removal is not
                               // looked at, so the handler is told in either case.
                               if (cell && cell->removeHandler_)
                                   cell->removeHandler_(cell);
                           });
}

} // namespace corvana
