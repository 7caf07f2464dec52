// The resting ECG confirm screen on a real resting level: the demo ECG analysed by the resting
// analysis, a wave mark dragged with the mouse, "Continue", and the diagnosis read back from
// the store.
#include "app/resting/UIStaticAnalisysDropView.h"
#include "app/resting/UIStaticAnalisysView.h"
#include "app/resting/UIStaticCommonTermLevelTableView.h"
#include "app/resting/UIStaticCommonTermView.h"
#include "app/resting/UIStaticDiagnosticView.h"
#include "app/resting/UIStaticLeadPreView.h"
#include "app/resting/UIStaticLeadsView.h"
#include "app/resting/UIStaticParameterTableViewCell.h"
#include "app/resting/UIStaticParameterView.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "ecgtools/util/Tolvane.h"
#include "tests/app/resting/RestingScreenSupport.h"
#include "tests/support/LogWatch.h"
#include "tests/support/QtApp.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace corvana {
namespace {

// Drives the confirm screen as a user would, on a saved level holding the demo ECG, and checks
// that screen, records and store agree. Opening the screen analyses the level. Dragging a mark
// analyses it again and renews the table and the automatic diagnosis, unless the text has been
// edited by hand. Closing writes the diagnosis back to the level. Tests that read the store again
// destroy the screen first, because storedLevel() restarts the program's records and loads the
// level anew.
constexpr int kAll = StaticAnalisysResult::kAllLeads;
constexpr int kV1 = 6;
constexpr int kPrRow = 3;
// Dragging P onset this far left lengthens PR of the demo ECG (186 ms) past 220 ms.
constexpr int kDragLeftPoints = 30;

// Adds the screen and the user's gestures to the saved, not yet analysed level of the base
// fixture.
class ConfirmScreen : public test::RestingLevel
{
protected:
    // The level is set before show() because the analysis runs when the screen is shown. Waiting
    // for exposure makes sure that mouse and key events reach a visible window.
    void open(StaticECGConfirmViewController::CloseHandler handler = {})
    {
        screen = std::make_unique<StaticECGConfirmViewController>(test::kScreenScale);
        screen->setCloseHandler(std::move(handler));
        screen->setLevel(level);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get(), test::kDefaultWaitMs)) << "never shown";
    }

    // Drags a mark sideways by `dx` points with the mouse and lets it go. The pointer is placed
    // by the editor's coordinates, as the mark moves under it.
    void drag(UIStaticAnalisysView::Mark number, int dx)
    {
        // Targets are computed from the editor and mapped into the mark right before each event.
        // With dx = -30 the pointer passes -15 on its way to -30.
        UIStaticAnalisysView* editor = screen->analisysView();
        UIStaticAnalisysDropView* mark = editor->mark(number);
        const QPoint grip(mark->width() / 2, mark->height() / 2);
        const QPoint start = mark->mapTo(editor, grip);
        QTest::mousePress(mark, Qt::LeftButton, {}, grip);
        QTest::mouseMove(mark, mark->mapFrom(editor, start + QPoint(dx / 2, 0)));
        QTest::mouseMove(mark, mark->mapFrom(editor, start + QPoint(dx, 0)));
        QTest::mouseRelease(mark, Qt::LeftButton, {}, mark->mapFrom(editor, start + QPoint(dx, 0)));
    }

    QString shownDiagnosis() const { return screen->diagnosticView()->diagnosticTextView()->toPlainText(); }
    // Joins number and unit without a separator, so "72" and "bpm" read as "72bpm".
    QString shownRow(int row) const
    {
        const UIStaticParameterTableViewCell* cell = screen->parameterView()->cell(row);
        return cell->valueLabel()->text() + cell->unitLabel()->text();
    }

    // What choosing an entry of the pull-down's list does.
    void chooseLead(int lead)
    {
        // Title and index are both set before the handler runs, so a handler that reads the button
        // finds the new choice.
        screen->leadButton()->setTitle(Tolvane::leadName(lead));
        screen->leadButton()->setInner(float(lead));
        screen->leadButton()->changedHandler()(Tolvane::leadName(lead));
    }

    // Null until open(). Tests that read the store again reset it first, so that no screen is left
    // on records from before the restart.
    std::unique_ptr<StaticECGConfirmViewController> screen;
};

