#pragma once

#include "platform/documents/WriteFault.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace corvana {

class SharedFolder;
class StressTest;

// A finished test as one archive file for another installation: the "info" property list
// with the whole record and the phase recording files of the test's folder.
class StressImportExportObject
{
public:
    // Writes the archive; false, with the reason in *error, when "info" or the archive could
    // not be written or a file already lies at path. Missing recording files are left out.
    static bool exportStressTest(StressTest& test, const QString& path, QString* error = nullptr);
    // As exportStressTest(), written beside path and put there only once whole, in place of
    // what stands there: an export that fails leaves an earlier archive at path as it was. The
    // reason in *error says what the user can do.
    static bool exportStressTestInPlace(StressTest& test, const QString& path, QString* error = nullptr);
    // A new, saved test with its own recording folder; nullptr, with the reason in *error,
    // for an archive that is damaged, holds anything but the expected files, has no readable
    // "info" or one without a patient or with a level duration that is no number, holds more
    // than the durations in "info" can have recorded, has a recorded value no recording here can
    // hold, names a patient other than the stored one with its internal identifier, or whose
    // recordings could not be moved into the test's folder or test could not be saved.
    // Nothing is written outside a fresh folder until the archive passed, and nothing is left
    // when the save fails. The recordings are in the test's folder before the test is saved.
    // Files of a phase "info" does not have are left out. The Documents folder's "Import", where
    // it unpacks, goes once nothing is left in it.
    static StressTest* importStressTestFromFile(const QString& path, QString* error = nullptr);

    // Removes the folders imports killed midway left in the Documents folder's "Import": only
    // those an import makes, holding nothing but what an archive unpacks. None holds a stored
    // test's recordings: an import moves them out before it saves the test. For the program
    // that holds the folder, at its start, when no import of its own runs. "Import" itself goes
    // once empty.
    static void removeLeftoverImports();

    // Appends folder / prefix + each recording file's base name.
    static void insertFilesSub(const QString& prefix, const QString& folder, QStringList& into);
    // Moves the recording files of the prefix; a file that is missing or whose target is
    // taken stays where it was. The error number of the first that could not be moved, or 0.
    static int moveFromPath(const QString& source, const QString& target, const QString& prefix);

private:
    // The archive written into the open file `archive`, its size in *archiveBytes. When the
    // archive itself could not be written, false with its cause in *archiveFault, the size it
    // needs in *archiveBytes and *error left for the caller, who tells it once the file is gone.
    static bool exportInto(StressTest& test, int archive, QString* error, std::optional<WriteFault>* archiveFault,
                           qint64* archiveBytes);
    // The import proper, unpacking in the Documents folder's "Import".
    static StressTest* importUnpacked(const SharedFolder& documents, const QString& path, QString* error);
    // The archive's "info", unpacked into folder, as a record a test can be built from; empty,
    // with the reason, otherwise, and the system's cause in *writeCause when it could not be
    // written.
    static QVariantMap checkedInfo(const QString& path, const QString& folder, QString* reason, int* writeCause);
};

} // namespace corvana
