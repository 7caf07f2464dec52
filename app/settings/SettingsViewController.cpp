#include "app/settings/SettingsViewController.h"

#include "app/settings/SettingsViewControllerDelegate.h"
#include "app/settings/UISettingsEventView.h"
#include "app/settings/UISettingsMeasureView.h"
#include "app/settings/UISettingsUnitView.h"
#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/util/Tolvane.h"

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
    for (QWidget* panel : {static_cast<QWidget*>(measureView_), static_cast<QWidget*>(eventView_),
                           static_cast<QWidget*>(unitView_)})
        panel->hide();
}

} // namespace corvana
