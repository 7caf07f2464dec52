#pragma once

#include "app/settings/SettingsStore.h"

#include <QVariantMap>
#include <QWidget>

#include <array>
#include <memory>

namespace corvana {

class SettingsViewControllerDelegate;
class UISettingDemoSignalView;
class UISettingFilterView;
class UISettingsCustomWallView;
class UISettingsDeviceView;
class UISettingsECGRecordingView;
class UISettingsECGReview;
class UISettingsECGView;
class UISettingsEventView;
class UISettingsMeasureView;
class UISettingsPrintView;
class UISettingsStringsListView;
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
    UISettingsDeviceView* deviceView() const { return deviceView_; }
    UISettingDemoSignalView* demoView() const { return demoView_; }
    UISettingFilterView* filterView() const { return filterView_; }
    UISettingsPrintView* printView() const { return printView_; }
    UISettingsECGView* ecgView() const { return ecgView_; }
    UISettingsCustomWallView* customWallView() const { return customWallView_; }
    UISettingsECGReview* ecgReview() const { return ecgReview_; }
    UISettingsECGRecordingView* ecgRecordingView() const { return ecgRecordingView_; }
    UISettingsStringsListView* markView() const { return textLists_[0]; }
    UISettingsStringsListView* customDiagnosisView() const { return textLists_[1]; }
    UISettingsStringsListView* testReasonView() const { return textLists_[2]; }
    UISettingsStringsListView* stopReasonView() const { return textLists_[3]; }
    UISettingsStringsListView* medicalHistoryView() const { return textLists_[4]; }
    UISettingsStringsListView* testResultView() const { return textLists_[5]; }
    UISettingsStringsListView* conclusionView() const { return textLists_[6]; }
    UISettingsStringsListView* medView() const { return textLists_[7]; }
    UISettingsStringsListView* attendingView() const { return textLists_[8]; }

private:
    QRectF panelFrame(qreal designHeight) const;
    void buildSignalPrintDisplayAndListSections();

    std::unique_ptr<SettingsStore> store_;
    SettingsViewControllerDelegate* delegate_ = nullptr;
    UISettingsMeasureView* measureView_ = nullptr;
    UISettingsEventView* eventView_ = nullptr;
    UISettingsUnitView* unitView_ = nullptr;
    UISettingsDeviceView* deviceView_ = nullptr;
    UISettingDemoSignalView* demoView_ = nullptr;
    UISettingFilterView* filterView_ = nullptr;
    UISettingsPrintView* printView_ = nullptr;
    UISettingsECGView* ecgView_ = nullptr;
    UISettingsCustomWallView* customWallView_ = nullptr;
    UISettingsECGReview* ecgReview_ = nullptr;
    UISettingsECGRecordingView* ecgRecordingView_ = nullptr;
    std::array<UISettingsStringsListView*, 9> textLists_{};
};

} // namespace corvana