TEST_F(ConfirmScreen, ShowsTheAnalysisOfTheLevelItAnalysedOnOpening)
{
    open();
    ASSERT_NE(level->result(), nullptr) << "analysed when shown";
    EXPECT_EQ(screen->size(), QSize(1088, 735));
    EXPECT_EQ(screen->analisysView()->lead(), kAll);
    EXPECT_EQ(screen->parameterView()->lead(), level->result()->all());
    // The table must show the heart rate found by the analysis, not just hold the right record.
    EXPECT_EQ(shownRow(1), QStringLiteral("72bpm"));
    EXPECT_EQ(shownDiagnosis(), level->diagnosis());
    EXPECT_FALSE(screen->diagnosticView()->changedByDoctor());
    for (UIStaticAnalisysDropView* mark : screen->analisysView()->marks())
        EXPECT_TRUE(mark->canMove());
    EXPECT_FALSE(screen->leadsView()->leadsArray()[0]->tracePath().isEmpty());

    const QImage image = test::rendered(*screen, QStringLiteral("confirm_all_leads"));
    // Median beats in the grid and dark traces in the editor, not only paper.
    const auto darkIn = [&image](const QRect& area) {
        // Counts pixels with a grey value below 90, which leaves out light paper and pale lines.
        int dark = 0;
        // QRect::bottom() and right() are the last row and column inside the rectangle, hence the
        // inclusive bounds.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 90;
        return dark;
    };
    // A cell's geometry is relative to the grid, so the grid's position is added to find the cell
    // in the picture of the whole screen.
    EXPECT_GT(darkIn(screen->leadsView()->leadsArray()[1]->geometry().translated(screen->leadsView()->pos())), 100);
    // Cutting 60 points off the top and bottom keeps whatever is drawn along those edges from
    // passing for a trace.
    EXPECT_GT(darkIn(screen->analisysView()->geometry().adjusted(0, 60, 0, -60)), 400);
}

TEST_F(ConfirmScreen, ADraggedMarkIsAnalysedAgainAndTheNewDiagnosisIsStoredOnContinue)
{
    open();
    // Values from before the drag are copied now, because the new analysis changes what the level
    // and the table return.
    const QString prBefore = shownRow(kPrRow);
    const qint64 pStartBefore = level->result()->all()->pStart();
    const QString automaticBefore = level->diagnosis();

    drag(UIStaticAnalisysView::kPStart, -kDragLeftPoints);

    // Dragging left lowers the sample index, so the old value minus the new one is positive.
    const qint64 moved = pStartBefore - level->result()->all()->pStart();
    // Turns the 30 points into samples with the editor's own scale, so the check holds at any
    // screen scale. At 500 Hz a sample is 2 ms, so lengthening PR from 186 ms past 220 ms takes
    // more than 17 samples.
    const double samplesDragged = kDragLeftPoints / screen->analisysView()->beatScale().pointsPerSample();
    EXPECT_NEAR(double(moved), samplesDragged, 1.5);
    EXPECT_NE(shownRow(kPrRow), prBefore) << "the table shows the new PR";
    EXPECT_EQ(shownRow(kPrRow), level->result()->all()->pr());
    // Fatal on purpose: if the diagnosis had not changed, the next check would pass even with a
    // stale text on screen.
    ASSERT_NE(level->diagnosis(), automaticBefore) << "a longer PR is another interpretation";
    EXPECT_EQ(shownDiagnosis(), level->diagnosis()) << "the renewed automatic diagnosis is shown";
    test::rendered(*screen, QStringLiteral("confirm_after_drag"));

    QSignalSpy continued(screen.get(), &StaticECGConfirmViewController::continued);
    // Starts at -1 so that a handler that never ran cannot be mistaken for one that saw a real
    // position.
    qint64 pStartSeenByHandler = -1;
    // Takes the place of the empty handler given by open(), and reads the level at the moment of
    // the call to show that the correction is already in place.
    screen->setCloseHandler([&] { pStartSeenByHandler = level->result()->all()->pStart(); });
    QTest::mouseClick(screen->closeButton(), Qt::LeftButton);
    EXPECT_EQ(continued.count(), 1);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(pStartSeenByHandler, level->result()->all()->pStart()) << "the handler sees the corrected analysis";

    // Copied before the restart, after which the level has to be fetched from the store again.
    const QString expected = level->diagnosis();
    screen.reset();
    StaticLevel* stored = storedLevel();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->diagnosis(), expected);
    // Moving a mark corrects the analysis but is not an edit of the text, so the diagnosis still
    // counts as automatic.
    EXPECT_FALSE(stored->changedByDoctor());
}

