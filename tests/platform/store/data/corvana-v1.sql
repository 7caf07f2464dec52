-- A store of the first schema (tables only, no owner indexes), as that version of the program left it.
BEGIN TRANSACTION;
CREATE TABLE "BPEvent" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        heartRate REAL, systolic REAL, diastolic REAL, second REAL, print INTEGER,
        test_id INTEGER REFERENCES "StressTest" (id) ON DELETE CASCADE, test_pos INTEGER);
CREATE TABLE "BPResult" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        heartRate REAL, systolic REAL, diastolic REAL, second REAL, manualInput INTEGER, schemeTest INTEGER,
        test_id INTEGER REFERENCES "StressTest" (id) ON DELETE CASCADE, test_pos INTEGER);
INSERT INTO "BPResult" VALUES(1,150.0,180.0,95.0,170.0,0,NULL,1,1);
CREATE TABLE "ManualEvent" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        second REAL, symptom TEXT, note TEXT, print INTEGER, manualSaved INTEGER,
        test_id INTEGER REFERENCES "StressTest" (id) ON DELETE CASCADE, test_pos INTEGER);
CREATE TABLE "MaxHREvent" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        print INTEGER, second REAL, hr REAL,
        test_id INTEGER REFERENCES "StressTest" (id) ON DELETE CASCADE);
CREATE TABLE "Patient" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        lastname TEXT, firstname TEXT, identifier TEXT, internal_identifier TEXT, address TEXT, email TEXT,
        mobile TEXT, descrip TEXT, department TEXT, technician TEXT, refMD TEXT,
        createdate INTEGER, modifiedate INTEGER, gender INTEGER, weight REAL, height REAL, faceimage BLOB,
        birthday TEXT, pacemaker INTEGER);
INSERT INTO "Patient" VALUES(1,'Müller','Anna','P-17','0F8E4C2A-1B3D-4E5F-8A9B-0C1D2E3F4A5B_1706706309',NULL,NULL,NULL,NULL,NULL,NULL,NULL,1706706309000,1706706309000,2,64.5,168.0,NULL,'1961-04-12',NULL);
CREATE TABLE "STEvent" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        startSecond REAL, atSecond REAL, stopSecond REAL, note TEXT, print INTEGER,
        test_id INTEGER REFERENCES "StressTest" (id) ON DELETE CASCADE, test_pos INTEGER);
INSERT INTO "STEvent" VALUES(1,100.0,160.0,0.0,'ST depression',1,1,1);
CREATE TABLE "STStressResult" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        print INTEGER, st REAL, deltast REAL, slope REAL, second REAL, lead INTEGER,
        test_id INTEGER REFERENCES "StressTest" (id) ON DELETE CASCADE);
CREATE TABLE "STTopEvent" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        print INTEGER, second REAL, st REAL, deltast REAL, slope REAL, lead INTEGER, type INTEGER, note TEXT,
        test_id INTEGER REFERENCES "StressTest" (id) ON DELETE CASCADE, test_pos INTEGER);
CREATE TABLE "SpO2Event" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        second REAL, spo2 REAL, print INTEGER,
        test_id INTEGER REFERENCES "StressTest" (id) ON DELETE CASCADE, test_pos INTEGER);
CREATE TABLE "StaticAnalisysResult" (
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
        v6_id INTEGER REFERENCES "StaticAnalisysResultLead" (id) ON DELETE SET NULL);
CREATE TABLE "StaticAnalisysResultLead" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        pStart INTEGER, pEnd INTEGER, qrsStart INTEGER, qrsEnd INTEGER, tStart INTEGER, tEnd INTEGER,
        line TEXT, hr TEXT, pr TEXT, paxis TEXT, pd TEXT, qrs TEXT, qrsaxis TEXT, qt TEXT, qtc TEXT, qtcf TEXT,
        qtdis TEXT, rr TEXT, rv1 TEXT, rv5 TEXT, sv1 TEXT, sv5 TEXT, taxis TEXT, maxkey TEXT, maxvalue TEXT,
        minkey TEXT, minvalue TEXT,
        analisys_id INTEGER REFERENCES "StaticAnalisysResult" (id) ON DELETE CASCADE);
CREATE TABLE "StaticLevel" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        ecg BLOB, rate REAL, minimumDuration REAL, duration REAL, maximumViewing REAL, targetSpeed REAL,
        targetGrade REAL, targetPower REAL, posture TEXT, diagnosis TEXT, changedByDoctor INTEGER,
        test_id INTEGER REFERENCES "StressTest" (id) ON DELETE CASCADE,
        result_id INTEGER REFERENCES "StaticAnalisysResult" (id) ON DELETE SET NULL,
        stresult_id INTEGER REFERENCES "StaticSTResult" (id) ON DELETE SET NULL,
        bpResult_id INTEGER REFERENCES "BPResult" (id) ON DELETE SET NULL);
CREATE TABLE "StaticSTResult" (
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
        v6_id INTEGER REFERENCES "StaticSTResultLead" (id) ON DELETE SET NULL);
CREATE TABLE "StaticSTResultLead" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        templateData TEXT, z INTEGER, j INTEGER, jms INTEGER, uv INTEGER, slope REAL);
CREATE TABLE "StressTest" (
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
        printMaxBPResult_id INTEGER REFERENCES "BPResult" (id) ON DELETE SET NULL);
INSERT INTO "StressTest" VALUES(1,'Bruce',NULL,'20240131-140509',NULL,'yes|yes|yes|no|yes|yes|yes|yes|yes|yes|yes|yes',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,1706706309000,1,157,133,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,64.5,168.0,1,1,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,1,NULL);
CREATE TABLE "StressTestLevel" (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        stateInner INTEGER, backgroundColor TEXT, name TEXT,
        sort REAL, duration REAL, duration_real REAL, duration_space REAL, targetDuration REAL, targetSpeed REAL,
        targetGrade REAL, targetPower REAL, fromSpeed REAL, fromGrade REAL, fromPower REAL, firstBPSecond REAL,
        cycleBPSecond REAL,
        stresstest_id INTEGER REFERENCES "StressTest" (id) ON DELETE CASCADE, stresstest_pos INTEGER);
INSERT INTO "StressTestLevel" VALUES(1,3,NULL,'Stress 1',1.0,180.0,180.0,0.0,NULL,2.7,10.0,NULL,NULL,NULL,NULL,NULL,NULL,1,1);
INSERT INTO "StressTestLevel" VALUES(2,3,NULL,'Recovery 1',2.0,60.0,42.0,18.0,NULL,1.5,0.0,NULL,NULL,NULL,NULL,NULL,NULL,1,2);
DELETE FROM "sqlite_sequence";
INSERT INTO "sqlite_sequence" VALUES('Patient',1);
INSERT INTO "sqlite_sequence" VALUES('StressTest',1);
INSERT INTO "sqlite_sequence" VALUES('StressTestLevel',2);
INSERT INTO "sqlite_sequence" VALUES('BPResult',1);
INSERT INTO "sqlite_sequence" VALUES('STEvent',1);
COMMIT;
PRAGMA user_version = 1;
