#pragma once

#include "app/records/Patient.h"
#include "app/records/StaticAnalisysResult.h"
#include "app/records/StaticAnalisysResultLead.h"
#include "app/records/StaticLevel.h"
#include "app/resting/StaticECGConfirmViewController.h"
#include "ecgtools/util/EcgRecord.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QWidget>

#include <memory>

namespace corvana::test {

// The screens are looked at as on a 1920-point-wide screen.
constexpr float kScreenScale = 1920.0f / 5120.0f;
constexpr int kDemoRate = 500; // the demo recordings' rate (Info.plist)

// The first ten seconds of the resting recording of demo "Tum".
inline EcgBatch demoRestingEcg()
{
    QFile file(QString::fromUtf8(corvana::test::sourceDir()) + "/resources/ECGsDemo/Tum/StaticECG.dat");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.read(qint64(10) * kDemoRate * EcgRecord::kBytes);
    return EcgRecord::decode(reinterpret_cast<const uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
}

// A saved test whose resting level holds the demo ECG, not yet analysed.
class RestingLevel : public Records
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Records::SetUp());
        StressTest* test = newTest(readyPatient());
        level = Patient::createStaticLevel();
        level->test = test;
        test->staticECG = level;
        level->duration = 10.0f;
        level->posture = QStringLiteral("Sit");
        level->setECG(demoRestingEcg(), kDemoRate);
        ASSERT_TRUE(level->save());
        testKey = test->URI();
    }

    // The level again as a restarted program reads it from the store.
    StaticLevel* storedLevel()
    {
        restart();
        StressTest* test = Patient::stressTestFrom(testKey);
        return test ? test->staticECG() : nullptr;
    }

    StaticAnalisysResultLead* entry(int lead) const
    {
        return lead == StaticAnalisysResult::kAllLeads ? level->result()->all()
                                                       : level->result()->allLeadAnalisysResults()[lead];
    }

    StaticLevel* level = nullptr;
    QString testKey;
};

// Saves a screen's picture under $CORVANA_SCREENSHOTS when that is set, to be looked at.
inline QImage rendered(QWidget& widget, const QString& name)
{
    const QImage image = widget.grab().toImage();
    const QString folder = qEnvironmentVariable("CORVANA_SCREENSHOTS");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    return image;
}

} // namespace corvana::test
