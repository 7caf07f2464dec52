// The live print button on the launched program's screen: the page reaches the print service,
// and a note under the ECG, not a box, tells where it went, whole and clear of its neighbours on
// the screen sizes the program is used on.
#include "app/monitor/UIBottomView.h"
#include "app/monitor/UILeftView.h"
#include "app/records/Patient.h"
#include "app/report/PelkPoster.h"
#include "app/shell/LiveScreen.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardRateControlButton.h"
#include "tests/app/shell/DemoTestRunFixture.h"
#include "tools/printservice/PrintService.h"

#include <QLabel>

namespace corvana {
namespace test {

namespace {

constexpr int kWaitMs = 60000;

class PrintNote : public LaunchedProgram, public ::testing::WithParamInterface<int>
{
protected:
    PrintNote()
    {
        screenWidth = GetParam();
        launch();
        // Kept only: a test never reaches a printer of this machine.
        PrintService::Options options;
        options.folder = kept.path();
        options.port = 0;
        options.print = PrintService::PrintMode::Keep;
        service = std::make_unique<PrintService>(options);
        PelkPoster::shared().setPort(service->start());
    }
    ~PrintNote() override { PelkPoster::shared().setPort(PelkPoster::kDefaultPort); }

    QTemporaryDir kept;
    std::unique_ptr<PrintService> service;
};

bool anyMessageBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(widget) && widget->isVisible())
            return true;
    return false;
}

} // namespace

TEST_P(PrintNote, TheLivePrintTellsWhereThePageWent)
{
    ASSERT_NE(PelkPoster::shared().port(), 0u) << "the print service listens";
    ASSERT_TRUE(delegate.startDemo());
    Patient* patient = readyPatient();
    ASSERT_TRUE(patient->save());
    ASSERT_TRUE(driver->prepareTestFor(patient, kWaitMs));
    ASSERT_TRUE(driver->startResting());
    // Some seconds of resting ECG for the strip: the heart rate shows once there are.
    ASSERT_TRUE(waitUntil([&] { return main->live().left().heartValueLabel()->text().toInt() > 0; }, kWaitMs));

    // The launch's own warning: no print service beside the program.
    closeTopLevels();
    UIBottomView& bottom = main->live().bottom();
    QLabel* note = bottom.printNoteLabel();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().isEmpty()) << "nothing printed yet";
    click(main->live().left().autoPrintButton());
    ASSERT_TRUE(waitUntil([&] { return !note->text().isEmpty(); }, kWaitMs)) << "the user is told";
    const QStringList pages = QDir(kept.path()).entryList({QStringLiteral("*.png")}, QDir::Files);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(note->text(), QStringLiteral("No printer: kept as Documents/Corvana Prints/") + pages.first());
    EXPECT_FALSE(anyMessageBox()) << "a note, never a box, while the test runs";

    // Whole, on screen, and clear of the device line and the speed and gain buttons.
    EXPECT_TRUE(note->isVisible());
    EXPECT_LE(note->fontMetrics().horizontalAdvance(note->text()), note->contentsRect().width()) << "not clipped";
    EXPECT_TRUE(bottom.rect().contains(note->geometry()));
    for (const QWidget* neighbour : {static_cast<QWidget*>(bottom.infoLabel()), static_cast<QWidget*>(bottom.xSpeedButton()),
                                     static_cast<QWidget*>(bottom.yRateButton())})
        EXPECT_FALSE(note->geometry().intersects(neighbour->geometry())) << neighbour->metaObject()->className();
    const QRect text = note->fontMetrics().boundingRect(note->text());
    EXPECT_LE(text.height(), note->height()) << "the line's height fits";
    saveScreenshot(main, QStringLiteral("print_note_%1").arg(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Screens, PrintNote, ::testing::Values(1366, 1920, 2560));

} // namespace test
} // namespace corvana
