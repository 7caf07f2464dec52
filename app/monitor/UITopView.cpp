/*
 * Lays out the live screen's top panel and passes test events on to the bar, the ST strips and the
 * load panels placed in it. The constructor fixes the bar's frame first, and the axes, left column
 * and strips take their positions from it. The hold button and load panels stay transparent until
 * stressIntoRunningStage() reveals the button and the panel for the test's device. The test itself
 * is kept by the bar and read back from there, while the hold state lives in the button's selected
 * flag.
 */
#include "app/monitor/UITopView.h"

#include "app/monitor/LoadControlPanel.h"
#include "app/monitor/STTrendStrip.h"
#include "app/monitor/TopPanelBar.h"
#include "app/monitor/ViewLook.h"
#include "app/records/StressTest.h"
#include "app/settings/BundlePicture.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/StandardTextLabel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QSvgRenderer>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace corvana {

// Becomes null when the panel it points to is destroyed, so callers of defaultTopView() must
// expect null.
QPointer<UITopView> UITopView::s_default;

namespace {

constexpr const char* kSpO2Color = "5a85d1";
constexpr const char* kMETsColor = "5eb2ad";
constexpr int kTreadmill = 1;
constexpr qreal kAxisInkGap = 2;
// Antialiased glyphs bleed a pixel: inks closer than this read as one blot.
constexpr int kAxisMinInkGap = 2;
constexpr qreal kAxisFontSize = 22;
constexpr qreal kCaptionFontSize = 14;

// The design size of a picture of the panel's bundle.
QSizeF pictureDesignSize(const char* name)
{
    QSvgRenderer renderer(QStringLiteral(":/%1.bundle/%2.svg").arg(QLatin1String(UITopView::kBundle), QLatin1String(name)));
    return renderer.isValid() ? QSizeF(renderer.defaultSize()) : QSizeF();
}

} // namespace

UITopView::UITopView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , m_scale(scale)
{
    s_default = this;
    setGeometry(frame.toRect());
    setViewBackground(this, QColor::fromRgbF(0.93f, 0.98f, 0.98f));
    clipToRoundedCorners(this, 16 * scale);
    // Rounded to whole pixels once; whatever lines up with the bar uses this rectangle and not the
    // design numbers, so no edge is a pixel off.
    m_barFrame = QRectF(48 * scale, 166 * scale, width() - 96 * scale, 600 * scale).toRect();

    m_timeAxis = new QLabel(this);
    m_timeAxis->setGeometry(m_barFrame.x(), 0, m_barFrame.width(), m_barFrame.y());
    m_timeAxis->setPixmap(QPixmap::fromImage(bundlePicture(kBundle, "time_axis_bg", m_timeAxis->size())));
    m_timeAxis->setScaledContents(true);

    buildHoldButton();
    buildAxisLabels();
}

UITopView* UITopView::defaultTopView()
{
    return s_default.data();
}

void UITopView::buildHoldButton()
{
    const QSizeF design = pictureDesignSize("frozen_click");
    // Shown at twice the picture's design size.
    const QSizeF size(2 * design.width() * m_scale, 2 * design.height() * m_scale);
    m_frozenButton = new StandardStateButton(QRectF(width() - 240 * m_scale - size.width(), 50 * m_scale,
                                                    size.width(), size.height()),
                                             this);
    // The button's size after rounding, so the pictures are rendered for the pixels they cover.
    const QSize pixels = m_frozenButton->size();
    const QImage pressed = bundlePicture(kBundle, "frozen_click", pixels);
    m_frozenButton->setBackgroundImage(bundlePicture(kBundle, "frozen_normal", pixels), ControlState::Normal);
    m_frozenButton->setBackgroundImage(pressed, ControlState::Highlighted);
    // A held button keeps the pressed look, as the selected state is the hold itself.
    m_frozenButton->setBackgroundImage(pressed, ControlState::Selected);
    connect(m_frozenButton, &QAbstractButton::clicked, this, &UITopView::frozenClick);
    setViewAlpha(m_frozenButton, 0);
}

