// A pre-test level's resting analysis through the records: the automatic analysis, the
// re-analysis after a mark was moved, the diagnosis text, and the analysis and ST-reference
// records in the dictionaries of an exported test.
#include "app/records/BPResult.h"
#include "app/records/StaticAnalisysResult.h"
#include "app/records/StaticAnalisysResultLead.h"
#include "app/records/StaticLevel.h"
#include "app/records/StaticSTResult.h"
#include "app/records/StaticSTResultLead.h"
#include "ecgcodes/Kadrith.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/libs/quendra/TwelveLeadModel.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

// Passed in place of a lead index (0 to 11) to the re-analysis calls, it selects the one all-leads
// record that result()->all() returns.
constexpr int kAll = StaticAnalisysResult::kAllLeads;
// A zero-based index into allLeadAnalisysResults(), the same number that reAnalisysIndexTo takes
// as its lead.
constexpr int kV2 = 7;
// The place of the QRS end among the six marks of onoff(). Places 0 and 1 hold the P wave, which a
// test below takes away by writing -1 to both.
constexpr int kQrsEnd = 3;

// The text the code catalogue makes of a level's stored... codes, for whatever language the
// machine running the test prefers.
QString diagnosisOf(const QVariantList& statements, const QStringList& minnesota = {})
{
    return Kadrith::shareCodeExchange()->withInterpretationCodes(statements, minnesota);
}

// Gives each test a level that holds an ECG but no analysis yet. A test calls analisys() or
// analisysWithECG() itself before it reads level->result().
class LevelAnalysis : public test::Records
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function. The macro makes this
        // one return too, so no level is built on records that are not ready.
        ASSERT_NO_FATAL_FAILURE(Records::SetUp());
        level = Patient::createStaticLevel();
        level->test = newTest(readyPatient());
        level->duration = 10.0f;
        level->posture = QStringLiteral("Sit");
        // 500 is the sampling rate, which copy->rate() gives back after an import below. With the
        // 10 s set above, that makes 5000 samples a lead, the length the flat recording uses too.
        level->setECG(test::TwelveLeadModel({}).leads(), 500);
    }

    // A copy by value of the marks of the twelve leads, without the all-leads record, so that it
    // can be compared after the records were changed in place. It needs an analysis: result() is
    // used without a null check.
    QList<QList<qint64>> leadMarks() const
    {
        QList<QList<qint64>> marks;
        for (const StaticAnalisysResultLead* lead : level->result()->allLeadAnalisysResults())
            marks.append(lead->onoff());
        return marks;
    }

    StaticLevel* level = nullptr;
};

TEST_F(LevelAnalysis, AutomaticAnalysisFillsEveryLeadAndTheDiagnosis)
{
    // Set beforehand so that the last check proves the analysis cleared the flag; on a new level,
    // false could simply be the starting value.
    level->changedByDoctor = true;
    level->analisys();
    const StaticAnalisysResult* analysis = level->result();
    ASSERT_NE(analysis, nullptr);
    EXPECT_EQ(analysis->level(), level);
    const QList<StaticAnalisysResultLead*> leads = analysis->allLeadAnalisysResults();
    for (int lead = 0; lead < 12; ++lead) {
        // ASSERT, not EXPECT, because the next lines dereference the lead.
        ASSERT_NE(leads[lead], nullptr) << lead;
        EXPECT_EQ(leads[lead]->analisys(), analysis);
        EXPECT_FALSE(leads[lead]->loadLineTemplate().isEmpty()) << "median beat of lead " << lead;
        EXPECT_EQ(leads[lead]->hr(), QStringLiteral("60bpm"));
        // Complete marks are what a later re-analysis depends on: one missing mark makes it
        // refuse.
        EXPECT_TRUE(leads[lead]->hasAllMarks());
    }
    const StaticAnalisysResultLead* all = analysis->all();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->hr(), QStringLiteral("60bpm"));
    EXPECT_TRUE(all->qrs().endsWith(QStringLiteral(" ms"))) << all->qrs().toStdString();
    EXPECT_TRUE(all->qrsaxis().endsWith(QStringLiteral("°")));
    EXPECT_TRUE(all->maxkey().startsWith(QStringLiteral("QTmax(")));
    EXPECT_LT(all->qrsStart(), all->qrsEnd());
    EXPECT_EQ(level->HR(), QStringLiteral("60bpm"));
    // The expected text is built from the statement codes 101 and 1, so the check holds in
    // whatever language the catalogue answers.
    EXPECT_EQ(level->diagnosis(), diagnosisOf({101, 1})) << level->diagnosis().toStdString();
    EXPECT_FALSE(level->changedByDoctor()) << "an automatic analysis writes its own diagnosis";
}