TEST_F(ConfirmScreen, WhatTheClinicianWroteSurvivesADragAndIsStoredAsHis)
{
    open();
    QTextEdit* text = screen->diagnosticView()->diagnosticTextView();
    text->setFocus();
    text->moveCursor(QTextCursor::End);
    // Real key events are used because text set from code would not mark the diagnosis as changed
    // by the doctor.
    QTest::keyClicks(text, QStringLiteral(" Seen."));
    const QString typed = shownDiagnosis();
    ASSERT_TRUE(screen->diagnosticView()->changedByDoctor());

    // The same drag renews the automatic diagnosis in the test above. Here the typed text has to
    // win.
    drag(UIStaticAnalisysView::kPStart, -kDragLeftPoints);
    EXPECT_EQ(shownDiagnosis(), typed);

    // Closing the window without pressing the button must store the text just as well.
    screen->close();
    screen.reset();
    StaticLevel* stored = storedLevel();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->diagnosis(), typed);
    EXPECT_TRUE(stored->changedByDoctor());
}

TEST_F(ConfirmScreen, ACommonTermIsAddedOnceAndMarksTheDiagnosisAsTheClinicians)
{
    open();
    UIStaticCommonTermLevelTableView* groups = screen->commonTermView()->levelTableView();
    // Section 1 is used below, so at least two sections must exist.
    ASSERT_GT(groups->numberOfSections(), 1) << "interpretation-code groups";
    // A term the automatic text does not hold yet, not even inside a longer word.
    const QStringList terms = groups->termsOf(1);
    // Ignores case because adding a term does so too: a term already present in other letters
    // would be refused and the test would prove nothing.
    const auto fresh = std::find_if(terms.begin(), terms.end(), [this](const QString& term) {
        return !shownDiagnosis().contains(term, Qt::CaseInsensitive);
    });
    ASSERT_NE(fresh, terms.end());
    const QString term = *fresh;
    // Terms start at row 1 of their section, so the term at index 0 is row 1.
    const int row = int(fresh - terms.begin()) + 1;
    groups->selectRow(1, row);
    // The second choice of the same row must leave the text alone, which the count of 1 confirms.
    groups->selectRow(1, row);
    EXPECT_EQ(shownDiagnosis().count(term), 1);
    EXPECT_TRUE(shownDiagnosis().endsWith(u' ' + term));
    EXPECT_TRUE(screen->diagnosticView()->changedByDoctor());
    screen->close();
    // Closing has to carry both the text and the doctor's flag from the screen into the level.
    EXPECT_TRUE(level->changedByDoctor());
    EXPECT_TRUE(level->diagnosis().endsWith(term));
}

TEST_F(ConfirmScreen, TheLeadPullDownShowsOneLeadAndAllLeadsAgain)
{
    open();
    // Editor and table must both follow the pull-down, so each is checked against V1's own index
    // and record.
    chooseLead(kV1);
    EXPECT_EQ(screen->analisysView()->lead(), kV1);
    EXPECT_EQ(screen->parameterView()->lead(), level->result()->v1());
    EXPECT_FALSE(screen->analisysView()->chosenPath().isEmpty());
    EXPECT_FALSE(screen->analisysView()->otherPath().isEmpty()) << "the other eleven leads in light grey";
    const QImage image = test::rendered(*screen, QStringLiteral("confirm_lead_v1"));
    EXPECT_FALSE(image.isNull());

    chooseLead(kAll);
    EXPECT_EQ(screen->analisysView()->lead(), kAll);
    EXPECT_EQ(screen->parameterView()->lead(), level->result()->all());
    // With all leads chosen there is no lead to set apart, so the path of the other leads has to
    // be empty.
    EXPECT_TRUE(screen->analisysView()->otherPath().isEmpty());

    // Shown again after being covered: the editor and table return to all leads, the pull-down keeps its choice.
    chooseLead(kV1);
    screen->hide();
    screen->show();
    EXPECT_EQ(screen->analisysView()->lead(), kAll);
    EXPECT_EQ(screen->parameterView()->lead(), level->result()->all());
    EXPECT_EQ(screen->leadButton()->title(), QStringLiteral("V1"));
}

