/*
 * Makes, finds, deletes, exports and imports patients and the records that hang on their tests,
 * all through the one store that RecordStore::shared() gives. The factories share insert() and
 * then set start values; what they make stays in memory until some save, and a save writes
 * everything pending in the store, not one record. Deletions go through removeAndSave(), apart
 * from the mass removal, which leaves the save to the caller. Patient searches go through
 * patients(), which logs a failed fetch and keeps it apart from an empty result. The internal
 * identifier is given at the first save or export, and an import matches on it to find the patient
 * again.
 */
#include "app/records/Patient.h"

#include "app/records/BPEvent.h"
#include "app/records/BPResult.h"
#include "app/records/ManualEvent.h"
#include "app/records/MaxHREvent.h"
#include "app/records/RecordDictionary.h"
#include "app/records/RecordStore.h"
#include "app/records/RecordsLog.h"
#include "app/records/STEvent.h"
#include "app/records/STStressResult.h"
#include "app/records/STTopEvent.h"
#include "app/records/SpO2Event.h"
#include "app/records/StaticAnalisysResult.h"
#include "app/records/StaticAnalisysResultLead.h"
#include "app/records/StaticLevel.h"
#include "app/records/StaticSTResult.h"
#include "app/records/StaticSTResultLead.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/records/TestFolder.h"
#include "ecgtools/util/Tolvane.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QUuid>

#include <algorithm>

