#include "app/monitor/EventPagePrinter.h"
#include "app/monitor/UIEventPopover.h"
#include "app/records/StressTestPages.h"
#include "app/report/PrintPageSettings.h"
#include "app/settings/SettingsStore.h"
#include "app/settings/SettingsViewController.h"
#include "app/settings/UISettingsPrintView.h"
#include "tests/app/monitor/EventTestSupport.h"
#include "tests/app/report/CaptionInk.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"
#include "tests/support/LogWatch.h"

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

namespace corvana {
namespace {

using Kind = ProgressMarker::Kind;

constexpr int kPrintedPageWaitMs = 60000;

class EventPopovers : public test::EventScreen
{
};

TEST(EventPage, ImageStandsBelowTheHeaderBandWithRoomLeftAtTheFoot)
{
    const struct
    {
        QSize page;
        qreal band;
        int imageHeight;
    } cases[] = {
        {{3508, 2480}, 310, 2480 - 422}, // landscape
        {{2480, 3508}, 390, 3508 - 502}, // portrait
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EventPagePrinter::bandHeight(c.page), c.band);
        EXPECT_EQ(EventPagePrinter::eventImageSize(c.page), QSize(c.page.width(), c.imageHeight));
    }
}

TEST_F(EventPopovers, EachKindNamesItsEventAndPrintsUnderItsOwnName)
{
    record(true);
    showTest();
    const struct
    {
        Kind kind;
        QString title;
        QString value;
        const char* fileName;
        const char* jobName;
        const char* alertTitle;
        QSize size;
    } cases[] = {
        // Only the episode's first line.
        {Kind::STEvent, "ST marker", "ST Elevation V2 0.21mV", "STEvent.png", "STEvent", "Remove ST Event?", {244, 149}},
        {Kind::TopSTEvent, "Max ST Elevation", {}, "ST top Event.png", "ST top Event", "Remove Max ST Event?", {245, 154}},
        {Kind::SpO2Event, "SpO2", "89.0%", "SpO2Event.png", "SpO2Event", "Remove SpO2 Event?", {239, 116}},
        {Kind::BPEvent, "BP", {}, "BPEvent.png", "BP Event", "Remove BP?", {264, 149}},
        {Kind::MaxHREvent, "Max HR", "150 bpm", "Max HR Event.png", "Max HR Event", "Remove Max HR Event?", {265, 125}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        auto* popover = qobject_cast<UIEventPopover*>(open(c.kind));
        ASSERT_NE(popover, nullptr);
        EXPECT_TRUE(popover->isVisible());
        EXPECT_EQ(popover->size(), c.size);
        EXPECT_EQ(popover->titleLabel()->text(), c.title);
        if (!c.value.isEmpty()) {
            EXPECT_EQ(popover->infoLabel()->text(), c.value);
        }
        EXPECT_STREQ(popover->actions().fileName, c.fileName);
        EXPECT_STREQ(popover->actions().jobName, c.jobName);
        EXPECT_STREQ(popover->actions().alertTitle, c.alertTitle);
        EXPECT_TRUE(popover->printButton()->isChecked());
        // Opened below its marker.
        const ProgressMarker* marker = markerOf(c.kind);
        EXPECT_EQ(popover->fromViewRect(), QRect(bar->mapToGlobal(marker->pos()), marker->size()));
        EXPECT_GT(popover->y(), popover->fromViewRect().bottom());
        popover->close();
    }
}

TEST_F(EventPopovers, ValueTextsFollowTheRecord)
{
    STTopEvent* any = STTopEvent::create();
    BPEvent* high = Patient::createBPEvent();
    high->systolic = 200.0f;
    high->heartRate = 0.0f;
    const struct
    {
        Kind kind;
        StoredObject* record;
        std::function<void()> change;
        QString title;
    } cases[] = {
        {Kind::TopSTEvent, any, [any] { any->setTopType(0); }, ""},
        {Kind::TopSTEvent, any, [any] { any->setTopType(1); }, "Max ST Depression"},
        {Kind::TopSTEvent, any, [any] { any->setTopType(4); }, "Max DeltaST Elevation"},
        {Kind::TopSTEvent, any, [any] { any->setTopType(5); }, "Max ST Event"},
        {Kind::BPEvent, high, [] {}, "BP"},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_EQ(UIEventPopover::titleFor(c.kind, c.record), c.title);
    }
    // A rate of 0 counts as 80 bpm in the product.
    EXPECT_EQ(UIEventPopover::valuesFor(Kind::BPEvent, high, 0).value(1), "HR*BP: 16000 bpm*mmHg");
    STEvent* plain = Patient::createSTEvent();
    plain->note = QStringLiteral("ST Depression V5 -0.12mV");
    EXPECT_EQ(UIEventPopover::valuesFor(Kind::STEvent, plain, 0), QStringList{"ST Depression V5 -0.12mV"});
}

TEST_F(EventPopovers, DeleteAsksFirstThenClosesAndRemovesTheEvent)
{
    record(true);
    showTest();
    EventPopoverBase* popover = open(Kind::SpO2Event);
    ASSERT_NE(popover, nullptr);
    popover->deleteAction();
    ASSERT_NE(popover->confirmation(), nullptr);
    EXPECT_EQ(popover->confirmation()->text(), "Do you want to remove this SpO2 event?");
    answer(popover->confirmation(), "Cancel");
    QApplication::processEvents();
    EXPECT_TRUE(popover->isVisible());
    EXPECT_EQ(test->mySpO2s().size(), 1);

    QPointer<EventPopoverBase> closing = popover;
    popover->deleteAction();
    answer(popover->confirmation(), "Remove");
    ASSERT_TRUE(test::waitUntil([&] { return test->mySpO2s().isEmpty(); }));
    EXPECT_TRUE(closing.isNull() || !closing->isVisible());
    EXPECT_TRUE(bar->markers(Kind::SpO2Event).isEmpty());
}

// Print reads the exercise files of a finished test under review and the working files while
// a test runs; with no ECG for the event it says so and stays open rather than send a page
// without the event.
TEST_F(EventPopovers, PrintSendsThePageOfTheFilesOnShowOrTellsWhyNot)
{
    const struct
    {
        int64_t state;
        bool finished;
        bool printed;
    } cases[] = {
        // The working set first: finishing turns it into the exercise files for good.
        {test::NotingHost::kExerciseState, false, true},
        {test::NotingHost::kReviewState, false, false},
        {test::NotingHost::kReviewState, true, true},
        {test::NotingHost::kExerciseState, true, false},
    };
    startPrintService();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << (c.finished ? " finished" : " working"));
        pages.clear();
        files.reStart();
        record(c.finished);
        host.state = c.state;
        showTest();
        QPointer<EventPopoverBase> popover = open(Kind::STEvent);
        ASSERT_FALSE(popover.isNull());
        test::LogWatch failure(QStringLiteral("Create ST event image failed."));
        QStringList told;
        const QObject listening;
        QObject::connect(&PelkPoster::shared(), &PelkPoster::uploadFinished, &listening,
                         [&](bool, const QString& message) { told << message; });
        popover->printButtonAction();
        EXPECT_TRUE(popover.isNull() || popover->printButton()->isChecked());
        if (c.printed) {
            // The page goes through the whole print pipeline: a loaded machine may take a while.
            ASSERT_TRUE(test::waitUntil([&] { return !pages.isEmpty(); }, kPrintedPageWaitMs))
                << "no page reached the print service";
            EXPECT_TRUE(pages.first().endsWith("STEvent.png")) << pages.first().toStdString();
            // Once, where the page went: this service keeps pages and prints none.
            ASSERT_TRUE(test::waitUntil([&] { return !told.isEmpty(); }, kPrintedPageWaitMs));
            EXPECT_EQ(told, QStringList{QStringLiteral("No printer: kept as Documents/Corvana Prints/")
                                        + QFileInfo(pages.first()).fileName()});
            const QImage page(pages.first());
            EXPECT_FALSE(page.isNull());
            EXPECT_TRUE(test::saveArtefact(page.scaledToWidth(1200, Qt::SmoothTransformation),
                                           QStringLiteral("event-page")));
            EXPECT_TRUE(popover.isNull() || !popover->isVisible());
            EXPECT_FALSE(failure.seen());
        } else {
            EXPECT_TRUE(failure.seen());
            EXPECT_TRUE(popover->isVisible());
            bool told = false;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                    told = told || box->text() == "Create ST event image failed.";
            EXPECT_TRUE(told);
            popover->close();
        }
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(widget))
                widget->close();
    }
}

