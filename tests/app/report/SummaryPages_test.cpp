#include "app/records/NSStressTestDataManager.h"
#include "app/records/Patient.h"
#include "app/records/STStressResult.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/records/TestEndNote.h"
#include "app/report/PrintPageSettings.h"
#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportBriefPage.h"
#include "app/report/UIReportBriefView.h"
#include "app/report/UIReportSummeryViewController.h"
#include "app/report/UIReportViewController.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardNameInputLabel.h"
#include "ecgtools/controls/UIStandardNameValueLabel.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"
#include "tests/app/report/ReportWindowRecords.h"
#include "tests/app/report/SummaryPageTexts.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace corvana {
namespace {

using test::valueAfter;

// `count` numbered words of one field ("med1 med2 …"), with a line break now and then, so that
// every word can be traced to its field on the printed page.
QString fieldText(const QString& prefix, int count)
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += prefix + QString::number(i) + (i % 37 == 0 ? QStringLiteral("\n") : QStringLiteral(" "));
    return text.trimmed();
}

QStringList words(const QString& text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The default demo test (Bruce, 9 min of exercise, 3 min of recovery) in the report window.
class SummaryPages : public test::ReportWindowRecords, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ReportWindowRecords::SetUp());
        test::RecordedShape shape;
        shape.stageSeconds = {180, 180, 180, 180};
        stress = test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
        ASSERT_NE(stress, nullptr);
        ASSERT_TRUE(stress->save());
        orientation(true);
    }
    // Every free text and signature as long as a clinician could make it, all six ST results
    // marked for print.
    void fillEverything()
    {
        stress->med = fieldText(QStringLiteral("med"), 160);
        stress->testReason = fieldText(QStringLiteral("rea"), 160);
        stress->stopReason = fieldText(QStringLiteral("sto"), 160);
        stress->testResult = fieldText(QStringLiteral("fin"), 500);
        stress->conclusion = fieldText(QStringLiteral("con"), 300);
        stress->attending = fieldText(QStringLiteral("att"), 12);
        stress->patient()->descrip = fieldText(QStringLiteral("his"), 160);
        stress->patient()->technician = fieldText(QStringLiteral("tec"), 6);
        stress->patient()->refMD = fieldText(QStringLiteral("ref"), 6);
        ASSERT_TRUE(stress->save());
    }
    void printEveryST()
    {
        for (STStressResult* result : stress->stResults())
            result->print = true;
    }
    QList<UIReportBriefPage::Placed> placed(const QSizeF& page) const
    {
        return UIReportBriefPage(*stress, files, PrintPageSettings::current().stUnit).placedTexts(page);
    }
};

