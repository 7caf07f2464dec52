#pragma once

// The left column's blood-pressure pair and the manual-entry dialog at the scale of a screen of
// the case's width, typed into with real key presses.

#include "app/control/UIBPInputViewController.h"
#include "app/monitor/UIBPTextField.h"
#include "app/monitor/UILeftView.h"
#include "app/settings/zkStressTestGlobal.h"

#include "tests/app/monitor/MonitorFixture.h"

#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace corvana::test {

// Never runs out while a test types, however busy the machine.
constexpr int kNoAutoCancelMs = 3600000;

// Where a picture differs from its top left pixel, the background.
inline QRect inkOf(const QImage& picture)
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
inline int freeInkWidth(const QLineEdit* field)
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

class LeftColumnBPEntry : public MonitorTest, public ::testing::WithParamInterface<int>
{
protected:
    // Pictures are saved as <prefix>_<width>_<step>.png.
    explicit LeftColumnBPEntry(const char* artefactPrefix)
        : m_artefactPrefix(QLatin1String(artefactPrefix))
    {
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MonitorTest::SetUp());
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
    // shows all it holds. "\b" is Backspace.
    void type(const char* keys)
    {
        for (const char* key = keys; *key; ++key) {
            auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(field, nullptr) << "no field has the keyboard for '" << *key << "'";
            if (*key == '\b')
                QTest::keyClick(field, Qt::Key_Backspace);
            else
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

    // The manual-entry dialog with the keyboard in its systolic field.
    void openDialog()
    {
        dialog = std::make_unique<UIBPInputViewController>(
            [this](int sys, int dia) { input.emplace_back(sys, dia); }, [] {}, scale, kNoAutoCancelMs);
        ASSERT_TRUE(activate(dialog.get()));
        ASSERT_TRUE(waitUntil([this] { return dialog->sysInput()->hasFocus(); })) << "the systolic field";
    }

    // Return in the dialog's diastolic field inputs the pressure.
    void expectDialogInput(int systolic, int diastolic)
    {
        QTest::keyClick(dialog->diaInput(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([this] { return !input.empty(); })) << "the dialog's input";
        EXPECT_EQ(input, (std::vector<std::pair<int, int>>{{systolic, diastolic}}));
    }

    // What the user sees, beside the test program (build-folder/artefacts/monitor).
    void look(QWidget* widget, const char* step) const
    {
        const QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/../artefacts/monitor"));
        QDir().mkpath(dir.path());
        EXPECT_TRUE(widget->grab().save(
            dir.filePath(QStringLiteral("%1_%2_%3.png").arg(m_artefactPrefix).arg(GetParam()).arg(QLatin1String(step)))));
    }

    float scale = 0;
    std::unique_ptr<UILeftView> panel;
    std::vector<std::pair<float, float>> handed;
    std::unique_ptr<UIBPInputViewController> dialog;
    std::vector<std::pair<int, int>> input;

private:
    const QString m_artefactPrefix;
};

} // namespace corvana::test
