#pragma once

#include "libs/stagora/ProtocolDBManager.h"
#include "protocolui/ProtocolEditorState.h"
#include "protocolui/UIECGInputTextField.h"

#include "tests/support/QtApp.h"
#include "tests/support/TempDocuments.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPalette>
#include <QSet>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace corvana::test {

// One stage row as a test writes it; times in seconds, -1 for none.
inline std::shared_ptr<ZKStressProtocolElement> stageRow(DeviceType type, int stage, int second, float load,
                                                         float grade = 0.0f)
{
    auto row = std::make_shared<ZKStressProtocolElement>();
    row->deviceType = type;
    row->stage = stage;
    row->second = second;
    row->kmh_or_w = load;
    row->grade = grade;
    row->toTarget = 10;
    row->BPFirst = row->PrintFirst = second / 2;
    row->BPRepeat = row->PrintRepeat = -1;
    return row;
}

// The editor on a fresh protocol database in a temporary Documents folder, at the scale of a
// 2560-point screen, with the editor's process-wide flags as a new program starts them.
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qtApp();
        db().initDataBase();
        db().setCurrentDeviceType(DeviceType::Treadmill);
        ProtocolEditorState::setScale(ProtocolEditorState::kDefaultScale);
        ProtocolEditorState::setMile(false);
        UIECGInputTextField::setSuppressFirstEdit(false);
        UIECGInputTextField::setProtocolEdited(false);
    }

    static ProtocolDBManager& db() { return ProtocolDBManager::share(); }

    TempDocuments docs;
};

// A shown, active top-level window, so that clicks give focus and dialogs find it as the
// screen to present on.
inline std::unique_ptr<QWidget> activeWindow(const QSize& size)
{
    auto window = std::make_unique<QWidget>();
    window->resize(size);
    window->setAutoFillBackground(true);
    QPalette p = window->palette();
    p.setColor(QPalette::Window, Qt::white);
    window->setPalette(p);
    window->show();
    QApplication::setActiveWindow(window.get());
    return window;
}

// A click where a user's would land: on whatever the window shows at that point of the
// widget, so that fields closed to input let it through. The offscreen platform gives a
// window back its activation only when asked.
inline void clickAt(QWidget* widget, QPoint point = {})
{
    if (point.isNull())
        point = widget->rect().center();
    QWidget* top = widget->window();
    QApplication::setActiveWindow(top);
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, point));
}

// Saves what the widget shows beside the test program (build-folder/protocolui-renders) for
// a person to look at, and checks that it drew more than a blank sheet.
inline QImage render(QWidget* widget, const QString& name)
{
    const QImage image = widget->grab().toImage();
    const QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/../protocolui-renders"));
    QDir().mkpath(dir.path());
    EXPECT_TRUE(image.save(dir.filePath(name + QStringLiteral(".png"))));
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 3) << name.toStdString();
    return image;
}

} // namespace corvana::test
