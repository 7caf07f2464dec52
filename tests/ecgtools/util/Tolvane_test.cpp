#include "ecgtools/util/Tolvane.h"

#include "tests/platform/power/FakeScreenSaverBus.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTabWidget>
#include <QLocale>
#include <QMessageBox>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace corvana {

namespace {

struct HexCase {
    const char* text;
    int r, g, b;
};

class HexColour : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexColour, ReadsComponentsByPosition)
{
    const HexCase& c = GetParam();
    const QColor colour = Tolvane::colorFromHEXString(QString::fromLatin1(c.text));
    EXPECT_EQ(colour.red(), c.r);
    EXPECT_EQ(colour.green(), c.g);
    EXPECT_EQ(colour.blue(), c.b);
    EXPECT_EQ(colour.alpha(), 255);
}

INSTANTIATE_TEST_SUITE_P(Texts, HexColour,
                         ::testing::Values(HexCase{"1f3b4d", 0x1f, 0x3b, 0x4d}, HexCase{"1F3B4D", 0x1f, 0x3b, 0x4d},
                                           HexCase{"zz0000", 0, 0, 0}, HexCase{"ffffff", 255, 255, 255},
                                           HexCase{"00ff80aa", 0, 255, 128},
                                           // shorter than six digits (hand-edited settings) falls back to black
                                           HexCase{"1f3b", 0, 0, 0}, HexCase{"", 0, 0, 0}));

TEST(HexColour, AlphaAndDigits)
{
    EXPECT_NEAR(Tolvane::colorFromHEXString("ff0000", 0.5f).alphaF(), 0.5f, 1e-4);
    EXPECT_NEAR(Tolvane::colorFromHEXString("ff", 0.25f).alphaF(), 0.25f, 1e-4);
    EXPECT_EQ(Tolvane::integerFromString("a0"), 160);
    EXPECT_EQ(Tolvane::integerFromString("abc"), 0);
    EXPECT_EQ(Tolvane::oneStringInteger("f"), 15);
    EXPECT_EQ(Tolvane::oneStringInteger("g"), 0);
    EXPECT_EQ(Tolvane::oneStringInteger("9"), 9);
}

TEST(LeadName, TableAndOutOfRange)
{
    const char* expected[] = {"I", "II", "III", "aVR", "aVL", "aVF", "V1", "V2", "V3", "V4", "V5", "V6", "All"};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(Tolvane::leadName(i), QString::fromLatin1(expected[i]));
    EXPECT_EQ(Tolvane::leadName(13), QString());
    EXPECT_EQ(Tolvane::leadName(-1), QString());
}

TEST(ExerciseFormulas, TreadmillMets)
{
    EXPECT_NEAR(Tolvane::METwithTreanmillSpeed(5.5f, 10.0f), 8.333333f, 1e-4);  // walking
    EXPECT_NEAR(Tolvane::METwithTreanmillSpeed(9.0f, 5.0f), 11.5f, 1e-4);       // running
    // exactly 5.0 mph runs: (0.009 * 0 + 0.2) * 134.1 / 3.5 + 1
    EXPECT_NEAR(Tolvane::treadmillMETsWithSpeed(5.0f, 0.0f), 0.2 * 5.0 * 1609.344 / 60.0 / 3.5 + 1.0, 1e-4);
}

