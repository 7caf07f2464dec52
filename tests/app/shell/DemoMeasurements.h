#pragma once

// Blood-pressure measurements on a launched program's live screen: the program's recorder and
// screen with a simulated source of a fixed seed, whose delays pass at once, so that a failed
// and a stored reading come in a few requests.

#include "acquisition/sim/zkBPDemo.h"
#include "app/control/BloodPressureRecorder.h"
#include "app/control/BloodPressureRequest.h"
#include "app/monitor/UILeftView.h"
#include "app/shell/LiveScreen.h"
#include "app/shell/ViewController.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "tests/app/control/DeviceRig.h"
#include "tests/support/UserInput.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace corvana::test {

// The labels of the screen that show `text`.
inline QList<QLabel*> labelsShowing(const QWidget& screen, const QString& text)
{
    QList<QLabel*> labels;
    for (QLabel* label : screen.findChildren<QLabel*>())
        if (label->isVisible() && label->text() == text)
            labels.append(label);
    return labels;
}

// Stored readings are counted on their way to the program's own recorder.
class CountedResults : public BloodPressureResults
{
public:
    explicit CountedResults(BloodPressureResults& to) : to_(to) {}
    void BPTestResult(int diastolic, int systolic, bool schemeTest, bool manualInput) override
    {
        ++count;
        to_.BPTestResult(diastolic, systolic, schemeTest, manualInput);
    }
    int count = 0;

private:
    BloodPressureResults& to_;
};

class DemoMeasurements
{
public:
    explicit DemoMeasurements(ViewController& main) : main_(main)
    {
        settings_.set({.openDemo = true});
        recorder_ = std::make_unique<BloodPressureRecorder>(
            main.state(), [&main] { return main.currentTest(); }, [] { return EventThresholds{}; }, main.live());
        results_ = std::make_unique<CountedResults>(*recorder_);
        request_ = std::make_unique<BloodPressureRequest>(main.live(), *results_, settings_, main.devices(), demo_);
    }

    // Measurements as the request button asks for them, until one fails (`failure`) or one is stored.
    ::testing::AssertionResult until(bool failure, int timeoutMs)
    {
        for (int i = 0; i < 100; ++i) {
            const int stored = results_->count;
            request_->reqeustBPButtonAction(true);
            // The controls come back either way: with the stored reading, or after the failure.
            if (!waitUntil([&] { return !demo_.isTesting() && main_.live().left().requestBPButton()->isEnabled(); },
                           timeoutMs))
                return ::testing::AssertionFailure() << "no answer to measurement " << i;
            if ((results_->count == stored) == failure)
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "100 measurements without the one asked for";
    }

private:
    static bool noWait(std::chrono::milliseconds, std::stop_token) { return true; }

    ViewController& main_;
    FixedDeviceSettings settings_;
    zkBPDemo demo_{7, noWait};
    std::unique_ptr<BloodPressureRecorder> recorder_;
    std::unique_ptr<CountedResults> results_;
    std::unique_ptr<BloodPressureRequest> request_;
};

} // namespace corvana::test
