#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace corvana {

// Turns an ECG given as text into 16-byte ECG records in Documents/importECG.dat, for testers.
// The text: an optional "SampleRate=<n>" line (read, not kept), then one sample per line as
// comma-separated integers, of which the first eight (I, II, V1-V6) are taken; blanks inside
// a value are ignored, lines with fewer than eight values are skipped. The text is read line
// by line and the records written as they come, so a file of any size needs little memory.
// Stateless; main thread.
class NSImportECGFromText
{
public:
    static constexpr const char* kOutputName = "importECG.dat";
    // As many samples as one recording file of a test archive may carry (256 MiB of records).
    static constexpr qint64 kMaxSamples = qint64(16) * 1024 * 1024;
    // No sample row comes near this; a longer line is no ECG text (or an endless stream).
    static constexpr qint64 kMaxLineBytes = 64 * 1024;

    NSImportECGFromText() = delete;

    // Documents/importECG.dat.
    static QString outputPath();
    // Replaces the output with the file's samples. False, with a log line and the reason in
    // *error, when the file is no readable UTF-8 text, has a line longer than kMaxLineBytes,
    // more than maxSamples sample rows or as many lines without one, or the output cannot be
    // written; reading stops there and the output is left as it was.
    static bool importText(const QString& path, QString* error = nullptr, qint64 maxSamples = kMaxSamples);
    // Appends one record for a row of at least eight fields; false, and nothing written, for a
    // shorter row. Values beyond the 16-bit range are held at its ends.
    static bool importLine(const QStringList& fields, QByteArray& output);
};

} // namespace corvana
