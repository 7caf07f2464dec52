// A test exported here and imported by another installation keeps every date of its record and
// every line of its stop reason as they were; a date no archive can hold is refused naming its
// field, never stored as another.
#include "app/records/StressImportExportObject.h"

#include "app/records/TestArchivePlan.h"
#include "app/records/TestEndNote.h"
#include "tests/app/records/ExportedTestSupport.h"
#include "tests/support/ZonedChild.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace corvana {
namespace {

// Takes an exported archive to a second installation and checks that dates, birthdays and the stop
// reason arrive unchanged, or that a bad date is refused. The fixture plays both installations in
// one process: importElsewhere closes the record store, moves to a fresh documents folder and
// imports there, and storedElsewhere reopens that store and returns its single test. Values to
// compare with are therefore taken from patient_ and test_ before the import. The zone tests
// differ: their body runs again in child processes, which pass the archive on through a shared
// path.
class PatientsWhole : public test::ExportedTest
{
protected:
    // The archive imported where no store knows its patient yet.
    StressTest* importElsewhere(QString& error)
    {
        // Closed before the documents folder changes, so that the import works on the new folder's
        // store and not on the one still open.
        RecordStore::close();
        elsewhere_ = std::make_unique<test::TempDocuments>();
        return StressImportExportObject::importStressTestFromFile(archive(), &error);
    }
    // The one test the other installation's store holds, read afresh from its file.
    const StressTest* storedElsewhere()
    {
        // Reopening makes the checks read what reached the file, not objects the import left in
        // memory.
        restart();
        const QList<Patient*> patients = Patient::myPatients().value_or(QList<Patient*>{});
        // Any count other than one patient with one test gives nullptr, so a record stored twice
        // fails the caller just as a missing one does. The counts are tested first because first()
        // may not be called on an empty list.
        return patients.size() == 1 && patients.first()->myStressTests().size() == 1
                   ? patients.first()->myStressTests().first()
                   : nullptr;
    }
    void TearDown() override
    {
        // Taken down in the reverse of the order of set-up: the store is closed before the folder
        // object it was opened under goes, and the base class comes last. In a test that never
        // imported, elsewhere_ is null and reset() does nothing.
        RecordStore::close();
        elsewhere_.reset();
        ExportedTest::TearDown();
    }

    // A member and not a local of importElsewhere, because the second installation's folder has to
    // last until storedElsewhere has read it.
    std::unique_ptr<test::TempDocuments> elsewhere_;
};

struct ArchivedDates
{
    const char* label;
    QDate birthday;
    QDateTime tested;
};

void PrintTo(const ArchivedDates& dates, std::ostream* out)
{
    *out << dates.label;
}

class ExportedDates : public PatientsWhole, public ::testing::WithParamInterface<ArchivedDates>
{
};

// The patient form offers birth years back to 120 years ago; libplist's 32-bit seconds from 2001
// reach from 1932-12-13 to 2069-01-19 only.
TEST_P(ExportedDates, ComeBackUnchangedFromAnotherInstallation)
{
    const ArchivedDates& dates = GetParam();
    // Both dates are set before the export, which writes them to the archive.
    patient_->birthday = dates.birthday;
    test_->date = dates.tested;
    exportFinishedTest();
    // The ages are worked out while the first installation is still in use. Comparing them later
    // shows that values derived from the dates agree too, not just the dates.
    const int64_t age = patient_->age();
    const QString ageAtTest = test_->ageString();

    QString error;
    ASSERT_NE(importElsewhere(error), nullptr) << error.toStdString();
    const StressTest* imported = storedElsewhere();
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->patient()->birthday(), dates.birthday);
    EXPECT_EQ(imported->patient()->age(), age);
    EXPECT_EQ(imported->date(), dates.tested);
    EXPECT_EQ(imported->ageString(), ageAtTest);
}

