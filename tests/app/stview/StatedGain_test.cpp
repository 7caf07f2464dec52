// Every ST view that draws templates on millimetre paper draws them at the gain it states: the
// height of a plateau, measured in pixels in the rendered view, is the stated mm/mV times the
// paper's points per mm. A view that states no gain is held to the 10 mm/mV of the paper. The
// templates end in an S wave too deep for the views at 10 mm/mV, at the live screen's sizes.
#include "app/settings/zkStressTestGlobal.h"
#include "app/stview/UISTExtCustomLeadsView.h"
#include "app/stview/UISTExtSingleLeadView.h"
#include "app/stview/UISTMainAllLeadsView.h"
#include "app/stview/UISTMainSingleLeadView.h"
#include "app/stview/UISTMainView.h"
#include "app/stview/UISTTemplateCellView.h"
#include "ecgtools/realtime/UIECGBackgroundView.h"

#include "tests/app/stview/STViewFixture.h"
#include "tests/support/StatedGain.h"

#include <QImage>

#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace corvana {
namespace {

using test::STViews;

constexpr float kPaperGain = 10;            // mm/mV the millimetre paper implies
constexpr double kDeepSUv = -3000;          // deeper than any of the views holds at 10 mm/mV
const QRgb kCurrentInk = qRgb(0x1d, 0x20, 0x23);

// One-second beats at 500 Hz as the ST library keeps them: flat, a plateau of `plateauUv` from
// 400 to 600 ms, then a Gaussian S wave of kDeepSUv (5 samples wide) at 700 ms.
STTemplates plateauBeats(int plateauUv)
{
    STTemplates templates;
    for (int lead = 0; lead < 12; ++lead) {
        STTemplate samples;
        for (int k = 0; k < 500; ++k) {
            const double plateau = k >= 200 && k < 300 ? plateauUv : 0;
            const double s = kDeepSUv * std::exp(-0.5 * std::pow((k - 350) / 5.0, 2));
            samples.append(int16_t(std::lround(plateau + s)));
        }
        templates.append(samples);
    }
    return templates;
}

// The gain the texts of `view` state, or the paper's when none is shown.
float statedGain(const QWidget* view)
{
    const QList<float> gains = test::statedGains(view);
    EXPECT_LE(gains.size(), 1) << "one view states more than one gain";
    return gains.isEmpty() ? kPaperGain : gains.first();
}

// Pixels from the flat of the current trace up to the plateau's top, rendered with the view's
// paper behind `drawing`.
int plateauHeightPx(QWidget* view, const QWidget* drawing)
{
    const QRect area(drawing->mapTo(view, QPoint(0, 0)), drawing->size());
    return test::plateauHeightPx(view->grab(area).toImage(), kCurrentInk);
}

// Points per mm of the millimetre paper of `view`.
float paperPointsPerMm(const QWidget* view)
{
    const auto* paper = view->findChild<UIECGBackgroundView*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_NE(paper, nullptr) << view->metaObject()->className() << " has no paper";
    return paper ? paper->pixPermm() : 0.0f;
}

// A view made at the scale of a screen, fed one second, and where it draws and states its gain.
struct Shown
{
    std::unique_ptr<QWidget> owner;
    const QWidget* drawing = nullptr;
    float pointsPerMm = 0; // of the paper behind the drawing
    int plateauUv = 0;
};

class StatedGain : public STViews, public ::testing::WithParamInterface<std::tuple<const char*, int>>
{
protected:
    template <typename View>
    void feed(View& view, const STTemplates& beats)
    {
        view.setCurrentStressTest(testWithReference(500, beats, STLevels(12, 0), 0, 0, 0));
        view.setPosZ(0);
        view.setPosJ(0);
        view.setPosJms(0);
        view.setShowingSTuvsArray(STLevels(12, 0));
        view.setShowingSTslopesArray(STSlopes(12, 0));
        view.setShowingTemplatesArray(beats);
    }

    // The live screen's views, in the frames and at the points per mm their host gives them.
    Shown wallGroup(float s)
    {
        auto view = std::make_unique<UISTExtCustomLeadsView>(QRectF(0, 0, 1470 * s, 373 * s), s);
        view->setPixPermm(12.42f * s);
        feed(*view, plateauBeats(1000));
        const QWidget* cell = view->cells()[0];
        const float paper = paperPointsPerMm(view.get());
        return {std::move(view), cell, paper, 1000};
    }
    Shown enlarged(float s)
    {
        auto view = std::make_unique<UISTExtSingleLeadView>(QRectF(0, 0, 1470 * s, 373 * s), s);
        view->setPixPermm(31.1f * s);
        view->changeToLead(0);
        feed(*view, plateauBeats(300));
        const QWidget* drawn = view.get();
        return {std::move(view), drawn, paperPointsPerMm(drawn), 300};
    }
    Shown templateGrid(float s)
    {
        auto panel = std::make_unique<UISTMainView>(QRectF(0, 0, 1470 * s, 1290 * s), s);
        panel->setCurrentLead(12);
        feed(*panel, plateauBeats(400));
        const QWidget* cell = panel->allLeadsView()->cellsArray()[10];
        const float paper = paperPointsPerMm(panel->allLeadsView());
        return {std::move(panel), cell, paper, 400};
    }
    Shown oneLead(float s)
    {
        auto panel = std::make_unique<UISTMainView>(QRectF(0, 0, 1470 * s, 1290 * s), s);
        panel->setCurrentLead(10);
        feed(*panel, plateauBeats(1000));
        const QWidget* drawn = panel->oneLeadView();
        return {std::move(panel), drawn, paperPointsPerMm(drawn), 1000};
    }

    Shown make(const std::string& name, float s)
    {
        const std::map<std::string, std::function<Shown(float)>> views = {
            {"WallGroup", [&](float k) { return wallGroup(k); }},
            {"Enlarged", [&](float k) { return enlarged(k); }},
            {"TemplateGrid", [&](float k) { return templateGrid(k); }},
            {"OneLead", [&](float k) { return oneLead(k); }},
        };
        Shown shown = views.at(name)(s);
        shown.owner->show();
        settle();
        return shown;
    }
};

TEST_P(StatedGain, DrawnHeightIsTheStatedGain)
{
    const auto [name, screenWidth] = GetParam();
    const float s = zkStressTestGlobal::scaleForScreenWidth(screenWidth);
    const Shown shown = make(name, s);
    savePng(shown.owner.get(), QStringLiteral("stated-gain-%1-%2").arg(QLatin1String(name)).arg(screenWidth));
    const float gain = statedGain(shown.owner.get());
    const int drawnPx = plateauHeightPx(shown.owner.get(), shown.drawing);
    ASSERT_GT(drawnPx, 0) << name << ": no plateau drawn";
    const double statedPx = shown.plateauUv / 1000.0 * gain * shown.pointsPerMm;
    EXPECT_NEAR(drawnPx, statedPx, 1.5) << name << " at " << screenWidth << ": the plateau of " << shown.plateauUv
                                        << " uV is " << drawnPx << " px high, " << drawnPx / shown.pointsPerMm
                                        << " mm, but the view states " << gain << " mm/mV";
}

INSTANTIATE_TEST_SUITE_P(LiveScreens, StatedGain,
                         ::testing::Combine(::testing::Values("WallGroup", "Enlarged", "TemplateGrid", "OneLead"),
                                            ::testing::Values(1366, 1920, 2560)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

} // namespace
} // namespace corvana
