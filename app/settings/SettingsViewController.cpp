#include "app/settings/SettingsViewController.h"

#include "app/settings/SettingsViewControllerDelegate.h"
#include "app/settings/UISettingDemoSignalView.h"
#include "app/settings/UISettingFilterView.h"
#include "app/settings/UISettingsCustomWallView.h"
#include "app/settings/UISettingsDeviceView.h"
#include "app/settings/UISettingsECGRecordingView.h"
#include "app/settings/UISettingsECGReview.h"
#include "app/settings/UISettingsECGView.h"
#include "app/settings/UISettingsEventView.h"
#include "app/settings/UISettingsMeasureView.h"
#include "app/settings/UISettingsPrintView.h"
#include "app/settings/UISettingsStringsListView.h"
#include "app/settings/UISettingsUnitView.h"
#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/util/Tolvane.h"

#include <QCoreApplication>

namespace corvana {

namespace {

// The screen and its panels on the design canvas: the menu column ends at 400, panels
// start 3 to its right, below the title bar.
constexpr qreal kDesignWidth = 1920;
constexpr qreal kDesignHeight = 1662;
constexpr qreal kPanelLeft = 403;
constexpr qreal kPanelTop = 58;
constexpr qreal kTallPanelHeight = 1460;
constexpr qreal kShortPanelHeight = 1260;
constexpr qreal kPrintPanelWidth = 1500;

// The text lists: key, block title, and whether the panel is the tall one.
struct TextList
{
    const char* key;
    const char* name;
    bool tall;
};
constexpr TextList kTextLists[] = {
    {"MarkArray", QT_TRANSLATE_NOOP("SettingsViewController", "Symptom"), true},
    {"CustomDisagnosis_KEY", QT_TRANSLATE_NOOP("SettingsViewController", "Term"), true},
    {"Test_reasonArray", QT_TRANSLATE_NOOP("SettingsViewController", "Test reason"), false},
    {"End_of_test_reasonArray", QT_TRANSLATE_NOOP("SettingsViewController", "End of test reason"), false},
    {"Medical_historyArray", QT_TRANSLATE_NOOP("SettingsViewController", "Medical history"), false},
    {"Test_resultArray", QT_TRANSLATE_NOOP("SettingsViewController", "Test result"), false},
    {"ConclusionArray", QT_TRANSLATE_NOOP("SettingsViewController", "Conclusion"), false},
    {"MedsArray", QT_TRANSLATE_NOOP("SettingsViewController", "Med"), false},
    {"AttendingArray", QT_TRANSLATE_NOOP("SettingsViewController", "Attending"), false},
};

} // namespace

SettingsViewController& SettingsViewController::defaultSettings()
{
    static SettingsViewController* const instance = [] {
        // Kept to the end of the process, like the application it belongs to.
        auto* made = new SettingsViewController(std::make_unique<SettingsStore>());
        if (!made->store().startupNotice().isEmpty())
            Tolvane::alertWith(made->store().startupNotice());
        return made;
    }();
    return *instance;
}

SettingsViewController::SettingsViewController(std::unique_ptr<SettingsStore> store, QWidget* parent)
    : QWidget(parent)
    , store_(std::move(store))
{
    zkStressTestGlobal::defaultGlobal();
    const float scale = zkStressTestGlobal::uiScaleFactor();
    resize(QSizeF(kDesignWidth * scale, kDesignHeight * scale).toSize());
}

SettingsViewController::~SettingsViewController() = default;

QRectF SettingsViewController::panelFrame(qreal designHeight) const
{
    const float scale = zkStressTestGlobal::uiScaleFactor();
    const qreal left = kPanelLeft * scale;
    return QRectF(left, kPanelTop * scale, width() - left, designHeight * scale);
}

void SettingsViewController::viewDidLoad()
{
    if (unitView_)
        return;
    const float scale = zkStressTestGlobal::uiScaleFactor();
    measureView_ = new UISettingsMeasureView(panelFrame(kShortPanelHeight), *store_, scale, this);
    eventView_ = new UISettingsEventView(panelFrame(kTallPanelHeight), *store_, scale, this);
    unitView_ = new UISettingsUnitView(panelFrame(kTallPanelHeight), *store_, scale, this);
    eventView_->setUnitView(unitView_);
    eventView_->changeSTLabel();
    unitView_->setSTUnitChangedHandler([this] { eventView_->changeSTLabel(); });
    // The device panel shares the print panel's frame.
    QRectF devicePanel = panelFrame(kTallPanelHeight);
    devicePanel.setWidth(kPrintPanelWidth * scale);
    deviceView_ = new UISettingsDeviceView(devicePanel, *store_, scale, StressECGDeviceManager::share(), this);
    for (QWidget* panel : {static_cast<QWidget*>(measureView_), static_cast<QWidget*>(eventView_),
                           static_cast<QWidget*>(unitView_), static_cast<QWidget*>(deviceView_)})
        panel->hide();
    buildSignalPrintDisplayAndListSections();
}

void SettingsViewController::buildSignalPrintDisplayAndListSections()
{
    const float scale = zkStressTestGlobal::uiScaleFactor();
    const QRectF tall = panelFrame(kTallPanelHeight);
    const QRectF print(tall.topLeft(), QSizeF(kPrintPanelWidth * scale, tall.height()));
    filterView_ = new UISettingFilterView(tall, *store_, scale, this);
    demoView_ = new UISettingDemoSignalView(tall, *store_, scale, this);
    printView_ = new UISettingsPrintView(print, *store_, scale, this);
    ecgView_ = new UISettingsECGView(print, *store_, scale, this);
    customWallView_ = new UISettingsCustomWallView(print, *store_, scale, this);
    ecgReview_ = new UISettingsECGReview(print, *store_, scale, this);
    ecgRecordingView_ = new UISettingsECGRecordingView(print, *store_, scale, this);
    for (std::size_t i = 0; i < std::size(kTextLists); ++i) {
        const TextList& list = kTextLists[i];
        textLists_[i] = new UISettingsStringsListView(
            panelFrame(list.tall ? kTallPanelHeight : kShortPanelHeight), *store_, scale, QString::fromLatin1(list.key),
            QCoreApplication::translate("SettingsViewController", list.name), this);
    }
    for (QWidget* panel : std::initializer_list<QWidget*>{filterView_, demoView_, printView_, ecgView_, customWallView_,
                                                          ecgReview_, ecgRecordingView_})
        panel->hide();
    for (QWidget* panel : textLists_)
        panel->hide();
}

} // namespace corvana
