#include "app/records/BPEvent.h"
#include "app/records/BPResult.h"
#include "app/records/ManualEvent.h"
#include "app/records/NSSpeedObject.h"
#include "app/records/Patient.h"
#include "app/records/STStressResult.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/report/PageText.h"
#include "app/report/PrintPageSettings.h"
#include "app/report/TabularRowTexts.h"
#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportBriefPage.h"
#include "app/report/UIReportMarkView.h"
#include "app/report/UIReportSampleCardiacUpCellView.h"
#include "app/report/UIReportTabularSummeryView.h"
#include "app/report/UIReportViewController.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"
#include "tests/app/report/ReportWindowRecords.h"
#include "tests/app/report/SummaryPageTexts.h"

#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

namespace corvana {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int64_t kTreadmill = 1;
constexpr int64_t kErgometer = 2;

// No page of these tests holds a number of nine digits or more, an infinity or a NaN: such a
// text is a value no test can have.
const QRegularExpression& notANumberAPageHolds()
{
    static const QRegularExpression found(QStringLiteral("\\d{9,}|\\binf\\b|\\bnan\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return found;
}

// A recorded test of three stages and recovery with a few events, read back from its store file.
class PagesWholeRecords : public test::ReportWindowRecords
{
protected:
    void make(int64_t device)
    {
        test::RecordedShape shape;
        shape.stageSeconds = {60, 60, 40};
        shape.deviceType = device;
        stress = test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
        ASSERT_NE(stress, nullptr);
        include({"Print_SummaryReport", "Print_TabularsReport", "Print_TrendReport", "Print_CyclesReport",
                 "Print_Stress", "Print_Recovery", "Print_Mark", "Print_PanoReport"});
    }
    void reload()
    {
        ASSERT_TRUE(stress->save());
        readBack();
    }
    // The whole report as a PDF, its text; each page kept for a look, its captions given.
    QString reportText(const QString& name, QStringList* captions = nullptr)
    {
        UIReportViewController& w = open();
        const QList<QImage> pages = w.buildFullReport(captions);
        for (qsizetype k = 0; k < pages.size(); ++k)
            test::keepForLooking(pages[k], QStringLiteral("%1_%2").arg(name).arg(k + 1));
        QString error;
        const QString pdf = w.buildPDF(&error);
        EXPECT_FALSE(pdf.isEmpty()) << error.toStdString();
        return test::toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    }
    TabularRowTexts row(const StoredObject* item, TabularRowTexts::Form form = TabularRowTexts::Form::Page) const
    {
        return TabularRowTexts::of(item, *stress, files, PrintPageSettings::kSTUnitMm, form);
    }
    QList<UIReportBriefPage::Placed> summaryTexts() const
    {
        return UIReportBriefPage(*stress, files, PrintPageSettings::kSTUnitMm)
            .placedTexts(UIReportBaseObject::sheetSize(PrintPageSettings::current().paperMm));
    }
    static void expectNoImpossibleNumber(const QString& text)
    {
        const QRegularExpressionMatch found = notANumberAPageHolds().match(text);
        EXPECT_FALSE(found.hasMatch()) << found.captured().toStdString() << " in\n" << text.toStdString();
    }
};

// One field of every second of the exercise's device file replaced by a value no device gives.
struct StoredLoad
{
    const char* label;
    int64_t device;
    int offset;
    double value;
};

void PrintTo(const StoredLoad& load, std::ostream* out)
{
    *out << load.label;
}

class PagesWholeValues : public PagesWholeRecords, public ::testing::WithParamInterface<StoredLoad>
{
protected:
    void storeLoad(const StoredLoad& load)
    {
        QFile device(files.targetFileForType(NSStressTestDataManager::kRunning, QStringLiteral("device.dat")));
        ASSERT_TRUE(device.open(QIODevice::ReadWrite)) << device.fileName().toStdString();
        QByteArray bytes = device.readAll();
        ASSERT_GT(bytes.size(), 0);
        for (qsizetype at = load.offset; at + 4 <= bytes.size(); at += qsizetype(NSSpeedObject::kObjectSize))
            qToLittleEndian(float(load.value), bytes.data() + at);
        ASSERT_TRUE(device.seek(0));
        ASSERT_EQ(device.write(bytes), bytes.size());
    }
};

TEST_P(PagesWholeValues, METsOfALoadOutOfRangePrintAsDashes)
{
    make(GetParam().device);
    reload();
    storeLoad(GetParam());

    for (const StressTestLevel* stage : stress->myLevels()) {
        SCOPED_TRACE(stage->name().toStdString());
        EXPECT_EQ(row(stage).met.toStdString(), "--");
        EXPECT_EQ(row(stage, TabularRowTexts::Form::Screen).met.toStdString(), "--");
        EXPECT_TRUE(UIReportSampleCardiacUpCellView::rowTexts(stage, *stress, files).contains(QStringLiteral("METs: --")));
    }
    for (StoredObject* event : UIReportTabularSummeryView::gatherItems(*stress)) {
        if (TabularRowTexts::isEvent(event))
            EXPECT_EQ(row(event).met.toStdString(), "--");
    }
    // No second holds a load to take the maximum from.
    EXPECT_EQ(test::valueAfter(summaryTexts(), QStringLiteral("Max METs:")).toStdString(), "--");

    const QString text = reportText(QStringLiteral("mets_%1").arg(QString::fromLatin1(GetParam().label)));
    // Three stage pages, recovery's and the event pages: each says it has no METs to give.
    EXPECT_GE(text.count(QStringLiteral("METs: --")), 5) << text.toStdString();
    expectNoImpossibleNumber(text);
}

INSTANTIATE_TEST_SUITE_P(PagesWhole, PagesWholeValues,
                         ::testing::Values(StoredLoad{"speed_1e30", kTreadmill, 0, 1e30},
                                           StoredLoad{"speed_70000", kTreadmill, 0, 70000.0},
                                           StoredLoad{"grade_inf", kTreadmill, 4, kInf},
                                           StoredLoad{"grade_minus_1e30", kTreadmill, 4, -1e30},
                                           StoredLoad{"power_1e30", kErgometer, 8, 1e30},
                                           StoredLoad{"power_1000", kErgometer, 8, 1000.0}),
                         [](const auto& info) { return std::string(info.param.label); });

class PagesWholeHalfLoad : public PagesWholeValues
{
};

// A treadmill second whose speed or grade is no finite number: that one prints "--", the other as
// recorded, on every stage and event page.
TEST_P(PagesWholeHalfLoad, TheValidHalfOfATreadmillLoadStillPrints)
{
    make(kTreadmill);
    reload();
    storeLoad(GetParam());
    const bool speed = GetParam().offset == 0;
    const QString text = reportText(QStringLiteral("half_load_%1").arg(QString::fromLatin1(GetParam().label)));
    // Each stage and event page gives its load and METs; the summary its maxima ("Max. Speed:").
    const auto onPages = [&text](const QString& item) {
        return text.count(QRegularExpression(QStringLiteral("(?<!Max )(?<!Max\\. )") + item));
    };
    const qsizetype pages = onPages(QStringLiteral("METs: "));
    ASSERT_GE(pages, 5) << text.toStdString();
    EXPECT_EQ(onPages(speed ? QStringLiteral("Speed: --") : QStringLiteral("Grade: --")), pages) << text.toStdString();
    EXPECT_EQ(onPages(speed ? QStringLiteral("Grade: \\d") : QStringLiteral("Speed: \\d")), pages) << text.toStdString();
    expectNoImpossibleNumber(text);
}

INSTANTIATE_TEST_SUITE_P(PatientsWhole, PagesWholeHalfLoad,
                         ::testing::Values(StoredLoad{"speed_nan", kTreadmill, 0, std::nan("")},
                                           StoredLoad{"grade_nan", kTreadmill, 4, std::nan("")},
                                           StoredLoad{"speed_inf", kTreadmill, 0, kInf}),
                         [](const auto& info) { return std::string(info.param.label); });

// A second no test has: before its start, past its longest clock, or no number.
class PagesWholeSeconds : public PagesWholeRecords, public ::testing::WithParamInterface<double>
{
};

TEST_P(PagesWholeSeconds, ARowWhoseSecondIsNotWithinTheTestIsNotPrinted)
{
    make(kTreadmill);
    BPResult* pressure = Patient::createBPResult();
    pressure->second = float(GetParam());
    pressure->systolic = 147.0f;
    pressure->diastolic = 93.0f;
    pressure->test = stress;
    ManualEvent* mark = Patient::createManualEvent();
    mark->second = float(GetParam());
    mark->symptom = QStringLiteral("Dizziness");
    mark->test = stress;
    reload();

    UIReportTabularSummeryView table(QRectF(0, 0, 1200, 800), &files, 1.0f);
    table.setTest(stress);
    const QList<StoredObject*> printed = table.printedItems();
    ASSERT_FALSE(printed.isEmpty());
    for (const StoredObject* item : printed) {
        if (!TabularRowTexts::isEvent(item))
            continue;
        const TabularRowTexts texts = row(item);
        EXPECT_NE(texts.bp.toStdString(), "147/93");
        EXPECT_NE(texts.comment.toStdString(), "Dizziness");
    }
    // On screen the rows stay, to be removed; they name no stage and no value of a second.
    for (StoredObject* item : UIReportTabularSummeryView::gatherItems(*stress)) {
        const TabularRowTexts texts = row(item, TabularRowTexts::Form::Screen);
        if (texts.comment != QStringLiteral("Dizziness") && texts.bp != QStringLiteral("147/93"))
            continue;
        EXPECT_EQ(texts.time.toStdString(), "--");
        EXPECT_EQ(texts.stage.toStdString(), "--");
        for (const QString& value : {texts.hr, texts.load, texts.grade, texts.met, texts.spo2})
            EXPECT_EQ(value.toStdString(), "--");
        EXPECT_TRUE(texts.rpp.isEmpty() || texts.rpp == QStringLiteral("--")) << texts.rpp.toStdString();
    }

    const QString text = reportText(QStringLiteral("second_out_of_test"));
    EXPECT_FALSE(text.contains(QStringLiteral("147/93"))) << text.toStdString();
    expectNoImpossibleNumber(text);
}

INSTANTIATE_TEST_SUITE_P(PagesWhole, PagesWholeSeconds, ::testing::Values(1e12, 1e30, -5.0, kInf),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return QStringLiteral("second_%1")
                                 .arg(info.index)
                                 .toStdString();
                         });

class PagesWholeEventOutside : public PagesWholeSeconds
{
};

// An event at a second the test does not hold has no printed row and, by the same rule, no page
// of its own: its strip and values would be those of no moment of the test.
TEST_P(PagesWholeEventOutside, GetsNoPageAsItGetsNoRow)
{
    make(kTreadmill);
    // The protocol planned a long stage the test stopped before: its minutes were never recorded.
    StressTestLevel* planned = StressTestLevel::create();
    planned->sort = 10.0f;
    planned->name = QStringLiteral("Stage 9");
    planned->duration = 900.0f;
    planned->stresstest = stress;
    ManualEvent* mark = Patient::createManualEvent();
    mark->second = float(GetParam());
    mark->symptom = QStringLiteral("Dizziness");
    mark->test = stress;
    BPEvent* high = Patient::createBPEvent();
    high->second = float(GetParam());
    high->systolic = 212.0f;
    high->diastolic = 97.0f;
    high->test = stress;
    reload();

    UIReportTabularSummeryView table(QRectF(0, 0, 1200, 800), &files, 1.0f);
    table.setTest(stress);
    qsizetype rows = 0;
    for (const StoredObject* item : table.printedItems())
        rows += TabularRowTexts::isEvent(item) && !dynamic_cast<const BPResult*>(item) ? 1 : 0;
    const QList<StoredObject*> events = UIReportMarkView::eventsArray(*stress);
    EXPECT_EQ(events.size(), rows) << "an event page for each event row";
    for (const StoredObject* event : events)
        EXPECT_TRUE(stress->holdsSecond(TabularRowTexts::secondForItem(event))) << TabularRowTexts::secondForItem(event);

    QStringList captions;
    const QString text = reportText(QStringLiteral("event_out_of_test"), &captions);
    EXPECT_EQ(captions.filter(QRegularExpression(QStringLiteral("^\\d+\\. "))).size(), rows)
        << captions.join(u'|').toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Dizziness"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("212/97"))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(PatientsWhole, PagesWholeEventOutside, ::testing::Values(1e12, 1e30, -5.0, kInf, 900.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return QStringLiteral("second_%1").arg(info.index).toStdString();
                         });

// One value of a stored ST result that no measurement gives.
struct StoredST
{
    const char* label;
    double st;
    double deltast;
    double slope;
    qint64 lead;
    double second = 30.0;
};

void PrintTo(const StoredST& result, std::ostream* out)
{
    *out << result.label;
}

class PagesWholeSTResults : public PagesWholeRecords, public ::testing::WithParamInterface<StoredST>
{
};

TEST_P(PagesWholeSTResults, AnSTResultOutOfRangePrintsNoNumber)
{
    make(kTreadmill);
    const StoredST& bad = GetParam();
    STStressResult* depression = STStressResult::create();
    STStressResult* downslope = STStressResult::create();
    for (STStressResult* result : {depression, downslope}) {
        result->print = true;
        result->second = float(bad.second);
        result->st = float(bad.st);
        result->deltast = float(bad.deltast);
        result->slope = float(bad.slope);
        result->lead = bad.lead;
        result->test = stress;
    }
    stress->stResultMaximumSTDepression = depression;
    stress->stResultDownSTSlope = downslope;
    reload();

    // The depression gives its level and slope, the downsloping slope its change of level too.
    const QList<UIReportBriefPage::Placed> texts = summaryTexts();
    QString values;
    for (const char* label : {"Maximum ST depression:", "Maximum ST downsloping slope:"}) {
        const QString value = test::valueAfter(texts, QString::fromLatin1(label));
        SCOPED_TRACE(label);
        EXPECT_FALSE(value.contains(QStringLiteral("In ,"))) << value.toStdString();
        expectNoImpossibleNumber(value);
        // A result found at no second has no value of its own: its lead and slope are the
        // search's start.
        if (bad.second < 0.0)
            EXPECT_EQ(value.toStdString(), "--");
        values += value;
    }
    EXPECT_TRUE(values.contains(QStringLiteral("--"))) << values.toStdString();
    expectNoImpossibleNumber(reportText(QStringLiteral("st_%1").arg(QString::fromLatin1(bad.label))));
}

INSTANTIATE_TEST_SUITE_P(PagesWhole, PagesWholeSTResults,
                         ::testing::Values(StoredST{"st_inf", kInf, -0.1, -0.5, 0},
                                           StoredST{"st_1e30", -1e30, -0.1, -0.5, 6},
                                           StoredST{"delta_minus_inf", -0.3, -kInf, -0.5, 6},
                                           StoredST{"slope_inf", -0.3, -0.1, kInf, 6},
                                           StoredST{"lead_99", -0.003, -0.1, -0.5, 99},
                                           StoredST{"lead_minus_1", -0.003, -0.1, -0.5, -1}),
                         [](const auto& info) { return std::string(info.param.label); });

// A result as a rebuild over a recording that held no second left it, before such rows were
// deleted: found at no second, with the search's start values.
INSTANTIATE_TEST_SUITE_P(RecordedSurvives, PagesWholeSTResults,
                         ::testing::Values(StoredST{"found_nowhere", 10000.0, 10000.0, 10000.0, 0, -1.0}),
                         [](const auto& info) { return std::string(info.param.label); });

// One stored value no test can have, the summary field that prints it and what it prints.
struct DamagedValue
{
    const char* label;
    int64_t device;
    void (*damage)(StressTest& stress, float value);
    double value;
    const char* field;
    const char* printed;
};

void PrintTo(const DamagedValue& damaged, std::ostream* out)
{
    *out << damaged.label;
}

// Every measured pressure, and a high-pressure event of the first stage.
void damageSystolic(StressTest& stress, float value)
{
    for (BPResult* measured : stress.myBPs())
        measured->systolic = value;
    BPEvent* event = Patient::createBPEvent();
    event->second = 30.0f;
    event->systolic = value;
    event->diastolic = 95.0f;
    event->heartRate = 120.0f;
    event->test = &stress;
}

void damageDuke(StressTest& stress, float value)
{
    stress.printDuck = value;
    stress.printDuckType = QStringLiteral("None");
}

void damageWeight(StressTest& stress, float value)
{
    stress.weight = value;
    stress.patient()->weight = value;
}

void damageHeight(StressTest& stress, float value)
{
    stress.height = value;
    stress.patient()->height = value;
}

class PagesWholeDamaged : public PagesWholeRecords, public ::testing::WithParamInterface<DamagedValue>
{
protected:
    // Besides the long runs of digits, one the locale groups ("-9,223,372,036,…").
    static void expectNothingImpossible(const QString& text)
    {
        expectNoImpossibleNumber(text);
        static const QRegularExpression grouped(QStringLiteral("\\d{1,3}(,\\d{3}){2,}"));
        const QRegularExpressionMatch found = grouped.match(text);
        EXPECT_FALSE(found.hasMatch()) << found.captured().toStdString() << " in\n" << text.toStdString();
    }
};

// A damaged store: the value prints "--" on the summary, and nothing made of it, on the tabular,
// stage and event pages, is a number no test can have: not a rate-pressure product of 15
// digits, not "inf", not METs of the standard body for a patient of 1e30 kg.
TEST_P(PagesWholeDamaged, AValueNoTestCanHavePrintsDashes)
{
    const DamagedValue& damaged = GetParam();
    make(damaged.device);
    damaged.damage(*stress, float(damaged.value));
    // The store keeps no NaN: such a value is one of a record in memory.
    if (!std::isnan(damaged.value))
        reload();

    const QString text = reportText(QStringLiteral("damaged_%1").arg(QString::fromLatin1(damaged.label)));
    expectNothingImpossible(text);
    const QList<UIReportBriefPage::Placed> summary = summaryTexts();
    EXPECT_EQ(test::valueAfter(summary, QString::fromLatin1(damaged.field)).toStdString(), damaged.printed);
    for (const UIReportBriefPage::Placed& placed : summary)
        expectNothingImpossible(placed.text);

    UIReportTabularSummeryView table(QRectF(0, 0, 1200, 800), &files, 1.0f);
    table.setTest(stress);
    for (const StoredObject* item : table.printedItems()) {
        const TabularRowTexts texts = row(item);
        expectNothingImpossible(QStringList{texts.bp, texts.rpp, texts.met, texts.comment}.join(u' '));
        if (TabularRowTexts::isLevel(item))
            expectNothingImpossible(UIReportSampleCardiacUpCellView::rowTexts(item, *stress, files).join(u' '));
    }
    const bool weight = damaged.damage == damageWeight;
    for (const StressTestLevel* stage : stress->myLevels()) {
        SCOPED_TRACE(stage->name().toStdString());
        if (weight)
            EXPECT_EQ(row(stage).met.toStdString(), "--") << "METs of the standard body";
    }
    if (weight)
        EXPECT_GE(text.count(QStringLiteral("METs: --")), int(stress->myLevels().size())) << text.toStdString();
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    PatientsWhole, PagesWholeDamaged,
    ::testing::Values(DamagedValue{"systolic_1e12", kTreadmill, damageSystolic, 1e12, "Max. HR*BP:", "--"},
                      DamagedValue{"systolic_nan", kTreadmill, damageSystolic, kNaN, "Max BP(Sys/Dia):", "--/-- mmHg"},
                      DamagedValue{"duke_inf", kTreadmill, damageDuke, kInf, "Duke:", "--"},
                      DamagedValue{"duke_nan", kTreadmill, damageDuke, kNaN, "Duke:", "--"},
                      // The score counts minutes of a 16-bit count of seconds: 546 at most.
                      DamagedValue{"duke_9999", kTreadmill, damageDuke, 9999.0, "Duke:", "--"},
                      DamagedValue{"duke_547", kTreadmill, damageDuke, 547.0, "Duke:", "--"},
                      DamagedValue{"duke_546", kTreadmill, damageDuke, 546.0, "Duke:", "546"},
                      DamagedValue{"weight_1e30", kErgometer, damageWeight, 1e30, "Weight: ", "--"},
                      DamagedValue{"weight_nan", kErgometer, damageWeight, kNaN, "Weight: ", "--"},
                      DamagedValue{"height_inf", kTreadmill, damageHeight, kInf, "Height: ", "--"},
                      DamagedValue{"height_nan", kTreadmill, damageHeight, kNaN, "Height: ", "--"}),
    [](const auto& info) { return std::string(info.param.label); });

// A stored birthday after the test, or one older than anyone lives at it: no age prints.
class PagesWholeAge : public PagesWholeRecords, public ::testing::WithParamInterface<QDate>
{
};

TEST_P(PagesWholeAge, ABirthdayNoPatientHasPrintsNoAge)
{
    make(kTreadmill);
    stress->patient()->birthday = GetParam();
    ASSERT_TRUE(stress->patient()->save());
    reload();
    const QString text = reportText(QStringLiteral("age_%1").arg(GetParam().year()));
    EXPECT_TRUE(text.contains(QStringLiteral("Age: --"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("Age: [^-]|Age: -\\d")))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(PatientsWhole, PagesWholeAge, ::testing::Values(QDate(9999, 12, 31), QDate(1800, 6, 1)),
                         [](const ::testing::TestParamInfo<QDate>& info) {
                             return QStringLiteral("born_%1").arg(info.param.year()).toStdString();
                         });

// A resting reading with a pressure that is none: it prints "--/--", and no product is made of it.
class PagesWholeRestingReading : public PagesWholeRecords, public ::testing::WithParamInterface<std::pair<float, float>>
{
};

TEST_P(PagesWholeRestingReading, MakesNoRatePressureProduct)
{
    make(kTreadmill);
    BPResult* reading = Patient::createBPResult();
    reading->systolic = GetParam().first;
    reading->diastolic = GetParam().second;
    reading->heartRate = 72.0f;
    reading->test = stress;
    stress->staticECG()->bpResult = reading;
    reload();
    // The tabular page's pre-test row, as its cells print it.
    const TabularRowTexts resting = row(stress->staticECG());
    EXPECT_EQ(resting.bp.toStdString(), "--/--");
    EXPECT_EQ(resting.rpp.toStdString(), "--");
    const QString text = reportText(QStringLiteral("resting_reading_%1").arg(double(GetParam().first)));
    EXPECT_TRUE(text.contains(QStringLiteral("Rest BP(Sys/Dia): --/-- mmHg"))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(PatientsWhole, PagesWholeRestingReading,
                         ::testing::Values(std::pair{0.0f, 0.0f}, std::pair{120.0f, 0.0f}),
                         [](const ::testing::TestParamInfo<std::pair<float, float>>& info) {
                             return QStringLiteral("reading_%1_%2")
                                 .arg(double(info.param.first))
                                 .arg(double(info.param.second))
                                 .toStdString();
                         });

} // namespace
} // namespace corvana
