/*
 * Lays out the hosted ST views and passes the test, the ST figures and the chosen lead on to them.
 * setViews must have run before anything reaches a view; until then the other methods skip the
 * null pointers. A pick in the selector comes back through changedToLead, which tells the owner
 * and then the views.
 */
#include "app/monitor/UIBottomRightView.h"

#include "app/monitor/STLeadSelector.h"
#include "app/monitor/ViewLook.h"


#include <cmath>

namespace corvana {

namespace {

QRect outward(const QRectF& frame)
{
    const int left = int(std::floor(frame.left()));
    const int top = int(std::floor(frame.top()));
    return QRect(left, top, int(std::ceil(frame.right())) - left, int(std::ceil(frame.bottom())) - top);
}

} // namespace

UIBottomRightView::UIBottomRightView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , m_scale(scale)
{
    setGeometry(outward(frame));
    clipToRoundedCorners(this, 16 * scale);
}

QRect UIBottomRightView::stMainFrame() const
{
    return QRectF(0, 0, width(), 1290 * m_scale).toRect();
}

QRect UIBottomRightView::lowerFrame() const
{
    // Leaves a gap of 30 design units under the panel. At scale 0.5 the panel ends at 645 and the
    // lower place starts at 660.
    const qreal top = 1290 * m_scale + 30 * m_scale;
    return QRectF(0, top, width(), height() - top).toRect();
}

QRect UIBottomRightView::leadControlFrame() const
{
    // The strip is 86 units wide and starts 116 from the right edge, which leaves a margin of 30.
    return QRectF(width() - 116 * m_scale, 30 * m_scale, 86 * m_scale, 1069 * m_scale).toRect();
}

void UIBottomRightView::setViews(STHostedView* mainView, STHostedView* extView, STHostedView* customView,
                                 STLeadSelector* selector)
{
    m_stMainView = mainView;
    m_leadExtView = extView;
    m_leadExtCustomView = customView;
    m_leadControlView = selector;
    // In the order of views(), which pairs each frame with its view by index. All three views and
    // the selector must be non-null here.
    const QRect frames[] = {stMainFrame(), lowerFrame(), lowerFrame()};
    for (std::size_t i = 0; i < views().size(); ++i) {
        QWidget* widget = views()[i]->hostedWidget();
        widget->setParent(this);
        widget->setGeometry(frames[i]);
        // setParent hides a widget, so each one has to be shown again.
        widget->show();
    }
    QWidget* buttons = selector->selectorWidget();
    buttons->setParent(this);
    buttons->setGeometry(leadControlFrame());
    buttons->show();
    // The selector lies over the panel, so it must be on top to be seen and clicked.
    buttons->raise();
    selector->setActionHandler([this](int64_t lead) { changedToLead(lead); });
}

void UIBottomRightView::setCurrentStressTest(StressTest* test)
{
    // Setting the same test again does nothing; refresh hands it to the views once more, for
    // instance after setViews.
    if (test == m_currentStressTest)
        return;
    m_currentStressTest = test;
    if (test)
        refresh();
    else
        empty();
}

void UIBottomRightView::refresh()
{
    for (STHostedView* view : views())
        if (view)
            view->setCurrentStressTest(m_currentStressTest);
}

void UIBottomRightView::empty()
{
    for (STHostedView* view : views())
        if (view)
            view->setCurrentStressTest(nullptr);
    showCurrentTemplates(std::nullopt, 0, 0, 0, std::nullopt, std::nullopt);
}

void UIBottomRightView::showCurrentTemplates(const STTemplatesArray& templates, int16_t z, int16_t j, int16_t jms,
                                             const STLevelsArray& levels, const STSlopesArray& slopes)
{
    if (m_leadControlView)
        m_leadControlView->setStUvsArray(levels);
    for (STHostedView* view : views()) {
        if (!view)
            continue;
        // The templates go last, when the view already has the positions, levels and slopes that
        // belong to them.
        view->setPosZ(z);
        view->setPosJ(j);
        view->setPosJms(jms);
        view->setShowingSTuvsArray(levels);
        view->setShowingSTslopesArray(slopes);
        view->setShowingTemplatesArray(templates);
    }
}

void UIBottomRightView::changedToLead(int64_t lead)
{
    if (m_actionHandler)
        m_actionHandler(lead);
    if (m_stMainView)
        m_stMainView->setCurrentLead(lead);
    // The two lower views share one frame, so their opacities are set opposite to each other: lead
    // 12 shows the ext view, lead 3 the custom one. setViews does not choose between them.
    const bool all = lead == kAllLeads;
    if (m_leadExtView) {
        setViewAlpha(m_leadExtView->hostedWidget(), all ? 1 : 0);
        if (all)
            m_leadExtView->hostedWidget()->update();
    }
    if (m_leadExtCustomView)
        setViewAlpha(m_leadExtCustomView->hostedWidget(), all ? 0 : 1);
}

} // namespace corvana
