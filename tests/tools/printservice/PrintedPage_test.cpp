// The print service as the program runs it (--print), on a print queue of the test's own and on a
// system without a printer: where each page goes, what the user is told, and that the printed
// page keeps the ECG paper's true size.
#include "app/report/NSMarkerReport.h"
#include "app/report/PelkPoster.h"
#include "app/report/PrintPageSettings.h"
#include "tests/app/report/PageImages.h"
#include "tests/support/ParentDeath.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/QtApp.h"
#include "tests/support/SyntheticEcg.h"
#include "tests/support/TempDocuments.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace corvana {
namespace {

constexpr int kServiceMs = 60000;
constexpr int kQueueMs = 120000;
// The printed file is looked at with 10 pixels per millimetre.
constexpr int kRenderDpi = 254;
constexpr double kRenderPerMm = 10.0;
constexpr double kPagePerMm = NSMarkerReport::kPixelsPerMm;

// A printed ECG page as the live prints make it: the ECG strip of the print settings' paper on
// a white sheet of that paper, below the header band.
QImage ecgPage()
{
    const PrintPageSettings settings = PrintPageSettings::current();
    EcgBatch batch;
    const test::SyntheticEcg ecg = test::makeSyntheticEcg(500, 10.0, 0.8);
    for (auto& lead : batch)
        for (const double uv : ecg.samples)
            lead.push_back(int16_t(uv));
    QImage page((settings.paperMm * kPagePerMm).toSize(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter(&page).drawImage(QPointF(0, 310), NSMarkerReport(settings).createImageWithECGs(batch, 500, QStringLiteral("Demo")));
    return page;
}

// The real service program with the environment given, printing as the program starts it.
class ServiceProgram
{
public:
    static constexpr const char* kKey = "printed-page-test-key";

    ServiceProgram(const QProcessEnvironment& environment, const QString& folder)
    {
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        test::diesWithThisProcess(process_);
        process_.start(QString::fromUtf8(test::printServiceProgram()),
                       {QStringLiteral("--print"), QStringLiteral("--port"), QStringLiteral("0"),
                        QStringLiteral("--folder"), folder});
        process_.write(QByteArray(kKey) + '\n');
        process_.closeWriteChannel();
        if (!test::waitUntil([&] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; },
                             kServiceMs)) {
            problem_ = QStringLiteral("the service told no port within %1 s").arg(kServiceMs / 1000);
            return;
        }
        const QString line = QString::fromUtf8(process_.readLine());
        const QRegularExpressionMatch listening = QRegularExpression(QStringLiteral("127\\.0\\.0\\.1:(\\d+)")).match(line);
        port_ = listening.hasMatch() ? quint16(listening.captured(1).toUShort()) : 0;
        if (!port_)
            problem_ = QStringLiteral("the service did not start: \"%1\"").arg(line.trimmed());
    }
    ~ServiceProgram()
    {
        process_.terminate();
        if (!process_.waitForFinished(kServiceMs))
            process_.kill();
    }
    quint16 port() const { return port_; }
    // Why there is no port.
    std::string problem() const { return problem_.toStdString(); }

private:
    QProcess process_;
    quint16 port_ = 0;
    QString problem_;
};

struct Told
{
    bool ok = false;
    QString message;
    int times = 0;
};

// Uploads the page as the live prints do and collects what the user is told.
Told print(quint16 port, const QImage& page)
{
    PelkPoster poster;
    poster.setPort(port);
    poster.setKey(ServiceProgram::kKey);
    Told told;
    QObject::connect(&poster, &PelkPoster::uploadFinished, &poster, [&](bool ok, const QString& message) {
        told = {ok, message, told.times + 1};
    });
    poster.postImage(page, QStringLiteral("autoPrint.png"), QStringLiteral("Corvana"));
    EXPECT_TRUE(test::waitUntil([&] { return told.times > 0; }, kServiceMs)) << "the upload did not end";
    QCoreApplication::processEvents();
    return told;
}

// Ink of a 10 mm line of the ECG paper (teal), also where the rendering blends it with white.
bool tenMmInk(QRgb pixel)
{
    return qGreen(pixel) - qRed(pixel) > 35 && qBlue(pixel) - qRed(pixel) > 35;
}

// The mean distance, in pixels, between the 10 mm lines crossed by the middle line of the
// grid, across it (columns) or down it (rows); 0 when fewer than two are crossed.
double tenMmSpacing(const QImage& image, const QRect& grid, bool across)
{
    const int length = across ? grid.width() : grid.height();
    const auto inkAt = [&](int along, int offset) {
        return across ? tenMmInk(image.pixel(grid.left() + along, grid.center().y() + offset))
                      : tenMmInk(image.pixel(grid.center().x() + offset, grid.top() + along));
    };
    // A line that does not run along a 10 mm line of the other direction.
    int offset = 0;
    for (int tries = 0; tries < 40; ++tries, offset += 3) {
        int inked = 0;
        for (int i = 0; i < length; ++i)
            inked += inkAt(i, offset) ? 1 : 0;
        if (inked < length / 5)
            break;
    }
    QList<double> centres;
    for (int i = 0; i < length;) {
        if (!inkAt(i, offset)) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < length && inkAt(i, offset))
            ++i;
        centres.append((start + i - 1) / 2.0);
    }
    return centres.size() < 2 ? 0.0 : (centres.last() - centres.first()) / double(centres.size() - 1);
}

// The box from the first to the last 10 mm line, both ways.
QRect tenMmBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (tenMmInk(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

class PrintedPage : public ::testing::Test
{
protected:
    void SetUp() override { test::qtApp(); }

    QString kept(const QString& name) const { return QDir(folder_.path()).filePath(name); }

    test::TempDocuments docs_;
    QTemporaryDir folder_;
};

// A real print queue, set as the system's default printer: the page goes to it at once and the
// user is told so; the printed sheet is A4 and the ECG on it keeps 10 mm per 10 mm.
TEST_F(PrintedPage, GoesToTheDefaultPrinterAtItsTrueSize)
{
    test::PrivateCups cups;
    if (!cups.ready())
        GTEST_SKIP() << "no print queue can be set up here: " << cups.whyNot().toStdString();
    const ServiceProgram service(cups.environment(), folder_.path());
    ASSERT_NE(service.port(), 0) << service.problem();
    const QImage page = ecgPage();
    const Told told = print(service.port(), page);
    EXPECT_TRUE(told.ok) << told.message.toStdString();
    EXPECT_EQ(told.message, QStringLiteral("Sent to printer corvana-test"));
    EXPECT_EQ(told.times, 1);

    const QString printed = cups.waitForOutput(kQueueMs);
    ASSERT_FALSE(printed.isEmpty()) << "the queue wrote nothing";
    const QString info = test::toolOutput(QStringLiteral("pdfinfo"), {printed});
    ASSERT_FALSE(info.isEmpty()) << "the printed file is no PDF";
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    const double shortSide = std::min(size.captured(1).toDouble(), size.captured(2).toDouble());
    const double longSide = std::max(size.captured(1).toDouble(), size.captured(2).toDouble());
    EXPECT_NEAR(shortSide, 595.3, 1.0) << "A4 in points";
    EXPECT_NEAR(longSide, 841.9, 1.0) << "A4 in points";
    EXPECT_TRUE(info.contains(QStringLiteral("Pages:           1"))) << info.toStdString();

    QTemporaryDir rendering;
    test::toolOutput(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QString::number(kRenderDpi), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                      printed, rendering.filePath(QStringLiteral("sheet"))});
    QImage sheet(rendering.filePath(QStringLiteral("sheet.png")));
    ASSERT_FALSE(sheet.isNull());
    sheet = sheet.convertToFormat(QImage::Format_RGB32);
    // The sheet as the page was drawn, should the queue have turned it.
    if ((sheet.width() > sheet.height()) != (page.width() > page.height()))
        sheet = sheet.transformed(QTransform().rotate(90));
    sheet.save(QStringLiteral("printed_sheet.png"));

    const QRect drawn = tenMmBox(page);
    const QRect onPaper = tenMmBox(sheet);
    ASSERT_FALSE(onPaper.isEmpty()) << "nothing printed on the sheet";
    EXPECT_NEAR(onPaper.width() / kRenderPerMm, drawn.width() / kPagePerMm, 0.5) << "grid width in mm";
    EXPECT_NEAR(onPaper.height() / kRenderPerMm, drawn.height() / kPagePerMm, 0.5) << "grid height in mm";
    // 10 mm of paper is 0.4 s at 25 mm/s across, and 1 mV at 10 mm/mV down.
    EXPECT_NEAR(tenMmSpacing(page, drawn, true) / kPagePerMm, 10.0, 0.05) << "the page itself";
    EXPECT_NEAR(tenMmSpacing(sheet, onPaper, true) / kRenderPerMm, 10.0, 0.1) << "25 mm/s on paper";
    EXPECT_NEAR(tenMmSpacing(sheet, onPaper, false) / kRenderPerMm, 10.0, 0.1) << "10 mm/mV on paper";
}

// No print system to be reached: the page is kept in the folder, and the user told where.
TEST_F(PrintedPage, IsKeptWhereThereIsNoPrinter)
{
    QTemporaryDir nowhere;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), nowhere.filePath(QStringLiteral("no-scheduler.sock")));
    environment.insert(QStringLiteral("CUPS_SERVERROOT"), nowhere.path());
    environment.insert(QStringLiteral("HOME"), nowhere.path());
    environment.remove(QStringLiteral("PRINTER"));
    environment.remove(QStringLiteral("LPDEST"));
    const ServiceProgram service(environment, folder_.path());
    ASSERT_NE(service.port(), 0) << service.problem();

    const Told told = print(service.port(), ecgPage());
    EXPECT_TRUE(told.ok) << told.message.toStdString();
    EXPECT_EQ(told.times, 1);
    const QStringList files = QDir(folder_.path()).entryList({QStringLiteral("*.png")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(told.message, QStringLiteral("No printer: kept as Documents/Corvana Prints/") + files.first());
    EXPECT_TRUE(QDir(folder_.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
}

} // namespace
} // namespace corvana
