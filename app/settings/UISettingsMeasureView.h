#pragma once

#include "app/records/HeartRateTargets.h"
#include "app/settings/MeasureSettings.h"

#include <QRectF>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace corvana {

class StandardStateButton;
class UIStandardBlockView;
class UIStandardInputTextField;
class UIStandardLabel;
class UIStandardSelectButton;

class SettingsStore;

// The measurement section ("Ment"): the J+ms offset where ST is measured, by heart rate
// against a threshold, and the predicted maximum heart rate (WHO or AHA) with the target
// as a share of it. The getters read what the fields show, so they follow unsaved edits;
// each applies the floors the section offers (threshold 90, offsets 40, share 70-90 % or 80).
// Main thread only.
class UISettingsMeasureView : public QWidget, public HeartRateTargets
{
    Q_OBJECT
public:
    UISettingsMeasureView(const QRectF& frame, SettingsStore& store, float scale, QWidget* parent = nullptr);

    // Section contract.
    void save();
    void reloadFromDictionary();

    float thresholdST() const;
    float lessThanThreshold() const;
    float moreThanThreshold() const;
    float targetPercent() const;
    int formula() const;
    MeasureSettings currentSettings() const;
    // What a new test takes as its predicted maximum and target heart rate.
    std::optional<float> maxHRWithAge(int64_t age) const override { return currentSettings().maxHRWithAge(age); }
    std::optional<float> targetHRWithAge(int64_t age) const override { return currentSettings().targetHRWithAge(age); }

    // The formula's explanation: the help pop-over's text and the section's tool tip.
    QString helpText() const;
    void helpButtonAction();

    UIStandardSelectButton* predHRButton() const { return predHRButton_; }
    StandardStateButton* helpButton() const { return helpButton_; }
    UIStandardInputTextField* percentHRInput() const { return percentHRInput_; }
    UIStandardInputTextField* hrThresholdInput() const { return hrThresholdInput_; }
    UIStandardInputTextField* lessThresholdJmsInput() const { return lessThresholdJmsInput_; }
    UIStandardInputTextField* moreThresholdJmsInput() const { return moreThresholdJmsInput_; }

private:
    void buildControls(float scale);
    void buildSTBlock(float scale);
    void showFormula(int formula);
    void formulaChanged();

    SettingsStore& store_;
    float scale_;

    UIStandardLabel* maxHRLabel_ = nullptr;
    UIStandardSelectButton* predHRButton_ = nullptr;
    StandardStateButton* helpButton_ = nullptr;
    UIStandardLabel* targetHRLabel_ = nullptr;
    UIStandardInputTextField* percentHRInput_ = nullptr;
    UIStandardLabel* targetHRUnitLabel_ = nullptr;
    UIStandardLabel* declineBPLabel_ = nullptr;
    UIStandardInputTextField* percentBPDeclineInput_ = nullptr;
    UIStandardLabel* declineBPUnitLabel_ = nullptr;
    UIStandardBlockView* stBlock_ = nullptr;
    UIStandardInputTextField* hrThresholdInput_ = nullptr;
    UIStandardLabel* bpmLabel1_ = nullptr;
    UIStandardLabel* bpmLabel2_ = nullptr;
    UIStandardInputTextField* lessThresholdJmsInput_ = nullptr;
    UIStandardInputTextField* moreThresholdJmsInput_ = nullptr;
};

} // namespace corvana
