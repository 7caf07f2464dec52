#pragma once

#include "app/control/MainScreenState.h"
#include "app/control/PretestPhases.h"
#include "app/control/StressECGSwapCollection.h"
#include "app/control/StressTestStarter.h"
#include "app/control/zkCatalystWindowControl.h"
#include "app/records/NSStressTestDataManager.h"
#include "tests/app/control/ScreenLog.h"
#include "tests/app/records/RecordsTestSupport.h"

namespace corvana::test {

// The widget-free controller a screen would drive, with its own collector and recording files.
struct ControllerParts
{
    ~ControllerParts() { zkCatalystWindowControl::controlEnable(true); }

    ScreenLog screen;
    MainScreenState state{screen};
    StressECGSwapCollection collector;
    NSStressTestDataManager recording;
    PretestPhases phases{state, collector, recording, screen};
    AgeTargets targets;
    StressTestStarter starter{state, phases, screen, screen, targets};
};

} // namespace corvana::test
