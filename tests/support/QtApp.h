#pragma once

class QApplication;

namespace corvana::test {

// The one QApplication of a test program, made on first use. Widget and timer tests
// call it before they build anything Qt; QT_QPA_PLATFORM=offscreen keeps it headless.
QApplication& qtApp();

// Runs the event loop until pred() holds or timeoutMs passes; returns pred().
template <typename Pred>
bool waitUntil(Pred pred, int timeoutMs = 5000);

} // namespace corvana::test

#include "tests/support/QtApp.inl"
