#pragma once

#include <QList>

namespace corvana {

class BPResult;
class StaticLevel;
class StoredObject;
class StressTest;

// The lists of a test's records that several page kinds walk, each in its page's own order.
class ReportRecordLists
{
public:
    ReportRecordLists() = delete;

    // The given pre-test phases that are available, then every stage that ran, in stage order.
    static QList<StoredObject*> phases(const StressTest& test, const QList<StaticLevel*>& pretest);
    // A pre-test phase's seconds, 0 for one the test does not have.
    static float durationOf(const StaticLevel* level);
    // The seconds of the resting, deep-breathing and warm-up phases together.
    static float pretestSeconds(const StressTest& test);
    // The pressure measured in the resting phase, none without one.
    static const BPResult* restingPressure(const StressTest& test);

    template <typename T>
    static void appendAll(QList<StoredObject*>& into, const QList<T*>& records)
    {
        for (T* record : records)
            into.append(record);
    }
};

} // namespace corvana
