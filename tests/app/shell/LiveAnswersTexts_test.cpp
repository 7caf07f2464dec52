// The texts of the live and review screens show whole, on the launched main screen at each
// screen size: none cut by its box or the panel's edge, none shortened while there is room, and
// no line drawn across one.
#include "app/monitor/ProgressIndicators.h"
#include "app/monitor/UIDurationView.h"
#include "app/monitor/UIECGReviewControllerView.h"
#include "app/monitor/UILeftView.h"
#include "app/monitor/UILevelCellView.h"
#include "app/monitor/UIMainProgressView.h"
#include "app/monitor/UISportImageView.h"
#include "app/monitor/UIStaticLevelCellView.h"
#include "app/monitor/UITopView.h"
#include "app/monitor/ViewLook.h"
#include "app/records/Patient.h"
#include "app/records/StressTest.h"
#include "app/stview/STPanelViews.h"
#include "app/stview/UISTMainSingleLeadView.h"
#include "app/stview/UISTMainView.h"
#include "tests/app/monitor/StageHeaderInk.h"
#include "tests/app/shell/LiveAnswersFixture.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QTest>

#include <vector>

namespace corvana::test {

namespace {

// Forty times the resting ECG: the exercise, as planned, fills nearly all of the bar.
constexpr float kLongStageSeconds = 1200.0f;
constexpr std::size_t kFirstSeconds = 3;

std::string describe(const QRectF& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The texts of a finished test under review; each test runs its own test to the review.
class ReviewTexts : public LiveAnswers
{
public:
    using LiveAnswers::LiveAnswers;

protected:
    struct Tap
    {
        const char* step;
        QWidget* block;
        int x;
    };

    UITopView& top() const { return main->live().top(); }
    UIMainProgressView& bar() const { return main->live().bar(); }
    UIECGReviewControllerView* review() const { return bar().findChild<UIECGReviewControllerView*>(); }

    // A tap on the block at x points from its left edge.
    void tapOn(QWidget* block, int x)
    {
        ASSERT_NE(block, nullptr);
        QTest::mouseClick(block, Qt::LeftButton, {}, QPoint(x, block->height() / 2));
    }
    // "J" and the J+ offset each in a box as wide as its text, inside the panel.
    void expectMarkCaptionsWhole()
    {
        UISTMainSingleLeadView* lead = main->live().stViews().mainView()->oneLeadView();
        ASSERT_TRUE(lead->isVisible()) << "the one-lead face of the ST panel";
        const UISTMainSingleLeadView::Drawing drawing = lead->drawing();
        ASSERT_TRUE(drawing.drawsMarks) << "the ST panel shows its ticks";
        const QFontMetricsF metrics(drawing.markFont);
        for (const auto& [text, box] : {std::pair{QStringLiteral("J"), drawing.jTextRect},
                                        std::pair{drawing.jmsText, drawing.jmsTextRect}}) {
            const std::string what = "\"" + text.toStdString() + "\" in " + describe(box);
            EXPECT_LE(metrics.horizontalAdvance(text), box.width()) << what << " is cut";
            EXPECT_LE(metrics.height(), box.height()) << what << " is cut";
            EXPECT_TRUE(QRectF(lead->rect()).contains(box)) << what << " runs out of the panel";
        }
    }
    // The elapsed-time tag over the bar, and its time, whole on the top panel.
    void expectTagWhole(const std::string& step)
    {
        const UIDurationView* tag = bar().indicators().durationView();
        ASSERT_NE(tag, nullptr) << step;
        const QRect frame(tag->mapTo(&top(), QPoint()), tag->size());
        const QLabel* time = tag->textLabel();
        const std::string what = step + ": \"" + time->text().toStdString() + "\" in " + describe(frame);
        EXPECT_TRUE(top().rect().contains(frame)) << what << " is cut by the panel's edge";
        EXPECT_TRUE(time->rect().contains(paintedInkRect(time))) << what << " is cut by its label";
        const QRect rider = riderInk();
        EXPECT_FALSE(frame.intersects(rider)) << what << " covers the rider at " << describe(rider);
    }
    // Where the rider figure over the bar is drawn, on the top panel: its picture's opaque part.
    QRect riderInk() const
    {
        const UISportImageView* figure = bar().indicators().sportImageView();
        if (!figure || !figure->isVisibleTo(&top()) || figure->pixmap().isNull())
            return {};
        const QImage picture = figure->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        QRect opaque;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qAlpha(picture.pixel(x, y)) > 0)
                    opaque |= QRect(x, y, 1, 1);
        const qreal sx = qreal(figure->width()) / picture.width();
        const qreal sy = qreal(figure->height()) / picture.height();
        const QRect inFigure = QRectF(opaque.x() * sx, opaque.y() * sy, opaque.width() * sx, opaque.height() * sy)
                                   .toAlignedRect();
        return QRect(figure->mapTo(&top(), inFigure.topLeft()), inFigure.size());
    }
    // From exercise to the review of the finished test, a few seconds into its recovery.
    void runToReview()
    {
        ASSERT_TRUE(driver->startExercise());
        const int exerciseMs = int(main->currentTest()->durationWithReal(false)) * 1000;
        ASSERT_TRUE(waitUntil([&] { return currentStage() && currentStage()->isRecoveryLevel(); },
                              exerciseMs + kLongWaitMs));
        ASSERT_NO_FATAL_FAILURE(hold());
        const std::size_t atRecovery = recordedSeconds();
        ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= atRecovery + 3; }, kWaitMs));
        ASSERT_TRUE(driver->endTest(kWaitMs));
        ASSERT_TRUE(waitUntil([&] { return review() && review()->isReviewing(); }, kWaitMs)) << "the review opens";
    }
    // Each tap on the bar moves the review cursor; the tag then shows whole.
    void expectTagWholeAfter(const std::vector<Tap>& taps, const QString& shot)
    {
        for (const Tap& tap : taps) {
            ASSERT_NO_FATAL_FAILURE(tapOn(tap.block, tap.x));
            saveScreenshot(main, QStringLiteral("%1_%2_%3").arg(shot).arg(screenWidth).arg(QLatin1String(tap.step)));
            expectTagWhole(tap.step);
        }
    }
    UIStaticLevelCellView* restingBlock() const
    {
        return bar().pretestBlocks().isEmpty() ? nullptr : bar().pretestBlocks().first();
    }
    UILevelCellView* firstStageBlock() const
    {
        return bar().stageBlocks().isEmpty() ? nullptr : bar().stageBlocks().first();
    }
};

