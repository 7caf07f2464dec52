#pragma once

#include "ecgtools/util/EcgBatch.h"

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QWidget;

namespace corvana {

// The toolkit's utility operations: colours from hex text, where to present alerts,
// lead names, exercise formulas, the display-sleep assertion, small image and
// geometry helpers, the ST colour scale, and the stored ECG formats.
// Class-level only; all pure operations are thread-safe.
class Tolvane
{
public:
    Tolvane() = delete;

    // Colours from "RRGGBB" (no leading '#'); non-hex digits count as 0.
    static QColor colorFromHEXString(const QString& hex);
    static QColor colorFromHEXString(const QString& hex, float alpha);
    static QColor colorFromHEXStringwithR(const QString& r, const QString& g, const QString& b);
    static QColor colorFromHEXStringwithR(const QString& r, const QString& g, const QString& b, float alpha);
    static int integerFromString(const QString& twoDigits);
    static int oneStringInteger(const QString& digit);

    // The window on which dialogs and pop-overs are presented (main thread only).
    static QWidget* currentRootVC();
    static QWidget* getCurrentVCFrom(QWidget* widget);
    // One-button alert titled "Corvana"; from any thread, shown on the main thread. `detail`,
    // when given, stands under the message in smaller type.
    static void alertWith(const QString& message, const QString& detail = QString());

    // "I" .. "V6" for 0..11, "All" for 12, "" otherwise.
    static QString leadName(int64_t index);

    static float treadmillMETsWithSpeed(float speedMph, float gradePercent);
    static float METwithTreanmillSpeed(float speedKmh, float gradePercent);
    static float ergometerMETsWithPower(float powerW, float bodyWeightKg);
    static float METwithErgometerPower(float powerW, float bodyWeightKg);
    static float powerBySpeed(float speedKmh, float slopePercent, float bodyWeightKg);
    static int32_t expectedPowerWithGenderMale(bool male, int32_t ageYears, float weightKg, float heightCm);
    // Whole years at `at` (today when invalid).
    static int64_t ageWithBirthday(const QDate& birthday, const QDate& at = QDate());
    // Default mains frequency of the current locale's region: 60 or 50 Hz.
    static int64_t acInRegion();

    // Keep the display awake while a test records (main thread).
    static void disableScreenSleep();
    static void enableScreenSleep();

    static QImage createImageWithColor(const QColor& color, const QSizeF& size);
    static QImage scaleImage(const QImage& image, const QSizeF& size);
    static QPointF middlePointA(const QPointF& a, const QPointF& b);
    // Seconds of ECG one printed row holds for a paper width (mm) and speed (mm/s).
    static float printECGSecondsPaperWidth(float widthMm, float speedMmPerS, int64_t style);

    static float getTargetValueWith(float value, float fromMin, float fromMax, float toMin, float toMax);
    static float waveLengthWithST(float stMv);
    static QColor colorWithLight(float waveLengthNm);
    static QColor colorWithST(float stMv);

    // History oldest first.
    static float filterAveValue(float value, const std::vector<float>& history, uint64_t level);
    static float filterHRValue(float heartRate, const std::vector<float>& history);

    // Stored ECG formats: 16-byte records and the gzip resting ECG.
    static std::optional<QByteArray> converyECGFromECGs(const corvana::EcgBatch& batch, int16_t* swap,
                                                        int32_t swapLen);
    static std::optional<corvana::EcgBatch> convertECGFromData(const uint8_t* bytes, uint64_t length);
    static std::optional<QByteArray> ecg_compress(const corvana::EcgBatch& batch);
    static std::optional<corvana::EcgBatch> ecg_uncompress(const QByteArray& data);
};

} // namespace corvana
