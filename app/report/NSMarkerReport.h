#pragma once

#include "app/records/LevelPageRenderer.h"
#include "app/report/PrintPageSettings.h"
#include "ecgtools/review/zkECGLeads.h"
#include "ecgtools/review/zkTextAttributes.h"

#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace corvana {

// The one renderer of printed ECG: the millimetre grid, the traces in the print layout,
// lead names, the speed and gain caption and, in 12x1, the ST templates with their values;
// also the text blocks set on top of ECG pages. The layout, rhythm lead, continuous mode
// and ST unit come from the settings it is made with. Stateless apart from those; main
// thread, one bitmap per call.
class NSMarkerReport : public LevelPageRenderer
{
public:
    // The ST templates (µV), levels (µV) and slopes (mV/s) of the twelve leads, Z and J as
    // template sample indexes and J+ms in milliseconds.
    struct STOverlay
    {
        zkECGLeads templates;
        std::array<float, 12> uvs{};
        std::array<float, 12> slopes{};
        int16_t posZ = 0;
        int16_t posJ = 0;
        int16_t posJms = 0;
    };

    static constexpr float kPixelsPerMm = 11.811f;
    static constexpr float kZeroX = 23.622f;
    static constexpr float kZeroY = 164.0f;
    static constexpr float kPaperSpeed = 25.0f;
    static constexpr float kGain = 10.0f;
    // The first sample of the short leads in the simultaneous 6x2 and 3x4 layouts.
    static constexpr int32_t kColumnStartIndex = 200;

    explicit NSMarkerReport(PrintPageSettings settings = PrintPageSettings::current());

    // A page of ECG. The sample count is that of the shortest of the twelve leads; without
    // twelve leads, without a sample or with a rate that is not positive only the grid and
    // caption are drawn.
    QImage createImageWithECGs(const zkECGLeads& ecgs, float rate, const QString& deviceInfo, float xspeed,
                               float yrate, const QSizeF& size, const STOverlay* st) const;
    // On the full ECG content area of a page of the settings' paper, at 25 mm/s and 10 mm/mV.
    QImage createImageWithECGs(const EcgBatch& ecgs, float rate, const QString& device) const;

    // Pre-test level pages.
    QImage buildTextImageForECGPage(const QList<QStringList>& rows, const QSizeF& size) const override;
    QImage createImageWithECGs(const EcgBatch& ecgs, float rate, const QString& device,
                               const QSizeF& size) const override;
    QImage createImageWithECGs(const EcgBatch& ecgs, float rate, const QString& deviceInfo, float xspeed,
                               float yrate, const QSizeF& size, const StColumn& st) const override;

    // Rows spacing of a layout on an image of that height.
    static float rowSpacing(int64_t layout, qreal height);
    // Where the caption under the last row stands.
    static QRectF captionRect(const QSizeF& size);
    // The caption under the traces.
    static QString captionText(float xspeed, float yrate, const QString& deviceInfo);

    const PrintPageSettings& settings() const { return settings_; }
    // Whether the box on the rhythm lead marks the stretch that the short leads print.
    void setMarksColumnStretch(bool marks) { marksColumnStretch_ = marks; }
    // The renderer of the report's stage and event pages: without that box, which reads as the
    // review screen's selection on paper.
    static NSMarkerReport forReportPages(const PrintPageSettings& settings);

private:
    QPainterPath tracePath(const zkECGLeads& leads, float pointPerPoint, float yrate, float spacing) const;
    void drawTraces(QPainter& painter, const zkECGLeads& leads, float pointPerPoint, float yrate,
                    const QSizeF& size) const;
    void drawLeadNames(QPainter& painter, std::size_t samples, float pointPerPoint, float spacing) const;
    void drawColumnMarker(QPainter& painter, float pointPerPoint, float spacing, std::size_t samples,
                          int32_t startIndex, float columnShare, float longLeadRow) const;
    // The 12x1 ST column: the templates at the right edge, their values in a column left of them.
    struct STColumn
    {
        float templateLeft = 0;
        float valuesLeft = 0;
        float valueWidth = 0;
    };

    static zkTextAttributes valueStyle();
    static zkTextAttributes unitStyle();
    STColumn stColumn(const STOverlay& st, std::size_t templateSamples, float rate, const QSizeF& size) const;
    void drawSTOverlay(QPainter& painter, const STOverlay& st, const std::array<std::vector<float>, 12>& templates,
                       const STColumn& column, float rate, float pointPerPoint, float yrate, const QSizeF& size) const;
    void drawSTValues(QPainter& painter, const STOverlay& st, const STColumn& column, float spacing) const;

    PrintPageSettings settings_;
    bool marksColumnStretch_ = true;
};

} // namespace corvana
