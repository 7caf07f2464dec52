// The median-beat grid and the wave mark editor on small hand-made analyses: where beats, ticks
// and marks lie, how far a mark may be dragged, and what they do with records a damaged archive
// or an unset rate leaves them.
#include "app/resting/UIStaticAnalisysDropView.h"
#include "app/resting/UIStaticAnalisysView.h"
#include "app/resting/UIStaticLeadPreView.h"
#include "app/resting/UIStaticLeadsView.h"
#include "tests/app/resting/RestingScreenSupport.h"
#include "tests/support/LogWatch.h"
#include "tests/support/QtApp.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace corvana {
namespace {

// Feeds analyses with known sample positions to the lead grid and the wave mark editor, and
// compares the geometry they draw with positions worked out in the tests. The fixture links a
// level with its result and gives the leads the same one-spike beat and six marks. A test may then
// alter those records before it hands the result to a view. Expected positions follow one formula,
// x0 + sample * points per sample, where x0 centres the 500-sample beat in the widget. The editor
// tests also follow a drag from the mouse through the limits set by neighbouring marks to the
// handler that receives the sample index.
constexpr float kScale = 1.0f;
constexpr int kSamples = 500;
constexpr int kV1 = 6;
constexpr int kV6 = 11;
// P onset, P offset, QRS onset, QRS offset, T onset, T offset.
const QList<qint64> kMarks = {50, 100, 150, 200, 300, 400};

// A 500-sample beat at 500 Hz: flat, with one sample of 1000 µV at index 250.
QString beatText()
{
    // The beat is text with one number per sample and '|' between them, so overwriting one entry
    // keeps the count at 500.
    QStringList samples(kSamples, QStringLiteral("0"));
    samples[250] = QStringLiteral("1000");
    return samples.join(u'|');
}

// Holds a level and a result rebuilt by SetUp(), so a test can damage either one without touching
// a stored recording.
class HandMadeAnalysis : public test::Records
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Records::SetUp());
        level = Patient::createStaticLevel();
        level->rate = 500.0f;
        result = Patient::createStaticAnalisysResult();
        // Level and result point at each other. The views are handed only the result, so the
        // sample rate has to be reachable through it.
        result->level = level;
        level->result = result;
        // The bound is inclusive because the global record sits at index kAllLeads, after the
        // single leads.
        for (int lead = 0; lead <= StaticAnalisysResult::kAllLeads; ++lead) {
            StaticAnalisysResultLead* entry = Patient::createStaticAnalisysResultLead();
            // The global record carries marks but no waveform, so traces have to come from the
            // records of the single leads.
            entry->line = lead == StaticAnalisysResult::kAllLeads ? QString() : beatText();
            entry->appendOnOff(kMarks);
            result->appendResultLead(entry, lead);
        }
    }

    // Sets the result before the lead, as the lead is looked up among the records of that result.
    // By default the global marks are shown.
    std::unique_ptr<UIStaticAnalisysView> editorShowing(int lead = StaticAnalisysResult::kAllLeads)
    {
        auto editor = std::make_unique<UIStaticAnalisysView>(QRectF(0, 0, 1851, 954), kScale);
        editor->setResult(result);
        editor->setLead(lead);
        return editor;
    }

    StaticLevel* level = nullptr;
    StaticAnalisysResult* result = nullptr;
};

TEST_F(HandMadeAnalysis, TheGridCentresEachBeatOnItsBaselineWithTicksAtItsMarks)
{
    UIStaticLeadsView grid(QRectF(0, 0, 957, 1687), kScale);
    grid.setResult(result);
    const UIStaticLeadPreView* v1 = grid.leadsArray()[kV1];
    EXPECT_EQ(v1->leadname(), QStringLiteral("V1"));
    // The margins of 30 on both sides leave 957 - 60 = 897, so the right column starts at 30 +
    // 448.5 = 478.5. The tolerance of 0.5 allows for whole-number widget positions.
    EXPECT_NEAR(v1->x(), 30 + (957 - 60) / 2.0, 0.5) << "V1 heads the right column";
    EXPECT_EQ(v1->y(), 30);

    const UIStaticLeadPreView* cell = grid.leadsArray()[0];
    // 500 samples at 500 Hz last one second, which is 25 mm of paper and 25 * 11.185 = 279.6
    // points.
    const double span = kSamples * cell->beatScale().pointsPerSample();
    EXPECT_NEAR(span, 279.6, 0.05) << "25 mm at 11.185 points per mm";
    const double x0 = (cell->width() - span) / 2;
    const QList<double> ticks = cell->tickXs();
    ASSERT_EQ(ticks.size(), 6);
    // P onset at sample 50 lies a tenth of the way into the beat, about 28 points right of x0.
    EXPECT_NEAR(ticks[0], x0 + 50 * span / kSamples, 1e-6);
    const QRectF trace = cell->tracePath().boundingRect();
    EXPECT_NEAR(trace.left(), x0, 1e-6);
    EXPECT_NEAR(cell->middle() - trace.top(), 111.85, 0.01) << "1000 µV is 10 mm up";

    // T onset and offset of 0 stand for no T wave; P onset 0 is still the beat's first sample.
    StaticAnalisysResultLead* first = result->i();
    // appendOnOff() replaces the six marks set by the fixture instead of adding to them: the tick
    // count below is 4, not 10.
    first->appendOnOff({0, 100, 150, 200, 0, 0});
    grid.setResult(result);
    const QList<double> withoutT = cell->tickXs();
    ASSERT_EQ(withoutT.size(), 4);
    EXPECT_NEAR(withoutT[0], x0, 1e-6);
}

