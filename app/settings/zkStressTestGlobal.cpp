/*
 * Supplies the app's shared fonts, colours and grid line widths, colours for ST levels, and the
 * steps that title, print or save report page images. One instance is built on first use, with its
 * fonts and line widths scaled to the primary screen's width; that scale is also published for
 * callers that need only the number. Printing runs from a set-up printer through a non-blocking
 * dialog to the page loop, which either writes a PDF file or paints each image onto the printer.
 * The ST scale picture is the other shared state, loaded on demand behind a lock.
 */
#include "app/settings/zkStressTestGlobal.h"

#include "app/report/ReportOutput.h"
#include "app/settings/SettingsLog.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/realtime/UIECGBackgroundView.h"
#include "ecgtools/util/Tolvane.h"
#include "platform/documents/DocumentsFolder.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>

namespace corvana {

namespace {

// Stays 0 until defaultGlobal() has run once; atomic, so a read from another thread is well
// defined.
std::atomic<float> g_uiScaleFactor{0.0f};

constexpr const char* kStColorPicture = ":/stColor.png";
// The picture covers +0.5 at its top row down to -0.5 at its bottom row.
constexpr float kStScaleTop = 0.5f;

// Page title geometry, in the page image's own pixels.
constexpr qreal kTitleTop = 10;
constexpr qreal kTitleHeight = 92;
constexpr qreal kTitleTextSize = 64;
// The text starts where the title area ends: 10 + 92 = 102.
constexpr qreal kTextTop = 102;
constexpr qreal kTextHeight = 240;
constexpr qreal kTextSize = 32;
constexpr qreal kTextLineSpacing = 5;
constexpr qreal kTextFirstLineIndent = 64;

QColor rgb(float r, float g, float b, float alpha = 1.0f)
{
    return QColor::fromRgbF(r, g, b, alpha);
}

QFont designFont(const char* face, qreal designSize, float scale)
{
    return StandardFonts::font(QString::fromLatin1(face), designSize * scale);
}

// Character-wrapped lines, the first indented, clipped at the bottom of `area`.
void drawWrappedText(QPainter& painter, const QString& text, const QRectF& area)
{
    // Takes the painter's current font, so the caller has to set the font first.
    QTextLayout layout(text, painter.font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The indent both shortens the first line and shifts it, so its right edge stays level
        // with the other lines.
        const qreal indent = line.lineNumber() == 0 ? kTextFirstLineIndent : 0;
        line.setLineWidth(area.width() - indent);
        line.setPosition(QPointF(indent, y));
        y += line.height() + kTextLineSpacing;
    }
    layout.endLayout();
    // Saving and restoring keeps this clip from cutting off what the caller draws next.
    painter.save();
    painter.setClipRect(area);
    layout.draw(&painter, area.topLeft());
    painter.restore();
}

// The ST scale picture, read once; a failed read is tried again on the next call.
class StColorScale
{
public:
    QColor colorAtRow(float st)
    {
        // Held over the load and the pixel read, so two threads cannot fill the picture at once.
        std::scoped_lock lock(mutex_);
        if (picture_.isNull()) {
            picture_ = QImage(QString::fromLatin1(kStColorPicture)).convertToFormat(QImage::Format_RGBA8888);
            if (picture_.isNull()) {
                qCWarning(lcSettings) << "ST colour scale" << kStColorPicture << "unreadable.";
                // An invalid QColor tells the caller that there is no scale to read.
                return {};
            }
        }
        // Only the leftmost column is sampled, so the colours have to run from top to bottom
        // there.
        return picture_.pixelColor(0, rowFor(st, picture_.height()));
    }

private:
    static int rowFor(float st, int h)
    {
        // NaN would pass both range checks below and has no defined conversion to int; it takes
        // the middle row instead.
        if (std::isnan(st))
            st = 0.0f;
        if (st >= kStScaleTop)
            return 0;
        if (st < -kStScaleTop)
            return h - 1;
        const float vh = st * static_cast<float>(h);
        // With 200 rows, 0.1 lands on row 100 - 20 = 80. Exactly -0.5 passes the check above and
        // gives row 200, which the clamp brings back to 199.
        const int row = static_cast<int>(h * 0.5 - vh);
        return std::clamp(row, 0, h - 1);
    }

