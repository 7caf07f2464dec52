#pragma once

// A program started as another account of the machine, as its own login would start it. Takes
// root.

#include "tests/support/ParentDeath.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <vector>

#include <grp.h>
#include <unistd.h>

namespace corvana::test {

// This process's environment with `home` as the home, as a login gives.
inline QProcessEnvironment loginEnvironment(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    return environment;
}

// `child`, once started, runs as `user` of the primary group `group` and the further `groups`,
// with `environment`; it ends at once (126) when it cannot become them, and with this process.
inline void runAsAccount(QProcess& child, uid_t user, gid_t group, const QProcessEnvironment& environment,
                         const std::vector<gid_t>& groups = {})
{
    child.setProcessEnvironment(environment);
    diesWithThisProcess(child, [user, group, groups] {
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0)
            ::_exit(126);
    });
}

} // namespace corvana::test
