#pragma once

#include "tests/support/DiskCommand.h"

#include <QString>

namespace corvana::test {

// A folder in which even root can rename, make or remove nothing, as on a read-only disk, while
// the files it holds take writes. For the life of the object.
class ImmutableFolder
{
public:
    explicit ImmutableFolder(const QString& folder)
        : folder_(folder)
        , made_(runDiskCommand(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}))
    {
    }
    ~ImmutableFolder()
    {
        if (made_)
            runDiskCommand(QStringLiteral("chattr"), {QStringLiteral("-i"), folder_});
    }
    ImmutableFolder(const ImmutableFolder&) = delete;
    ImmutableFolder& operator=(const ImmutableFolder&) = delete;

    bool made() const { return made_; }

private:
    QString folder_;
    bool made_;
};

} // namespace corvana::test
