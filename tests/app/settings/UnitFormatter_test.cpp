#include "app/settings/UnitFormatter.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

const QLocale kUS(QLocale::English, QLocale::UnitedStates);
const QLocale kGermany(QLocale::German, QLocale::Germany);

struct BodyCase
{
    const char* name;
    bool height;
    float value;
    uint32_t unit;
    QLocale locale;
    const char* text;
    friend void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }
};

class BodyText : public testing::TestWithParam<BodyCase>
{
};

TEST_P(BodyText, IsWholeUnits)
{
    const BodyCase& c = GetParam();
    const QString text = c.height ? UnitFormatter::heightString(c.value, c.unit, c.locale)
                                  : UnitFormatter::weightString(c.value, c.unit, c.locale);
    EXPECT_EQ(text, QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Units, BodyText,
    testing::Values(BodyCase{"Height175cmInFeet", true, 175, kUnitImperial, kGermany, "5 ft 9 in"},
                    // 71.85 in: the whole height is rounded first, never "5 ft 12 in".
                    BodyCase{"Height182_5cmInFeet", true, 182.5f, kUnitImperial, kGermany, "6 ft 0 in"},
                    BodyCase{"Height175cm", true, 175, kUnitMetric, kUS, "175 cm"},
                    BodyCase{"HeightLocaleMetric", true, 170.4f, kUnitLocale, kGermany, "170 cm"},
                    BodyCase{"HeightLocaleImperial", true, 175, kUnitLocale, kUS, "5 ft 9 in"},
                    BodyCase{"HeightUnknownCodeIsLocale", true, 175, 7, kGermany, "175 cm"},
                    BodyCase{"Weight70kgInPounds", false, 70, kUnitImperial, kGermany, "154 lb"},
                    BodyCase{"Weight70kg", false, 70.4f, kUnitMetric, kUS, "70 kg"},
                    BodyCase{"WeightLocaleImperial", false, 70, kUnitLocale, kUS, "154 lb"},
                    BodyCase{"WeightLocaleMetric", false, 70, kUnitLocale, kGermany, "70 kg"},
                    // Rounding to whole units, either side of a half.
                    BodyCase{"Weight70_49kg", false, 70.49f, kUnitMetric, kUS, "70 kg"},
                    BodyCase{"Weight70_51kg", false, 70.51f, kUnitMetric, kUS, "71 kg"},
                    BodyCase{"Weight0_2267kgInPounds", false, 0.2267f, kUnitImperial, kUS, "0 lb"},
                    BodyCase{"Weight0_2269kgInPounds", false, 0.2269f, kUnitImperial, kUS, "1 lb"},
                    BodyCase{"HeightOneFootExactly", true, 30.48f, kUnitImperial, kUS, "1 ft 0 in"},
                    BodyCase{"Height11_54inRoundsToAFoot", true, 29.3f, kUnitImperial, kUS, "1 ft 0 in"},
                    BodyCase{"Height11_42inStays", true, 29.0f, kUnitImperial, kUS, "0 ft 11 in"},
                    BodyCase{"Height169_49cm", true, 169.49f, kUnitMetric, kUS, "169 cm"}),
    [](const testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

TEST(UnitFormatter, PickListsSpanTheBodyRange)
{
    struct Case
    {
        NSItemObjects items;
        int count;
        float first;
        float lastAtMost;
        const char* firstText;
    };
    const Case cases[] = {
        {UnitFormatter::weightItems(kUnitMetric, kUS), 250, 5, 254, "5 kg"},
        {UnitFormatter::heightItems(kUnitMetric, kUS), 206, 44, 249, "44 cm"},
        {UnitFormatter::weightItems(kUnitImperial, kUS), 431, 4.536f, 200, "10 lb"},
        {UnitFormatter::heightItems(kUnitImperial, kUS), 68, 43.238f, 250, "1 ft 5 in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstText);
        ASSERT_EQ(c.items.size(), c.count);
        EXPECT_FLOAT_EQ(c.items.constFirst().inner(), c.first);
        EXPECT_EQ(c.items.constFirst().str(), QString::fromLatin1(c.firstText));
        EXPECT_LE(c.items.constLast().inner(), c.lastAtMost);
    }
}

TEST(UnitFormatter, STTextsAndInputFollowTheUnit)
{
    EXPECT_EQ(UnitFormatter::stValueText(0.15f, kSTUnitMm), QStringLiteral("1.50"));
    EXPECT_EQ(UnitFormatter::stValueText(0.15f, kSTUnitMv), QStringLiteral("0.150"));
    EXPECT_EQ(UnitFormatter::stSlopeValueText(-0.025f, kSTUnitMm), QStringLiteral("-0.25"));
    // A value that rounds to zero has no sign.
    EXPECT_EQ(UnitFormatter::stValueText(-0.0004f, kSTUnitMm), QStringLiteral("0.00"));
    EXPECT_EQ(UnitFormatter::stValueText(-0.0004f, kSTUnitMv), QStringLiteral("0.000"));
    EXPECT_EQ(UnitFormatter::stSlopeValueText(-0.0004f, kSTUnitMm), QStringLiteral("0.00"));
    EXPECT_EQ(UnitFormatter::stSlopeUnitString(kSTUnitMm), QStringLiteral("mm/s"));
    EXPECT_EQ(UnitFormatter::stSlopeUnitString(kSTUnitMv), QStringLiteral("mV/s"));
    EXPECT_FLOAT_EQ(UnitFormatter::stValueFromInput(1.5f, kSTUnitMm), 0.15f);
    EXPECT_FLOAT_EQ(UnitFormatter::stValueFromInput(1.5f, kSTUnitMv), 1.5f);
    EXPECT_FLOAT_EQ(UnitFormatter::stSlopeFromInput(-0.25f, kSTUnitMm), -0.025f);
    // A missing unit formats as mV but names no unit on the event labels.
    EXPECT_EQ(UnitFormatter::stUnitString(0), QStringLiteral("mV"));
    EXPECT_EQ(UnitFormatter::stStringFor(0), QString());
    EXPECT_EQ(UnitFormatter::stStringFor(kSTUnitMm), QStringLiteral("mm"));
    EXPECT_EQ(UnitFormatter::stStringFor(kSTUnitMv), QStringLiteral("mV"));
}

// Every unit setting names only the codes 2 and 3; a missing (0) or foreign code names nothing.
TEST(UnitFormatter, UnitNamesOfEachCode)
{
    struct Case
    {
        uint32_t code;
        const char* st;
        const char* speed;
        const char* power;
        const char* bp;
    };
    const Case cases[] = {
        {0, "", "", "", ""},
        {1, "", "", "", ""},
        {2, "mm", "km/h", "W", "mmHg"},
        {3, "mV", "m/h", "Unknow", "kpa"},
        {4, "", "", "", ""},
        {UINT32_MAX, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(UnitFormatter::stStringFor(c.code), QString::fromLatin1(c.st));
        EXPECT_EQ(UnitFormatter::speedStringFor(c.code), QString::fromLatin1(c.speed));
        EXPECT_EQ(UnitFormatter::powerStringFor(c.code), QString::fromLatin1(c.power));
        EXPECT_EQ(UnitFormatter::bpStringFor(c.code), QString::fromLatin1(c.bp));
    }
}

} // namespace
} // namespace corvana
