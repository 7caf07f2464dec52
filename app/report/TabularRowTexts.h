#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace corvana {

class RecordedValues;
class StoredObject;
class StressTest;

// The texts of one row of the tabular summary, column by column, for a pre-test phase, a stage
// or an event of a test. The printed page and the on-screen table word a few cells apart
// (`Form`). Reading a row changes no record: the rate-pressure product of a blood pressure is
// worked out here, never written back. Main thread.
struct TabularRowTexts
{
    enum class Form { Page, Screen };

    QString phase;
    QString stage;
    QString time;
    QString load;
    QString grade;
    QString met;
    QString hr;
    QString bp;
    QString rpp;
    QString spo2;
    QString st;
    QString comment;
    QString tip;
    bool known = true;

    // The phase column of rows in time order: each phase's name on the first row of its own
    // time, so that an event inside a stage does not read as part of the phase before it.
    static QStringList phaseColumn(const QList<StoredObject*>& rows, const StressTest& test, Form form);
    static TabularRowTexts of(const StoredObject* item, const StressTest& test, const RecordedValues& recorded,
                              uint32_t stUnit, Form form);
    // The row's place in time: pre-test phases -10, a stage its start, an event its second.
    static float secondForItem(const StoredObject* item);
    static bool isEvent(const StoredObject* item);
    static bool isLevel(const StoredObject* item);
    // A pre-test phase or stage, or an event at a second the test holds. A record outside the
    // test has no printed row and no page of its own.
    static bool withinTest(const StoredObject* item, const StressTest& test);
    // "mm:ss" of the whole seconds.
    static QString timeText(float second);
};

} // namespace corvana