    std::mutex mutex_;
    QImage picture_;
};

// A file is the report's own PDF, as Share writes it, on the paper chosen in the dialog: the
// printer's PDF holds every page in full colour, ten times larger.
bool writeReportPdf(const QPrinter& printer, const QStringList& paths)
{
    // Loads a page only when it is asked for, so the images need not all be in memory together. It
    // refers to the caller's list and must not be used after this function returns.
    const ReportOutput::PageSource page = [&paths](qsizetype index) { return QImage(paths[index]); };
    QString error;
    // In millimetres: the layout gives its points in whole numbers.
    const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter).size() * ReportOutput::kPointsPerMm;
    if (ReportOutput::writePdf(paths.size(), page, {}, printer.outputFileName(), paper, &error))
        return true;
    qCWarning(lcSettings) << error;
    return false;
}

} // namespace

zkStressTestGlobal& zkStressTestGlobal::defaultGlobal()
{
    // A function-local static is initialised once even when threads race for it. The scale is
    // fixed at that moment: a later change of screen does not resize the fonts or lines.
    static zkStressTestGlobal* const instance = [] {
        // Without a GUI application there is no screen to ask, and the scale becomes 0. The first
        // call therefore belongs after the application object has been created.
        const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                    ? QGuiApplication::primaryScreen()
                                    : nullptr;
        const float scale = screen ? scaleForScreenWidth(screen->geometry().width()) : 0.0f;
        g_uiScaleFactor.store(scale);
        // Kept to the end of the process: fonts must not be torn down after the application.
        return new zkStressTestGlobal(scale);
    }();
    return *instance;
}

float zkStressTestGlobal::uiScaleFactor()
{
    // Does not build the instance, so it answers 0 if defaultGlobal() has not been called yet.
    return g_uiScaleFactor.load();
}

float zkStressTestGlobal::scaleForScreenWidth(double widthPoints)
{
    return static_cast<float>(widthPoints / kDesignWidth);
}

zkStressTestGlobal::zkStressTestGlobal(float s)
    : bg1mmWidth_(s)
    , bg5mmWidth_(s)
    , bg10mmWidth_(2 * s)
    , tintColor_(rgb(0.91f, 0.96f, 0.96f))
    , femaleColor_(rgb(0.98f, 0.64f, 0.72f))
    , maleColor_(rgb(0.45f, 0.90f, 0.84f))
    , unknowGenderColor_(rgb(0.58f, 0.58f, 0.63f))
    , h1Font_(designFont("HelveticaNeue-Bold", 100, s))
    , h2Font_(designFont("HelveticaNeue-Bold", 70, s))
    , tipFont_(designFont("PingFangSC-Regular", 30, s))
    , tipDark_(rgb(0.235f, 0.27f, 0.2823f))
    , tipLight_(rgb(0.611f, 0.659f, 0.73f))
    , nameFont_(designFont("PingFangSC-Semibold", 40, s))
    , nameColor_(rgb(0.16f, 0.27f, 0.25f))
    , normalColor_(rgb(0.33f, 0.71f, 0.73f))
    , buttonColor_(rgb(0.16f, 0.16f, 0.34f))
    , buttonDisableColor_(rgb(2.0f / 3, 2.0f / 3, 2.0f / 3))
    , buttonFont_(designFont("PingFangSC-SemiBold", 34, s))
    , buttonTitleColor_(rgb(0.17f, 0.27f, 0.33f))
    , buttonBgColor_(rgb(0.97f, 0.98f, 0.97f, 0.9f))
    , levelTitleColor_(rgb(0.16f, 0.286f, 0.25f))
    , levelTitleFont_(designFont("PingFangSC-Regular", 30, s))
    , dashPatternLineColor_(rgb(0.75f, 0.87f, 0.87f))
    , xFont_(designFont("PingFangSC-Regular", 22, s))
    , yFont_(designFont("PingFangSC-Regular", 22, s))
    , xOryColor_(Tolvane::colorFromHEXStringwithR(QStringLiteral("60"), QStringLiteral("69"), QStringLiteral("72")))
    , searchBarFont_(designFont("PingFangSC-Regular", 34, s))
    , normalSTColor_(rgb(0.09f, 0.09f, 0.11f))
    , exceptionSTColor_(rgb(0.98f, 0.22f, 0.38f))
    , staticSTColor_(rgb(0.17f, 0.43f, 0.91f))
    , bg1mmColor_(Tolvane::colorFromHEXString(QStringLiteral("ebecf0")))
    , bg5mmColor_(Tolvane::colorFromHEXString(QStringLiteral("c2c8da")))
    , bg10mmColor_(Tolvane::colorFromHEXString(QStringLiteral("94cfd1")))
{
}