TEST_F(HandMadeAnalysis, ChoosingALeadDarkensItAndShowsItsOwnMarks)
{
    // Only V1 gets marks of its own, with P onset at 60 instead of 50, so the editor's position
    // tells which record it read.
    result->v1()->appendOnOff({60, 110, 160, 210, 300, 410});
    auto editor = editorShowing(kV1);
    const double p = editor->beatScale().pointsPerSample();
    const double x0 = (editor->width() - kSamples * p) / 2;
    EXPECT_NEAR(editor->mark(UIStaticAnalisysView::kPStart)->centreX(), x0 + 60 * p, 1e-6);
    // T offset has no mark to its right, so its limit is the end of the beat at sample 500.
    EXPECT_NEAR(editor->mark(UIStaticAnalisysView::kTEnd)->maximum_available_x(), x0 + kSamples * p, 1e-6);
    EXPECT_FALSE(editor->otherPath().isEmpty());
    editor->setLead(StaticAnalisysResult::kAllLeads);
    EXPECT_TRUE(editor->otherPath().isEmpty());
    EXPECT_NEAR(editor->mark(UIStaticAnalisysView::kPStart)->centreX(), x0 + 50 * p, 1e-6) << "the global marks";
}

TEST_F(HandMadeAnalysis, AMarkStopsAtItsNeighbourAndADropMovesTheNeighboursLimits)
{
    auto editor = editorShowing();
    // Empty until the handler runs, which separates a drop that was not reported from one reported
    // with zeros.
    std::optional<std::array<int, 3>> reported;
    editor->setHandler([&](int sample, int lead, int mark) { reported = std::array{sample, lead, mark}; });
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get(), test::kDefaultWaitMs)) << "never shown";
    const double p = editor->beatScale().pointsPerSample();
    UIStaticAnalisysDropView* pEnd = editor->mark(UIStaticAnalisysView::kPEnd);
    UIStaticAnalisysDropView* qrsStart = editor->mark(UIStaticAnalisysView::kQrsStart);
    const double qrsStartX = qrsStart->centreX();

    // The mark moves under the pointer, so a fixed point in its own coordinates would drift.
    // Targets are set in editor coordinates and mapped back just before each event.
    const QPoint grip(pEnd->width() / 2, pEnd->height() / 2);
    const QPoint start = pEnd->mapTo(editor.get(), grip);
    QTest::mousePress(pEnd, Qt::LeftButton, {}, grip);
    // A small step to the right stays short of QRS onset, so the mark follows and is highlighted
    // as valid.
    QTest::mouseMove(pEnd, pEnd->mapFrom(editor.get(), start + QPoint(5, 0)));
    EXPECT_EQ(pEnd->highlight(), UIStaticAnalisysDropView::Highlight::Valid);
    // P offset starts at sample 100 and is pulled 80 samples to 180, well past QRS onset at 150,
    // so the limit has to stop it.
    const QPoint past = start + QPoint(qRound(80 * p), 0);
    QTest::mouseMove(pEnd, pEnd->mapFrom(editor.get(), past));
    EXPECT_DOUBLE_EQ(pEnd->centreX(), qrsStartX) << "stopped at QRS onset";
    EXPECT_EQ(pEnd->highlight(), UIStaticAnalisysDropView::Highlight::Invalid);
    QTest::mouseRelease(pEnd, Qt::LeftButton, {}, pEnd->mapFrom(editor.get(), past));
    ASSERT_TRUE(reported.has_value()) << "a release on the limit is still a drop";
    // One sample of tolerance covers a position a hair below 150 that is cut down to 149 when
    // turned into an index.
    EXPECT_NEAR((*reported)[0], 150, 1);
    EXPECT_EQ((*reported)[1], StaticAnalisysResult::kAllLeads);
    // Marks are numbered in the order of kMarks from 0, so P offset is 1.
    EXPECT_EQ((*reported)[2], 1);
    EXPECT_EQ(pEnd->highlight(), UIStaticAnalisysDropView::Highlight::None);
    // The drop has to reach both neighbours: P onset may now go right as far as the new P offset,
    // and QRS onset may go left as far as it.
    EXPECT_DOUBLE_EQ(editor->mark(UIStaticAnalisysView::kPStart)->maximum_available_x(), pEnd->centreX());
    EXPECT_DOUBLE_EQ(qrsStart->minimum_available_x(), pEnd->centreX());
}

