// The texts of the progress bar on the program's own main screen, at the widths of 1366x768,
// 1920x1080 and 2560x1440 screens: every stage header line, tag and axis number is painted
// whole inside its cell (descenders included), no two of them overlap and nothing but its block's
// background lies under a stage header (no grid line, no dashed edge), before the test, during
// the exercise, in recovery and in the review of the ended test; before the test every stage is
// named. The default treadmill protocol runs on the demo ECG.
#include "app/control/MainScreenState.h"
#include "app/monitor/UICurrentHRView.h"
#include "app/monitor/UIDurationView.h"
#include "app/monitor/UILevelCellView.h"
#include "app/monitor/UIMainProgressView.h"
#include "app/monitor/UIMaxHRView.h"
#include "app/monitor/UIProtocalLevelView.h"
#include "app/monitor/UITargetHRView.h"
#include "app/monitor/UITopView.h"
#include "app/monitor/ViewLook.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/report/ReportDrawing.h"
#include "app/shell/LiveScreen.h"
#include "ecgtools/controls/UIStandardArrowLabel.h"
#include "tests/app/monitor/StageHeaderInk.h"
#include "tests/app/shell/DemoTestRunFixture.h"

#include <QLabel>

#include <algorithm>

namespace corvana::test {

namespace {

constexpr int kRestingWaitMs = 180000;
constexpr int kWaitMs = 60000;

// One painted text: where it is, and the cell it must stay inside, both in the top panel.
struct TextBox
{
    QString what;
    QRect text;
    QRect cell;
};

QRect inPanel(const QWidget* widget, const QRect& rect, const QWidget* panel)
{
    return QRect(widget->mapTo(panel, rect.topLeft()), rect.size());
}

bool shown(const QWidget* widget, const QWidget* panel)
{
    return widget->isVisibleTo(panel) && widget->width() > 0 && widget->height() > 0;
}

// A label's text inside the label and `cell` (panel coordinates); nothing for an empty label.
void addLabel(QList<TextBox>& boxes, const QString& what, const QLabel* label, const QRect& cell,
              const QWidget* panel)
{
    if (!shown(label, panel) || label->text().isEmpty())
        return;
    boxes.append({what + QStringLiteral(" \"%1\"").arg(label->text()),
                  inPanel(label, paintedTextRect(label), panel), cell & inPanel(label, label->rect(), panel)});
}

class ProgressBarText : public LaunchedProgram, public ::testing::WithParamInterface<int>
{
protected:
    ProgressBarText()
    {
        screenWidth = GetParam();
        launch();
    }

    UITopView& top() const { return main->live().top(); }
    UIMainProgressView& bar() const { return main->live().bar(); }
    QRect barRect() const { return inPanel(&bar(), QRect(0, 0, int(bar().barWidth()), int(bar().barHeight())), &top()); }

    // The stage blocks' name and METs lines, each inside its block.
    QList<TextBox> headers() const
    {
        QList<TextBox> boxes;
        const auto addBlock = [&](const StageBlockView* block) {
            if (!shown(block, &top()))
                return;
            const QRect cell = inPanel(block, block->rect(), &top()) & barRect();
            addLabel(boxes, QStringLiteral("name line"), block->nameLabel(), cell, &top());
            addLabel(boxes, QStringLiteral("METs line"), block->metLabel(), cell, &top());
        };
        for (const UIProtocalLevelView* block : bar().protocolBlocks())
            addBlock(block);
        for (const UILevelCellView* block : bar().stageBlocks())
            addBlock(block);
        return boxes;
    }

    // Tag texts inside their tags, the tags inside the bar (the elapsed time above it).
    QList<TextBox> tags() const
    {
        QList<TextBox> boxes;
        const auto addTag = [&](const QString& what, const UIStandardArrowLabel* tag, const QRect& cell) {
            if (tag && shown(tag, &top()) && tag->parentWidget()->isVisibleTo(&top()))
                addLabel(boxes, what, tag->textLabel(), cell & inPanel(tag, tag->rect(), &top()), &top());
        };
        addTag(QStringLiteral("heart-rate tag"), bar().currentHRView()->findChild<UIStandardArrowLabel*>(), barRect());
        addTag(QStringLiteral("Max.Pred tag"), bar().indicators().maxHRView()->label(), barRect());
        addTag(QStringLiteral("load tag"), bar().metArrowLabel(), barRect());
        addTag(QStringLiteral("elapsed time"), bar().indicators().durationView(), top().rect());
        const UITargetHRView* target = bar().indicators().targetHRView();
        if (shown(target, &top())) {
            for (const QLabel* label : target->findChildren<QLabel*>())
                addLabel(boxes, QStringLiteral("target mark"), label, barRect(), &top());
        }
        return boxes;
    }

    // The axis numbers by their glyphs: two rows of them share each step of the scale.
    QList<TextBox> axis() const
    {
        QList<TextBox> boxes;
        for (const QLabel* label : top().labelsArray()) {
            boxes.append({QStringLiteral("axis \"%1\"").arg(label->text()),
                          inPanel(label, paintedInkRect(label), &top()),
                          top().rect() & inPanel(label, label->rect(), &top())});
        }
        return boxes;
    }

