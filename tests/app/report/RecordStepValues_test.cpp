// One recorded second is one record step: the heart rate, load, SpO2 and stage that the report
// prints for a second are those the record step of that second wrote, on the event pages, the
// tabular rows, the Cycles rows and the stage pages alike. Checked at the edges of the stages,
// where a reader one step off shows another stage's values.
#include "app/records/ManualEvent.h"
#include "app/records/MaxHREvent.h"
#include "app/records/NSSpeedObject.h"
#include "app/records/StressTestPages.h"
#include "app/report/PageText.h"
#include "app/report/TabularRowTexts.h"
#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportECGView.h"
#include "app/report/UIReportMarkView.h"
#include "app/report/UIReportSampleCardiacUpCellView.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/app/report/RecordedReportTest.h"

#include <gtest/gtest.h>

#include <ostream>

namespace corvana {
namespace {

const QSizeF kLandscape(289.01025, 191.97357);
constexpr int kStageSeconds = 120;

// Two 120-s stages and a 60-s recovery: the load changes at 120 and 240, the SpO2 too.
struct Edge
{
    int second;
    const char* stage;
};
constexpr Edge kEdges[] = {{119, "Stage 1"}, {120, "Stage 2"}, {239, "Stage 2"}, {240, "Recovery 1"}};

struct Device
{
    const char* name;
    int64_t type;
};

void PrintTo(const Device& d, std::ostream* os)
{
    *os << d.name;
}

class RecordStepValues : public test::Records, public ::testing::WithParamInterface<Device>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Records::SetUp());
        test::RecordedShape shape;
        shape.stageSeconds = {kStageSeconds, kStageSeconds, 60};
        shape.deviceType = GetParam().type;
        shape.events = false;
        stress = test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
        ASSERT_NE(stress, nullptr);
        rates = files.existHeartRatesArrayWithType(NSStressTestDataManager::kRunning).value_or(rates);
        spo2s = files.existSpO2sArrayWithType(NSStressTestDataManager::kRunning).value_or(spo2s);
        devices = files.existSpeedArrayWithType(NSStressTestDataManager::kRunning).value_or(devices);
        ASSERT_EQ(rates.size(), std::size_t(2 * kStageSeconds + 60));
        ASSERT_EQ(devices.size(), rates.size());
    }

    // What record step `step` wrote, in the words of the pages.
    QString hrItem(int step) const { return QString::asprintf("HR: %d bpm", int(rates[std::size_t(step)])); }
    QString spO2Item(int step) const { return StressTestPages::spO2Item(spo2s[std::size_t(step)]); }
    QString loadItem(int step) const
    {
        const NSSpeedObject& d = devices[std::size_t(step)];
        return StressTestPages::loadItems(d.treanmillSpeed, d.treanmillSlope, d.power).last();
    }
    QString loadCell(int step) const
    {
        const NSSpeedObject& d = devices[std::size_t(step)];
        return QString::asprintf("%.1f", double(GetParam().type == 1 ? d.treanmillSpeed : d.power));
    }

    static QStringList texts(const QImage& page)
    {
        QStringList all;
        for (const PageText::Item& item : PageText::of(page))
            all.append(item.text);
        return all;
    }

    NSStressTestDataManager files;
    StressTest* stress = nullptr;
    std::vector<int16_t> rates;
    std::vector<int16_t> spo2s;
    std::vector<NSSpeedObject> devices;
};

// An event at a stage's first or last second, and the maximum heart rate in recovery's first
// second: its page caption and its tabular row name the stage that ran then and give that
// step's heart rate, load and SpO2.
TEST_P(RecordStepValues, AnEventShowsTheValuesOfItsOwnStep)
{
    QList<StoredObject*> events;
    for (const Edge& edge : kEdges) {
        StoredObject* event = nullptr;
        if (edge.second == 2 * kStageSeconds) {
            MaxHREvent* maximum = Patient::createMaxHREvent();
            maximum->second = float(edge.second);
            maximum->hr = float(rates[std::size_t(edge.second)]);
            maximum->test = stress;
            stress->maxHREvent = maximum;
            event = maximum;
        } else {
            ManualEvent* mark = Patient::createManualEvent();
            mark->second = float(edge.second);
            mark->symptom = QStringLiteral("Dyspnoea");
            mark->test = stress;
            event = mark;
        }
        events.append(event);
    }
    const PrintPageSettings settings = test::paperSettings(kLandscape);
    UIReportMarkView view(settings);
    view.setTest(stress, &files);
    const QImage sheet = UIReportBaseObject::buildBaseImageWithStress(*stress);
    for (qsizetype i = 0; i < events.size(); ++i) {
        const Edge& edge = kEdges[i];
        SCOPED_TRACE(edge.second);
        EXPECT_EQ(stress->levelFor(float(edge.second))->name().toStdString(), edge.stage);

        const QImage page = view.buildReportWithBaseImage(sheet, int(UIReportMarkView::eventsArray(*stress).indexOf(events[i])));
        ASSERT_FALSE(page.isNull());
        const QStringList caption = texts(page);
        for (const QString& item : {QString::fromLatin1(edge.stage), hrItem(edge.second), loadItem(edge.second),
                                    spO2Item(edge.second)})
            EXPECT_TRUE(caption.contains(item)) << item.toStdString() << " not in " << caption.join(u'|').toStdString();

        const TabularRowTexts row =
            TabularRowTexts::of(events[i], *stress, files, settings.stUnit, TabularRowTexts::Form::Page);
        EXPECT_EQ(row.stage.toStdString(), edge.stage);
        EXPECT_EQ(row.hr.toStdString(), std::to_string(rates[std::size_t(edge.second)]));
        EXPECT_EQ(row.load.toStdString(), loadCell(edge.second).toStdString());
        EXPECT_EQ(row.spo2.toStdString(), std::to_string(spo2s[std::size_t(edge.second)]));
    }
}

// A stage's end is its last record step: the tabular row, the Cycles column and the stage page
// give that step's heart rate, load and SpO2, one rate for one end.
TEST_P(RecordStepValues, AStageEndsWithTheValuesOfItsLastStep)
{
    const PrintPageSettings settings = test::paperSettings(kLandscape);
    UIReportECGView pages(settings);
    pages.setTest(stress, &files);
    for (const StressTestLevel* stage : stress->myLevels()) {
        SCOPED_TRACE(stage->name().toStdString());
        const int last = int(stage->beginSecond() + stage->duration_real()) - 1;
        const TabularRowTexts row = TabularRowTexts::of(stage, *stress, files, settings.stUnit, TabularRowTexts::Form::Page);
        EXPECT_EQ(row.hr.toStdString(), std::to_string(rates[std::size_t(last)]));
        EXPECT_EQ(row.load.toStdString(), loadCell(last).toStdString());
        EXPECT_EQ(row.spo2.toStdString(), std::to_string(spo2s[std::size_t(last)]));

        const QStringList cycles = UIReportSampleCardiacUpCellView::rowTexts(stage, *stress, files);
        for (const QString& item : {hrItem(last), loadItem(last), spO2Item(last)})
            EXPECT_TRUE(cycles.contains(item)) << item.toStdString() << " not in " << cycles.join(u'|').toStdString();

        const QStringList caption = texts(pages.contentFor(stage, QSizeF(3413.5, 2267.4)));
        for (const QString& item : {hrItem(last), loadItem(last), spO2Item(last)})
            EXPECT_TRUE(caption.contains(item)) << item.toStdString() << " not in " << caption.join(u'|').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, RecordStepValues,
                         ::testing::Values(Device{"treadmill", 1}, Device{"ergometer", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana
