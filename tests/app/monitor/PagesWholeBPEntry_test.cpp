// A blood pressure typed as it is written, "148/86", with real key presses: into the left
// column's fields, whose "/" is drawn between them, and into the manual-entry dialog, at the
// screen sizes the program is used on. The systolic field takes its digits and moves on at "/";
// what it refuses it says how to enter; no keystroke leaves a typed digit out of view.
#include "app/control/UIBPInputViewController.h"
#include "app/monitor/UIBPTextField.h"
#include "app/monitor/UILeftView.h"
#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/controls/UIStandardInputTextField.h"

#include "tests/app/monitor/MonitorFixture.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include <memory>
#include <utility>
#include <vector>

namespace corvana {
namespace {

using test::MonitorTest;
using test::waitUntil;

// Never runs out while a test types, however busy the machine.
constexpr int kNoAutoCancelMs = 3600000;

// Where a picture differs from its top left pixel, the background.
QRect inkOf(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const int paper = qGray(image.pixel(0, 0));
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < paper - 40)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The width of the field's text drawn in its font and colour with nothing to stop it.
int freeInkWidth(const QLineEdit* field)
{
    const QFontMetrics metrics(field->font());
    QImage paper(metrics.horizontalAdvance(field->text()) + 4 * metrics.height(), 3 * metrics.height(),
                 QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.setFont(field->font());
    painter.setPen(field->palette().color(QPalette::Text));
    painter.drawText(QPointF(2 * metrics.height(), 2 * metrics.height()), field->text());
    painter.end();
    return inkOf(paper).width();
}

// The left column's pair and the manual-entry dialog at the scale of a screen of the case's width.
class PagesWholeBPEntry : public MonitorTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        MonitorTest::SetUp();
        scale = zkStressTestGlobal::scaleForScreenWidth(GetParam());
        panel = std::make_unique<UILeftView>(QRectF(0, 0, 320 * scale, GetParam() * 9 / 16), *settings, scale);
        panel->setHandler_BP([this](float sys, float dia) { handed.emplace_back(sys, dia); });
    }

    // Editing needs the window to have the keyboard.
    static bool activate(QWidget* window)
    {
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        return waitUntil([window] { return window->isActiveWindow(); });
    }

    // Key by key into whichever field has the keyboard, as a user types; after each key the field
    // shows all it holds.
    void type(const char* keys)
    {
        for (const char* key = keys; *key; ++key) {
            auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(field, nullptr) << "no field has the keyboard for '" << *key << "'";
            QTest::keyClick(field, *key);
            expectWhole(qobject_cast<QLineEdit*>(QApplication::focusWidget()), std::string(keys, key + 1));
        }
    }

    static void expectWhole(QLineEdit* field, const std::string& typed)
    {
        if (!field || field->text().isEmpty())
            return;
        EXPECT_GE(inkOf(field->grab().toImage()).width(), freeInkWidth(field) - 1)
            << "\"" << field->text().toStdString() << "\" is not shown whole after \"" << typed << "\"";
    }

    void clickSystolic()
    {
        ASSERT_TRUE(activate(panel.get()));
        QTest::mouseClick(panel->systolicField(), Qt::LeftButton, {}, panel->systolicField()->rect().center());
        ASSERT_TRUE(waitUntil([this] { return panel->systolicField()->hasFocus(); })) << "the systolic field";
    }

    // What the user sees, beside the test program (build-folder/artefacts/monitor).
    void look(QWidget* widget, const char* step) const
    {
        const QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/../artefacts/monitor"));
        QDir().mkpath(dir.path());
        EXPECT_TRUE(widget->grab().save(dir.filePath(QStringLiteral("pages_whole_bp_%1_%2.png").arg(GetParam()).arg(
            QLatin1String(step)))));
    }

    // The one alert on screen says the systolic value is refused, and how to type a pressure.
    static void expectSystolicRefusedWithHowTo()
    {
        const QList<QMessageBox*> alerts = test::openAlerts();
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts.first()->text().toStdString(), "Invalid systolic blood pressure.");
        const QString how = alerts.first()->informativeText();
        EXPECT_TRUE(how.contains(QStringLiteral("10 to 300")) && how.contains(QStringLiteral("\"/\"")))
            << "the alert does not say how to enter the pressure: \"" << how.toStdString() << "\"";
        closeAlerts();
    }

