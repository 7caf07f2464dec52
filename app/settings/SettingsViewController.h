#pragma once

#include "app/settings/SettingsStore.h"

#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace corvana {

class SettingsViewControllerDelegate;
class UISettingsEventView;
class UISettingsMeasureView;
class UISettingsUnitView;

// The one settings store of the application and the controller of the settings screen.
// It owns the settings dictionary (through `store()`) and one section object per settings
// section; the sections' getters are the typed way every other subsystem reads a setting.
// The section objects exist from `viewDidLoad()` on, which the main screen runs at its
// first refresh; until then their accessors answer null.
//
// Threads: created on the main thread at launch; the store may be read from any thread.
class SettingsViewController : public QWidget
{
    Q_OBJECT
public:
    // Made on first call (at launch) and kept for the life of the process. When the
    // settings file was unreadable, the user is told so once it is made.
    static SettingsViewController& defaultSettings();

    explicit SettingsViewController(std::unique_ptr<SettingsStore> store, QWidget* parent = nullptr);
    ~SettingsViewController() override;

    SettingsStore& store() { return *store_; }
    const SettingsStore& store() const { return *store_; }
    QVariantMap settingsDictionary() const { return store_->settingsDictionary(); }
    void setSettingsDictionary(const QVariantMap& dictionary) { store_->setSettingsDictionary(dictionary); }
    // False when the file could not be written; the caller tells the user.
    bool saveSettings() { return store_->saveSettings(); }

    // Non-owning; the delegate clears itself (setDelegate(nullptr)) before it goes away.
    void setDelegate(SettingsViewControllerDelegate* delegate) { delegate_ = delegate; }
    SettingsViewControllerDelegate* delegate() const { return delegate_; }

    // Builds the section panels once; later calls change nothing.
    void viewDidLoad();

    UISettingsMeasureView* measureView() const { return measureView_; }
    UISettingsEventView* eventView() const { return eventView_; }
    UISettingsUnitView* unitView() const { return unitView_; }

private:
    QRectF panelFrame(qreal designHeight) const;

    std::unique_ptr<SettingsStore> store_;
    SettingsViewControllerDelegate* delegate_ = nullptr;
    UISettingsMeasureView* measureView_ = nullptr;
    UISettingsEventView* eventView_ = nullptr;
    UISettingsUnitView* unitView_ = nullptr;
};

} // namespace corvana
