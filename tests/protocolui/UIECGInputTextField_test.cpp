#include "protocolui/UIECGInputTextField.h"

#include "protocolui/StageText.h"
#include "protocolui/UIECGInputTextFieldDelegate.h"
#include "tests/protocolui/EditorTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace corvana {
namespace {

using Type = UIECGInputTextField::ECGInputType;

struct Reports : UIECGInputTextFieldDelegate
{
    void ecgTextFieldDidChange(UIECGInputTextField* field, bool textChanged) override
    {
        texts.append(field->text());
        changes += textChanged ? 1 : 0;
        ++all;
    }
    QStringList texts;
    int changes = 0;
    int all = 0;
};

// A time field in a shown window, as a stage row holds it.
class TimeField : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::qtApp();
        UIECGInputTextField::setSuppressFirstEdit(false);
        window = test::activeWindow(QSize(200, 100));
        field = new UIECGInputTextField(QRectF(10, 10, 120, 40), window.get());
        field->setInputType(Type::time);
        field->show();
        field->setEcgTextFieldDelegate(&reports);
    }

    void startEditing(const QString& text, int caret)
    {
        field->setText(text);
        test::clickAt(field);
        ASSERT_TRUE(field->hasFocus());
        field->setCursorPosition(caret);
    }
    void endEditing() { field->clearFocus(); }

    std::unique_ptr<QWidget> window;
    UIECGInputTextField* field = nullptr;
    Reports reports;
};

TEST_F(TimeField, TakesSingleDigitsOnlyWhereATimeCanHoldThem)
{
    const struct
    {
        const char* label;
        const char* text;
        int caret;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"seconds after a one-digit minute", "1:2", 3, "3", "1:23"},
        {"minutes before the colon", ":", 0, "7", "7:"},
        {"seconds after the colon", "5:", 2, "3", "5:3"},
        {"a full time", "12:34", 5, "5", "12:34"},
        {"a third seconds digit", "1:23", 4, "4", "1:23"},
        {"a third minute digit", "12:3", 1, "5", "12:3"},
        {"a third minute digit in front", "12:3", 0, "5", "12:3"},
        // Behind two minute digits the caret first jumps over the colon.
        {"the caret before the colon", "12:", 2, "5", "12:5"},
        {"no time set", "--:--", 5, "1", "--:--"},
        {"a letter", ":", 1, "a", ":"},
        {"a second colon", "5:", 2, ":", "5:"},
        {"a blank", "5:", 2, " ", "5:"},
    };
    for (const auto& c : cases) {
        startEditing(c.text, c.caret);
        QTest::keyClicks(field, c.typed);
        EXPECT_EQ(field->text(), c.shown) << c.label;
        endEditing();
    }
}

TEST_F(TimeField, PastingSeveralCharactersChangesNothing)
{
    startEditing(":", 1);
    QGuiApplication::clipboard()->setText("12");
    QTest::keySequence(field, QKeySequence::Paste);
    EXPECT_EQ(field->text(), ":");
    QGuiApplication::clipboard()->setText("7");
    QTest::keySequence(field, QKeySequence::Paste);
    EXPECT_EQ(field->text(), ":7");
}

TEST_F(TimeField, DeletingKeepsTheColonAndAnEmptiedTimeShowsItAtOnce)
{
    startEditing("12:", 3);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "1:");
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), ":");
    endEditing();
    EXPECT_EQ(field->text(), "--:--");

    startEditing("1:05", 4);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), ":");

    // A digit over a selection that holds the colon keeps it: a lone "3" would read as 3:03.
    startEditing("1:05", 0);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, "30");
    EXPECT_EQ(field->text(), "3:0");
}

TEST_F(TimeField, NoEditTakesTheColon)
{
    const auto key = [](Qt::Key k) { return [k](QWidget* w) { QTest::keyClick(w, k); }; };
    const auto sequence = [](QKeySequence::StandardKey k) { return [k](QWidget* w) { QTest::keySequence(w, k); }; };
    const auto paste = [](const char* clip) {
        return [clip](QWidget* w) {
            QGuiApplication::clipboard()->setText(clip);
            QTest::keySequence(w, QKeySequence::Paste);
        };
    };
    const struct
    {
        const char* label;
        const char* text;
        int start;
        int length; // 0: the caret at start
        std::function<void(QWidget*)> edit;
        const char* shown;
    } cases[] = {
        {"Delete before the colon takes the seconds digit", "12:34", 2, 0, key(Qt::Key_Delete), "12:4"},
        {"Delete over the colon", "12:34", 1, 3, key(Qt::Key_Delete), "1:4"},
        {"Backspace over the colon", "12:34", 2, 2, key(Qt::Key_Backspace), "12:4"},
        {"Cut over the colon", "12:34", 1, 3, sequence(QKeySequence::Cut), "1:4"},
        {"Cut of the whole time", "12:34", 0, 5, sequence(QKeySequence::Cut), ":"},
        {"a digit typed over the colon", "1:23", 0, 3, [](QWidget* w) { QTest::keyClicks(w, "5"); }, "5:3"},
        {"a digit pasted over the colon", "1:23", 1, 2, paste("7"), "17:3"},
    };
    for (const auto& c : cases) {
        startEditing(c.text, c.start);
        if (c.length > 0)
            field->setSelection(c.start, c.length);
        reports = {};
        c.edit(field);
        EXPECT_EQ(field->text(), c.shown) << c.label;
        for (const QString& reported : std::as_const(reports.texts))
            EXPECT_TRUE(reported.contains(':')) << c.label << ": " << reported.toStdString();
        endEditing();
        EXPECT_LT(StageText::timeTextToSeconds(field->text()), 60 * 60) << c.label << " reads as hours";
    }
}

