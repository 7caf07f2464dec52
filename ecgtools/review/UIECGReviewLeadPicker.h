#pragma once

#include <QImage>
#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <functional>

class QAbstractButton;

namespace corvana {

// Twelve transparent buttons over the short-lead cells of a column layout, each centred
// on its lead's baseline; a tap reports the lead index. The 3x4 and 6x2 pickers differ
// only in their grid. Main thread only.
class UIECGReviewLeadPicker : public QWidget
{
public:
    using Handler = std::function<void(int64_t lead)>;

    // Row heights of the column layouts are the view height over these: the short-lead
    // rows, the long lead and a third of a row below it.
    static constexpr float k3x4RowDivisor = 4.33f;
    static constexpr float k6x2RowDivisor = 7.33f;
    // Short-lead traces start after a 2.5 mm margin and the 5 mm pulse.
    static constexpr float kTraceStartMm = 7.5f;

    void setPixPermm(float pixPermm);
    float pixPermm() const { return m_pixPermm; }
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    const Handler& handler() const { return m_handler; }

    // Removes every button and lays out twelve new ones for the current size.
    void reloadButtons();
    void leadClick(QAbstractButton* button);

    // Frame of lead i's button within the picker.
    QRectF buttonFrame(int lead) const;
    const QImage& clearImage() const { return m_clearImage; }
    const QImage& bgImage() const { return m_bgImage; }

protected:
    UIECGReviewLeadPicker(const QRect& frame, QWidget* parent, int rowsPerColumn, int columns, float rowDivisor,
                          float pixPermm);

private:
    const int m_rowsPerColumn;
    const int m_columns;
    const float m_rowDivisor;
    float m_pixPermm;
    QImage m_clearImage;
    QImage m_bgImage;
    Handler m_handler;
};

} // namespace corvana
