#pragma once

#include <QString>

namespace corvana {

// One running program per Documents folder: two programs on one folder would both write the
// store and the same test's recording files. An exclusive flock on a file in the folder, held
// while the object lives; the system lets go of it when the process ends, however it ends, so a
// killed program leaves no lock behind. The file names the process that holds it.
class DocumentsLock
{
public:
    static constexpr const char* kFileName = "Corvana.lock";
    enum class Outcome { Held, InUse, Unlockable };

    DocumentsLock() = default;
    ~DocumentsLock();
    DocumentsLock(const DocumentsLock&) = delete;
    DocumentsLock& operator=(const DocumentsLock&) = delete;

    // Takes the lock on the folder (made when missing) unless another process holds it (InUse,
    // with holder() naming it). Unlockable: no lock file is there and none can be made, as the
    // folder cannot be written, or its file system takes no locks.
    Outcome tryLock(const QString& folder);
    void unlock();
    bool isHeld() const { return fd_ >= 0; }
    // The process id of the program holding the lock a tryLock() did not get; 0 when unknown.
    qint64 holder() const { return holder_; }

private:
    int fd_ = -1;
    qint64 holder_ = 0;
};

} // namespace corvana
