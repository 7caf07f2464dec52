#pragma once

// Long patient names on the screen sizes the program is used on: the cases of the tests that
// look at where a name is shown, the launched program on a screen of the case's width, and the
// report window of a stored test of a patient with the case's name.

#include "app/report/UIReportViewController.h"
#include "app/settings/zkStressTestGlobal.h"
#include "tests/app/report/RecordedTestFixture.h"
#include "tests/app/shell/DemoTestRunFixture.h"
#include "tests/support/OffscreenScreen.h"

#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace corvana::test {

struct LongName
{
    const char* script;
    const char* first;
    const char* last;
};

struct NameScreen
{
    int width;
    LongName name;
};

inline void PrintTo(const NameScreen& screen, std::ostream* out)
{
    *out << screen.width << " wide, " << screen.name.first << " " << screen.name.last;
}

inline std::string nameScreenCase(const ::testing::TestParamInfo<NameScreen>& info)
{
    return std::to_string(info.param.width) + info.param.name.script;
}

// Each name on each screen width.
inline std::vector<NameScreen> nameScreens(std::span<const LongName> names)
{
    std::vector<NameScreen> all;
    for (int width : {1366, 1920, 2560})
        for (const LongName& name : names)
            all.push_back({width, name});
    return all;
}

// All three screens are 16:9.
inline QSize screenOfWidth(int width)
{
    return QSize(width, width * 9 / 16);
}

// The launched program on a screen of the case's width.
class LongNameProgram : public OffscreenScreen, public LaunchedProgram, public ::testing::WithParamInterface<NameScreen>
{
protected:
    LongNameProgram() : OffscreenScreen(screenOfWidth(GetParam().width))
    {
        screenWidth = GetParam().width;
        launch();
    }
};

// The stored test of a patient with the case's name, its report window as the program opens it on
// a screen of the case's width.
class LongNameReport : public OffscreenScreen, public RecordedTest, public ::testing::WithParamInterface<NameScreen>
{
protected:
    LongNameReport() : OffscreenScreen(screenOfWidth(GetParam().width)) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RecordedTest::SetUp());
        patient_->firstname = QString::fromUtf8(GetParam().name.first);
        patient_->lastname = QString::fromUtf8(GetParam().name.last);
        ASSERT_TRUE(patient_->save());
        // The scale the program takes from its screen at start.
        zkStressTestGlobal::defaultGlobal();
    }

    // The window shown on the test, at its summary.
    void open(UIReportViewController& window)
    {
        window.setTest(test_);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_EQ(window.currentKind(), UIReportViewController::kSummary);
    }
};

} // namespace corvana::test
