#include "app/records/Patient.h"

#include "app/records/BPEvent.h"
#include "app/records/BPResult.h"
#include "app/records/ManualEvent.h"
#include "app/records/MaxHREvent.h"
#include "app/records/STEvent.h"
#include "app/records/STStressResult.h"
#include "app/records/STTopEvent.h"
#include "app/records/SpO2Event.h"
#include "app/records/StaticLevel.h"
#include "tests/app/records/RecordsTestSupport.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace corvana {
namespace {

using PatientRecord = test::Records;

QStringList lastnames(const std::optional<QList<Patient*>>& patients)
{
    QStringList names;
    for (const Patient* patient : patients.value())
        names.append(patient->lastname());
    return names;
}

TEST_F(PatientRecord, OnlyANewPatientIsSavedAtOnceAndEveryRecordStartsWithItsValues)
{
    Patient* patient = Patient::createPatient();
    EXPECT_NE(patient->rowId(), 0);
    EXPECT_TRUE(patient->createdate().isValid());
    EXPECT_EQ(patient->createdate(), patient->modifiedate());
    EXPECT_TRUE(QFile::exists(docs.filePath(QStringLiteral("Corvana.sqlite"))));

    StressTest* test = Patient::createStressTest();
    EXPECT_TRUE(QDir(docs.filePath(test->folder())).isEmpty());
    EXPECT_TRUE(test->date().isValid());
    StressTestLevel* stage = Patient::createStressTestLevel();
    EXPECT_EQ(stage->duration_real(), -1.0f);
    EXPECT_EQ(stage->state(), 0);
    EXPECT_TRUE(stage->stateInner.isSet());
    StaticLevel* level = Patient::createStaticLevel();
    EXPECT_TRUE(level->changedByDoctor.isSet());
    EXPECT_FALSE(level->changedByDoctor());
    STTopEvent* top = Patient::createTopSTEvent();
    EXPECT_TRUE(top->print());
    EXPECT_EQ(top->second(), -1.0f);
    EXPECT_EQ(top->st(), 0.0f);
    EXPECT_EQ(top->deltast(), 0.0f);
    EXPECT_EQ(top->slope(), 0.0f);
    EXPECT_TRUE(top->lead.isSet());
    EXPECT_EQ(top->lead(), 0);
    EXPECT_TRUE(top->note.isSet());
    EXPECT_EQ(top->note(), QString());
    EXPECT_EQ(top->topType(), 0);
    ManualEvent* manual = Patient::createManualEvent();
    EXPECT_TRUE(manual->print());
    EXPECT_FALSE(manual->manualSaved());
    EXPECT_TRUE(Patient::createSTEvent()->print());
    EXPECT_TRUE(Patient::createSpo2Event()->print());
    EXPECT_TRUE(Patient::createBPEvent()->print());
    EXPECT_TRUE(Patient::createMaxHREvent()->print());
    EXPECT_EQ(Patient::createSTStressResult()->second(), -1.0f);
    EXPECT_EQ(test->rowId(), 0);

    restart();
    EXPECT_EQ(Patient::myPatients()->size(), 1);
    EXPECT_EQ(Patient::stressTestFrom(QStringLiteral("/StressTest/p1")), nullptr);
}

TEST_F(PatientRecord, TheNewestChangedPatientComesFirst)
{
    const QDateTime sameMoment = QDateTime::currentDateTime();
    for (const char* name : {"Early", "Middle", "Late"}) {
        Patient* patient = Patient::createPatient();
        patient->lastname = QString::fromLatin1(name);
        patient->modifiedate = sameMoment;
    }
    Patient::createPatient()->lastname = QStringLiteral("Newest");
    EXPECT_EQ(lastnames(Patient::myPatients()), (QStringList{"Newest", "Late", "Middle", "Early"}));
}

struct Search
{
    const char* word;
    QStringList found;
};

class PatientSearch : public PatientRecord, public ::testing::WithParamInterface<Search>
{
};

TEST_P(PatientSearch, FindsPlainTextInFirstOrLastNameWhateverItsCaseAndAccents)
{
    const std::pair<const char*, const char*> people[] = {
        {"Müller", "Anna"}, {"Mueller", "Jörg"}, {"O'Brien", "Seán"}, {"100%", "Tom"}, {"a_b", "Eve"}, {"López", "Ana María"},
    };
    for (const auto& [last, first] : people) {
        Patient* patient = Patient::createPatient();
        patient->lastname = QString::fromUtf8(last);
        patient->firstname = QString::fromUtf8(first);
    }
    ASSERT_TRUE(Patient::createPatient()->save());
    restart();

    QStringList found = lastnames(Patient::patientsWithWord(QString::fromUtf8(GetParam().word)));
    found.removeAll(QString());
    found.sort();
    QStringList expected = GetParam().found;
    expected.sort();
    EXPECT_EQ(found, expected);
}

INSTANTIATE_TEST_SUITE_P(
    PatientRecord, PatientSearch,
    ::testing::Values(Search{"MUL", {"Müller"}}, Search{"müll", {"Müller"}}, Search{"ÜLLER", {"Müller"}},
                      Search{"jorg", {"Mueller"}}, Search{"SEAN", {"O'Brien"}}, Search{"maria", {"López"}},
                      Search{"'", {"O'Brien"}}, Search{"%", {"100%"}}, Search{"_", {"a_b"}},
                      Search{"' OR '1'='1", {}}, Search{"xyz", {}}));

TEST_F(PatientRecord, LooksUpByIdentifiersAsTyped)
{
    Patient* patient = readyPatient();
    patient->identifier = QStringLiteral("P-17' OR '1'='1");
    ASSERT_TRUE(patient->save());
    restart();

    Patient* found = Patient::getPatientWithIdentifier(QStringLiteral("P-17' OR '1'='1"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Patient::getPatientWithInternal_Identifier(found->internal_identifier()), found);
    EXPECT_EQ(Patient::getPatientWithIdentifier(QStringLiteral("P-17")), nullptr);
    EXPECT_EQ(Patient::getPatientWithInternal_Identifier(QString()), nullptr);
}

TEST_F(PatientRecord, InternalIdentifierIsMadeOnceAndNeverShared)
{
    Patient* first = Patient::createPatient();
    Patient* second = Patient::createPatient();
    ASSERT_TRUE(first->save());
    ASSERT_TRUE(second->save());
    const QString kept = first->internal_identifier();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}_\\d+$"))
                    .match(kept)
                    .hasMatch())
        << kept.toStdString();
    EXPECT_NE(second->internal_identifier(), kept);
    ASSERT_TRUE(first->save());
    restart();
    EXPECT_NE(Patient::getPatientWithInternal_Identifier(kept), nullptr);
}

