// A new test's screens on the launched program show that test alone, and what they refuse or
// warn of says why, where it is read: real clicks at each screen size.
#include "app/monitor/UIECGReviewControllerView.h"
#include "app/monitor/UILeftView.h"
#include "app/monitor/UILevelCellView.h"
#include "app/monitor/UIManualEventViewController.h"
#include "app/monitor/UIMainProgressView.h"
#include "app/patients/UIPatientDetailView.h"
#include "app/patients/UIPatientDetailViewController.h"
#include "app/patients/UIPatientInformationView.h"
#include "app/records/ManualEvent.h"
#include "app/records/Patient.h"
#include "app/records/StressTest.h"
#include "app/stview/STPanelViews.h"
#include "app/stview/UIST2AllView.h"
#include "app/stview/UISTLeadInAllView.h"
#include "ecgtools/controls/UIStandardArrowLabel.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/shell/DemoMeasurements.h"
#include "tests/app/shell/LiveAnswersFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <algorithm>

namespace corvana::test {

namespace {

constexpr const char* kSuite = "NewTestScreens";

// The bar's curves: heart rate, SpO2 and METs, as the bar strokes them.
constexpr QRgb kCurveColors[] = {qRgb(0x18, 0x80, 0x83), qRgb(0x5a, 0x85, 0xd1), qRgb(0x5e, 0xb2, 0xad)};
// An earlier test's exercise: enough seconds that its curves run well into the bar.
constexpr std::size_t kFirstTestSeconds = 8;

class NoEarlierTestOnTheNewTest : public LiveAnswers
{
public:
    using LiveAnswers::LiveAnswers;
    void TestBody() override;

private:
    UIMainProgressView& bar() const { return main->live().bar(); }
    // The curve pixels of the bar right of x.
    int curveInkRightOf(int x) const
    {
        const QImage picture = bar().grab().toImage();
        const QRect region(x, 0, int(bar().barWidth()) - x, int(bar().barHeight()));
        int ink = 0;
        for (const QRgb color : kCurveColors)
            ink += countColor(picture, region, color, 8);
        return ink;
    }
    // The exercise of the test shown, as the bar and its ST strips draw it, holds `seconds` at most.
    void expectNothingBeyond(std::size_t seconds, const char* step)
    {
        saveScreenshot(main, QStringLiteral("new_test_screens_%1_%2").arg(screenWidth).arg(QLatin1String(step)));
        EXPECT_LE(bar().existHeartRatesArray().size(), seconds) << step << ": heart rates of another test";
        // A curve's line reaches past its last point by its width at most.
        const int end = int(bar().xOfSecond(float(seconds))) + int(bar().barHeight() / 40) + 1;
        EXPECT_EQ(curveInkRightOf(end), 0) << step << ": curves right of x " << end << " (the newest second)";
        const QList<UISTLeadInAllView*>& leads = main->live().stViews().stAllView()->leadsArray();
        const auto longer = std::count_if(leads.begin(), leads.end(), [seconds](const UISTLeadInAllView* lead) {
            return std::size_t(lead->stsArray().size()) > seconds;
        });
        EXPECT_EQ(longer, 0) << step << ": ST of another test in the strip";
    }
};

// Two tests of two patients in a row, the second prepared from the first one's review: from
// Start to Run the second test's bar and ST strips hold nothing of the first one's exercise.
void NoEarlierTestOnTheNewTest::TestBody()
{
    ASSERT_NO_FATAL_FAILURE(readyToRun());
    ASSERT_TRUE(driver->startExercise());
    // Held, so that End ends the first test, not the short protocol's clock.
    ASSERT_NO_FATAL_FAILURE(hold());
    ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= kFirstTestSeconds; }, kLongWaitMs))
        << "the first test records " << kFirstTestSeconds << " s";
    ASSERT_TRUE(driver->endTest(kWaitMs));
    ASSERT_GT(curveInkRightOf(int(bar().zeroSecondX())), 0) << "the first test's curves show in its review";

    Patient* second = readyPatient(QStringLiteral("Lindqvist"));
    second->firstname = QStringLiteral("Jonas");
    ASSERT_TRUE(second->save());
    ASSERT_TRUE(driver->prepareTestFor(second, kWaitMs));
    ASSERT_TRUE(driver->pickProtocol(kShort));
    ASSERT_TRUE(driver->startResting());
    ASSERT_EQ(main->currentTest()->patient(), second);
    expectNothingBeyond(0, "start");

    StaticECGConfirmViewController* confirm = driver->finishResting(kLongWaitMs, kWaitMs);
    ASSERT_NE(confirm, nullptr) << "the resting ECG's confirm screen";
    expectNothingBeyond(0, "confirm");
    ASSERT_TRUE(driver->confirmResting(confirm, kWaitMs));
    expectNothingBeyond(0, "confirmed");

    ASSERT_TRUE(driver->startExercise());
    expectNothingBeyond(recordedSeconds(), "run");
}

