#pragma once

#include "ecgtools/util/EcgBatch.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QPainter;

namespace corvana {

class NSStressTestDataManager;
class StressTest;

// The full-disclosure content: the whole recorded ECG of one lead, 20 seconds a line, the
// resting ECG, deep breathing, warm-up and exercise one after another. The line pitch shrinks
// with the test's length so that everything fits on one page.
class UIReportPanoContentView
{
public:
    static constexpr int kECGDurationPerLine = 20;
    static constexpr float kLeftSpace = 150;
    static constexpr float kLabelLeftSpace = 38;
    static constexpr float kRightSpace = 40;
    static constexpr float kTitleHeight = 80;
    // Paper between a phase's name and the times above and below it.
    static constexpr float kLabelGap = 3;
    // Every line's samples at this gain of the 20-s paper the line stands for.
    static constexpr float kMillimetresPerMv = 10;

    struct Geometry
    {
        int lineCount = 0;     // lines the pitch is made for
        float pitch = 0;
        float labelHeight = 30;
        float nameFontSize = 22;
        float valueFontSize = 26;
        // The share of label height and fonts the labels are drawn at: a phase's name and its
        // first time take their line's pitch, with a gap on either side.
        float labelScale = 1;
        float sampleStep = 0;  // px per sample; 0 draws no trace
        float pixPerMm = 0;    // px per mm of the 25 mm/s paper a line stands for
        float mmPerMv = 0;     // that paper's 10 mm/mV in mm of the printed page
    };

    // One drawn line: its phase's recording (or the stored resting ECG) from `from` to `to`.
    struct Line
    {
        float y = 0;
        QString time;
        QString name;           // on a phase's first line only
        int type = 0;           // recording phase type; 0 for the stored resting ECG
        float from = 0, to = 0; // seconds of the phase
    };

    explicit UIReportPanoContentView(const QSizeF& size);

    // Binds the test; the lead becomes the test's own full-disclosure lead.
    void setTest(const StressTest* test, NSStressTestDataManager* files);
    void setTargetLead(int64_t lead) { targetLead_ = lead; }
    int64_t targetLead() const { return targetLead_; }
    void setForPrinter(bool forPrinter) { forPrinter_ = forPrinter; }
    bool forPrinter() const { return forPrinter_; }
    const QSizeF& size() const { return size_; }

    Geometry geometry() const;
    QList<Line> lines() const;
    QString title() const;
    // The paper speed and gain of the printed page, as the page states them.
    QString scaleText(const Geometry& g) const;
    // Where the traces may put ink: below the title, between the trace margins. A wave taller
    // than the pitch runs on into the neighbouring lines, as on paper; only this area cuts it.
    QRectF traceArea() const;

    QImage image() const;

private:
    float rate() const;
    float drawingWidth() const;
    void paintLabels(QPainter& painter, const Line& line, const Geometry& g) const;
    // The chosen lead's samples the line shows; empty when there are none.
    std::vector<int16_t> samplesOf(const Line& line, const std::optional<EcgBatch>& stored) const;

    QSizeF size_;
    const StressTest* test_ = nullptr;
    NSStressTestDataManager* files_ = nullptr;
    int64_t targetLead_ = 0;
    bool forPrinter_ = false;
};

} // namespace corvana
