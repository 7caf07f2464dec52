#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <cstdint>

namespace corvana {

class UIStandardBlockView;
class UIStandardCheckBoxButton;
class UIStandardInputTextField;
class UIStandardRadioSelectButton;
class UIStandardSelectButton;

class SettingsSectionControls;
class SettingsStore;

// The "Print" section: automatic prints during a test, the report title, paper
// orientation and printable size, the ECG layout of printed pages with its rhythm lead,
// and which parts and phases a full report holds. The report and the live prints read
// these settings only through the getters below.
//
// Two kinds of getters: the layout, title and paper getters read the controls (so they
// follow unsaved edits); the report-part getters read the stored settings (so a ticked box
// counts from the next save on). The four pull-downs store their choice at once.
// Main thread only.
class UISettingsPrintView : public QWidget
{
    Q_OBJECT
public:
    UISettingsPrintView(const QRectF& frame, SettingsStore& store, float scale, QWidget* parent = nullptr);

    // Section contract.
    void save();
    void reloadFromDictionary();

    // From the controls.
    bool printRealTimeECG() const;
    QString printTitle() const;
    // 0 for 12x1, 1 for 6x2 + rhythm lead, 2 for 3x4 + rhythm lead.
    int64_t currentECGFormatStyle() const;
    // The rhythm lead of a layout style; lead II for 12x1.
    int64_t fullECGLead(int64_t style) const;
    bool printContinunceECG() const;
    bool isPrintLandScape() const;
    // Seconds of ECG across one printed page at 25 mm/s.
    float availableECGLength() const;
    // Printable width and height of the page in mm, in the chosen orientation.
    QSizeF calibrationPrintingSize() const;

    // From the stored settings.
    bool printIncludeSummary() const;
    bool printTabulars() const;
    bool printTrend() const;
    bool printCycles() const;
    bool printIncludePano() const;
    bool printIncludePretest() const;
    bool printIncludeStress() const;
    bool printIncludeRecovery() const;
    bool printMarks() const;
    int64_t panoLead() const;

    void autoPrintButtonAction(UIStandardRadioSelectButton* sender);
    void layoutButtonAction(UIStandardRadioSelectButton* sender);
    void CSButtonAction(UIStandardRadioSelectButton* sender);
    void panoReportButtonAction();

    UIStandardRadioSelectButton* offAutoPrintButton() const { return offAutoPrintButton_; }
    UIStandardRadioSelectButton* onAutoPrintButton() const { return onAutoPrintButton_; }
    UIStandardInputTextField* institutionInput() const { return institutionInput_; }
    UIStandardInputTextField* reportTitleInput() const { return reportTitleInput_; }
    UIStandardSelectButton* isPrintLandScapeButton() const { return isPrintLandScapeButton_; }
    UIStandardRadioSelectButton* layout12Button() const { return layout12Button_; }
    UIStandardRadioSelectButton* layout6Button() const { return layout6Button_; }
    UIStandardSelectButton* lead6x2SelectButton() const { return lead6x2SelectButton_; }
    UIStandardRadioSelectButton* layout3Button() const { return layout3Button_; }
    UIStandardSelectButton* lead3x4SelectButton() const { return lead3x4SelectButton_; }
    UIStandardRadioSelectButton* continunceButton() const { return continunceButton_; }
    UIStandardRadioSelectButton* synchronizationButton() const { return synchronizationButton_; }
    UIStandardCheckBoxButton* summaryReportButton() const { return summaryReportButton_; }
    UIStandardCheckBoxButton* tabularsReportButton() const { return tabularsReportButton_; }
    UIStandardCheckBoxButton* trendReportButton() const { return trendReportButton_; }
    UIStandardCheckBoxButton* cyclesReportButton() const { return cyclesReportButton_; }
    UIStandardCheckBoxButton* panoReportButton() const { return panoReportButton_; }
    UIStandardSelectButton* panoLeadSelector() const { return panoLeadSelector_; }
    UIStandardCheckBoxButton* pretestButton() const { return pretestButton_; }
    UIStandardCheckBoxButton* stressButton() const { return stressButton_; }
    UIStandardCheckBoxButton* recoveryButton() const { return recoveryButton_; }
    UIStandardCheckBoxButton* markButton() const { return markButton_; }
    UIStandardInputTextField* calibrationLongInput() const { return calibrationLongInput_; }
    UIStandardInputTextField* calibrationShortInput() const { return calibrationShortInput_; }

private:
    struct CheckBoxKey
    {
        const char* key;
        UIStandardCheckBoxButton* button;
    };

