#pragma once

#include <QString>

namespace corvana {

class NSStressTestDataManager;
class StressTest;

// The full report of a recorded test as one PDF, a page per sheet: trends, cycles, stage ECGs,
// events and full disclosure. Returns the number of pages written, -1 when the file failed.
class DemoReportPdf
{
public:
    DemoReportPdf() = delete;

    static int write(StressTest& test, NSStressTestDataManager& files, const QString& path);
};

} // namespace corvana