class ReviewTextsAreWhole : public ReviewTexts
{
public:
    using ReviewTexts::ReviewTexts;
    void TestBody() override;
};

// A finished test under review, its cursor at the start of the resting block, of the exercise
// and further on.
void ReviewTextsAreWhole::TestBody()
{
    ASSERT_NO_FATAL_FAILURE(readyToRun());
    // Shown by the review of the finished test.
    Patient* patient = main->currentTest()->patient();
    patient->firstname = QStringLiteral("Jonas");
    patient->lastname = QStringLiteral("Weber");
    ASSERT_TRUE(patient->save());
    ASSERT_NO_FATAL_FAILURE(runToReview());
    saveScreenshot(main, QStringLiteral("live_answers_review_%1").arg(screenWidth));
    expectNameWhole(QStringLiteral("Jonas Weber"));
    expectMarkCaptionsWhole();

    UIStaticLevelCellView* resting = restingBlock();
    UILevelCellView* firstStage = firstStageBlock();
    ASSERT_NE(resting, nullptr);
    ASSERT_NE(firstStage, nullptr);
    expectTagWholeAfter({{"resting start", resting, 2},
                         {"resting middle", resting, resting->width() / 2},
                         {"exercise start", firstStage, 2},
                         {"exercise", firstStage, firstStage->width() / 2}},
                        QStringLiteral("live_answers_review"));
}

