#include "protocolui/ProtocolTableViewCell.h"

#include "protocolui/EditorNotifications.h"
#include "protocolui/LanguageManager.h"
#include "protocolui/ProTableHeaderView.h"
#include "protocolui/UIECGInputTextField.h"
#include "tests/protocolui/EditorTestSupport.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace corvana {
namespace {

using test::stageRow;
constexpr auto kTreadmill = DeviceType::Treadmill;
constexpr auto kErgometer = DeviceType::Ergometer;

// Stage rows in a shown window, each filled as the stage table fills it.
class StageRow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::qtApp();
        ProtocolEditorState::setScale(ProtocolEditorState::kDefaultScale);
        ProtocolEditorState::setMile(false);
        UIECGInputTextField::setSuppressFirstEdit(false);
        UIECGInputTextField::setProtocolEdited(false);
        window = test::activeWindow(QSize(960, 200));
    }

    ProtocolTableViewCell* row(std::shared_ptr<ZKStressProtocolElement> element,
                               ListStyle style = ListStyle::editStress, qint64 num = 1, bool isAuto = false)
    {
        auto* cell = new ProtocolTableViewCell(window.get());
        cell->setCellWidth(920);
        cell->setCellHeight(46);
        cell->setIsAuto(isAuto);
        cell->setNum(num);
        cell->setStyle(style);
        cell->setElement(std::move(element));
        cell->setTextFieldChange([this] { ++changes; });
        cell->setGeometry(10, 10, 920, 46);
        cell->show();
        return cell;
    }

    QStringList shown(const ProtocolTableViewCell* cell) const
    {
        QStringList texts;
        for (const UIECGInputTextField* field : cell->texts())
            texts.append(field->text());
        return texts;
    }

    // Clicks into the field, deletes its text, types the new one as a user does (a time's
    // minutes before its colon, the seconds behind it) and ends the edit.
    void type(UIECGInputTextField* field, const QString& text)
    {
        test::clickAt(field);
        ASSERT_TRUE(field->hasFocus());
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        if (field->inputType() == UIECGInputTextField::ECGInputType::time) {
            QTest::keyClick(field, Qt::Key_Home);
            QTest::keyClicks(field, text.section(':', 0, 0));
            QTest::keyClick(field, Qt::Key_End);
            QTest::keyClicks(field, text.section(':', 1));
        } else {
            QTest::keyClicks(field, text);
        }
        field->clearFocus();
    }

    std::unique_ptr<QWidget> window;
    int changes = 0;
};

TEST_F(StageRow, ShowsTheStageInItsColumns)
{
    auto treadmill = stageRow(kTreadmill, 2, 65, 5.47f, 10.0f);
    treadmill->BPFirst = 60;
    treadmill->PrintFirst = 50;
    EXPECT_EQ(shown(row(treadmill, ListStyle::editStress, 2)),
              (QStringList{"2", "1:05", "5.5", "10.0", "00:10", "1:00", "--:--", "00:50", "--:--"}));

    auto ergometer = stageRow(kErgometer, 1, 180, 50.0f);
    EXPECT_EQ(shown(row(ergometer)), (QStringList{"1", "3:00", "50.0", "00:10", "1:30", "--:--", "1:30", "--:--"}));

    // A pre-test phase shows its name and, in the wide column, the time it stores.
    auto breathing = stageRow(kTreadmill, 0, 120, 0.0f);
    breathing->saving = 60;
    const QStringList phase = shown(row(breathing, ListStyle::pretest, 2));
    EXPECT_EQ(phase.first(), localized("stage_Breath"));
    EXPECT_EQ(phase[4], "1:00");

    ProtocolEditorState::setMile(true);
    EXPECT_EQ(shown(row(treadmill))[2], "3.4") << "5.47 km/h in miles per hour";
}

TEST_F(StageRow, TheModeDecidesWhichColumnsCanBeTyped)
{
    const struct
    {
        const char* label;
        ListStyle style;
        DeviceType type;
        qint64 num;
        bool isAuto;
        QList<int> readOnly;
    } cases[] = {
        {"an own treadmill stage", ListStyle::editStress, kTreadmill, 1, false, {0}},
        {"a new ergometer stage", ListStyle::addStress, kErgometer, 3, false, {0}},
        {"rest on a treadmill", ListStyle::pretest, kTreadmill, 1, false, {0, 2, 3, 6, 8}},
        {"deep breathing on a treadmill", ListStyle::pretest, kTreadmill, 2, false, {0, 2, 3, 6, 8}},
        {"warm-up on a treadmill", ListStyle::pretest, kTreadmill, 3, false, {0, 6, 8}},
        {"rest on an ergometer", ListStyle::pretest, kErgometer, 1, false, {0, 2, 5, 7}},
        {"warm-up on an ergometer", ListStyle::pretest, kErgometer, 3, false, {0, 5, 7}},
        {"a built-in treadmill stage", ListStyle::editDefaultStress, kTreadmill, 1, false, {0, 1, 2, 3}},
        {"a built-in ergometer recovery", ListStyle::editDefaultRecovery, kErgometer, 1, false, {0, 1, 2}},
        {"the automatic ramp", ListStyle::editDefaultStress, kErgometer, 1, true, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        const ProtocolTableViewCell* cell = row(stageRow(c.type, int(c.num), 120, 4.0f), c.style, c.num, c.isAuto);
        for (int column = 0; column < cell->texts().size(); ++column) {
            const UIECGInputTextField* field = cell->texts()[column];
            const bool readOnly = c.readOnly.contains(column);
            EXPECT_EQ(field->isUserInteractionEnabled(), !readOnly) << c.label << ", column " << column;
            // The number is closed to input but not greyed like a value that is kept.
            const bool grey = readOnly && column > 0;
            EXPECT_EQ(field->palette().color(QPalette::Text) == QColor(128, 128, 128), grey)
                << c.label << ", column " << column;
        }
        if (c.isAuto) {
            EXPECT_EQ(cell->texts()[2]->text(), "Auto") << c.label;
        }
    }
}

TEST_F(StageRow, TypedValuesGoStraightIntoTheStage)
{
    auto treadmill = stageRow(kTreadmill, 1, 180, 5.0f, 10.0f);
    ProtocolTableViewCell* cell = row(treadmill);
    const auto& f = cell->texts();
    type(f[1], "2:30");
    type(f[2], "6.3");
    type(f[3], "12.5");
    type(f[4], "0:20");
    type(f[5], "2:00");
    type(f[6], "1:00");
    type(f[7], "2:10");
    type(f[8], "0:45");
    EXPECT_EQ(treadmill->second, 150);
    EXPECT_FLOAT_EQ(treadmill->kmh_or_w, 6.3f);
    EXPECT_FLOAT_EQ(treadmill->grade, 12.5f);
    EXPECT_EQ(treadmill->toTarget, 20);
    EXPECT_EQ(treadmill->BPFirst, 120);
    EXPECT_EQ(treadmill->BPRepeat, 60);
    EXPECT_EQ(treadmill->PrintFirst, 130);
    EXPECT_EQ(treadmill->PrintRepeat, 45);
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(UIECGInputTextField::isProtocolEdited());

    // Text that is no number stores 0; an emptied load stores nothing.
    type(f[2], "abc");
    EXPECT_EQ(treadmill->kmh_or_w, 0.0f);
    type(f[3], "");
    EXPECT_FLOAT_EQ(treadmill->grade, 12.5f);

    // A pre-test phase keeps its stored time in the wide column.
    auto warmUp = stageRow(kErgometer, 0, 180, 25.0f);
    type(row(warmUp, ListStyle::pretest, 3)->texts()[3], "1:30");
    EXPECT_EQ(warmUp->saving, 90);
    EXPECT_EQ(warmUp->toTarget, 90);
}

TEST_F(StageRow, ASpeedTypedInMilesPerHourIsKeptInKilometres)
{
    ProtocolEditorState::setMile(true);
    auto treadmill = stageRow(kTreadmill, 1, 180, 5.0f);
    type(row(treadmill)->texts()[2], "3.0");
    EXPECT_NEAR(treadmill->kmh_or_w, 4.828f, 0.001f);
}

TEST_F(StageRow, MovingTheCaretWritesNothingBack)
{
    auto treadmill = stageRow(kTreadmill, 1, 180, 5.47f, 10.0f);
    ProtocolTableViewCell* cell = row(treadmill);
    cell->setSelected(true);
    UIECGInputTextField* speed = cell->texts()[2];
    ASSERT_EQ(speed->text(), "5.5");
    test::clickAt(speed);
    QTest::keyClick(speed, Qt::Key_Home);
    QTest::keyClick(speed, Qt::Key_Right);
    speed->clearFocus();
    EXPECT_FLOAT_EQ(treadmill->kmh_or_w, 5.47f) << "the shown 5.5 is only rounded";
    // A caret move still counts as touching the stage.
    EXPECT_GT(changes, 0);
    EXPECT_FALSE(cell->isSelected());
    EXPECT_TRUE(UIECGInputTextField::isProtocolEdited());
}

TEST_F(StageRow, TimesNoTestCanRunAreMarked)
{
    auto stage = stageRow(kTreadmill, 1, 120, 5.0f);
    ProtocolTableViewCell* cell = row(stage);
    const auto& f = cell->texts();
    EXPECT_TRUE(cell->validate());

    // Blood pressure after the end of the stage.
    type(f[5], "2:30");
    EXPECT_EQ(stage->BPFirst, 150) << "stored all the same";
    EXPECT_FALSE(f[5]->isValidate());
    EXPECT_FALSE(cell->validate());
    type(f[5], "2:00");
    EXPECT_TRUE(f[5]->isValidate());
    EXPECT_TRUE(cell->validate());

    // The print likewise, against the duration as it stands.
    type(f[7], "1:00");
    type(f[1], "0:50");
    EXPECT_FALSE(f[7]->isValidate());
    EXPECT_FALSE(cell->validate());
    type(f[1], "2:00");
    EXPECT_TRUE(cell->validate());

    // An emptied duration reads "--:--", that is -1, and no stage can run it.
    type(f[1], "");
    EXPECT_EQ(f[1]->text(), "--:--");
    EXPECT_EQ(stage->second, -1);
    EXPECT_FALSE(f[1]->isValidate());
    EXPECT_FALSE(cell->validate());
    EXPECT_EQ(f[1]->look().borderColor, UIECGInputTextField::kValidateColor);
}

TEST_F(StageRow, TheNoticeToResignEndsEveryEdit)
{
    auto stage = stageRow(kTreadmill, 1, 120, 5.0f);
    ProtocolTableViewCell* cell = row(stage);
    UIECGInputTextField* duration = cell->texts()[1];
    test::clickAt(duration);
    QTest::keyClick(duration, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(duration, "3");
    ASSERT_TRUE(duration->isTVSelected());
    EXPECT_EQ(duration->text(), "3:") << "a digit over the whole time keeps the colon";
    EditorNotifications::center().postResignFirstResponder();
    EXPECT_FALSE(duration->hasFocus());
    EXPECT_EQ(duration->text(), "3:00");
    EXPECT_EQ(stage->second, 180);
}

TEST_F(StageRow, ATapOnTheNumberReportsTheRow)
{
    ProtocolTableViewCell* cell = row(stageRow(kTreadmill, 1, 120, 5.0f));
    int taps = 0;
    QObject::connect(cell, &ProtocolTableViewCell::tapped, [&taps] { ++taps; });
    test::clickAt(cell->texts()[0]);
    test::clickAt(cell->texts()[1]);
    EXPECT_EQ(taps, 1) << "the duration field takes its own click";
}

TEST_F(StageRow, LooksRight)
{
    const struct
    {
        const char* name;
        DeviceType type;
        ListStyle style;
    } cases[] = {
        {"StageRows_Treadmill", kTreadmill, ListStyle::editDefaultStress},
        {"StageRows_ErgometerPretest", kErgometer, ListStyle::pretest},
    };
    for (const auto& c : cases) {
        QWidget sheet(window.get());
        sheet.setGeometry(0, 0, 960, 200);
        new ProTableHeaderView(QRect(15, 5, 920, 76), c.type, c.style == ListStyle::pretest, &sheet);
        for (int n = 1; n <= 3; ++n) {
            const float load = c.type == kTreadmill ? 2.7f * n : 25.0f * n;
            auto element = stageRow(c.type, c.style == ListStyle::pretest ? 0 : n, 180, load, 2.0f * n);
            element->saving = 30;
            auto* cell = new ProtocolTableViewCell(&sheet);
            cell->setCellWidth(920);
            cell->setCellHeight(36);
            cell->setNum(n);
            cell->setStyle(c.style);
            cell->setElement(element);
            cell->setGeometry(15, 81 + 36 * (n - 1), 920, 36);
            if (n == 2)
                cell->setSelected(true);
            if (n == 3)
                cell->texts()[c.type == kTreadmill ? 5 : 4]->setIsValidate(false);
        }
        sheet.show();
        test::render(&sheet, c.name);
    }
}

TEST(StageHeader, ColumnsStandOverTheRowsFields)
{
    test::qtApp();
    ProtocolEditorState::setScale(0.5);
    const struct
    {
        DeviceType type;
        bool mile;
        bool pretest;
        int units;
        QStringList top;
        QStringList below;
    } cases[] = {
        {kErgometer, false, false, 9, {"Time", "Power", "To target", "BP", "Print"},
         {"min:s", "W", "min:s", "First", "Repeat", "First", "Repeat"}},
        {kTreadmill, false, true, 10, {"Time", "Speed", "Grade", "Stored", "BP", "Print"},
         {"min:s", "km/h", "%", "min:s", "First", "Repeat", "First", "Repeat"}},
        {kTreadmill, true, false, 10, {"Time", "Speed", "Grade", "To target", "BP", "Print"},
         {"min:s", "mile/h", "%", "min:s", "First", "Repeat", "First", "Repeat"}},
    };
    const LanguageManager english{QLocale(QLocale::English)};
    for (const auto& c : cases) {
        ProtocolEditorState::setMile(c.mile);
        ProTableHeaderView header(QRect(0, 0, 900, 76), c.type, c.pretest);
        EXPECT_EQ(header.columnCount(), c.units);
        EXPECT_DOUBLE_EQ(header.elementWidth(), 900.0 / c.units);
        // The table's own texts are the user's language; compare them by key in English.
        QStringList top = header.superstratums();
        QStringList below = header.substratums();
        if (LanguageManager::shared().language() == QLatin1String("en")) {
            EXPECT_EQ(top, c.top);
            EXPECT_EQ(below, c.below);
        }
        EXPECT_EQ(top.size(), c.top.size());
        EXPECT_EQ(below.size(), c.below.size());
        // The labels: the stage label, the top row and the row below.
        const auto labels = header.findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 1 + top.size() + below.size());
        const QLabel* stage = labels.last();
        EXPECT_EQ(stage->geometry().width(), qRound(900.0 / c.units));
        EXPECT_EQ(stage->geometry().height(), 76);
        // Two units for the wide column below, two for BP and Print above.
        const int unit = 900 / c.units;
        const int wideBelow = c.type == kTreadmill ? 3 : 2;
        EXPECT_NEAR(labels[top.size() + wideBelow]->width(), 2 * unit, 2);
        EXPECT_NEAR(labels[top.size() - 1]->width(), 2 * unit, 2);
        EXPECT_NEAR(labels[0]->width(), unit, 2);
    }
    ProtocolEditorState::setMile(false);
}

} // namespace
} // namespace corvana
