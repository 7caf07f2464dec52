#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>

struct stat;

namespace corvana {

// A folder of the user's, where what the user (or root) put is the user's choice and what another
// account put is not: a link of the user's is followed, and the store, settings or test folder
// it leads to used; an entry of another account, left from before or put there while others
// could write in the folder, is never followed, never waited on, and never written through. A
// file is made new or replaced in one step, never written through what stood there; another
// account's entry at a name the program writes is set aside, never deleted. Close-on-exec
// throughout: a program this one starts gets none of it.
class SharedFolder
{
public:
    // The name to try on the n-th attempt (from 1); empty when there is none left to try.
    using NameFor = std::function<QString(int n)>;
    // What a folder entry must be to be used.
    enum class Reuse { NewOnly, OwnOrNew };

    SharedFolder() = default;
    // The folder at `path`, made with its parents when missing; the path itself is the user's
    // choice and may lead through links.
    explicit SharedFolder(const QString& path);
    ~SharedFolder();
    SharedFolder(SharedFolder&& other) noexcept;
    SharedFolder& operator=(SharedFolder&& other) noexcept;
    SharedFolder(const SharedFolder&) = delete;
    SharedFolder& operator=(const SharedFolder&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // A path that leads to the folder as opened, whatever is renamed or put in its place later.
    QString path() const;

    // A regular file made new at `name`, open for reading and writing; -1 with errno EEXIST when
    // anything stands there, even a dangling link.
    int create(const QString& name) const;
    // A file made new at the first free name of nameFor(1), nameFor(2), …; -1 when none can be.
    int createFresh(const NameFor& nameFor, QString* taken = nullptr) const;
    // A file made new for `name`, open for reading and writing: in place of this user's own
    // regular file there (replaced in one step, never written through) or where nothing is; when
    // something else stands there, at the first free name of numbered(name).
    int renew(const QString& name, QString* taken = nullptr) const;
    // A folder of this user's at the first name of nameFor(1), … that is free (made new there) or,
    // with OwnOrNew, already one of this user's; a name holding anything else is passed by.
    SharedFolder folder(const NameFor& nameFor, Reuse reuse, QString* taken = nullptr) const;
    // This user's own folder or regular file at `name`, reached through the user's own link
    // when one stands there (flags without O_CREAT); -1 with errno ENOENT when nothing is there,
    // EPERM when something else is.
    int openOwn(const QString& name, int flags) const;
    // openOwn() of the folder at `name`; not open when it is not the user's.
    SharedFolder openFolder(const QString& name) const;
    // For a file another library opens by name: anything other than this user's own regular file
    // or link at `name` is replaced by an empty file of this user's, in one step, as moveTo()
    // does. False when something else stands there and cannot be replaced.
    bool replaceForeign(const QString& name) const;
    // For an SQLite database at `path`, before SQLite opens it: replaceForeign() of it and of the
    // journal files SQLite makes beside it by name, each of them then the user's alone. SQLite
    // makes a new database 0644 where a default ACL overrides the umask, and its journals as the
    // database is: a missing database is made here, empty and the user's alone, and one of the
    // user's that others may read or write (made so by an earlier version) is kept from them.
    static void prepareDatabase(const QString& path);

    // Another account's entry at `name`, whatever it is, is set aside as "<name>.replaced" (the
    // first free of its numbered names) and noted, never followed or deleted; false when one stays.
    bool setAsideForeign(const QString& name) const;
    // This user's (or root's) own entry at `from` renamed to `to`, where nothing may stand;
    // another account's entry at either is set aside instead of moved or replaced.
    bool rename(const QString& from, const QString& to) const;
    // This user's (or root's) own entry at `name` removed, a folder only when empty; another
    // account's is set aside instead. True when nothing is left at the name.
    bool remove(const QString& name) const;

    // What a file handed out does to what stands at its destination.
    enum class AtDestination { Replace, Keep };
    // This user's own regular file at `name`, handed to `destination`, a path of the user's
    // choosing outside the folder: moved there in one step, or copied where it is on another disk,
    // in place of what stands there (the save dialog asked) or, with Keep, only where nothing
    // does; never written through it. Another account's entry at `name` is set aside, never
    // handed on: false then, as when nothing of the user's is there. A failure leaves its cause
    // in errno, and *unread true where it was the user's file here that could not be opened, not
    // the destination that refused it.
    bool moveOut(const QString& name, const QString& destination, AtDestination existing = AtDestination::Replace,
                 bool* unread = nullptr) const;
    // As moveOut(), the file staying where it is.
    bool copyOut(const QString& name, const QString& destination, bool* unread = nullptr) const;

    // For a file written a piece at a time: a new file under a free hidden name beside `name`,
    // open for writing, its name in *made; -1 when none can be made. moveTo() then puts it at
    // `name` in one step, replacing whatever stood there but a folder (anything but this user's
    // own regular file noted, and kept as "<name>.replaced"), and discard() removes it.
    int createBeside(const QString& name, QByteArray* made) const;
    bool moveTo(const QByteArray& made, const QString& name) const;
    void discard(const QByteArray& made) const;

    // Every name where something other than this user's own file stood and was replaced since
    // the program started, with what stood there and whose it was; the user is to be told.
    static QStringList replacedEntries();
    // Called each time an entry is added to replacedEntries(), on the thread that set it aside,
    // in the middle of its file work: it must return at once. One listener at a time; an empty
    // one stops the calls, and none is made once this returns.
    using ReplacedListener = std::function<void()>;
    static void setReplacedListener(ReplacedListener listener);

    // `name` alone, where the name cannot vary.
    static NameFor only(const QString& name);
    // One name for fresh names: `name` itself first, then "-2", "-3", … before its suffix.
    static NameFor numbered(const QString& name);
    // renew() of the file at `path`, as a stream for writing; nullptr when it cannot be made. The
    // path of the file made in *taken.
    static std::FILE* renewStream(const QString& path, QString* taken = nullptr);
    // Where `path` leads through the user's own links at its last name; `path` when none is there.
    static QString followed(const QString& path);
    // The folder at `path`, not made when missing; the path may lead through links.
    static SharedFolder existing(const QString& path);
    // The folder holding `path` (not made when missing), and its last name; where the user's own
    // link stands at `path`, those of where it leads.
    static SharedFolder parentOf(const QString& path, QString* name);

private:
    SharedFolder(int fd, const QString& shown);
    // What a replacement swapped out of `name`, now at `made`.
    bool keepAside(const QByteArray& made, const QString& name) const;
    // Whether this user's own regular file stands at `name`; another account's entry is set aside.
    bool holdsOwnFile(const QString& name) const;
    void noteReplaced(const QString& name, const struct stat& found) const;
    // This user's own file at `name`, kept from every other account.
    void keepFromOthers(const QString& name) const;

    int fd_ = -1;
    // Where the folder was when opened, for what the user is told.
    QString shown_;
};

} // namespace corvana