TEST_F(EventPopovers, RecordWithoutTestIsNotPrinted)
{
    record(true);
    showTest();
    EventPopoverBase* popover = open(Kind::BPEvent);
    ASSERT_NE(popover, nullptr);
    static_cast<BPEvent*>(popover->record())->test = nullptr;
    test::LogWatch missing(QStringLiteral("No Test for continue."));
    popover->printButtonAction();
    EXPECT_TRUE(missing.seen());
    EXPECT_TRUE(popover->isVisible());
}

// The print layout chosen in the settings for as long as it lives: one with a rhythm lead,
// printed as one stretch; the settings it changed are put back afterwards.
class ChosenLayout
{
public:
    explicit ChosenLayout(const char* chosen)
    {
        for (const char* key : kKeys) {
            const QString name = QString::fromLatin1(key);
            previous_.append(store().value(name));
            store().setValue(name, qstrcmp(key, chosen) == 0);
        }
        reload();
    }
    ~ChosenLayout()
    {
        for (qsizetype i = 0; i < previous_.size(); ++i) {
            const QString name = QString::fromLatin1(kKeys[i]);
            if (previous_[i].isValid())
                store().setValue(name, previous_[i]);
            else
                store().remove(name);
        }
        reload();
    }

private:
    static constexpr const char* kKeys[] = {"Print_Layout_12x1", "Print_Layout_6x2", "Print_Layout_3x4",
                                            "Print_Layout_Continunce"};
    static SettingsStore& store() { return SettingsViewController::defaultSettings().store(); }
    static void reload()
    {
        SettingsViewController::defaultSettings().viewDidLoad();
        SettingsViewController::defaultSettings().printView()->reloadFromDictionary();
    }
    QVariantList previous_;
};