// A first stage planned long enough that the exercise starts near the bar's left edge: the tag
// over its first seconds under a review during the exercise and under the review of the ended test.
class ExerciseStartTagIsWhole : public ReviewTexts
{
public:
    using ReviewTexts::ReviewTexts;
    void TestBody() override;
};

void ExerciseStartTagIsWhole::TestBody()
{
    ASSERT_NO_FATAL_FAILURE(readyToRun());
    main->currentTest()->myLevels().first()->duration = kLongStageSeconds;
    ASSERT_TRUE(driver->startExercise());
    ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= kFirstSeconds; }, kWaitMs)) << "the exercise records";
    UILevelCellView* firstStage = firstStageBlock();
    ASSERT_NE(firstStage, nullptr);
    ASSERT_LT(firstStage->x(), firstStage->width() / 20) << "the exercise starts near the bar's left edge";
    saveScreenshot(main, QStringLiteral("live_answers_exercise_start_%1").arg(screenWidth));
    expectTagWholeAfter({{"review during exercise", firstStage, 2}}, QStringLiteral("live_answers_exercise_start"));
    ASSERT_TRUE(driver->endTest(kWaitMs));
    ASSERT_TRUE(waitUntil([&] { return review() && review()->isReviewing(); }, kWaitMs)) << "the review opens";
    expectTagWholeAfter({{"ended test's exercise start", firstStageBlock(), 2}},
                        QStringLiteral("live_answers_exercise_start"));
}

// The blocks of a running test's stages, each laid out again at every width from a quarter of
// the bar down, as the bar lays out a block of that width: at each width each header text it
// shows (each form in turn just fits) has nothing under its ink, its dashed edges included.
class StageHeadersStandClearOfEveryLine : public ReviewTexts
{
public:
    using ReviewTexts::ReviewTexts;
    void TestBody() override;
};

void StageHeadersStandClearOfEveryLine::TestBody()
{
    ASSERT_NO_FATAL_FAILURE(readyToRun());
    ASSERT_TRUE(driver->startExercise());
    ASSERT_TRUE(waitUntil([&] { return recordedSeconds() >= 1; }, kWaitMs)) << "the exercise records";
    // Held, so that the stages stay as they are while their blocks are laid out at every width.
    ASSERT_NO_FATAL_FAILURE(hold());
    const QList<StressTestLevel*> stages = main->currentTest()->myLevels();
    ASSERT_FALSE(stages.isEmpty());
    QWidget room;
    room.resize(int(bar().barWidth()) / 4, int(bar().barHeight()));
    for (StressTestLevel* stage : stages) {
        int marked = 0;
        for (int width = room.width(); width > 0 && marked < 3; --width) {
            UILevelCellView block(QRectF(0, 0, width, bar().barHeight()), bar().scale(), &room);
            block.setMet1Pix(bar().scales().met1Pix);
            block.setSLevel(stage);
            for (const StageHeaderInk::Mark& mark : StageHeaderInk::marksUnderHeaders(&block, {&block})) {
                ADD_FAILURE() << stage->stringName().toStdString() << "'s block " << width
                              << " px wide: " << mark.describe();
                ++marked;
            }
        }
    }
}

const bool kReviewTexts = onEachScreen<ReviewTextsAreWhole>("ReviewTextsAreWhole", __FILE__, __LINE__);
const bool kHeadersClear =
    onEachScreen<StageHeadersStandClearOfEveryLine>("StageHeadersStandClearOfEveryLine", __FILE__, __LINE__);
const bool kExerciseStartTag =
    onEachScreen<ExerciseStartTagIsWhole>("ExerciseStartTagIsWhole", __FILE__, __LINE__);

} // namespace

} // namespace corvana::test
