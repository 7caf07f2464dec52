#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/review/UIECGSettingsColorPicker.h"
#include "ecgtools/review/UIECGSettingsControlCell.h"
#include "ecgtools/review/UIECGSettingsControlTable.h"
#include "ecgtools/review/UIECGSettingsPreview.h"
#include "ecgtools/review/UIECGSettingsView.h"

#include "tests/ecgtools/controls/WithApp.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace corvana {

namespace {

class ECGSettings : public testing::Test, private WithApp
{
protected:

    // Row index of an entry in table order.
    static int rowOf(const char* name)
    {
        const auto entries = UIECGSettingsView::entries();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (QLatin1String(entries[i].name) == QLatin1String(name))
                return static_cast<int>(i);
        }
        return -1;
    }

    void typeWidth(const char* entry, const QString& text)
    {
        UIECGControlTableViewCell* cell = editor.controlView()->cell(rowOf(entry));
        cell->widthTextField()->setText(text);
        cell->textFieldDidEndEditing();
    }

    UIECGSettingsView editor{QRectF(0, 0, 600, 400)};
};

struct DefaultCase
{
    const char* key;
    float value;
};

TEST_F(ECGSettings, NoDictionaryGivesTwentyFiveDefaults)
{
    editor.setDefaultDictionary();
    const QVariantMap d = editor.currentSettings();
    EXPECT_EQ(d.size(), 25);
    const DefaultCase cases[] = {
        {"ECGLineR", 0},         {"ECGLineA", 1},         {"ECGLineWidth", 1.8f},  {"Bg1mmR", 0.93f},
        {"Bg1mmB", 0.94f},       {"Bg1mmA", 0.9f},        {"Bg1mmWidth", 1.0f},    {"Bg5mmR", 0.72f},
        {"Bg5mmG", 0.70f},       {"Bg5mmB", 0.84f},       {"Bg5mmA", 0.7f},        {"Bg5mmWidth", 1.2f},
        {"Bg10mmG", 0.72f},      {"Bg10mmWidth", 2.0f},   {"BgColorPixPermmR", 1}, {"BgColorPixPermmA", 1},
        {"BgColorPixPermmWidth", 6.2f}};
    for (const DefaultCase& c : cases) {
        ASSERT_TRUE(d.contains(c.key)) << c.key;
        EXPECT_NEAR(d.value(c.key).toFloat(), c.value, 0.003f) << c.key;
    }
    EXPECT_EQ(d.value("ECGLineWidth").typeId(), QMetaType::Float);
}

TEST_F(ECGSettings, MissingKeysAreFilledOneByOne)
{
    editor.setDefaultDictionary({{"ECGLineR", 1.0f}, {"Extra", 7}});
    const QVariantMap d = editor.currentSettings();
    EXPECT_EQ(d.value("ECGLineR").toFloat(), 1.0f);
    EXPECT_EQ(d.value("ECGLineG").toFloat(), 0.0f);
    EXPECT_EQ(d.value("ECGLineB").toFloat(), 0.0f);
    EXPECT_EQ(d.value("ECGLineA").toFloat(), 1.0f);
    EXPECT_FLOAT_EQ(d.value("ECGLineWidth").toFloat(), 1.8f);
    EXPECT_EQ(d.value("Extra").toInt(), 7);
    EXPECT_EQ(d.size(), 26);
}

TEST_F(ECGSettings, WidthFieldShowsOneDecimal)
{
    EXPECT_EQ(editor.controlView()->cell(rowOf("ECGLine"))->widthTextField()->text(), "1.8");
    EXPECT_EQ(editor.controlView()->cell(rowOf("BgColorPixPermm"))->widthTextField()->text(), "6.2");
}

TEST_F(ECGSettings, TypedResolutionRedrawsTheGrid)
{
    typeWidth("BgColorPixPermm", "2.5");
    EXPECT_FLOAT_EQ(editor.currentSettings().value("BgColorPixPermmWidth").toFloat(), 2.5f);
    EXPECT_DOUBLE_EQ(editor.pixPermm(), 2.5);
    // 10 mm lines of a 600-point strip at 2.5 points per mm: one every 25 points.
    const QRectF grid = editor.preview()->bg10mmLayer().boundingRect();
    EXPECT_NEAR(grid.width(), 600 - 600 % 25, 1.0);
    EXPECT_GT(editor.preview()->bg10mmLayer().elementCount(), 2 * (600 / 25));
}

// A width text that is no usable number used to become 0 and reach views that divide by
// the resolution; the stored value stays and the field shows it again.
struct RefusedCase
{
    const char* entry;
    const char* text;
    float kept;
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.entry << " '" << c.text << "'"; }
};

class RefusedWidths : public ECGSettings, public testing::WithParamInterface<RefusedCase>
{
};

TEST_P(RefusedWidths, KeepTheStoredWidth)
{
    const RefusedCase& c = GetParam();
    typeWidth(c.entry, QString::fromLatin1(c.text));
    EXPECT_FLOAT_EQ(editor.currentSettings().value(QString::fromLatin1(c.entry) + "Width").toFloat(), c.kept);
    EXPECT_EQ(editor.controlView()->cell(rowOf(c.entry))->widthTextField()->text(), QString::number(c.kept, 'f', 1));
}

INSTANTIATE_TEST_SUITE_P(ECGSettings, RefusedWidths,
                         testing::Values(RefusedCase{"BgColorPixPermm", "abc", 6.2f},
                                         RefusedCase{"BgColorPixPermm", "", 6.2f},
                                         RefusedCase{"BgColorPixPermm", "0", 6.2f},
                                         RefusedCase{"BgColorPixPermm", "-3", 6.2f},
                                         RefusedCase{"ECGLine", "wide", 1.8f},
                                         RefusedCase{"Bg5mm", "nan", 1.2f},
                                         RefusedCase{"Bg10mm", "-1", 2.0f}));

TEST_F(ECGSettings, ZeroLineWidthIsAccepted)
{
    typeWidth("Bg1mm", "0");
    EXPECT_EQ(editor.currentSettings().value("Bg1mmWidth").toFloat(), 0.0f);
}

TEST_F(ECGSettings, StoredValuesThatAreNoNumbersGetDefaults)
{
    editor.setDefaultDictionary({{"BgColorPixPermmWidth", 0.0f}, {"ECGLineWidth", "thick"}, {"Bg5mmR", "x"},
                                 {"Bg10mmWidth", 3.0f}});
    const QVariantMap d = editor.currentSettings();
    EXPECT_FLOAT_EQ(d.value("BgColorPixPermmWidth").toFloat(), 6.2f);
    EXPECT_FLOAT_EQ(d.value("ECGLineWidth").toFloat(), 1.8f);
    EXPECT_FLOAT_EQ(d.value("Bg5mmR").toFloat(), 0.72f);
    EXPECT_FLOAT_EQ(d.value("Bg10mmWidth").toFloat(), 3.0f);
}

TEST_F(ECGSettings, PickedColourRewritesTheWholeEntry)
{
    typeWidth("Bg5mm", "1.5");
    UIECGControlTableViewCell* cell = editor.controlView()->cell(rowOf("Bg5mm"));
    cell->colorPickerViewControllerDidSelectColor(QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.5f));
    const QVariantMap d = editor.currentSettings();
    EXPECT_NEAR(d.value("Bg5mmR").toFloat(), 0.2f, 1e-3);
    EXPECT_NEAR(d.value("Bg5mmG").toFloat(), 0.4f, 1e-3);
    EXPECT_NEAR(d.value("Bg5mmB").toFloat(), 0.6f, 1e-3);
    EXPECT_NEAR(d.value("Bg5mmA").toFloat(), 0.5f, 1e-3);
    EXPECT_FLOAT_EQ(d.value("Bg5mmWidth").toFloat(), 1.5f);
    EXPECT_EQ(cell->colorButton()->faceColor(), QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.5f));
}

TEST_F(ECGSettings, ColourButtonOpensAPickerThatReports)
{
    QWidget window;
    window.resize(700, 500);
    editor.setParent(&window);
    window.show();
    UIECGControlTableViewCell* cell = editor.controlView()->cell(rowOf("Bg10mm"));
    cell->colorButton()->click();
    auto* picker = window.findChild<UISettingsColorPickerViewController*>();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->fromView(), &window);
    // Opening alone changes nothing.
    EXPECT_NEAR(editor.bg10mmLineColor().greenF(), 0.72, 0.01);
    picker->setCurrentColor(QColor(255, 0, 0));
    EXPECT_EQ(editor.bg10mmLineColor(), QColor(255, 0, 0));
    EXPECT_DOUBLE_EQ(editor.bg10mmLineWidth(), 2.0);
    picker->close();
    editor.setParent(nullptr);
}

TEST_F(ECGSettings, PartsFollowTheEditorsSize)
{
    editor.resize(800, 500);
    editor.grab();
    EXPECT_EQ(editor.preview()->geometry(), QRect(0, 0, 800, 100));
    EXPECT_EQ(editor.controlView()->geometry(), QRect(0, 100, 800, 350));
}

TEST_F(ECGSettings, ColoursAreStoredAsRgbWhateverTheirSpace)
{
    editor.setWidth(2.0, QColor::fromHsvF(0, 0, 1), "ECGLine");
    EXPECT_EQ(editor.ecgColor(), QColor::fromRgbF(1, 1, 1, 1));
    EXPECT_FALSE(editor.setWidth(0.0, Qt::white, "BgColorPixPermm"));
    EXPECT_DOUBLE_EQ(editor.pixPermm(), 6.2f);
}

TEST_F(ECGSettings, PreviewHoldsTheSampleLeadFiveTimes)
{
    const std::vector<float>& lead = editor.preview()->ecgsArray();
    ASSERT_FALSE(lead.empty());
    ASSERT_EQ(lead.size() % 5, 0u);
    const std::size_t one = lead.size() / 5;
    EXPECT_EQ(lead[3], lead[3 + one]);
    EXPECT_FALSE(editor.preview()->ecgLayer().isEmpty());
}

// The longest row name used to run under the colour button and lose its last letters.
TEST_F(ECGSettings, RowNamesFitBeforeTheColourButton)
{
    const auto entries = UIECGSettingsView::entries();
    for (std::size_t row = 0; row < entries.size(); ++row) {
        const QLabel* label = editor.controlView()->cell(static_cast<int>(row))->textLabel();
        EXPECT_EQ(label->text(), QLatin1String(entries[row].label));
        EXPECT_LE(QFontMetricsF(label->font()).horizontalAdvance(label->text()), label->width()) << entries[row].label;
        EXPECT_LE(label->geometry().right(), editor.controlView()->cell(static_cast<int>(row))->colorButton()->x());
    }
    // A name that fits keeps the row's own font.
    const UIECGControlTableViewCell* first = editor.controlView()->cell(rowOf("ECGLine"));
    EXPECT_EQ(first->textLabel()->font(), first->font());
}

} // namespace

} // namespace corvana
