#include "app/settings/UISettingsPrintView.h"

#include "app/settings/LeadNumber.h"
#include "app/settings/NumberSetting.h"
#include "app/settings/SettingsSectionControls.h"
#include "app/settings/SettingsStore.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/StandardPalette.h"
#include "ecgtools/controls/UIStandardBlockView.h"
#include "ecgtools/controls/UIStandardCheckBoxButton.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardLabel.h"
#include "ecgtools/controls/UIStandardRadioSelectButton.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "ecgtools/util/EcgBatch.h"

#include <QFontMetricsF>

namespace corvana {

namespace {

constexpr const char* kRealTimeKey = "Print_Real_Time";
constexpr const char* kInstitutionKey = "Print_Title_Institution";
constexpr const char* kReportKey = "Print_Title_Report";
constexpr const char* kLandscapeKey = "Print_isLandScape";
constexpr const char* kLayout12Key = "Print_Layout_12x1";
constexpr const char* kLayout6Key = "Print_Layout_6x2";
constexpr const char* kLayout3Key = "Print_Layout_3x4";
constexpr const char* kLead6x2Key = "Print_Layout_6x2_ExtLead";
constexpr const char* kLead3x4Key = "Print_Layout_3x4_ExtLead";
constexpr const char* kContinuousKey = "Print_Layout_Continunce";
constexpr const char* kSynchronousKey = "Print_Layout_Synchronization";
constexpr const char* kSummaryKey = "Print_SummaryReport";
constexpr const char* kTabularKey = "Print_TabularsReport";
constexpr const char* kTrendKey = "Print_TrendReport";
constexpr const char* kCyclesKey = "Print_CyclesReport";
constexpr const char* kPanoKey = "Print_PanoReport";
constexpr const char* kPanoLeadKey = "Print_Pano_Lead";
constexpr const char* kPreTestKey = "Print_PreTest";
constexpr const char* kStressKey = "Print_Stress";
constexpr const char* kRecoveryKey = "Print_Recovery";
constexpr const char* kMarkKey = "Print_Mark";

// The printable A4 area; the page geometry multiplies it by 11.811 px/mm, so a value that
// is no positive size, or beyond any paper, takes the default rather than break the page.
constexpr double kDefaultLongSide = 289.01025;
constexpr double kDefaultShortSide = 191.97357;
constexpr double kLargestSide = 1000;
constexpr NumberSetting kLongSide{"Print_Calibration_Long_KEY", kDefaultLongSide, 0, kLargestSide, kDefaultLongSide,
                                  kDefaultLongSide};
constexpr NumberSetting kShortSide{"Print_Calibration_Shore_KEY", kDefaultShortSide, 0, kLargestSide,
                                   kDefaultShortSide, kDefaultShortSide};

// The default printable lengths less 5 mm, at 25 mm/s; they do not follow the calibration.
constexpr float kLandscapeSeconds = 11.36041f;
constexpr float kPortraitSeconds = 7.478943f;

constexpr int64_t kLandscape = 0;
constexpr int64_t kPortrait = 1;
constexpr int64_t kStyle12x1 = 0;
constexpr int64_t kStyle6x2 = 1;
constexpr int64_t kStyle3x4 = 2;

const QString kDefaultReportTitle = QStringLiteral("ECG Report");
// Letters, digits, white space and CJK (U+2E80..U+9FFF).
const QString kInstitutionPattern = QStringLiteral("^[a-zA-Z0-9\\s\u2E80-\u9FFF]{0,40}$");
const QString kReportPattern = QStringLiteral("^[a-zA-Z0-9\\s\u2E80-\u9FFF]{3,40}$");

// Design canvas.
constexpr qreal kContentExtraHeight = 800;
constexpr qreal kAutoPrintHeight = 230;
constexpr qreal kTitleHeight = 321;
constexpr qreal kFormatHeight = 240;
constexpr qreal kLayoutHeight = 408;
constexpr qreal kOptionHeight = 320;
constexpr qreal kStageHeight = 240;
constexpr qreal kLabelLeft = 77;
constexpr qreal kLabelTop = 105;
constexpr qreal kLabelWidth = 180;
constexpr qreal kLabelHeight = 56;
constexpr qreal kLabelTextSize = 36;
constexpr qreal kFieldGap = 20;
constexpr qreal kFieldWidth = 513;
constexpr qreal kOrientationWidth = 300;
constexpr qreal kRowGap = 30;
constexpr qreal kRadioLeft = 33;
constexpr qreal kRadioTop = 95;
constexpr qreal kRadioWidth = 200;
constexpr qreal kRadioHeight = 90;
constexpr qreal kRadioOverlap = 10;
constexpr qreal kLeadSelectorGap = 10;
constexpr qreal kLeadSelectorWidth = 180;
constexpr qreal kSyncLeft = 440;
constexpr qreal kSyncSecondLeft = 760;
constexpr qreal kSyncWidth = 300;
constexpr qreal kCheckBoxTop = 90;
constexpr qreal kCheckBoxTitleLeft = 80;
constexpr qreal kCheckBoxPadding = 20;
constexpr qreal kCheckBoxGap = 30;
constexpr qreal kPanoLeadWidth = 156;

const QColor kLabelColour = QColor::fromRgbF(0.3f, 0.31f, 0.38f);

// The section's own label look: larger and darker than the standard label.
void printLabel(const SettingsSectionControls& c, QWidget* parent, qreal top, const QString& text)
{
    UIStandardLabel* label = c.label(parent, QRectF(kLabelLeft, top, kLabelWidth, kLabelHeight), text,
                                     Qt::AlignRight | Qt::AlignVCenter);
    label->setFont(StandardFonts::regular(kLabelTextSize * c.scale()));
    palette::setTextColor(label, kLabelColour);
}

QRectF fieldFrame(qreal top, qreal width)
{
    return QRectF(kLabelLeft + kLabelWidth + kFieldGap, top, width, kLabelHeight);
}

} // namespace

UISettingsPrintView::UISettingsPrintView(const QRectF& frame, SettingsStore& store, float scale, QWidget* parent)
    : QWidget(parent)
    , store_(store)
{
    setGeometry(widgetRect(frame));
    const SettingsSectionControls c(scale);
    // The content is taller than the panel; it stays where it is, clipped by the panel.
    mainView_ = new QWidget(this);
    mainView_->setGeometry(0, 0, width(), height() + qRound(kContentExtraHeight * scale));
    SettingsSectionControls::makeWhite(mainView_);
    buildAutoPrintBlock(c);
    buildTitleBlock(c);
    buildFormatBlock(c);
    buildLayoutBlock(c);
    buildOptionBlock(c);
    buildStageBlock(c);
    buildCalibrationFields(c);
    reloadFromDictionary();
}

void UISettingsPrintView::buildAutoPrintBlock(const SettingsSectionControls& c)
{
    autoPrintBlock_ = c.block(mainView_, SettingsSectionControls::kFirstBlockTop, width(), kAutoPrintHeight,
                              tr("Automatic Printing"));
    offAutoPrintButton_ = c.radio(autoPrintBlock_, QRectF(kRadioLeft, kRadioTop, kRadioWidth, kRadioHeight), tr("OFF"));
    onAutoPrintButton_ = c.radio(autoPrintBlock_, QRectF(kRadioLeft + kRadioWidth, kRadioTop, kRadioWidth, kRadioHeight),
                                 tr("ON"));
    for (UIStandardRadioSelectButton* b : {offAutoPrintButton_, onAutoPrintButton_})
        connect(b, &QAbstractButton::clicked, this, [this, b] { autoPrintButtonAction(b); });
}

void UISettingsPrintView::buildTitleBlock(const SettingsSectionControls& c)
{
    titleBlock_ = c.block(mainView_, c.topAfter(autoPrintBlock_), width(), kTitleHeight, tr("Title"));
    printLabel(c, titleBlock_, kLabelTop, tr("Institution:"));
    institutionInput_ = c.field(titleBlock_, fieldFrame(kLabelTop, kFieldWidth), kInstitutionPattern, QString(), QString());
    const qreal reportTop = kLabelTop + kLabelHeight + kRowGap;
    printLabel(c, titleBlock_, reportTop, tr("Report:"));
    reportTitleInput_ = c.field(titleBlock_, fieldFrame(reportTop, kFieldWidth), kReportPattern, QString(),
                                kDefaultReportTitle);
}

void UISettingsPrintView::buildFormatBlock(const SettingsSectionControls& c)
{
    formatBlock_ = c.block(mainView_, c.topAfter(titleBlock_), width(), kFormatHeight, tr("Print Format"));
    printLabel(c, formatBlock_, kLabelTop, QStringLiteral("A4:"));
    isPrintLandScapeButton_ = selector(c, formatBlock_, fieldFrame(kLabelTop, kOrientationWidth), kLandscapeKey);
    isPrintLandScapeButton_->setAvailableItems(
        {NSItemObject(tr("Landscape"), float(kLandscape)), NSItemObject(tr("Portrait"), float(kPortrait))});
}

void UISettingsPrintView::buildLayoutBlock(const SettingsSectionControls& c)
{
    layoutBlock_ = c.block(mainView_, c.topAfter(formatBlock_), width(), kLayoutHeight, tr("Layout"));
    const qreal rowStep = kRadioHeight - kRadioOverlap;
    const auto layoutRadio = [&](int row, const QString& title) {
        return c.radio(layoutBlock_, QRectF(kRadioLeft, kRadioTop + row * rowStep, kRadioWidth, kRadioHeight), title);
    };
    const auto leadSelector = [&](int row, const char* key) {
        const qreal top = kRadioTop + row * rowStep + (kRadioHeight - kLabelHeight) / 2;
        return selector(c, layoutBlock_,
                        QRectF(kRadioLeft + kRadioWidth + kLeadSelectorGap, top, kLeadSelectorWidth, kLabelHeight), key);
    };
    layout12Button_ = layoutRadio(0, QStringLiteral("12x1"));
    layout6Button_ = layoutRadio(1, QStringLiteral("6x2 + "));
    lead6x2SelectButton_ = leadSelector(1, kLead6x2Key);
    layout3Button_ = layoutRadio(2, QStringLiteral("3x4 + "));
    lead3x4SelectButton_ = leadSelector(2, kLead3x4Key);
    for (UIStandardSelectButton* s : {lead6x2SelectButton_, lead3x4SelectButton_})
        s->setAvailableItems(leadItems());
    for (UIStandardRadioSelectButton* b : layoutGroup())
        connect(b, &QAbstractButton::clicked, this, [this, b] { layoutButtonAction(b); });

    // Centred between the two rows that have a rhythm lead.
    const qreal syncTop = kRadioTop + 1.5 * rowStep;
    continunceButton_ = c.radio(layoutBlock_, QRectF(kSyncLeft, syncTop, kSyncWidth, kRadioHeight), tr("Continuous"));
    synchronizationButton_ = c.radio(layoutBlock_, QRectF(kSyncSecondLeft, syncTop, kSyncWidth, kRadioHeight),
                                     tr("Synchronous"));
    for (UIStandardRadioSelectButton* b : {continunceButton_, synchronizationButton_})
        connect(b, &QAbstractButton::clicked, this, [this, b] { CSButtonAction(b); });
}

QList<UIStandardCheckBoxButton*> UISettingsPrintView::checkBoxRow(const SettingsSectionControls& c,
                                                                 UIStandardBlockView* block, const QStringList& titles)
{
    // Each box as wide as its title needs, so translated titles are not cut.
    const QFontMetricsF metrics(StandardFonts::regular(SettingsSectionControls::kTextSize * c.scale()));
    QList<UIStandardCheckBoxButton*> row;
    qreal x = kRadioLeft;
    for (const QString& title : titles) {
        const qreal boxWidth = kCheckBoxTitleLeft + metrics.horizontalAdvance(title) / c.scale() + kCheckBoxPadding;
        row.append(c.checkBox(block, QRectF(x, kCheckBoxTop, boxWidth, kRadioHeight), title));
        x += boxWidth + kCheckBoxGap;
    }
    return row;
}

void UISettingsPrintView::buildOptionBlock(const SettingsSectionControls& c)
{
    optionBlock_ = c.block(mainView_, c.topAfter(layoutBlock_), width(), kOptionHeight, tr("Option"));
    const auto boxes = checkBoxRow(c, optionBlock_, {tr("Summary"), tr("Tabular"), tr("Trend"), tr("Cycle"),
                                                     tr("Disclosure")});
    summaryReportButton_ = boxes[0];
    tabularsReportButton_ = boxes[1];
    trendReportButton_ = boxes[2];
    cyclesReportButton_ = boxes[3];
    panoReportButton_ = boxes[4];
    connect(panoReportButton_, &QAbstractButton::clicked, this, &UISettingsPrintView::panoReportButtonAction);
    const qreal left = (panoReportButton_->geometry().right() + 1) / c.scale() + kLeadSelectorGap;
    panoLeadSelector_ = selector(c, optionBlock_,
                                 QRectF(left, kCheckBoxTop + (kRadioHeight - kLabelHeight) / 2, kPanoLeadWidth,
                                        kLabelHeight),
                                 kPanoLeadKey);
    panoLeadSelector_->setAvailableItems(leadItems());
}

void UISettingsPrintView::buildStageBlock(const SettingsSectionControls& c)
{
    stageBlock_ = c.block(mainView_, c.topAfter(optionBlock_), width(), kStageHeight, tr("Stage"));
    const auto boxes = checkBoxRow(c, stageBlock_, {tr("PreTest"), tr("Stress"), tr("Recovery"), tr("Event")});
    pretestButton_ = boxes[0];
    stressButton_ = boxes[1];
    recoveryButton_ = boxes[2];
    markButton_ = boxes[3];
}

void UISettingsPrintView::buildCalibrationFields(const SettingsSectionControls& c)
{
    // Edited only in the settings file: built to carry the values, never shown.
    calibrationLongInput_ = c.field(this, fieldFrame(0, kFieldWidth), QString(), QString(), QString());
    calibrationShortInput_ = c.field(this, fieldFrame(0, kFieldWidth), QString(), QString(), QString());
    calibrationLongInput_->hide();
    calibrationShortInput_->hide();
}

UIStandardSelectButton* UISettingsPrintView::selector(const SettingsSectionControls& c, QWidget* parent,
                                                      const QRectF& designFrame, const char* key)
{
    const QRectF f = c.frame(designFrame.x(), designFrame.y(), designFrame.width(), designFrame.height());
    auto* button = new UIStandardSelectButton(f, c.scale(), parent);
    button->setStyle(1);
    button->setChangedHandler([this, button, key](const QString&) {
        store_.setValue(QString::fromLatin1(key), qint64(button->inner()));
    });
    return button;
}

QList<UIStandardRadioSelectButton*> UISettingsPrintView::layoutGroup() const
{
    return {layout12Button_, layout6Button_, layout3Button_};
}

QList<UISettingsPrintView::CheckBoxKey> UISettingsPrintView::checkBoxKeys() const
{
    return {{kSummaryKey, summaryReportButton_}, {kTabularKey, tabularsReportButton_},
            {kTrendKey, trendReportButton_},     {kCyclesKey, cyclesReportButton_},
            {kPanoKey, panoReportButton_},       {kPreTestKey, pretestButton_},
            {kStressKey, stressButton_},         {kRecoveryKey, recoveryButton_},
            {kMarkKey, markButton_}};
}

void UISettingsPrintView::autoPrintButtonAction(UIStandardRadioSelectButton* sender)
{
    SettingsSectionControls::selectOnly({offAutoPrintButton_, onAutoPrintButton_}, sender);
}

void UISettingsPrintView::layoutButtonAction(UIStandardRadioSelectButton* sender)
{
    SettingsSectionControls::selectOnly(layoutGroup(), sender);
    const bool withRhythmLead = sender != layout12Button_;
    lead6x2SelectButton_->setEnabled(sender == layout6Button_);
    lead3x4SelectButton_->setEnabled(sender == layout3Button_);
    continunceButton_->setEnabled(withRhythmLead);
    synchronizationButton_->setEnabled(withRhythmLead);
}

void UISettingsPrintView::CSButtonAction(UIStandardRadioSelectButton* sender)
{
    SettingsSectionControls::selectOnly({continunceButton_, synchronizationButton_}, sender);
}

void UISettingsPrintView::panoReportButtonAction()
{
    panoLeadSelector_->setEnabled(panoReportButton_->isSelected());
}

bool UISettingsPrintView::storedSwitch(const char* key) const
{
    return store_.value(QString::fromLatin1(key)).toBool();
}

void UISettingsPrintView::showStoredLead(UIStandardSelectButton* selector, const char* key)
{
    showLead(selector, leadNumberFromSetting(store_.value(QString::fromLatin1(key)), key));
}

void UISettingsPrintView::showOrientation()
{
    const bool portrait = store_.value(QString::fromLatin1(kLandscapeKey)).toLongLong() != kLandscape;
    isPrintLandScapeButton_->setTitle(portrait ? tr("Portrait") : tr("Landscape"));
    isPrintLandScapeButton_->setInner(float(portrait ? kPortrait : kLandscape));
}

double UISettingsPrintView::storedLongSide() const
{
    return kLongSide.read(store_);
}

double UISettingsPrintView::storedShortSide() const
{
    return kShortSide.read(store_);
}

void UISettingsPrintView::reloadFromDictionary()
{
    const bool realTime = storedSwitch(kRealTimeKey);
    onAutoPrintButton_->setSelected(realTime);
    offAutoPrintButton_->setSelected(!realTime);

    institutionInput_->setText(store_.value(QString::fromLatin1(kInstitutionKey)).toString());
    reportTitleInput_->setText(store_.value(QString::fromLatin1(kReportKey), kDefaultReportTitle).toString());
    showOrientation();

    // With several layouts stored the last wins; with none, no radio is chosen.
    const std::pair<const char*, UIStandardRadioSelectButton*> layouts[] = {
        {kLayout12Key, layout12Button_}, {kLayout6Key, layout6Button_}, {kLayout3Key, layout3Button_}};
    for (const auto& [key, button] : layouts) {
        button->setSelected(storedSwitch(key));
        if (button->isSelected())
            layoutButtonAction(button);
    }
    showStoredLead(lead3x4SelectButton_, kLead3x4Key);
    showStoredLead(lead6x2SelectButton_, kLead6x2Key);
    continunceButton_->setSelected(storedSwitch(kContinuousKey));
    synchronizationButton_->setSelected(storedSwitch(kSynchronousKey));

    for (const CheckBoxKey& box : checkBoxKeys())
        box.button->setSelected(storedSwitch(box.key));
    panoReportButtonAction();
    showStoredLead(panoLeadSelector_, kPanoLeadKey);

    calibrationLongInput_->setText(QString::number(storedLongSide(), 'f', 1));
    calibrationShortInput_->setText(QString::number(storedShortSide(), 'f', 1));
}

void UISettingsPrintView::save()
{
    const auto put = [this](const char* key, const QVariant& value) { store_.setValue(QString::fromLatin1(key), value); };
    put(kRealTimeKey, !offAutoPrintButton_->isSelected());
    put(kInstitutionKey, institutionInput_->text());
    put(kReportKey, reportTitleInput_->text());
    put(kLandscapeKey, qint64(isPrintLandScapeButton_->inner()));
    put(kLayout12Key, layout12Button_->isSelected());
    put(kLayout6Key, layout6Button_->isSelected());
    put(kLayout3Key, layout3Button_->isSelected());
    put(kLead3x4Key, qint64(lead3x4SelectButton_->inner()));
    put(kLead6x2Key, qint64(lead6x2SelectButton_->inner()));
    put(kContinuousKey, continunceButton_->isSelected());
    put(kSynchronousKey, synchronizationButton_->isSelected());
    for (const CheckBoxKey& box : checkBoxKeys())
        put(box.key, box.button->isSelected());
    put(kPanoLeadKey, qint64(panoLeadSelector_->inner()));
    // Through the one-decimal text, as shown: the stored sides are rounded to 0.1 mm.
    put(kLongSide.key, double(calibrationLongInput_->text().toFloat()));
    put(kShortSide.key, double(calibrationShortInput_->text().toFloat()));
}

bool UISettingsPrintView::printRealTimeECG() const
{
    return onAutoPrintButton_->isSelected();
}

QString UISettingsPrintView::printTitle() const
{
    return reportTitleInput_->text() + QLatin1Char(' ') + institutionInput_->text();
}

int64_t UISettingsPrintView::currentECGFormatStyle() const
{
    if (layout12Button_->isSelected())
        return kStyle12x1;
    return layout6Button_->isSelected() ? kStyle6x2 : kStyle3x4;
}

int64_t UISettingsPrintView::fullECGLead(int64_t style) const
{
    if (style == kStyle6x2)
        return int64_t(lead6x2SelectButton_->inner());
    if (style == kStyle3x4)
        return int64_t(lead3x4SelectButton_->inner());
    return kLeadII;
}

bool UISettingsPrintView::printContinunceECG() const
{
    return continunceButton_->isSelected();
}

bool UISettingsPrintView::isPrintLandScape() const
{
    return int64_t(isPrintLandScapeButton_->inner()) == kLandscape;
}

float UISettingsPrintView::availableECGLength() const
{
    return isPrintLandScape() ? kLandscapeSeconds : kPortraitSeconds;
}

QSizeF UISettingsPrintView::calibrationPrintingSize() const
{
    const double longSide = storedLongSide();
    const double shortSide = storedShortSide();
    return isPrintLandScape() ? QSizeF(longSide, shortSide) : QSizeF(shortSide, longSide);
}

bool UISettingsPrintView::printIncludeSummary() const
{
    return storedSwitch(kSummaryKey);
}

bool UISettingsPrintView::printTabulars() const
{
    return storedSwitch(kTabularKey);
}

bool UISettingsPrintView::printTrend() const
{
    return storedSwitch(kTrendKey);
}

bool UISettingsPrintView::printCycles() const
{
    return storedSwitch(kCyclesKey);
}

bool UISettingsPrintView::printIncludePano() const
{
    return storedSwitch(kPanoKey);
}

bool UISettingsPrintView::printIncludePretest() const
{
    return storedSwitch(kPreTestKey);
}

bool UISettingsPrintView::printIncludeStress() const
{
    return storedSwitch(kStressKey);
}

bool UISettingsPrintView::printIncludeRecovery() const
{
    return storedSwitch(kRecoveryKey);
}

bool UISettingsPrintView::printMarks() const
{
    return storedSwitch(kMarkKey);
}

int64_t UISettingsPrintView::panoLead() const
{
    return leadNumberFromSetting(store_.value(QString::fromLatin1(kPanoLeadKey)), kPanoLeadKey);
}

} // namespace corvana
