#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace corvana {

// Turns an ECG given as text into 16-byte ECG records in Documents/importECG.dat, for testers.
// The text: an optional "SampleRate=<n>" line (read, not kept), then one sample per line as
// comma-separated integers, of which the first eight (I, II, V1-V6) are taken; blanks inside
// a value are ignored, lines with fewer than eight values are skipped.
// Stateless; main thread.
class NSImportECGFromText
{
public:
    static constexpr const char* kOutputName = "importECG.dat";

    NSImportECGFromText() = delete;

    // Documents/importECG.dat.
    static QString outputPath();
    // Replaces the output with the file's samples. False, with a log line, when the file is no
    // readable UTF-8 text or the output cannot be written; the output is then left as it was.
    static bool importText(const QString& path);
    // Appends one record for a row of at least eight fields; false, and nothing written, for a
    // shorter row. Values beyond the 16-bit range are held at its ends.
    static bool importLine(const QStringList& fields, QByteArray& output);
};

} // namespace corvana