    float scale = 0;
    std::unique_ptr<UILeftView> panel;
    std::vector<std::pair<float, float>> handed;
};

TEST_P(PagesWholeBPEntry, LeftColumnTakesThePressureAsItIsWritten)
{
    ASSERT_NO_FATAL_FAILURE(clickSystolic());
    ASSERT_NO_FATAL_FAILURE(type("148/86"));
    EXPECT_TRUE(closeAlerts().isEmpty());
    EXPECT_EQ(panel->systolicField()->text().toStdString(), "148");
    EXPECT_EQ(panel->diastolicField()->text().toStdString(), "86");
    EXPECT_TRUE(panel->diastolicField()->hasFocus()) << "\"/\" moves on to the diastolic field";
    look(panel.get(), "left_column");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(closeAlerts().isEmpty());
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_FLOAT_EQ(handed[0].first, 148.0f);
    EXPECT_FLOAT_EQ(handed[0].second, 86.0f);
}

// Digits only, at most three of them, whether typed or pasted.
TEST_P(PagesWholeBPEntry, LeftColumnRefusesWhatNoPressureHolds)
{
    ASSERT_NO_FATAL_FAILURE(clickSystolic());
    ASSERT_NO_FATAL_FAILURE(type("1a2.3-4 5"));
    EXPECT_EQ(panel->systolicField()->text().toStdString(), "123");
    panel->systolicField()->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("148/86"));
    QTest::keySequence(panel->systolicField(), QKeySequence::Paste);
    EXPECT_EQ(panel->systolicField()->text().toStdString(), "148");
    expectWhole(panel->systolicField(), "pasting 148/86");
    EXPECT_TRUE(closeAlerts().isEmpty());
    EXPECT_TRUE(handed.empty());
}

// "/" after a systolic value out of range is refused as Return is: the value stays to be
// corrected, and the alert says how to enter the pressure.
TEST_P(PagesWholeBPEntry, LeftColumnRefusalSaysHowToEnterThePressure)
{
    ASSERT_NO_FATAL_FAILURE(clickSystolic());
    ASSERT_NO_FATAL_FAILURE(type("9/"));
    ASSERT_FALSE(test::openAlerts().isEmpty());
    look(test::openAlerts().first(), "refusal");
    ASSERT_NO_FATAL_FAILURE(expectSystolicRefusedWithHowTo());
    EXPECT_EQ(panel->systolicField()->text().toStdString(), "9");
    EXPECT_EQ(panel->focusWidget(), panel->systolicField());
    ASSERT_TRUE(activate(panel.get()));
    QTest::keyClick(panel->systolicField(), Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(expectSystolicRefusedWithHowTo());
    EXPECT_EQ(panel->systolicField()->text().toStdString(), "9");
    EXPECT_TRUE(handed.empty());
}

TEST_P(PagesWholeBPEntry, DialogTakesThePressureAsItIsWritten)
{
    std::vector<std::pair<int, int>> input;
    UIBPInputViewController dialog([&](int sys, int dia) { input.emplace_back(sys, dia); }, [] {}, scale,
                                   kNoAutoCancelMs);
    ASSERT_TRUE(activate(&dialog));
    ASSERT_TRUE(waitUntil([&] { return dialog.sysInput()->hasFocus(); })) << "the systolic field";
    ASSERT_NO_FATAL_FAILURE(type("1x48/86"));
    EXPECT_EQ(dialog.sysInput()->text().toStdString(), "148");
    EXPECT_EQ(dialog.diaInput()->text().toStdString(), "86");
    EXPECT_TRUE(dialog.diaInput()->hasFocus()) << "\"/\" moves on to the diastolic field";
    look(&dialog, "dialog");
    QTest::keyClick(dialog.diaInput(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !input.empty(); })) << "the dialog's input";
    EXPECT_EQ(input, (std::vector<std::pair<int, int>>{{148, 86}}));
}

INSTANTIATE_TEST_SUITE_P(PagesWhole, PagesWholeBPEntry, ::testing::Values(1366, 1920, 2560));

} // namespace
} // namespace corvana
