#pragma once

#include <QString>

class QWidget;

namespace corvana {

class StressTest;

// The full report of a recorded test as one PDF, through the report window the main screen
// opens for it. Returns the number of pages written, -1 when the report failed.
class DemoReportPdf
{
public:
    DemoReportPdf() = delete;

    static int write(StressTest& test, QWidget* screen, const QString& path);
};

} // namespace corvana
