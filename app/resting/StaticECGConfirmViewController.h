#pragma once

#include <QDialog>

#include <functional>

class QLabel;

namespace corvana {

class StandardStateButton;
class StaticLevel;
class UIStandardSelectButton;
class UIStaticAnalisysView;
class UIStaticCommonTermView;
class UIStaticDiagnosticView;
class UIStaticLeadsView;
class UIStaticParameterView;

// The modal screen on which the clinician confirms the analysis of a resting ECG: the median
// beats, one lead or all enlarged with draggable wave marks (each drop re-analyses the level),
// the measurements of the lead shown, the diagnosis with its common terms and the posture.
// "Continue" is the only way out: it runs the close handler, stores the diagnosis and whether
// the clinician changed it, saves, reports continued() and closes. Main thread only.
class StaticECGConfirmViewController : public QDialog
{
    Q_OBJECT
public:
    using CloseHandler = std::function<void()>;
    static constexpr int kAllLeads = 12;

    // Builds the screen at `scale` (design points to screen points).
    explicit StaticECGConfirmViewController(float scale, QWidget* parent = nullptr);

    // How the main screen opens it: over `parent`, window-modal, at the style's UI scale; it
    // deletes itself once closed. `onContinue` runs first on Continue (may be empty).
    static StaticECGConfirmViewController* present(StaticLevel* level, CloseHandler onContinue, QWidget* parent);

    // 2900 x 1960 design points.
    QSize preferredContentSize() const;
    // Set before the screen is shown.
    void setLevel(StaticLevel* level) { level_ = level; }
    StaticLevel* level() const { return level_; }
    void setCloseHandler(CloseHandler handler) { closeHandler_ = std::move(handler); }

    // Lead 0 to 11, or 12 for all: the editor shows it and the table its measurements.
    void changeToLead(int lead);
    // The action of "Continue".
    void close();

    UIStaticLeadsView* leadsView() const { return leadsView_; }
    UIStaticAnalisysView* analisysView() const { return analisysView_; }
    UIStaticParameterView* parameterView() const { return parameterView_; }
    UIStaticDiagnosticView* diagnosticView() const { return diagnosticView_; }
    UIStaticCommonTermView* commonTermView() const { return commonTermView_; }
    UIStandardSelectButton* leadButton() const { return leadButton_; }
    StandardStateButton* closeButton() const { return closeButton_; }
    QLabel* postureImageView() const { return postureImageView_; }

signals:
    // After Continue stored and saved the diagnosis.
    void continued();

protected:
    void showEvent(QShowEvent* event) override;
    // Escape and the window's close box do not leave: only Continue does.
    void reject() override {}

private:
    void fillFromLevel();
    void showPosture();
    void markDropped(int sampleIndex, int lead, int mark);
    void termChosen(const QString& term);

    float scale_;
    StaticLevel* level_ = nullptr;
    CloseHandler closeHandler_;
    QLabel* titleLabel_;
    StandardStateButton* closeButton_;
    QLabel* postureImageView_;
    UIStaticLeadsView* leadsView_;
    UIStaticAnalisysView* analisysView_;
    UIStaticParameterView* parameterView_;
    UIStaticDiagnosticView* diagnosticView_;
    UIStaticCommonTermView* commonTermView_;
    QLabel* leadBackdrop_;
    UIStandardSelectButton* leadButton_;
};

} // namespace corvana