// 2147483648 seconds are a little over 68 years, which gives the 32-bit reach around 2001. The
// rows with 1932-12-12 and 2069-01-20 each lie one day outside it, one row at either end. The last
// row stops at 9999-12-30, so a shift of some hours into another zone cannot carry it into a year
// of five digits.
INSTANTIATE_TEST_SUITE_P(
    PatientsWhole, ExportedDates,
    ::testing::Values(
        ArchivedDates{"born_1906_tested_1906", QDate(1906, 1, 1), QDateTime(QDate(1906, 1, 1), QTime(9, 30, 15))},
        ArchivedDates{"born_1930_tested_1932_12_12", QDate(1930, 5, 1),
                      QDateTime(QDate(1932, 12, 12), QTime(16, 5))},
        ArchivedDates{"born_1932_12_12_tested_2026", QDate(1932, 12, 12),
                      QDateTime(QDate(2026, 12, 17), QTime(8, 0, 59))},
        ArchivedDates{"born_1961_tested_2069_01_20", QDate(1961, 4, 12),
                      QDateTime(QDate(2069, 1, 20), QTime(8, 0, 59))},
        ArchivedDates{"born_at_the_oldest_age", QDate(1904, 12, 17), QDateTime(QDate(2026, 12, 17), QTime(9, 0))},
        ArchivedDates{"tested_in_9999", QDate(9950, 4, 12), QDateTime(QDate(9999, 12, 30), QTime(12, 0))}),
    [](const auto& info) { return std::string(info.param.label); });

// One workstation exports, another in another zone imports: each a process in its own zone.
struct ZonePair
{
    const char* label;
    const char* writer;
    const char* reader;
    QDate birthday;
};

void PrintTo(const ZonePair& zones, std::ostream* out)
{
    *out << zones.label;
}

// One test body plays three parts: the parent, which starts the children, the child that exports
// and the child that imports.
class BirthdayAcrossZones : public PatientsWhole, public ::testing::WithParamInterface<ZonePair>
{
protected:
    // Names the environment variable that tells both children where the archive is handed over.
    // The parent puts it into the environment it gives them, not into its own.
    static constexpr const char* kSharedArchive = "CORVANA_TEST_SHARED_ARCHIVE";
    static constexpr int kChildTimeoutMs = 5 * 60 * 1000;

    static QString shared() { return qEnvironmentVariable(kSharedArchive); }
};

// The birthday as another installation reads the archive in its own zone: Python's plistlib
// gives the moment in UTC, taken as a date where it is read.
QString birthdayReadByPlistlib(const QString& archive, const QString& zone)
{
    QTemporaryDir folder;
    QFile info(folder.filePath(QStringLiteral("info")));
    for (const auto& [name, data] : test::entriesIn(archive)) {
        if (name == "info" && info.open(QIODevice::WriteOnly))
            info.write(data);
    }
    // Closing writes out what is still buffered, so Python finds the whole file.
    info.close();
    QProcess python;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // astimezone() without an argument converts to the zone of the process, which TZ sets. A
    // moment of 1961-04-11 23:00 UTC is thus printed as 1961-04-12 for Europe/Amsterdam, one hour
    // ahead that spring.
    environment.insert(QStringLiteral("TZ"), zone);
    python.setProcessEnvironment(environment);
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import datetime, plistlib, sys\n"
                                 "born = plistlib.load(open(sys.argv[1], 'rb'))['patient_key']['birthday']\n"
                                 "print(born.replace(tzinfo=datetime.timezone.utc).astimezone().date().isoformat())\n"),
                  info.fileName()});
    // Also false when python3 could not be started. The text returned is no date, so the caller's
    // comparison fails and shows it.
    if (!python.waitForFinished(60000))
        return QStringLiteral("python3 did not end");
    // Error output is joined on so that a Python traceback appears in the failed comparison.
    // Trimming takes off the line end that print adds.
    return QString::fromUtf8(python.readAllStandardOutput() + python.readAllStandardError()).trimmed();
}

TEST_P(BirthdayAcrossZones, KeepsItsDateOnEveryWorkstation)
{
    const ZonePair& zones = GetParam();
    // In a child zonedPart() names the part to play and the body returns at the end of it; with
    // neither name the body goes on as the parent.
    if (test::zonedPart() == QLatin1String("export")) {
        patient_->birthday = zones.birthday;
        exportFinishedTest();
        // QFile::copy does not overwrite, so the shared path must still be free here, and
        // archive() must be free in the importing child.
        ASSERT_TRUE(QFile::copy(archive(), shared()));
        return;
    }
    if (test::zonedPart() == QLatin1String("import")) {
        ASSERT_TRUE(QFile::copy(shared(), archive()));
        QString error;
        ASSERT_NE(importElsewhere(error), nullptr) << error.toStdString();
        const StressTest* stored = storedElsewhere();
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->patient()->birthday(), zones.birthday);
        return;
    }
    // Lives to the end of the body, so the shared archive is still there for the second child and
    // for the reading by Python.
    QTemporaryDir between;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kSharedArchive), between.filePath(QStringLiteral("Shared.trevan")));
    // The order matters: the importing child copies the file that the exporting child has put
    // there.
    const std::pair<const char*, const char*> steps[] = {{zones.writer, "export"}, {zones.reader, "import"}};
    for (const auto& [zone, part] : steps) {
        const test::ZonedRun run =
            test::runInZone(QString::fromLatin1(zone), QString::fromLatin1(part), environment, kChildTimeoutMs);
        // Stops after a failed export, as the import would then fail for want of a file. The
        // child's output is shown because its own failures are reported there.
        ASSERT_TRUE(run.passed) << part << " in " << zone << ":\n" << run.output.toStdString();
    }
    // Checks the archive without the program's own reader, so an error that export and import
    // share, and that cancels out between them, still shows.
    EXPECT_EQ(birthdayReadByPlistlib(between.filePath(QStringLiteral("Shared.trevan")), QString::fromLatin1(zones.writer)),
              zones.birthday.toString(Qt::ISODate));
}

