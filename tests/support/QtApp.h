#pragma once

#include <source_location>

class QApplication;

namespace corvana::test {

// The one QApplication of a test program, made on first use. Widget and timer tests
// call it before they build anything Qt; QT_QPA_PLATFORM=offscreen keeps it headless.
QApplication& qtApp();

// What a wait without a limit of its own allows: on a loaded machine (a CI runner, or a
// build beside the tests on two cores) a screen, a page or a child process takes many times
// what it takes on a quiet one, and only a thing that never comes should fail a test.
inline constexpr int kDefaultWaitMs = 60000;

// Runs the event loop until pred() holds or timeoutMs passes; returns pred().
template <typename Pred>
bool waitUntil(Pred pred, int timeoutMs);

// The same within kDefaultWaitMs; when that passes it says where it waited, since a wait that
// long is a test's failure, never its pacing.
template <typename Pred>
bool waitUntil(Pred pred, std::source_location where = std::source_location::current());

// Says on the error output where a wait of timeoutMs ran out, and for what when `what` names it:
// the caller's check sees only the false or the null.
inline void tellWaitedInVain(std::source_location where, int timeoutMs, const char* what = nullptr);

} // namespace corvana::test

#include "tests/support/QtApp.inl"