TEST(ExerciseFormulas, ErgometerAndEquivalentPower)
{
    EXPECT_NEAR(Tolvane::METwithErgometerPower(100.0f, 70.0f), 5.897959f, 1e-5);
    for (const float unusable : {0.0f, -64.5f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_NEAR(Tolvane::ergometerMETsWithPower(100.0f, unusable), 5.897959f, 1e-5) << unusable;
    EXPECT_NEAR(Tolvane::powerBySpeed(5.5f, 10.0f, 70.0f), 149.72f, 0.01);
    EXPECT_EQ(Tolvane::powerBySpeed(5.5f, 10.0f, 0.0f), 0.0f);
}

struct ExpectedPowerCase {
    bool male;
    int age;
    float weight, height;
    int watts;
};

class ExpectedPower : public ::testing::TestWithParam<ExpectedPowerCase> {};

TEST_P(ExpectedPower, RoundsUpToTens)
{
    const ExpectedPowerCase& c = GetParam();
    EXPECT_EQ(Tolvane::expectedPowerWithGenderMale(c.male, c.age, c.weight, c.height), c.watts);
}

INSTANTIATE_TEST_SUITE_P(People, ExpectedPower,
                         ::testing::Values(ExpectedPowerCase{true, 40, 75, 175, 200},
                                           ExpectedPowerCase{false, 50, 60, 160, 120},
                                           // W 200.67 truncates to 200, already a multiple of 10: stays
                                           ExpectedPowerCase{true, 30, 60, 185, 200},
                                           // weight 0 gives BSA 0: W = 6.773 - 150 * 0.064 = -2.827 -> -2 -> 0
                                           ExpectedPowerCase{true, 150, 0, 175, 0},
                                           // a = 86.641 * 0 + 3.933 - 1000 * 0.015 = -11.067 -> -11 -> -10
                                           ExpectedPowerCase{false, 1000, 0, 160, -10}));

TEST(Age, BeforeAndOnBirthday)
{
    const QDate birthday(1980, 5, 15);
    EXPECT_EQ(Tolvane::ageWithBirthday(birthday, QDate(2020, 5, 14)), 39);
    EXPECT_EQ(Tolvane::ageWithBirthday(birthday, QDate(2020, 5, 15)), 40);
    EXPECT_EQ(Tolvane::ageWithBirthday(birthday, QDate(2020, 4, 30)), 39);
}

TEST(MainsFrequency, ByRegion)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    EXPECT_EQ(Tolvane::acInRegion(), 60);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Tolvane::acInRegion(), 50);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Bermuda));
    EXPECT_EQ(Tolvane::acInRegion(), 60);
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(Tolvane::acInRegion(), 50);
    QLocale::setDefault(saved);
}

TEST(StColourScale, Wavelengths)
{
    EXPECT_NEAR(Tolvane::waveLengthWithST(-0.2f), 455.0f, 1e-3);
    EXPECT_FLOAT_EQ(Tolvane::waveLengthWithST(0.3f), 640.0f);
    EXPECT_FLOAT_EQ(Tolvane::waveLengthWithST(-0.5f), 440.0f);
    EXPECT_FLOAT_EQ(Tolvane::waveLengthWithST(0.0f), 530.0f);
    EXPECT_FLOAT_EQ(Tolvane::waveLengthWithST(std::nanf("")), 530.0f);
    EXPECT_EQ(Tolvane::colorWithLight(800.0f), QColor(0, 0, 0));
    EXPECT_EQ(Tolvane::colorWithLight(700.0f), QColor(255, 0, 0));
    EXPECT_EQ(Tolvane::colorWithST(0.0f), QColor::fromRgbF(20.0f / 70.0f, 1.0f, 0.0f));
}

TEST(Geometry, PrintedRowSeconds)
{
    EXPECT_NEAR(Tolvane::printECGSecondsPaperWidth(280.0f, 25.0f, 0), 9.88f, 1e-5);
    EXPECT_NEAR(Tolvane::printECGSecondsPaperWidth(280.0f, 25.0f, 1), 10.84f, 1e-5);
    EXPECT_EQ(Tolvane::middlePointA(QPointF(0, 2), QPointF(4, 6)), QPointF(2, 4));
}

TEST(Smoothing, HeartRateAndAverage)
{
    const std::vector<float> history = {100, 100, 100, 100};
    EXPECT_FLOAT_EQ(Tolvane::filterHRValue(110.0f, history), 110.0f);
    EXPECT_FLOAT_EQ(Tolvane::filterHRValue(120.0f, history), 100.0f);
    EXPECT_FLOAT_EQ(Tolvane::filterHRValue(120.0f, {}), 120.0f);
    // level 3: the value and the two newest history values
    EXPECT_FLOAT_EQ(Tolvane::filterAveValue(9.0f, {100.0f, 3.0f, 6.0f}, 3), 6.0f);
    EXPECT_FLOAT_EQ(Tolvane::filterAveValue(9.0f, {100.0f, 3.0f, 7.0f}, 0), 8.0f);
}

