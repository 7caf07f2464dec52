#include "app/settings/UISettingsEventView.h"
#include "ecgtools/controls/UIStandardCheckBoxButton.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardLabel.h"
#include "ecgtools/util/EcgBatch.h"

#include "tests/app/settings/SettingsFixture.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <functional>

namespace corvana {
namespace {

using test::SectionTest;
using test::kPanel;
using test::kScale;

using EventSection = SectionTest;

struct StoredNumberCase
{
    const char* name;
    const char* key;
    QVariant value;
    std::function<double(const UISettingsEventView&)> getter;
    double expected;
    friend void PrintTo(const StoredNumberCase& c, std::ostream* os) { *os << c.name; }
};

class EventGetters : public SectionTest, public testing::WithParamInterface<StoredNumberCase>
{
};

// Whatever the file holds, the deciders compare against the numbers the section offers.
TEST_P(EventGetters, KeepStoredNumbersInsideTheOfferedRange)
{
    const StoredNumberCase& c = GetParam();
    store({{c.key, c.value}});
    const UISettingsEventView view(kPanel, *settings, kScale);
    EXPECT_FLOAT_EQ(float(c.getter(view)), float(c.expected));
}

const auto kDuration = [](const UISettingsEventView& v) { return double(v.stDuration()); };
const auto kSys = [](const UISettingsEventView& v) { return double(v.BPSys()); };
const auto kDia = [](const UISettingsEventView& v) { return double(v.BPDia()); };
const auto kElevation = [](const UISettingsEventView& v) { return double(v.stElevation()); };
const auto kDeltaDepression = [](const UISettingsEventView& v) { return double(v.deltaSTDepression()); };
const auto kSpO2Value = [](const UISettingsEventView& v) { return double(v.eventSpO2Value()); };
const auto kSpO2Duration = [](const UISettingsEventView& v) { return double(v.eventSpO2Duration()); };

INSTANTIATE_TEST_SUITE_P(
    Stored, EventGetters,
    testing::Values(StoredNumberCase{"DurationAbsent", "st_duration", QVariant(), kDuration, 60},
                    StoredNumberCase{"DurationZero", "st_duration", QStringLiteral("0"), kDuration, 60},
                    StoredNumberCase{"DurationText", "st_duration", QStringLiteral("one minute"), kDuration, 60},
                    StoredNumberCase{"DurationShort", "st_duration", QStringLiteral("10"), kDuration, 30},
                    StoredNumberCase{"DurationLong", "st_duration", 500, kDuration, 120},
                    StoredNumberCase{"SysAbsent", "sys", QVariant(), kSys, 150},
                    StoredNumberCase{"SysZero", "sys", QStringLiteral("0"), kSys, 150},
                    StoredNumberCase{"SysHigh", "sys", QStringLiteral("250"), kSys, 180},
                    StoredNumberCase{"DiaZero", "dia", 0, kDia, 100},
                    StoredNumberCase{"ElevationAbsent", "ST_ELEVATION_KEY", QVariant(), kElevation, 0.1},
                    StoredNumberCase{"ElevationHigh", "ST_ELEVATION_KEY", 0.7, kElevation, 0.5},
                    StoredNumberCase{"DeltaNegative", "DELTA_ST_DEPRESSION_KEY", -0.2, kDeltaDepression, 0.1},
                    StoredNumberCase{"SpO2Low", "event_spo2_value", QStringLiteral("80"), kSpO2Value, 85},
                    StoredNumberCase{"SpO2DurationShort", "event_spo2_duration", QStringLiteral("3"), kSpO2Duration, 10},
                    StoredNumberCase{"SpO2DurationLong", "event_spo2_duration", QStringLiteral("45"), kSpO2Duration, 30}),
    [](const testing::TestParamInfo<StoredNumberCase>& info) { return std::string(info.param.name); });

TEST_F(EventSection, AStoredZeroLimitDoesNotTurnEveryReadingIntoAnEvent)
{
    store({{"bp_switch", true}, {"sys", QStringLiteral("0")}, {"dia", QVariant()}});
    const UISettingsEventView view(kPanel, *settings, kScale);
    EXPECT_FALSE(view.isAvailableBPEventSys(120, 80));
    EXPECT_TRUE(view.isAvailableBPEventSys(151, 80));
}

TEST_F(EventSection, SavedFieldsStayInsideTheOfferedRange)
{
    UISettingsEventView view(kPanel, *settings, kScale);
    view.stDurationInput()->setText(QStringLiteral("10"));
    view.sysInput()->setText(QStringLiteral("250"));
    view.diaInput()->setText(QStringLiteral("abc"));
    view.spo2DurationInput()->setText(QStringLiteral("3"));
    view.spo2Input()->setText(QStringLiteral("92"));
    view.save();
    EXPECT_EQ(stored("st_duration"), QVariant(QStringLiteral("30")));
    EXPECT_EQ(stored("sys"), QVariant(QStringLiteral("180")));
    EXPECT_EQ(stored("dia"), QVariant(QStringLiteral("100")));
    EXPECT_EQ(stored("event_spo2_duration"), QVariant(QStringLiteral("10")));
    EXPECT_EQ(stored("event_spo2_value"), QVariant(QStringLiteral("92")));
}

struct TypedThresholdCase
{
    uint32_t stUnit;
    const char* typed;
    double storedMv;
};

// ST thresholds are typed in the shown unit and stored in mV, inside the offered range.
TEST_F(EventSection, TypedSTThresholdsAreStoredInMillivolts)
{
    const TypedThresholdCase cases[] = {
        {2, "2", 0.2}, {2, "9", 0.5}, {2, "abc", 0.1}, {3, "0.3", 0.3}, {3, "0.05", 0.1},
    };
    for (const TypedThresholdCase& c : cases) {
        store({{"StUnit", qint64(c.stUnit)}});
        UISettingsEventView view(kPanel, *settings, kScale);
        view.stEleInput()->setText(QString::fromLatin1(c.typed));
        view.save();
        EXPECT_DOUBLE_EQ(stored("ST_ELEVATION_KEY").toDouble(), c.storedMv) << c.typed;
    }
}

TEST_F(EventSection, ThresholdsAreShownInTheSTUnit)
{
    store({{"ST_ELEVATION_KEY", 0.2}, {"DELTA_ST_DEPRESSION_KEY", 0.3}, {"StUnit", qint64(3)}});
    UISettingsEventView view(kPanel, *settings, kScale);
    EXPECT_EQ(view.stEleInput()->text(), QStringLiteral("0.2"));
    EXPECT_EQ(view.stDeltaDepInput()->text(), QStringLiteral("0.3"));
    EXPECT_EQ(view.stUnitLabels().constFirst()->text(), QStringLiteral("mV"));
    EXPECT_FALSE((view.stEleInput()->setText(QStringLiteral("0x2")), view.stEleInput()->available()));

    store({{"StUnit", qint64(2)}});
    view.changeSTLabel();
    EXPECT_EQ(view.stEleInput()->text(), QStringLiteral("2"));
    EXPECT_EQ(view.stDeltaDepInput()->text(), QStringLiteral("3"));
    EXPECT_EQ(view.stEleInput()->helpString(), QStringLiteral("1 - 5"));
    EXPECT_EQ(view.stDeltaDepInput()->helpString(), QStringLiteral("1 - 3"));
}

struct LeadArrayCase
{
    const char* name;
    QVariant stored;
    LeadFlags expected;
    friend void PrintTo(const LeadArrayCase& c, std::ostream* os) { *os << c.name; }
};

class WatchedLeads : public SectionTest, public testing::WithParamInterface<LeadArrayCase>
{
};

// The file decides how many flags there are; the section always watches exactly twelve leads.
TEST_P(WatchedLeads, AreTwelveWhateverTheFileHolds)
{
    store({{"enable_event_leads", GetParam().stored}});
    UISettingsEventView view(kPanel, *settings, kScale);
    EXPECT_EQ(view.enableLead(), GetParam().expected);
    view.save();
    EXPECT_EQ(stored("enable_event_leads").toList().size(), 12);
}

INSTANTIATE_TEST_SUITE_P(
    File, WatchedLeads,
    testing::Values(
        LeadArrayCase{"Short", QVariantList{false, false, false},
                      {false, false, false, true, true, true, true, true, true, true, true, true}},
        LeadArrayCase{"Long", QVariantList(14, false), LeadFlags{}},
        LeadArrayCase{"NoArray", QStringLiteral("all"), {true, true, true, true, true, true, true, true, true, true, true, true}},
        LeadArrayCase{"Absent", QVariant(), {true, true, true, true, true, true, true, true, true, true, true, true}}),
    [](const testing::TestParamInfo<LeadArrayCase>& info) { return std::string(info.param.name); });

TEST_F(EventSection, DecidersFollowTheBoxesAsShown)
{
    UISettingsEventView view(kPanel, *settings, kScale);
    view.leadCheckButtonsArray()[kLeadII]->click();
    EXPECT_FALSE(view.enableLead()[kLeadII]);

    LeadSTValues current{};
    current[kLeadII] = 900;
    current[kLeadV2] = 150;
    const LeadSTValues resting{};
    unsigned answer = EventDecider::kSTNone;
    for (int second = 0; second < view.stDuration(); ++second)
        answer = view.isAvailableSTEventCurrentST(current, resting);
    EXPECT_EQ(answer, EventDecider::kSTElevation);
    EXPECT_EQ(view.STEventReason(answer), QStringLiteral("ST elevation, in V2"));

    view.resetDeciders();
    view.stEleButton()->click();
    for (int second = 0; second < 2 * view.stDuration(); ++second)
        EXPECT_EQ(view.isAvailableSTEventCurrentST(current, resting), EventDecider::kSTNone);
}

} // namespace
} // namespace corvana
