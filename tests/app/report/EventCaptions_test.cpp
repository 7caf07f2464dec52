#include "app/records/NSStressTestDataManager.h"
#include "app/records/Patient.h"
#include "app/records/STTopEvent.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/report/NSMarkerReport.h"
#include "app/report/PageText.h"
#include "app/report/ReportOutput.h"
#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportMarkView.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace corvana {
namespace {

struct CaptionCase
{
    const char* name;
    QSizeF paper;
    uint32_t stUnit;
    const char* level;
    const char* slope;
    const char* otherSlopeUnit;
};

void PrintTo(const CaptionCase& c, std::ostream* os)
{
    *os << c.name;
}

// The caption block's rows as the renderer lays them out: rows 76 px apart from 20 px, items
// 400 px apart from 23.622 px; the comment is the fifth item of the second row.
constexpr qreal kRowTop = 20;
constexpr qreal kRowHeight = 76;
constexpr int kCommentRow = 1;
constexpr int kCommentColumn = 4;

// Where a picture is inked (alpha above a quarter).
QRect inked(const QImage& image)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 64)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

class EventCaptions : public test::Records, public ::testing::WithParamInterface<CaptionCase>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Records::SetUp());
        test::RecordedShape shape;
        shape.stageSeconds = {120, 120, 60};
        shape.events = false;
        stress = test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
        ASSERT_NE(stress, nullptr);
        stress->myLevels().last()->name = QStringLiteral("Recovery 3");
        top = Patient::createTopSTEvent();
        top->type = 4;
        top->st = -0.17f;
        top->slope = 0.04f;
        top->lead = 10;
        top->second = 254.0f;
        top->test = stress;
        settings = test::paperSettings(GetParam().paper);
        settings.stUnit = GetParam().stUnit;
    }

    NSStressTestDataManager files;
    StressTest* stress = nullptr;
    STTopEvent* top = nullptr;
    PrintPageSettings settings;
};

// The maximum delta-ST event's caption: its two-line comment stays within its row and the
// page, its slope in the unit of its level, and the whole comment is in the PDF's text.
TEST_P(EventCaptions, CommentFitsItsRoomInTheLevelsUnitAndIsInThePdfText)
{
    UIReportMarkView view(settings);
    view.setTest(stress, &files);
    const int index = int(UIReportMarkView::eventsArray(*stress).indexOf(top));
    ASSERT_GE(index, 0);
    const QImage sheet = UIReportBaseObject::buildBaseImage(UIReportBaseObject::PageHeader::fromTest(*stress),
                                                            QStringLiteral("Cardiology"), GetParam().paper);
    const QImage page = view.buildReportWithBaseImage(sheet, index, 1, 1);
    ASSERT_FALSE(page.isNull());
    test::keepForLooking(page, QStringLiteral("event_caption_%1").arg(QLatin1String(GetParam().name)));

    const QString comment = QStringLiteral("Comment: ") + top->descriptionWithUnit(int(GetParam().stUnit));
    EXPECT_TRUE(comment.contains(QLatin1String(GetParam().level))) << comment.toStdString();
    EXPECT_TRUE(comment.contains(QLatin1String(GetParam().slope))) << comment.toStdString();
    EXPECT_FALSE(comment.contains(QLatin1String(GetParam().otherSlopeUnit))) << comment.toStdString();
    EXPECT_TRUE(comment.contains(QLatin1String("Recovery 3 04:14"))) << comment.toStdString();

    // The comment alone, drawn where the event page draws it: its ink keeps inside its row and
    // the caption, not cut at the row's foot or the page's edge.
    const QSizeF captionSize(page.width() - NSMarkerReport::kZeroX, 180);
    QList<QStringList> rows(kCommentRow + 1);
    rows[kCommentRow] = QStringList(kCommentColumn, QString()) << comment;
    const QImage caption = NSMarkerReport(settings).buildTextImageForECGPage(rows, captionSize);
    const QRect ink = inked(caption);
    ASSERT_FALSE(ink.isEmpty());
    const qreal rowTop = kRowTop + kRowHeight * kCommentRow;
    EXPECT_GE(ink.top(), rowTop) << "the comment reaches into the row above";
    EXPECT_LT(ink.bottom() + 1, rowTop + kRowHeight - 1) << "the comment is cut at its row's foot";
    EXPECT_LT(ink.right() + 1, captionSize.width() - 1) << "the comment runs off the page";
    EXPECT_GE(ink.left(), NSMarkerReport::kZeroX + 400 * kCommentColumn - 1);

    // The page carries the whole comment for the PDF, and a PDF of it can be searched for it.
    const QString whole = comment.simplified();
    bool carried = false;
    for (const PageText::Item& item : PageText::of(page))
        carried = carried || item.text == whole;
    EXPECT_TRUE(carried) << "the page does not carry \"" << whole.toStdString() << "\"";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("event.pdf"));
    QString error;
    ASSERT_TRUE(ReportOutput::writePdf({page}, {QStringLiteral("Event")}, path,
                                       GetParam().paper.width() > GetParam().paper.height(), &error))
        << error.toStdString();
    const QString text = test::toolOutput(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).simplified();
    EXPECT_TRUE(text.contains(whole)) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Paper, EventCaptions,
    ::testing::Values(CaptionCase{"portrait_mm", {191.97357, 289.01025}, PrintPageSettings::kSTUnitMm, "-1.7mm", "0.40mm/s", "mV/s"},
                      CaptionCase{"landscape_mm", {289.01025, 191.97357}, PrintPageSettings::kSTUnitMm, "-1.7mm", "0.40mm/s", "mV/s"},
                      CaptionCase{"portrait_mv", {191.97357, 289.01025}, 3, "-0.17mV", "0.04mV/s", "mm/s"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana
