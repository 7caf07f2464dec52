#include "platform/store/StoreSchema.h"

#include "platform/store/StoreQuery.h"

#include <array>
#include <initializer_list>

namespace corvana {

namespace {

using Statements = std::initializer_list<const char*>;

const Statements kCreateTables = {
    R"(CREATE TABLE "Patient" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        lastname TEXT, firstname TEXT, identifier TEXT, internal_identifier TEXT, address TEXT, email TEXT,
        mobile TEXT, descrip TEXT, department TEXT, technician TEXT, refMD TEXT,
        createdate INTEGER, modifiedate INTEGER, gender INTEGER, weight REAL, height REAL, faceimage BLOB,
        birthday TEXT, pacemaker INTEGER))",
    R"(CREATE TABLE "StressTest" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        name TEXT, nameRecovery TEXT, folder TEXT, ecg_device_info TEXT, event_leads TEXT, testReason TEXT,
        stopReason TEXT, medicalHistory TEXT, testResult TEXT, conclusion TEXT, med TEXT, attending TEXT,
        printDuckType TEXT, date INTEGER,
        device_Type INTEGER, predMaxHR INTEGER, targetHR INTEGER, printSTLead INTEGER, panoLead INTEGER,
        event_STElevation REAL, event_STDepression REAL, event_DeltaSTElevation REAL, event_DeltaSTDepression REAL,
        event_STDuration REAL, event_BP_Sys REAL, evnet_BP_Dia REAL, event_SpO2_Value REAL,
        event_SpO2_Duration REAL, pwc130 REAL, pwc150 REAL, pwc170 REAL, printStaticHR REAL, printMaxHR REAL,
        printMaxSpeed REAL, printMaxGrade REAL, printMaxLoad REAL, printDuck REAL, weight REAL, height REAL,
        patient_id INTEGER REFERENCES "Patient" (id) ON DELETE CASCADE, patient_pos INTEGER,
        maxHREvent_id INTEGER REFERENCES "MaxHREvent" (id) ON DELETE SET NULL,
        stResultMaximumSTDepression_id INTEGER REFERENCES "STStressResult" (id) ON DELETE SET NULL,
        stResultMaximumDeltaSTDepression_id INTEGER REFERENCES "STStressResult" (id) ON DELETE SET NULL,
        stResultMaximumSTElevation_id INTEGER REFERENCES "STStressResult" (id) ON DELETE SET NULL,
        stResultMaximumDeltaSTElevation_id INTEGER REFERENCES "STStressResult" (id) ON DELETE SET NULL,
        stResultDownSTSlope_id INTEGER REFERENCES "STStressResult" (id) ON DELETE SET NULL,
        stResultUpSTSlope_id INTEGER REFERENCES "STStressResult" (id) ON DELETE SET NULL,
        staticECG_id INTEGER REFERENCES "StaticLevel" (id) ON DELETE SET NULL,
        warmup_id INTEGER REFERENCES "StaticLevel" (id) ON DELETE SET NULL,
        deepbreathing_id INTEGER REFERENCES "StaticLevel" (id) ON DELETE SET NULL,
        printBPResult_id INTEGER REFERENCES "BPResult" (id) ON DELETE SET NULL,
        printMaxBPResult_id INTEGER REFERENCES "BPResult" (id) ON DELETE SET NULL))",
    R"(CREATE TABLE "StressTestLevel" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        stateInner INTEGER, backgroundColor TEXT, name TEXT,
        sort REAL, duration REAL, duration_real REAL, duration_space REAL, targetDuration REAL, targetSpeed REAL,
        targetGrade REAL, targetPower REAL, fromSpeed REAL, fromGrade REAL, fromPower REAL, firstBPSecond REAL,
        cycleBPSecond REAL,
        stresstest_id INTEGER REFERENCES "StressTest" (id) ON DELETE CASCADE, stresstest_pos INTEGER))",
    R"(CREATE TABLE "StaticLevel" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        ecg BLOB, rate REAL, minimumDuration REAL, duration REAL, maximumViewing REAL, targetSpeed REAL,
        targetGrade REAL, targetPower REAL, posture TEXT, diagnosis TEXT, changedByDoctor INTEGER,
        test_id INTEGER REFERENCES "StressTest" (id) ON DELETE CASCADE,
        result_id INTEGER REFERENCES "StaticAnalisysResult" (id) ON DELETE SET NULL,
        stresult_id INTEGER REFERENCES "StaticSTResult" (id) ON DELETE SET NULL,
        bpResult_id INTEGER REFERENCES "BPResult" (id) ON DELETE SET NULL))",
    R"(CREATE TABLE "StaticAnalisysResult" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        level_id INTEGER REFERENCES "StaticLevel" (id) ON DELETE CASCADE,
        all_id INTEGER REFERENCES "StaticAnalisysResultLead" (id) ON DELETE SET NULL,
        i_id INTEGER REFERENCES "StaticAnalisysResultLead" (id) ON DELETE SET NULL,
        ii_id INTEGER REFERENCES "StaticAnalisysResultLead" (id) ON DELETE SET NULL,
        iii_id INTEGER REFERENCES "StaticAnalisysResultLead" (id) ON DELETE SET NULL,
        aVR_id INTEGER REFERENCES "StaticAnalisysResultLead" (id) ON DELETE SET NULL,
        aVL_id INTEGER REFERENCES "StaticAnalisysResultLead" (id) ON DELETE SET NULL,
        aVF_id INTEGER REFERENCES "StaticAnalisysResultLead" (id) ON DELETE SET NULL,
        v1_id INTEGER REFERENCES "StaticAnalisysResultLead" (id) ON DELETE SET NULL,
        v2_id INTEGER REFERENCES "StaticAnalisysResultLead" (id) ON DELETE SET NULL,
        v3_id INTEGER REFERENCES "StaticAnalisysResultLead" (id) ON DELETE SET NULL,
        v4_id INTEGER REFERENCES "StaticAnalisysResultLead" (id) ON DELETE SET NULL,
        v5_id INTEGER REFERENCES "StaticAnalisysResultLead" (id) ON DELETE SET NULL,
        v6_id INTEGER REFERENCES "StaticAnalisysResultLead" (id) ON DELETE SET NULL))",
    R"(CREATE TABLE "StaticAnalisysResultLead" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        pStart INTEGER, pEnd INTEGER, qrsStart INTEGER, qrsEnd INTEGER, tStart INTEGER, tEnd INTEGER,
        line TEXT, hr TEXT, pr TEXT, paxis TEXT, pd TEXT, qrs TEXT, qrsaxis TEXT, qt TEXT, qtc TEXT, qtcf TEXT,
        qtdis TEXT, rr TEXT, rv1 TEXT, rv5 TEXT, sv1 TEXT, sv5 TEXT, taxis TEXT, maxkey TEXT, maxvalue TEXT,
        minkey TEXT, minvalue TEXT,
        analisys_id INTEGER REFERENCES "StaticAnalisysResult" (id) ON DELETE CASCADE))",
    R"(CREATE TABLE "StaticSTResult" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        level_id INTEGER REFERENCES "StaticLevel" (id) ON DELETE CASCADE,
        i_id INTEGER REFERENCES "StaticSTResultLead" (id) ON DELETE SET NULL,
        ii_id INTEGER REFERENCES "StaticSTResultLead" (id) ON DELETE SET NULL,
        iii_id INTEGER REFERENCES "StaticSTResultLead" (id) ON DELETE SET NULL,
        aVR_id INTEGER REFERENCES "StaticSTResultLead" (id) ON DELETE SET NULL,
        aVL_id INTEGER REFERENCES "StaticSTResultLead" (id) ON DELETE SET NULL,
        aVF_id INTEGER REFERENCES "StaticSTResultLead" (id) ON DELETE SET NULL,
        v1_id INTEGER REFERENCES "StaticSTResultLead" (id) ON DELETE SET NULL,
        v2_id INTEGER REFERENCES "StaticSTResultLead" (id) ON DELETE SET NULL,
        v3_id INTEGER REFERENCES "StaticSTResultLead" (id) ON DELETE SET NULL,
        v4_id INTEGER REFERENCES "StaticSTResultLead" (id) ON DELETE SET NULL,
        v5_id INTEGER REFERENCES "StaticSTResultLead" (id) ON DELETE SET NULL,
        v6_id INTEGER REFERENCES "StaticSTResultLead" (id) ON DELETE SET NULL))",
    R"(CREATE TABLE "StaticSTResultLead" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        templateData TEXT, z INTEGER, j INTEGER, jms INTEGER, uv INTEGER, slope REAL))",
    R"(CREATE TABLE "STEvent" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        startSecond REAL, atSecond REAL, stopSecond REAL, note TEXT, print INTEGER,
        test_id INTEGER REFERENCES "StressTest" (id) ON DELETE CASCADE, test_pos INTEGER))",
    R"(CREATE TABLE "STTopEvent" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        print INTEGER, second REAL, st REAL, deltast REAL, slope REAL, lead INTEGER, type INTEGER, note TEXT,
        test_id INTEGER REFERENCES "StressTest" (id) ON DELETE CASCADE, test_pos INTEGER))",
    R"(CREATE TABLE "ManualEvent" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        second REAL, symptom TEXT, note TEXT, print INTEGER, manualSaved INTEGER,
        test_id INTEGER REFERENCES "StressTest" (id) ON DELETE CASCADE, test_pos INTEGER))",
    R"(CREATE TABLE "BPResult" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        heartRate REAL, systolic REAL, diastolic REAL, second REAL, manualInput INTEGER, schemeTest INTEGER,
        test_id INTEGER REFERENCES "StressTest" (id) ON DELETE CASCADE, test_pos INTEGER))",
    R"(CREATE TABLE "BPEvent" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        heartRate REAL, systolic REAL, diastolic REAL, second REAL, print INTEGER,
        test_id INTEGER REFERENCES "StressTest" (id) ON DELETE CASCADE, test_pos INTEGER))",
    R"(CREATE TABLE "SpO2Event" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        second REAL, spo2 REAL, print INTEGER,
        test_id INTEGER REFERENCES "StressTest" (id) ON DELETE CASCADE, test_pos INTEGER))",
    R"(CREATE TABLE "MaxHREvent" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        print INTEGER, second REAL, hr REAL,
        test_id INTEGER REFERENCES "StressTest" (id) ON DELETE CASCADE))",
    R"(CREATE TABLE "STStressResult" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        print INTEGER, st REAL, deltast REAL, slope REAL, second REAL, lead INTEGER,
        test_id INTEGER REFERENCES "StressTest" (id) ON DELETE CASCADE))",
};

const Statements kIndexOwners = {
    R"(CREATE INDEX "StressTest_patient" ON "StressTest" (patient_id))",
    R"(CREATE INDEX "StressTestLevel_stresstest" ON "StressTestLevel" (stresstest_id))",
    R"(CREATE INDEX "StaticLevel_test" ON "StaticLevel" (test_id))",
    R"(CREATE INDEX "StaticAnalisysResult_level" ON "StaticAnalisysResult" (level_id))",
    R"(CREATE INDEX "StaticAnalisysResultLead_analisys" ON "StaticAnalisysResultLead" (analisys_id))",
    R"(CREATE INDEX "StaticSTResult_level" ON "StaticSTResult" (level_id))",
    R"(CREATE INDEX "STEvent_test" ON "STEvent" (test_id))",
    R"(CREATE INDEX "STTopEvent_test" ON "STTopEvent" (test_id))",
    R"(CREATE INDEX "ManualEvent_test" ON "ManualEvent" (test_id))",
    R"(CREATE INDEX "BPResult_test" ON "BPResult" (test_id))",
    R"(CREATE INDEX "BPEvent_test" ON "BPEvent" (test_id))",
    R"(CREATE INDEX "SpO2Event_test" ON "SpO2Event" (test_id))",
    R"(CREATE INDEX "MaxHREvent_test" ON "MaxHREvent" (test_id))",
    R"(CREATE INDEX "STStressResult_test" ON "STStressResult" (test_id))",
};

