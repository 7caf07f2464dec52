#pragma once

#include "app/control/MainScreenPanels.h"
#include "app/control/PretestPhasePanels.h"

#include <QStringList>

#include <vector>

namespace corvana::test {

// The screen side as the states drive it: what was enabled and which steps ran, in order.
class ScreenLog : public MainScreenPanels, public PretestPhasePanels
{
public:
    void applyControls(const MainScreenControls& controls) override { applied.push_back(controls); }
    void stopTimersAndDevice() override { steps << QStringLiteral("stop"); }
    void abandonTest() override { steps << QStringLiteral("abandon"); }
    void completeTest() override { steps << QStringLiteral("complete"); }
    void removeStartRow() override { steps << QStringLiteral("remove start row"); }
    void showHome() override { steps << QStringLiteral("home"); }
    void alert(const QString& text) override { steps << QStringLiteral("alert ") + text; }

    void enableBPEntry(bool on) override { steps << (on ? QStringLiteral("BP on") : QStringLiteral("BP off")); }
    void pauseCollection() override { steps << QStringLiteral("pause"); }
    void resumeCollection() override { steps << QStringLiteral("resume"); }
    void showStaticConfirm(StaticLevel*) override { steps << QStringLiteral("confirm"); }

    std::vector<MainScreenControls> applied;
    QStringList steps;
};

} // namespace corvana::test
