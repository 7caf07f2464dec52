#pragma once

namespace corvana {

// Locks every window of the application while a test records: no close, minimise, resize or
// full screen, so the recording cannot be lost by a stray click. Main thread.
class zkCatalystWindowControl
{
public:
    static void controlEnable(bool enable);
    static bool locked();
};

} // namespace corvana
