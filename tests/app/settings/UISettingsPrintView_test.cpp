#include "app/settings/UISettingsPrintView.h"
#include "ecgtools/controls/UIStandardCheckBoxButton.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardRadioSelectButton.h"
#include "ecgtools/controls/UIStandardSelectButton.h"

#include "tests/app/settings/SettingsFixture.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

using test::kPanel;
using test::kScale;
using test::pick;

constexpr const char* kPrintKeys[] = {
    "Print_Real_Time", "Print_Title_Institution", "Print_Title_Report", "Print_isLandScape", "Print_Layout_12x1",
    "Print_Layout_6x2", "Print_Layout_3x4", "Print_Layout_6x2_ExtLead", "Print_Layout_3x4_ExtLead",
    "Print_Layout_Continunce", "Print_Layout_Synchronization", "Print_SummaryReport", "Print_TabularsReport",
    "Print_TrendReport", "Print_CyclesReport", "Print_PanoReport", "Print_Pano_Lead", "Print_PreTest",
    "Print_Stress", "Print_Recovery", "Print_Mark", "Print_Calibration_Long_KEY", "Print_Calibration_Shore_KEY"};

class PrintSection : public test::SectionTest
{
protected:
    void removeAllPrintKeys()
    {
        for (const char* key : kPrintKeys)
            settings->remove(QString::fromLatin1(key));
    }
    QList<UIStandardCheckBoxButton*> checkBoxes(const UISettingsPrintView& v) const
    {
        return {v.summaryReportButton(), v.tabularsReportButton(), v.trendReportButton(), v.cyclesReportButton(),
                v.panoReportButton(),    v.pretestButton(),        v.stressButton(),      v.recoveryButton(),
                v.markButton()};
    }
};

TEST_F(PrintSection, WithoutAnyPrintKeyShowsTheFallbacks)
{
    removeAllPrintKeys();
    UISettingsPrintView view(kPanel, *settings, kScale);
    EXPECT_TRUE(view.offAutoPrintButton()->isSelected());
    EXPECT_FALSE(view.printRealTimeECG());
    EXPECT_EQ(view.institutionInput()->text(), QString());
    EXPECT_EQ(view.reportTitleInput()->text(), QStringLiteral("ECG Report"));
    EXPECT_EQ(view.printTitle(), QStringLiteral("ECG Report ")) << "the title ends with one blank";
    EXPECT_EQ(view.isPrintLandScapeButton()->title(), QStringLiteral("Landscape"));
    EXPECT_TRUE(view.isPrintLandScape());
    for (UIStandardRadioSelectButton* layout : {view.layout12Button(), view.layout6Button(), view.layout3Button()})
        EXPECT_FALSE(layout->isSelected());
    EXPECT_EQ(view.currentECGFormatStyle(), 2);
    EXPECT_EQ(view.fullECGLead(1), 0);
    EXPECT_EQ(view.fullECGLead(2), 0);
    EXPECT_EQ(view.lead6x2SelectButton()->title(), QStringLiteral("I"));
    for (UIStandardCheckBoxButton* box : checkBoxes(view))
        EXPECT_FALSE(box->isSelected()) << box->title().toStdString();
    EXPECT_FALSE(view.panoLeadSelector()->isEnabled());
    EXPECT_EQ(view.panoLead(), 0);
    EXPECT_EQ(view.calibrationLongInput()->text(), QStringLiteral("289.0"));
    EXPECT_EQ(view.calibrationShortInput()->text(), QStringLiteral("192.0"));
    EXPECT_DOUBLE_EQ(view.calibrationPrintingSize().width(), 289.01025);
    EXPECT_DOUBLE_EQ(view.calibrationPrintingSize().height(), 191.97357);

    // The sides pass through their one-decimal text when saved.
    view.save();
    EXPECT_DOUBLE_EQ(view.calibrationPrintingSize().width(), 289.0);
    EXPECT_DOUBLE_EQ(view.calibrationPrintingSize().height(), 192.0);
    for (const char* key : kPrintKeys)
        EXPECT_TRUE(stored(key).isValid()) << key;
}

struct OrientationCase
{
    qint64 stored;
    const char* shown;
    bool landscape;
    float seconds;
    QSizeF size;
};

TEST_F(PrintSection, OrientationDecidesSecondsPerPageAndPageSize)
{
    const OrientationCase cases[] = {
        {0, "Landscape", true, 11.36041f, QSizeF(289.01025, 191.97357)},
        {1, "Portrait", false, 7.478943f, QSizeF(191.97357, 289.01025)},
        {7, "Portrait", false, 7.478943f, QSizeF(191.97357, 289.01025)},
    };
    for (const OrientationCase& c : cases) {
        SCOPED_TRACE(c.stored);
        store({{"Print_isLandScape", c.stored}});
        const UISettingsPrintView view(kPanel, *settings, kScale);
        EXPECT_EQ(view.isPrintLandScapeButton()->title(), QLatin1String(c.shown));
        EXPECT_EQ(view.isPrintLandScape(), c.landscape);
        EXPECT_FLOAT_EQ(view.availableECGLength(), c.seconds);
        EXPECT_EQ(view.calibrationPrintingSize(), c.size);
    }
}

struct LayoutCase
{
    bool stored12, stored6, stored3;
    int64_t style;
    bool lead6Enabled, lead3Enabled, timingEnabled;
};

