#include "app/report/PdfPageWriter.h"

#include "app/report/IndexedPageImage.h"
#include "app/report/PageText.h"
#include "app/report/PdfFile.h"

#include <QDateTime>
#include <QPointF>

#include <algorithm>

namespace corvana {

namespace {

constexpr double kCaptionPoints = 8;

QByteArray number(double value)
{
    return QByteArray::number(value, 'f', 3);
}

// Invisible text glyphs are all this wide; the font has no glyphs of its own to measure.
constexpr double kGlyphWidthEm = 0.5;
constexpr double kTextOfLineHeight = 0.75;
constexpr double kDescentEm = 0.2;
// Letters closer than a tenth of their size are taken by a reader for one letter printed twice:
// a text drawn over several lines, laid as one line of the item's height, goes smaller instead
// of narrower than this.
constexpr double kLeastStretch = 50;

QByteArray reference(int object)
{
    return QByteArray::number(object) + " 0 R";
}

// UTF-16 code units in hex; characters beyond the first plane are left out.
QByteArray utf16(const QString& text)
{
    QByteArray units;
    for (const QChar c : text) {
        if (c.isSurrogate())
            continue;
        const char16_t unit = c.unicode();
        units.append(char(unit >> 8)).append(char(unit & 0xff));
    }
    return units.toHex();
}

// One line of invisible text (render mode 3) from `baseline`, in points from the page's
// bottom left, `stretch` per cent as wide as its glyphs.
QByteArray invisibleText(const QPointF& baseline, double size, double stretch, const QString& text)
{
    return "BT /F1 " + number(size) + " Tf 3 Tr " + number(stretch) + " Tz 1 0 0 1 " + number(baseline.x()) + " "
           + number(baseline.y()) + " Tm <" + utf16(text) + "> Tj ET\n";
}

// Every two-byte code stands for the UTF-16 unit of the same value.
QByteArray identityToUnicode()
{
    QByteArray map = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << /Registry "
                     "(Adobe) /Ordering (UCS) /Supplement 0 >> def /CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
                     "1 begincodespacerange <0000> <FFFF> endcodespacerange\n";
    // At most 100 ranges a block, and a range never crosses its first byte.
    for (int block = 0; block < 256; block += 64) {
        map += "64 beginbfrange\n";
        for (int high = block; high < block + 64; ++high) {
            const QByteArray start = QByteArray(1, char(high)).toHex().toUpper();
            map += "<" + start + "00> <" + start + "FF> <" + start + "00>\n";
        }
        map += "endbfrange\n";
    }
    return map + "endcmap CMapName currentdict /CMap defineresource pop end end\n";
}

void writeFont(PdfFile& file, int font)
{
    const int descendant = file.reserve();
    const int descriptor = file.reserve();
    const int toUnicode = file.reserve();
    // Glyph codes are UTF-16 units and the map back to text is one to one, so that any caption
    // can be searched; the text is never painted, so no glyphs are carried.
    file.writeObject(font, "<< /Type /Font /Subtype /Type0 /BaseFont /Helvetica /Encoding /Identity-H "
                           "/DescendantFonts ["
                               + reference(descendant) + "] /ToUnicode " + reference(toUnicode) + " >>");
    file.writeObject(descendant, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Helvetica /CIDSystemInfo "
                                 "<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor "
                                     + reference(descriptor) + " /DW 500 /CIDToGIDMap /Identity >>");
    file.writeObject(descriptor, "<< /Type /FontDescriptor /FontName /Helvetica /Flags 32 "
                                 "/FontBBox [-166 -225 1000 931] /ItalicAngle 0 /Ascent 718 /Descent -207 "
                                 "/CapHeight 718 /StemV 88 >>");
    file.writeStream(toUnicode, {}, identityToUnicode());
}

void writeDocument(PdfFile& file, int catalog, int pageTree, int info, const QList<int>& pages)
{
    QByteArray kids;
    for (const int page : pages)
        kids += reference(page) + " ";
    file.writeObject(pageTree, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size())
                                   + " >>");
    file.writeObject(catalog, "<< /Type /Catalog /Pages " + reference(pageTree) + " >>");
    file.writeObject(info, "<< /Creator (Corvana) /Producer (Corvana) /CreationDate "
                               + PdfFile::literal(QDateTime::currentDateTimeUtc()
                                                      .toString(QStringLiteral("'D:'yyyyMMddHHmmss'Z'"))
                                                      .toLatin1())
                               + " >>");
}

} // namespace

PdfPageWriter::PdfPageWriter(const QString& path, const QSizeF& paper, double pointsPerPixel)
    : paper_(paper)
    , pointsPerPixel_(pointsPerPixel)
    , thread_([this, path] { run(path); })
{
}

PdfPageWriter::~PdfPageWriter()
{
    finish();
}

bool PdfPageWriter::add(QImage page, const QString& caption)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return failed_ || (!waiting_ && !writing_); });
    if (failed_ || ending_)
        return false;
    waiting_ = Page{std::move(page), caption};
    changed_.notify_all();
    // Taken, so that the caller's next page is made while this one is written.
    changed_.wait(lock, [this] { return failed_ || !waiting_; });
    return !failed_;
}

