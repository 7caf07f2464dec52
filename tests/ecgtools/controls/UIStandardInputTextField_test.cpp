#include "ecgtools/controls/StandardPalette.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardInputTextView.h"
#include "ecgtools/controls/UIStandardNameInputLabel.h"

#include "tests/ecgtools/controls/WithApp.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace corvana {

namespace {

void focus(QWidget* w, bool in)
{
    QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(w, &event);
}

void type(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

class InputField : public testing::Test, private WithApp
{
protected:
    UIStandardInputTextField field{QRectF(0, 0, 300, 60), 1.0f};
};

struct PatternCase
{
    const char* name;
    const char* pattern; // null: no pattern
    const char* text;
    bool valid;
    friend void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }
};

class Patterns : public InputField, public testing::WithParamInterface<PatternCase>
{
};

TEST_P(Patterns, WholeTextIsJudged)
{
    const PatternCase& c = GetParam();
    if (c.pattern)
        field.setRegex(QString::fromLatin1(c.pattern));
    field.setText(QString::fromLatin1(c.text));
    EXPECT_EQ(field.available(), c.valid);
}

INSTANTIATE_TEST_SUITE_P(
    InputField, Patterns,
    testing::Values(PatternCase{"NoPatternEmpty", nullptr, "", true},
                    PatternCase{"NoPatternText", nullptr, "anything", true},
                    PatternCase{"ThreeDigits", "[0-9]{1,3}", "120", true},
                    PatternCase{"DigitThenLetter", "[0-9]{1,3}", "1a", false},
                    PatternCase{"TooLong", "[0-9]{1,3}", "1234", false},
                    PatternCase{"PartialMatchInside", "[0-9]{1,3}", "x12", false},
                    PatternCase{"EmptyAgainstPattern", "[0-9]{1,3}", "", false},
                    PatternCase{"EmptyAllowed", "[0-9]{0,3}", "", true},
                    PatternCase{"Decimal", "[0-9]+(\\.[0-9])?", "72.5", true},
                    PatternCase{"BrokenPattern", "[0-9", "1", false}),
    [](const testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.name); });

TEST_F(InputField, FailedColoursAtTheKeystrokeAndAfterFocusLeaves)
{
    field.setRegex(QStringLiteral("[0-9]{1,3}"));
    QStringList reported;
    field.setChangedHandler([&](const QString& text) { reported << text; });
    focus(&field, true);
    EXPECT_DOUBLE_EQ(field.borderWidth(), 2.3);
    type(&field, QStringLiteral("1"));
    EXPECT_EQ(field.backgroundColor(), palette::hex(palette::kValidBackground));
    EXPECT_EQ(field.borderColor(), palette::hex(palette::kValidBorder));
    type(&field, QStringLiteral("a"));
    EXPECT_EQ(field.backgroundColor(), palette::hex(palette::kInvalidBackground));
    EXPECT_EQ(field.borderColor(), palette::hex(palette::kInvalidBorder));
    EXPECT_EQ(field.text(), "1a");
    EXPECT_TRUE(reported.contains("1a"));
    focus(&field, false);
    EXPECT_EQ(field.backgroundColor(), palette::hex(palette::kInvalidBackground));
    EXPECT_DOUBLE_EQ(field.borderWidth(), 2.3);
    EXPECT_FALSE(field.available());
}

TEST_F(InputField, ValidFieldLosesOrKeepsItsBorderByStyle)
{
    struct Case
    {
        int64_t style;
        qreal width;
    };
    for (const Case c : {Case{0, 0}, Case{1, 2.3}}) {
        field.setStyle(c.style);
        focus(&field, true);
        type(&field, QStringLiteral("7"));
        focus(&field, false);
        EXPECT_DOUBLE_EQ(field.borderWidth(), c.width) << c.style;
        EXPECT_EQ(field.backgroundColor(), palette::hex(palette::kFieldBackground));
        if (c.style == 1) {
            EXPECT_EQ(field.borderColor(), palette::hex(palette::kFieldBorder));
        }
    }
}

