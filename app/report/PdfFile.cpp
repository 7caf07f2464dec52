/*
 * Writes a PDF's numbered objects in sequence, noting each one's byte offset for the
 * cross-reference table that closing appends. Numbers are reserved first, so an object can refer
 * to one written later. When the disk fills, output stops but sizes are still summed, so that the
 * fault can tell the room needed.
 */
#include "app/report/PdfFile.h"

#include <QFileInfo>

namespace corvana {

PdfFile::PdfFile(const QString& path)
    : file_(path)
{
    ok_ = file_.open();
    // The binary comment line tells transfer programs that the file is not text.
    write(QByteArrayLiteral("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
}

int PdfFile::reserve()
{
    // -1 marks a number not yet written; close() discards the file if one is left.
    offsets_.append(-1);
    return int(offsets_.size() - 1);
}

void PdfFile::begin(int number)
{
    if (number <= 0 || number >= offsets_.size()) {
        ok_ = false;
        return;
    }
    offsets_[number] = file_.pos();
    write(QByteArray::number(number) + " 0 obj\n");
}

void PdfFile::writeObject(int number, const QByteArray& body)
{
    begin(number);
    write(body + "\nendobj\n");
}

void PdfFile::writeStream(int number, const QByteArray& entries, const QByteArray& data)
{
    begin(number);
    write("<< " + entries + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n");
    write(data);
    write(QByteArrayLiteral("\nendstream\nendobj\n"));
}

bool PdfFile::close(int catalog, int info)
{
    // Taken before the table is written, since startxref must point at its first byte.
    const qint64 table = file_.pos();
    QByteArray xref = "xref\n0 " + QByteArray::number(offsets_.size()) + "\n0000000000 65535 f \n";
    for (qsizetype k = 1; k < offsets_.size(); ++k) {
        if (offsets_[k] < 0)
            ok_ = false;
        // Each entry must be exactly 20 bytes: offset 1234 gives 0000001234, then ten more with
        // the line end.
        xref += QByteArray::number(offsets_[k]).rightJustified(10, '0') + " 00000 n \n";
    }
    write(xref);
    write("trailer\n<< /Size " + QByteArray::number(offsets_.size()) + " /Root " + QByteArray::number(catalog)
          + " 0 R /Info " + QByteArray::number(info) + " 0 R >>\nstartxref\n" + QByteArray::number(table)
          + "\n%%EOF\n");
    if (!ok_ || counting_) {
        file_.cancelWriting();
        // Once the part written is gone, so that the room it held counts as free.
        if (counting_)
            fault_ = file_.fault().needing({counted_}, QFileInfo(file_.path()).absolutePath());
        ok_ = false;
        return false;
    }
    ok_ = file_.commit();
    return ok_;
}

QByteArray PdfFile::literal(const QByteArray& text)
{
    QByteArray escaped = "(";
    for (const char c : text) {
        if (c == '(' || c == ')' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped + ')';
}

void PdfFile::write(const QByteArray& bytes)
{
    if (counting_)
        counted_ += bytes.size();
    if (!ok_ || counting_ || file_.write(bytes) == bytes.size())
        return;
    // On a full disk ok_ stays true while later writes only add to counted_; another fault clears
    // it and ends output.
    counting_ = file_.fault().diskFull();
    counted_ = file_.pos() + bytes.size();
    ok_ = counting_;
}

} // namespace corvana