// The main screen's way in: one call with the level and what Continue is to start.
TEST_F(ConfirmScreen, PresentedOverTheMainScreenItRunsTheCallersStepAndGoesAway)
{
    // The caller's window that the screen is presented over. The fixture's own screen stays null
    // in this test.
    QWidget mainScreen;
    mainScreen.show();
    int stReferences = 0;
    // A QPointer becomes null when its widget is destroyed, which lets the test see that the
    // screen deletes itself.
    QPointer<StaticECGConfirmViewController> shown =
        StaticECGConfirmViewController::present(level, [&] { ++stReferences; }, &mainScreen);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.data(), test::kDefaultWaitMs)) << "never shown";
    EXPECT_TRUE(shown->isModal());
    EXPECT_NE(level->result(), nullptr);
    QTest::mouseClick(shown->closeButton(), Qt::LeftButton);
    // The step has already run when the click returns, without waiting for the event loop.
    EXPECT_EQ(stReferences, 1);
    // The screen may be destroyed only after the click has returned, so the test waits for it
    // before restarting the records.
    EXPECT_TRUE(test::waitUntil([&] { return shown.isNull(); }));
    const QString expected = level->diagnosis();
    StaticLevel* stored = storedLevel();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->diagnosis(), expected);
}

TEST_F(ConfirmScreen, ALevelWithoutEcgShowsPaperNamesAndRowNamesOnly)
{
    // Replaces the fixture's level with a new one that has no ECG and was never saved.
    level = Patient::createStaticLevel();
    level->posture = QStringLiteral("Supine");
    // Created before open(), since the message is expected while the screen is being shown.
    test::LogWatch notAnalysed(QStringLiteral("Debug"));
    open();
    EXPECT_TRUE(notAnalysed.seen());
    EXPECT_EQ(level->result(), nullptr);
    for (const UIStaticLeadPreView* cell : screen->leadsView()->leadsArray())
        EXPECT_TRUE(cell->tracePath().isEmpty());
    for (UIStaticAnalisysDropView* mark : screen->analisysView()->marks())
        EXPECT_FALSE(mark->canMove());
    EXPECT_TRUE(screen->analisysView()->chosenPath().isEmpty());
    EXPECT_EQ(screen->parameterView()->cell(0)->key(), QStringLiteral("RR"));
    // The row keeps its name but shows neither number nor unit, as there is no record to read.
    EXPECT_TRUE(shownRow(0).isEmpty());
    test::rendered(*screen, QStringLiteral("confirm_without_ecg"));
}

TEST_F(ConfirmScreen, EscapeDoesNotLeaveWithoutStoring)
{
    open();
    // Escape commonly dismisses dialogs. Here that would bypass the storing done on close, so the
    // screen has to stay.
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    EXPECT_TRUE(screen->isVisible());
}

struct PostureCase
{
    const char* posture;
    // Whether a picture is expected for this posture. Without one, a log message is expected
    // instead.
    bool figure;
};

class PostureFigure : public ConfirmScreen, public ::testing::WithParamInterface<PostureCase>
{
};

TEST_P(PostureFigure, ShowsTheFigureOfThePostureOrLogsItsAbsence)
{
    // Overrides the "Sit" set by the base fixture, before open() passes the level to the screen.
    level->posture = QString::fromLatin1(GetParam().posture);
    test::LogWatch missing(QStringLiteral("TODO No posture Images for other type."));
    open();
    const QLabel* figure = screen->postureImageView();
    EXPECT_EQ(!figure->pixmap().isNull(), GetParam().figure);
    // Picture and message exclude each other: a known posture must not log, and an unknown one
    // must.
    EXPECT_EQ(missing.seen(), !GetParam().figure);
    // The height is 110 * 0.375 = 41.25, rounded to 41, and holds for the case without a picture
    // too, so the layout does not shift.
    EXPECT_EQ(figure->height(), qRound(110 * test::kScreenScale));
}

// "Lying" stands for a posture without a figure, while the other three have one.
INSTANTIATE_TEST_SUITE_P(Postures, PostureFigure,
                         ::testing::Values(PostureCase{"Sit", true}, PostureCase{"Stand", true},
                                           PostureCase{"Supine", true}, PostureCase{"Lying", false}));

} // namespace
} // namespace corvana
