#include "app/records/NSImportECGFromText.h"

#include "app/records/RecordsLog.h"
#include "platform/documents/DocumentsFolder.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace corvana {

namespace {

constexpr int kFieldsPerRecord = 8;
constexpr const char* kRateMarker = "SampleRate=";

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

} // namespace

QString NSImportECGFromText::outputPath()
{
    return documentsPath(QString::fromLatin1(kOutputName), true);
}

bool NSImportECGFromText::importText(const QString& path)
{
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly)) {
        qCWarning(lcRecords) << "ECG text" << path << "unreadable:" << input.errorString();
        return false;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(input.readAll());
    if (utf8.hasError() || input.error() != QFileDevice::NoError) {
        qCWarning(lcRecords) << "ECG text" << path << "is no UTF-8 text";
        return false;
    }

    QByteArray records;
    int rate = 0;
    for (const QString& line : text.split(u'\n')) {
        const qsizetype marker = rate == 0 ? line.indexOf(QLatin1String(kRateMarker)) : -1;
        if (marker >= 0)
            rate = leadingInteger(QStringView(line).mid(marker + qsizetype(qstrlen(kRateMarker))));
        else
            importLine(line.split(u','), records);
    }

    QSaveFile output(outputPath());
    if (!output.open(QIODevice::WriteOnly) || output.write(records) != records.size() || !output.commit()) {
        qCWarning(lcRecords) << "Imported ECG not written to" << output.fileName() << ":" << output.errorString();
        return false;
    }
    qCInfo(lcRecords) << "Imported" << records.size() / (2 * kFieldsPerRecord) << "ECG samples at" << rate
                      << "Hz from" << path;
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
