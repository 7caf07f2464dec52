#pragma once

#include "app/settings/EventDecider.h"
#include "app/settings/EventThresholds.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <array>
#include <utility>

namespace corvana {

class UIStandardBlockView;
class UIStandardCheckBoxButton;
class UIStandardInputTextField;
class UIStandardLabel;

class SettingsStore;
class UISettingsUnitView;

// The "Event" section: when automatic events are raised while exercising (ST elevation and
// depression, absolute and against the resting ECG; blood pressure above limits; SpO2 below
// a limit for a time), and the deciders the main screen asks once a second and at each
// blood-pressure reading.
//
// Thresholds are read as stored, switches, watched leads and SpO2 limits as shown. Every
// number is kept inside the range the section offers, with the section's defaults for
// anything missing or unreadable, both when read and when saved. ST thresholds are stored
// in mV whatever the ST unit.
// Main thread only.
class UISettingsEventView : public QWidget
{
    Q_OBJECT
public:
    UISettingsEventView(const QRectF& frame, SettingsStore& store, float scale, QWidget* parent = nullptr);

    // The section that says which ST unit the thresholds are shown in.
    void setUnitView(const UISettingsUnitView* unitView) { unitView_ = unitView; }

    // Section contract. Reloading also shows the ST thresholds in the current ST unit.
    void save();
    void reloadFromDictionary();
    // Shows the ST thresholds, their unit labels, help texts and patterns in the current ST unit.
    void changeSTLabel();

    float stElevation() const;
    float stDepression() const;
    float deltaSTElevation() const;
    float deltaSTDepression() const;
    int stDuration() const;
    int BPSys() const;
    int BPDia() const;
    bool monitorSpO2Event() const;
    float eventSpO2Value() const;
    float eventSpO2Duration() const;
    const LeadFlags& enableLead() const { return enableLead_; }
    EventThresholds currentThresholds() const;

    unsigned isAvailableSTEventCurrentST(const LeadSTValues& current, const LeadSTValues& resting);
    QString STEventReason(unsigned result) const { return decider_.STEventReason(result); }
    bool isAvailableSpO2Event(float spo2);
    bool isAvailableBPEventSys(float sys, float dia) const;
    // Forgets the running ST and SpO2 episodes; the main screen calls it when a test starts.
    void resetDeciders() { decider_.reset(); }

    void leadCheckButtonAction(UIStandardCheckBoxButton* sender);

    const QList<UIStandardCheckBoxButton*>& leadCheckButtonsArray() const { return leadCheckButtonsArray_; }
    UIStandardCheckBoxButton* stEleButton() const { return stEleButton_; }
    UIStandardInputTextField* stEleInput() const { return stEleInput_; }
    UIStandardCheckBoxButton* stDepButton() const { return stDepButton_; }
    UIStandardInputTextField* stDepInput() const { return stDepInput_; }
    UIStandardInputTextField* stDurationInput() const { return stDurationInput_; }
    UIStandardCheckBoxButton* stDeltaEleButton() const { return stDeltaEleButton_; }
    UIStandardInputTextField* stDeltaEleInput() const { return stDeltaEleInput_; }
    UIStandardCheckBoxButton* stDeltaDepButton() const { return stDeltaDepButton_; }
    UIStandardInputTextField* stDeltaDepInput() const { return stDeltaDepInput_; }
    UIStandardCheckBoxButton* bpButton() const { return bpButton_; }
    UIStandardInputTextField* sysInput() const { return sysInput_; }
    UIStandardInputTextField* diaInput() const { return diaInput_; }
    UIStandardCheckBoxButton* spo2Button() const { return spo2Button_; }
    UIStandardInputTextField* spo2Input() const { return spo2Input_; }
    UIStandardInputTextField* spo2DurationInput() const { return spo2DurationInput_; }
    const QList<UIStandardLabel*>& stUnitLabels() const { return stUnitLabels_; }

private:
    struct STCondition;
    void buildSTBlock(const QRectF& frame, float scale);
    void buildBPBlock(float scale);
    void buildSpO2Block(float scale);
    std::pair<UIStandardCheckBoxButton*, UIStandardInputTextField*> stRow(int row, const QString& title, float scale);
    std::array<STCondition, 4> stConditions() const;
    uint32_t shownSTUnit() const;

    SettingsStore& store_;
    const UISettingsUnitView* unitView_ = nullptr;
    EventDecider decider_;
    LeadFlags enableLead_{};
    uint32_t mySTUnit_ = 0;

    UIStandardBlockView* stBlock_ = nullptr;
    UIStandardBlockView* bpBlock_ = nullptr;
    UIStandardBlockView* spo2Block_ = nullptr;
    QList<UIStandardCheckBoxButton*> leadCheckButtonsArray_;
    QList<UIStandardLabel*> stUnitLabels_;
    UIStandardCheckBoxButton* stEleButton_ = nullptr;
    UIStandardInputTextField* stEleInput_ = nullptr;
    UIStandardCheckBoxButton* stDepButton_ = nullptr;
    UIStandardInputTextField* stDepInput_ = nullptr;
    UIStandardInputTextField* stDurationInput_ = nullptr;
    UIStandardCheckBoxButton* stDeltaEleButton_ = nullptr;
    UIStandardInputTextField* stDeltaEleInput_ = nullptr;
    UIStandardCheckBoxButton* stDeltaDepButton_ = nullptr;
    UIStandardInputTextField* stDeltaDepInput_ = nullptr;
    UIStandardCheckBoxButton* bpButton_ = nullptr;
    UIStandardInputTextField* sysInput_ = nullptr;
    UIStandardInputTextField* diaInput_ = nullptr;
    UIStandardCheckBoxButton* spo2Button_ = nullptr;
    UIStandardInputTextField* spo2Input_ = nullptr;
    UIStandardInputTextField* spo2DurationInput_ = nullptr;
};

} // namespace corvana
