#include "app/monitor/ProgressMarker.h"

#include "ecgtools/util/Tolvane.h"

#include <QPainter>

namespace corvana {

namespace {

struct Look
{
    const char* colour;
    const char* letter;
};

Look lookOf(ProgressMarker::Kind kind)
{
    switch (kind) {
    case ProgressMarker::Kind::STEvent:
        return {"ec6075", "ST"};
    case ProgressMarker::Kind::TopSTEvent:
        return {"c2185b", "M"};
    case ProgressMarker::Kind::ManualEvent:
        return {"294559", "E"};
    case ProgressMarker::Kind::SpO2Event:
        return {"5a85d1", "S"};
    case ProgressMarker::Kind::BPEvent:
        return {"e08a00", "BP"};
    case ProgressMarker::Kind::BPResult:
        return {"e08a00", ""};
    case ProgressMarker::Kind::MaxHREvent:
        return {"188083", "H"};
    }
    return {"294559", ""};
}

} // namespace

ProgressMarker::ProgressMarker(Kind kind, QWidget* bar)
    : QWidget(bar)
    , kind_(kind)
{
}

void ProgressMarker::remove()
{
    if (removeHandler_)
        removeHandler_();
}

// A plain pictogram until the event kinds draw their own pictures.
void ProgressMarker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look = lookOf(kind_);
    const QColor colour = Tolvane::colorFromHEXString(QString::fromLatin1(look.colour));
    if (kind_ == Kind::BPResult) {
        // An I-beam from the diastolic to the systolic value.
        const qreal mid = width() / 2.0;
        painter.setPen(QPen(colour, qMax(1.0, width() / 5.0)));
        painter.drawLine(QPointF(mid, 1), QPointF(mid, height() - 1));
        painter.drawLine(QPointF(1, 1), QPointF(width() - 1, 1));
        painter.drawLine(QPointF(1, height() - 1), QPointF(width() - 1, height() - 1));
        return;
    }
    const QRectF disc = QRectF(rect()).adjusted(2, 2, -2, -2);
    painter.setPen(Qt::white);
    painter.setBrush(colour);
    painter.drawEllipse(disc);
    QFont font = painter.font();
    font.setPixelSize(qMax(6, int(disc.height() * 0.45)));
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(disc, Qt::AlignCenter, QString::fromLatin1(look.letter));
}

} // namespace corvana
