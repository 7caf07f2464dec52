#include "ecgtools/review/UIECGSettingsView.h"
#include "platform/plist/PropertyList.h"

#include "tests/app/settings/SettingsFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvana {
namespace {

// Every key of every settings section, with the type its section stores and the range it
// offers. Numbers kept as text by their section are checked as numbers.
enum class Kind { Bool, Integer, Real, Text, NumberText, BoolArray, TextArray, DictArray, Dict };

struct SeedKey
{
    const char* key;
    Kind kind;
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
};

const SeedKey kSeedKeys[] = {
    // Demo and filter
    {"DemoSignal", Kind::Bool}, {"DemoName", Kind::Text}, {"spo2_base", Kind::Real, 0.90, 1.00},
    {"spo2_scope", Kind::Real, 0, 0.05}, {"lpfilter", Kind::Text}, {"acfilter", Kind::Text}, {"emg", Kind::Bool},
    // Measurement
    {"measure_threshold_hr", Kind::Real, 90, 120}, {"measure_less_jms", Kind::Real, 40, 90},
    {"measure_more_jms", Kind::Real, 40, 90}, {"measure_target_HR_way", Kind::Integer, 1, 2},
    {"measure_target_HR_percent", Kind::Real, 70, 90},
    // Events
    {"enable_event_leads", Kind::BoolArray, 12, 12}, {"ST_ele_switch", Kind::Bool}, {"ST_dep_switch", Kind::Bool},
    {"Delta_ST_ele_switch", Kind::Bool}, {"Delta_ST_dep_switch", Kind::Bool},
    {"ST_ELEVATION_KEY", Kind::Real, 0.1, 0.5}, {"ST_DEPRESSION_KEY", Kind::Real, 0.1, 0.5},
    {"DELTA_ST_ELEVATION_KEY", Kind::Real, 0.1, 0.3}, {"DELTA_ST_DEPRESSION_KEY", Kind::Real, 0.1, 0.3},
    {"st_duration", Kind::NumberText, 30, 120}, {"bp_switch", Kind::Bool}, {"sys", Kind::NumberText, 140, 180},
    {"dia", Kind::NumberText, 90, 120}, {"event_spo2_switch", Kind::Bool},
    {"event_spo2_value", Kind::NumberText, 85, 95}, {"event_spo2_duration", Kind::NumberText, 5, 30},
    // Units
    {"HeightUnit", Kind::Integer, 0, 3}, {"WeightUnit", Kind::Integer, 0, 3}, {"SpeedUnit", Kind::Integer, 2, 3},
    {"PowerUnit", Kind::Integer, 2, 3}, {"BpUnit", Kind::Integer, 2, 3}, {"StUnit", Kind::Integer, 2, 3},
    // Print
    {"Print_Real_Time", Kind::Bool}, {"Print_Title_Institution", Kind::Text}, {"Print_Title_Report", Kind::Text},
    {"Print_isLandScape", Kind::Integer, 0, 1}, {"Print_Layout_12x1", Kind::Bool}, {"Print_Layout_6x2", Kind::Bool},
    {"Print_Layout_3x4", Kind::Bool}, {"Print_Layout_6x2_ExtLead", Kind::Integer, 0, 11},
    {"Print_Layout_3x4_ExtLead", Kind::Integer, 0, 11}, {"Print_Layout_Continunce", Kind::Bool},
    {"Print_Layout_Synchronization", Kind::Bool}, {"Print_SummaryReport", Kind::Bool},
    {"Print_TabularsReport", Kind::Bool}, {"Print_TrendReport", Kind::Bool}, {"Print_CyclesReport", Kind::Bool},
    {"Print_PanoReport", Kind::Bool}, {"Print_Pano_Lead", Kind::Integer, 0, 11}, {"Print_PreTest", Kind::Bool},
    {"Print_Stress", Kind::Bool}, {"Print_Recovery", Kind::Bool}, {"Print_Mark", Kind::Bool},
    {"Print_Calibration_Long_KEY", Kind::Real, 100, 1000}, {"Print_Calibration_Shore_KEY", Kind::Real, 100, 1000},
    // Devices
    {"device_last_type", Kind::Text}, {"device_last_name", Kind::Text}, {"device_last_port", Kind::Text},
    {"device_include_bp", Kind::Bool}, {"device_include_spo2", Kind::Bool}, {"bp_last_port", Kind::Text},
    {"bp_include_spo2", Kind::Bool}, {"spo2_last_name", Kind::Text}, {"spo2_last_port", Kind::Text},
    // ECG display, review and recording; lead groups
    {"ECG_Custom_Selected_Leads", Kind::BoolArray, 12, 12}, {"ECG_Review", Kind::Dict},
    {"review_continunce_mode", Kind::Bool}, {"lineAtcurrentHR", Kind::Bool}, {"custom_wall_key", Kind::DictArray},
    // Text lists
    {"MarkArray", Kind::TextArray}, {"CustomDisagnosis_KEY", Kind::TextArray}, {"Test_reasonArray", Kind::TextArray},
    {"End_of_test_reasonArray", Kind::TextArray}, {"Medical_historyArray", Kind::TextArray},
    {"Test_resultArray", Kind::TextArray}, {"ConclusionArray", Kind::TextArray}, {"MedsArray", Kind::TextArray},
    {"AttendingArray", Kind::TextArray},
    // Main screen
    {"beat_sound", Kind::Bool},
};

QVariantMap seed()
{
    return PropertyList::fromBytes(test::builtInSeed()).toMap();
}

bool allOf(const QVariantList& list, QMetaType::Type type)
{
    return std::all_of(list.cbegin(), list.cend(), [type](const QVariant& v) { return v.typeId() == type; });
}

void expectKind(const SeedKey& k, const QVariant& v)
{
    const auto inRange = [&k](double x) { return x >= k.min && x <= k.max; };
    switch (k.kind) {
    case Kind::Bool:
        EXPECT_EQ(v.typeId(), QMetaType::Bool);
        break;
    case Kind::Integer:
        EXPECT_EQ(v.typeId(), QMetaType::LongLong);
        EXPECT_TRUE(inRange(v.toDouble())) << v.toDouble();
        break;
    case Kind::Real:
        EXPECT_EQ(v.typeId(), QMetaType::Double);
        EXPECT_TRUE(inRange(v.toDouble())) << v.toDouble();
        break;
    case Kind::Text:
        EXPECT_EQ(v.typeId(), QMetaType::QString);
        break;
    case Kind::NumberText: {
        EXPECT_EQ(v.typeId(), QMetaType::QString);
        bool ok = false;
        const double x = v.toString().toDouble(&ok);
        EXPECT_TRUE(ok && inRange(x)) << v.toString().toStdString();
        break;
    }
    case Kind::BoolArray:
        EXPECT_TRUE(allOf(v.toList(), QMetaType::Bool));
        EXPECT_TRUE(inRange(double(v.toList().size())));
        break;
    case Kind::TextArray:
        EXPECT_TRUE(allOf(v.toList(), QMetaType::QString));
        break;
    case Kind::DictArray:
        EXPECT_TRUE(allOf(v.toList(), QMetaType::QVariantMap));
        break;
    case Kind::Dict:
        EXPECT_EQ(v.typeId(), QMetaType::QVariantMap);
        break;
    }
}

TEST(DefaultSettings, HoldEveryKeyOfEverySectionWithinItsRange)
{
    const QVariantMap values = seed();
    ASSERT_FALSE(values.isEmpty());
    for (const SeedKey& k : kSeedKeys) {
        SCOPED_TRACE(k.key);
        const QString key = QString::fromLatin1(k.key);
        ASSERT_TRUE(values.contains(key));
        expectKind(k, values.value(key));
    }
    EXPECT_EQ(values.size(), qsizetype(std::size(kSeedKeys))) << "a seeded key that no section names";
}

TEST(DefaultSettings, DisplaySettingsAreTheEditorsOwnDefaults)
{
    const QVariantMap review = seed().value(QStringLiteral("ECG_Review")).toMap();
    EXPECT_EQ(review.size(), qsizetype(UIECGSettingsView::entries().size() * 5));
    for (const UIECGSettingsView::Entry& entry : UIECGSettingsView::entries()) {
        const QString name = QString::fromLatin1(entry.name);
        SCOPED_TRACE(entry.name);
        EXPECT_FLOAT_EQ(review.value(name + QStringLiteral("Width")).toFloat(), entry.width);
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(review.value(name + QChar("RGBA"[c])).toFloat(), entry.rgba[std::size_t(c)]);
    }
}

} // namespace
} // namespace corvana
