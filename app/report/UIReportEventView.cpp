/*
 * Turns a stored event record into a pin picture and a place on the trends chart. setItem asks
 * placeOf for the record's kind name and second, draws the matching picture through icon, and
 * works out the frame from the scale, zero and baseline held by the view; paint then draws the
 * picture at that frame's corner. The scale, zero and baseline have to be set before setItem,
 * because the frame is not worked out again when they change.
 */
#include "app/report/UIReportEventView.h"

#include "app/records/BPEvent.h"
#include "app/records/ManualEvent.h"
#include "app/records/MaxHREvent.h"
#include "app/records/STEvent.h"
#include "app/records/STTopEvent.h"
#include "app/records/SpO2Event.h"
#include "app/report/ReportDrawing.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <optional>

namespace corvana {

namespace {

struct IconLook
{
    const char* name;
    const char* color;
    const char* letter;
};

// The names here must match those that placeOf hands out, since icon finds its row by comparing
// them.
constexpr std::array<IconLook, 6> kIcons = {{
    {"stEvent", "e0813c", "S"},
    {"bpEvent", "5d79b7", "B"},
    {"manualEvent", "3eb17b", "M"},
    {"spO2Event", "5983ce", "O"},
    {"stTopEvent", "d9534f", "T"},
    {"hrEvent", "00aaae", "H"},
}};

constexpr QSize kIconSize(36, 48);

struct Placed
{
    const char* name;
    float second;
};

// A null item fails every cast and so ends as nullopt, just like a record of another kind.
std::optional<Placed> placeOf(const StoredObject* item)
{
    if (const auto* e = dynamic_cast<const STEvent*>(item))
        return Placed{"stEvent", e->atSecond()};
    if (const auto* e = dynamic_cast<const BPEvent*>(item))
        return Placed{"bpEvent", e->second()};
    if (const auto* e = dynamic_cast<const ManualEvent*>(item))
        return Placed{"manualEvent", e->second()};
    if (const auto* e = dynamic_cast<const SpO2Event*>(item))
        return Placed{"spO2Event", e->second()};
    if (const auto* e = dynamic_cast<const STTopEvent*>(item))
        return Placed{"stTopEvent", e->second()};
    if (const auto* e = dynamic_cast<const MaxHREvent*>(item))
        return Placed{"hrEvent", e->second()};
    return std::nullopt;
}

} // namespace

void UIReportEventView::setItem(const StoredObject* item)
{
    const std::optional<Placed> placed = placeOf(item);
    if (!placed || placed->second < 0)
        return;
    image_ = icon(QString::fromLatin1(placed->name));
    imageName_ = QString::fromLatin1(placed->name);
    // With 0.5 pixels per second, zero at 100 and the baseline at 400, an event at second 60 puts
    // a 48 high icon at x 130, y 352.
    frame_ = QRectF(zeroX_ + placed->second * pixPerSecond_, baseY_ - image_.height(), image_.width(), image_.height());
}

void UIReportEventView::paint(QPainter& painter) const
{
    if (!image_.isNull())
        painter.drawImage(frame_.topLeft(), image_);
}

QImage UIReportEventView::icon(const QString& name)
{
    for (const IconLook& look : kIcons) {
        if (name != QLatin1String(look.name))
            continue;
        QImage image = ReportDrawing::canvas(kIconSize);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pin: a round head with the kind's letter on a stem down to the baseline.
        const qreal w = kIconSize.width();
        QPainterPath pin;
        pin.addEllipse(QRectF(1, 1, w - 2, w - 2));
        painter.fillPath(pin, ReportDrawing::hex(look.color));
        // The stem runs along the left edge, which marks the event's second: from y 32,
        // overlapping the head's lower part, 16 down to the picture's bottom at 48.
        painter.fillRect(QRectF(0, w - 4, 3, kIconSize.height() - w + 4), ReportDrawing::hex(look.color));
        ReportDrawing::label(painter, QRectF(1, 1, w - 2, w - 2), ReportDrawing::font("PingFangSC-Medium", 22),
                             Qt::white, Qt::AlignHCenter, QString::fromLatin1(look.letter));
        return image;
    }
    return {};
}

} // namespace corvana
