#include "protocolui/EditableUnderline.h"

#include "protocolui/EditorColors.h"
#include "protocolui/EditorPictures.h"

#include <QPainter>

namespace corvana {

namespace {

// The dashes are drawn three times as wide as the line is high.
constexpr qreal kTileWidth = 3 * EditableUnderline::kHeight;

} // namespace

EditableUnderline::EditableUnderline(QWidget* parent)
    : QWidget(parent)
    , m_tile(EditorPictures::picture(QStringLiteral("line"), QSizeF(kTileWidth, kHeight)))
{
}

QList<EditableUnderline::Range> EditableUnderline::ranges(ListStyle style, bool treadmill)
{
    switch (style) {
    case ListStyle::pretest:
        // Duration, the stored time with the first blood pressure, and the first print.
        return treadmill ? QList<Range>{{1, 2}, {4, 7}, {8, 9}} : QList<Range>{{1, 2}, {3, 6}, {7, 8}};
    case ListStyle::addStress:
    case ListStyle::editStress:
    case ListStyle::addRecovery:
    case ListStyle::editRecovery:
        return {{0, std::nullopt}};
    case ListStyle::editDefaultStress:
    case ListStyle::editDefaultRecovery:
        // A built-in protocol keeps its durations and loads.
        return {{treadmill ? 4.0 : 3.0, std::nullopt}};
    case ListStyle::defaults:
        break;
    }
    return {};
}

void EditableUnderline::drawEditableUnderline(ListStyle style, bool treadmill, qreal unit)
{
    m_marks.clear();
    for (const Range& range : ranges(style, treadmill)) {
        const qreal from = range.from * unit;
        const qreal to = range.to ? *range.to * unit : width();
        if (to > from)
            m_marks.append(QRectF(from, 0, to - from, kHeight));
    }
    update();
}

void EditableUnderline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_tile.isNull())
        painter.drawTiledPixmap(rect(), QPixmap::fromImage(m_tile));
    else
        painter.fillRect(rect(), EditorColors::color(EditorColors::HeaderBorder));
    for (const QRectF& mark : std::as_const(m_marks))
        painter.fillRect(mark, EditorColors::color(EditorColors::EditableMark));
}

} // namespace corvana
