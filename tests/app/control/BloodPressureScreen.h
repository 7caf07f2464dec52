#pragma once

#include "app/control/BPManualEntry.h"
#include "app/control/BloodPressureDisplay.h"
#include "app/control/BloodPressurePanels.h"

#include <QStringList>

#include <memory>

namespace corvana::test {

// The screen side of blood pressure as the steps it was asked for, in order; the manual-entry
// dialog is its real logic, so a test can type into it.
class BloodPressureScreen : public BloodPressurePanels, public BloodPressureDisplay
{
public:
    void enableBPTo(bool enabled) override { steps << (enabled ? "BP on" : "BP off"); }
    void alert(const QString& text) override { steps << "alert " + text; }
    void noteFailedBP(const QString& text) override { steps << "note " + text; }
    void presentManualEntry(std::function<void(int, int)> entered, std::function<void()> cancelled) override
    {
        steps << "dialog";
        dialog = std::make_unique<BPManualEntry>(std::move(entered), std::move(cancelled));
        dialog->appeared();
    }
    bool manualEntryShown() const override { return dialog && !dialog->finished(); }

    void showBP(int diastolic, int systolic) override
    {
        steps << QStringLiteral("show %1/%2").arg(systolic).arg(diastolic);
    }
    void addAutoBPEvent(float systolic, float diastolic) override
    {
        steps << QStringLiteral("event %1/%2").arg(systolic).arg(diastolic);
    }
    std::optional<float> addBPOnProgressBar(float systolic, float diastolic, bool inputByDoctor,
                                            bool schemeTest, bool /*afterTheEnd*/) override
    {
        steps << QStringLiteral("bar %1/%2%3%4")
                     .arg(systolic)
                     .arg(diastolic)
                     .arg(inputByDoctor ? " typed" : "")
                     .arg(schemeTest ? " scheduled" : "");
        return barSecond;
    }

    QStringList steps;
    // Where the bar records a result; none for a bar without a test.
    std::optional<float> barSecond = 42.0f;
    std::unique_ptr<BPManualEntry> dialog;
};

} // namespace corvana::test
