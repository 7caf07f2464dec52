// The printed page of a pre-test level: its header rows and the ECG strips it hands to the
// page renderer (a recording stand-in here, the report's renderer in the program).
#include "app/records/BPResult.h"
#include "app/records/LevelPageRenderer.h"
#include "app/records/LoadMETs.h"
#include "app/records/PhaseReadings.h"
#include "app/records/StaticAnalisysResult.h"
#include "app/records/StaticAnalisysResultLead.h"
#include "app/records/StaticLevel.h"
#include "app/records/StaticSTResult.h"
#include "tests/app/records/RecordsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

namespace corvana {
namespace {

// Stands in for the recording: it answers with the values a test row sets and keeps the arguments
// of the last load query. The kept fields are mutable because the overridden queries are const.
class Readings : public PhaseReadings
{
public:
    std::optional<DeviceValues> loadSpeedFor(float second, int type) const override
    {
        askedSecond = second;
        askedType = type;
        return device;
    }
    uint16_t loadSpO2For(float, int) const override { return spo2; }

    // Empty means no device record, which the header must print without load fields.
    std::optional<DeviceValues> device;
    uint16_t spo2 = 0;
    // Starts at -1, a value no row expects, so a query that was never made cannot pass the checks.
    mutable float askedSecond = -1.0f;
    mutable int askedType = -1;
};

// Records what the level hands over instead of drawing it. Each call returns a small non-null
// picture, so a null result from the level means it gave up before or without asking here.
class Renderer : public LevelPageRenderer
{
public:
    QImage buildTextImageForECGPage(const QList<QStringList>& rows, const QSizeF& size) const override
    {
        textRows = rows;
        textSize = size;
        return picture();
    }
    // The overload without an ST column. It clears withSt, while the longer overload sets it, so a
    // test can tell which of the two the level chose.
    QImage createImageWithECGs(const EcgBatch& ecgs, float, const QString& device, const QSizeF&) const override
    {
        strips = ecgs;
        deviceText = device;
        withSt = false;
        return picture();
    }
    QImage createImageWithECGs(const EcgBatch& ecgs, float, const QString& device, float xspeed, float yrate,
                               const QSizeF&, const StColumn& column) const override
    {
        strips = ecgs;
        deviceText = device;
        withSt = true;
        speed = xspeed;
        gain = yrate;
        st = column;
        return picture();
    }