QLabel* UITopView::axisLabel(float lineY, AxisPlace place, const QString& text, qreal fontSize, const char* colorHex)
{
    const qreal x = m_barFrame.x() + m_barFrame.width() + 6 * m_scale;
    // As wide as the room right of the bar: a wider label ran past the panel's edge.
    QLabel* label = makeStandardTextLabel(this, QRectF(x, 0, width() - x, 1), colorHex, text,
                                          Qt::AlignLeft | Qt::AlignTop, StandardFonts::regular(fontSize * m_scale));
    // The height of 1 above is a placeholder; the real one depends on the font the label ends up
    // with.
    label->resize(label->width(), lineHeight(label));
    // A glyph reaching left of its origin would be cut at the label's edge.
    label->setContentsMargins(std::max(0, -paintedInkRect(label).x()), 0, 0, 0);
    // Measured again because the margin just set can shift the glyphs.
    const QRect ink = paintedInkRect(label);
    const int gap = axisInkGap();
    // Centred by default. For a line at 300, glyphs 15 high and a gap of 2, the glyphs start at
    // 293 when centred, 283 above the line and 302 below it.
    int inkTop = qRound(lineY - ink.height() / 2.0f);
    if (place == AxisPlace::Above)
        inkTop = qFloor(lineY) - gap - ink.height();
    else if (place == AxisPlace::Below)
        inkTop = qCeil(lineY) + gap;
    // The glyphs begin ink.y() below the label's top, so the label moves up by that much.
    label->move(label->x(), inkTop - ink.y());
    m_labelsArray.append(label);
    return label;
}

int UITopView::axisInkGap() const
{
    // At scale 0.5 the design gap rounds to 1 and is raised to 2; at scale 2 it is 4.
    return std::max(kAxisMinInkGap, qRound(kAxisInkGap * m_scale));
}

float UITopView::spO2TickY(int spO2, float barY, float barHeight)
{
    // The bar is 12 steps high, with 100 at step 2 and 5 percent to a step. For a top of 166 and a
    // height of 600, 100 sits at 266, 95 at 316 and 50 on the bottom edge at 766.
    const float step = barHeight / 12.0f;
    return barY + (2.0f + float(100 - spO2) / 5.0f) * step;
}

float UITopView::metsTickY(int mets, float barY, float barHeight)
{
    // Two METs to a step with 22 at step 1: for the same bar 22 sits at 216 and 0 at 766, so these
    // ticks fall on the same 12-step grid as the SpO2 ones.
    const float step = barHeight / 12.0f;
    return barY + (1.0f + float(22 - mets) / 2.0f) * step;
}

// SpO2 values stand above their ticks and METs values below theirs, so one tick can carry both
// while a step of the scale holds two rows of digits with clear gaps. Where it does not (small
// screens), the digits of neighbouring ticks ran into each other: each scale then numbers every
// other tick, the two taking turns, each number centred on its tick.
void UITopView::buildAxisLabels()
{
    const float barY = float(m_barFrame.y());
    const float barH = float(m_barFrame.height());
    const float step = barH / 12.0f;
    const QFont digits = StandardFonts::regular(kAxisFontSize * m_scale);
    const int digitHeight = QFontMetrics(digits).tightBoundingRect(QStringLiteral("0123456789")).height();
    // Between two ticks stand a METs number, an SpO2 number and three gaps. With a step of 50 and
    // a gap of 2, digits up to 22 high still fit.
    const bool stacked = float(2 * digitHeight + 3 * axisInkGap()) <= step;
    const float captionLine = barY - 3 * m_scale;
    axisLabel(captionLine, AxisPlace::Above, QStringLiteral("%"), kCaptionFontSize, kSpO2Color);
    for (int v = 100; v >= 50; v -= 5) {
        const int line = 2 + (100 - v) / 5;
        // Even lines carry SpO2 when space is short: 100, 90, 80 and so on down to 50.
        if (stacked || line % 2 == 0)
            axisLabel(spO2TickY(v, barY, barH), stacked ? AxisPlace::Above : AxisPlace::Centred, QString::number(v),
                      kAxisFontSize, kSpO2Color);
    }
    axisLabel(captionLine, AxisPlace::Below, QStringLiteral("METs"), kCaptionFontSize, kMETsColor);
    for (int m = 22; m >= 0; m -= 2) {
        const int line = 1 + (22 - m) / 2;
        if (stacked || line % 2 == 1)
            axisLabel(metsTickY(m, barY, barH), stacked ? AxisPlace::Below : AxisPlace::Centred, QString::number(m),
                      kAxisFontSize, kMETsColor);
    }
}