// With the longest texts and all six ST rows the summary goes on over further pages: every
// word of every field is on a summary page, in order, above the page number and the footer
// band; the report's page count and the numbers of the pages after it move with it, in the
// PDF as in the pages printed.
TEST_P(SummaryPages, LongestTextsKeepEveryFieldAndMoveTheLaterPages)
{
    orientation(GetParam());
    include({"Print_SummaryReport", "Print_TrendReport"});
    fillEverything();
    UIReportViewController& w = open();
    printEveryST();
    QStringList captions;
    const QList<QImage> pages = w.buildFullReport(&captions);
    ASSERT_FALSE(pages.isEmpty());
    const QSizeF size = pages.first().size();
    const int summaryPages = w.briefView()->pageCount(size);
    ASSERT_GE(summaryPages, 2);
    ASSERT_EQ(pages.size(), summaryPages + 1);
    for (int k = 0; k < summaryPages; ++k)
        EXPECT_EQ(captions[k], QStringLiteral("Summary"));
    EXPECT_EQ(captions.last(), QStringLiteral("Trends"));

    const QList<UIReportBriefPage::Placed> texts = placed(size);
    const qreal top = UIReportBaseObject::contentTop(size);
    const qreal bottom = UIReportBaseObject::contentBottom(size);
    for (const UIReportBriefPage::Placed& text : texts) {
        EXPECT_GE(text.rect.top(), top) << text.text.toStdString();
        EXPECT_LE(text.rect.bottom(), bottom) << text.text.toStdString();
        EXPECT_LE(text.rect.right(), size.width()) << text.text.toStdString();
    }
    const auto fieldWords = [&texts](const QString& prefix) {
        QStringList found;
        for (const UIReportBriefPage::Placed& text : texts)
            for (const QString& word : words(text.text))
                if (word.startsWith(prefix) && word.size() > prefix.size() && word[prefix.size()].isDigit())
                    found.append(word);
        return found;
    };
    const StressTest& t = *stress;
    const std::pair<const char*, QString> fields[] = {
        {"med", t.med()},         {"his", t.patient()->descrip()}, {"rea", t.testReason()},
        {"sto", t.stopReason()},  {"fin", t.testResult()},         {"con", t.conclusion()},
        {"tec", t.patient()->technician()}, {"ref", t.patient()->refMD()}, {"att", t.attending()},
    };
    for (const auto& [prefix, text] : fields)
        EXPECT_EQ(fieldWords(QString::fromLatin1(prefix)), words(text)) << prefix;
    for (const char* label : {"Conclusion:", "Findings:", "Duke:", "Angina pectoris:", "Attending MD:", "Technician:",
                              "Maximum ST upslop slope:", "Maximum ST depression:"})
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const auto& text) { return text.text == QLatin1String(label); }))
            << label;

    // Below the content only the page number and the footer art differ from the sheet.
    const QImage sheet = UIReportBaseObject::buildBaseImageWithStress(*stress).convertToFormat(QImage::Format_RGB32);
    const QRect band(0, int(bottom) + 1, sheet.width(), sheet.height() - int(bottom) - 1);
    const QRect label = UIReportBaseObject::pageLabelRect(size).toAlignedRect();
    for (int k = 0; k < summaryPages; ++k) {
        const QImage page = pages[k].convertToFormat(QImage::Format_RGB32);
        test::keepForLooking(page, QStringLiteral("summary_long_%1_%2").arg(GetParam() ? "landscape" : "portrait").arg(k + 1));
        int drawn = 0;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                if (!label.contains(x, y) && page.pixel(x, y) != sheet.pixel(x, y))
                    ++drawn;
        EXPECT_EQ(drawn, 0) << "summary page " << k + 1;
    }

    QString error;
    const QString path = w.buildPDF(&error);
    ASSERT_FALSE(path.isEmpty()) << error.toStdString();
    const QString info = test::toolOutput(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(pages.size())))) << info.toStdString();
    for (int k = 1; k <= int(pages.size()); ++k) {
        const QString number = QString::number(k);
        const QString text = test::toolOutput(QStringLiteral("pdftotext"),
                                              {QStringLiteral("-f"), number, QStringLiteral("-l"), number, path, QStringLiteral("-")});
        EXPECT_TRUE(text.contains(k <= summaryPages ? QStringLiteral("Summary") : QStringLiteral("Trends")))
            << "pdf page " << k << ": " << text.toStdString();
        // Every text of the summary page is in the PDF's text, on its own page, in the order it
        // is read: searchable and copied as printed.
        const QString pageText = test::toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-f"),
                                                                            number, QStringLiteral("-l"), number, path,
                                                                            QStringLiteral("-")})
                                     .simplified();
        for (const UIReportBriefPage::Placed& placedText : texts) {
            if (placedText.page == k - 1) {
                EXPECT_TRUE(pageText.contains(placedText.text.simplified()))
                    << "pdf page " << k << " lacks " << placedText.text.toStdString();
            }
        }
    }
}

