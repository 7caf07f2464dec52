#pragma once

#include "app/records/HeartRateTargets.h"
#include "app/records/Patient.h"
#include "app/records/RecordStore.h"
#include "app/records/RecordedValues.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "tests/acquisition/link/QtPrinters.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempDocuments.h"

#include <QDate>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>

namespace corvana::test {

// The predicted maximum 220 − age and a target of 85 % of it, as the measurement settings
// give them by default.
class AgeTargets : public HeartRateTargets
{
public:
    std::optional<float> maxHRWithAge(int64_t age) const override { return 220.0f - float(age); }
    std::optional<float> targetHRWithAge(int64_t age) const override { return (220.0f - float(age)) * 0.85f; }
};

// Per-second values of a recording, as the recording files would give them back.
class RecordedSeconds : public RecordedValues
{
public:
    uint16_t loadHRFor(float second, int type) const override { return uint16_t(at(hr, second, type)); }
    uint16_t loadSpO2For(float second, int type) const override { return uint16_t(at(spo2, second, type)); }
    std::optional<std::array<int16_t, 12>> loadSTAt(float second, int type) const override
    {
        const auto found = st.find({type, int(second)});
        return found == st.end() ? std::nullopt : std::optional(found->second);
    }
    std::optional<NSSpeedObject> loadSpeedFor(float second, int type) const override
    {
        const auto found = device.find({type, int(second)});
        return found == device.end() ? std::nullopt : std::optional(found->second);
    }
    std::optional<std::array<float, 12>> loadSTSlopesAt(float second, int type) const override
    {
        const auto found = slopes.find({type, int(second)});
        return found == slopes.end() ? std::nullopt : std::optional(found->second);
    }
    float recordedSeconds(int type) const override
    {
        return float(std::max({reach(hr, type), reach(spo2, type), reach(st, type), reach(slopes, type),
                               reach(device, type)}));
    }

    using Key = std::pair<int, int>; // phase type, whole second
    std::map<Key, int> hr;
    std::map<Key, int> spo2;
    std::map<Key, std::array<int16_t, 12>> st;
    std::map<Key, std::array<float, 12>> slopes;
    std::map<Key, NSSpeedObject> device;

private:
    // One past the last second of the phase the values have.
    template <typename Values>
    static int reach(const Values& values, int type)
    {
        const auto after = values.lower_bound({type + 1, std::numeric_limits<int>::min()});
        return after == values.begin() || std::prev(after)->first.first != type ? 0 : std::prev(after)->first.second + 1;
    }
    static int at(const std::map<Key, int>& values, float second, int type)
    {
        const auto found = values.find({type, int(second)});
        return found == values.end() ? 0 : found->second;
    }
};

// The program's record store on a fresh temporary Documents folder, closed again after each
// test so that the next one starts from an empty file.
class Records : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qtApp();
        RecordStore::close();
        ASSERT_TRUE(docs.made()) << "no temporary Documents folder: " << docs.problem().toStdString();
    }
    void TearDown() override { RecordStore::close(); }

    // What a restart of the program does to the store: everything unsaved is gone and every
    // record is read again from the file.
    void restart() { RecordStore::close(); }

    // A patient a test can be made for.
    Patient* readyPatient(const QString& lastname = QStringLiteral("Keller"))
    {
        Patient* patient = Patient::createPatient();
        patient->lastname = lastname;
        patient->firstname = QStringLiteral("Anna");
        patient->birthday = QDate(1961, 4, 12);
        patient->gender = 2;
        patient->weight = 64.5f;
        patient->height = 168.0f;
        return patient;
    }
    StressTest* newTest(Patient* patient) { return StressTest::createWithPatient(patient, AgeTargets()); }
    StressTestLevel* stage(StressTest* test, float sort, const QString& name, float duration)
    {
        StressTestLevel* made = StressTestLevel::create();
        made->sort = sort;
        made->name = name;
        made->duration = duration;
        made->stresstest = test;
        return made;
    }
    // A stage running, as the exercise's start leaves a test: waiting for its completion.
    StressTestLevel* runningStage(StressTest* test, float sort, const QString& name, float duration)
    {
        StressTestLevel* made = stage(test, sort, name, duration);
        made->setState(StressTestLevel::kRunning);
        test->setWait(TestWait::kExercise);
        return made;
    }

    TempDocuments docs;
};

} // namespace corvana::test