// From UTC-10 to UTC+13 and back, summer and winter, over the years the patient form offers.
INSTANTIATE_TEST_SUITE_P(
    PatientsWhole, BirthdayAcrossZones,
    ::testing::Values(ZonePair{"amsterdam_to_utc", "Europe/Amsterdam", "UTC", QDate(1961, 4, 12)},
                      ZonePair{"kolkata_to_sao_paulo", "Asia/Kolkata", "America/Sao_Paulo", QDate(1961, 4, 12)},
                      ZonePair{"honolulu_to_tongatapu", "Pacific/Honolulu", "Pacific/Tongatapu", QDate(1990, 7, 1)},
                      ZonePair{"tongatapu_to_honolulu", "Pacific/Tongatapu", "Pacific/Honolulu", QDate(1990, 7, 1)},
                      ZonePair{"auckland_summer_to_anchorage", "Pacific/Auckland", "America/Anchorage",
                               QDate(1975, 1, 15)},
                      ZonePair{"los_angeles_to_auckland", "America/Los_Angeles", "Pacific/Auckland",
                               QDate(1932, 12, 31)}),
    [](const auto& info) { return std::string(info.param.label); });

// Saving the test works, and the refusal comes from the export, which must leave no file at the
// archive's path.
TEST_F(PatientsWhole, ADateNoArchiveCanHoldIsRefusedOnExportNamingItsField)
{
    test_->date = QDateTime(QDate(10000, 1, 1), QTime(12, 0));
    ASSERT_TRUE(test_->save());
    QString error;
    EXPECT_FALSE(StressImportExportObject::exportStressTest(*test_, archive(), &error));
    EXPECT_TRUE(error.contains("/test_date: date 10000-01-01")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(archive()));
}

// The "info" of an exported archive with the text of one date element replaced, as another
// installation's writer may have written it.
void replaceDateText(const QString& archive, const char* key, const QByteArray& text)
{
    QList<std::pair<QByteArray, QByteArray>> entries = test::entriesIn(archive);
    for (auto& [name, data] : entries) {
        if (name != "info")
            continue;
        // The first group holds everything up to the opening date tag and the second the closing
        // tag, so the text between them alone is exchanged.
        const QRegularExpression element(QStringLiteral("(<key>%1</key>\\s*<date>)[^<]*(</date>)").arg(key));
        // Without a match the replacement would change nothing, and the test would go on with the
        // archive as exported.
        ASSERT_TRUE(element.match(QString::fromUtf8(data)).hasMatch()) << key;
        // The new text starts with a digit right after \1, as in \11925-06-01. Qt takes a second
        // digit into the group number only if the pattern has that many groups, and this one has
        // two, so it reads group 1 followed by the text. Eleven groups would change that.
        data = QString::fromUtf8(data).replace(element, QStringLiteral("\\1%1\\2").arg(QString::fromLatin1(text))).toUtf8();
    }
    ASSERT_TRUE(QFile::remove(archive));
    test::writeArchive(archive, entries);
}

struct ReceivedDate
{
    const char* label;
    const char* key;
    QByteArray text;
    QDateTime kept; // the birthday's date or the test's moment; invalid: refused, naming the key
    const char* refusal = nullptr; // what the refusal says, when not that the text is no date
};

void PrintTo(const ReceivedDate& date, std::ostream* out)
{
    *out << date.label;
}

class ReceivedDates : public PatientsWhole, public ::testing::WithParamInterface<ReceivedDate>
{
};

