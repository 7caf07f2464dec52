#pragma once

// What the two report benchmarks share: the shape of their recorded 20-minute test, and a main
// that gives them a temporary Documents folder and an offscreen application.

#include "app/records/RecordStore.h"
#include "tests/app/report/RecordedReportTest.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace corvana::bench {

inline test::RecordedShape twentyMinuteShape()
{
    test::RecordedShape shape;
    shape.restingSeconds = 10;
    shape.deepSeconds = 30;
    shape.warmSeconds = 60;
    shape.stageSeconds = {180, 180, 180, 180, 180, 120, 180}; // 20 minutes with recovery
    return shape;
}

// `drop` lets go of the recorded test; the store closes after it, both before the application
// and its Documents folder go.
inline int runInTemporaryDocuments(int argc, char** argv, void (*drop)())
{
    QTemporaryDir documents;
    qputenv("CORVANA_DOCUMENTS", documents.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    drop();
    RecordStore::close();
    return 0;
}

} // namespace corvana::bench
