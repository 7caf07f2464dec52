#include "app/settings/UISettingsMeasureView.h"

#include "app/settings/NumberSetting.h"
#include "app/settings/SettingsSectionControls.h"
#include "app/settings/SettingsStore.h"
#include "app/settings/UISettingsMeasureHelpViewController.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardBlockView.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardLabel.h"
#include "ecgtools/controls/UIStandardSelectButton.h"

#include <QIcon>

#include <tuple>
#include <utility>

namespace corvana {

namespace {

constexpr NumberSetting kThreshold{"measure_threshold_hr", 90, 90};
constexpr NumberSetting kLessJms{"measure_less_jms", 40, 40};
constexpr NumberSetting kMoreJms{"measure_more_jms", 40, 40};
constexpr NumberSetting kPercent{"measure_target_HR_percent", 80, 70, 90, 80, 80};
constexpr const char* kFormulaKey = "measure_target_HR_way";

constexpr const char* kHelpPicture = ":/UISettingsMeasureView.bundle/%1.svg";

// Rows and columns on the design canvas.
constexpr qreal kLabelLeft = 60;
constexpr qreal kLabelWidth = 330;
constexpr qreal kControlLeft = 400;
constexpr qreal kRowHeight = 60;
constexpr qreal kFieldWidth = 160;
constexpr qreal kFormulaTop = 60;
constexpr qreal kTargetTop = 160;
constexpr qreal kDeclineTop = 260;
constexpr qreal kSTBlockTop = 360;
constexpr qreal kSTBlockHeight = 380;
constexpr qreal kSTFirstRow = 120;
constexpr qreal kSTSecondRow = 220;
constexpr qreal kThresholdLeft = 169;
constexpr qreal kOffsetLeft = 581;
constexpr qreal kSTFieldWidth = 120;

QImage helpPicture(const char* name, const QSize& size)
{
    return QIcon(QString::fromLatin1(kHelpPicture).arg(QLatin1String(name))).pixmap(size).toImage();
}

} // namespace

UISettingsMeasureView::UISettingsMeasureView(const QRectF& frame, SettingsStore& store, float scale, QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , scale_(scale)
{
    setGeometry(widgetRect(frame));
    SettingsSectionControls::makeWhite(this);
    buildControls(scale);
    buildSTBlock(scale);
    reloadFromDictionary();
}

void UISettingsMeasureView::buildControls(float scale)
{
    const SettingsSectionControls c(scale);
    maxHRLabel_ = c.label(this, QRectF(kLabelLeft, kFormulaTop, kLabelWidth, kRowHeight), tr("Max. Pred. HR:"));
    predHRButton_ = new UIStandardSelectButton(c.frame(kControlLeft, kFormulaTop, 240, kRowHeight), scale, this);
    predHRButton_->setStyle(1);
    predHRButton_->setAvailableItems({NSItemObject(QStringLiteral("WHO"), MeasureSettings::kWHO),
                                      NSItemObject(QStringLiteral("AHA"), MeasureSettings::kAHA)});
    predHRButton_->setChangedHandler([this](const QString&) { formulaChanged(); });

    helpButton_ = new StandardStateButton(c.frame(660, kFormulaTop, kRowHeight, kRowHeight), this);
    const QSize side = helpButton_->size();
    helpButton_->setBackgroundImage(helpPicture("details", side), ControlState::Normal);
    helpButton_->setBackgroundImage(helpPicture("details_highlighted", side), ControlState::Highlighted);
    connect(helpButton_, &QAbstractButton::clicked, this, &UISettingsMeasureView::helpButtonAction);

    targetHRLabel_ = c.label(this, QRectF(kLabelLeft, kTargetTop, kLabelWidth, kRowHeight), tr("Target HR:"));
    percentHRInput_ = c.field(this, QRectF(kControlLeft, kTargetTop, kFieldWidth, kRowHeight),
                              QStringLiteral("^([7-8][0-9]|90)$"), QStringLiteral("70 - 90"), QStringLiteral("90"));
    targetHRUnitLabel_ = c.label(this, QRectF(kControlLeft + kFieldWidth, kTargetTop, kRowHeight, kRowHeight),
                                 QStringLiteral("%"), Qt::AlignCenter);

    // Shown as the section offers it; the rate is neither stored nor used.
    declineBPLabel_ = c.label(this, QRectF(kLabelLeft, kDeclineTop, kLabelWidth, kRowHeight), tr("BP Decline Rate ≤:"));
    percentBPDeclineInput_ = c.field(this, QRectF(kControlLeft, kDeclineTop, kFieldWidth, kRowHeight),
                                     QStringLiteral("^([1-2][0-9]|90)$"), QStringLiteral("10 - 20"), QStringLiteral("20"));
    declineBPUnitLabel_ = c.label(this, QRectF(kControlLeft + kFieldWidth, kDeclineTop, kRowHeight, kRowHeight),
                                  QStringLiteral("%"), Qt::AlignCenter);
}

void UISettingsMeasureView::buildSTBlock(float scale)
{
    const SettingsSectionControls c(scale);
    stBlock_ = c.block(this, kSTBlockTop, width(), kSTBlockHeight, tr("ST"));
    const QString offsetPattern = QStringLiteral("^([4-8][0-9]|90)$");
    const auto row = [&](qreal top, const QString& sign, const QString& initial) {
        c.label(stBlock_, QRectF(kLabelLeft, top, kThresholdLeft - kLabelLeft, kRowHeight), sign);
        auto* bpm = c.label(stBlock_, QRectF(300, top, 80, kRowHeight), QStringLiteral("bpm"));
        c.label(stBlock_, QRectF(400, top, kOffsetLeft - 400, kRowHeight), QStringLiteral("ST = J +"));
        auto* field = c.field(stBlock_, QRectF(kOffsetLeft, top, kSTFieldWidth, kRowHeight), offsetPattern,
                              QStringLiteral("40 - 90"), initial);
        c.label(stBlock_, QRectF(kOffsetLeft + kSTFieldWidth + 10, top, 60, kRowHeight), QStringLiteral("ms"));
        return std::make_pair(bpm, field);
    };
    std::tie(bpmLabel1_, lessThresholdJmsInput_) = row(kSTFirstRow, QStringLiteral("HR ≤"), QStringLiteral("60"));
    std::tie(bpmLabel2_, moreThresholdJmsInput_) = row(kSTSecondRow, QStringLiteral("HR ＞"), QStringLiteral("40"));
    // One threshold serves both rows, so it sits between them.
    hrThresholdInput_ = c.field(stBlock_, QRectF(kThresholdLeft, (kSTFirstRow + kSTSecondRow) / 2, kSTFieldWidth, kRowHeight),
                                QStringLiteral("^(9[0-9]|1[0-1][0-9]|120)$"), QStringLiteral("90 - 120"),
                                QStringLiteral("120"));
}

float UISettingsMeasureView::thresholdST() const
{
    return static_cast<float>(kThreshold.fromVariant(hrThresholdInput_->text()));
}

float UISettingsMeasureView::lessThanThreshold() const
{
    return static_cast<float>(kLessJms.fromVariant(lessThresholdJmsInput_->text()));
}

float UISettingsMeasureView::moreThanThreshold() const
{
    return static_cast<float>(kMoreJms.fromVariant(moreThresholdJmsInput_->text()));
}

float UISettingsMeasureView::targetPercent() const
{
    return static_cast<float>(kPercent.fromVariant(percentHRInput_->text()));
}

int UISettingsMeasureView::formula() const
{
    return predHRButton_->inner() == MeasureSettings::kWHO ? MeasureSettings::kWHO : MeasureSettings::kAHA;
}

MeasureSettings UISettingsMeasureView::currentSettings() const
{
    return {thresholdST(), lessThanThreshold(), moreThanThreshold(), formula(), targetPercent()};
}

void UISettingsMeasureView::save()
{
    store_.setValue(kThreshold.name(), double(thresholdST()));
    store_.setValue(kMoreJms.name(), double(moreThanThreshold()));
    store_.setValue(kLessJms.name(), double(lessThanThreshold()));
    store_.setValue(QString::fromLatin1(kFormulaKey), qint64(formula()));
    store_.setValue(kPercent.name(), double(targetPercent()));
}

void UISettingsMeasureView::reloadFromDictionary()
{
    hrThresholdInput_->setText(kThreshold.readText(store_));
    lessThresholdJmsInput_->setText(kLessJms.readText(store_));
    moreThresholdJmsInput_->setText(kMoreJms.readText(store_));
    const int stored = store_.value(QString::fromLatin1(kFormulaKey)).toInt();
    showFormula(stored < MeasureSettings::kAHA ? MeasureSettings::kWHO : MeasureSettings::kAHA);
    percentHRInput_->setText(kPercent.readText(store_));
}

void UISettingsMeasureView::showFormula(int formula)
{
    predHRButton_->setTitle(formula == MeasureSettings::kWHO ? QStringLiteral("WHO") : QStringLiteral("AHA"));
    predHRButton_->setInner(static_cast<float>(formula));
    formulaChanged();
}

void UISettingsMeasureView::formulaChanged()
{
    setToolTip(helpText());
}

QString UISettingsMeasureView::helpText() const
{
    if (formula() == MeasureSettings::kWHO)
        return tr("Max. Pred. HR = 220 - age.");
    return tr("Age < 25:\nMax. Pred. HR = 160\n\nAge > 75:\nMax. Pred. HR = 115\n\n"
              "Age 25~75:\nMax. Pred. HR = 160 - (age - 25)*45/50");
}

void UISettingsMeasureView::helpButtonAction()
{
    auto* help = new UISettingsMeasureHelpViewController(scale_, this);
    help->setFromView(this);
    help->setFromViewRect(helpButton_->geometry());
    help->setHelpString(helpText());
    help->present();
}

} // namespace corvana
