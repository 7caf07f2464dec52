// What reaches the program from outside its own hands: another user's connection flood on the
// print service while the program prints, and test archives received from elsewhere.
#include "app/records/StressImportExportObject.h"
#include "app/report/PelkPoster.h"
#include "tests/app/records/ArchiveTestSupport.h"
#include "app/report/UIReportViewController.h"
#include "platform/documents/DocumentsFolder.h"
#include "tests/app/report/PrintErrorAlerts.h"
#include "tests/app/report/PrintSettingsRecords.h"
#include "tests/app/report/RawHttpListener.h"
#include "tests/app/report/RecordedTestFixture.h"
#include "tests/support/OpenAlerts.h"
#include "tests/support/OtherUserChild.h"
#include "tests/support/PagePng.h"
#include "tests/support/PrintServiceProcess.h"
#include "tests/support/QtApp.h"
#include "tests/support/SyntheticEcg.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace corvana {
namespace {

constexpr int kWaitMs = 120000;
// Far longer than a page takes through the flood on a loaded machine, far shorter than waiting
// behind it: a connection the full queue dropped is tried again by the system after 1, 3, 7, 15
// and 31 s.
constexpr qint64 kBehindTheFloodMs = 10000;
// Another user's process that opens connections to the port as fast as it can and sends nothing
// on them, keeping the newest open; killed with the object. It tells each time it has opened as
// many as it keeps.
class ConnectionFlood
{
public:
    static constexpr int kHeld = 800;

    explicit ConnectionFlood(quint16 port) : child_(test::kNobody, [port](int started) { flood(port, started); })
    {
        char started = 0;
        started_ = child_.started() && ::read(child_.report(), &started, 1) == 1;
    }

    bool running() const { return started_; }

    // Whether the flood opened twice as many connections as it keeps from now on: whatever
    // stood idle at the service meanwhile met a full house of them.
    bool turnedOver()
    {
        // Rounds told before now are no news.
        while (told(0)) {
        }
        const QDeadlineTimer deadline(kWaitMs);
        return told(deadline.remainingTime()) && told(deadline.remainingTime());
    }

private:
    // Whether the flood told of a round within `ms`.
    bool told(qint64 ms) const
    {
        pollfd ready{child_.report(), POLLIN, 0};
        char round = 0;
        return ::poll(&ready, 1, int(ms)) > 0 && ::read(child_.report(), &round, 1) == 1;
    }

    // In the child, as the other user.
    [[noreturn]] static void flood(quint16 port, int started)
    {
        if (::write(started, "s", 1) != 1)
            _exit(1);
        // The reader is told of rounds when it asks; the flood never waits on it.
        ::fcntl(started, F_SETFL, O_NONBLOCK);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        int held[kHeld];
        for (int& fd : held)
            fd = -1;
        for (unsigned next = 0;; next = (next + 1) % kHeld) {
            if (next == 0)
                (void)!::write(started, "r", 1);
            if (held[next] >= 0)
                ::close(held[next]);
            held[next] = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (held[next] >= 0)
                connect(held[next], reinterpret_cast<const sockaddr*>(&address), sizeof address);
        }
    }

    test::OtherUserChild child_;
    bool started_ = false;
};

// A recorded test as the program keeps it: a resting ECG with its rate, exercise recordings,
// events and the maximum heart rate.
class FromOutside : public test::PrintSettingsKept<test::RecordedTest>
{
protected:
    static constexpr int kRate = 500;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PrintSettingsKept::SetUp());
        // The settings panels the print choices live on.
        PrintPageSettings::printView();
        resting_->setECG(restingEcg(), kRate);
        bp(30.0f, 150.0f, 85.0f);
        manual(40.0f, QStringLiteral("Dyspnoea"));
        stEvent(50.0f, QStringLiteral("ST down"));
        MaxHREvent* maxHR = Patient::createMaxHREvent();
        maxHR->second = 149.0f;
        maxHR->hr = 154.0f;
        maxHR->test = test_;
        test_->maxHREvent = maxHR;
        ASSERT_TRUE(test_->save());
    }
    void TearDown() override
    {
        window_.reset();
        test::closePrintErrorAlerts();
        test::closeAlerts();
        PrintSettingsKept::TearDown();
    }

    // The resting level's ten seconds of ECG.
    static EcgBatch restingEcg()
    {
        EcgBatch ecg;
        for (std::vector<int16_t>& lead : ecg)
            for (int i = 0; i < 10 * kRate; ++i)
                lead.push_back(int16_t(test::syntheticBeatUv(double(i % kRate) * 1000.0 / kRate - 500.0)));
        return ecg;
    }
    static qsizetype stored(const QString& entity)
    {
        return RecordStore::shared().fetch(entity).value_or(QList<StoredObject*>()).size();
    }

    // What became of one page sent with `poster`; `started` is given its upload.
    struct Sent
    {
        bool answered = false;
        bool ok = false;
        QString told;
        qint64 ms = 0;
    };
    static Sent send(PelkPoster& poster, const std::function<void(QNetworkReply*)>& started = {})
    {
        Sent sent;
        const QObject listening;
        QObject::connect(&poster, &PelkPoster::uploadFinished, &listening, [&](bool ok, const QString& message) {
            sent.answered = true;
            sent.ok = ok;
            sent.told = message;
        });
        QElapsedTimer timer;
        timer.start();
        poster.postData(test::pagePng(), QStringLiteral("autoPrint.png"), QStringLiteral("Corvana"));
        if (started && poster.task())
            started(poster.task());
        test::waitUntil([&] { return sent.answered; }, kWaitMs);
        sent.ms = timer.elapsed();
        return sent;
    }

    QTemporaryDir folder_;
    std::unique_ptr<UIReportViewController> window_;
};

