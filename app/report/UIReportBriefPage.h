#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

#include <cstdint>

class QPainter;
class QPainterPath;

namespace corvana {

class RecordedValues;
class StressTest;

// The summary page, the first page of a report: basic information, the free texts, the key
// measures, the ST results chosen for print, the Duke score, findings, conclusion and the
// signatures, on the sheet of the base page. Reads the test and changes nothing; the summary
// values are those binding the summary view wrote. Main thread.
class UIReportBriefPage
{
public:
    static constexpr qreal kRowHeight = 84;
    static constexpr qreal kTitleHeight = 84;
    static constexpr qreal kMeasuresHeight = 618;
    static constexpr qreal kDukeHeight = 204;
    static constexpr qreal kTextBlockHeight = 308;

    UIReportBriefPage(const StressTest& test, const RecordedValues& recorded, uint32_t stUnit);

    // The page on `sheet` (page pixels); with number > 0 the page number "number/total".
    QImage build(const QImage& sheet, int number = 0, int total = 0) const;
    // The same with the ST unit of the current settings.
    static QImage buildWithSettings(const StressTest& test, const RecordedValues& recorded, const QImage& sheet,
                                    int number = 0, int total = 0);

    // Top of the title bar: 310 on a landscape sheet, 390 on a portrait one.
    static qreal topReserve(const QSizeF& page);
    // The ST block's height for n results to print.
    static qreal stBlockHeight(int printed) { return kRowHeight * printed + 36; }

    // Texts of the measures block (left and right column, row by row).
    QString restHR() const;
    QString restBP() const;
    QString maxHRAndReserve() const;
    QString maxBP() const;
    QString predictedHR() const;
    QString ratePressureProduct() const;
    // "-" without a predicted maximum.
    QString shareOfPredicted() const;
    QString maxMETs() const;
    QString pwc(float value, const char* format) const;

private:
    void drawBasic(QPainter& painter, QPainterPath& grid, qreal top, qreal width) const;
    void drawFreeTexts(QPainter& painter, QPainterPath& grid, qreal top, qreal width) const;
    void drawMeasures(QPainter& painter, QPainterPath& grid, qreal top, qreal width) const;
    qreal drawSTResults(QPainter& painter, QPainterPath& grid, qreal top, qreal width) const;
    void drawDuke(QPainter& painter, QPainterPath& grid, qreal top, qreal width) const;
    void drawFindings(QPainter& painter, QPainterPath& grid, qreal top, qreal width) const;
    void drawSignatures(QPainter& painter, qreal top, qreal width) const;

    const StressTest& test_;
    const RecordedValues& recorded_;
    uint32_t stUnit_;
};

} // namespace corvana