TEST_F(LevelAnalysis, AnUnreadableRecordingStillLeavesAnAnalysis)
{
    EcgBatch flat;
    for (auto& lead : flat)
        lead.assign(5000, 0);
    // The samples come in as an argument, so the flat signal is what gets analysed although the
    // level still stores the model's ECG.
    level->analisysWithECG(flat);
    ASSERT_NE(level->result(), nullptr);
    // A result record exists even here; that nothing could be read shows only in the diagnosis,
    // made of statement 5 and the catalogue's string for code 9080 in the second list.
    EXPECT_EQ(level->diagnosis(),
              diagnosisOf({5}, {Kadrith::shareCodeExchange()->stringFromCode(9080)}));
}

TEST_F(LevelAnalysis, WithoutAStoredTwelveLeadEcgNothingIsAnalysed)
{
    StaticLevel* empty = Patient::createStaticLevel();
    empty->analisys();
    EXPECT_EQ(empty->result(), nullptr);
    // The list has its full six marks, so the refusal comes from the level having no analysis and
    // not from a short list.
    EXPECT_FALSE(empty->reAnalisysLead(kAll, std::nullopt, QList<qint64>{1, 2, 3, 4, 5, 6}));
}

TEST_F(LevelAnalysis, MovingAnAllLeadsMarkChangesTheAllLeadsValues)
{
    level->analisys();
    StaticAnalisysResultLead* all = level->result()->all();
    // The values are copied before the move because the record is updated in place: reading them
    // through the pointer afterwards would give the new ones.
    const QList<qint64> before = all->onoff();
    const QString qrsBefore = all->qrs();
    const QList<QList<qint64>> leadsBefore = leadMarks();
    const QList<QList<int>> beats = level->result()->allTempatesArray();

    // The first argument is the mark's new absolute position, not a distance. If the QRS end stood
    // at 200, the call passes 210 and onoff()[3] must then read 210, with the other five marks as
    // they were.
    ASSERT_TRUE(level->reAnalisysIndexTo(int(before[kQrsEnd]) + 10, kAll, kQrsEnd));
    QList<qint64> expected = before;
    expected[kQrsEnd] += 10;
    // The same object must survive, so a pointer taken before the re-analysis stays valid and
    // shows the new values.
    EXPECT_EQ(level->result()->all(), all) << "updated in place";
    EXPECT_EQ(all->onoff(), expected);
    EXPECT_NE(all->qrs(), qrsBefore);
    EXPECT_EQ(leadMarks(), leadsBefore);
    EXPECT_EQ(level->result()->allTempatesArray(), beats) << "median beats stay those of the first analysis";
}

TEST_F(LevelAnalysis, MovingALeadMarkChangesThatLeadOnly)
{
    level->analisys();
    const QList<QList<qint64>> before = leadMarks();
    const QList<qint64> allBefore = level->result()->all()->onoff();
    // Moves the first mark of V2 four positions earlier. The whole table of marks is compared
    // below, so a change in another lead, or in another mark of V2, fails the test as well.
    ASSERT_TRUE(level->reAnalisysIndexTo(int(before[kV2][0]) - 4, kV2, 0));
    QList<QList<qint64>> expected = before;
    expected[kV2][0] -= 4;
    EXPECT_EQ(leadMarks(), expected);
    EXPECT_EQ(level->result()->all()->onoff(), allBefore);
}

TEST_F(LevelAnalysis, TheClinicianKeepsHisDiagnosis)
{
    level->analisys();
    const QString automatic = level->diagnosis();
    const QList<qint64> all = level->result()->all()->onoff();
    // Taking the P wave away makes the rhythm another one: the diagnosis follows...
    ASSERT_TRUE(level->reAnalisysLead(kAll, std::nullopt, QList<qint64>{-1, -1, all[2], all[3], all[4], all[5]}));
    EXPECT_NE(level->diagnosis(), automatic);
    EXPECT_FALSE(level->changedByDoctor());
    // ... unless the clinician wrote his own.
    level->diagnosis = QStringLiteral("Sinus rhythm, confirmed.");
    // The flag is what protects the text: the re-analysis above, with the flag down, replaced the
    // diagnosis.
    level->changedByDoctor = true;
    // Puts the original marks back. As the record held -1 for the P wave until now, finding them
    // in onoff() afterwards proves that the measurements were renewed while the text stayed.
    ASSERT_TRUE(level->reAnalisysLead(kAll, std::nullopt, all));
    EXPECT_EQ(level->diagnosis(), QStringLiteral("Sinus rhythm, confirmed."));
    EXPECT_TRUE(level->changedByDoctor());
    EXPECT_EQ(level->result()->all()->onoff(), all) << "the marks and measurements are still renewed";
}