// The program, which printed before, prints page after page while another user floods the
// service with connections that send nothing: every page arrives, none ends in "Print Error",
// and none waits behind the flood. The program's connection carried the key, so it is never
// the one that gives way to the flood's: no page has to connect anew through the flood.
TEST_F(FromOutside, ThePagesGetThroughAnotherUsersConnectionFlood)
{
    constexpr int kPages = 30;
    if (geteuid() != 0)
        GTEST_SKIP() << "another user's flood needs root to start it";
    test::PrintServiceProcess service(folder_.path());
    ASSERT_NE(service.port(), 0) << service.errors().toStdString();
    PelkPoster poster;
    poster.setPort(service.port());
    poster.setKey(service.key());
    QStringList failures;
    qint64 slowestMs = 0;
    int connected = 0;
    const auto print = [&] {
        const Sent sent = send(poster, [&](QNetworkReply* upload) {
            QObject::connect(upload, &QNetworkReply::socketStartedConnecting, upload, [&] { ++connected; });
        });
        slowestMs = std::max(slowestMs, sent.ms);
        if (!sent.answered || !sent.ok)
            failures << (sent.answered ? sent.told : QStringLiteral("no answer"));
    };
    print();
    ASSERT_TRUE(failures.isEmpty()) << "before the flood: " << failures.join(QLatin1Char('\n')).toStdString();

    ConnectionFlood flood(service.port());
    ASSERT_TRUE(flood.running());
    slowestMs = 0;
    connected = 0;
    // Pages come a while apart, as a user prints them: meanwhile the program's connection stands
    // idle among the flood's.
    int printed = 0;
    for (; printed < kPages && failures.isEmpty() && slowestMs < kBehindTheFloodMs; ++printed) {
        ASSERT_TRUE(flood.turnedOver()) << "the flood stopped";
        print();
    }
    const qsizetype kept = QDir(folder_.path()).entryList({QStringLiteral("*.png")}, QDir::Files).size();
    RecordProperty("slowest_ms", int(slowestMs));
    RecordProperty("connected_anew", connected);
    EXPECT_EQ(connected, 0) << "the program's connection gave way to the flood's: it connected anew " << connected
                            << " times through the flood, its slowest page took " << slowestMs << " ms";
    EXPECT_LT(slowestMs, kBehindTheFloodMs) << "page " << printed << " waited " << slowestMs << " ms behind the flood";
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << printed << " pages failed, the slowest took "
                                    << slowestMs << " ms:\n" << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(kept, printed + 1);
    EXPECT_TRUE(service.running()) << service.errors().toStdString();
}

// Pages sent while another user floods the service, each on a connection of its own, as the
// program's pages are: the first, and those printed longer apart than the service keeps a silent
// connection. Every one is kept long before a connection the full queue dropped is tried again,
// with the open files of a desktop session and with few. The parameter is the service's open-file
// limit.
class FreshConnectionsThroughAFlood : public FromOutside, public testing::WithParamInterface<rlim_t>
{
};