    static QImage picture() { return QImage(4, 4, QImage::Format_RGB32); }
    mutable QList<QStringList> textRows;
    mutable QSizeF textSize;
    mutable EcgBatch strips;
    mutable QString deviceText;
    mutable bool withSt = false;
    mutable float speed = 0.0f, gain = 0.0f;
    mutable StColumn st;
};

enum class Which { Resting, WarmUp, DeepBreathing, Other };

// One row of the header test: how the level is set up, then the two text rows expected from it.
struct Header
{
    const char* name;
    Which which;
    int64_t deviceType; // 1 treadmill, 2 ergometer
    float duration;
    std::optional<PhaseReadings::DeviceValues> device;
    bool pressure;
    QStringList first;  // without the METs of a recorded load, checked apart
    QStringList second;
};

// Lets GoogleTest print a failing row by its name; it is found by argument lookup, so it has to
// stay in the namespace of Header.
void PrintTo(const Header& h, std::ostream* os)
{
    *os << h.name;
}

class LevelHeader : public test::Records, public ::testing::WithParamInterface<Header>
{
};

TEST_P(LevelHeader, ReadsAsThePageShowsIt)
{
    const Header& h = GetParam();
    StressTest* test = newTest(readyPatient());
    test->device_Type = h.deviceType;
    StaticLevel* level = Patient::createStaticLevel();
    level->test = test;
    level->duration = h.duration;
    level->posture = QStringLiteral("Sit");
    // The slot of the test that holds the level is the only thing that sets its phase here; Other
    // leaves the level in no slot.
    switch (h.which) {
    case Which::Resting: test->staticECG = level; break;
    case Which::WarmUp: test->warmup = level; break;
    case Which::DeepBreathing: test->deepbreathing = level; break;
    case Which::Other: break;
    }
    StaticAnalisysResult* analysis = Patient::createStaticAnalisysResult();
    StaticAnalisysResultLead* all = Patient::createStaticAnalisysResultLead();
    // Stored without a space, yet the header is expected to read "HR: 72 bpm".
    all->hr = QStringLiteral("72bpm");
    analysis->appendResultLead(all, StaticAnalisysResult::kAllLeads);
    level->result = analysis;
    if (h.pressure) {
        BPResult* bp = Patient::createBPResult();
        bp->systolic = 120.0f;
        bp->diastolic = 80.0f;
        level->bpResult = bp;
    }
    Readings readings;
    readings.device = h.device;
    // Set for every row, so the resting rows, which expect "SpO2: --%", also show that a resting
    // level does not print this reading.
    readings.spo2 = 97;

    Renderer renderer;
    EXPECT_FALSE(level->buildTextImageForxSpeed(readings, renderer).isNull());
    // Fatal, because both rows are indexed below.
    ASSERT_EQ(renderer.textRows.size(), 2);
    QStringList first = renderer.textRows[0];
    if (h.device) {
        ASSERT_TRUE(first.last().startsWith(QStringLiteral("METs: ")));
        // takeLast both checks the METs text and removes it, leaving the rest of the row to
        // compare with h.first. The expected number comes from LoadMETs itself, so this covers the
        // inputs and the one-decimal format, not the formula.
        EXPECT_EQ(first.takeLast(), QString::asprintf("METs: %.1f", double(LoadMETs::of(test, h.device->speed, h.device->grade,
                                                                                          h.device->power))));
        // A warm-up of 120 s must ask for second 119, deep breathing of 30 s for second 29.
        EXPECT_EQ(readings.askedSecond, h.duration - 1.0f) << "the last recorded second";
        EXPECT_EQ(readings.askedType, h.which == Which::WarmUp ? 1 : 2);
    }
    EXPECT_EQ(first, h.first);
    EXPECT_EQ(renderer.textRows[1], h.second);
    EXPECT_FLOAT_EQ(float(renderer.textSize.width()), 2176.378f);
    EXPECT_EQ(renderer.textSize.height(), 180.0);
}

const QString kSit = QStringLiteral("Sit");

// The 59.6 s row needs rounding to whole seconds before the split into minutes: cutting off would
// give 00:59, rounding after the split 00:60. Without a device record a resting level still prints
// "--" fields and 1.0 METs, while a warm-up leaves the load fields out.
INSTANTIATE_TEST_SUITE_P(
    StaticLevel, LevelHeader,
    ::testing::Values(
        Header{"resting on a treadmill", Which::Resting, 1, 60.0f, std::nullopt, false,
               {kSit, "Stage end: 01:00", "Grade: --%", "Speed: -- km/h", "METs: 1.0"},
               {"HR: 72 bpm", "BP: --/-- mmHg", "SpO2: --%"}},
        Header{"a time that rounds up to the next minute", Which::Resting, 1, 59.6f, std::nullopt, false,
               {kSit, "Stage end: 01:00", "Grade: --%", "Speed: -- km/h", "METs: 1.0"},
               {"HR: 72 bpm", "BP: --/-- mmHg", "SpO2: --%"}},
        Header{"resting on an ergometer, shorter than the strip", Which::Resting, 2, 10.0f, std::nullopt, true,
               {kSit, "Stage end: 00:10", "Power: -- W", "METs: 1.0"}, {"HR: 72 bpm", "BP: 120/80 mmHg", "SpO2: --%"}},
        Header{"warm-up on a treadmill", Which::WarmUp, 1, 120.0f, PhaseReadings::DeviceValues{5.4f, 12.0f, -1.0f}, false,
               {kSit, "Stage end: 02:00", "Grade: 12.0%", "Speed: 5.4 km/h"}, {"HR: 72 bpm", "BP: --/-- mmHg", "SpO2: 97%"}},
        Header{"deep breathing on an ergometer", Which::DeepBreathing, 2, 30.0f,
               PhaseReadings::DeviceValues{-1.0f, -1.0f, 60.0f}, true, {kSit, "Stage end: 00:30", "Power: 60 W"},
               {"HR: 72 bpm", "BP: 120/80 mmHg", "SpO2: 97%"}},
        Header{"warm-up with no device record", Which::WarmUp, 1, 30.0f, std::nullopt, false, {kSit, "Stage end: 00:30"},
               {"HR: 72 bpm", "BP: --/-- mmHg", "SpO2: 97%"}},
        Header{"a level of no phase", Which::Other, 1, 30.0f, std::nullopt, false, {kSit, "Stage end: 00:30"},
               {"HR: 72 bpm", "BP: --/-- mmHg"}}));

// Gives each test a level with 20 s of ECG and a fresh renderer, so nothing recorded by one test
// reaches the next.
class LevelStrips : public test::Records
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up only returns from that function; this stops here too,
        // before its records are used.
        ASSERT_NO_FATAL_FAILURE(Records::SetUp());
        level = Patient::createStaticLevel();
        level->test = newTest(readyPatient());
        level->test()->ecg_device_info = QStringLiteral("0.05-150Hz 50Hz");
        level->duration = 20.0f;
        EcgBatch counting;
        // Every lead counts 0 to 9999, so a sample's value is its position and the end of a strip
        // shows which part was taken.
        for (auto& lead : counting) {
            lead.resize(10000);
            std::iota(lead.begin(), lead.end(), int16_t(0));
        }
        level->setECG(counting, 500);
    }