    void buildAutoPrintBlock(const SettingsSectionControls& c);
    void buildTitleBlock(const SettingsSectionControls& c);
    void buildFormatBlock(const SettingsSectionControls& c);
    void buildLayoutBlock(const SettingsSectionControls& c);
    void buildOptionBlock(const SettingsSectionControls& c);
    void buildStageBlock(const SettingsSectionControls& c);
    void buildCalibrationFields(const SettingsSectionControls& c);
    // A pull-down whose choice is stored under `key` at once.
    UIStandardSelectButton* selector(const SettingsSectionControls& c, QWidget* parent, const QRectF& designFrame,
                                     const char* key);
    QList<UIStandardCheckBoxButton*> checkBoxRow(const SettingsSectionControls& c, UIStandardBlockView* block,
                                                 const QStringList& titles);
    QList<UIStandardRadioSelectButton*> layoutGroup() const;
    QList<CheckBoxKey> checkBoxKeys() const;
    void showStoredLead(UIStandardSelectButton* selector, const char* key);
    void showOrientation();
    bool storedSwitch(const char* key) const;
    double storedLongSide() const;
    double storedShortSide() const;

    SettingsStore& store_;

    QWidget* mainView_ = nullptr;
    UIStandardBlockView* autoPrintBlock_ = nullptr;
    UIStandardBlockView* titleBlock_ = nullptr;
    UIStandardBlockView* formatBlock_ = nullptr;
    UIStandardBlockView* layoutBlock_ = nullptr;
    UIStandardBlockView* optionBlock_ = nullptr;
    UIStandardBlockView* stageBlock_ = nullptr;
    UIStandardRadioSelectButton* offAutoPrintButton_ = nullptr;
    UIStandardRadioSelectButton* onAutoPrintButton_ = nullptr;
    UIStandardInputTextField* institutionInput_ = nullptr;
    UIStandardInputTextField* reportTitleInput_ = nullptr;
    UIStandardSelectButton* isPrintLandScapeButton_ = nullptr;
    UIStandardRadioSelectButton* layout12Button_ = nullptr;
    UIStandardRadioSelectButton* layout6Button_ = nullptr;
    UIStandardSelectButton* lead6x2SelectButton_ = nullptr;
    UIStandardRadioSelectButton* layout3Button_ = nullptr;
    UIStandardSelectButton* lead3x4SelectButton_ = nullptr;
    UIStandardRadioSelectButton* continunceButton_ = nullptr;
    UIStandardRadioSelectButton* synchronizationButton_ = nullptr;
    UIStandardCheckBoxButton* summaryReportButton_ = nullptr;
    UIStandardCheckBoxButton* tabularsReportButton_ = nullptr;
    UIStandardCheckBoxButton* trendReportButton_ = nullptr;
    UIStandardCheckBoxButton* cyclesReportButton_ = nullptr;
    UIStandardCheckBoxButton* panoReportButton_ = nullptr;
    UIStandardSelectButton* panoLeadSelector_ = nullptr;
    UIStandardCheckBoxButton* pretestButton_ = nullptr;
    UIStandardCheckBoxButton* stressButton_ = nullptr;
    UIStandardCheckBoxButton* recoveryButton_ = nullptr;
    UIStandardCheckBoxButton* markButton_ = nullptr;
    UIStandardInputTextField* calibrationLongInput_ = nullptr;
    UIStandardInputTextField* calibrationShortInput_ = nullptr;
};

} // namespace corvana