TEST_F(TimeField, EndingTheEditMendsTheTimeAndReportsIt)
{
    const struct
    {
        const char* typed;
        const char* mended;
    } cases[] = {
        {"5:", "5:00"},   {":30", "00:30"},   {"05:30", "5:30"}, {"12:75", "12:59"}, {"75", "75:59"},
        {"", "--:--"},    {":", "--:--"},     {"00:30", "00:30"}, {"1:05", "1:05"},  {"--:--", "--:--"},
        {"5", "5"},       {"12:3x", "12:3x"}, {"0:20", "0:20"}, {"0:", "0:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UIECGInputTextField::repairedTimeText(c.typed), c.mended) << c.typed;
        // A time field never holds a text without its colon.
        if (!QString(c.typed).isEmpty() && !QString(c.typed).contains(':'))
            continue;
        startEditing(c.typed, 0);
        reports.texts.clear();
        endEditing();
        EXPECT_EQ(field->text(), c.mended) << c.typed;
        if (QString(c.typed) != QString(c.mended) && !QString(c.typed).isEmpty()) {
            EXPECT_EQ(reports.texts.value(0), c.mended) << "the mended time is reported: " << c.typed;
        }
    }
}

TEST_F(TimeField, ValueFieldsTakeEveryKey)
{
    field->setInputType(Type::value);
    startEditing("5.5", 3);
    QTest::keyClicks(field, "a:");
    EXPECT_EQ(field->text(), "5.5a:");
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "");
    endEditing();
    EXPECT_EQ(field->text(), "") << "only a time is mended";
}

TEST_F(TimeField, TheDelegateHearsTextChangesApartFromCaretMoves)
{
    startEditing("1:05", 4);
    reports = {};
    QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClick(field, Qt::Key_Home);
    EXPECT_EQ(reports.all, 2);
    EXPECT_EQ(reports.changes, 0);
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_GE(reports.changes, 1);
    EXPECT_EQ(reports.texts.last(), "1:0");
}

TEST_F(TimeField, TheBorderShowsEditingAndAValueNoTestCanRun)
{
    const auto expectLook = [this](const QColor& colour, qreal width, qreal radius, const char* when) {
        EXPECT_EQ(field->look().borderColor, colour) << when;
        EXPECT_EQ(field->look().borderWidth, width) << when;
        EXPECT_EQ(field->look().cornerRadius, radius) << when;
    };
    expectLook(UIECGInputTextField::kBorderColor, 1.0, 0, "at rest");
    startEditing("1:05", 0);
    EXPECT_TRUE(field->isTVSelected());
    expectLook(UIECGInputTextField::kCornerColor, 3.0, 5.0, "while edited");
    field->setIsValidate(false);
    expectLook(UIECGInputTextField::kValidateColor, 3.0, 5.0, "invalid while edited");
    endEditing();
    EXPECT_FALSE(field->isTVSelected());
    expectLook(UIECGInputTextField::kValidateColor, 1.0, 0, "invalid at rest");
    field->setIsValidate(true);
    expectLook(UIECGInputTextField::kBorderColor, 1.0, 0, "valid again");
}

TEST_F(TimeField, TheFirstClickAfterTheStageTableOpenedStartsNoEdit)
{
    field->setText("1:05");
    field->setCursorPosition(4);
    UIECGInputTextField::setSuppressFirstEdit(true);
    reports = {};
    test::clickAt(field, QPoint(5, 20));
    EXPECT_FALSE(field->hasFocus());
    EXPECT_FALSE(field->isTVSelected());
    EXPECT_EQ(field->cursorPosition(), 4) << "the refused click moves no caret";
    EXPECT_EQ(reports.all, 0);
    EXPECT_FALSE(UIECGInputTextField::suppressFirstEdit());

    test::clickAt(field);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_TRUE(field->isTVSelected());
}

TEST_F(TimeField, AFieldWithoutUserInteractionLetsClicksThrough)
{
    field->setUserInteractionEnabled(false);
    test::clickAt(field);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_FALSE(field->isTVSelected());
}

} // namespace
} // namespace corvana