struct PrintLayoutCase
{
    const char* name;
    const char* key;
    int64_t layout;
};

class EventPrintPage : public EventPopovers, public ::testing::WithParamInterface<PrintLayoutCase>
{
};

// The page a pop-over prints gives the event's own time in its caption, not its strip's start.
TEST_P(EventPrintPage, GivesTheEventsOwnTime)
{
    const ChosenLayout chosen(GetParam().key);
    ASSERT_EQ(PrintPageSettings::current().layout, GetParam().layout);
    record(true);
    showTest();
    EventPopoverBase* popover = open(Kind::STEvent);
    ASSERT_NE(popover, nullptr);
    // What the pop-over's Print composes for a finished test under review.
    const QImage page = EventPagePrinter::page(*test, files, NSStressTestDataManager::kRunning, *popover->record());
    popover->close();
    ASSERT_FALSE(page.isNull());
    test::keepForLooking(page, QStringLiteral("event_print_%1").arg(QLatin1String(GetParam().name)));

    const float second = episode->atSecond();
    const QString event = StressTestPages::timeText(second);
    const QString strip = StressTestPages::timeText(
        StressTestPages::eventWindow(second, page.width(), EventPagePrinter::kPaperSpeed, GetParam().layout).from);
    ASSERT_NE(event, strip);
    const int top = int(EventPagePrinter::bandHeight(page.size()));
    EXPECT_GT(test::captionInkShown(page, top, 1, event, strip), 0.9) << event.toStdString();
    EXPECT_LT(test::captionInkShown(page, top, 1, strip, event), 0.5) << strip.toStdString();
}

// An event's printed page holds the recorded ECG only, as the report's event pages do: not the
// review's shaded box over the rhythm lead.
TEST_P(EventPrintPage, CarriesNoSelectionBox)
{
    const ChosenLayout chosen(GetParam().key);
    NSStressTestDataManager traced;
    ManualEvent* mark = nullptr;
    StressTest* marked = test::RecordedTestMaker::markedAt40(traced, mark);
    const QImage page = EventPagePrinter::page(*marked, traced, NSStressTestDataManager::kRunning, *mark);
    ASSERT_FALSE(page.isNull());
    test::keepForLooking(page, QStringLiteral("event_print_traced_%1").arg(QLatin1String(GetParam().name)));
    EXPECT_EQ(test::countColor(page, page.rect(), test::kSelectionBoxInk, 10), 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, EventPrintPage,
                         ::testing::Values(PrintLayoutCase{"3x4", "Print_Layout_3x4", PrintPageSettings::kLayout3x4},
                                           PrintLayoutCase{"6x2", "Print_Layout_6x2", PrintPageSettings::kLayout6x2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventPopovers, LookRightOverTheBar)
{
    record(true);
    showTest();
    QImage sheet(QSize(1200, 560), QImage::Format_ARGB32);
    sheet.fill(QColor("#f4f7f8"));
    QPainter painter(&sheet);
    painter.drawImage(0, 0, bar->grab().toImage());
    int x = 0;
    for (const Kind kind : {Kind::STEvent, Kind::TopSTEvent, Kind::BPEvent, Kind::MaxHREvent}) {
        EventPopoverBase* popover = open(kind);
        ASSERT_NE(popover, nullptr);
        const QImage look = popover->grab().toImage();
        painter.drawImage(x, 330, look);
        x += look.width() + 20;
        popover->close();
    }
    painter.end();
    EXPECT_TRUE(test::saveArtefact(sheet, QStringLiteral("event-popovers")));
}

} // namespace
} // namespace corvana
