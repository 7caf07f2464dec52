/*
 * Takes a live ECG print from drawn content to upload. One synthetic batch feeds NSMarkerReport,
 * whose image is measured on its own and then composed onto a test's sheet; that page goes through
 * PelkPoster to a listener inside the test, and the PNG is decoded again from the received body.
 * The last test hands PelkPoster a null image and expects the failure through its signal, with no
 * message box.
 */
#include "app/report/NSMarkerReport.h"
#include "app/report/PelkPoster.h"
#include "app/report/PrintPageSettings.h"
#include "app/report/UIReportBaseObject.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/PrintErrorAlerts.h"
#include "tests/app/report/RawHttpListener.h"
#include "tests/support/SyntheticEcg.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvana {
namespace {

using test::countColor;

// Ten seconds at 500 /s of a 75 /min synthetic beat on every lead, scaled per lead so the
// rows differ.
EcgBatch syntheticBatch()
{
    EcgBatch batch;
    for (std::size_t lead = 0; lead < batch.size(); ++lead) {
        for (int k = 0; k < 5000; ++k) {
            // Samples are 2 ms apart and wrap every 800 ms: k = 0 gives -400, k = 200 gives 0, and
            // k = 400 is back at -400 for the next beat.
            const double ms = std::fmod(k * 2.0, 800.0) - 400.0;
            batch[lead].push_back(int16_t(test::syntheticBeatUv(ms) * (0.4 + 0.05 * double(lead))));
        }
    }
    return batch;
}

class PrintedEcgPage : public test::Records
{
};

// The settings a new user starts with: landscape paper, the 3x4 layout, ST in mm.
TEST_F(PrintedEcgPage, DefaultSettingsGiveTheLandscapePage)
{
    const PrintPageSettings settings = PrintPageSettings::current();
    EXPECT_NEAR(settings.paperMm.width(), 289.01025, 0.1);
    EXPECT_NEAR(settings.paperMm.height(), 191.97357, 0.1);
    EXPECT_EQ(settings.layout, PrintPageSettings::kLayout3x4);
    EXPECT_EQ(settings.fullLead, 1);
    EXPECT_FALSE(settings.continuous);
    EXPECT_EQ(settings.stUnit, PrintPageSettings::kSTUnitMm);
    const QImage content = NSMarkerReport().createImageWithECGs(syntheticBatch(), 500, QString());
    EXPECT_NEAR(content.width(), 3413.5, 1);
    // 2267.4 px is the paper's 191.97357 mm at 300 dpi; less 310 and 100, that leaves 1857.4 px
    // for the ECG.
    EXPECT_NEAR(content.height(), 2267.4 - 310 - 100, 1);
}

// A live print as the test screen makes it: the test's sheet, the ECG at the content top,
// uploaded as PNG to the print service.
TEST_F(PrintedEcgPage, ALivePrintIsTheSheetWithTheEcgUploadedAsPng)
{
    Patient* patient = readyPatient();
    patient->identifier = QStringLiteral("ID-7");
    StressTest* stress = newTest(patient);
    ASSERT_NE(stress, nullptr);
    const QImage sheet = UIReportBaseObject::buildBaseImageWithStress(*stress);
    const QImage content = NSMarkerReport().createImageWithECGs(syntheticBatch(), 500, QStringLiteral("Demo amplifier"));
    const QImage page = UIReportBaseObject::composePage(sheet, content, 1, 3);
    test::keepForLooking(page, QStringLiteral("live_print"));
    ASSERT_EQ(page.size(), sheet.size());
    EXPECT_EQ(page.dotsPerMeterX(), 11811);
    const int top = int(UIReportBaseObject::contentTop(page.size()));
    EXPECT_GT(countColor(page, QRect(0, top, page.width(), page.height() - top - 100), 0x1f3b4d, 6), 10000);
    // None of the trace colour may stand above the content top, which shows that the pixels
    // counted below it come from the ECG and not from the sheet.
    EXPECT_EQ(countColor(page, QRect(0, 0, page.width(), top), 0x1f3b4d, 6), 0);

    test::RawHttpListener listener;
    PelkPoster poster;
    poster.setPort(listener.port());
    poster.postImage(page, QStringLiteral("autoPrint.png"), QStringLiteral("Corvana"));
    ASSERT_TRUE(test::waitUntil([&] { return listener.requests().size() == 1; }));
    const QByteArray body = listener.requests().first().body;
    const QByteArray head = "Content-Transfer-Encoding: binary\r\n\r\n";
    // The image bytes begin right after the blank line that ends the part's headers.
    const qsizetype start = body.indexOf(head) + head.size();
    const QImage sent = QImage::fromData(body.mid(start, body.size() - start - 40), "PNG");
    EXPECT_EQ(sent.size(), page.size());
}

TEST_F(PrintedEcgPage, APageThatCannotBeEncodedIsAPrintError)
{
    PelkPoster poster;
    // Empty until the signal arrives, so a signal that never comes is told apart from a reported
    // failure.
    std::optional<bool> result;
    QString told;
    QObject::connect(&poster, &PelkPoster::uploadFinished, &poster, [&](bool ok, const QString& message) {
        result = ok;
        told = message;
    });
    poster.postImage(QImage(), QStringLiteral("autoPrint.png"), QString());
    // Checked without waiting: the signal has to arrive before postImage returns.
    EXPECT_EQ(result, std::optional<bool>(false));
    EXPECT_EQ(told, QStringLiteral("Print Error: The page could not be prepared for printing."));
    EXPECT_EQ(test::closePrintErrorAlerts(), 0) << "a note, not a box";
}

} // namespace
} // namespace corvana
