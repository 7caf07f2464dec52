#pragma once

#include "app/records/Patient.h"
#include "app/records/StaticLevel.h"
#include "app/records/StaticSTResult.h"
#include "app/settings/SettingsViewController.h"
#include "app/settings/UISettingsUnitView.h"
#include "app/stview/STLists.h"

#include "tests/app/records/RecordsTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

#include <cmath>

namespace corvana::test {

// The ST views against the real record store (a fresh SQLite file per test) and the real
// settings, with the thresholds and the ST unit each test asks for.
class STViews : public Records
{
protected:
    STViews() { qtApp(); }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Records::SetUp());
        setSTSettings(0.1f, 0.1f, 3);
    }

    static void setSTSettings(float elevation, float depression, uint32_t unit)
    {
        SettingsViewController& settings = SettingsViewController::defaultSettings();
        settings.viewDidLoad();
        settings.store().setValue(QStringLiteral("ST_ELEVATION_KEY"), elevation);
        settings.store().setValue(QStringLiteral("ST_DEPRESSION_KEY"), depression);
        settings.store().setValue(QStringLiteral("StUnit"), int(unit));
        settings.unitView()->setChanged(true);
        settings.unitView()->reloadFromDictionary();
    }

    // A stored test whose resting level at `rate` has the given ST reference.
    StressTest* testWithReference(float rate, const STTemplates& templates, const STLevels& levels = STLevels(12, 0),
                                  int16_t z = 100, int16_t j = 120, int16_t jms = 60)
    {
        StressTest* test = newTest(readyPatient());
        StaticLevel* level = Patient::createStaticLevel();
        level->rate = rate;
        level->test = test;
        QList<QList<int>> samples;
        for (const STTemplate& lead : templates)
            samples.append(QList<int>(lead.begin(), lead.end()));
        level->stresult = StaticSTResult::initWith(samples, levels, QList<float>(12, 0.0f), z, j, jms);
        test->staticECG = level;
        return test;
    }

    // Twelve beats of `length` samples at 500 Hz: a Gaussian QRS at sample 110 and a T wave at
    // 230, lead k scaled by (k + 4) / 10, an ST plateau of `stUv` from 130 on.
    static STTemplates beats(int length = 300, float stUv = 0)
    {
        STTemplates templates;
        for (int lead = 0; lead < 12; ++lead) {
            STTemplate samples;
            const double gain = (lead + 4) / 10.0;
            for (int k = 0; k < length; ++k) {
                const double qrs = 1200 * std::exp(-0.5 * std::pow((k - 110) / 6.0, 2));
                const double t = 300 * std::exp(-0.5 * std::pow((k - 230) / 22.0, 2));
                const double st = k >= 130 ? stUv : 0.0;
                samples.append(int16_t(std::lround(gain * (qrs + t) + st)));
            }
            templates.append(samples);
        }
        return templates;
    }

    // Renders the widget to a PNG in $CORVANA_PNG_DIR, when set, to be looked at.
    static void savePng(QWidget* widget, const QString& name)
    {
        const QString folder = qEnvironmentVariable("CORVANA_PNG_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
        widget->grab().save(path);
    }

    static void settle() { QCoreApplication::processEvents(); }
};

} // namespace corvana::test
