/*
 * Checks that impossible times and loads held by a stored test print as "--" and not as broken
 * numbers. The fixture puts such values into a recording, saves it and loads it again before the
 * test body runs. The test then follows them through three outputs: the texts placed on the
 * summary page, the time of single table rows, and the text extracted from the finished PDF.
 */
#include "app/records/ManualEvent.h"
#include "app/records/Patient.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/report/PrintPageSettings.h"
#include "app/report/TabularRowTexts.h"
#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportBriefPage.h"
#include "app/report/UIReportViewController.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"
#include "tests/app/report/ReportWindowRecords.h"
#include "tests/app/report/SummaryPageTexts.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace corvana {
namespace {

using test::valueAfter;

// A recorded test whose store file then holds times and loads no test can have: its second
// stage lasting 1e30 s, a mark at 1e30 s, an infinite maximum speed. Read back from the file.
class FolderNeverFollowedBounds : public test::ReportWindowRecords
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ReportWindowRecords::SetUp());
        test::RecordedShape shape;
        shape.stageSeconds = {60, 60, 60};
        stress = test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
        ASSERT_NE(stress, nullptr);
        include({"Print_SummaryReport", "Print_TabularsReport", "Print_TrendReport", "Print_CyclesReport",
                 "Print_Stress", "Print_Recovery", "Print_Mark", "Print_PanoReport"});
        // The middle of three stages is the one spoiled, so the rows before and after it can be
        // told apart. 1e30 is finite but far beyond any integer type of seconds.
        stress->myLevels()[1]->duration_real = 1e30f;
        ManualEvent* mark = Patient::createManualEvent();
        mark->second = 1e30f;
        mark->symptom = QStringLiteral("Dyspnoea");
        mark->test = stress;
        stress->printMaxSpeed = std::numeric_limits<float>::infinity();
        ASSERT_TRUE(stress->save());
        readBack();
    }
};

TEST_F(FolderNeverFollowedBounds, StoredTimesAndLoadsOutOfRangePrintAsDashes)
{
    const QList<UIReportBriefPage::Placed> texts =
        UIReportBriefPage(*stress, files, PrintPageSettings::current().stUnit)
            .placedTexts(UIReportBaseObject::sheetSize(PrintPageSettings::current().paperMm));
    // valueAfter compares the whole label, trailing space included, and returns an empty string
    // when it finds none, so a missing label fails here too.
    EXPECT_EQ(valueAfter(texts, QStringLiteral("Total stress time: ")).toStdString(), "--");
    EXPECT_EQ(valueAfter(texts, QStringLiteral("Total test time: ")).toStdString(), "--");
    EXPECT_EQ(valueAfter(texts, QStringLiteral("Max. Speed:")).toStdString(), "--");

    // The first stage ends in time; the long one and every row after it has no time to print.
    const QList<StressTestLevel*> stages = stress->myLevels();
    const auto rowTime = [&](const StoredObject* item) {
        return TabularRowTexts::of(item, *stress, files, 0, TabularRowTexts::Form::Page).time.toStdString();
    };
    // A stage's row shows the time at its end: 60 s gives 01:00. The third stage also lasts only
    // 60 s, but its end counts the 1e30 s before it.
    EXPECT_EQ(rowTime(stages[0]), "01:00");
    EXPECT_EQ(rowTime(stages[1]), "--");
    EXPECT_EQ(rowTime(stages[2]), "--");
    const QList<ManualEvent*> marks = stress->myManualevents();
    const auto mark = std::find_if(marks.begin(), marks.end(),
                                   [](const ManualEvent* event) { return event->symptom() == QStringLiteral("Dyspnoea"); });
    // Must stop the test here, as the next line dereferences the iterator.
    ASSERT_NE(mark, marks.end());
    EXPECT_EQ(rowTime(*mark), "--");

    // Every page of the report as printed: no wrapped clock, no infinite number.
    UIReportViewController& w = open();
    const QList<QImage> pages = w.buildFullReport();
    for (qsizetype k = 0; k < pages.size(); ++k)
        test::keepForLooking(pages[k], QStringLiteral("stored_out_of_range_%1").arg(k + 1));
    QString error;
    const QString pdf = w.buildPDF(&error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    const QString text = test::toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    // Without this, an empty extraction would pass the check below, which only looks for what must
    // be absent.
    ASSERT_TRUE(text.contains(QStringLiteral("Total stress time"))) << text.toStdString();
    // Matches clocks such as "-12:30" or "00:-8", and inf or nan as whole words, so "info" passes.
    // A plain "--" does not match.
    static const QRegularExpression wrapped(QStringLiteral("-\\d+:|:-\\d|\\binf\\b|\\bnan\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch found = wrapped.match(text);
    EXPECT_FALSE(found.hasMatch()) << found.captured().toStdString() << " in\n" << text.toStdString();
}

} // namespace
} // namespace corvana
