// The resting confirm screen's numbers and texts: sample index of a dropped mark, interval bar
// labels, measurement texts split into number and unit, term matching and A–Z order.
#include "app/records/StaticAnalisysResultLead.h"
#include "app/resting/MedianBeatScale.h"
#include "app/resting/UIStaticAnalisysValueView.h"
#include "app/resting/UIStaticCommonTermAzTableView.h"
#include "app/resting/UIStaticDiagnosticView.h"
#include "app/resting/UIStaticParameterTableViewCell.h"
#include "app/resting/UIStaticParameterView.h"
#include "tests/app/resting/RestingScreenSupport.h"

#include <QLabel>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>

namespace corvana {
namespace {

// Checks small conversions and text rules of the confirm screen, mostly as a table of named cases.
// Each case computes a string through the real scale or widget, and one loop compares it with the
// expected text. Results with several parts are joined with '|', so one comparison covers them
// all. A separate fixture test shows two records in turn in the same measurement table, to catch
// text left over from the first.
constexpr float kEditorPointsPerMm = 35.64f;

// Joins the number and unit labels with '|', so the expected text shows where the split fell and
// on which side a blank stayed.
QString splitShown(const QString& text)
{
    UIStaticParameterTableViewCell cell(1.0f);
    cell.setValue(text);
    return cell.valueLabel()->text() + u'|' + cell.unitLabel()->text();
}

struct Vector
{
    const char* what;
    // Run inside the loop and not while the table is built, so a case's widgets exist only during
    // its own comparison.
    std::function<QString()> actual;
    const char* expected;
};

TEST(RestingVectors, NumbersAndTextsOfTheConfirmScreen)
{
    // Widgets need a running Qt application, so this comes before any case is evaluated.
    test::qtApp();
    const Vector vectors[] = {
        {"mark 10.7 samples after the beat's start",
         [] {
             // At 500 samples per second and 25 mm per second a sample is 25 * 35.64 / 500 = 1.782
             // points wide. Sample 10.7 maps back to 10, so the index is cut off, not rounded to
             // 11.
             MedianBeatScale beat{500, 10, 25, kEditorPointsPerMm};
             const double x0 = 40;
             return QString::number(beat.sampleIndexAt(beat.x(x0, 10.7), x0));
         },
         "10"},
        {"QRS bar 100 points wide at 35.64 points per mm",
         [] {
             QWidget editor;
             // The third value is milliseconds per point: 1000 / (25 * 35.64) = 1.122. A bar 100
             // points wide therefore lasts 112.2 ms and reads 112.
             UIStaticAnalisysValueView bar(QStringLiteral("QRS"), 1000 / (25 * kEditorPointsPerMm), 80, 1.0f, &editor);
             bar.setSpan(200, 100);
             return bar.text();
         },
         "QRS 112"},
        {"heart rate", [] { return splitShown(QStringLiteral("72bpm")); }, "72|bpm"},
        {"duration keeps its blank", [] { return splitShown(QStringLiteral("86 ms")); }, "86 |ms"},
        {"axis", [] { return splitShown(QStringLiteral("45°")); }, "45|°"},
        {"text without a unit", [] { return splitShown(QStringLiteral("1.5")); }, "1.5|"},
        {"no text", [] { return splitShown(QString()); }, "|"},
        {"term already in the text, other case",
         [] {
             UIStaticDiagnosticView view(QRectF(0, 0, 510, 703), 1.0f);
             view.setDiagnosticText(QStringLiteral("Sinus rhythm. st depression."));
             // The term differs from the text only in case, so it is refused. The flags print as
             // 0, which also shows that setting the text from code does not count as the doctor's
             // change.
             const bool added = view.tryAddDiagnosticText(QStringLiteral("ST depression"));
             return QStringLiteral("%1|%2|%3").arg(added).arg(view.changedByDoctor()).arg(view.diagnosticTextView()->toPlainText());
         },
         "0|0|Sinus rhythm. st depression."},
        {"custom terms A to Z",
         [] {
             UIStaticCommonTermAzTableView list(QRectF(0, 0, 600, 500), 1.0f, {"b", "A", "a"}, {});
             list.setShowCustomOnly(true);
             return list.shownTerms().join(u',');
         },
         "A,a,b"},
    };
    // Expected texts are decoded as UTF-8 because the axis case contains a degree sign.
    for (const Vector& vector : vectors)
        EXPECT_EQ(vector.actual(), QString::fromUtf8(vector.expected)) << vector.what;
}

// A row shows its own record's text even where the row before showed another with a unit.
class MeasurementRows : public test::Records
{
};

TEST_F(MeasurementRows, ARowNeverKeepsTheValueOfAnotherLead)
{
    StaticAnalisysResultLead* first = Patient::createStaticAnalisysResultLead();
    StaticAnalisysResultLead* second = Patient::createStaticAnalisysResultLead();
    first->qtdis = QStringLiteral("42 ms");
    second->qtdis = QStringLiteral("--");
    UIStaticParameterView table(QRectF(0, 0, 550, 703), 1.0f);
    // The key is checked before the values, so a table whose rows have shifted fails here and not
    // with a confusing text mismatch.
    constexpr int kQtDisRow = 10;
    ASSERT_EQ(table.cell(kQtDisRow)->key(), QStringLiteral("QTdis"));
    // The first record puts "ms" into the unit label. The second has no unit, so the label must be
    // cleared and not merely left alone.
    table.setLead(first);
    table.setLead(second);
    EXPECT_EQ(table.cell(kQtDisRow)->valueLabel()->text(), QStringLiteral("--"));
    EXPECT_EQ(table.cell(kQtDisRow)->unitLabel()->text(), QString());
}

} // namespace
} // namespace corvana
