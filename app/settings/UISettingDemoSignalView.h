#pragma once

#include "ecgtools/controls/NSItemObject.h"

#include <QRectF>
#include <QString>
#include <QWidget>

#include <atomic>

namespace corvana {

class UIStandardBlockView;
class UIStandardRadioSelectButton;
class UIStandardSelectButton;

class SettingsStore;

// The "Demo" section: whether the simulated ECG stands in for the amplifier, and the
// centre and spread of the simulated SpO2.
//
// `openDemo` is the stored choice: switching the radios changes nothing until Confirm, so a
// test never changes source half-way. The simulated SpO2 follows the pull-downs at once.
// Main thread for the panel; `openDemo`, `demoName` and `randomSpO2` may be called from any
// thread (the amplifier queue, the device loop and the simulated SpO2 source ask them).
class UISettingDemoSignalView : public QWidget
{
    Q_OBJECT
public:
    UISettingDemoSignalView(const QRectF& frame, SettingsStore& store, float scale, QWidget* parent = nullptr);

    // Section contract. Reloading takes effect only while `changed` is set, which only the
    // creation and a reset do.
    void save();
    void reloadFromDictionary();
    bool changed() const { return changed_; }
    void setChanged(bool changed) { changed_ = changed; }

    bool openDemo() const;
    // The demo recording the simulated ECG plays.
    QString demoName() const { return QStringLiteral("Tum"); }
    // The next simulated SpO2 as a fraction: the base, moved up or down by a whole percent
    // within the scope, never above 1.
    float randomSpO2() const;

    void demoButtonAction(UIStandardRadioSelectButton* sender);

    UIStandardRadioSelectButton* offDemoButton() const { return offDemoButton_; }
    UIStandardRadioSelectButton* onDemoButton() const { return onDemoButton_; }
    UIStandardSelectButton* spo2BaseSelectButton() const { return spo2BaseSelectButton_; }
    UIStandardSelectButton* spo2ScopeSelectButton() const { return spo2ScopeSelectButton_; }

    // 90 % to 100 % and 0 % to 5 %, one item per percent.
    static NSItemObjects baseItems();
    static NSItemObjects scopeItems();

private:
    void buildDemoBlock(float scale);
    void buildSpO2Block(float scale);
    UIStandardSelectButton* percentSelector(float scale, qreal top, const QString& label, const NSItemObjects& items,
                                            std::atomic<float>& value);
    static void show(UIStandardSelectButton* selector, float value);

    SettingsStore& store_;
    bool changed_ = true;
    // The pull-downs' values, for the simulated SpO2 thread.
    std::atomic<float> base_{0};
    std::atomic<float> scope_{0};

    UIStandardBlockView* demoBlock_ = nullptr;
    UIStandardBlockView* spo2Block_ = nullptr;
    UIStandardRadioSelectButton* offDemoButton_ = nullptr;
    UIStandardRadioSelectButton* onDemoButton_ = nullptr;
    UIStandardSelectButton* spo2BaseSelectButton_ = nullptr;
    UIStandardSelectButton* spo2ScopeSelectButton_ = nullptr;
};

} // namespace corvana