// On every page kind of the full report the content ends above the room of the page number,
// which lies above the footer band: below the content only the number differs from the sheet.
TEST_P(SummaryPages, EveryPageKeepsThePageNumberAndTheFooterBandClear)
{
    orientation(GetParam());
    QStringList all;
    for (const char* key : kSectionKeys)
        all.append(QString::fromLatin1(key));
    include(all);
    UIReportViewController& w = open();
    QStringList captions;
    const QList<QImage> pages = w.buildFullReport(&captions);
    ASSERT_GE(pages.size(), 9);
    const QImage sheet = UIReportBaseObject::buildBaseImageWithStress(*stress).convertToFormat(QImage::Format_RGB32);
    const QSizeF size = sheet.size();
    const int bottom = int(UIReportBaseObject::contentBottom(size));
    const QRect label = UIReportBaseObject::pageLabelRect(size).toAlignedRect();
    EXPECT_GE(label.top(), bottom);
    EXPECT_LE(label.bottom(), sheet.height() - UIReportBaseObject::kFooterBandHeight);
    for (qsizetype k = 0; k < pages.size(); ++k) {
        const QImage page = pages[k].convertToFormat(QImage::Format_RGB32);
        int drawn = 0;
        for (int y = bottom + 1; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                if (!label.contains(x, y) && page.pixel(x, y) != sheet.pixel(x, y))
                    ++drawn;
        EXPECT_EQ(drawn, 0) << "page " << k + 1 << ", " << captions[k].toStdString();
        EXPECT_GT(test::countColor(page, label, 0x1c1f22, 40), 50) << "page " << k + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Paper, SummaryPages, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Landscape" : "Portrait");
                         });

// Short texts keep the summary on one page, the signatures and the conclusion included, also on
// the default landscape paper with every ST result marked.
TEST_F(SummaryPages, ShortTextsFitOnePage)
{
    include({"Print_SummaryReport"});
    stress->conclusion = QStringLiteral("Negative exercise test.");
    stress->attending = QStringLiteral("Dr. Roth");
    UIReportViewController& w = open();
    printEveryST();
    const QList<QImage> pages = w.buildFullReport();
    ASSERT_EQ(pages.size(), 1);
    const QList<UIReportBriefPage::Placed> texts = placed(pages.first().size());
    EXPECT_EQ(valueAfter(texts, QStringLiteral("Conclusion:")), QStringLiteral("Negative exercise test."));
    EXPECT_EQ(valueAfter(texts, QStringLiteral("Attending MD:")), QStringLiteral("Dr. Roth"));
    const qreal bottom = UIReportBaseObject::contentBottom(pages.first().size());
    for (const UIReportBriefPage::Placed& text : texts) {
        EXPECT_EQ(text.page, 0) << text.text.toStdString();
        EXPECT_LE(text.rect.bottom(), bottom) << text.text.toStdString();
    }
}

// "Total stress time:" is the exercise (9:00), which the Duke score uses too; the whole test
// has its own label, on the page and in the form.
TEST_F(SummaryPages, StressTimeIsTheExerciseAndTheTestTimeHasItsOwnLabel)
{
    UIReportViewController& w = open();
    const QList<UIReportBriefPage::Placed> texts = placed(UIReportBaseObject::sheetSize(PrintPageSettings::current().paperMm));
    EXPECT_EQ(valueAfter(texts, QStringLiteral("Total stress time: ")), QStringLiteral("09:00"));
    EXPECT_EQ(valueAfter(texts, QStringLiteral("Total test time: ")), stress->durationString());
    EXPECT_NE(stress->durationString(), QStringLiteral("09:00"));
    EXPECT_EQ(UIReportBriefPage::exerciseSeconds(*stress), 540.0f);
    EXPECT_EQ(w.briefView()->durationLabel()->nameLabel()->text(), QStringLiteral("Total stress time:"));
    EXPECT_EQ(w.briefView()->durationLabel()->string(), QStringLiteral("09:00"));
}

// The Duke score is "Duke" on the page and in the form; its stored keys stay as they were.
// A test whose exercise never began (prepared, or stopped in its resting ECG) has no stress
// time, and its test time is what it recorded, not the plan of its stages.
TEST_F(SummaryPages, ATestThatNeverExercisedShowsNoPlannedTime)
{
    for (StressTestLevel* stage : stress->myLevels()) {
        stage->setState(StressTestLevel::kPending);
        stage->duration_real = -1.0f;
        stage->duration_space = 0.0f;
    }
    const QList<UIReportBriefPage::Placed> texts = placed(UIReportBaseObject::sheetSize(PrintPageSettings::current().paperMm));
    EXPECT_EQ(valueAfter(texts, QStringLiteral("Total stress time: ")), QStringLiteral("00:00"));
    EXPECT_EQ(valueAfter(texts, QStringLiteral("Total test time: ")),
              TestEndNote::clockText(stress->staticECG()->duration()));
}

TEST_F(SummaryPages, DukeScoreIsNamedDuke)
{
    UIReportViewController& w = open();
    const QList<UIReportBriefPage::Placed> texts = placed(UIReportBaseObject::sheetSize(PrintPageSettings::current().paperMm));
    EXPECT_EQ(valueAfter(texts, QStringLiteral("Duke:")), QString::asprintf("%.0f", double(stress->printDuck())));
    for (const UIReportBriefPage::Placed& text : texts)
        EXPECT_FALSE(text.text.contains(QLatin1String("Duck"))) << text.text.toStdString();
    UIReportBriefView* form = w.briefView();
    EXPECT_EQ(form->duckInput()->nameLabel()->text(), QStringLiteral("Duke:"));
    QStringList headings;
    for (const QLabel* label : form->contentView()->findChildren<QLabel*>())
        headings.append(label->text());
    EXPECT_TRUE(headings.contains(QStringLiteral("Duke")));
    EXPECT_FALSE(headings.contains(QStringLiteral("Duck")));
    EXPECT_FALSE(headings.contains(QStringLiteral("Duck:")));
    for (const int width : {1366, 1920, 2560}) {
        form->resize(width, width * 10 / 16);
        form->contentView()->resize(width, form->contentView()->height());
        test::keepForLooking(form->contentView()->grab().toImage(), QStringLiteral("summary_form_%1").arg(width));
    }
}

// An ergometer's load is in watts, written W: on the page, in the form and in the test summary
// editor.
TEST_F(SummaryPages, AnErgometersLoadIsInW)
{
    test::RecordedShape shape;
    shape.deviceType = 2;
    shape.stageSeconds = {60, 60};
    stress = test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
    ASSERT_NE(stress, nullptr);
    stress->printMaxLoad = 125.0f;
    const QList<UIReportBriefPage::Placed> texts = placed(UIReportBaseObject::sheetSize(PrintPageSettings::current().paperMm));
    EXPECT_EQ(valueAfter(texts, QStringLiteral("Max. Load:")), QStringLiteral("125 W"));
    EXPECT_EQ(open().briefView()->maxloadInput()->unitLabel()->text(), QStringLiteral("W"));
    UIReportSummeryViewController editor(&files, kScale);
    editor.setTest(stress);
    const QString load = editor.loadMaxInput()->text();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+ W$")).match(load).hasMatch()) << load.toStdString();
}

} // namespace
} // namespace corvana
