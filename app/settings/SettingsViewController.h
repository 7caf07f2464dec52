#pragma once

#include "app/settings/SettingsStore.h"

#include <QVariantMap>
#include <QWidget>

class QLabel;

#include <array>
#include <memory>

namespace corvana {

class StandardStateButton;

class SettingsMainScreen;
class SettingsViewControllerDelegate;
class UISettingDemoSignalView;
class UISettingFilterView;
class UISettingsCustomWallView;
class UISettingsDeviceView;
class UISettingsECGRecordingView;
class UISettingsECGReview;
class UISettingsECGView;
class UISettingsEventView;
class UISettingsMenuTableView;
class UISettingsMeasureView;
class UISettingsPrintView;
class UISettingsStringsListView;
class UISettingsUnitView;
class ZKEditProtocolView;

// The one settings store of the application and the controller of the settings screen.
// It owns the settings dictionary (through `store()`) and one section object per settings
// section; the sections' getters are the typed way every other subsystem reads a setting.
// The section objects exist from `viewDidLoad()` on, which the main screen runs at its
// first refresh; until then their accessors answer null.
//
// The screen: a title, a menu of eleven rows at the left, one section panel at a time at the
// right, and Confirm, Cancel and Reset. Edits stay in the panels until Confirm saves every
// section in one pass and writes the file, or Cancel shows the stored values again. While a
// test runs, the rows that do not respond leave their panels read-only, so the one panel the
// screen opens on cannot change the test's source of ECG half-way.
//
// Threads: created on the main thread at launch; the store may be read from any thread.
class SettingsViewController : public QWidget
{
    Q_OBJECT
public:
    // Made on first call (at launch) and kept for the life of the process. When the
    // settings file was unreadable, the user is told so once it is made.
    static SettingsViewController& defaultSettings();

    // The screen is laid out on the design canvas times `scale`, the UI scale factor.
    SettingsViewController(std::unique_ptr<SettingsStore> store, float scale, QWidget* parent = nullptr);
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

    // Non-owning: the main screen, whose state decides the menu rows and the protocol save.
    // Without one the screen acts as at home.
    void setMainScreen(SettingsMainScreen* mainScreen) { mainScreen_ = mainScreen; }

    // Builds the screen and its section panels once; later calls change nothing.
    void viewDidLoad();
    // Each time the screen is shown: the Demo panel, the rows for the main screen's state.
    void viewDidAppear();

    // Confirm: saves every section and writes the file. When the file cannot be written the
    // user is told and the screen stays open; the settings apply until the program ends.
    void saveAndExit();
    // Cancel: every panel shows the stored values again; nothing is written.
    void cancelAndExit();
    void exit();
    void reloadSettingsFromDictionary();
    // Reset asks first; only "Reset" restores the default settings.
    void resetDefaultSettingsAction();
    // The default settings replace the file and the dictionary together, then every panel
    // shows them, and a change of the stored device is handled as after Confirm; false (and an
    // alert) leaves settings and panels as they were.
    bool resetDefaultCustomerSetting();
    // A new protocol editor for the kind of the stored exercise device; unsaved edits of the
    // old one are lost.
    void reloadProtocolView();
    // Shows the panel of that section (1 to 21) alone; any other number hides them all.
    void mainViewChangedTo(int section);

    // The panel of a section number, or null.
    QWidget* panel(int section) const;
    UISettingsMenuTableView* menuTableView() const { return menuTableView_; }
    QLabel* settingsLabel() const { return settingsLabel_; }
    StandardStateButton* confirmButton() const { return confirmButton_; }
    StandardStateButton* cancelButton() const { return cancelButton_; }
    StandardStateButton* resetButton() const { return resetButton_; }
    ZKEditProtocolView* protocolView() const { return protocolView_; }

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

protected:
    void showEvent(QShowEvent* event) override;
    // Closing the window is a Cancel.
    void closeEvent(QCloseEvent* event) override;

private:
    static constexpr int kSectionCount = 21;

    QRectF panelFrame(qreal designHeight) const;
    QRectF design(qreal x, qreal y, qreal width, qreal height) const;
    int currentState() const;
    void buildTitleAndButtons();
    void buildMenu();
    void buildSections();
    void buildTextLists();
    ZKEditProtocolView* makeProtocolView(const QPoint& origin);
    // Panels of rows that do not respond in this state are read-only, and so is Reset.
    void applyRowStates();
    void protocolSaved(const QString& pretest, const QString& stress, const QString& recovery);
    // Another exercise device is now stored: the protocol editor and the main screen follow it.
    void storedDeviceChanged();

    std::unique_ptr<SettingsStore> store_;
    SettingsViewControllerDelegate* delegate_ = nullptr;
    SettingsMainScreen* mainScreen_ = nullptr;
    const float scale_;
    bool exiting_ = false;

    QLabel* settingsLabel_ = nullptr;
    QWidget* bottomTitleLabelView_ = nullptr;
    StandardStateButton* confirmButton_ = nullptr;
    StandardStateButton* cancelButton_ = nullptr;
    StandardStateButton* resetButton_ = nullptr;
    UISettingsMenuTableView* menuTableView_ = nullptr;
    QWidget* separatView_ = nullptr;
    ZKEditProtocolView* protocolView_ = nullptr;
    // By section number; index 0 is unused.
    std::array<QWidget*, kSectionCount + 1> panels_{};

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
