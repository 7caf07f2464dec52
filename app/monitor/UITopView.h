#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

namespace corvana {

class LoadControlPanel;
class StandardStateButton;
class STTrendStrip;
class StressTest;
class TopPanelBar;

// The top panel of the live screen: the frame around the progress bar with the time axis,
// the heart-rate and SpO2/METs axes, the two ST trend strips, the hold button and the
// treadmill and ergometer load panels. The bar, strips, axis column and load panels are
// handed in once they are made; the panel places and drives them.
// Other code reaches the bar through the panel made last, defaultTopView().
// Main thread only.
class UITopView : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char* kBundle = "UITopView";

    UITopView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    static UITopView* defaultTopView();

    // The bar takes its frame below the time axis and this panel's pictures.
    void setMainProgressView(TopPanelBar* bar);
    TopPanelBar* mainProgressView() const { return m_mainProgressView; }
    void setLeftUnitView(QWidget* column);
    QWidget* leftUnitView() const { return m_leftUnitView; }
    // Both strips share one place below the bar; the one-lead strip shows first.
    void setSTStrips(STTrendStrip* allLeads, STTrendStrip* oneLead);
    void setLoadPanels(LoadControlPanel* treadmill, LoadControlPanel* ergometer);
    void setCompletedHandler(std::function<void()> handler) { m_completedHandler = std::move(handler); }

    void newStressTest(StressTest* test);
    void showStressTest();
    void stressIntoRunningStage();
    void frozenClick();
    void unlockWhenComeInNewLevel();
    void emergencyStop();
    void reset();
    void gotoHome();
    void reloadUnitSettings();
    void letCurrentSpeed(float kmh);
    void letCurrentSlope(float percent);
    void letCurrentPower(float watts);

    // The body weight for the METs of an ergometer second: the one stored with the test on
    // show, so live and reloaded curves agree; 0 without a test.
    float currentBodyWeight() const;

    StandardStateButton* frozenButton() const { return m_frozenButton; }
    QLabel* timeAxisView() const { return m_timeAxis; }
    const QList<QLabel*>& labelsArray() const { return m_labelsArray; }
    QRect barFrame() const { return m_barFrame; }

    // Where a value of the right-hand axes sits for a bar's top and height.
    static float spO2TickY(int spO2, float barY, float barHeight);
    static float metsTickY(int mets, float barY, float barHeight);

private:
    void buildHoldButton();
    void buildAxisLabels();
    // Where an axis label's glyphs stand against its line of the panel.
    enum class AxisPlace
    {
        Above,
        Below,
        Centred
    };
    QLabel* axisLabel(float lineY, AxisPlace place, const QString& text, qreal fontSize, const char* colorHex);
    // The clear pixels between an axis number's glyphs and its line or its neighbour.
    int axisInkGap() const;
    void placeLoadPanel(LoadControlPanel* panel, qreal width);
    void releaseHold();
    template <typename Apply>
    void forEachLoadPanel(Apply apply);

    float m_scale;
    QRect m_barFrame;
    QLabel* m_timeAxis = nullptr;
    StandardStateButton* m_frozenButton = nullptr;
    TopPanelBar* m_mainProgressView = nullptr;
    QPointer<QWidget> m_leftUnitView;
    LoadControlPanel* m_treadmillView = nullptr;
    LoadControlPanel* m_ergometerView = nullptr;
    STTrendStrip* m_stAllView = nullptr;
    STTrendStrip* m_stLeadView = nullptr;
    QList<QLabel*> m_labelsArray;
    std::function<void()> m_completedHandler;
    static QPointer<UITopView> s_default;
};

} // namespace corvana
