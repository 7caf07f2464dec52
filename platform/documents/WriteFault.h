#pragma once

#include <QList>
#include <QString>

namespace corvana {

// Why a file could not be written (or, reading(), read), from the system's error number, and on
// a full disk how much more room it needed; told to the user with the file as they know it, the
// cause in plain words and what they can do about that cause.
class WriteFault
{
public:
    WriteFault() = default;
    explicit WriteFault(int error)
        : error_(error)
    {
    }
    // The error number the last failed call left.
    static WriteFault ofErrno();
    // The same fault of a read: a refusal is told as one to read, not to write.
    WriteFault reading() const;

    int error() const { return error_; }
    bool isSet() const { return error_ != 0; }
    bool diskFull() const;
    qint64 missingBytes() const { return missingBytes_; }
    // On a full disk: files of these sizes, each taking whole blocks and one more for the file
    // system's own, need this much more than the disk holding `folder` has free now (once what the
    // failed write left is gone).
    WriteFault needing(const QList<qint64>& fileBytes, const QString& folder) const;

    // "the disk is full and needs 2.3 MB more", "your account may not write there", …
    QString reason() const;
    // What to do, as the start of a sentence: "Free 2.3 MB on that disk".
    QString remedy() const;
    // "<what>: <reason>. <remedy>, then <again>."; `what` names the file as the user knows it.
    QString told(const QString& what, const QString& again) const;

    // Told right after a failed SharedFolder::moveOut() or copyOut() of `file` to `destination`,
    // from errno: "<thing> <file> could not be read: …" where the file itself could not be
    // (`unread`), else "<thing> could not be <handed> to <destination>: …", with the room the
    // destination's disk needs when full.
    static QString notHandedOn(const QString& thing, const QString& handed, const QString& file,
                               const QString& destination, bool unread, const QString& again);

    // "2.3 MB", with a no-break space: rounded up, so that freeing that much is enough.
    static QString size(qint64 bytes);

private:
    int error_ = 0;
    qint64 missingBytes_ = 0;
    bool read_ = false;
};

} // namespace corvana