QColor zkStressTestGlobal::stToColor(float st)
{
    struct Band
    {
        float atLeast;
        const char* r;
        const char* g;
        const char* b;
        float alpha;
    };
    // Has to stay sorted from high to low, because the first band whose lower limit is reached
    // wins: 0.2 skips the 0.3 band and takes the 0.1 one, and -0.2 takes the last.
    static constexpr Band kBands[] = {
        {0.3f, "F2", "DE", "DF", 1.0f},
        {0.1f, "EC", "5E", "74", 0.5f},
        {-0.1f, "D1", "E6", "E6", 1.0f},
        {-0.3f, "48", "81", "E5", 0.5f},
    };
    for (const Band& band : kBands) {
        if (st >= band.atLeast)
            return Tolvane::colorFromHEXStringwithR(QString::fromLatin1(band.r), QString::fromLatin1(band.g),
                                                    QString::fromLatin1(band.b), band.alpha);
    }
    // Below -0.3 mV, and a level that is no number.
    return Tolvane::colorFromHEXStringwithR(QStringLiteral("DF"), QStringLiteral("EC"), QStringLiteral("FE"));
}

QColor zkStressTestGlobal::stColor(float st)
{
    // Shared by all calls, so the picture is decoded once and then kept until the process ends.
    static StColorScale scale;
    return scale.colorAtRow(st);
}