const Statements kRecordedUntil = {
    R"(ALTER TABLE "StressTest" ADD COLUMN recordedUntil INTEGER)",
};

const Statements kWaitsFor = {
    R"(ALTER TABLE "StressTest" ADD COLUMN waitsFor INTEGER)",
};

const Statements kRetestOf = {
    R"(ALTER TABLE "StressTest" ADD COLUMN retestOf TEXT)",
};

const std::array<Statements, StoreSchema::kVersion> kSteps = {kCreateTables, kIndexOwners, kRecordedUntil,
                                                              kWaitsFor, kRetestOf};

} // namespace

int StoreSchema::version(const QSqlDatabase& db, QSqlError* error)
{
    StoreQuery query(db, QStringLiteral("PRAGMA user_version"));
    if (query.exec() && query.next())
        return query.value(0).toInt();
    if (error)
        *error = query.error();
    return -1;
}

bool StoreSchema::migrate(const QSqlDatabase& db, int fromVersion, QSqlError& error)
{
    const auto run = [&](const QString& sql) {
        StoreQuery query(db, sql);
        if (query.exec())
            return true;
        error = query.error();
        return false;
    };
    for (int step = fromVersion; step < kVersion; ++step) {
        for (const char* sql : kSteps[step]) {
            if (!run(QString::fromLatin1(sql)))
                return false;
        }
        // A pragma takes no bound value; the number is ours.
        if (!run(QStringLiteral("PRAGMA user_version = %1").arg(step + 1)))
            return false;
    }
    return true;
}

} // namespace corvana
