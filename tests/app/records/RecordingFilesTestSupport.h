#pragma once

#include "app/records/NSStressTestDataManager.h"
#include "tests/app/records/RecordsTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>

#include <algorithm>
#include <cstdint>

namespace corvana::test {

// A test's recording written the way the record step and the ECG intake write it, with values
// that tell every second and every sample apart:
// - ECG sample n: lead I = n mod 30000, lead II = n / 30000, V1..V6 = 100, 200, ..., 600;
// - second s: heart rate 60 + s mod 100, SpO2 90 + s mod 10, treadmill 0.1 s km/h at 1 % unless
//   other device values are given;
// - ST of second s: lead i at 10 s + i µV, slope i / 1000 mV/s, template of 300 samples
//   s, s + 1, ..., Z 12, J 40, J+ms 60.
class RecordingFiles : public Records
{
public:
    static constexpr int kRate = 500;
    static constexpr int kBatch = 100;
    static constexpr int kTemplateSamples = 300;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Records::SetUp());
        patient_ = readyPatient();
        bindNewTest();
        ASSERT_NE(test_, nullptr) << "the store made no test";
    }
    // A test that filled the disk leaves the alert saying so; the next test starts without it.
    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox*>(widget))
                widget->close();
        }
        QCoreApplication::processEvents();
        Records::TearDown();
    }

protected:
    // A fresh test (and folder) for the data manager.
    void bindNewTest()
    {
        test_ = newTest(patient_);
        files.setRate(kRate);
        files.setCurrentStressTest(test_);
    }

public:
    static EcgBatch ecgSamples(int64_t first, int64_t count)
    {
        EcgBatch batch;
        for (int64_t n = first; n < first + count; ++n) {
            batch[kLeadI].push_back(int16_t(n % 30000));
            batch[kLeadII].push_back(int16_t(n / 30000));
            for (int lead = kLeadIII; lead <= kLeadAVF; ++lead)
                batch[lead].push_back(0);
            for (int lead = kLeadV1; lead <= kLeadV6; ++lead)
                batch[lead].push_back(int16_t((lead - kLeadV1 + 1) * 100));
        }
        return batch;
    }
    static bool isSample(const EcgBatch& batch, std::size_t at, int64_t n)
    {
        return batch[kLeadI][at] == int16_t(n % 30000) && batch[kLeadII][at] == int16_t(n / 30000)
            && batch[kLeadV6][at] == 600;
    }
    // Sample numbers first, first + 1, ... all there and in order.
    static bool holdsSamples(const std::optional<EcgBatch>& batch, int64_t first, int64_t count)
    {
        if (!batch || (*batch)[kLeadI].size() != std::size_t(count))
            return false;
        for (int64_t i = 0; i < count; ++i) {
            if (!isSample(*batch, std::size_t(i), first + i))
                return false;
        }
        return true;
    }

    static int16_t hrOf(int64_t s) { return int16_t(60 + s % 100); }
    static int16_t spo2Of(int64_t s) { return int16_t(90 + s % 10); }
    static float speedOf(int64_t s) { return 0.1f * float(s); }
    static int16_t stOf(int64_t s, int lead) { return int16_t(10 * s + lead); }

    static void recordEcg(NSStressTestDataManager& into, int64_t first, int64_t count)
    {
        for (int64_t n = first; n < first + count; n += kBatch)
            into.appendECGs(ecgSamples(n, std::min<int64_t>(kBatch, first + count - n)));
    }
    // The treadmill's values of second s; no ergometer.
    static NSSpeedObject treadmillOf(int64_t s) { return NSSpeedObject(speedOf(s), 1.0f, -1.0f, -1.0f); }

    static void recordSecond(NSStressTestDataManager& into, int64_t s) { recordSecond(into, s, treadmillOf(s)); }
    static void recordSecond(NSStressTestDataManager& into, int64_t s, const NSSpeedObject& device)
    {
        recordEcg(into, s * kRate, kRate);
        recordValues(into, s, device);
    }
    static void recordValues(NSStressTestDataManager& into, int64_t s) { recordValues(into, s, treadmillOf(s)); }
    // The once-a-second values, in the order of the record step.
    static void recordValues(NSStressTestDataManager& into, int64_t s, const NSSpeedObject& device)
    {
        into.appendHR(hrOf(s));
        into.appendSpO2(spo2Of(s));
        into.appendTreanmillSpeed(device.treanmillSpeed, device.treanmillSlope, device.power, device.rpm);
        std::vector<std::vector<int16_t>> templates(12);
        std::vector<int16_t> levels;
        std::vector<float> slopes;
        for (int lead = 0; lead < 12; ++lead) {
            for (int k = 0; k < kTemplateSamples; ++k)
                templates[std::size_t(lead)].push_back(int16_t(s + k));
            levels.push_back(stOf(s, lead));
            slopes.push_back(float(lead) / 1000.0f);
        }
        into.appendSTtemplates(templates, levels, slopes, 12, 40, 60);
    }
    void record(int64_t seconds)
    {
        for (int64_t s = 0; s < seconds; ++s)
            recordSecond(files, s);
    }

    // Whether second s of a phase reads back as recorded second `origin` + s was written.
    static bool readsSecond(const NSStressTestDataManager& from, int type, int64_t s, int64_t origin = 0)
    {
        STSecond st;
        const int64_t recorded = origin + s;
        if (!from.loadSTAt(float(s), type, st))
            return false;
        return st.STuv[11] == stOf(recorded, 11) && st.templates[5].size() == std::size_t(kTemplateSamples)
            && st.templates[5][0] == int16_t(recorded) && st.posJ == 40
            && from.loadHRFor(float(s), type) == hrOf(recorded)
            && from.loadSpO2For(float(s), type) == spo2Of(recorded)
            && from.loadSpeedFor(float(s), type).value_or(NSSpeedObject()).treanmillSpeed == speedOf(recorded);
    }

protected:

    QString path(const QString& name) const { return docs.filePath(test_->folder() + u'/' + name); }
    QByteArray bytesOf(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    NSStressTestDataManager files;
    Patient* patient_ = nullptr;
    StressTest* test_ = nullptr;
};

} // namespace corvana::test