// A lead record that lost a mark (a damaged archive) is not analysed again with an invented one.
TEST_F(LevelAnalysis, ALeadRecordWithoutAllSixMarksIsNotReanalysed)
{
    level->analisys();
    // The gap is in lead 4 while the move below is for V2: one incomplete lead is enough to refuse
    // a move in another.
    level->result()->allLeadAnalisysResults()[4]->tEnd.clear();
    // Taken after the mark was cleared, so the comparison shows only what the refused call did.
    const QList<QList<qint64>> before = leadMarks();
    EXPECT_FALSE(level->reAnalisysIndexTo(100, kV2, 0));
    EXPECT_EQ(leadMarks(), before);

    // Here the missing mark is the P start while the one to be moved, the QRS end, is present. The
    // refusal must leave the all-leads record as it was.
    level->result()->all()->pStart.clear();
    const QList<qint64> allBefore = level->result()->all()->onoff();
    EXPECT_FALSE(level->reAnalisysIndexTo(100, kAll, kQrsEnd));
    EXPECT_EQ(level->result()->all()->onoff(), allBefore);
}

using LevelDictionary = test::Records;

TEST_F(LevelDictionary, ALevelTravelsWithItsAnalysisReferenceAndPressure)
{
    StaticLevel* level = Patient::createStaticLevel();
    level->test = newTest(readyPatient());
    level->duration = 10.0f;
    level->posture = QStringLiteral("Stand");
    level->setECG(test::TwelveLeadModel({}).leads(), 500);
    level->analisys();
    // Per lead a template, an ST value and a slope, then three numbers for all leads together. The
    // last of them, 60, comes back as jms() of a lead after the import.
    level->stresult = StaticSTResult::initWith(QList<QList<int>>(12, {5, -7, 9}), QList<int16_t>(12, -85),
                                               QList<float>(12, 1.5f), 12, 40, 60);
    BPResult* pressure = Patient::createBPResult();
    pressure->systolic = 130.0f;
    pressure->diastolic = 85.0f;
    level->bpResult = pressure;

    const PlistDict exported = level->exportToDictionary();
    // Compared as a list, so the order of the keys counts as well as their names.
    EXPECT_EQ(exported.keys(), (QStringList{"ecg", "rate", "duration", "posture", "result", "stresult", "bp"}));
    const QVariantMap result = exported.value(QStringLiteral("result")).value<PlistDict>().toMap();
    // Twelve leads and the all-leads record.
    EXPECT_EQ(result.size(), 13);
    const QVariantMap v2 = result.value(QStringLiteral("V2")).toMap();
    // The field tEnd travels under the key eEnd. Renaming the key would make the importer miss the
    // mark in archives already written.
    EXPECT_TRUE(v2.contains(QStringLiteral("eEnd")));
    EXPECT_FALSE(v2.contains(QStringLiteral("tEnd")));
    EXPECT_EQ(v2.value(QStringLiteral("template")).toString(), level->result()->v2()->line());

    StaticLevel* copy = StaticLevel::importFromDictionary(exported.toMap());
    EXPECT_EQ(copy->ecg(), level->ecg());
    EXPECT_EQ(copy->rate(), 500.0f);
    EXPECT_EQ(copy->duration(), 10.0f);
    EXPECT_EQ(copy->posture(), QStringLiteral("Stand"));
    EXPECT_FALSE(copy->diagnosis.isSet()) << "the diagnosis is not exported";
    ASSERT_NE(copy->result(), nullptr);
    // The back links must lead to the copy. A link still pointing at the exported level would mix
    // two records.
    EXPECT_EQ(copy->result()->level(), copy);
    for (int lead = 0; lead < 12; ++lead) {
        const StaticAnalisysResultLead* original = level->result()->allLeadAnalisysResults()[lead];
        const StaticAnalisysResultLead* imported = copy->result()->allLeadAnalisysResults()[lead];
        EXPECT_EQ(imported->onoff(), original->onoff()) << lead;
        EXPECT_EQ(imported->line(), original->line()) << lead;
        EXPECT_EQ(imported->qt(), original->qt()) << lead;
        EXPECT_EQ(imported->analisys(), copy->result());
    }
    EXPECT_EQ(copy->result()->all()->maxkey(), level->result()->all()->maxkey());
    EXPECT_EQ(copy->result()->all()->hr(), QStringLiteral("60bpm"));
    ASSERT_NE(copy->stresult(), nullptr);
    EXPECT_EQ(copy->stresult()->stUvs(), QList<int16_t>(12, -85));
    EXPECT_EQ(copy->stresult()->stSlopes(), QList<float>(12, 1.5f));
    EXPECT_EQ(copy->stresult()->stTemplates()[3], (QList<int16_t>{5, -7, 9}));
    EXPECT_EQ(copy->stresult()->allLeadsArray()[0]->jms(), 60);
    ASSERT_NE(copy->bpResult(), nullptr);
    EXPECT_EQ(copy->bpResult()->systolic(), 130.0f);
}