struct Sex
{
    std::optional<qint64> gender;
    const char* text;
    const char* analysis;
    QColor colour;
};

class PatientSex : public PatientRecord, public ::testing::WithParamInterface<Sex>
{
};

TEST_P(PatientSex, GivesTextAnalysisSexAndColour)
{
    Patient* patient = Patient::createPatient();
    if (GetParam().gender)
        patient->updateGender(*GetParam().gender);
    EXPECT_EQ(patient->genderString(), QString::fromLatin1(GetParam().text));
    EXPECT_EQ(patient->genderAnalisysString(), QString::fromLatin1(GetParam().analysis));
    EXPECT_EQ(patient->genderColor({Qt::blue, Qt::red, Qt::gray}), GetParam().colour);
}

INSTANTIATE_TEST_SUITE_P(PatientRecord, PatientSex,
                         ::testing::Values(Sex{1, "Male", "m", Qt::blue}, Sex{2, "Female", "f", Qt::red},
                                           Sex{3, "Unknown", "m", Qt::gray}, Sex{4, "Unset", "m", Qt::gray},
                                           Sex{std::nullopt, "Unset", "m", Qt::gray}));

struct Age
{
    int yearsBack;
    int daysBack;
    int64_t age;
    const char* text;
};

class PatientAge : public PatientRecord, public ::testing::WithParamInterface<Age>
{
};

