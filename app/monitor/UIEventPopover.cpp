/*
 * Shows one automatic event in a pop-over whose whole look comes from a table: the marker's kind
 * picks a row with the size, the frames and the texts for removing and printing. The constructor
 * gives the base class its part of that row, then makes the labels and the delete button, and last
 * fills in the record's texts. Two static functions make those texts from a kind and a record
 * alone, so they need no pop-over. The record is cast by its kind without a check, so the two must
 * belong together.
 */
#include "app/monitor/UIEventPopover.h"

#include "app/records/BPEvent.h"
#include "app/records/MaxHREvent.h"
#include "app/records/STEvent.h"
#include "app/records/STTopEvent.h"
#include "app/records/SpO2Event.h"
#include "app/stview/STDisplaySettings.h"
#include "ecgtools/controls/StandardFonts.h"

#include <QLabel>

namespace corvana {

namespace {

using Kind = ProgressMarker::Kind;

// Lengths are in units before scaling. The value label has no frame of its own: the constructor
// derives it from the title's bottom and the size, so moving a title moves the values too.
struct Look
{
    Kind kind;
    QSizeF size;
    const char* title;
    QRectF titleRect;
    // The value label: x, gap below the title, right margin, height, lines.
    qreal valueX;
    qreal valueGap;
    qreal valueMargin;
    qreal valueHeight;
    // The code only asks whether this is above 1, and then wraps words; the room for the lines is
    // valueHeight.
    int valueLines;
    // The delete button from the bottom-right corner: x and y back from it, size.
    QSizeF deleteBack;
    QSizeF deleteSize;
    float cornerRadius;
    EventPopoverBase::Actions actions;
};

// W - 64 with the title's 32 margin; the blood-pressure event's labels run 10 points from both edges.
const Look kLooks[] = {
    {Kind::STEvent, {488, 297}, "ST marker", {30, 30, 200, 40}, 32, 18, 32, 96, 3, {150, 90}, {120, 60}, 10,
     {"Remove ST Event?", "Do you want to remove ST event?", "STEvent.png", "STEvent", "Create ST event image failed."}},
    {Kind::TopSTEvent, {490, 308}, "Max ST Event", {32, 36, 490 - 64, 36}, 32, 18, 32, 96, 3, {162, 82}, {130, 50}, 12,
     {"Remove Max ST Event?", "Do you want to remove Max ST event?", "ST top Event.png", "ST top Event",
      "Create ST Top event image failed."}},
    {Kind::SpO2Event, {477, 232}, "SpO2", {30, 30, 200, 40}, 30, 30, 10, 36, 1, {150, 90}, {120, 60}, 10,
     {"Remove SpO2 Event?", "Do you want to remove this SpO2 event?", "SpO2Event.png", "SpO2Event",
      "Create SpO2 event report image failed."}},
    {Kind::BPEvent, {527, 297}, "BP", {30, 30, 200, 40}, 10, 18, 10, 39, 1, {182, 82}, {130, 50}, 12,
     {"Remove BP?", "Do you want to remove this BP event ?", "BPEvent.png", "BP Event",
      "Create BP event report image failed."}},
    {Kind::MaxHREvent, {530, 250}, "Max HR", {30, 30, 200, 40}, 30, 30, 10, 36, 1, {150, 90}, {120, 60}, 10,
     {"Remove Max HR Event?", "Do you want to remove Max HR event?", "Max HR Event.png", "Max HR Event",
      "Create Max HR event image failed."}},
};

// The reference is to a row of the static table and stays valid. A kind without a row, such as
// ManualEvent, gets the first row, the ST marker's.
const Look& lookOf(Kind kind)
{
    for (const Look& look : kLooks) {
        if (look.kind == kind)
            return look;
    }
    return kLooks[0];
}

int settingsSTUnit()
{
    return int(STDisplaySettings::current().stUnit());
}

} // namespace

// The base class needs its size and actions before the body runs, so the row is looked up in the
// initializer list as well. The marker is dereferenced at once and must not be null.
UIEventPopover::UIEventPopover(ProgressMarker* marker, float scale)
    : EventPopoverBase(marker, lookOf(marker->kind()).actions, lookOf(marker->kind()).size, scale)
{
    const Look& look = lookOf(marker->kind());
    titleLabel_ = addLabel(look.titleRect, StandardFonts::semiBold(30 * scale), "294559", QString::fromLatin1(look.title));
    // For the ST marker the title ends at 30 + 40 = 70, so the values start at 70 + 18 = 88 and
    // are 488 - 32 - 32 = 424 wide.
    const QRectF value(look.valueX, look.titleRect.bottom() + look.valueGap,
                       look.size.width() - look.valueX - look.valueMargin, look.valueHeight);
    infoLabel_ = addLabel(value, StandardFonts::regular(30 * scale), "606972", QString());
    infoLabel_->setWordWrap(look.valueLines > 1);
    infoLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The second line sits 18 below the first: 88 + 39 + 18 = 145 from the top.
    if (look.kind == Kind::BPEvent)
        rppLabel_ = addLabel(value.translated(0, look.valueHeight + 18), StandardFonts::regular(30 * scale), "606972",
                             QString());
    // For the ST marker the corner is (488 - 150, 297 - 90) = (338, 207); a 120 by 60 button then
    // ends 30 short of both edges.
    placeDeleteButton(QRectF(QPointF(look.size.width() - look.deleteBack.width(),
                                     look.size.height() - look.deleteBack.height()),
                             look.deleteSize),
                      look.cornerRadius);
    // Last, because it writes to the labels made above.
    showRecord();
}

QString UIEventPopover::titleFor(ProgressMarker::Kind kind, StoredObject* record)
{
    if (kind == Kind::TopSTEvent && record) {
        const auto* top = static_cast<STTopEvent*>(record);
        // Kind 0 is a search that found nothing: no title; an unknown kind keeps the plain one.
        if (top->topType() >= 0 && top->topType() <= 4)
            return top->styleDescription();
    }
    return QString::fromLatin1(lookOf(kind).title);
}

QStringList UIEventPopover::valuesFor(ProgressMarker::Kind kind, StoredObject* record, int stUnit)
{
    // Without a record there are no lines, and the labels end up empty.
    if (!record)
        return {};
    switch (kind) {
    case Kind::STEvent:
        // The episode's note holds a line per direction; the first one names it.
        return {static_cast<STEvent*>(record)->note().section(QLatin1Char('\n'), 0, 0)};
    case Kind::TopSTEvent:
        return {static_cast<STTopEvent*>(record)->descriptionWithUnit(stUnit)};
    case Kind::SpO2Event:
        return {QString::asprintf("%.1f%%", double(static_cast<SpO2Event*>(record)->spo2()))};
    case Kind::BPEvent: {
        const auto* event = static_cast<BPEvent*>(record);
        // The only kind with two entries; their order decides which label gets which. A product of
        // 27000 reads "HR*BP: 27000 bpm*mmHg".
        return {event->comment(), QString::asprintf("HR*BP: %.0f bpm*mmHg", double(event->heartRateSystotlic()))};
    }
    case Kind::MaxHREvent:
        return {QString::asprintf("%.0f bpm", double(static_cast<MaxHREvent*>(record)->hr()))};
    // Listed rather than left to a default, so that a compiler can warn when a new kind is not
    // handled.
    case Kind::ManualEvent:
    case Kind::BPResult:
        break;
    }
    return {};
}

void UIEventPopover::showRecord()
{
    const Kind kind = this->kind();
    titleLabel_->setText(titleFor(kind, record()));
    // The unit matters to the extreme-ST text alone, so the settings are not read for the other
    // kinds.
    const QStringList values = valuesFor(kind, record(), kind == Kind::TopSTEvent ? settingsSTUnit() : 0);
    // value() gives an empty string for an index past the end, so a short or empty list needs no
    // check.
    infoLabel_->setText(values.value(0));
    if (rppLabel_)
        rppLabel_->setText(values.value(1));
}

} // namespace corvana