TEST_F(LevelDictionary, AnEmptyLevelImportsWithEmptyRecords)
{
    StaticLevel* level = Patient::createStaticLevel();
    // Numbers start at 0 in a new record; what has no value writes no key.
    EXPECT_EQ(level->exportToDictionary().keys(), (QStringList{"rate", "duration"}));
    // An empty dictionary still gives analysis and ST records with their leads in place but
    // without values, whereas the pressure stays null, so a reader of bpResult() has to check it.
    StaticLevel* copy = StaticLevel::importFromDictionary({});
    ASSERT_NE(copy->result(), nullptr);
    ASSERT_NE(copy->stresult(), nullptr);
    EXPECT_EQ(copy->bpResult(), nullptr);
    EXPECT_NE(copy->result()->all(), nullptr);
    EXPECT_FALSE(copy->result()->all()->hasAllMarks());
    for (const StaticSTResultLead* lead : copy->stresult()->allLeadsArray())
        EXPECT_NE(lead, nullptr);
}

TEST_F(LevelDictionary, AMarkUnderAnotherKeyIsNotRead)
{
    // Both keys are given with different numbers, so the result tells which was read: 310 from
    // eEnd, not 300 from tEnd. With tEnd alone the mark stays unset.
    StaticAnalisysResultLead* lead = StaticAnalisysResultLead::importFromDictionary(
        {{QStringLiteral("tEnd"), 300}, {QStringLiteral("eEnd"), 310}, {QStringLiteral("template"), QStringLiteral("1|2")}});
    EXPECT_EQ(lead->tEnd(), 310);
    EXPECT_EQ(lead->loadLineTemplate(), (QList<int>{1, 2}));
    EXPECT_FALSE(StaticAnalisysResultLead::importFromDictionary({{QStringLiteral("tEnd"), 300}})->tEnd.isSet());
}

TEST_F(LevelDictionary, AnStReferenceIsOneListOfTwelveLeads)
{
    StaticSTResult* reference = StaticSTResult::initWith(QList<QList<int>>(12, {1, 2}), QList<int16_t>(12, 30),
                                                         QList<float>(12, 0.25f), 10, 20, 60);
    const PlistDict exported = reference->exportToDictionary();
    EXPECT_EQ(exported.keys(), QStringList{QStringLiteral("stResults")});
    const QVariantList leads = exported.toMap().value(QStringLiteral("stResults")).toList();
    ASSERT_EQ(leads.size(), 12);
    // A template is stored as text with its samples joined by a bar: {1, 2} becomes 1|2, and
    // loadLineTemplate() splits it again.
    EXPECT_EQ(leads[0].toMap().value(QStringLiteral("template")).toString(), QStringLiteral("1|2"));
    EXPECT_DOUBLE_EQ(leads[0].toMap().value(QStringLiteral("slope")).toDouble(), 0.25);
}

// A short list (a damaged archive) leaves the missing leads empty instead of reading past it.
TEST_F(LevelDictionary, AShortStReferenceLeavesTheMissingLeadsEmpty)
{
    const QVariantMap lead{{QStringLiteral("uv"), -120}, {QStringLiteral("template"), QStringLiteral("4|5")}};
    // Two usable entries and one that is no dictionary: leads 0 and 1 get values, lead 2 is
    // skipped over without failing, and leads 3 to 11 have no entry at all.
    StaticSTResult* reference = StaticSTResult::importFromDictionary(
        {{QStringLiteral("stResults"), QVariantList{lead, lead, QStringLiteral("no dictionary")}}});
    const auto leads = reference->allLeadsArray();
    for (const StaticSTResultLead* l : leads)
        ASSERT_NE(l, nullptr);
    EXPECT_EQ(leads[1]->uv(), -120);
    EXPECT_FALSE(leads[2]->uv.isSet());
    EXPECT_FALSE(leads[11]->uv.isSet());
    // The list keeps its twelve places even with ten leads unset, so indexing it by lead stays in
    // range.
    EXPECT_EQ(reference->stUvs().size(), 12);

    StaticLevel* level = Patient::createStaticLevel();
    level->test = newTest(readyPatient());
    // Chooses a lead the short list did not fill. The maximum must then read 0, not the -120 of
    // the two leads that have a value.
    level->test()->printSTLead = 9;
    level->stresult = reference;
    EXPECT_FLOAT_EQ(level->maximumSTValue(), 0.0f);
}

} // namespace
} // namespace corvana