TEST_F(PrintSection, StoredLayoutSelectsOneRadioAndEnablesItsControls)
{
    const LayoutCase cases[] = {
        {true, false, false, 0, false, false, false},
        {false, true, false, 1, true, false, true},
        {false, false, true, 2, false, true, true},
        // Several stored: the last in the order 12x1, 6x2, 3x4 wins.
        {false, true, true, 2, false, true, true},
        {true, true, false, 1, true, false, true},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored12 << c.stored6 << c.stored3);
        store({{"Print_Layout_12x1", c.stored12}, {"Print_Layout_6x2", c.stored6}, {"Print_Layout_3x4", c.stored3}});
        UISettingsPrintView view(kPanel, *settings, kScale);
        EXPECT_EQ(view.currentECGFormatStyle(), c.style);
        EXPECT_EQ(int(view.layout12Button()->isSelected()) + int(view.layout6Button()->isSelected()) +
                      int(view.layout3Button()->isSelected()),
                  1);
        EXPECT_EQ(view.lead6x2SelectButton()->isEnabled(), c.lead6Enabled);
        EXPECT_EQ(view.lead3x4SelectButton()->isEnabled(), c.lead3Enabled);
        EXPECT_EQ(view.continunceButton()->isEnabled(), c.timingEnabled);
        EXPECT_EQ(view.synchronizationButton()->isEnabled(), c.timingEnabled);
        EXPECT_EQ(view.fullECGLead(0), 1) << "12x1 has no rhythm lead of its own";
        view.save();
        EXPECT_EQ(stored("Print_Layout_6x2").toBool(), c.style == 1);
        EXPECT_EQ(stored("Print_Layout_3x4").toBool(), c.style == 2);
    }
}

TEST_F(PrintSection, PickedLeadsAreStoredAtOnceAndTicksOnlyWithSave)
{
    store({{"Print_Layout_3x4_ExtLead", qint64(1)}, {"Print_TrendReport", true}});
    UISettingsPrintView view(kPanel, *settings, kScale);
    pick(view.lead6x2SelectButton(), 6);
    EXPECT_EQ(stored("Print_Layout_6x2_ExtLead"), QVariant(qint64(6)));
    EXPECT_EQ(stored("Print_Layout_3x4_ExtLead"), QVariant(qint64(1)));
    EXPECT_EQ(view.fullECGLead(1), 6);

    view.trendReportButton()->click();
    EXPECT_FALSE(view.trendReportButton()->isSelected());
    EXPECT_TRUE(view.printTrend()) << "a tick counts from the next save on";
    view.save();
    EXPECT_FALSE(view.printTrend());

    view.panoReportButton()->click();
    EXPECT_EQ(view.panoLeadSelector()->isEnabled(), view.panoReportButton()->isSelected());
}

TEST_F(PrintSection, LeadsOutsideTheTwelveReadAsLeadI)
{
    store({{"Print_Layout_6x2_ExtLead", qint64(15)},
           {"Print_Layout_3x4_ExtLead", QStringLiteral("V5")},
           {"Print_Pano_Lead", qint64(-2)}});
    UISettingsPrintView view(kPanel, *settings, kScale);
    EXPECT_EQ(view.fullECGLead(1), 0);
    EXPECT_EQ(view.fullECGLead(2), 0);
    EXPECT_EQ(view.lead6x2SelectButton()->title(), QStringLiteral("I"));
    EXPECT_EQ(view.panoLead(), 0);
    EXPECT_EQ(view.panoLeadSelector()->title(), QStringLiteral("I"));
}

TEST_F(PrintSection, PageSidesThatAreNoPaperSizeReadAsA4)
{
    const std::pair<QVariant, double> cases[] = {
        {0.0, 289.01025}, {-50.0, 289.01025}, {QStringLiteral("wide"), 289.01025}, {5000.0, 289.01025},
        {300.5, 300.5},
    };
    for (const auto& [side, expected] : cases) {
        SCOPED_TRACE(side.toString().toStdString());
        store({{"Print_Calibration_Long_KEY", side}, {"Print_isLandScape", qint64(0)}});
        const UISettingsPrintView view(kPanel, *settings, kScale);
        EXPECT_DOUBLE_EQ(view.calibrationPrintingSize().width(), expected);
    }
}

TEST_F(PrintSection, ChoicesOutliveARestart)
{
    {
        UISettingsPrintView view(kPanel, *settings, kScale);
        view.onAutoPrintButton()->click();
        view.institutionInput()->setText(QStringLiteral("Cardiology Unit"));
        view.reportTitleInput()->setText(QStringLiteral("Exercise ECG"));
        pick(view.isPrintLandScapeButton(), 1);
        view.layout6Button()->click();
        pick(view.lead6x2SelectButton(), 10);
        view.continunceButton()->click();
        view.panoReportButton()->click();
        pick(view.panoLeadSelector(), 7);
        view.markButton()->click();
        view.save();
    }
    restart();
    const UISettingsPrintView view(kPanel, *settings, kScale);
    EXPECT_TRUE(view.printRealTimeECG());
    EXPECT_EQ(view.printTitle(), QStringLiteral("Exercise ECG Cardiology Unit"));
    EXPECT_FALSE(view.isPrintLandScape());
    EXPECT_EQ(view.currentECGFormatStyle(), 1);
    EXPECT_EQ(view.fullECGLead(1), 10);
    EXPECT_EQ(view.lead6x2SelectButton()->title(), QStringLiteral("V5"));
    EXPECT_TRUE(view.printContinunceECG());
    EXPECT_FALSE(view.synchronizationButton()->isSelected());
    EXPECT_TRUE(view.printIncludePano());
    EXPECT_EQ(view.panoLead(), 7);
    EXPECT_FALSE(view.printMarks()) << "the seed ticks Event; the click cleared it";
    EXPECT_TRUE(view.printIncludeSummary());
}

} // namespace
} // namespace corvana