namespace corvana {

namespace {

template <typename T>
T* insert()
{
    return RecordStore::shared().insert<T>(T::kEntity);
}

// The save also writes whatever else was pending in the store, so half-filled records made earlier
// go to disk with this deletion.
bool removeAndSave(StoredObject* record)
{
    ObjectStore& store = RecordStore::shared();
    store.remove(record);
    return store.save();
}

// The installation's part of every internal identifier, as a UUID text in capitals.
QString installationIdentifier()
{
    // Worked out once per run, so a made-up id also stays the same for all patients of the run.
    static const QString identifier = [] {
        // fromHex skips characters that are not hex digits, so 32 digits give 16 bytes with or
        // without dashes between them. Any other length leaves the UUID null and leads to the
        // made-up one.
        const QByteArray machine = QByteArray::fromHex(QSysInfo::machineUniqueId());
        QUuid uuid = machine.size() == 16 ? QUuid::fromRfc4122(machine) : QUuid();
        if (uuid.isNull()) {
            qCWarning(lcRecords) << "this machine has no id; patients of this run get a made-up installation id";
            uuid = QUuid::createUuid();
        }
        return uuid.toString(QUuid::WithoutBraces).toUpper();
    }();
    return identifier;
}

// Case and accents do not count when names are searched: "MUL" finds "Müller".
QString folded(const QString& text)
{
    QString bare;
    // The decomposition splits "ü" into "u" and a combining mark, and dropping the mark leaves
    // "Muller", which case folding turns into "muller". Both sides of a comparison must pass
    // through here.
    for (const QChar c : text.normalized(QString::NormalizationForm_KD)) {
        if (c.category() != QChar::Mark_NonSpacing)
            bare.append(c);
    }
    return bare.toCaseFolded();
}

QList<Patient*> newestModifiedFirst(QList<Patient*> patients)
{
    // Of two patients changed at the same moment the one made later comes first.
    std::reverse(patients.begin(), patients.end());
    // The sort must be stable to keep the reversed order among equal times. Fetched as A 10:00, B
    // 10:00, C 9:00, the list is reversed to C, B, A and sorted to B, A, C.
    std::stable_sort(patients.begin(), patients.end(),
                     [](const Patient* a, const Patient* b) { return a->modifiedate() > b->modifiedate(); });
    return patients;
}

// An empty list means the store was read and held no match; nothing means it could not be read.
// Callers pass that difference on.
std::optional<QList<Patient*>> patients(const std::optional<QList<StoredObject*>>& fetched)
{
    if (!fetched) {
        const ObjectStore& store = RecordStore::shared();
        qCWarning(lcRecords).noquote() << "Error:" << (store.lastError().isEmpty() ? store.problem() : store.lastError());
        return std::nullopt;
    }
    return ObjectStore::as<Patient>(*fetched);
}

// Takes the first match in the store's order. A failed fetch also ends as nullptr here, told apart
// from no match only by the log line.
Patient* firstPatient(const QString& attribute, const QString& value)
{
    const auto found = patients(RecordStore::shared().fetch(Patient::kEntity, attribute, value));
    return found && !found->isEmpty() ? found->first() : nullptr;
}

QString tr(const char* text)
{
    return QCoreApplication::translate("Patient", text);
}

} // namespace

Patient::Patient(const EntityDescription& entity)
    : StoredObject(entity)
{
}

void Patient::init_Model()
{
    RecordStore::shared();
}

Patient* Patient::createPatient()
{
    Patient* patient = newPatient();
    RecordStore::shared().save();
    return patient;
}

Patient* Patient::newPatient()
{
    Patient* patient = insert<Patient>();
    // One reading of the clock serves both dates, so a patient never changed since has them equal.
    const QDateTime now = QDateTime::currentDateTime();
    patient->createdate = now;
    patient->modifiedate = now;
    return patient;
}

StressTest* Patient::createStressTest()
{
    return createStressTest(TestFolder::claim(QDateTime::currentDateTime()));
}

StressTest* Patient::createStressTest(const QString& folder)
{
    StressTest* test = insert<StressTest>();
    test->folder = folder;
    test->date = QDateTime::currentDateTime();
    test->setWait(TestWait::kNothing);
    return test;
}

StressTestLevel* Patient::createStressTestLevel()
{
    StressTestLevel* stage = insert<StressTestLevel>();
    stage->duration_real = -1.0f;
    stage->setState(0);
    return stage;
}

StaticLevel* Patient::createStaticLevel()
{
    StaticLevel* level = insert<StaticLevel>();
    level->changedByDoctor = false;
    return level;
}

StaticAnalisysResult* Patient::createStaticAnalisysResult()
{
    return insert<StaticAnalisysResult>();
}

StaticAnalisysResultLead* Patient::createStaticAnalisysResultLead()
{
    return insert<StaticAnalisysResultLead>();
}

StaticSTResult* Patient::createStaticSTResult()
{
    return insert<StaticSTResult>();
}

StaticSTResultLead* Patient::createStaticSTResultLead()
{
    return insert<StaticSTResultLead>();
}

STEvent* Patient::createSTEvent()
{
    STEvent* event = insert<STEvent>();
    event->print = true;
    return event;
}

STTopEvent* Patient::createTopSTEvent()
{
    STTopEvent* event = insert<STTopEvent>();
    // Cleaned before the type is set, so nothing the cleaning resets can undo the type.
    event->clean();
    event->setTopType(0);
    return event;
}

ManualEvent* Patient::createManualEvent()
{
    ManualEvent* event = insert<ManualEvent>();
    event->print = true;
    event->manualSaved = false;
    return event;
}

BPResult* Patient::createBPResult()
{
    return insert<BPResult>();
}

SpO2Event* Patient::createSpo2Event()
{
    SpO2Event* event = insert<SpO2Event>();
    event->print = true;
    return event;
}

BPEvent* Patient::createBPEvent()
{
    BPEvent* event = insert<BPEvent>();
    event->print = true;
    return event;
}

MaxHREvent* Patient::createMaxHREvent()
{
    MaxHREvent* event = insert<MaxHREvent>();
    event->print = true;
    return event;
}

STStressResult* Patient::createSTStressResult()
{
    STStressResult* result = insert<STStressResult>();
    // Below zero, so a result whose second was never filled in can be told from one at second 0.
    result->second = -1.0f;
    return result;
}

bool Patient::removePatient(Patient* patient)
{
    return removeAndSave(patient);
}

bool Patient::removeStressTest(StressTest* test)
{
    return removeAndSave(test);
}

bool Patient::removeSTEvent(STEvent* event)
{
    return removeAndSave(event);
}

bool Patient::removeTopSTEvent(STTopEvent* event)
{
    return removeAndSave(event);
}

bool Patient::removeSTStressResult(STStressResult* result)
{
    return removeAndSave(result);
}

bool Patient::removeManualEvent(ManualEvent* event)
{
    return removeAndSave(event);
}

bool Patient::removeBPResult(BPResult* result)
{
    return removeAndSave(result);
}

bool Patient::removeSpO2(SpO2Event* event)
{
    return removeAndSave(event);
}

bool Patient::removeBPEvent(BPEvent* event)
{
    return removeAndSave(event);
}

bool Patient::removeMaxHREvent(MaxHREvent* event)
{
    return removeAndSave(event);
}

bool Patient::removeStaticAnalisysResultLead(StaticAnalisysResultLead* lead)
{
    return removeAndSave(lead);
}

bool Patient::removeAllExistPatients()
{
    if (const auto all = myPatients()) {
        // The walk goes over a list of its own, sorted and returned by value, so removing records
        // does not disturb it.
        for (Patient* patient : *all)
            RecordStore::shared().remove(patient);
    }
    return true;
}

std::optional<QList<Patient*>> Patient::myPatients()
{
    const auto all = patients(RecordStore::shared().fetch(kEntity));
    return all ? std::optional(newestModifiedFirst(*all)) : std::nullopt;
}

std::optional<QList<Patient*>> Patient::patientsWithWord(const QString& word)
{
    const auto all = patients(RecordStore::shared().fetch(kEntity));
    if (!all)
        return std::nullopt;
    const QString wanted = folded(word);
    QList<Patient*> found;
    for (Patient* patient : *all) {
        // Each name is tested by itself, so a word spanning first and last name finds nobody. An
        // empty word is contained in every name and finds all patients.
        if (folded(patient->lastname()).contains(wanted) || folded(patient->firstname()).contains(wanted))
            found.append(patient);
    }
    return newestModifiedFirst(found);
}

Patient* Patient::getPatientWithInternal_Identifier(const QString& internalIdentifier)
{
    return firstPatient(QStringLiteral("internal_identifier"), internalIdentifier);
}

Patient* Patient::getPatientWithIdentifier(const QString& identifier)
{
    return firstPatient(QStringLiteral("identifier"), identifier);
}

StressTest* Patient::stressTestFrom(const QString& key)
{
    StoredObject* found = RecordStore::shared().objectWithKey(key);
    // The entity name is checked before the cast because a key can lead to a record of another
    // kind, for which static_cast would give a wrong pointer without notice.
    return found && found->entity().name() == StressTest::kEntity ? static_cast<StressTest*>(found) : nullptr;
}

bool Patient::save()
{
    // An identifier once given is kept by later saves, as exported tests refer to their patient by
    // it.
    if (!internal_identifier.isSet())
        initInternal_Identifier();
    return RecordStore::shared().save();
}

void Patient::initInternal_Identifier()
{
    // Two patients registered in one second on one installation would share the text, and an
    // imported test could then land at the wrong patient: take the next free second instead.
    // Starting past the last second given out in this run keeps a burst of new patients (an
    // import, the tester's thousand) from searching the store once for every earlier one.
    static qint64 lastGiven = 0;
    // With the clock at 1000 and that second taken in the store, the loop tries 1000, then 1001,
    // and lastGiven becomes 1001. The next patient in the same second starts at 1002.
    qint64 second = std::max(QDateTime::currentSecsSinceEpoch(), lastGiven + 1);
    QString candidate;
    do {
        candidate = QStringLiteral("%1_%2").arg(installationIdentifier()).arg(second++);
    } while (getPatientWithInternal_Identifier(candidate));
    // The loop has already stepped past the second it used, hence the minus one.
    lastGiven = second - 1;
    internal_identifier = candidate;
}

QString Patient::name() const
{
    // Both names go in with one arg() call, so a "%1" or "%2" typed in a name is not taken for a
    // place to fill.
    return QStringLiteral("%1 %2").arg(firstname(), lastname());
}

QString Patient::genderString() const
{
    switch (gender.isSet() ? gender() : 0) {
    case 1:
        return tr("Male");
    case 2:
        return tr("Female");
    case 3:
        return tr("Unknown");
    default:
        return tr("Unset");
    }
}

QColor Patient::genderColor(const GenderColors& colors) const
{
    // Unknown, unset and out-of-range values share one colour, while genderString() tells unknown
    // from unset.
    switch (gender.isSet() ? gender() : 0) {
    case 1:
        return colors.male;
    case 2:
        return colors.female;
    default:
        return colors.unknown;
    }
}

QString Patient::genderAnalisysString() const
{
    // Only a stored 2 gives "f"; male, unknown and unset all give "m", as the result has just two
    // values.
    return gender.isSet() && gender() == 2 ? QStringLiteral("f") : QStringLiteral("m");
}

int64_t Patient::age() const
{
    return birthday.isSet() ? Tolvane::ageWithBirthday(birthday()) : -1;
}

QString Patient::ageString() const
{
    const int64_t years = age();
    // Below 1 covers both the -1 of a missing birthday and a child not yet one year old; both show
    // "-". The "%ld" is replaced as plain text, so a translation must keep it: 47 gives "47 y".
    return years < 1 ? QStringLiteral("-") : tr("%ld y").replace(QStringLiteral("%ld"), QString::number(years));
}

void Patient::updateGender(int64_t value)
{
    gender = value;
}

QList<StressTest*> Patient::myStressTests() const
{
    // Sorts a copy, so the order of the stored list stays as it is; tests of the same date keep
    // that order among themselves.
    QList<StressTest*> tests = stresstests();
    std::stable_sort(tests.begin(), tests.end(),
                     [](const StressTest* a, const StressTest* b) { return a->date() > b->date(); });
    return tests;
}

PlistDict Patient::exportAsDictionary()
{
    // Set before writing, so the dictionary carries it and a later import finds this patient. The
    // identifier is only in memory until the next save.
    if (!internal_identifier.isSet())
        initInternal_Identifier();
    return RecordDictionary::write(*this);
}

Patient* Patient::importWithDictionary(const QVariantMap& dictionary)
{
    const QString internalIdentifier = dictionary.value(QStringLiteral("internal_identifier")).toString();
    // A dictionary without an identifier is a patient of its own, never one that merely lacks one.
    if (!internalIdentifier.isEmpty()) {
        if (Patient* known = getPatientWithInternal_Identifier(internalIdentifier))
            return known;
    }
    // Saved only with its test: an import stopped before that leaves no patient without one.
    Patient* patient = newPatient();
    RecordDictionary::read(*patient, dictionary);
    // save() gives an identifier only when none is set. An empty text read from the dictionary
    // must not stand as one, or the patient could stay without an identifier of its own.
    if (internalIdentifier.isEmpty())
        patient->internal_identifier.clear();
    return patient;
}

} // namespace corvana