TEST_P(FreshConnectionsThroughAFlood, EachPageIsKeptWhileTheFloodRuns)
{
    constexpr int kPages = 5;
    if (geteuid() != 0)
        GTEST_SKIP() << "another user's flood needs root to start it";
    test::PrintServiceProcess service(folder_.path(), RLIM_INFINITY, GetParam());
    ASSERT_NE(service.port(), 0) << service.errors().toStdString();
    ConnectionFlood flood(service.port());
    ASSERT_TRUE(flood.running());
    qint64 slowestMs = 0;
    QList<qint64> tookMs;
    for (int page = 1; page <= kPages && slowestMs < kBehindTheFloodMs; ++page) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(flood.turnedOver()) << "the flood stopped";
        // A client of its own: no connection of an earlier page is at hand.
        PelkPoster poster;
        poster.setPort(service.port());
        poster.setKey(service.key());
        const Sent sent = send(poster);
        ASSERT_TRUE(sent.answered) << "no answer within " << kWaitMs / 1000 << " s";
        EXPECT_TRUE(sent.ok) << sent.told.toStdString();
        tookMs << sent.ms;
        slowestMs = std::max(slowestMs, sent.ms);
    }
    QStringList figures;
    for (qint64 ms : std::as_const(tookMs))
        figures << QString::number(ms);
    RecordProperty("page_ms", figures.join(QLatin1Char(' ')).toStdString());
    EXPECT_LT(slowestMs, kBehindTheFloodMs) << "a page waited behind the flood; pages took (ms) "
                                            << figures.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(flood.turnedOver()) << "the flood stopped before the pages were kept";
    EXPECT_TRUE(service.running()) << service.errors().toStdString();
}

// A quarter of a desktop session's open files still holds connections for a page and the flood.
INSTANTIATE_TEST_SUITE_P(PrivateFolder, FreshConnectionsThroughAFlood,
                         testing::Values(test::PrintServiceProcess::kDesktopOpenFiles, rlim_t(256)));

// A page whose connection the service dropped before answering is sent once more: once it is
// through, the user hears of nothing but the page; when the second is dropped too, "Print Error".
TEST_F(FromOutside, APageWhoseConnectionWasDroppedIsSentOnceMore)
{
    struct Case
    {
        const char* label;
        int drops;
        bool delivered;
    };
    for (const Case& c : {Case{"dropped once", 1, true}, Case{"dropped every time", 5, false}}) {
        SCOPED_TRACE(c.label);
        test::RawHttpListener listener(200, R"({"files":[{"name":"autoPrint.png"}]})");
        listener.dropNext(c.drops);
        PelkPoster poster;
        poster.setPort(listener.port());
        QList<bool> results;
        QString told;
        QObject::connect(&poster, &PelkPoster::uploadFinished, &poster, [&](bool ok, const QString& message) {
            results.append(ok);
            told = message;
        });
        poster.postData(test::pagePng(), QStringLiteral("autoPrint.png"), QStringLiteral("Corvana"));
        ASSERT_TRUE(test::waitUntil([&] { return !results.isEmpty(); }, kWaitMs));
        QApplication::processEvents();
        EXPECT_EQ(results, QList<bool>{c.delivered});
        EXPECT_EQ(listener.dropped() + listener.requests().size(), 2)
            << "dropped " << listener.dropped() << " times, answered " << listener.requests().size();
        EXPECT_EQ(told.startsWith(QLatin1String(PelkPoster::kErrorTitle)), !c.delivered) << told.toStdString();
    }
}

