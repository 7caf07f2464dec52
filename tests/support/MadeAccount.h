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

// Sets one field of a group's line in `list`, as an administrator editing the file would, not
// through the tools that keep both lists alike; under the lock those tools take, with the file's
// owner and mode kept. Takes root.
inline bool setGroupField(const char* list, const QString& name, int field, const QByteArray& value)
{
    if (::lckpwdf() != 0)
        return false;
    bool set = false;
    QFile file(QString::fromLatin1(list));
    struct stat kept = {};
    const QByteArray fresh = QByteArray(list) + ".cv-new";
    if (::stat(list, &kept) == 0 && file.open(QIODevice::ReadOnly)) {
        const QByteArray text = withField(file.readAll(), name, field, value);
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

} // namespace corvana::test
