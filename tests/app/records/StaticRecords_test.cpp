#include "app/records/BPResult.h"
#include "app/records/StaticAnalisysResult.h"
#include "app/records/StaticAnalisysResultLead.h"
#include "app/records/StaticLevel.h"
#include "app/records/StaticSTResult.h"
#include "app/records/StaticSTResultLead.h"
#include "tests/app/records/RecordsTestSupport.h"

#include <gtest/gtest.h>

#include <numeric>

namespace corvana {
namespace {

using StaticRecord = test::Records;

// Every lead counts its samples: lead I holds 0, 1, 2, ..., V1 the same plus 1000.
EcgBatch counting(int samples)
{
    EcgBatch ecg;
    for (size_t lead = 0; lead < ecg.size(); ++lead) {
        ecg[lead].resize(size_t(samples));
        std::iota(ecg[lead].begin(), ecg[lead].end(), int16_t(lead == kLeadV1 ? 1000 : 0));
    }
    return ecg;
}

struct Kept
{
    int samples;
    float duration;
    int firstKept;
    int keptCount;
};

class RestingECG : public StaticRecord, public ::testing::WithParamInterface<Kept>
{
};

TEST_P(RestingECG, KeepsTheNewestSecondsOfTheLevel)
{
    StaticLevel* level = Patient::createStaticLevel();
    level->duration = GetParam().duration;
    level->setECG(counting(GetParam().samples), 500);
    EXPECT_EQ(level->rate(), 500.0f);
    const auto stored = level->ecgsArray();
    ASSERT_EQ(stored.has_value(), GetParam().keptCount > 0);
    if (!stored)
        return;
    ASSERT_EQ((*stored)[kLeadI].size(), size_t(GetParam().keptCount));
    EXPECT_EQ((*stored)[kLeadI].front(), GetParam().firstKept);
    EXPECT_EQ((*stored)[kLeadV1].front(), GetParam().firstKept + 1000);
}

INSTANTIATE_TEST_SUITE_P(StaticRecord, RestingECG,
                         ::testing::Values(Kept{6000, 10.0f, 1000, 5000}, Kept{4000, 10.0f, 0, 4000},
                                           Kept{6000, 0.0f, 0, 0}));

TEST_F(StaticRecord, ASpanOfTheStoredECGCountsWholeSeconds)
{
    StaticLevel* level = Patient::createStaticLevel();
    level->duration = 10.0f;
    EXPECT_FALSE(level->ecgsArray().has_value());
    level->setECG(counting(4000), 500);
    const auto span = level->loadECGsFrom(2.7f, 5.2f);
    ASSERT_TRUE(span.has_value());
    ASSERT_EQ((*span)[kLeadI].size(), 1000u);
    EXPECT_EQ((*span)[kLeadI].front(), 1000);
    EXPECT_EQ((*level->loadECGsFrom(7.0f, 9.5f))[kLeadI].size(), 500u) << "shortened where the ECG ends";
}

TEST_F(StaticRecord, TextsOfALevel)
{
    StaticLevel* level = Patient::createStaticLevel();
    level->duration = 59.6f;
    EXPECT_EQ(level->description(), QStringLiteral("60 sec"));
    EXPECT_FALSE(level->isAvailableLevle());
    level->posture = QStringLiteral("Sit");
    EXPECT_TRUE(level->isAvailableLevle());
    EXPECT_EQ(level->getBPString(), QStringLiteral("--/--"));
    EXPECT_EQ(level->getBPHRString(), QString());

    StaticAnalisysResult* analysis = Patient::createStaticAnalisysResult();
    StaticAnalisysResultLead* all = Patient::createStaticAnalisysResultLead();
    all->hr = QStringLiteral("80bpm");
    analysis->appendResultLead(all, StaticAnalisysResult::kAllLeads);
    level->result = analysis;
    BPResult* pressure = Patient::createBPResult();
    pressure->systolic = 120.0f;
    pressure->diastolic = 80.0f;
    level->bpResult = pressure;
    EXPECT_EQ(level->HR(), QStringLiteral("80bpm"));
    EXPECT_EQ(level->getBPString(), QStringLiteral("120/80"));
    EXPECT_EQ(level->getBPHRString(), QStringLiteral("9600")) << "no heart rate of its own: the analysis' 80bpm";
}

TEST_F(StaticRecord, MedianBeatTravelsAsText)
{
    StaticAnalisysResultLead* lead = Patient::createStaticAnalisysResultLead();
    EXPECT_FALSE(lead->saveLineTemplate({12, -3, 0})) << "no owner to save through yet";
    EXPECT_EQ(lead->line(), QStringLiteral("12|-3|0"));
    EXPECT_EQ(lead->loadLineTemplate(), (QList<int>{12, -3, 0}));

    StaticSTResultLead* reference = StaticSTResultLead::initWith({100, -50}, 35, 1.25f, 10, 20, 60);
    EXPECT_EQ(reference->templateData(), QStringLiteral("100|-50"));
    EXPECT_EQ(reference->pointsTemplate(), (QList<int16_t>{100, -50}));
    EXPECT_EQ(reference->uv(), 35);
    EXPECT_EQ(reference->jms(), 60);
}

TEST_F(StaticRecord, MeasurementsAreTakenByTheirNames)
{
    StaticAnalisysResultLead* lead = Patient::createStaticAnalisysResultLead();
    lead->qt = QStringLiteral("400");
    lead->appendMeasurement({{QStringLiteral("QTc"), QStringLiteral("412")},
                             {QStringLiteral("QTmax(V3)"), QStringLiteral("430")},
                             {QStringLiteral("QTmin(I)"), QStringLiteral("390")},
                             {QStringLiteral("QTcB"), QStringLiteral("999")},
                             {QStringLiteral("PR"), QStringLiteral("160")}});
    EXPECT_EQ(lead->qtc(), QStringLiteral("412"));
    EXPECT_EQ(lead->maxkey(), QStringLiteral("QTmax(V3)"));
    EXPECT_EQ(lead->maxvalue(), QStringLiteral("430"));
    EXPECT_EQ(lead->minkey(), QStringLiteral("QTmin(I)"));
    EXPECT_EQ(lead->pr(), QStringLiteral("160"));
    EXPECT_EQ(lead->qt(), QStringLiteral("400")) << "an absent key leaves its value";
    EXPECT_FALSE(lead->qtcf.isSet()) << "QTcB is no measurement of this record";
}

TEST_F(StaticRecord, WaveMarksComeInTheirOrder)
{
    StaticAnalisysResultLead* lead = Patient::createStaticAnalisysResultLead();
    lead->appendOnOff({1, 2, 3, 4, 5, 6});
    lead->appendOnOff({11, 12, 13, 14});
    EXPECT_EQ(lead->onoff(), (QList<qint64>{11, 12, 13, 14, 5, 6}));
}

TEST_F(StaticRecord, LeadRecordsTakeTheirPlaces)
{
    StaticAnalisysResult* analysis = Patient::createStaticAnalisysResult();
    EXPECT_EQ(analysis->allLeadAnalisysResults(), QList<StaticAnalisysResultLead*>(12, nullptr));
    QList<StaticAnalisysResultLead*> leads;
    for (int index = 0; index <= 13; ++index) {
        leads.append(Patient::createStaticAnalisysResultLead());
        analysis->appendResultLead(leads.last(), index);
    }
    EXPECT_EQ(analysis->allLeadAnalisysResults(), leads.mid(0, 12));
    EXPECT_EQ(analysis->all(), leads[12]);

    StressTest* test = newTest(readyPatient());
    test->printSTLead = 4;
    StaticLevel* level = Patient::createStaticLevel();
    level->test = test;
    QList<int16_t> levels(12, 0);
    levels[4] = -120;
    level->stresult = StaticSTResult::initWith(QList<QList<int>>(12, {1, 2}), levels, QList<float>(12, 0.5f), 10, 20, 60);
    EXPECT_EQ(level->stresult()->stUvs(), levels);
    EXPECT_EQ(level->stresult()->stSlopes(), QList<float>(12, 0.5f));
    EXPECT_FLOAT_EQ(level->maximumSTValue(), -0.12f);
}

} // namespace
} // namespace corvana