const bool kNoEarlierTest =
    onEachScreen<NoEarlierTestOnTheNewTest>("NoEarlierTestOnTheNewTest", __FILE__, __LINE__, kSuite);

// A name of allowed characters, 23 of them.
const QString kLongName = QStringLiteral("S\u00f8ndergaard-D'Amico Jr.");

struct NameCase
{
    const char* name;
    UIStandardInputTextField* (UIPatientInformationView::*field)() const;
    UIStandardInputTextField* (UIPatientInformationView::*other)() const;
    const char* warning;
};

const NameCase kNameCases[] = {
    {"first", &UIPatientInformationView::firstNameTextField, &UIPatientInformationView::lastNameTextField,
     "First name is too long: 23 characters, at most 20."},
    {"last", &UIPatientInformationView::lastNameTextField, &UIPatientInformationView::firstNameTextField,
     "Last name is too long: 23 characters, at most 20."},
};

class LongNameSaysItIsTooLong : public LiveAnswers
{
public:
    using LiveAnswers::LiveAnswers;
    void TestBody() override;

private:
    static void typeInto(UIStandardInputTextField* field, const QString& text)
    {
        click(field);
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    // The line shown under a field, or none.
    static QLabel* lineUnder(const UIStandardInputTextField* field)
    {
        const QRect under(field->x(), field->geometry().bottom() + 1, field->width(), field->height() / 2);
        for (QLabel* label : field->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (label->isVisible() && !label->text().isEmpty() && under.intersects(label->geometry()))
                return label;
        return nullptr;
    }
    // The open alert's text, answered with its button.
    static QString answerAlert()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && !box->buttons().isEmpty()) {
                const QString text = box->text();
                QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
                return text;
            }
        return {};
    }
};

// The patient form of the launched program, opened with "+": a name refused for its length says
// so and gives the limit, under its field and in the warning of Save.
void LongNameSaysItIsTooLong::TestBody()
{
    click(main->live().left().createPatientButton());
    auto* form = waitForVisible<UIPatientDetailViewController>(kWaitMs);
    ASSERT_NE(form, nullptr) << "the new-patient form";
    UIPatientInformationView* info = form->detailView()->informationView();
    ASSERT_EQ(kLongName.size(), 23);
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.name);
        UIStandardInputTextField* field = (info->*c.field)();
        UIStandardInputTextField* other = (info->*c.other)();
        typeInto(other, QStringLiteral("Anna"));
        typeInto(field, kLongName);
        click(other);
        QLabel* line = lineUnder(field);
        ASSERT_NE(line, nullptr) << "no word under the refused name";
        EXPECT_EQ(line->text().toStdString(), "Too long: 23 characters, at most 20.");
        EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->contentsRect().width()) << "cut";
        keepForLooking(form->grab().toImage(), QStringLiteral("new_test_screens_long_%1_name_%2")
                                                   .arg(QLatin1String(c.name)).arg(screenWidth));
        click(info->saveButton());
        ASSERT_TRUE(waitUntil([] { return !visibleAlert().isEmpty(); }, kWaitMs)) << "Save says nothing";
        EXPECT_EQ(answerAlert().toStdString(), c.warning);
        typeInto(field, QStringLiteral("Keller"));
    }
}

const bool kLongNameTest =
    onEachScreen<LongNameSaysItIsTooLong>("LongNameSaysItIsTooLong", __FILE__, __LINE__, kSuite);


// Forty times the resting ECG: a second of the exercise is a pixel or less wide.
constexpr float kLongStageSeconds = 1200.0f;
constexpr float kMarkSecondsAtMost = 3.0f;