TEST(Images, ColourAndScale)
{
    corvana::test::qtApp();
    const QImage dot = Tolvane::createImageWithColor(Qt::red, QSizeF(0, 10));
    EXPECT_EQ(dot.size(), QSize(1, 1));
    EXPECT_EQ(QColor(dot.pixel(0, 0)), QColor(Qt::red));
    const QImage scaled = Tolvane::scaleImage(Tolvane::createImageWithColor(Qt::blue, QSizeF(4, 4)), QSizeF(8, 6));
    EXPECT_EQ(scaled.deviceIndependentSize().toSize(), QSize(8, 6));
    EXPECT_EQ(QColor(scaled.pixel(scaled.width() / 2, scaled.height() / 2)), QColor(Qt::blue));
}

QMessageBox* shownAlert()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    }
    return nullptr;
}

TEST(Alert, FromWorkerThreadShowsOnMainThread)
{
    corvana::test::qtApp();
    std::thread worker([] { Tolvane::alertWith("Amplifier battery low"); });
    worker.join();  // returns at once: the alert is only queued
    EXPECT_EQ(shownAlert(), nullptr);
    ASSERT_TRUE(corvana::test::waitUntil([] { return shownAlert() != nullptr; }));
    QMessageBox* box = shownAlert();
    EXPECT_EQ(box->thread(), QApplication::instance()->thread());
    EXPECT_EQ(box->windowTitle(), "Corvana");
    EXPECT_EQ(box->text(), "Amplifier battery low");
    box->accept();
    EXPECT_TRUE(corvana::test::waitUntil([] { return shownAlert() == nullptr; }));
}

TEST(RootScreen, FollowsPagesAndPresentedDialogs)
{
    corvana::test::qtApp();
    QMainWindow window;
    auto* pages = new QStackedWidget;
    auto* home = new QWidget;
    auto* tabs = new QTabWidget;
    auto* review = new QWidget;
    tabs->addTab(new QWidget, "Live");
    tabs->addTab(review, "Review");
    pages->addWidget(home);
    pages->addWidget(tabs);
    window.setCentralWidget(pages);
    window.show();
    EXPECT_EQ(Tolvane::currentRootVC(), &window) << "the window itself is not a page stack";
    EXPECT_EQ(Tolvane::getCurrentVCFrom(pages), home);
    pages->setCurrentWidget(tabs);
    tabs->setCurrentWidget(review);
    EXPECT_EQ(Tolvane::getCurrentVCFrom(pages), review);

    QDialog dialog(&window);
    dialog.setModal(true);
    dialog.show();
    EXPECT_EQ(Tolvane::currentRootVC(), &dialog);
    dialog.hide();
    EXPECT_EQ(Tolvane::currentRootVC(), &window);
}

TEST(Alert, OnMainThreadShowsAtOnceOverTheRootScreen)
{
    corvana::test::qtApp();
    QMainWindow window;
    window.show();
    Tolvane::alertWith("Printer is offline");
    QMessageBox* box = shownAlert();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), &window);
    EXPECT_EQ(box->text(), "Printer is offline");
    box->accept();
}

TEST(DisplaySleep, HeldOnceUntilEnabled)
{
    corvana::test::qtApp();
    corvana::test::FakeScreenSaverBus bus;
    if (!bus.available())
        GTEST_SKIP() << "dbus-daemon is not available";
    // The session bus is opened on first use, here: point it at the private one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    Tolvane::disableScreenSleep();
    EXPECT_EQ(bus.saver().held, 1);
    EXPECT_EQ(bus.saver().lastReason(), "Recording ECG for ST analisys.");
    Tolvane::disableScreenSleep();
    EXPECT_EQ(bus.saver().held, 1) << "a second disable replaces the first inhibit";
    Tolvane::enableScreenSleep();
    EXPECT_EQ(bus.saver().held, 0);
    Tolvane::enableScreenSleep();
    EXPECT_EQ(bus.saver().held, 0);
}

} // namespace

} // namespace corvana
