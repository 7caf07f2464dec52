#pragma once

#include "protocolui/ListStyle.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace corvana {

// The thin dashed line over the stage table's header, marked in teal above the columns the
// editor's mode lets the user type in.
// Main thread only.
class EditableUnderline : public QWidget
{
    Q_OBJECT
public:
    // In column units from the line's left end; no end means the header's right end.
    struct Range
    {
        qreal from;
        std::optional<qreal> to;
        friend bool operator==(const Range&, const Range&) = default;
    };

    static constexpr qreal kHeight = 4;

    explicit EditableUnderline(QWidget* parent = nullptr);

    static QList<Range> ranges(ListStyle style, bool treadmill);
    // Marks the ranges of the mode; `unit` is the header's column width.
    void drawEditableUnderline(ListStyle style, bool treadmill, qreal unit);
    // The marked stretches in points.
    QList<QRectF> marks() const { return m_marks; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_tile;
    QList<QRectF> m_marks;
};

} // namespace corvana