class LoadTagAtTheStartIsWholeAndClearOfMarks : public LiveAnswers
{
public:
    using LiveAnswers::LiveAnswers;
    void TestBody() override;

private:
    UIMainProgressView& bar() const { return main->live().bar(); }
    // The load tag inside the bar and over no marker.
    void expectTagWholeAndClear(const char* step)
    {
        saveScreenshot(main, QStringLiteral("new_test_screens_load_tag_%1_%2").arg(screenWidth).arg(QLatin1String(step)));
        const UIStandardArrowLabel* tag = bar().metArrowLabel();
        ASSERT_NE(tag, nullptr) << step;
        ASSERT_TRUE(tag->isVisible()) << step;
        const QRect frame = tag->geometry();
        const QRect inside(0, 0, int(bar().barWidth()), int(bar().barHeight()));
        EXPECT_TRUE(inside.contains(frame)) << step << ": \"" << tag->textLabel()->text().toStdString() << "\" at "
                                            << rectText(frame) << " is cut by the bar " << rectText(inside);
        QList<const ProgressMarker*> markers(bar().markers(ProgressMarker::Kind::ManualEvent).begin(),
                                             bar().markers(ProgressMarker::Kind::ManualEvent).end());
        if (const ProgressMarker* maximum = bar().maxHREventView(); maximum && maximum->isVisible())
            markers.append(maximum);
        for (const ProgressMarker* marker : markers) {
            EXPECT_FALSE(frame.intersects(marker->geometry()))
                << step << ": the tag " << rectText(frame) << " covers a marker " << rectText(marker->geometry());
        }
    }
};

// A mark in the first seconds of a test planned long, so that they lie within a few pixels of the
// exercise's start, and the review of the test ended early at 00:00: the load tag at the cursor
// stands whole inside the bar and leaves the mark's marker in view.
void LoadTagAtTheStartIsWholeAndClearOfMarks::TestBody()
{
    ASSERT_NO_FATAL_FAILURE(readyToRun());
    main->currentTest()->myLevels().first()->duration = kLongStageSeconds;
    ASSERT_TRUE(driver->startExercise());
    click(main->live().left().addEventButton());
    auto* mark = waitForVisible<UIManualEventViewController>(kWaitMs);
    ASSERT_NE(mark, nullptr) << "the mark pop-over; alert: " << visibleAlert().toStdString();
    click(mark->saveButton());
    ASSERT_TRUE(waitUntil([] { return !visible<UIManualEventViewController>(); }, kWaitMs));
    ASSERT_EQ(bar().markers(ProgressMarker::Kind::ManualEvent).size(), 1);
    ASSERT_LE(main->currentTest()->myManualevents().first()->second(), kMarkSecondsAtMost);
    ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= kMarkSecondsAtMost + 1; }, kWaitMs));
    ASSERT_TRUE(driver->endTest(kWaitMs));
    auto* review = bar().findChild<UIECGReviewControllerView*>();
    ASSERT_TRUE(waitUntil([&] { return review && review->isReviewing() && bar().metArrowLabel(); }, kWaitMs))
        << "the review opens";
    ASSERT_TRUE(waitUntil([&] { return bar().metArrowLabel()->isVisible(); }, kWaitMs));
    expectTagWholeAndClear("opened");
    ASSERT_FALSE(bar().stageBlocks().isEmpty());
    UILevelCellView* first = bar().stageBlocks().first();
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(1, first->height() / 2));
    expectTagWholeAndClear("first second");
}

const bool kLoadTag = onEachScreen<LoadTagAtTheStartIsWholeAndClearOfMarks>("LoadTagAtTheStartIsWholeAndClearOfMarks",
                                                                           __FILE__, __LINE__, kSuite);

// Type smaller than this many pixels is hard to read at arm's length.
constexpr int kLegiblePixels = 12;

class BPFailureIsToldWhereThePressureIsRead : public LiveAnswers
{
public:
    using LiveAnswers::LiveAnswers;
    void TestBody() override;

private:
    QList<QLabel*> shown(const QString& text) const { return labelsShowing(*main, text); }
};

