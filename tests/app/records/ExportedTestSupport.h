#pragma once

#include "app/records/StressImportExportObject.h"
#include "tests/app/records/ArchiveTestSupport.h"
#include "tests/app/records/RecordingFilesTestSupport.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace corvana::test {

// A finished test of 12 recorded seconds on a treadmill, exported by the program, and the
// archive changed as one received from elsewhere may be.
class ExportedTest : public RecordingFiles
{
protected:
    static constexpr int kSeconds = 12;
    static constexpr int kAlteredSecond = 5;

    void exportFinishedTest()
    {
        record(kSeconds);
        files.completedECGsWithDuration(float(kSeconds), NSStressTestDataManager::kRunning);
        stage(test_, 1.0f, QStringLiteral("Stress 1"), 60.0f)->duration_real = float(kSeconds);
        ASSERT_TRUE(test_->save());
        QString error;
        ASSERT_TRUE(StressImportExportObject::exportStressTest(*test_, archive(), &error)) << error.toStdString();
    }
    // The archive with the value of second kAlteredSecond of one recording file replaced: a
    // 16-bit value in a file of 2-byte records, else a float at offset in its record.
    void alterRecording(const char* file, int recordBytes, int offset, double value)
    {
        QList<std::pair<QByteArray, QByteArray>> entries = entriesIn(archive());
        bool found = false;
        for (auto& [name, data] : entries) {
            if (name != file)
                continue;
            const qsizetype at = qsizetype(kAlteredSecond) * recordBytes + offset;
            ASSERT_LE(at + recordBytes, data.size());
            if (recordBytes == 2)
                qToLittleEndian(int16_t(value), data.data() + at);
            else
                qToLittleEndian(float(value), data.data() + at);
            found = true;
        }
        ASSERT_TRUE(found) << file;
        ASSERT_TRUE(QFile::remove(archive()));
        writeArchive(archive(), entries);
    }
    QString archive() const { return docs.filePath("Received.trevan"); }
    QStringList testFolders() const { return test::testFolders(docs.path()); }
};

} // namespace corvana::test
