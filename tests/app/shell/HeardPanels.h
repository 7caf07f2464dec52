#pragma once

#include "app/shell/LiveScreenPanels.h"

#include <QStringList>

namespace corvana::test {

// Stands in for the live panels and controller parts that are not on the screen yet: notes
// the protocol laid out and the calls that leave the screen.
class HeardPanels : public LiveScreenPanels
{
public:
    void letProtocol(const std::optional<ProtocolElements>& stress, const ProtocolElements& pretest,
                     const ProtocolElements& recovery) override
    {
        ++layouts;
        stressRows = stress ? int(stress->size()) : -1;
        pretestRows = int(pretest.size());
        recoveryRows = int(recovery.size());
    }
    void openStressTestWithURI(const QString& uri) override { calls << QStringLiteral("open ") + uri; }
    void retest(StressTest*) override { calls << QStringLiteral("retest"); }
    void showHistory() override { calls << QStringLiteral("history"); }
    Patient* currentPatient() override { return patient; }

    int layouts = 0;
    int stressRows = 0; // -1: the ramp, without stress stages
    int pretestRows = 0;
    int recoveryRows = 0;
    QStringList calls;
    Patient* patient = nullptr;
};

} // namespace corvana::test
