#pragma once

// User defaults in a folder of the test's own: what the program and Qt's dialogs keep in the
// user's settings (a file dialog's last folder among them) never reaches the real home folder.

#include <QSettings>
#include <QTemporaryDir>

namespace corvana::test {

struct TempDefaults
{
    TempDefaults()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        QSettings().clear();
    }
    QTemporaryDir dir;
};

} // namespace corvana::test