// A stored reading, then a failed one: the failure is told in the blood-pressure block of the
// left panel, in legible type and clear of its neighbours, and the values kept from the stored
// reading look earlier than a current one until the next reading is stored.
void BPFailureIsToldWhereThePressureIsRead::TestBody()
{
    ASSERT_NO_FATAL_FAILURE(startDemoAtHome());
    Patient* patient = readyPatient();
    ASSERT_TRUE(patient->save());
    ASSERT_TRUE(driver->prepareTestFor(patient, kWaitMs));
    // Readings are kept, and shown, while a phase records.
    ASSERT_TRUE(driver->pickProtocol(kShort));
    ASSERT_TRUE(driver->startResting());
    DemoMeasurements measurements(*main);
    UILeftView& left = main->live().left();
    ASSERT_TRUE(measurements.until(false, kLongWaitMs));
    const QString systolic = left.systolicLabel()->text();
    const QImage current = left.systolicLabel()->grab().toImage();

    ASSERT_TRUE(measurements.until(true, kLongWaitMs));
    saveScreenshot(main, QStringLiteral("new_test_screens_bp_failed_%1").arg(screenWidth));
    const QList<QLabel*> notes = shown(BloodPressureRequest::kFailedText);
    ASSERT_EQ(notes.size(), 1) << "the failure is told once";
    QLabel* note = notes.first();
    ASSERT_TRUE(left.isAncestorOf(note)) << "told away from the blood pressure, in a "
                                         << note->parentWidget()->metaObject()->className();
    const QRect at(note->mapTo(&left, QPoint()), note->size());
    const QRect values = left.systolicLabel()->geometry() | left.diastolicLabel()->geometry();
    const int row = left.systolicLabel()->height();
    EXPECT_TRUE(at.adjusted(0, -row / 2, 0, row / 2).intersects(values))
        << "the note " << rectText(at) << " stands away from the values " << rectText(values);
    EXPECT_GE(QFontInfo(note->font()).pixelSize(), kLegiblePixels) << "too small to read";
    EXPECT_LE(note->fontMetrics().horizontalAdvance(note->text()), note->contentsRect().width()) << "cut";
    EXPECT_LE(note->fontMetrics().height(), note->contentsRect().height()) << "cut";
    for (QWidget* other : left.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const auto* label = qobject_cast<QLabel*>(other);
        if (other == note || !other->isVisible() || !label || (label->text().isEmpty() && label->pixmap().isNull()))
            continue;
        EXPECT_FALSE(at.intersects(other->geometry()))
            << "the note covers \"" << label->text().toStdString() << "\" at " << rectText(other->geometry());
    }
    EXPECT_EQ(left.systolicLabel()->text(), systolic) << "the earlier reading stays in view";
    EXPECT_NE(left.systolicLabel()->grab().toImage(), current) << "the earlier reading looks current";

    ASSERT_TRUE(measurements.until(false, kLongWaitMs));
    EXPECT_TRUE(shown(BloodPressureRequest::kFailedText).isEmpty()) << "a stored reading takes the note away";
}

const bool kBPFailure = onEachScreen<BPFailureIsToldWhereThePressureIsRead>("BPFailureIsToldWhereThePressureIsRead",
                                                                           __FILE__, __LINE__, kSuite);

// Names of the longest kind a patient may have, each part within the form's limit.
struct LongName
{
    const char* first;
    const char* last;
};

const LongName kLongNames[] = {
    {"Anne-Sophie", "D'Amico-S\u00f8rensen"},
    {"\u03a3\u03bf\u03c6\u03af\u03b1", "\u0418\u0432\u0430\u043d\u043e\u0432\u0430-O'Neill"},
};

class LongPatientNameShowsWhole : public LiveAnswers
{
public:
    using LiveAnswers::LiveAnswers;
    void TestBody() override;
};

// The left panel of a test prepared for a patient with a long name: the name shows whole, on
// two lines where one is too short, above the gender and age.
void LongPatientNameShowsWhole::TestBody()
{
    ASSERT_NO_FATAL_FAILURE(startDemoAtHome());
    const UILeftView& left = main->live().left();
    for (const LongName& name : kLongNames) {
        Patient* patient = readyPatient(QString::fromUtf8(name.last));
        patient->firstname = QString::fromUtf8(name.first);
        ASSERT_TRUE(patient->save());
        ASSERT_TRUE(driver->prepareTestFor(patient, kWaitMs));
        ASSERT_EQ(left.currentPatient(), patient);
        saveScreenshot(main, QStringLiteral("new_test_screens_name_%1_%2").arg(screenWidth).arg(&name - kLongNames));
        expectNameWhole(patient->name());
        EXPECT_FALSE(left.patientNameView()->geometry().intersects(left.patientGenderLabel()->geometry()))
            << "the name runs into the gender and age";
        EXPECT_GE(QFontInfo(left.patientNameView()->set().font).pixelSize(),
                  std::min(kLegiblePixels, QFontInfo(left.patientGenderLabel()->font()).pixelSize()))
            << "the name in smaller type than the line under it";
    }
}

const bool kLongPatientName =
    onEachScreen<LongPatientNameShowsWhole>("LongPatientNameShowsWhole", __FILE__, __LINE__, kSuite);

} // namespace

} // namespace corvana::test
