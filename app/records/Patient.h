#pragma once

#include "app/records/GenderColors.h"
#include "platform/plist/PlistDict.h"
#include "platform/store/StoredList.h"
#include "platform/store/StoredValue.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>

namespace corvana {

class BPEvent;
class BPResult;
class ManualEvent;
class MaxHREvent;
class STEvent;
class STStressResult;
class STTopEvent;
class SpO2Event;
class StaticAnalisysResult;
class StaticAnalisysResultLead;
class StaticLevel;
class StaticSTResult;
class StaticSTResultLead;
class StressTest;
class StressTestLevel;

// A stored patient, and the single entry to the store of patients and tests: its class
// operations open the store, make every kind of record with its start values, find and
// delete them. Every record's save() ends here and saves the whole store.
// Main thread.
class Patient : public StoredObject
{
public:
    static inline const QString kEntity = QStringLiteral("Patient");
    // The longest names and identifiers, and other texts, a patient may have: far beyond any
    // real one, small enough that every page printing them stays bounded, and what a test's
    // archive may carry, so every test made here comes back in.
    static constexpr int kMaxNameLength = 64;
    static constexpr int kMaxTextLength = 256;

    explicit Patient(const EntityDescription& entity);

    // Opens the store on first use; every factory and query does so itself.
    static void init_Model();

    // Only a new patient is saved at once; every other record waits for an owner and a save.
    static Patient* createPatient();
    // A test in a new folder of its own, or in `folder`; one whose folder could not be made has none.
    static StressTest* createStressTest();
    static StressTest* createStressTest(const QString& folder);
    static StressTestLevel* createStressTestLevel();
    static StaticLevel* createStaticLevel();
    static StaticAnalisysResult* createStaticAnalisysResult();
    static StaticAnalisysResultLead* createStaticAnalisysResultLead();
    static StaticSTResult* createStaticSTResult();
    static StaticSTResultLead* createStaticSTResultLead();
    static STEvent* createSTEvent();
    static STTopEvent* createTopSTEvent();
    static ManualEvent* createManualEvent();
    static BPResult* createBPResult();
    static SpO2Event* createSpo2Event();
    static BPEvent* createBPEvent();
    static MaxHREvent* createMaxHREvent();
    static STStressResult* createSTStressResult();

    // Each deletes its record (with what belongs to it) and saves; true when the save worked.
    // A test's folder and recordings stay on disk.
    static bool removePatient(Patient* patient);
    static bool removeStressTest(StressTest* test);
    static bool removeSTEvent(STEvent* event);
    static bool removeTopSTEvent(STTopEvent* event);
    static bool removeSTStressResult(STStressResult* result);
    static bool removeManualEvent(ManualEvent* event);
    static bool removeBPResult(BPResult* result);
    static bool removeSpO2(SpO2Event* event);
    static bool removeBPEvent(BPEvent* event);
    static bool removeMaxHREvent(MaxHREvent* event);
    static bool removeStaticAnalisysResultLead(StaticAnalisysResultLead* lead);
    // Deletes every patient without saving; the file follows at the next save.
    static bool removeAllExistPatients();

    // Newest modifiedate first; nothing when the store cannot be read.
    static std::optional<QList<Patient*>> myPatients();
    // Patients whose first or last name contains the word, ignoring case and accents;
    // the word is plain text (no wildcards). Newest modifiedate first.
    static std::optional<QList<Patient*>> patientsWithWord(const QString& word);
    static Patient* getPatientWithInternal_Identifier(const QString& internalIdentifier);
    static Patient* getPatientWithIdentifier(const QString& identifier);
    // The test of a key that StressTest::URI() gave, or nullptr.
    static StressTest* stressTestFrom(const QString& key);

    // Gives the patient its internal identifier when it has none, then saves the whole store.
    bool save();
    // "<installation UUID>_<seconds since 1970>", never one another stored patient has.
    void initInternal_Identifier();

    QString name() const;
    QString genderString() const;
    QColor genderColor(const GenderColors& colors) const;
    // The sex given to the resting-ECG analysis: "f" or "m".
    QString genderAnalisysString() const;
    // Whole years from the birthday to today; -1 without a birthday.
    int64_t age() const;
    QString ageString() const;
    void updateGender(int64_t gender);
    // Newest test first.
    QList<StressTest*> myStressTests() const;

    PlistDict exportAsDictionary();
    // The stored patient with the dictionary's internal identifier, unchanged; otherwise a new,
    // unsaved patient with the dictionary's values (never a stored one that merely lacks an
    // identifier), which the importing test's save writes.
    static Patient* importWithDictionary(const QVariantMap& dictionary);

    // The export keys of the attributes, in the order they are written.
    template <typename Visit>
    void dictionaryEntries(Visit&& visit)
    {
        visit("identifier", identifier);
        visit("firstname", firstname);
        visit("lastname", lastname);
        visit("birthday", birthday);
        visit("gender", gender);
        visit("weight", weight);
        visit("height", height);
        visit("history", descrip);
        visit("face_image", faceimage);
        visit("email", email);
        visit("address", address);
        visit("tel", mobile);
        visit("internal_identifier", internal_identifier);
        visit("department", department);
        visit("technician", technician);
        visit("refMD", refMD);
        visit("pacemaker", pacemaker);
    }

    StoredValue<QString> lastname{this, u"lastname"};
    StoredValue<QString> firstname{this, u"firstname"};
    StoredValue<QString> identifier{this, u"identifier"};
    StoredValue<QString> internal_identifier{this, u"internal_identifier"};
    StoredValue<QString> address{this, u"address"};
    StoredValue<QString> email{this, u"email"};
    StoredValue<QString> mobile{this, u"mobile"};
    StoredValue<QString> descrip{this, u"descrip"};
    StoredValue<QDateTime> createdate{this, u"createdate"};
    StoredValue<QDateTime> modifiedate{this, u"modifiedate"};
    // 1 male, 2 female, 3 unknown; no value: not set.
    StoredValue<qint64> gender{this, u"gender"};
    StoredValue<float> weight{this, u"weight"};
    StoredValue<float> height{this, u"height"};
    StoredValue<QByteArray> faceimage{this, u"faceimage"};
    StoredValue<QDate> birthday{this, u"birthday"};
    StoredValue<QString> department{this, u"department"};
    StoredValue<QString> technician{this, u"technician"};
    StoredValue<QString> refMD{this, u"refMD"};
    StoredValue<bool> pacemaker{this, u"pacemaker"};
    StoredList<StressTest> stresstests{this, u"stresstests"};

private:
    // createPatient() without its save.
    static Patient* newPatient();
};

} // namespace corvana
