#include "app/control/RetestRecovery.h"

#include "app/control/ControlLog.h"
#include "app/control/StressRetest.h"
#include "app/records/InterruptedTestRecovery.h"
#include "app/records/Patient.h"
#include "app/records/StressTest.h"

namespace corvana {

namespace {

const QString kCut = QStringLiteral("%1, %2: a re-test cut short when the program stopped ");

QString patientName(const StressTest& test)
{
    const Patient* patient = test.patient();
    return patient ? patient->name() : QString();
}

} // namespace

QStringList RetestRecovery::finishAll(StressRetest& replay)
{
    QList<StressTest*> cut;
    for (Patient* patient : Patient::myPatients().value_or(QList<Patient*>{})) {
        for (StressTest* test : patient->myStressTests()) {
            if (test->wait() == TestWait::kRetest)
                cut.append(test);
        }
    }
    QStringList lines;
    for (StressTest* test : cut)
        lines.append(finish(replay, *test));
    return lines;
}

QString RetestRecovery::finish(StressRetest& replay, StressTest& cut)
{
    const QString which = kCut.arg(patientName(cut), cut.dateString());
    StressTest* old = Patient::stressTestFrom(cut.retestOf());
    QString why;
    if (!old)
        why = QStringLiteral("was removed: the test it was made from is no longer stored.");
    else if (InterruptedTestRecovery::isInterrupted(*old))
        why = QStringLiteral("was removed: the test of %1 it was made from is not yet completed. Choose Re test on "
                             "that test once it is.")
                  .arg(old->dateString());
    if (!why.isEmpty()) {
        qCWarning(lcControl) << "Re-test" << cut.folder() << "cut short, removed:" << why;
        Patient::removeStressTest(&cut);
        return which + why;
    }
    const QString oldDate = old->dateString();
    const StressRetest::Made made = replay.remake(*old, cut);
    if (made.test) {
        qCWarning(lcControl) << "Re-test" << cut.folder() << "cut short, made again as" << made.test->folder();
        return which + QStringLiteral("was made again from the test of %1.").arg(oldDate);
    }
    return which + QStringLiteral("was removed, as it could not be made again from the test of %1: %2 Choose Re "
                                  "test on that test once it can be read.")
                       .arg(oldDate, made.failure.join(u' '));
}

} // namespace corvana
