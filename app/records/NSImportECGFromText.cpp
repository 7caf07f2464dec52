#include "app/records/NSImportECGFromText.h"

#include "app/records/RecordsLog.h"
#include "platform/documents/DocumentsFolder.h"
#include "platform/documents/ReplacingFile.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace corvana {

namespace {

constexpr int kFieldsPerRecord = 8;
constexpr const char* kRateMarker = "SampleRate=";
constexpr qsizetype kWriteChunkBytes = 64 * 1024;

// Leading white space, an optional sign, then digits up to the first other character (none:
// 0), as C reads an integer, but held at the ends of the int range instead of overflowing.
int leadingInteger(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    constexpr int64_t kLimit = int64_t(std::numeric_limits<int>::max()) + 1;
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        magnitude = std::min(kLimit, magnitude * 10 + (text[i].unicode() - u'0'));
    return int(std::clamp<int64_t>(negative ? -magnitude : magnitude, std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max()));
}

// A sample beyond the record's 16 bits is held at the nearest end rather than wrapped into
// a spike of the other sign.
int16_t sampleValue(QStringView text)
{
    return int16_t(std::clamp(leadingInteger(text), int(std::numeric_limits<int16_t>::min()),
                              int(std::numeric_limits<int16_t>::max())));
}

bool fail(QString* error, const QString& message)
{
    qCWarning(lcRecords).noquote() << message;
    if (error)
        *error = message;
    return false;
}

QString notWritten(const ReplacingFile& output)
{
    return QStringLiteral("Imported ECG not written to \"%1\": %2").arg(output.path(), output.errorString());
}

// Hands the records gathered so far to the output and starts a new batch.
bool writeAll(ReplacingFile& output, QByteArray& records)
{
    const bool written = output.write(records) == records.size();
    records.clear();
    return written;
}

} // namespace

QString NSImportECGFromText::outputPath()
{
    return documentsPath(QString::fromLatin1(kOutputName), true);
}

bool NSImportECGFromText::importText(const QString& path, QString* error, qint64 maxSamples)
{
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("ECG text \"%1\" unreadable: %2").arg(path, input.errorString()));
    // Written as it is read; the old output stays until the whole text has passed.
    ReplacingFile output(outputPath());
    if (!output.open())
        return fail(error, notWritten(output));
    QStringDecoder utf8(QStringDecoder::Utf8);
    QByteArray records;
    int rate = 0;
    qint64 samples = 0;
    qint64 otherLines = 0;
    for (QByteArray raw = input.readLine(kMaxLineBytes + 1); !raw.isEmpty(); raw = input.readLine(kMaxLineBytes + 1)) {
        if (raw.size() >= kMaxLineBytes && !raw.endsWith('\n'))
            return fail(error, QStringLiteral("ECG text \"%1\" has a line longer than %2 bytes; it is no ECG text.")
                                   .arg(path)
                                   .arg(kMaxLineBytes));
        QString line = utf8.decode(raw);
        if (utf8.hasError())
            return fail(error, QStringLiteral("ECG text \"%1\" is no UTF-8 text.").arg(path));
        if (line.endsWith(u'\n'))
            line.chop(1);
        const qsizetype marker = rate == 0 ? line.indexOf(QLatin1String(kRateMarker)) : -1;
        if (marker >= 0)
            rate = leadingInteger(QStringView(line).mid(marker + qsizetype(qstrlen(kRateMarker))));
        else if (importLine(line.split(u','), records))
            ++samples;
        else
            ++otherLines;
        if (samples > maxSamples || otherLines > maxSamples)
            return fail(error, QStringLiteral("ECG text \"%1\" holds more than %2 sample rows (or as many other "
                                              "lines), the most a recording can hold; nothing was imported.")
                                   .arg(path)
                                   .arg(maxSamples));
        if (records.size() >= kWriteChunkBytes && !writeAll(output, records))
            return fail(error, notWritten(output));
    }
    if (input.error() != QFileDevice::NoError)
        return fail(error, QStringLiteral("ECG text \"%1\" unreadable: %2").arg(path, input.errorString()));
    if (!writeAll(output, records) || !output.commit())
        return fail(error, notWritten(output));
    qCInfo(lcRecords) << "Imported" << samples << "ECG samples at" << rate << "Hz from" << path;
    return true;
}

bool NSImportECGFromText::importLine(const QStringList& fields, QByteArray& output)
{
    if (fields.size() < kFieldsPerRecord)
        return false;
    for (int i = 0; i < kFieldsPerRecord; ++i) {
        QString field = fields[i];
        const int16_t value = sampleValue(field.remove(u' '));
        output.append(char(uint16_t(value) & 0xFF));
        output.append(char(uint16_t(value) >> 8));
    }
    return true;
}

} // namespace corvana