TEST_P(ReceivedDates, AreKeptAsWrittenOrRefusedNamingTheirField)
{
    const ReceivedDate& date = GetParam();
    exportFinishedTest();
    replaceDateText(archive(), date.key, date.text);
    QString error;
    const StressTest* imported = importElsewhere(error);
    // A row that leaves kept as {} has an invalid QDateTime, which marks it as one to be refused.
    if (!date.kept.isValid()) {
        EXPECT_EQ(imported, nullptr);
        // Without a text of its own the row expects the key and the unreadable date, for example
        // /birthday: date "1925-13-45T00:00:00Z". The rows with their own text hold dates that can
        // be read but do not fit the patient or the test.
        const QString refusal = date.refusal ? QString::fromUtf8(date.refusal)
                                             : QStringLiteral("/%1: date \"%2\"").arg(date.key, date.text);
        EXPECT_TRUE(error.contains(refusal)) << error.toStdString();
        // The archive as the user picked it, never the folder it was unpacked into.
        EXPECT_TRUE(error.startsWith(QStringLiteral("\"%1\"").arg(archive()))) << error.toStdString();
        EXPECT_FALSE(error.contains(QStringLiteral("/proc/"))) << error.toStdString();
        EXPECT_EQ(storedElsewhere(), nullptr);
        // storedElsewhere() is null for a patient without tests too, so a patient left behind
        // needs this check of its own.
        EXPECT_TRUE(Patient::myPatients().value_or(QList<Patient*>{}).isEmpty()) << "no patient of the refused archive";
        return;
    }
    ASSERT_NE(imported, nullptr) << error.toStdString();
    const StressTest* stored = storedElsewhere();
    ASSERT_NE(stored, nullptr);
    // A birthday counts as a day and is compared without its time; a test's date is compared as a
    // moment.
    if (QByteArray(date.key) == "birthday")
        EXPECT_EQ(stored->patient()->birthday(), date.kept.date());
    else
        EXPECT_EQ(stored->date(), date.kept);
}

// Fixed to UTC so that date() gives back the day written in the row, whatever zone the tests run
// in.
QDateTime utc(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0), Qt::UTC);
}

// The two midnight rows are 23 hours apart and mean the same day: 1961-04-11 11:00 plus 13 hours
// and 1961-04-12 10:00 minus 10 hours are both midnight on 12 April. The row with 8038 years is
// 9999 less 1961, a date that can be read but gives an impossible age.
INSTANTIATE_TEST_SUITE_P(
    PatientsWhole, ReceivedDates,
    ::testing::Values(ReceivedDate{"born_1925", "birthday", "1925-06-01T00:00:00Z", utc(1925, 6, 1)},
                      ReceivedDate{"born_older_than_anyone_lives", "birthday", "1800-06-01T10:00:00Z", {},
                                   "The patient's birthday 1800-06-01 makes them"},
                      ReceivedDate{"born_after_the_test", "birthday", "9999-12-31T00:00:00Z", {},
                                   "The patient's birthday 9999-12-31 falls after its test_date"},
                      ReceivedDate{"tested_before_the_birthday", "test_date", "0001-01-02T00:00:00Z", {},
                                   "falls after its test_date 0001-01-02"},
                      ReceivedDate{"born_at_midnight_in_utc_plus_13", "birthday", "1961-04-11T11:00:00Z",
                                   utc(1961, 4, 12)},
                      ReceivedDate{"born_at_midnight_in_utc_minus_10", "birthday", "1961-04-12T10:00:00Z",
                                   utc(1961, 4, 12)},
                      ReceivedDate{"tested_9999_12_31", "test_date", "9999-12-31T00:00:00Z", {},
                                   "The patient's birthday 1961-04-12 makes them 8038 years old at its test_date "
                                   "9999-12-31"},
                      ReceivedDate{"born_in_the_year_10000", "birthday", "10000-01-01T00:00:00Z", {}},
                      ReceivedDate{"born_on_no_day", "birthday", "1925-13-45T00:00:00Z", {}},
                      ReceivedDate{"tested_in_the_year_0", "test_date", "0000-06-01T00:00:00Z", {}}),
    [](const auto& info) { return std::string(info.param.label); });

// The stop reason as long as its editor takes it, with the end notes the program adds to it.
struct EndNotes
{
    const char* label;
    std::function<void(StressTest&)> add;
};

void PrintTo(const EndNotes& notes, std::ostream* out)
{
    *out << notes.label;
}

class NotedStopReason : public PatientsWhole, public ::testing::WithParamInterface<EndNotes>
{
};

