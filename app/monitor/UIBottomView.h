#pragma once

#include "ecgtools/realtime/NSECGRealTimeViewDelegate.h"

#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;

namespace corvana {

class SettingsStore;
class StandardStateButton;
class UIECGBackgroundView;
class UIECGRecordingView;
class UIECGReView;
class UIStandardRateControlButton;

// The ECG area of the live screen: the real-time sweep and, over it while the clinician
// reviews, the review view with its step arrows; speed and gain buttons shared by both; the
// amplifier description line and, right of it, the note of the last printed page; at the top,
// left of the buttons, the note of a failed blood-pressure measurement. Layout choices and long
// leads are kept in the settings.
// Main thread only; the owner hands ECG batches to the sweep on the amplifier's thread.
class UIBottomView : public QWidget, public NSECGRealTimeViewDelegate
{
    Q_OBJECT

public:
    using MoveHandler = std::function<void(float step)>;
    static constexpr const char* kBundle = "UIBottomView";
    static constexpr float kPointsPerMm = 10.956f;

    UIBottomView(const QRectF& frame, SettingsStore& settings, float scale, QWidget* parent = nullptr);

    UIECGRecordingView* recordingECGView() const { return m_recordingECGView; }
    UIECGReView* ecgReView() const { return m_ecgReView; }
    UIStandardRateControlButton* xSpeedButton() const { return m_xSpeedButton; }
    UIStandardRateControlButton* yRateButton() const { return m_yRateButton; }
    QLabel* infoLabel() const { return m_infoLabel; }
    // Where the last printed page went, or why it went nowhere.
    QLabel* printNoteLabel() const { return m_printNoteLabel; }
    StandardStateButton* nextButton() const { return m_nextButton; }
    StandardStateButton* preButton() const { return m_preButton; }
    void setMoveHandler(MoveHandler handler) { m_moveHandler = std::move(handler); }

    void nextButtonAction();
    void preButtonAction();
    // 25 -> 50 -> 12.5 -> 25 mm/s, both views.
    void xSpeedChanged();
    // 10 -> 20 -> 5 -> 10 mm/mV, both views.
    void yRateChanged();
    float reviewECGSeconds() const;
    // -1 while the review view is hidden.
    float endReviewingSeconds() const;
    bool showingRecordingECGView() const;
    // Shows or hides the review view over the sweep.
    void showReview(bool shown);
    // Both views take the layout; the sweep's long lead is the one kept for it.
    void setECGStyle(int64_t style);

    void clickedLead(const QString& name) override;

    static float nextSpeed(float speed);
    static float nextGain(float gain);
    // The sweep's long lead for a style from the stored names; "II" when none fits.
    static QString longLeadFor(int64_t style, const SettingsStore& settings);

private:
    // Grid colours and widths of the global style, the same on both views.
    void paintPaper(UIECGBackgroundView* paper) const;
    void buildRecordingView(const QRectF& frame);
    void buildReviewView(const QRectF& frame);
    void buildRateButtons();
    void passReviewDuration() const;
    void reviewLongLeadPicked(int64_t lead);

    SettingsStore& m_settings;
    float m_scale;
    UIECGRecordingView* m_recordingECGView = nullptr;
    UIECGReView* m_ecgReView = nullptr;
    StandardStateButton* m_nextButton = nullptr;
    StandardStateButton* m_preButton = nullptr;
    UIStandardRateControlButton* m_xSpeedButton = nullptr;
    UIStandardRateControlButton* m_yRateButton = nullptr;
    QLabel* m_infoLabel = nullptr;
    QLabel* m_printNoteLabel = nullptr;
    MoveHandler m_moveHandler;
};

} // namespace corvana
