#pragma once

#include <QString>

#include <gtest/gtest.h>

namespace corvana::test {

// The filter that runs the running test alone in another run of this test program.
inline QString runningTestFilter()
{
    const ::testing::TestInfo* running = ::testing::UnitTest::GetInstance()->current_test_info();
    return QStringLiteral("--gtest_filter=%1.%2")
        .arg(QString::fromLatin1(running->test_suite_name()), QString::fromLatin1(running->name()));
}

} // namespace corvana::test
