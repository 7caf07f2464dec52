// The one-lead ST view: refused template lists, the level rows, the zero line, the marks, and
// rates and Z indexes it cannot draw with.
#include "app/stview/UISTMainSingleLeadView.h"

#include "tests/app/stview/STViewFixture.h"
#include "tests/support/LogWatch.h"

#include <QLabel>

namespace corvana {
namespace {

using test::STViews;

// Checks the one-lead view by binding a stored test, choosing V5 and then feeding it current
// templates, levels and mark positions. Results are read from the label texts and colours, and
// from `drawing()`, which works out the zero line, spacing, marks and which traces are drawn. The
// resting test supplies the sample rate and the reference trace, so most cases vary it through
// `bind`. Colours are compared as six hex digits, without the leading #.
QString colorOf(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText).name().mid(1);
}

class OneLead : public STViews
{
protected:
    OneLead()
        : view(QRectF(0, 0, 1470, 645), 1.0f)
    {
    }
    // The defaults give a drawable view: 500 Hz, twelve resting beats of 300 samples and a level
    // of 0. Lead 10 is V5, so a case that alters a resting template must alter index 10 to have an
    // effect.
    void bind(float rate = 500, const STTemplates& rest = beats(), int16_t restLevel = 0)
    {
        view.setCurrentStressTest(testWithReference(rate, rest, STLevels(12, restLevel)));
        view.setCurrentLead(10);
    }
    UISTMainSingleLeadView view;
};

TEST_F(OneLead, RefusedTemplateListsKeepThePreviousOnes)
{
    bind();
    // An ST plateau of -100 µV makes this list differ from the resting beats, so the comparison
    // below can tell a kept list from one replaced by the reference.
    view.setShowingTemplatesArray(beats(300, -100));
    const struct
    {
        STTemplates templates;
        const char* log;
    } cases[] = {{beats().mid(0, 11), "Debug here."}, {{}, "Debug here."}, {beats(299), "Debug here ."}};
    // The third list has twelve leads but 299 samples each, one fewer than the reference. Its
    // message differs from the others by the space before the full stop, so the texts must stay
    // exact.
    for (const auto& c : cases) {
        test::LogWatch log(QString::fromLatin1(c.log));
        view.setShowingTemplatesArray(c.templates);
        EXPECT_TRUE(log.seen()) << c.log;
        EXPECT_EQ(view.showingTemplatesArray(), beats(300, -100));
    }
}

TEST_F(OneLead, RestingAndCurrentRows)
{
    const struct
    {
        uint32_t unit;
        int16_t rest;
        int16_t current;
        const char* restText;
        const char* restColor;
        const char* currentText;
        const char* currentColor;
        const char* caption;
    } cases[] = {
        {3, 120, -50, "0.120", "ec6075", "-0.050", "294559",
         "Cur:  LVL                    mV     SLP                     mV/s"},
        {2, 120, -150, "1.20", "ec6075", "-1.50", "ec6075",
         "Cur:  LVL                  mm     SLP                   mm/s"},
        {3, 100, 0, "0.100", "4b83e6", "0.000", "294559",
         "Cur:  LVL                    mV     SLP                     mV/s"},
    };
    // Unit 3 shows mV with three decimals and unit 2 shows mm with two, at 10 mm/mV: 120 µV reads
    // 0.120 or 1.20. A resting level of 100 µV equals the 0.1 mV threshold and keeps the normal
    // colour. Normal resting and current values have different colours, abnormal ones share one.
    for (const auto& c : cases) {
        setSTSettings(0.1f, 0.1f, c.unit);
        bind(500, beats(), c.rest);
        view.setShowingSTuvsArray(STLevels(12, c.current));
        view.setShowingSTslopesArray(STSlopes(12, 0.0f));
        EXPECT_EQ(view.restLvlVolueLabel()->text(), QString::fromLatin1(c.restText));
        EXPECT_EQ(colorOf(view.restLvlVolueLabel()), QString::fromLatin1(c.restColor));
        EXPECT_EQ(view.curLvlVolueLabel()->text(), QString::fromLatin1(c.currentText));
        EXPECT_EQ(colorOf(view.curLvlVolueLabel()), QString::fromLatin1(c.currentColor));
        EXPECT_EQ(view.curLabel()->text(), QString::fromLatin1(c.caption));
        EXPECT_EQ(view.nameLabel()->text(), QStringLiteral("V5"));
    }
}

TEST_F(OneLead, ClearShowsZerosAndResetsThePositions)
{
    bind(500, beats(), 120);
    EXPECT_EQ(view.restLvlVolueLabel()->text(), QStringLiteral("0.120")) << "shown as soon as bound";
    // Clearing takes a null test and empty lists. Unlike an empty template list, an empty level
    // list is accepted and reads as zero.
    view.setCurrentStressTest(nullptr);
    view.setShowingSTuvsArray({});
    view.setShowingSTslopesArray({});
    EXPECT_EQ(view.posZ(), -1);
    EXPECT_EQ(view.curLvlVolueLabel()->text(), QStringLiteral("0.000"));
    EXPECT_EQ(view.restLvlVolueLabel()->text(), QStringLiteral("0.000"));
    EXPECT_EQ(view.restLabel()->text(), QStringLiteral("Rest: LVL                    mV     SLP                     mV/s"));
    EXPECT_FALSE(view.drawing().drawsMarks);
}

TEST_F(OneLead, ZeroLineIsClampedFiveMillimetresInside)
{
    const struct
    {
        const char* why;
        float peakUv;
        float expectedMiddle; // in mm of 30.67 points from the top, or -1 for centred
    } cases[] = {{"tall beat: raised to 5 mm, then lowered to 5 mm above the bottom", 40000, -2},
                 {"flat beat: centred on the zero level", 0, -1}};
    for (const auto& c : cases) {
        STTemplates rest(12, STTemplate(300, 0));
        // The cap at 32000 keeps the peak within int16_t, whose maximum is 32767.
        rest[10][150] = int16_t(std::min(c.peakUv, 32000.0f));
        bind(500, rest);
        const float middle = view.drawing().middle;
        // -1 stands for the centre, 322.5; the tall beat gives 645 - 5 * 30.67 = 491.65.
        const float expected = c.expectedMiddle == -1 ? 645.0f / 2 : 645.0f - 5 * 30.67f;
        EXPECT_FLOAT_EQ(middle, expected) << c.why;
    }
}

TEST_F(OneLead, MarksFallBackToLeadIOfTheRestingReference)
{
    bind();
    // With no current templates and Z at 0, the marks come from the resting reference: Z 100, J
    // 120, and 60 ms after J, which is 30 samples at 500 Hz and so sample 150.
    view.setPosZ(0);
    UISTMainSingleLeadView::Drawing drawing = view.drawing();
    ASSERT_TRUE(drawing.drawsMarks);
    EXPECT_FLOAT_EQ(drawing.zDot.x(), drawing.x0 + 100 * drawing.pointsPerSample) << "resting Z of lead I";
    EXPECT_FLOAT_EQ(drawing.jX, drawing.x0 + 120 * drawing.pointsPerSample);
    EXPECT_FLOAT_EQ(drawing.jmsX, drawing.x0 + 150 * drawing.pointsPerSample);
    EXPECT_EQ(drawing.jmsText, QStringLiteral("+60ms"));

    view.setShowingTemplatesArray(beats(300, -100));
    view.setPosZ(110);
    view.setPosJ(125);
    view.setPosJms(80);
    // A drawing is a snapshot, so it is fetched again after the changes. The marks now follow the
    // current positions: 80 ms is 40 samples, and 125 + 40 = 165.
    drawing = view.drawing();
    EXPECT_TRUE(drawing.drawsCurrent);
    EXPECT_FLOAT_EQ(drawing.zDot.x(), drawing.x0 + 110 * drawing.pointsPerSample);
    EXPECT_FLOAT_EQ(drawing.jmsX, drawing.x0 + 165 * drawing.pointsPerSample);
    EXPECT_EQ(drawing.jmsText, QStringLiteral("+80ms"));
}

// The resting rate comes from the store: at 0 or below there are no points per sample and
// nothing is drawn, instead of traces at infinite or negative spacing.
TEST_F(OneLead, RateZeroOrBelowDrawsNothing)
{
    for (float rate : {0.0f, -500.0f}) {
        bind(rate);
        view.setShowingTemplatesArray(beats(300, -100));
        // Templates and Z are valid, which leaves the rate as the sole reason to draw nothing.
        view.setPosZ(100);
        const UISTMainSingleLeadView::Drawing drawing = view.drawing();
        EXPECT_FALSE(drawing.drawsRest) << rate;
        EXPECT_FALSE(drawing.drawsCurrent) << rate;
        EXPECT_FALSE(drawing.drawsMarks) << rate;
        EXPECT_FLOAT_EQ(drawing.pointsPerSample, 0) << rate;
        // Grabbing runs the paint code too, which must cope with zero points per sample.
        EXPECT_FALSE(view.grab().isNull());
    }
}

TEST_F(OneLead, ZOutsideItsTemplateLeavesTheCurrentTraceOut)
{
    const struct
    {
        const char* why;
        // Templates have 300 samples, so 300 is the first index past the end.
        int16_t posZ;
        int16_t restZ;
    } cases[] = {{"current Z past the template", 300, 100}, {"negative current Z", -5, 100},
                 {"resting Z past its template", 100, 400}};
    for (const auto& c : cases) {
        view.setCurrentStressTest(testWithReference(500, beats(), STLevels(12, 0), c.restZ));
        view.setShowingTemplatesArray(beats(300, -100));
        view.setPosZ(c.posZ);
        // The watch has to exist before `drawing()`, the call expected to log the index.
        test::LogWatch log(QStringLiteral("outside"));
        const UISTMainSingleLeadView::Drawing drawing = view.drawing();
        EXPECT_TRUE(log.seen()) << c.why;
        EXPECT_TRUE(drawing.drawsRest) << c.why;
        // True for the third case alone: a resting Z outside its template is logged, but the
        // current trace is still drawn. A current Z outside leaves that trace out, and the resting
        // trace stays in every case.
        EXPECT_EQ(drawing.drawsCurrent, c.posZ == 100) << c.why;
        EXPECT_FALSE(view.grab().isNull());
    }
}

} // namespace
} // namespace corvana