QImage zkStressTestGlobal::screenRatioImage(const QImage& image)
{
    // A scale of 0.5 leaves the size unchanged. Before defaultGlobal() has run the factor is 0,
    // and the result is a null image.
    const qreal factor = 2.0 * uiScaleFactor();
    const QSize size = (QSizeF(image.size()) * factor).toSize();
    if (size.isEmpty())
        return QImage();
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage zkStressTestGlobal::addPrintReportTitleWithString(const QString& text, const QImage& page,
                                                         const QString& printTitle)
{
    // Works on a converted copy, so the caller's page stays as it was; the format is one QPainter
    // can draw on, which indexed images are not. A null page comes back null.
    QImage result = page.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return result;
    QPainter painter(&result);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    const qreal width = result.width();

    painter.setFont(StandardFonts::regular(kTextSize));
    drawWrappedText(painter, text, QRectF(0, kTextTop, width, kTextHeight));

    const QRectF titleArea(0, kTitleTop, width, kTitleHeight);
    painter.setFont(StandardFonts::regular(kTitleTextSize));
    // This clip needs no restoring, as the title is the last thing drawn.
    painter.setClipRect(titleArea);
    painter.drawText(titleArea, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, printTitle);
    return result;
}

void zkStressTestGlobal::configurePrinter(QPrinter& printer, const QString& jobName, bool landscape)
{
    // The name set here also becomes the file name in proposeOutputFile(), so this has to run
    // before it.
    printer.setDocName(jobName.isEmpty() ? QString::fromLatin1(kDefaultJobName) : jobName);
    printer.setDuplex(QPrinter::DuplexNone);
    printer.setColorMode(QPrinter::Color);
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void zkStressTestGlobal::proposeOutputFile(QPrinter& printer)
{
    // A ".pdf" name turns the printer into a PDF writer; the native format keeps the system's
    // printer chosen in the dialog, which clears the name again when a printer is picked.
    printer.setOutputFileName(documentsPath(printer.docName() + QStringLiteral(".pdf")));
    // Has to follow the file name, since setting a ".pdf" name switches the format to PDF.
    printer.setOutputFormat(QPrinter::NativeFormat);
}

bool zkStressTestGlobal::printImagesTo(QPrinter& printer, const QStringList& paths)
{
    // Both conditions are needed: a proposed name alone, with the native format, still means a
    // real printer.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return writeReportPdf(printer, paths);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Taken in the printer's own device pixels, after begin() has set up the page.
    const QRect pageArea = painter.viewport();
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QImage image(paths[i]);
        // Checked before newPage(), so an unreadable image adds no blank page. The pages before it
        // have already been painted when this returns false.
        if (image.isNull()) {
            qCWarning(lcSettings) << "Page image" << paths[i] << "unreadable; printing stopped.";
            painter.end();
            return false;
        }
        // The printer starts on its first page, so a break is needed only between images.
        if (i > 0)
            printer.newPage();
        // Fits the whole image and centres it: 1000 x 1200 on a 4000 x 6000 area becomes 4000 x
        // 4800, with 600 left above and below.
        const QSize fitted = image.size().scaled(pageArea.size(), Qt::KeepAspectRatio);
        const QRect target(pageArea.x() + (pageArea.width() - fitted.width()) / 2,
                           pageArea.y() + (pageArea.height() - fitted.height()) / 2, fitted.width(), fitted.height());
        painter.drawImage(target, image);
    }
    return painter.end();
}

bool zkStressTestGlobal::printWithFiles(const QStringList& paths, const QString& jobName, bool landscape,
                                        std::shared_ptr<const void> keptOpen)
{
    // Only the first page is tested here; the later ones are checked while printing.
    if (paths.isEmpty() || QImage(paths.constFirst()).isNull())
        return false;
    // The dialog gets just a raw pointer, so the copy held by the handler below is what keeps the
    // printer alive after this function returns.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    configurePrinter(*printer, jobName, landscape);
    proposeOutputFile(*printer);
    auto* dialog = new QPrintDialog(printer.get(), Tolvane::currentRootVC());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // keptOpen is not used in the body; capturing it holds the caller's resource, such as the
    // files' folder, until the dialog is destroyed. Cancelling releases it the same way, without
    // printing.
    QObject::connect(dialog, &QDialog::accepted, dialog, [printer, paths, keptOpen] {
        if (printImagesTo(*printer, paths))
            qCInfo(lcSettings) << "save the ecg have printed.";
        else
            qCWarning(lcSettings) << "打印錯誤:" << paths;
    });
    dialog->open();
    // True means that the dialog was opened, not that anything was printed; the outcome of
    // printing is only logged.
    return true;
}

void zkStressTestGlobal::paintGrid(UIECGBackgroundView& paper) const
{
    // Hands over colours and line widths only; the widths already include the screen scale, so
    // they must not be scaled again.
    paper.setBg10mmColor(bg10mmColor());
    paper.setBg10mmWidth(bg10mmWidth());
    paper.setBg5mmColor(bg5mmColor());
    paper.setBg5mmWidth(bg5mmWidth());
    paper.setBg1mmColor(bg1mmColor());
    paper.setBg1mmWidth(bg1mmWidth());
}

} // namespace corvana