// A received archive, made by the program's exporter and altered, whose event seconds no
// exercise has, or whose resting level lost its rate: refused with the field named, leaving
// no test, no file and no record behind.
TEST_F(FromOutside, AReceivedArchiveWithImpossibleTimesIsRefusedByItsField)
{
    struct Case
    {
        const char* label;
        std::function<void(QVariantMap&)> alter;
        const char* named;
    };
    // Sets `key` of the first record of the list to `value`.
    const auto firstOf = [](const char* list, const char* key, const QVariant& value) {
        return [=](QVariantMap& info) {
            QVariantList records = info.value(QString::fromLatin1(list)).toList();
            QVariantMap first = records.value(0).toMap();
            first.insert(QString::fromLatin1(key), value);
            records[0] = first;
            info.insert(QString::fromLatin1(list), records);
        };
    };
    const auto maxHRSecond = [](double second) {
        return [=](QVariantMap& info) {
            QVariantMap event = info.value(QStringLiteral("max_hr_event")).toMap();
            event.insert(QStringLiteral("second"), second);
            info.insert(QStringLiteral("max_hr_event"), event);
        };
    };
    const Case cases[] = {
        {"ST event begun at NaN", firstOf("st_evnets", "start", std::numeric_limits<double>::quiet_NaN()),
         "st_evnets 1's start is nan"},
        {"maximum heart rate at 1e30 s", maxHRSecond(1e30), "max_hr_event's second is 1e+30"},
        {"maximum heart rate at NaN", maxHRSecond(std::numeric_limits<double>::quiet_NaN()), "max_hr_event's second"},
        {"blood pressure at -1e9 s", firstOf("bp_results", "time", -1e9), "bp_results 1's time is -1e+09"},
        {"manual mark at 1e30 s", firstOf("st_manual_events", "time", 1e30), "st_manual_events 1's time"},
        {"resting level of rate 0 without its ECG",
         [](QVariantMap& info) {
             QVariantMap resting = info.value(QStringLiteral("pretest_static_key")).toMap();
             resting.insert(QStringLiteral("rate"), 0.0);
             resting.remove(QStringLiteral("ecg"));
             info.insert(QStringLiteral("pretest_static_key"), resting);
         },
         "\"pretest_static_key\" lasted 10 seconds with a rate of 0"},
    };
    const QString exported = docs.filePath(QStringLiteral("Exported.trevan"));
    QString error;
    ASSERT_TRUE(StressImportExportObject::exportStressTest(*test_, exported, &error)) << error.toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString received = folder_.filePath(QStringLiteral("Received.trevan"));
        QFile::remove(received);
        ASSERT_TRUE(QFile::copy(exported, received));
        test::alterInfo(received, c.alter);
        const QStringList filesBefore = test::importLeftovers(docs.path());
        const qsizetype testsBefore = stored(StressTest::kEntity);
        const qsizetype eventsBefore = stored(STEvent::kEntity) + stored(MaxHREvent::kEntity);
        error.clear();
        EXPECT_EQ(StressImportExportObject::importStressTestFromFile(received, &error), nullptr);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.named))) << error.toStdString();
        EXPECT_EQ(test::importLeftovers(docs.path()).join(QLatin1Char(' ')).toStdString(),
                  filesBefore.join(QLatin1Char(' ')).toStdString());
        EXPECT_TRUE(QDir(docs.filePath(QStringLiteral("Import"))).isEmpty());
        EXPECT_EQ(stored(StressTest::kEntity), testsBefore);
        EXPECT_EQ(stored(STEvent::kEntity) + stored(MaxHREvent::kEntity), eventsBefore);
    }
    // The archive as exported comes in.
    StressTest* imported = StressImportExportObject::importStressTestFromFile(exported, &error);
    ASSERT_NE(imported, nullptr) << error.toStdString();
    ASSERT_NE(imported->maxHREvent(), nullptr);
    EXPECT_EQ(imported->maxHREvent()->second(), 149.0f);
}

// A report of many pages (a received test within every limit has over a hundred, minutes of
// work): while Share builds it the window answers, shows how far it got, and its Cancel stops the
// build with no PDF written and nothing to answer.
TEST_F(FromOutside, AReportOfManyPagesShowsItsProgressAndCanBeCancelled)
{
    constexpr int kEvents = 40;
    for (int i = 0; i < kEvents; ++i)
        manual(float(1 + i * 3), QStringLiteral("Mark %1").arg(i + 1));
    ASSERT_TRUE(test_->save());
    include({QStringLiteral("Print_SummaryReport"), QStringLiteral("Print_Stress"), QStringLiteral("Print_Mark")});
    window_ = std::make_unique<UIReportViewController>(&files, 0.4f);
    window_->setTest(test_);
    window_->show();
    QApplication::processEvents();
    const QString pdf = documentsPath(test_->exportPDFSuggestFileName());

    // The user's side while Share works: the timer runs only while the window answers.
    QString shown;
    int madeWhenCancelled = -1;
    int total = 0;
    qint64 longestSilenceMs = 0;
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        longestSilenceMs = std::max(longestSilenceMs, sinceTick.restart());
        auto* progress = window_->findChild<QProgressDialog*>();
        if (madeWhenCancelled >= 0 || !progress || !progress->isVisible() || progress->value() < 2)
            return;
        shown = progress->labelText();
        madeWhenCancelled = progress->value();
        total = progress->maximum();
        QPushButton* cancel = progress->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    user.start(20);
    QElapsedTimer share;
    share.start();
    QTest::mouseClick(window_->shareButton(), Qt::LeftButton);
    const qint64 shareMs = share.elapsed();
    longestSilenceMs = std::max(longestSilenceMs, sinceTick.elapsed());
    user.stop();
    RecordProperty("share_ms", int(shareMs));
    RecordProperty("longest_unanswered_ms", int(longestSilenceMs));

    ASSERT_GE(madeWhenCancelled, 0) << "no progress shown while Share built the report for " << shareMs
                                    << " ms; the window answered nothing for " << longestSilenceMs << " ms";
    EXPECT_TRUE(shown.contains(QStringLiteral("of %1").arg(total))) << shown.toStdString();
    EXPECT_GT(total, kEvents);
    EXPECT_LT(madeWhenCancelled, total);
    EXPECT_FALSE(QFileInfo::exists(pdf)) << "a PDF of a cancelled report";
    EXPECT_EQ(window_->findChild<QFileDialog*>(), nullptr);
    EXPECT_TRUE(test::closeAlerts().isEmpty());
    EXPECT_TRUE(window_->isVisible());
}

} // namespace
} // namespace corvana
