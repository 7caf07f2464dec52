// The full-disclosure lead of the report window, driven with the mouse: the window opens on the
// print settings' lead, and the lead picked in its chooser is the one printed and shared, kept
// with the test by Print and Confirm, not by Cancel.
#include "app/records/Patient.h"
#include "app/records/StressTest.h"
#include "app/report/UIReportPagePreview.h"
#include "app/report/UIReportPreviewPane.h"
#include "app/report/UIReportTableView.h"
#include "app/report/UIReportViewController.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "platform/documents/DocumentsFolder.h"
#include "tests/app/report/DisclosureTraces.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"
#include "tests/app/report/ReportWindowRecords.h"
#include "tests/support/UserInput.h"

#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

namespace corvana {
namespace {

constexpr int64_t kLeadAVR = 3;
constexpr int64_t kLeadV2 = 7;
constexpr int64_t kLeadAVF = 5;
const QString kPanoLeadKey = QStringLiteral("Print_Pano_Lead");

struct LeadCase
{
    const char* name;
    bool picked;        // V2 picked in the chooser
    bool printed;       // printed and shared before leaving
    const char* leftBy; // "Confirm" or "Cancel"
    int64_t kept;       // the test's full-disclosure lead afterwards
};

void PrintTo(const LeadCase& c, std::ostream* out)
{
    *out << c.name;
}

// The print settings print aVR, in which the recorded beat points down; it points up in V2. The
// test held aVF before.
class PagesAsReadDisclosure : public test::ReportWindowRecords, public ::testing::WithParamInterface<LeadCase>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ReportWindowRecords::SetUp());
        settingsLead_ = settings().value(kPanoLeadKey);
        settings().setValue(kPanoLeadKey, qint64(kLeadAVR));
        include({QStringLiteral("Print_PanoReport")});
        test::RecordedShape shape;
        shape.stageSeconds = {60};
        shape.recovery = false;
        shape.events = false;
        stress = test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
        ASSERT_NE(stress, nullptr);
        stress->panoLead = kLeadAVF;
        ASSERT_TRUE(stress->save());
    }
    void TearDown() override
    {
        ReportWindowRecords::TearDown();
        settings().setValue(kPanoLeadKey, settingsLead_);
    }

    // The window on the test with its full-disclosure page shown by a click on its menu row;
    // null, and a failure, when the click never brings the page.
    UIReportPreviewPane* openDisclosure()
    {
        UIReportViewController& w = open();
        test::clickRow(w.menuTableView(), UIReportViewController::kDisclosure - 1);
        if (!test::waitUntil([&w] { return w.currentKind() == UIReportViewController::kDisclosure; },
                             test::kUserWaitMs)) {
            ADD_FAILURE() << "the Disclosure row never showed the full-disclosure page";
            return nullptr;
        }
        return w.pane(UIReportViewController::kDisclosure);
    }
    void click(const QString& title)
    {
        for (QPushButton* button : window->findChildren<QPushButton*>())
            if (button->text() == title)
                QTest::mouseClick(button, Qt::LeftButton);
    }
    // Clicks `button` and dismisses the dialog of the kind it opens.
    template <typename Dialog>
    static void dismissAfter(QPushButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        Dialog* dialog = test::waitForVisible<Dialog>();
        ASSERT_NE(dialog, nullptr) << "no " << Dialog::staticMetaObject.className() << " opened";
        dialog->reject();
    }
    // Print: the page written for the printer.
    QImage print()
    {
        dismissAfter<QPrintDialog>(window->printButton());
        return QImage(QDir(documentsPath(stress->folder())).filePath(QStringLiteral("report_1.png")));
    }
    // Share: the PDF's text.
    QString share()
    {
        dismissAfter<QFileDialog>(window->shareButton());
        return test::toolOutput(QStringLiteral("pdftotext"),
                                {documentsPath(stress->exportPDFSuggestFileName()), QStringLiteral("-")});
    }
    // Every trace line of `page` points as `lead` of the recording does, not as `other`.
    static void expectDrawnIn(const QImage& page, int64_t lead, int64_t other)
    {
        const EcgBatch recorded = test::RecordedTestMaker::ecg(0, 4 * test::RecordedTestMaker::kRate);
        const test::Reach as = test::reachOf(recorded[std::size_t(lead)]);
        const test::Reach unlike = test::reachOf(recorded[std::size_t(other)]);
        const QList<test::Reach> drawn = test::traceReaches(page, page.width() / 4);
        ASSERT_FALSE(drawn.isEmpty()) << "no trace line";
        for (const test::Reach& line : drawn)
            EXPECT_TRUE(line.nearer(as, unlike))
                << "a line reaching " << line.above << " px up and " << line.below << " px down";
    }

    QVariant settingsLead_;
};

TEST_P(PagesAsReadDisclosure, TheLeadPickedIsPrintedAndKeptWithTheTest)
{
    const LeadCase& c = GetParam();
    const QString key = stress->URI();
    UIReportPreviewPane* pane = openDisclosure();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->selector()->title().toStdString(), "aVR") << "the print settings' lead";
    expectDrawnIn(pane->preview()->image(), kLeadAVR, kLeadV2);
    if (c.picked) {
        ASSERT_NO_FATAL_FAILURE(test::pickFromList(pane->selector(), QStringLiteral("V2")));
        expectDrawnIn(pane->preview()->image(), kLeadV2, kLeadAVR);
    }
    const int64_t shown = c.picked ? kLeadV2 : kLeadAVR;
    if (c.printed) {
        const QImage page = print();
        ASSERT_FALSE(page.isNull()) << "no page written for the printer";
        test::keepForLooking(page, QStringLiteral("disclosure_printed_%1").arg(QLatin1String(c.name)));
        expectDrawnIn(page, shown, c.picked ? kLeadAVR : kLeadV2);
        const QString text = share();
        EXPECT_TRUE(text.contains(c.picked ? QStringLiteral("Full Disclosure (V2)") : QStringLiteral("Full Disclosure (aVR)")))
            << text.toStdString();
    }
    click(QString::fromLatin1(c.leftBy));
    ASSERT_TRUE(test::waitUntil([&] { return !window->isVisible(); }, test::kUserWaitMs)) << "the window stays";
    window.reset();

    restart();
    stress = Patient::stressTestFrom(key);
    ASSERT_NE(stress, nullptr);
    EXPECT_EQ(stress->panoLead(), c.kept);
    // Opened again, the window starts from the print settings' lead once more.
    pane = openDisclosure();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->selector()->title().toStdString(), "aVR");
    EXPECT_TRUE(test::closeAlerts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Leads, PagesAsReadDisclosure,
    ::testing::Values(LeadCase{"SettingsLeadPrinted", false, true, "Cancel", kLeadAVR},
                      LeadCase{"PickedLeadPrinted", true, true, "Cancel", kLeadV2},
                      LeadCase{"PickedLeadConfirmed", true, false, "Confirm", kLeadV2},
                      LeadCase{"PickedLeadCancelled", true, false, "Cancel", kLeadAVF}),
    [](const ::testing::TestParamInfo<LeadCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana
