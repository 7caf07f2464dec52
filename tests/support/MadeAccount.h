#pragma once

#include "tests/support/Leftover.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <shadow.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvana::test {

// useradd and its kind end within seconds; a loaded machine may take long.
constexpr int kAdministrationMs = 120 * 1000;

// Runs an account tool as an administrator would; whether it did what it was asked.
inline bool administered(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    return tool.waitForFinished(kAdministrationMs) && tool.exitStatus() == QProcess::NormalExit
           && tool.exitCode() == 0;
}

// A name no account or group of the machine has, of this process.
inline QString madeName(const char* kind)
{
    static int made = 0;
    return QStringLiteral("cv%1%2x%3").arg(QString::fromLatin1(kind)).arg(::getpid()).arg(++made);
}

// An account made for a test with a group of its own of the same name, as useradd makes a
// user-private group; removed with the object, or by the next run's sweep when this one is
// killed (tests/support/Leftover.h). Takes root.
class MadeAccount
{
public:
    explicit MadeAccount(const char* kind)
        : name_(madeName(kind))
        , account_(Leftover::Kind::Account, name_)
    {
        made_ = account_.recorded()
                && administered(QStringLiteral("useradd"),
                                {QStringLiteral("--user-group"), QStringLiteral("--no-create-home"),
                                 QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"), name_});
        const passwd* entry = made_ ? ::getpwnam(name_.toLocal8Bit().constData()) : nullptr;
        if (entry != nullptr) {
            uid_ = entry->pw_uid;
            gid_ = entry->pw_gid;
        }
    }
    MadeAccount(const MadeAccount&) = delete;
    MadeAccount& operator=(const MadeAccount&) = delete;

    bool made() const { return made_ && uid_ != uid_t(-1); }
    const QString& name() const { return name_; }
    uid_t uid() const { return uid_; }
    gid_t gid() const { return gid_; }

private:
    QString name_;
    Leftover account_;
    bool made_ = false;
    uid_t uid_ = uid_t(-1);
    gid_t gid_ = gid_t(-1);
};

// A group made for a test, of no member; removed with the object, or by the next run's sweep.
// Takes root.
class MadeGroup
{
public:
    MadeGroup()
        : MadeGroup(QStringList{})
    {
    }
    // A second name of the group `gid`, as groupadd -o gives one.
    explicit MadeGroup(gid_t gid)
        : MadeGroup(QStringList{QStringLiteral("-o"), QStringLiteral("-g"), QString::number(gid)})
    {
    }
    MadeGroup(const MadeGroup&) = delete;
    MadeGroup& operator=(const MadeGroup&) = delete;

    bool made() const { return made_ && gid_ != gid_t(-1); }
    const QString& name() const { return name_; }
    gid_t gid() const { return gid_; }

private:
    explicit MadeGroup(const QStringList& options)
        : name_(madeName("grp"))
        , group_(Leftover::Kind::Group, name_)
    {
        made_ = group_.recorded() && administered(QStringLiteral("groupadd"), options + QStringList{name_});
        const group* entry = made_ ? ::getgrnam(name_.toLocal8Bit().constData()) : nullptr;
        if (entry != nullptr)
            gid_ = entry->gr_gid;
    }

    QString name_;
    Leftover group_;
    bool made_ = false;
    gid_t gid_ = gid_t(-1);
};

// The group list and the shadow group list, whose lines have their fields in these places.
constexpr char kGroupList[] = "/etc/group";
constexpr char kShadowGroupList[] = "/etc/gshadow";
constexpr int kGroupPassword = 1;
constexpr int kGroupMembers = 3;
constexpr int kShadowPassword = 1;
constexpr int kShadowAdministrators = 2;
constexpr int kShadowMembers = 3;

// The list's text with the field `field` of the group `name` set to `value`; empty where it has no such line.
inline QByteArray withField(const QByteArray& list, const QString& name, int field, const QByteArray& value)
{
    QByteArrayList lines = list.split('\n');
    for (QByteArray& line : lines) {
        QByteArrayList fields = line.split(':');
        if (fields.size() > field && fields.first() == name.toLocal8Bit()) {
            fields[field] = value;
            line = fields.join(':');
            return lines.join('\n');
        }
    }
    return {};
}

// The list's text without the lines of the group `name`; empty where it has none.
inline QByteArray withoutLinesOf(const QByteArray& list, const QString& name)
{
    QByteArrayList kept;
    const QByteArray lead = name.toLocal8Bit() + ':';
    for (const QByteArray& line : list.split('\n')) {
        if (!line.startsWith(lead))
            kept.append(line);
    }
    return kept.size() == list.count('\n') + 1 ? QByteArray() : kept.join('\n');
}

// The list's text with `line` added at its end.
inline QByteArray withLineAdded(const QByteArray& list, const QByteArray& line)
{
    return list.endsWith('\n') || list.isEmpty() ? list + line + '\n' : list + '\n' + line + '\n';
}

// The list's text without the lines that are `line` and not the first of their group's name: the
// group's own line stays where the two are alike. Empty where there is none to take.
inline QByteArray withoutAddedLine(const QByteArray& list, const QByteArray& line)
{
    const QByteArray lead = line.left(line.indexOf(':') + 1);
    QByteArrayList kept;
    bool named = false;
    bool taken = false;
    for (const QByteArray& each : list.split('\n')) {
        const bool ofName = each.startsWith(lead);
        if (ofName && named && each == line) {
            taken = true;
            continue;
        }
        named = named || ofName;
        kept.append(each);
    }
    return taken ? kept.join('\n') : QByteArray();
}

// Rewrites `list` with what `edit` makes of its text, as an administrator editing the file would,
// not through the tools that keep both lists alike; under the lock those tools take, with the
// file's owner and mode kept. Nothing is written where `edit` gives nothing. Takes root.
template <typename Edit>
bool rewriteGroupList(const char* list, Edit edit)
{
    if (::lckpwdf() != 0)
        return false;
    bool set = false;
    QFile file(QString::fromLatin1(list));
    struct stat kept = {};
    const QByteArray fresh = QByteArray(list) + ".cv-new";
    if (::stat(list, &kept) == 0 && file.open(QIODevice::ReadOnly)) {
        const QByteArray text = edit(file.readAll());
        const int out = text.isEmpty() ? -1 : ::open(fresh.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out >= 0) {
            set = ::write(out, text.constData(), size_t(text.size())) == ssize_t(text.size())
                  && ::fchown(out, kept.st_uid, kept.st_gid) == 0 && ::fchmod(out, kept.st_mode & 07777) == 0
                  && ::fsync(out) == 0;
            ::close(out);
            set = set && ::rename(fresh.constData(), list) == 0;
            if (!set)
                ::unlink(fresh.constData());
        }
    }
    ::ulckpwdf();
    return set;
}

// Sets one field of a group's line in `list`. Takes root.
inline bool setGroupField(const char* list, const QString& name, int field, const QByteArray& value)
{
    return rewriteGroupList(list, [&](const QByteArray& text) { return withField(text, name, field, value); });
}

// Takes the lines of a group out of `list`: a group made for the test, which goes whole with it.
// Takes root.
inline bool dropGroupLines(const char* list, const QString& name)
{
    return rewriteGroupList(list, [&](const QByteArray& text) { return withoutLinesOf(text, name); });
}

// A second line of a group made for the test, at the end of the group list, as an administrator
// may leave one: the tools that remove the group refuse while it is there, so it is on record of
// its own, taken away before the group goes (tests/support/Leftover.h). Takes root.
class ExtraGroupLine
{
public:
    // The line "name:password:id:members" of the group `name`.
    ExtraGroupLine(const QString& name, gid_t gid, const QString& members)
        : line_(QStringLiteral("%1:x:%2:%3").arg(name).arg(gid).arg(members))
        , record_(Leftover::Kind::GroupLine, line_)
    {
        const QByteArray line = line_.toLocal8Bit();
        added_ = record_.recorded()
                 && rewriteGroupList(kGroupList, [&](const QByteArray& text) { return withLineAdded(text, line); });
    }
    ExtraGroupLine(const ExtraGroupLine&) = delete;
    ExtraGroupLine& operator=(const ExtraGroupLine&) = delete;

    bool added() const { return added_; }
    const QString& line() const { return line_; }

private:
    QString line_;
    Leftover record_;
    bool added_ = false;
};

} // namespace corvana::test
