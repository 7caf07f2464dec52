#include "app/settings/STTestTableViewCell.h"
#include "app/settings/STTestTableViewController.h"
#include "app/settings/UISettingDemoSignalView.h"
#include "app/settings/UISettingFilterView.h"
#include "app/settings/UISettingsCustomWallView.h"
#include "app/settings/UISettingsECGRecordingView.h"
#include "app/settings/UISettingsECGReview.h"
#include "app/settings/UISettingsECGView.h"
#include "app/settings/UISettingsEventView.h"
#include "app/settings/UISettingsMeasureHelpViewController.h"
#include "app/settings/UISettingsMeasureView.h"
#include "app/settings/UISettingsMenuTableView.h"
#include "app/settings/UISettingsPrintView.h"
#include "app/settings/UISettingsStringsListView.h"
#include "app/settings/UISettingsUnitView.h"
#include "app/settings/UITesterViewController.h"
#include "app/settings/zkStressTestGlobal.h"

#include "tests/app/settings/SettingsFixture.h"
#include "tests/app/settings/SettingsScreenFixture.h"
#include "tests/support/QtApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

namespace corvana {
namespace {

// Each section is drawn as the settings screen shows it (a panel 1517 x 1460 on the design
// canvas) at half scale, as on a 2560-point screen, and saved beside the test program
// (build-folder/artefacts/settings) for a person to look at.
constexpr float kScale = 0.5f;

struct RenderCase
{
    const char* name;
    qreal designHeight;
    std::function<QWidget*(const QRectF& frame, SettingsStore& store)> build;
    friend void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.name; }
};

const RenderCase kCases[] = {
    {"EventSection", 1460,
     [](const QRectF& f, SettingsStore& s) -> QWidget* { return new UISettingsEventView(f, s, kScale); }},
    {"UnitSection", 1460,
     [](const QRectF& f, SettingsStore& s) -> QWidget* { return new UISettingsUnitView(f, s, kScale); }},
    {"MeasureSection", 1260,
     [](const QRectF& f, SettingsStore& s) -> QWidget* { return new UISettingsMeasureView(f, s, kScale); }},
    {"MeasureHelp", 0,
     [](const QRectF&, SettingsStore&) -> QWidget* {
         auto* help = new UISettingsMeasureHelpViewController(kScale);
         help->setHelpString(QStringLiteral("Age < 25:\nMax. Pred. HR = 160\n\nAge > 75:\nMax. Pred. HR = 115\n\n"
                                            "Age 25~75:\nMax. Pred. HR = 160 - (age - 25)*45/50"));
         help->viewDidAppear();
         return help;
     }},
    {"FilterSection", 1460,
     [](const QRectF& f, SettingsStore& s) -> QWidget* { return new UISettingFilterView(f, s, kScale); }},
    {"DemoSection", 1460,
     [](const QRectF& f, SettingsStore& s) -> QWidget* { return new UISettingDemoSignalView(f, s, kScale); }},
    {"PrintSection", 1460,
     [](const QRectF& f, SettingsStore& s) -> QWidget* { return new UISettingsPrintView(f, s, kScale); }},
    {"ECGSection", 1460,
     [](const QRectF& f, SettingsStore& s) -> QWidget* { return new UISettingsECGView(f, s, kScale); }},
    {"ECGReviewSection", 1460,
     [](const QRectF& f, SettingsStore& s) -> QWidget* { return new UISettingsECGReview(f, s, kScale); }},
    {"ECGRecordingSection", 1460,
     [](const QRectF& f, SettingsStore& s) -> QWidget* { return new UISettingsECGRecordingView(f, s, kScale); }},
    {"CustomWallSection", 1460,
     [](const QRectF& f, SettingsStore& s) -> QWidget* {
         s.setValue(QStringLiteral("custom_wall_key"),
                    QVariantList{QVariantMap{{"wall_name", "Inferior"}, {"wall_lead_1", 1}, {"wall_lead_2", 2},
                                             {"wall_lead_3", 5}},
                                 QVariantMap{{"wall_name", "Lateral"}, {"wall_lead_1", 0}, {"wall_lead_2", 4},
                                             {"wall_lead_3", 10}}});
         return new UISettingsCustomWallView(f, s, kScale);
     }},
    {"SymptomList", 1460,
     [](const QRectF& f, SettingsStore& s) -> QWidget* {
         return new UISettingsStringsListView(f, s, kScale, QStringLiteral("MarkArray"), QStringLiteral("Symptom"));
     }},
};

class SettingsRendering : public testing::TestWithParam<RenderCase>
{
protected:
    void SetUp() override { test::qtApp(); }
};

void save(const QImage& image, const char* name)
{
    const QDir dir(QCoreApplication::applicationDirPath() + "/../artefacts/settings");
    QDir().mkpath(dir.path());
    EXPECT_TRUE(image.save(dir.filePath(QStringLiteral("%1.png").arg(QLatin1String(name)))));
}

TEST_P(SettingsRendering, DrawsTheSection)
{
    test::SettingsFolder folder;
    const auto store = folder.open();
    const RenderCase& c = GetParam();
    std::unique_ptr<QWidget> section(c.build(QRectF(0, 0, 1517 * kScale, c.designHeight * kScale), *store));
    const QImage image = section->grab().toImage();
    save(image, c.name);

    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 3) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Sections, SettingsRendering, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.name); });

// The two ST colour scales side by side, from +0.6 mV at the top to -0.6 mV at the bottom.
TEST(SettingsRendering, STColourScales)
{
    test::qtApp();
    QImage image(240, 600, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < image.height(); ++y) {
        const float st = 0.6f - 1.2f * float(y) / float(image.height());
        painter.fillRect(QRect(0, y, 100, 1), zkStressTestGlobal::stToColor(st));
        painter.fillRect(QRect(140, y, 100, 1), zkStressTestGlobal::stColor(st));
    }
    painter.end();
    save(image, "STColourScales");
    EXPECT_NE(image.pixel(190, 10), image.pixel(190, 590));
}

using ScreenRendering = test::SettingsScreenTest;

// The whole settings screen with each of its 21 panels in turn, as the main screen shows it at
// home, and once more while a test runs (rows faded, the Demo panel read-only).
TEST_F(ScreenRendering, DrawsTheScreenWithEachPanel)
{
    SettingsViewController& s = open(SettingsMainScreen::Home);
    for (int section = 1; section <= 21; ++section) {
        // Through its row where it has one, so the row shows as selected.
        if (const auto row = UISettingsMenuTableView::indexPathFor(section))
            s.menuTableView()->didSelectRow(*row);
        else
            s.mainViewChangedTo(section);
        const QImage image = s.grab().toImage();
        save(image, QStringLiteral("Screen_%1").arg(section, 2, 10, QLatin1Char('0')).toLatin1().constData());
        EXPECT_EQ(image.size(), QSize(960, 831));
    }
    s.exit();
    open(SettingsMainScreen::Exercise);
    save(s.grab().toImage(), "Screen_DuringATest");
}

// The tester's tools, then its ST page with V1 picked at five times.
TEST(SettingsRendering, TesterTools)
{
    test::qtApp();
    UITesterViewController tester;
    tester.show();
    save(tester.grab().toImage(), "TesterTools");
    tester.didSelectRow(QStringLiteral("st_test"));
    test::pick(STTestTableViewController::shared()->cellForLead(6)->ratioSTSelectButton(), 5);
    save(tester.grab().toImage(), "TesterSTPage");
    EXPECT_EQ(tester.topViewController(), STTestTableViewController::shared());
}

} // namespace
} // namespace corvana
