#pragma once

#include <QString>
#include <QTemporaryDir>

namespace corvana::test {

// A program of this build, copied with the build's own shared libraries it loads into a temporary
// folder that every account may enter and read: the build may lie where only its owner may enter
// (root's home is 0700 on Debian), and another account could not start it there. The copy keeps
// bin/ and lib/ beside each other, as the programs find the build's libraries relative to
// themselves; what they read besides (the settings they start from, the demo recordings) is
// compiled in.
class ProgramCopy
{
public:
    explicit ProgramCopy(const QString& program);
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;

    // The copy to start; empty when it could not be made, and problem() says why.
    QString path() const { return path_; }
    QString problem() const { return problem_; }

private:
    // What went wrong, empty when the program and its libraries were copied.
    QString copy(const QString& program) const;

    QTemporaryDir folder_;
    QString path_;
    QString problem_;
};

} // namespace corvana::test
