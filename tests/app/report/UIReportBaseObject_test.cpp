/*
 * Checks the empty report sheet and the pages composed on it by counting pixels near a known
 * colour inside fixed rectangles. The parameterised cases build the sheet for three paper shapes
 * and look for the title, the header lines and the corner art. The other tests cover texts that
 * are too long or empty, the place of content and page number, and the header values taken from a
 * patient and a test. Positions are pixels at 300 dpi, and many tests keep their picture for
 * viewing.
 */
#include "app/records/Patient.h"
#include "app/records/RecordedValues.h"
#include "app/records/StressTest.h"
#include "app/report/UIReportBaseObject.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/support/QtApp.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <ostream>

namespace corvana {
namespace {

using test::countColor;

// Counted with a tolerance of 60 per check, so that the softened edges of letters count as ink
// too.
constexpr QRgb kHeaderInk = 0x1c1f22;
constexpr QRgb kCornerTeal = 0x52b6b8;
const QSizeF kPortraitPaper(191.97357, 289.01025);
const QSizeF kLandscapePaper(289.01025, 191.97357);

// The values are matched to the header's fields by position, so a change in the order of those
// fields would shift them without a compile error.
UIReportBaseObject::PageHeader sampleHeader()
{
    return {QStringLiteral("P-0042"), QStringLiteral("Cardiology"), QStringLiteral("14/12/2026 09:30"),
            QStringLiteral("Anna Keller"), QStringLiteral("Female"), QStringLiteral("65 y")};
}

// Header ink in a band of rows starting at y, 55 high.
int inkInBand(const QImage& sheet, int y)
{
    return countColor(sheet, QRect(0, y, sheet.width(), 55), kHeaderInk, 60);
}

// One paper and what its sheet must look like. The name also becomes part of the test's name, so
// it may hold only letters, digits and underscores.
struct SheetCase
{
    const char* name;
    QSizeF paperMm;
    // Millimetres / 25.4 * 300, for example 191.97357 mm gives 2267.4 pixels.
    QSizeF pixels;
    bool landscape;
    // Content starts at 390 below two header lines. With a single line it starts at 310, just
    // where the second line would have been.
    qreal contentTop;
    bool secondHeaderLine;
    // Teal at this x of the top edge only when the wide landscape corner is drawn.
    bool wideTopRightCorner;
};

// GoogleTest finds this overload by the argument's type and prints the name in a failure instead
// of the bytes of the struct.
void PrintTo(const SheetCase& c, std::ostream* os)
{
    *os << c.name;
}

class BaseSheet : public ::testing::TestWithParam<SheetCase>
{
protected:
    // Drawing text needs the Qt application to exist first.
    void SetUp() override { test::qtApp(); }
};

TEST_P(BaseSheet, HasThePaperSizeHeaderLinesAndCorners)
{
    const SheetCase& c = GetParam();
    const QImage sheet = UIReportBaseObject::buildBaseImage(sampleHeader(), QStringLiteral("Stress Test Report Clinic"),
                                                            c.paperMm);
    test::keepForLooking(sheet, QStringLiteral("sheet_%1").arg(QLatin1String(c.name)));
    const QSizeF page = UIReportBaseObject::pageSize(c.paperMm);
    EXPECT_NEAR(page.width(), c.pixels.width(), 0.1);
    EXPECT_NEAR(page.height(), c.pixels.height(), 0.1);
    // The image has whole pixels while pageSize() keeps fractions, hence the wider tolerance of 1.
    EXPECT_NEAR(sheet.width(), c.pixels.width(), 1.0);
    EXPECT_NEAR(sheet.height(), c.pixels.height(), 1.0);
    EXPECT_EQ(UIReportBaseObject::isLandscape(page), c.landscape);
    EXPECT_EQ(UIReportBaseObject::contentTop(page), c.contentTop);

    // The title is looked for in rows 98 to 185, the first header line from 222 and the second
    // from 310.
    EXPECT_GT(countColor(sheet, QRect(0, 98, sheet.width(), 88), kHeaderInk, 60), 0) << "title";
    EXPECT_GT(inkInBand(sheet, 222), 0) << "first header line";
    // On landscape paper the same header has to fit into one line, so this band must hold no ink.
    EXPECT_EQ(inkInBand(sheet, 310) > 0, c.secondHeaderLine);
    // Nothing of the header reaches into the content area.
    EXPECT_EQ(inkInBand(sheet, int(c.contentTop) + 1), 0);

    // All four corners, the right ones flush with the right edge.
    const int w = sheet.width(), h = sheet.height();
    EXPECT_GT(countColor(sheet, QRect(0, 0, 40, 20), kCornerTeal), 0);
    EXPECT_GT(countColor(sheet, QRect(w - 40, 0, 40, 20), kCornerTeal), 0);
    EXPECT_GT(countColor(sheet, QRect(0, h - 10, 40, 10), kCornerTeal), 0);
    EXPECT_GT(countColor(sheet, QRect(w - 40, h - 10, 40, 10), kCornerTeal), 0);
    // The spot lies 20 pixels inside the left end of the wide corner art when that art is flush
    // with the right edge. Teal here shows that the wide art was used, as the portrait corner does
    // not reach so far.
    const int wideCornerX = w - UIReportBaseObject::cornerImage(QStringLiteral("top_right_horizontal")).width() + 20;
    EXPECT_EQ(countColor(sheet, QRect(wideCornerX, 0, 10, 10), kCornerTeal) > 0, c.wideTopRightCorner);
}

INSTANTIATE_TEST_SUITE_P(Paper, BaseSheet,
                         ::testing::Values(SheetCase{"portrait", kPortraitPaper, {2267.4, 3413.5}, false, 390, true, false},
                                           SheetCase{"landscape", kLandscapePaper, {3413.5, 2267.4}, true, 310, false, true},
                                           // Not wider than high: portrait.
                                           SheetCase{"square", {200, 200}, {2362.2, 2362.2}, false, 390, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BaseSheetText, AnEmptyDepartmentLeavesItsLabelAndALongTitleIsClipped)
{
    test::qtApp();
    UIReportBaseObject::PageHeader header = sampleHeader();
    header.department.clear();
    // Far wider than the sheet, so the title can stay in its band only by being clipped.
    const QString title(400, QLatin1Char('W'));
    const QImage sheet = UIReportBaseObject::buildBaseImage(header, title, kPortraitPaper);
    // Three equal columns between margins of 24 pixels. On a sheet about 2267 wide a column takes
    // some 740, so the second one starts near x = 763.
    const float unit = float(sheet.width() - 48) / 3.0f;
    // The label alone still prints in the department column.
    EXPECT_GT(countColor(sheet, QRect(int(24 + unit), 222, int(unit), 55), kHeaderInk, 60), 0);
    // The title stays within its own band.
    EXPECT_EQ(countColor(sheet, QRect(600, 186, 1000, 30), kHeaderInk, 60), 0);
}

TEST(PageComposition, PutsContentAtTheContentTopAndTheNumberInTheCorner)
{
    test::qtApp();
    for (const QSizeF& paper : {kPortraitPaper, kLandscapePaper}) {
        const QImage sheet = UIReportBaseObject::buildBaseImage(sampleHeader(), QStringLiteral("T"), paper);
        const QSizeF page = UIReportBaseObject::pageSize(paper);
        const QSizeF content = UIReportBaseObject::ecgContentSize(page);
        // 100 pixels stay free at the foot: on portrait paper 3413.5 - 390 - 100 leaves 2923.5 for
        // the content.
        EXPECT_NEAR(content.height(), page.height() - UIReportBaseObject::contentTop(page) - 100, 1e-6);
        QImage block(QSize(100, 50), QImage::Format_ARGB32_Premultiplied);
        block.fill(QColor(0x12, 0x34, 0x56));
        const QImage composed = UIReportBaseObject::composePage(sheet, block, 3, 12);
        const int top = int(UIReportBaseObject::contentTop(page));
        // With a tolerance of 0, all 5000 pixels match only if the block is copied to the left
        // edge unscaled and unblended. The next check finds no such pixel one row higher, so the
        // block starts exactly at the content top.
        EXPECT_EQ(countColor(composed, QRect(0, top, 100, 50), 0x123456, 0), 100 * 50);
        EXPECT_EQ(countColor(composed, QRect(0, top - 1, 100, 1), 0x123456, 0), 0);
        const QRectF label = UIReportBaseObject::pageLabelRect(page);
        // In the bottom-right corner, below the content and clear of the footer band.
        EXPECT_EQ(label.size(), QSizeF(200, 55));
        // The label is 200 wide, so its right end stays less than 60 pixels from the paper's edge.
        EXPECT_GT(label.left(), page.width() - 260);
        EXPECT_LE(label.right(), page.width());
        EXPECT_GE(label.top(), UIReportBaseObject::contentBottom(page));
        EXPECT_LE(label.bottom(), page.height() - UIReportBaseObject::kFooterBandHeight);
        EXPECT_GT(countColor(composed, label.toAlignedRect(), kHeaderInk, 60), 0);
        // Without a number the corner keeps only its art.
        const QImage unnumbered = UIReportBaseObject::composePage(sheet, block);
        // This also shows that the ink counted just before came from the number and not from the
        // corner art.
        EXPECT_EQ(countColor(unnumbered, label.toAlignedRect(), kHeaderInk, 60), 0);
    }
}

class BaseSheetOfTest : public test::Records
{
};

TEST_F(BaseSheetOfTest, HeaderComesFromThePatientAndTheTest)
{
    // Name, gender and age are not set in this test, so they come from the patient that
    // readyPatient() makes.
    Patient* patient = readyPatient();
    patient->identifier = QStringLiteral("ID-7");
    patient->department = QStringLiteral("Cardiology");
    StressTest* stress = newTest(patient);
    ASSERT_NE(stress, nullptr);
    stress->date = QDateTime(QDate(2026, 12, 14), QTime(9, 30));
    const UIReportBaseObject::PageHeader header = UIReportBaseObject::PageHeader::fromTest(*stress);
    EXPECT_EQ(header.identifier, QStringLiteral("ID-7"));
    EXPECT_EQ(header.department, QStringLiteral("Cardiology"));
    EXPECT_EQ(header.name, QStringLiteral("Anna Keller"));
    EXPECT_EQ(header.gender, patient->genderString());
    EXPECT_EQ(header.age, QStringLiteral("65 y"));
    // The expected text is formatted with the same locale and time zone as the machine running the
    // test, so it holds anywhere.
    EXPECT_EQ(header.testTime, QLocale().toString(stress->date().toLocalTime(), QLocale::ShortFormat));
}

// However long the store's texts, every page's header stays the size a header shows.
TEST_F(BaseSheetOfTest, LongPatientTextsAreCutInTheHeader)
{
    constexpr qsizetype kStored = 1'000'000;
    Patient* patient = readyPatient(QString(kStored, u'L'));
    patient->identifier = QString(kStored, u'I');
    patient->department = QStringLiteral("Cardiology");
    StressTest* stress = newTest(patient);
    ASSERT_NE(stress, nullptr);
    const UIReportBaseObject::PageHeader header = UIReportBaseObject::PageHeader::fromTest(*stress);
    // The cut applies to the joined name: "Anna " and 250 letters make 255 characters, followed by
    // the ellipsis. The identifier is cut at the same 255.
    EXPECT_EQ(header.name, QStringLiteral("Anna ") + QString(250, u'L') + QChar(0x2026));
    EXPECT_EQ(header.identifier, QString(255, u'I') + QChar(0x2026));
    EXPECT_EQ(header.department, QStringLiteral("Cardiology")) << "a short text stays whole";
    const QImage sheet = UIReportBaseObject::buildBaseImage(header, QStringLiteral("Report"), kPortraitPaper);
    test::keepForLooking(sheet, QStringLiteral("header_long_patient_texts"));
    // The name, the first item of the second line, ends a margin before the gender's column.
    const int unit = (sheet.width() - 48) / 3;
    EXPECT_GT(countColor(sheet, QRect(24, 310, unit - 48, 55), kHeaderInk, 60), 0);
    // These are the last 20 pixels of the name's column, about x 743 to 762. The identifier is as
    // long and sits in the line above, outside this band.
    EXPECT_EQ(countColor(sheet, QRect(24 + unit - 20, 310, 20, 55), kHeaderInk, 60), 0);
}

} // namespace
} // namespace corvana
