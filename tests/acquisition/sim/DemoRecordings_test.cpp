// The committed demo recordings measured as a stress system would measure a patient:
// heart rate by R-peak counting and by the live QRS detector, ST level on averaged beats,
// and the precordial R-wave progression.
#include "acquisition/filters/CrtRRdetect.h"
#include "ecgtools/util/EcgRecord.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace corvana {

using corvana::EcgBatch;

namespace {

constexpr int kRateHz = 500;
constexpr int kWindowSeconds = 20;  // measuring window at the start or on the plateau of a recording

QString demoFile(const std::string& demo, const char* file)
{
    return QString::fromUtf8(corvana::test::sourceDir()) + "/resources/ECGsDemo/" + QString::fromStdString(demo) + "/"
           + file;
}

EcgBatch readRecording(const std::string& demo, const char* file)
{
    QFile f(demoFile(demo, file));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    const QByteArray bytes = f.readAll();
    return corvana::EcgRecord::decode(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                      static_cast<std::size_t>(bytes.size()));
}

// R peaks of lead II in [from, to): the signal less its 200 ms running mean, peaks above half
// the largest value, at least 250 ms apart.
std::vector<std::size_t> rPeaks(const std::vector<int16_t>& lead, std::size_t from, std::size_t to)
{
    constexpr std::size_t kHalfMean = kRateHz / 10;
    constexpr std::size_t kRefractory = kRateHz / 4;
    constexpr std::size_t kSearch = kRateHz * 6 / 100;
    std::vector<double> detrended(to - from, 0.0);
    for (std::size_t n = from + kHalfMean; n + kHalfMean < to; ++n) {
        double sum = 0.0;
        for (std::size_t k = n - kHalfMean; k <= n + kHalfMean; ++k)
            sum += lead[k];
        detrended[n - from] = lead[n] - sum / (2 * kHalfMean + 1);
    }
    const double threshold = 0.5 * *std::max_element(detrended.begin(), detrended.end());
    std::vector<std::size_t> peaks;
    for (std::size_t n = 0; n < detrended.size(); ++n) {
        if (detrended[n] < threshold)
            continue;
        const std::size_t end = std::min(n + kSearch, detrended.size());
        const auto top = std::max_element(detrended.begin() + static_cast<long>(n), detrended.begin() + static_cast<long>(end));
        peaks.push_back(from + static_cast<std::size_t>(top - detrended.begin()));
        n = peaks.back() - from + kRefractory;
    }
    return peaks;
}

double meanRateBpm(const std::vector<std::size_t>& peaks)
{
    return 60.0 * kRateHz * static_cast<double>(peaks.size() - 1) / static_cast<double>(peaks.back() - peaks.front());
}

// The live detector's rate over samples [from, to), fed with I, II and V1 from the start.
double detectorRateBpm(const EcgBatch& ecg, std::size_t from, std::size_t to)
{
    CrtRRdetect detector(kRateHz, 50);
    double samples = 0.0;
    int beats = 0;
    for (std::size_t n = 0; n < to; ++n) {
        const int rr = detector.QRSdetect(ecg[corvana::kLeadI][n], ecg[corvana::kLeadII][n], ecg[corvana::kLeadV1][n]);
        if (rr > 0 && n >= from) {
            samples += rr;
            ++beats;
        }
    }
    return beats > 0 ? 60.0 * kRateHz * beats / samples : 0.0;
}

// Mean over beats of lead value at `offset` samples from R, less the PR baseline 60 ms before R.
double averagedLevel(const std::vector<int16_t>& lead, const std::vector<std::size_t>& peaks, long offset)
{
    constexpr long kBaseline = -kRateHz * 6 / 100;
    double sum = 0.0;
    int beats = 0;
    for (std::size_t r : peaks) {
        const long at = static_cast<long>(r) + offset;
        const long base = static_cast<long>(r) + kBaseline;
        if (base < 0 || at >= static_cast<long>(lead.size()))
            continue;
        double baseline = 0.0;
        for (long k = base - 2; k <= base + 2; ++k)
            baseline += lead[static_cast<std::size_t>(std::max(0L, k))];
        sum += lead[static_cast<std::size_t>(at)] - baseline / 5.0;
        ++beats;
    }
    return sum / beats;
}

// ST level 110 ms after R (J point + 60 ms at these QRS widths).
double stLevel(const std::vector<int16_t>& lead, const std::vector<std::size_t>& peaks)
{
    return averagedLevel(lead, peaks, kRateHz * 110 / 1000);
}

// Largest upward and downward QRS deflection within 40 ms of R, averaged over beats.
std::pair<double, double> qrsExtremes(const std::vector<int16_t>& lead, const std::vector<std::size_t>& peaks)
{
    double up = 0.0;
    double down = 0.0;
    for (long offset = -kRateHz * 4 / 100; offset <= kRateHz * 4 / 100; ++offset) {
        const double level = averagedLevel(lead, peaks, offset);
        up = std::max(up, level);
        down = std::min(down, level);
    }
    return {up, down};
}

// The exercise recordings hold their plateau through the middle of the file.
std::size_t plateauStart(std::size_t total)
{
    return total / 2;
}

class DemoRecording : public ::testing::TestWithParam<std::string>
{
protected:
    int staticHR() const
    {
        const QVariantMap info = corvana::PropertyList::readFile(demoFile(GetParam(), "Info.plist")).toMap();
        EXPECT_EQ(info.value("rate").toInt(), kRateHz);
        return info.value("staticHR").toInt();
    }
};

TEST_P(DemoRecording, RestingRateIsStaticHR)
{
    const EcgBatch rest = readRecording(GetParam(), "StaticECG.dat");
    const std::size_t total = rest[corvana::kLeadII].size();
    const std::vector<std::size_t> peaks = rPeaks(rest[corvana::kLeadII], 0, total);
    EXPECT_NEAR(meanRateBpm(peaks), staticHR(), 2.0);
    // Counted over the whole file the beats come out whole: 30 s at staticHR.
    EXPECT_EQ(static_cast<int>(peaks.size()), staticHR() * static_cast<int>(total) / kRateHz / 60);
    EXPECT_NEAR(detectorRateBpm(rest, 5 * kRateHz, total), staticHR(), 2.0);
}

TEST_P(DemoRecording, ExerciseRateClimbsToThePeak)
{
    const EcgBatch stress = readRecording(GetParam(), "StressECG.dat");
    const std::size_t total = stress[corvana::kLeadII].size();
    EXPECT_EQ(total % 80, 0u) << "whole 80-sample blocks";
    const std::size_t window = kWindowSeconds * kRateHz;
    const std::size_t plateau = plateauStart(total);
    const double early = meanRateBpm(rPeaks(stress[corvana::kLeadII], 0, window));
    const double peak = meanRateBpm(rPeaks(stress[corvana::kLeadII], plateau, plateau + window));
    EXPECT_LT(early, 110.0);
    // 85..90 % of the predicted maximum of the demo patient, 220 - 65 years.
    EXPECT_GE(peak, 130.0);
    EXPECT_LE(peak, 140.0);
    EXPECT_NEAR(detectorRateBpm(stress, plateau, plateau + window), peak, 3.0);
}

TEST_P(DemoRecording, StDepressionGrowsInTheInferiorAndLateralLeads)
{
    const EcgBatch rest = readRecording(GetParam(), "StaticECG.dat");
    const EcgBatch stress = readRecording(GetParam(), "StressECG.dat");
    const std::size_t total = stress[corvana::kLeadII].size();
    const auto restPeaks = rPeaks(rest[corvana::kLeadII], 0, rest[corvana::kLeadII].size());
    const std::size_t plateau = plateauStart(total);
    const auto peakPeaks = rPeaks(stress[corvana::kLeadII], plateau, plateau + kWindowSeconds * kRateHz);
    for (int lead : {corvana::kLeadII, corvana::kLeadAVF, corvana::kLeadV4, corvana::kLeadV5, corvana::kLeadV6}) {
        EXPECT_NEAR(stLevel(rest[lead], restPeaks), 0.0, 30.0) << "lead " << lead << " at rest";
        const double st = stLevel(stress[lead], peakPeaks);
        EXPECT_LE(st, -100.0) << "lead " << lead << " at peak";
        EXPECT_GE(st, -200.0) << "lead " << lead << " at peak";
        // horizontal: 80 ms after R the level is already as deep (within 30 uV)
        EXPECT_NEAR(averagedLevel(stress[lead], peakPeaks, kRateHz * 80 / 1000), st, 30.0) << "lead " << lead;
    }
}

TEST_P(DemoRecording, LeadMorphologyOfANormalHeart)
{
    const EcgBatch rest = readRecording(GetParam(), "StaticECG.dat");
    const auto peaks = rPeaks(rest[corvana::kLeadII], 0, rest[corvana::kLeadII].size());
    // R wave grows from V1 to V4, S wave shrinks from V2 to V6.
    double previousR = 0.0;
    for (int lead = corvana::kLeadV1; lead <= corvana::kLeadV4; ++lead) {
        const double r = qrsExtremes(rest[lead], peaks).first;
        EXPECT_GT(r, previousR) << "lead " << lead;
        previousR = r;
    }
    double previousS = -1e9;
    for (int lead = corvana::kLeadV2; lead <= corvana::kLeadV6; ++lead) {
        const double s = qrsExtremes(rest[lead], peaks).second;
        EXPECT_GT(s, previousS) << "lead " << lead;
        previousS = s;
    }
    // V1 is mostly negative (rS), V6 mostly positive (qR), aVR inverted, II the tallest limb lead.
    const auto v1 = qrsExtremes(rest[corvana::kLeadV1], peaks);
    EXPECT_GT(-v1.second, v1.first);
    const auto v6 = qrsExtremes(rest[corvana::kLeadV6], peaks);
    EXPECT_GT(v6.first, -v6.second);
    const auto avr = qrsExtremes(rest[corvana::kLeadAVR], peaks);
    EXPECT_GT(-avr.second, 500.0);
    const double ii = qrsExtremes(rest[corvana::kLeadII], peaks).first;
    for (int lead : {corvana::kLeadI, corvana::kLeadIII, corvana::kLeadAVL, corvana::kLeadAVF})
        EXPECT_LT(qrsExtremes(rest[lead], peaks).first, ii) << "lead " << lead;
}

TEST_P(DemoRecording, RestingRecordingLoopsWithoutAStep)
{
    const EcgBatch rest = readRecording(GetParam(), "StaticECG.dat");
    for (int lead = 0; lead < 12; ++lead)
        EXPECT_NEAR(rest[lead].back(), rest[lead].front(), 80) << "lead " << lead;
}

INSTANTIATE_TEST_SUITE_P(Demos, DemoRecording, ::testing::Values("Tum", "Vera"));

} // namespace

} // namespace corvana