TEST_P(PatientAge, CountsWholeYearsToToday)
{
    Patient* patient = Patient::createPatient();
    patient->birthday = QDate::currentDate().addYears(-GetParam().yearsBack).addDays(-GetParam().daysBack);
    EXPECT_EQ(patient->age(), GetParam().age);
    EXPECT_EQ(patient->ageString(), QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(PatientRecord, PatientAge,
                         ::testing::Values(Age{1, 0, 1, "1 y"}, Age{1, 1, 1, "1 y"}, Age{1, -1, 0, "-"},
                                           Age{63, 0, 63, "63 y"}));

TEST_F(PatientRecord, WithoutBirthdayHasNoAge)
{
    Patient* patient = Patient::createPatient();
    EXPECT_EQ(patient->age(), -1);
    EXPECT_EQ(patient->ageString(), QStringLiteral("-"));
}

TEST_F(PatientRecord, ExportsItsKeysInOrderAndOnlyTheValuesItHas)
{
    Patient* full = readyPatient();
    full->identifier = QStringLiteral("P-17");
    full->descrip = QStringLiteral("angina");
    full->faceimage = QByteArray("\x89PNG", 4);
    full->email = QStringLiteral("anna@example.org");
    full->address = QStringLiteral("Hauptstr. 1");
    full->mobile = QStringLiteral("+41 00");
    full->department = QStringLiteral("Cardiology");
    full->technician = QStringLiteral("T");
    full->refMD = QStringLiteral("Dr. R");
    full->pacemaker = false;
    EXPECT_EQ(full->exportAsDictionary().keys(),
              (QStringList{"identifier", "firstname", "lastname", "birthday", "gender", "weight", "height", "history",
                           "face_image", "email", "address", "tel", "internal_identifier", "department", "technician",
                           "refMD", "pacemaker"}));

    Patient* bare = Patient::createPatient();
    const PlistDict exported = bare->exportAsDictionary();
    EXPECT_EQ(exported.keys(), (QStringList{"weight", "height", "internal_identifier"}));
    EXPECT_EQ(exported.value(QStringLiteral("internal_identifier")).toString(), bare->internal_identifier());
}

TEST_F(PatientRecord, ImportFindsTheStoredPatientAndLeavesItAsItIs)
{
    Patient* stored = readyPatient();
    QVariantMap dictionary = stored->exportAsDictionary().toMap();
    ASSERT_TRUE(stored->save());
    dictionary.insert(QStringLiteral("lastname"), QStringLiteral("Other"));
    dictionary.insert(QStringLiteral("weight"), 99.0);

    EXPECT_EQ(Patient::importWithDictionary(dictionary), stored);
    EXPECT_EQ(stored->lastname(), QStringLiteral("Keller"));
    EXPECT_EQ(stored->weight(), 64.5f);
    EXPECT_EQ(Patient::myPatients()->size(), 1);
}

TEST_F(PatientRecord, ImportIntoAnotherStoreMakesThePatientWithEveryValue)
{
    Patient* original = readyPatient();
    original->identifier = QStringLiteral("P-17");
    original->mobile = QStringLiteral("+41 00");
    original->pacemaker = true;
    const QVariantMap dictionary = original->exportAsDictionary().toMap();
    Patient::removePatient(original);

    Patient* imported = Patient::importWithDictionary(dictionary);
    ASSERT_NE(imported, original);
    EXPECT_EQ(imported->internal_identifier(), dictionary.value(QStringLiteral("internal_identifier")).toString());
    EXPECT_EQ(imported->name(), QStringLiteral("Anna Keller"));
    EXPECT_EQ(imported->birthday(), QDate(1961, 4, 12));
    EXPECT_EQ(imported->gender(), 2);
    EXPECT_EQ(imported->weight(), 64.5f);
    EXPECT_EQ(imported->mobile(), QStringLiteral("+41 00"));
    EXPECT_TRUE(imported->pacemaker());
    EXPECT_FALSE(imported->email.isSet());
    EXPECT_TRUE(imported->createdate().isValid());
    EXPECT_EQ(Patient::myPatients()->size(), 1);
}

TEST_F(PatientRecord, ImportWithoutInternalIdentifierNeverTakesAnotherPatient)
{
    Patient* unrelated = Patient::createPatient();
    unrelated->lastname = QStringLiteral("Unrelated");
    unrelated->internal_identifier.clear();
    ASSERT_FALSE(unrelated->internal_identifier.isSet());

    Patient* imported = Patient::importWithDictionary({{QStringLiteral("lastname"), QStringLiteral("Imported")}});
    EXPECT_NE(imported, unrelated);
    EXPECT_EQ(imported->lastname(), QStringLiteral("Imported"));
    EXPECT_EQ(unrelated->lastname(), QStringLiteral("Unrelated"));
    EXPECT_FALSE(imported->internal_identifier.isSet());
}

TEST_F(PatientRecord, ListsItsNewestTestFirst)
{
    Patient* patient = readyPatient();
    StressTest* lastYear = newTest(patient);
    lastYear->date = QDateTime::currentDateTime().addYears(-1);
    StressTest* today = newTest(patient);
    StressTest* lastMonth = newTest(patient);
    lastMonth->date = QDateTime::currentDateTime().addMonths(-1);
    EXPECT_EQ(patient->myStressTests(), (QList<StressTest*>{today, lastMonth, lastYear}));
}

TEST_F(PatientRecord, RemovingAllPatientsReachesTheFileOnlyWithTheNextSave)
{
    EXPECT_TRUE(Patient::removeAllExistPatients());
    readyPatient(QStringLiteral("A"));
    readyPatient(QStringLiteral("B"));
    EXPECT_TRUE(Patient::removeAllExistPatients());
    EXPECT_TRUE(Patient::myPatients()->isEmpty());
    restart();
    EXPECT_EQ(Patient::myPatients()->size(), 2);

    EXPECT_TRUE(Patient::removeAllExistPatients());
    ASSERT_TRUE(RecordStore::shared().save());
    restart();
    EXPECT_TRUE(Patient::myPatients()->isEmpty());
}

} // namespace
} // namespace corvana