    // Every text whole in its cell and clear of every other.
    void expectTextsLaidOut(const QString& step)
    {
        look(step);
        QList<TextBox> boxes = headers() + tags() + axis();
        ASSERT_FALSE(boxes.isEmpty());
        for (const TextBox& box : boxes) {
            EXPECT_TRUE(box.cell.contains(box.text))
                << step.toStdString() << ": " << box.what.toStdString() << " at " << describe(box.text)
                << " leaves its cell " << describe(box.cell);
        }
        expectHeadersClearOfTheGrid(step);
        expectNothingUnderTheHeaders(step);
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            for (qsizetype j = i + 1; j < boxes.size(); ++j) {
                EXPECT_FALSE(boxes[i].text.intersects(boxes[j].text))
                    << step.toStdString() << ": " << boxes[i].what.toStdString() << " at "
                    << describe(boxes[i].text) << " overlaps " << boxes[j].what.toStdString() << " at "
                    << describe(boxes[j].text);
            }
        }
    }

    // The bar's grid lines as drawn against the stage headers' texts, half a line either side.
    void expectHeadersClearOfTheGrid(const QString& step)
    {
        const ProgressGrid grid = bar().grid();
        ASSERT_FALSE(grid.minutes.isEmpty()) << step.toStdString();
        const QList<QLineF> lines = grid.horizontal + grid.minutes;
        const QPoint barOrigin = bar().mapTo(&top(), QPoint(0, 0));
        for (const TextBox& box : headers()) {
            const QRectF text = QRectF(box.text.translated(-barOrigin)).adjusted(-1, -1, 1, 1);
            const auto through = std::find_if(lines.begin(), lines.end(),
                                              [&text](const QLineF& line) { return ReportDrawing::crosses(line, text); });
            if (through != lines.end())
                ADD_FAILURE() << step.toStdString() << ": the grid line from (" << through->x1() << ", "
                              << through->y1() << ") to (" << through->x2() << ", " << through->y2()
                              << ") runs through the " << box.what.toStdString() << " at " << describe(box.text);
        }
    }

    // Under each stage header lies its block's background alone.
    void expectNothingUnderTheHeaders(const QString& step)
    {
        QList<const StageBlockView*> blocks;
        for (const UIProtocalLevelView* block : bar().protocolBlocks())
            blocks.append(block);
        for (const UILevelCellView* block : bar().stageBlocks())
            blocks.append(block);
        for (const StageHeaderInk::Mark& mark : StageHeaderInk::marksUnderHeaders(&top(), blocks))
            ADD_FAILURE() << step.toStdString() << ": " << mark.describe();
    }

    static std::string describe(const QRect& r)
    {
        return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    }

    // The top panel as the clinician sees it, named with the window's width.
    void look(const QString& step) const
    {
        saveScreenshot(&top(), QStringLiteral("bar_text_%1_%2").arg(GetParam()).arg(step));
    }

    // The heart-rate tag at a rate the test reaches, as the bar's once-a-second step shows it.
    void showHeartRate(int64_t bpm) { bar().currentHRView()->setShowingHR(bpm); }

    void toExercise()
    {
        closeTopLevels();
        ASSERT_TRUE(delegate.startDemo());
        Patient* patient = readyPatient();
        ASSERT_TRUE(patient->save());
        ASSERT_TRUE(driver->prepareTestFor(patient, kWaitMs));
        expectTextsLaidOut(QStringLiteral("protocol"));
        for (const UIProtocalLevelView* block : bar().protocolBlocks())
            EXPECT_FALSE(block->nameLabel()->text().isEmpty())
                << block->nameLabel()->toolTip().toStdString() << ", " << block->width()
                << " px wide, shows no name before the test";
        ASSERT_NO_FATAL_FAILURE(restThenExercise(kRestingWaitMs, kWaitMs));
        // Held before the seconds are waited for: the 5-s stage must not run out meanwhile.
        ASSERT_NO_FATAL_FAILURE(hold());
        ASSERT_TRUE(waitUntil([&] { return driver->recordedSeconds() >= 3; }, kWaitMs)) << "seconds are recorded";
    }
};

} // namespace

TEST_P(ProgressBarText, TextsStayWholeInTheirCellsAndClearOfEachOther)
{
    toExercise();
    if (HasFatalFailure())
        return;
    expectTextsLaidOut(QStringLiteral("exercise"));
    StressTest* test = main->currentTest();
    ASSERT_NE(test, nullptr);
    // The heart-rate tag meets the target mark and then the predicted maximum's tag.
    for (int64_t bpm : {test->targetHR(), test->predMaxHR()}) {
        showHeartRate(bpm);
        expectTextsLaidOut(QStringLiteral("exercise_hr%1").arg(bpm));
    }

    ASSERT_TRUE(driver->jumpToRecovery()) << "the first recovery stage runs";
    ASSERT_NO_FATAL_FAILURE(hold());
    const std::size_t atRecovery = driver->recordedSeconds();
    ASSERT_TRUE(waitUntil([&] { return driver->recordedSeconds() >= atRecovery + 2; }, kWaitMs));
    expectTextsLaidOut(QStringLiteral("recovery"));

    ASSERT_TRUE(driver->endTest(kWaitMs)) << "the test ends";
    ASSERT_TRUE(waitUntil([&] { return driver->state() == MainScreenState::kReview; }, kWaitMs)) << "the review opens";
    expectTextsLaidOut(QStringLiteral("review"));
}

INSTANTIATE_TEST_SUITE_P(WindowWidths, ProgressBarText, ::testing::Values(1366, 1920, 2560));

} // namespace corvana::test
