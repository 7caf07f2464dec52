#pragma once

#include "tests/support/DiskCommand.h"
#include "tests/support/Leftover.h"

#include <QString>

namespace corvana::test {

// A folder in which even root can rename, make or remove nothing, as on a read-only disk, while
// the files it holds take writes. For the life of the object, or until the next run's sweep
// when this one is killed (tests/support/Leftover.h). Takes root.
class ImmutableFolder
{
public:
    explicit ImmutableFolder(const QString& folder)
        : flag_(Leftover::Kind::Immutable, folder)
        , made_(flag_.recorded() && runDiskCommand(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}))
    {
    }
    ImmutableFolder(const ImmutableFolder&) = delete;
    ImmutableFolder& operator=(const ImmutableFolder&) = delete;

    bool made() const { return made_; }

private:
    Leftover flag_;
    bool made_;
};

} // namespace corvana::test