void UITopView::setMainProgressView(TopPanelBar* bar)
{
    m_mainProgressView = bar;
    if (!bar)
        return;
    QWidget* widget = bar->barWidget();
    widget->setParent(this);
    widget->setGeometry(m_barFrame);
    // setParent() hides a widget, so it has to be shown again.
    widget->show();
    // At the bottom of the stack the time axis cannot cover the bar or a figure standing above it.
    m_timeAxis->lower();
    bar->setMyBundle(kBundle);
    // Bar and strips may be handed in in either order; whichever comes second connects them.
    if (m_stAllView && m_stLeadView) {
        bar->setStAllView(m_stAllView->stripWidget());
        bar->setStLeadView(m_stLeadView->stripWidget());
    }
}

void UITopView::setLeftUnitView(QWidget* column)
{
    m_leftUnitView = column;
    if (!column)
        return;
    column->setParent(this);
    // Fills the margin left of the bar, so its right edge touches the bar.
    column->setGeometry(QRectF(0, 0, m_barFrame.x(), 806 * m_scale).toRect());
    column->show();
}

void UITopView::setSTStrips(STTrendStrip* allLeads, STTrendStrip* oneLead)
{
    m_stAllView = allLeads;
    m_stLeadView = oneLead;
    // QRect::bottom() and right() name the last pixel inside, hence the added 1. At scale 1 the
    // bar ends at 766 and the strips start at 810.
    const QRect frame(0, m_barFrame.bottom() + 1 + qRound(44 * m_scale), m_barFrame.right() + 1,
                      qRound(174 * m_scale));
    for (STTrendStrip* strip : {allLeads, oneLead}) {
        QWidget* widget = strip->stripWidget();
        widget->setParent(this);
        widget->setGeometry(frame);
        // The strips begin at the panel's left edge, so the bar's x in the panel is also its x
        // within a strip.
        strip->setZeroSTstart(float(m_barFrame.x()));
        widget->show();
    }
    setViewAlpha(allLeads->stripWidget(), 0);
    if (m_mainProgressView) {
        m_mainProgressView->setStAllView(allLeads->stripWidget());
        m_mainProgressView->setStLeadView(oneLead->stripWidget());
    }
}

void UITopView::placeLoadPanel(LoadControlPanel* panel, qreal width)
{
    // The panel must not be null, and the hold button must exist already because its y sets the
    // row.
    QWidget* widget = panel->panelWidget();
    widget->setParent(this);
    widget->setGeometry(QRectF(0, m_frozenButton->y(), width * m_scale, 82 * m_scale).toRect());
    setViewAlpha(widget, 0);
    panel->setStopHandler([] {
        // Looks the panel up at the time of the stop instead of capturing this, so a handler that
        // outlives the panel finds null and does nothing.
        if (UITopView* top = defaultTopView())
            top->emergencyStop();
    });
}

void UITopView::setLoadPanels(LoadControlPanel* treadmill, LoadControlPanel* ergometer)
{
    m_treadmillView = treadmill;
    m_ergometerView = ergometer;
    placeLoadPanel(treadmill, 508);
    placeLoadPanel(ergometer, 282);
}

template <typename Apply>
void UITopView::forEachLoadPanel(Apply apply)
{
    // Skips panels not yet handed in, so test events may arrive before setLoadPanels().
    for (LoadControlPanel* panel : {m_treadmillView, m_ergometerView})
        if (panel)
            apply(*panel);
}

void UITopView::newStressTest(StressTest* test)
{
    // The bar gets the test first, since stressIntoRunningStage() and currentBodyWeight() ask the
    // bar for it.
    if (m_mainProgressView)
        m_mainProgressView->setCurrentStressTest(test);
    showStressTest();
}

void UITopView::showStressTest()
{
    // An empty rectangle lifts the restriction, as the controls it protected are hidden below.
    if (m_mainProgressView)
        m_mainProgressView->keepIndicatorsClearOf(QRect());
    setViewAlpha(m_frozenButton, 0);
    forEachLoadPanel([](LoadControlPanel& panel) { setViewAlpha(panel.panelWidget(), 0); });
}