TEST_F(InputField, DisablingFadesAndEnablingRestores)
{
    field.setEnabled(false);
    EXPECT_EQ(field.textColor(), palette::hex(palette::kControlText, palette::kDisabledAlpha));
    EXPECT_EQ(field.backgroundColor(), palette::hex(palette::kFieldBackground, palette::kDisabledAlpha));
    field.setEnabled(true);
    EXPECT_EQ(field.textColor(), palette::hex(palette::kControlText));
    EXPECT_EQ(field.backgroundColor(), palette::hex(palette::kFieldBackground));
}

TEST_F(InputField, NotEditableStaysClosed)
{
    field.setEditable(false);
    field.setEditable(true);
    EXPECT_TRUE(field.editable());
    EXPECT_TRUE(field.isReadOnly());
    EXPECT_TRUE(field.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(field.textColor().alphaF(), 0.4f);
}

TEST_F(InputField, HelpStringIsTheToolTip)
{
    field.setHelpString(QStringLiteral("30 to 250"));
    EXPECT_EQ(field.toolTip(), "30 to 250");
    EXPECT_EQ(field.textMargins().left(), 26);
}

class NameInputRow : public testing::Test, private WithApp
{
protected:
    UIStandardNameInputLabel row{QRectF(0, 0, 600, 60), 1.0f};
};

// A redraw used to put the stored string back into the field, losing what the user typed.
TEST_F(NameInputRow, RedrawKeepsTyping)
{
    row.setString(QStringLiteral("72"));
    EXPECT_EQ(row.inputField()->text(), "72");
    row.inputField()->setText(QStringLiteral("725"));
    row.grab();
    row.refresh();
    EXPECT_EQ(row.inputField()->text(), "725");
    EXPECT_EQ(row.string(), "72");
}

TEST_F(NameInputRow, StyleZeroPutsTheFieldAfterTheName)
{
    row.nameLabel()->setText(QString());
    row.refresh();
    EXPECT_EQ(row.inputField()->geometry(), QRect(30, 0, 570, 60));
    EXPECT_EQ(row.inputField()->style(), 1);
}

TEST_F(NameInputRow, StyleOneSetsTheUnitFlushRight)
{
    row.setStyle(1);
    row.unitLabel()->setText(QStringLiteral("bpm"));
    row.inputField()->setGeometry(200, 0, 120, 60);
    row.refresh();
    const QRect unit = row.unitLabel()->geometry();
    EXPECT_EQ(unit.right() + 1, 600);
    EXPECT_NEAR(unit.width(), QFontMetricsF(row.unitLabel()->font()).horizontalAdvance("bpm"), 1.0);
    EXPECT_EQ(row.inputField()->geometry(), QRect(200, 0, 120, 60));
}

TEST(UIStandardNameInputLabel, PlainCreationYieldsNone)
{
    corvana::test::qtApp();
    EXPECT_EQ(UIStandardNameInputLabel::create(QRectF(0, 0, 600, 60)), nullptr);
    EXPECT_EQ(UIStandardInputTextView::create(QRectF(0, 0, 600, 300)), nullptr);
}

TEST(UIStandardInputTextView, EveryLineGetsTheSpacing)
{
    corvana::test::qtApp();
    UIStandardInputTextView view(QRectF(0, 0, 600, 300), 0.5f);
    view.setPlainText(QStringLiteral("one\ntwo\nthree"));
    int blocks = 0;
    for (QTextBlock b = view.document()->begin(); b.isValid(); b = b.next(), ++blocks) {
        EXPECT_EQ(b.blockFormat().lineHeightType(), QTextBlockFormat::LineDistanceHeight);
        EXPECT_DOUBLE_EQ(b.blockFormat().lineHeight(), 10.0);
    }
    EXPECT_EQ(blocks, 3);
}

} // namespace

} // namespace corvana
