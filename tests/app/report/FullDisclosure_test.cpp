#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportPanoContentView.h"
#include "app/report/UIReportPanoView.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace corvana {
namespace {

const QSizeF kPortraitContent(2267.4, 2923.5);

class FullDisclosure : public test::Records
{
protected:
    StressTest* recorded(int restingSeconds, QList<int> stages, int warmSeconds = 0,
                         test::RecordedSignal signal = test::RecordedSignal::kSynthetic)
    {
        test::RecordedShape shape;
        shape.signal = signal;
        shape.restingSeconds = restingSeconds;
        shape.warmSeconds = warmSeconds;
        shape.stageSeconds = stages;
        shape.recovery = false;
        shape.events = false;
        return test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
    }
    QStringList times(const UIReportPanoContentView& content) const
    {
        QStringList all;
        for (const auto& line : content.lines())
            all.append(line.time);
        return all;
    }
    NSStressTestDataManager files;
};

TEST_F(FullDisclosure, PitchAndFontsShrinkWithTheTest)
{
    struct Case
    {
        int exerciseSeconds;
        int lines;
        float pitch, nameFont, valueFont, labelHeight;
    };
    const Case cases[] = {{600, 31, 86.1667f, 22, 26, 30}, {1800, 91, 30.5753f, 10.3956f, 12.2301f, 15.8992f}};
    for (const Case& c : cases) {
        // Stages without recording: the counts come from the stored durations.
        StressTest* stress = Patient::createStressTest();
        StaticLevel* resting = Patient::createStaticLevel();
        resting->posture = QStringLiteral("Supine");
        resting->duration = 10;
        resting->rate = 500;
        resting->test = stress;
        stress->staticECG = resting;
        StressTestLevel* only = stage(stress, 1, QStringLiteral("Stage 1"), float(c.exerciseSeconds));
        only->duration_real = float(c.exerciseSeconds);
        only->setState(3);
        UIReportPanoContentView content(kPortraitContent);
        content.setTest(stress, &files);
        const auto g = content.geometry();
        EXPECT_EQ(g.lineCount, c.lines);
        EXPECT_NEAR(g.pitch, c.pitch, 1e-3);
        EXPECT_NEAR(g.nameFontSize, c.nameFont, 1e-3);
        EXPECT_NEAR(g.valueFontSize, c.valueFont, 1e-3);
        EXPECT_NEAR(g.labelHeight, c.labelHeight, 1e-3);
    }
}

TEST_F(FullDisclosure, LinesAreLabelledByTheirStartInThePhase)
{
    StressTest* stress = recorded(10, {600});
    UIReportPanoContentView content(kPortraitContent);
    content.setTest(stress, &files);
    const auto lines = content.lines();
    ASSERT_EQ(lines.size(), 31);
    EXPECT_EQ(lines[0].name, QStringLiteral("Supine"));
    EXPECT_FLOAT_EQ(lines[0].to, 10); // the resting line ends with its 10 seconds
    EXPECT_EQ(lines[1].name, QStringLiteral("Bruce"));
    EXPECT_EQ(lines[1].time, QStringLiteral("00:00"));
    EXPECT_EQ(lines[2].name, QString());
    EXPECT_EQ(lines.last().time, QStringLiteral("09:40"));
    EXPECT_NEAR(lines[1].y - lines[0].y, content.geometry().pitch, 1e-3);
    EXPECT_NEAR(lines[0].y, 80 + content.geometry().pitch, 1e-3);
}

// The last line of a phase holds only what is left of it, not the phase's last 20 seconds.
TEST_F(FullDisclosure, LastLineShowsOnlyTheRemainingSeconds)
{
    StressTest* stress = recorded(10, {615});
    UIReportPanoContentView content(kPortraitContent);
    content.setTest(stress, &files);
    EXPECT_EQ(content.geometry().lineCount, 31);
    const auto lines = content.lines();
    ASSERT_EQ(lines.size(), 32);
    EXPECT_EQ(lines.last().time, QStringLiteral("10:00"));
    EXPECT_FLOAT_EQ(lines.last().from, 600);
    EXPECT_FLOAT_EQ(lines.last().to, 615);

    // Drawn alone, the line's trace ends three quarters along the drawing width.
    const float end = UIReportPanoContentView::kLeftSpace + 15.0f / 20.0f * (2267.4f - 190.0f);
    QImage page = content.image();
    const int y = int(lines.last().y);
    const QRect before(int(end) - 200, y - 60, 180, 120);
    const QRect after(int(end) + 20, y - 60, 400, 120);
    EXPECT_GT(test::countColor(page, before, 0x1f3b4d, 8), 50);
    EXPECT_EQ(test::countColor(page, after, 0x1f3b4d, 8), 0);
}

TEST_F(FullDisclosure, PhasesWithoutPostureAreNeitherCountedNorDrawn)
{
    StressTest* stress = recorded(10, {60}, 30);
    UIReportPanoContentView content(kPortraitContent);
    content.setTest(stress, &files);
    EXPECT_EQ(content.geometry().lineCount, 1 + 2 + 3);
    stress->warmup()->posture = QString();
    EXPECT_EQ(content.geometry().lineCount, 1 + 3);
    EXPECT_EQ(content.lines().size(), 4);
}

TEST_F(FullDisclosure, TimeLabelsPastNinetyNineMinutes)
{
    StressTest* stress = Patient::createStressTest();
    StressTestLevel* only = stage(stress, 1, QStringLiteral("Stage 1"), 6020);
    only->duration_real = 6020;
    only->setState(3);
    // Lines reach as far as the recording: a heart rate for each of the 6020 seconds.
    files.setCurrentStressTest(stress);
    for (int second = 0; second < 6020; ++second)
        files.appendHR(80);
    files.completedECGsWithDuration(-1.0f, NSStressTestDataManager::kRunning);
    files.setCurrentStressTest(stress);
    UIReportPanoContentView content(kPortraitContent);
    content.setTest(stress, &files);
    EXPECT_EQ(content.lines().last().time, QStringLiteral("100:00"));
}

// A recording without a sampling rate has no trace to place: labels only.
TEST_F(FullDisclosure, WithoutARateNoTraceIsDrawn)
{
    StressTest* stress = recorded(10, {60});
    stress->staticECG()->rate = 0;
    files.setRate(0);
    UIReportPanoContentView content(kPortraitContent);
    content.setTest(stress, &files);
    EXPECT_EQ(content.geometry().sampleStep, 0.0f);
    const QImage image = content.image();
    EXPECT_EQ(test::countColor(image, image.rect(), 0x1f3b4d, 8), 0);
    // The exercise lines keep their labels; the stored resting ECG cannot be cut into seconds.
    EXPECT_EQ(content.lines().size(), 3);
}

TEST_F(FullDisclosure, PrintedPageCarriesTheTitleBandOfTheLead)
{
    StressTest* stress = recorded(10, {40});
    PrintPageSettings settings;
    settings.paperMm = QSizeF(191.97357, 289.01025);
    UIReportPanoView view(settings, 1);
    view.setTest(stress, &files);
    EXPECT_EQ(view.currentECGLead(), 1); // the settings' lead, not the test's
    view.changeToLead(10);
    EXPECT_EQ(view.panoContentView().title(), QStringLiteral("Full Disclosure (V5)"));
    const QImage sheet = UIReportBaseObject::buildBaseImage({}, QStringLiteral("Report"), settings.paperMm);
    const QImage page = view.buildReportWithBaseImage(sheet, 3, 9);
    const QImage screen = view.contentImage();
    // The band's colour is on the printed page only.
    EXPECT_GT(test::countColor(page, QRect(0, 390, page.width(), 80), 0xe4f4f4, 2), 100000);
    EXPECT_EQ(test::countColor(screen, QRect(0, 0, screen.width(), 80), 0xe4f4f4, 2), 0);
    EXPECT_FALSE(view.panoContentView().forPrinter());
}

struct BandCase
{
    const char* name;
    int exerciseSeconds;
    test::RecordedSignal signal;
    double rWaveMv; // the R wave drawn whole, 0 when it swings over the whole page
};

class FullDisclosureBands : public FullDisclosure, public ::testing::WithParamInterface<BandCase>
{
};

constexpr QRgb kTrace = 0x1f3b4d;
constexpr int kV6 = 11; // the recorded beat's tallest R wave, 1.26 mV

// The printed page at 300 dpi: every line at the stated paper speed and gain, its waves taller than
// the line pitch running into the neighbouring lines rather than held apart from them.
TEST_P(FullDisclosureBands, EachLineRunsWholeAtTheStatedScale)
{
    StressTest* stress = recorded(10, {GetParam().exerciseSeconds}, 0, GetParam().signal);
    PrintPageSettings settings;
    settings.paperMm = QSizeF(191.97357, 289.01025);
    UIReportPanoView view(settings, kV6);
    view.setTest(stress, &files);
    const QImage sheet = UIReportBaseObject::buildBaseImage({}, QStringLiteral("Report"), settings.paperMm);
    const QImage page = view.buildReportWithBaseImage(sheet, 1, 1);
    test::keepForLooking(page, QStringLiteral("disclosure-") + QLatin1String(GetParam().name));
    const UIReportPanoContentView& content = view.panoContentView();
    const auto g = content.geometry();
    const auto lines = content.lines();
    const int top = int(UIReportBaseObject::contentTop(page.size()));
    const int left = int(UIReportPanoContentView::kLeftSpace);
    const int width = int(content.size().width() - UIReportPanoContentView::kRightSpace) - left;
    const auto inkAt = [&](int y) { return test::countColor(page, QRect(left, y, width, 1), kTrace, 8) > 0; };
    // Both signals reach further than a line's pitch.
    for (qsizetype k = 1; k < lines.size(); ++k) {
        bool gap = false;
        for (int y = top + int(lines[k - 1].y) + 1; y < top + int(lines[k].y) && !gap; ++y)
            gap = !inkAt(y);
        EXPECT_FALSE(gap) << "lines " << k - 1 << " and " << k << " held apart";
    }

    const QRect corner(int(content.size().width()) - 400, top, 360, int(UIReportPanoContentView::kTitleHeight));
    EXPECT_GT(test::countColor(page, corner, 0x294559, 24), 100) << "no scale printed";
    const QRegularExpressionMatch stated =
        QRegularExpression(QStringLiteral("^(\\d+\\.\\d) mm/s  (\\d+\\.\\d) mm/mV$")).match(content.scaleText(g));
    ASSERT_TRUE(stated.hasMatch()) << content.scaleText(g).toStdString();
    const double pixPerMm = UIReportBaseObject::kPixelsPerMm;
    EXPECT_NEAR(stated.captured(1).toDouble() * UIReportPanoContentView::kECGDurationPerLine * pixPerMm, width,
                0.05 * UIReportPanoContentView::kECGDurationPerLine * pixPerMm);
    if (GetParam().rWaveMv > 0) {
        // The highest ink over the first exercise line, where the 10 s resting line above it
        // has ended, is its R wave's peak, at the stated gain.
        const int baseline = top + int(lines[1].y);
        const int restingEnd = left + width / 2 + 10;
        const auto rightOfRestingAt = [&](int y) {
            return test::countColor(page, QRect(restingEnd, y, left + width - restingEnd, 1), kTrace, 8) > 0;
        };
        int peak = baseline;
        while (rightOfRestingAt(peak - 1))
            --peak;
        EXPECT_NEAR(baseline - peak, GetParam().rWaveMv * stated.captured(2).toDouble() * pixPerMm, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FullDisclosureBands,
                         ::testing::Values(BandCase{"TwentyMinutes", 1200, test::RecordedSignal::kSynthetic, 1.26},
                                           BandCase{"FullScale", 60, test::RecordedSignal::kFullScaleAlternating, 0}),
                         [](const ::testing::TestParamInfo<BandCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana
