#pragma once

#include "app/settings/UISettingsTestScreen.h"
#include "devices/StressECGDeviceManager.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QScrollArea;

namespace corvana {

class UIStandardBlockView;
class UIStandardButton;
class UIStandardCheckBoxButton;
class UIStandardLabel;
class UIStandardSelectButton;

class SettingsStore;

// The "Device" section: the exercise device (kind, model, port, and whether its own blood
// pressure and SpO2 are used), the separate blood-pressure monitor (port, its own SpO2) and
// the separate SpO2 sensor (model, port), each with a Test button that opens its test screen.
// Kinds, models and the serial ports come from the device manager; the port lists follow its
// poll.
//
// A model name always belongs to the kind shown: switching the kind clears a name of the other
// kind, and Test refuses a model the manager does not hold under that name, so a test never
// drives a device other than the one shown.
//
// The getters read the settings as last saved, so any thread may call them; everything else
// runs on the main thread.
class UISettingsDeviceView : public QWidget
{
    Q_OBJECT
public:
    UISettingsDeviceView(const QRectF& frame, SettingsStore& store, float scale,
                         StressECGDeviceManager& manager = StressECGDeviceManager::share(), QWidget* parent = nullptr);

    // Section contract.
    void save();
    void reloadFromDictionary();
    // True when the exercise-device name shown differs from the stored one, however often the
    // section was opened since; always true without a name.
    bool deviceChanged() const;

    QString deviceName() const;
    QString devicePort() const;
    QString spo2DeviceName() const;
    QString spo2DevicePort() const;
    QString bpDevicePort() const;
    // A stored blank (" ") or nothing means no such device.
    bool availableSpO2() const;
    bool availableBP() const;
    // The kind of the stored exercise device, from its model name alone; none for a name no
    // kind lists.
    std::optional<StressDeviceType> deviceType() const;

    void testButtonAction(UIStandardButton* sender);
    void buttonChanged(UIStandardCheckBoxButton* sender);
    void nameSelected(const QString& name);
    void reloadNameSelectorWithType(const QString& type);
    void reloadAvailableSpo2_Ports();

    // The test screen the last Test opened, while it is open.
    UISettingsTestScreen* presentedScreen() const { return presented_; }
    QStringList ports() const { return ports_; }

    UIStandardSelectButton* typeSelector() const { return typeSelector_; }
    UIStandardSelectButton* nameSelector() const { return nameSelector_; }
    UIStandardSelectButton* portSelector() const { return portSelector_; }
    UIStandardCheckBoxButton* deviceIncludeBPButton() const { return deviceIncludeBPButton_; }
    UIStandardCheckBoxButton* deviceIncludeSpO2Button() const { return deviceIncludeSpO2Button_; }
    UIStandardButton* deviceTestButton() const { return deviceTestButton_; }
    UIStandardLabel* bpTypelabel() const { return bpTypelabel_; }
    UIStandardSelectButton* bpPortSelector() const { return bpPortSelector_; }
    UIStandardButton* bpTestButton() const { return bpTestButton_; }
    UIStandardCheckBoxButton* bpIncludeSpo2Button() const { return bpIncludeSpo2Button_; }
    UIStandardLabel* spo2NameLabel() const { return spo2NameLabel_; }
    UIStandardLabel* spo2PortLabel() const { return spo2PortLabel_; }
    UIStandardSelectButton* spo2NameSelector() const { return spo2NameSelector_; }
    UIStandardSelectButton* spo2PortSelector() const { return spo2PortSelector_; }
    UIStandardButton* spo2TestButton() const { return spo2TestButton_; }

private:
    void buildStressBlock(float scale);
    void buildBPBlock(float scale);
    void buildSpO2Block(float scale);
    void installHandlers();
    void testStressDevice();
    void testBPMonitor();
    void testSpO2Sensor();
    void present(UISettingsTestScreen* screen);
    QString stored(const char* key) const;
    void storeTitle(const char* key, const UIStandardSelectButton* selector);

    SettingsStore& store_;
    StressECGDeviceManager& manager_;
    const float scale_;
    QStringList ports_;
    QPointer<UISettingsTestScreen> presented_;

    QScrollArea* contentView_ = nullptr;
    UIStandardBlockView* stressBlock_ = nullptr;
    UIStandardBlockView* bpBlock_ = nullptr;
    UIStandardBlockView* spo2Block_ = nullptr;
    UIStandardSelectButton* typeSelector_ = nullptr;
    UIStandardSelectButton* nameSelector_ = nullptr;
    UIStandardSelectButton* portSelector_ = nullptr;
    UIStandardCheckBoxButton* deviceIncludeBPButton_ = nullptr;
    UIStandardCheckBoxButton* deviceIncludeSpO2Button_ = nullptr;
    UIStandardButton* deviceTestButton_ = nullptr;
    UIStandardLabel* bpTypelabel_ = nullptr;
    UIStandardSelectButton* bpPortSelector_ = nullptr;
    UIStandardButton* bpTestButton_ = nullptr;
    UIStandardCheckBoxButton* bpIncludeSpo2Button_ = nullptr;
    UIStandardLabel* spo2NameLabel_ = nullptr;
    UIStandardLabel* spo2PortLabel_ = nullptr;
    UIStandardSelectButton* spo2NameSelector_ = nullptr;
    UIStandardSelectButton* spo2PortSelector_ = nullptr;
    UIStandardButton* spo2TestButton_ = nullptr;
};

} // namespace corvana
