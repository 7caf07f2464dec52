#pragma once

#include "ecgtools/realtime/FloatFrameWidget.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QStringList>

#include <optional>

namespace corvana {

// The strip at the left of a sweep row: each lead's name below its baseline and, by layout,
// the 1 mV calibration pulse. Each name stands on a box of plain paper that hides the traces
// passing under it. Nothing is drawn until every field it needs is set. Main thread.
class NSECGStandardView : public corvana::FloatFrameWidget
{
public:
    struct Label
    {
        QRectF rect;
        QString text;
        // The paper kept clear around the text.
        QRectF box;
    };
    // What one drawing step puts on the strip, in strip coordinates.
    struct Drawing
    {
        bool strokesPulses = false;
        QPainterPath pulses;
        QList<Label> labels;
    };

    explicit NSECGStandardView(QWidget* parent = nullptr);

    // Whether a row of leadCount leads in layout style carries calibration pulses:
    // standard_style 1 always; 0 in 12x1, 6x2 and limb, and in 3x4 only for the one-lead row.
    static bool showsPulses(qint64 standardStyle, qint64 style, qsizetype leadCount);

    float y_rate() const { return m_yRate; }
    float pix_per_mm() const { return m_pixPerMm; }
    float line_width() const { return m_lineWidth; }
    const QColor& line_color() const { return m_lineColor; }
    const QColor& standard_text_color() const { return m_textColor; }
    const std::optional<QFont>& standard_text_font() const { return m_textFont; }
    const QColor& paper_color() const { return m_paperColor; }
    const QStringList& ecg_name_array() const { return m_names; }
    qint64 standard_style() const { return m_standardStyle; }
    qint64 style() const { return m_style; }

    void setY_rate(float yRate);
    void setEcg_name_array(const QStringList& names);
    void setPix_per_mm(float pixPerMm);
    void setLine_color(const QColor& color);
    void setLine_width(float width);
    // These show at the next drawing.
    void setStandard_text_color(const QColor& color) { m_textColor = color; }
    void setStandard_text_font(const QFont& font);
    // The colour of the boxes behind the names: the paper's; none drawn while it is unset.
    void setPaper_color(const QColor& color) { m_paperColor = color; }
    void setStandard_style(qint64 standardStyle) { m_standardStyle = standardStyle; }
    void setStyle(qint64 style) { m_style = style; }
    void setRefresh() { update(); }
    // Places the strip (in the row's frame); the widget reaches further right where a name's
    // box is wider than the strip, so that the whole box is painted.
    void setStrip(const QRectF& strip);

    // Baseline y of a lead of the strip; 0 for a name it does not show.
    float middleFor(const QString& name) const;

    // Labels and pulses for the strip's current height; empty while a needed field is unset.
    Drawing drawing() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool readyToDraw() const;
    void fitToLabels();
    bool alternatesLeads() const;

    float m_yRate = 0;
    float m_pixPerMm = 0;
    float m_lineWidth = 0;
    QColor m_lineColor;
    QColor m_textColor;
    QColor m_paperColor;
    std::optional<QFont> m_textFont;
    QStringList m_names;
    QRectF m_strip;
    qint64 m_standardStyle = 0;
    qint64 m_style = 0;
};

} // namespace corvana