// One way to spoil the records, together with the log text that has to appear for it.
struct Damage
{
    const char* what;
    std::function<void(StaticLevel*, StaticAnalisysResult*)> apply;
    const char* logged;
};

// Nothing is drawn or offered to drag at a position the editor cannot work out.
TEST_F(HandMadeAnalysis, UnusableRecordsLeaveTheMarksWhereTheyAre)
{
    const Damage damages[] = {
        {"no sample rate", [](StaticLevel* l, StaticAnalisysResult*) { l->rate = 0.0f; }, "sample rate"},
        {"marks beyond the beat", [](StaticLevel*, StaticAnalisysResult* r) { r->all()->appendOnOff({50, 100, 150, 200, 300, 9000}); },
         "outside the median beat"},
        {"negative mark", [](StaticLevel*, StaticAnalisysResult* r) { r->all()->appendOnOff({-40, 100, 150, 200, 300, 400}); },
         "outside the median beat"},
    };
    for (const Damage& damage : damages) {
        // Builds new records for each case, so that one damage does not carry over into the next.
        SetUp();
        damage.apply(level, result);
        // The watch has to exist before the editor is built, because loading the damaged result
        // may already log the message.
        test::LogWatch log(QString::fromLatin1(damage.logged));
        auto editor = editorShowing();
        int reports = 0;
        editor->setHandler([&](int, int, int) { ++reports; });
        for (UIStaticAnalisysDropView* mark : editor->marks())
            EXPECT_FALSE(mark->canMove()) << damage.what;
        // Called directly, since marks that cannot move offer no drag to make with the mouse.
        editor->dropTo(UIStaticAnalisysView::kQrsEnd, 300);
        EXPECT_TRUE(log.seen()) << damage.what;
        // With a rate of 500 the drop can still be turned into a sample index and is reported
        // once. With a rate of 0 there is no scale to compute an index from, so the handler stays
        // silent.
        EXPECT_EQ(reports, level->rate() > 0 ? 1 : 0) << damage.what;
    }
}

TEST_F(HandMadeAnalysis, AGridWithoutSampleRateDrawsNoBeat)
{
    // The width of a sample is derived from the rate, so a rate of 0 leaves neither trace nor
    // ticks a position.
    level->rate = 0.0f;
    UIStaticLeadsView grid(QRectF(0, 0, 957, 1687), kScale);
    test::LogWatch log(QStringLiteral("Median beats not drawn"));
    grid.setResult(result);
    EXPECT_TRUE(log.seen());
    for (const UIStaticLeadPreView* cell : grid.leadsArray()) {
        EXPECT_TRUE(cell->tracePath().isEmpty()) << cell->leadname().toStdString();
        EXPECT_TRUE(cell->tickXs().isEmpty()) << cell->leadname().toStdString();
    }
}

TEST_F(HandMadeAnalysis, MissingLeadRecordsAreLeftOutAndLeadIBoundsTheTOffset)
{
    // Index 2 of the grid is lead III. Lead II at index 1 is checked as well, to show that a gap
    // does not stop the other cells.
    result->iii = nullptr;
    result->v6 = nullptr;
    UIStaticLeadsView grid(QRectF(0, 0, 957, 1687), kScale);
    grid.setResult(result);
    EXPECT_TRUE(grid.leadsArray()[2]->tracePath().isEmpty());
    EXPECT_FALSE(grid.leadsArray()[1]->tracePath().isEmpty());

    auto editor = editorShowing();
    const double p = editor->beatScale().pointsPerSample();
    const double x0 = (editor->width() - kSamples * p) / 2;
    EXPECT_TRUE(editor->mark(UIStaticAnalisysView::kTEnd)->canMove());
    // The beat's length still comes out as 500 samples although two lead records are gone.
    EXPECT_NEAR(editor->mark(UIStaticAnalisysView::kTEnd)->maximum_available_x(), x0 + kSamples * p, 1e-6);
    test::LogWatch log(QStringLiteral("No analysis record for lead"));
    // Choosing a lead without a record has to lock the marks, or those of the previous choice
    // could still be dragged.
    editor->setLead(kV6);
    EXPECT_TRUE(log.seen());
    EXPECT_FALSE(editor->mark(UIStaticAnalisysView::kPStart)->canMove());
}

} // namespace
} // namespace corvana