void PdfPageWriter::abandon()
{
    {
        std::scoped_lock lock(mutex_);
        abandoned_ = true;
    }
    finish();
}

bool PdfPageWriter::finish()
{
    {
        std::scoped_lock lock(mutex_);
        if (finished_)
            return !failed_;
        finished_ = true;
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
    return !failed_;
}

WriteFault PdfPageWriter::fault()
{
    std::scoped_lock lock(mutex_);
    return fault_;
}

std::optional<PdfPageWriter::Page> PdfPageWriter::take()
{
    std::unique_lock lock(mutex_);
    writing_ = false;
    changed_.notify_all();
    changed_.wait(lock, [this] { return waiting_ || ending_; });
    if (!waiting_)
        return std::nullopt;
    std::optional<Page> page = std::move(waiting_);
    waiting_.reset();
    writing_ = true;
    changed_.notify_all();
    return page;
}

void PdfPageWriter::run(const QString& path)
{
    PdfFile file(path);
    const int catalog = file.reserve();
    const int pageTree = file.reserve();
    const int font = file.reserve();
    const int info = file.reserve();
    if (!file.ok()) {
        std::scoped_lock lock(mutex_);
        failed_ = true;
        changed_.notify_all();
    }
    QList<int> pages;
    while (std::optional<Page> page = take()) {
        if (!file.ok())
            continue;
        pages.append(writePage(file, pageTree, font, *page));
    }
    bool ok = file.ok();
    bool abandoned = false;
    {
        std::scoped_lock lock(mutex_);
        abandoned = abandoned_;
    }
    // An abandoned or failed file is never moved over the path.
    if (ok && !abandoned) {
        writeFont(file, font);
        writeDocument(file, catalog, pageTree, info, pages);
        ok = file.close(catalog, info);
    }
    std::scoped_lock lock(mutex_);
    failed_ = failed_ || !ok;
    fault_ = file.fault();
    writing_ = false;
    changed_.notify_all();
}

int PdfPageWriter::writePage(PdfFile& file, int pageTree, int font, const Page& page) const
{
    const int pageObject = file.reserve();
    const int content = file.reserve();
    const int image = file.reserve();

    const IndexedPageImage picture(page.image);
    const QByteArray bits = QByteArray::number(picture.bitsPerIndex());
    file.writeStream(image,
                     "/Type /XObject /Subtype /Image /Width " + QByteArray::number(picture.width()) + " /Height "
                         + QByteArray::number(picture.height()) + " /ColorSpace [/Indexed /DeviceRGB "
                         + QByteArray::number(picture.colourCount() - 1) + " <" + picture.palette().toHex()
                         + ">] /BitsPerComponent " + bits + " /Filter /FlateDecode /DecodeParms << /Predictor 15 "
                         + "/Colors 1 /BitsPerComponent " + bits + " /Columns " + QByteArray::number(picture.width())
                         + " >>",
                     picture.deflatedRows());

    // Drawn at its own scale, so that the ECG stays calibrated, centred on the paper; only a
    // picture larger than the paper is made smaller.
    const double scale =
        std::min({pointsPerPixel_, paper_.width() / picture.width(), paper_.height() / picture.height()});
    const double drawnWidth = picture.width() * scale;
    const double drawnHeight = picture.height() * scale;
    const QByteArray placed = number(drawnWidth) + " 0 0 " + number(drawnHeight) + " "
                              + number((paper_.width() - drawnWidth) / 2) + " "
                              + number((paper_.height() - drawnHeight) / 2) + " cm";
    // The caption and the page's own texts lie under the page picture in invisible text
    // (render mode 3): found by a search and copied, never seen.
    QByteArray drawing = invisibleText(QPointF(kCaptionPoints, paper_.height() - 2 * kCaptionPoints), kCaptionPoints,
                                       100, page.caption);
    for (const PageText::Item& item : PageText::of(page.image)) {
        if (item.rect.isEmpty())
            continue;
        double size = item.rect.height() * scale * kTextOfLineHeight;
        // Stretched to the width the text is drawn at, so that a selection covers the drawn words.
        double stretch = 100 * item.rect.width() * scale / (kGlyphWidthEm * size * double(item.text.size()));
        if (stretch < kLeastStretch) {
            size *= stretch / kLeastStretch;
            stretch = kLeastStretch;
        }
        const QPointF baseline((paper_.width() - drawnWidth) / 2 + item.rect.x() * scale,
                               (paper_.height() + drawnHeight) / 2 - item.rect.bottom() * scale + size * kDescentEm);
        drawing += invisibleText(baseline, size, stretch, item.text);
    }
    drawing += "q " + placed + " /Page Do Q\n";
    file.writeStream(content, {}, drawing);

    file.writeObject(pageObject, "<< /Type /Page /Parent " + reference(pageTree) + " /MediaBox [0 0 "
                                     + number(paper_.width()) + " " + number(paper_.height())
                                     + "] /Resources << /Font << /F1 " + reference(font)
                                     + " >> /XObject << /Page " + reference(image) + " >> >> /Contents "
                                     + reference(content) + " >>");
    return pageObject;
}

} // namespace corvana