TEST_P(NotedStopReason, ExportsAndImportsWhole)
{
    // Filled to the editor's limit before the notes are added, so the text exported is longer than
    // a user could type and the import has to allow for the notes on top.
    test_->stopReason = QString(StressTest::kMaxFreeTextLength, u'S');
    GetParam().add(*test_);
    const QString stopReason = test_->stopReason();
    exportFinishedTest();
    QString error;
    ASSERT_NE(importElsewhere(error), nullptr) << error.toStdString();
    const StressTest* stored = storedElsewhere();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->stopReason(), stopReason);
}

std::function<void(StressTest&)> line(const QString& text)
{
    // Copies the text, as the string passed to line() may be a temporary that is gone when the
    // closure runs.
    return [text](StressTest& test) { TestEndNote::add(test, text); };
}

// Every line at its longest, as a test of the longest recording may have them all.
void everyNoteAtItsLongest(StressTest& test)
{
    // Expects a stop reason already filled to the editor's limit, since the length checked at the
    // end counts that text as well as the notes.
    const float longest = float(TestArchivePlan::kLongestPhaseSeconds);
    // The line a completion adds, or one an earlier version added, which an archive may hold.
    QList<QString> endings{TestEndNote::kEarlierInterrupted, TestEndNote::kEarlierEndNotSaved,
                           TestEndNote::kEarlierEndNotKept, TestEndNote::kEarlierEndNotCompleted};
    // Five endings at two places each give ten lines, which with the four earlier ones make
    // fourteen candidates. The longest of them stands for the one ending line a test has.
    for (const QString& how : {TestEndNote::kInterrupted, TestEndNote::kEndNotSaved, TestEndNote::kEndNotSavedFull,
                               TestEndNote::kEndNotKept, TestEndNote::kEndNotCompleted}) {
        for (const CompletedAt at : {CompletedAt::kStart, CompletedAt::kOpening})
            endings.append(TestEndNote::completedLine(how, at));
    }
    TestEndNote::add(test, *std::max_element(endings.begin(), endings.end(),
                                             [](const QString& a, const QString& b) { return a.size() < b.size(); }));
    TestEndNote::add(test, TestEndNote::savedUntilText(longest - 1));
    TestEndNote::add(test, TestEndNote::savedUntilText(longest));
    TestEndNote::add(test, TestEndNote::phaseSavedUntilText(TestEndNote::kDeepBreathing, longest));
    TestEndNote::add(test, TestEndNote::phaseSavedUntilText(TestEndNote::kWarmUp, longest));
    // One of the two texts is used, and the longer one gives the worst case, whichever that is
    // after a change of wording.
    const bool neverMadeLonger = TestEndNote::kMarksNeverMade.size() > TestEndNote::kMarksRefused.size();
    TestEndNote::markStagesNotKnownAfter(test, longest,
                                         neverMadeLonger ? TestEndNote::kMarksNeverMade : TestEndNote::kMarksRefused);
    // Checked for equality and not as an upper limit: a note that grows, or a limit raised without
    // need, fails here until the two agree again.
    EXPECT_EQ(test.stopReason().size(), TestArchivePlan::maxStopReasonLength());
}

// The single-note rows show which note is at fault when one does not come through; the last row
// tests the greatest length they can reach together.
INSTANTIATE_TEST_SUITE_P(
    PatientsWhole, NotedStopReason,
    ::testing::Values(
        EndNotes{"interrupted", line(TestEndNote::completedLine(TestEndNote::kInterrupted, CompletedAt::kOpening))},
        EndNotes{"end_not_saved", line(TestEndNote::completedLine(TestEndNote::kEndNotSaved, CompletedAt::kOpening))},
        EndNotes{"end_not_kept", line(TestEndNote::completedLine(TestEndNote::kEndNotKept, CompletedAt::kOpening))},
        EndNotes{"end_not_completed", line(TestEndNote::completedLine(TestEndNote::kEndNotCompleted, CompletedAt::kOpening))},
        EndNotes{"recording_saved_until", [](StressTest& test) { TestEndNote::markSavedUntil(test, 11.0f); }},
        EndNotes{"deep_breathing_saved_until",
                 line(TestEndNote::phaseSavedUntilText(TestEndNote::kDeepBreathing, 45.0f))},
        EndNotes{"warm_up_saved_until", line(TestEndNote::phaseSavedUntilText(TestEndNote::kWarmUp, 45.0f))},
        EndNotes{"stages_not_known",
                 [](StressTest& test) {
                     TestEndNote::markStagesNotKnownAfter(test, 5.0f, TestEndNote::kMarksNeverMade);
                 }},
        EndNotes{"every_note_at_its_longest", everyNoteAtItsLongest}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace corvana