void UITopView::stressIntoRunningStage()
{
    m_frozenButton->setSelected(false);
    setViewAlpha(m_frozenButton, 1);
    if (m_mainProgressView)
        m_mainProgressView->setFrozen(false);
    StressTest* test = m_mainProgressView ? m_mainProgressView->currentStressTest() : nullptr;
    // Without a test, or with any kind other than 1, the ergometer panel is chosen.
    const bool treadmill = test && test->deviceType() == kTreadmill;
    LoadControlPanel* shown = treadmill ? m_treadmillView : m_ergometerView;
    LoadControlPanel* hidden = treadmill ? m_ergometerView : m_treadmillView;
    if (hidden)
        setViewAlpha(hidden->panelWidget(), 0);
    const qreal shownWidth = shown ? shown->panelWidget()->width() : 0;
    // The treadmill offset is a fixed design number, while the ergometer one uses the panel's
    // actual width, which is already scaled and must not be multiplied again.
    const qreal buttonX = treadmill ? width() - 691 * m_scale : width() - 155 * m_scale - shownWidth;
    m_frozenButton->move(qRound(buttonX), m_frozenButton->y());
    // Over the bar's figure, which stands beneath the bar.
    m_frozenButton->raise();
    QRect controls = m_frozenButton->geometry();
    if (shown) {
        QWidget* panel = shown->panelWidget();
        setViewAlpha(panel, 1);
        panel->raise();
        // Depends on the button's new position, so the button has to move first.
        panel->move(qRound(m_frozenButton->geometry().right() + 1 + 30 * m_scale), panel->y());
        controls |= panel->geometry();
    }
    // The union is taken after both moves; an earlier one would keep the indicators clear of the
    // old places.
    if (m_mainProgressView)
        m_mainProgressView->keepIndicatorsClearOf(controls);
}

void UITopView::frozenClick()
{
    // A toggle: the new state is the opposite of the button's, and the bar and both load panels,
    // hidden or not, are set to it.
    const bool held = !m_frozenButton->isSelected();
    m_frozenButton->setSelected(held);
    if (m_mainProgressView)
        m_mainProgressView->setFrozen(held);
    forEachLoadPanel([held](LoadControlPanel& panel) { panel.setFrozen(held); });
}

void UITopView::unlockWhenComeInNewLevel()
{
    // The check matters because frozenClick() toggles: called with no hold on, it would start one.
    if (m_frozenButton->isSelected())
        frozenClick();
}

void UITopView::releaseHold()
{
    // Leaves the load panels alone; both callers follow up with a call of their own to them,
    // emergencyStop() or reset().
    m_frozenButton->setSelected(false);
    if (m_mainProgressView)
        m_mainProgressView->setFrozen(false);
}

void UITopView::emergencyStop()
{
    // The hold ends before the bar is stopped. The load panels get the stop only when a hold was
    // on, the bar in either case.
    if (m_frozenButton->isSelected()) {
        releaseHold();
        forEachLoadPanel([](LoadControlPanel& panel) { panel.emergencyStop(); });
    }
    if (m_mainProgressView)
        m_mainProgressView->emergencyStop();
}

void UITopView::reset()
{
    if (m_frozenButton->isSelected())
        releaseHold();
    // Runs with or without a hold, so both panels start afresh.
    forEachLoadPanel([](LoadControlPanel& panel) { panel.reset(); });
}

void UITopView::gotoHome()
{
    if (m_mainProgressView)
        m_mainProgressView->gotoHome();
}

void UITopView::reloadUnitSettings()
{
    if (m_mainProgressView)
        m_mainProgressView->reloadUnitSettings();
}

void UITopView::letCurrentSpeed(float kmh)
{
    // Goes to the treadmill panel even while it is transparent; without one the value is dropped.
    if (m_treadmillView)
        m_treadmillView->setSpeed(kmh);
}

void UITopView::letCurrentSlope(float percent)
{
    if (m_treadmillView)
        m_treadmillView->setSlope(percent);
}

void UITopView::letCurrentPower(float watts)
{
    if (m_ergometerView)
        m_ergometerView->setPower(watts);
}

float UITopView::currentBodyWeight() const
{
    StressTest* test = m_mainProgressView ? m_mainProgressView->currentStressTest() : nullptr;
    // A test with no stored weight gives 0 too, as does a panel without a bar.
    return test && test->weight.isSet() ? test->weight() : 0.0f;
}

} // namespace corvana