    // An A4 landscape page at 11.811 pixels per mm.
    const QSizeF page{297.0 * 11.811, 210.0 * 11.811};
    StaticLevel* level = nullptr;
    Renderer renderer;
};

TEST_F(LevelStrips, OtherLayoutsShowTheNewestSecondsThatFit)
{
    EXPECT_FALSE(level->buildStaticECGLevelReportSize(page, 1, renderer).isNull());
    EXPECT_FALSE(renderer.withSt);
    EXPECT_EQ(renderer.deviceText, QStringLiteral("0.05-150Hz 50Hz"));
    ASSERT_EQ(renderer.strips[0].size(), 5760u) << "11.52 s at 500 per second";
    // The last stored sample ends the strip, so the 4240 samples that do not fit are dropped from
    // the start.
    EXPECT_EQ(renderer.strips[0].back(), 9999);
}

TEST_F(LevelStrips, TwelveByOneCarriesTheRestingSt)
{
    // Twelve leads with distinct values for each argument, so a mix-up on the way to the column
    // shows. The slopes of -0.5 are not checked below.
    level->stresult = StaticSTResult::initWith(QList<QList<int>>(12, {3, 4}), QList<int16_t>(12, -60),
                                               QList<float>(12, -0.5f), 15, 45, 60);
    level->buildStaticECGLevelReportSize(page, 0, renderer);
    ASSERT_TRUE(renderer.withSt);
    // 5280 samples at 500 per second and 25 mm per second take 264 mm of the 297 mm page, 480
    // samples fewer than the layout without the column.
    EXPECT_EQ(renderer.strips[0].size(), 5280u) << "10.56 s beside the ST column";
    EXPECT_EQ(renderer.speed, 25.0f);
    EXPECT_EQ(renderer.gain, 10.0f);
    EXPECT_EQ(renderer.st.uvs, QList<int16_t>(12, -60));
    // The last lead is checked, and its int samples must arrive as int16_t.
    EXPECT_EQ(renderer.st.templates[11], (QList<int16_t>{3, 4}));
    EXPECT_EQ(renderer.st.z, 15);
    EXPECT_EQ(renderer.st.j, 45);
    EXPECT_EQ(renderer.st.jms, 60);
}

// No stresult is set: the level must still use the overload with the column and pass it empty,
// rather than return no picture.
TEST_F(LevelStrips, WithoutAnStReferenceTheStripsStillPrint)
{
    EXPECT_FALSE(level->buildStaticECGLevelReportSize(page, 0, renderer).isNull());
    EXPECT_TRUE(renderer.withSt);
    EXPECT_TRUE(renderer.st.templates.isEmpty());
}

TEST_F(LevelStrips, WithoutAStoredEcgThereIsNoPicture)
{
    // A new level that never had setECG called, unlike the fixture's.
    StaticLevel* empty = Patient::createStaticLevel();
    EXPECT_TRUE(empty->buildStaticECGLevelReportSize(page, 1, renderer).isNull());
    EXPECT_TRUE(renderer.strips[0].empty()) << "the renderer was not asked";
}

} // namespace
} // namespace corvana
