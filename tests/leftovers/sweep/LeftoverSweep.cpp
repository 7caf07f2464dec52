// Undoes what killed test runs left outside their temporary folders (tests/support/Leftover.h),
// for a test script to run before the tests start; what running tests made is left alone. Says
// what it could not undo, and ends with 1 then. Without root there is nothing it may undo.

#include "tests/support/Leftover.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    const QCoreApplication app(argc, argv);
    const QStringList problems = corvana::test::Leftover::sweep();
    for (const QString& problem : problems)
        std::fprintf(stderr, "corvana-test-sweep: %s\n", qPrintable(problem));
    return problems.isEmpty() ? 0 : 1;
}
