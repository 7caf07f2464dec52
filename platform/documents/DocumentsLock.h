#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace corvana {

// One running program per Documents folder: two programs on one folder would both write the
// store and the same test's recording files. An exclusive flock on the folder itself, held while
// the object lives, so that no file deleted in it (by a clean-up tool or a sync client) frees
// it; on a file system that takes no locks on folders, on a file in the folder. The system lets
// go of it when the process ends, however it ends, so a killed program leaves no lock behind.
// A file in the folder names the process that holds it; it is only ever written when it is a
// regular file of this user's own, as anyone who may write in the folder may put something
// else at its name.
class DocumentsLock
{
public:
    static constexpr const char* kFileName = "Corvana.lock";
    enum class Outcome { Held, InUse, Unlockable };
    // What check() found: the lock as it was; the folder at the path replaced (or the lock file
    // deleted, where the lock is on it) and the new one taken, the one moved away still held;
    // or nothing at the path held, as it is gone or another program took it.
    enum class Check { Held, Retaken, Lost };

    DocumentsLock() = default;
    ~DocumentsLock();
    DocumentsLock(const DocumentsLock&) = delete;
    DocumentsLock& operator=(const DocumentsLock&) = delete;

    // Takes the lock on the folder (made when missing) unless another process holds it (InUse,
    // with holder() naming it when the file says). Unlockable: the folder cannot be opened, or
    // its file system takes no locks and no lock file is there and none can be made.
    Outcome tryLock(const QString& folder);
    // While held: whether what is at the folder's path is still what this object locked; what
    // replaced it is taken when it can be. A holder's name deleted from the folder is written again.
    Check check();
    void unlock();
    bool isHeld() const { return fd_ >= 0; }
    // The folder of the last tryLock().
    const QString& folder() const { return folder_; }
    // The process id of the program holding the lock a tryLock() did not get; 0 when unknown.
    qint64 holder() const { return holder_; }
    // Whether, since this object first held a lock, something other than this user's own lock
    // file stood at its name (a link, a pipe, a folder, another user's file): it was left
    // unread and unwritten, and replaced by a lock file of this program's own where the folder
    // allows it.
    bool lockFileForged() const { return lockFileForged_; }

private:
    // Locks the folder (onFolder) or the lock file at path; the lock kept in fd_ and path_.
    Outcome take(const QByteArray& path, bool onFolder);
    QByteArray filePath() const;
    void noteHolderWritten(bool overOwnFile);

    int fd_ = -1;
    // Folders held before, moved away from the path while held; kept locked until unlock().
    std::vector<int> former_;
    QByteArray path_;
    bool onFolder_ = false;
    QString folder_;
    qint64 holder_ = 0;
    bool lockFileForged_ = false;
};

} // namespace corvana
