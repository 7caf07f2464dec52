#include "ecgcodes/Kadrith.h"

#include <gtest/gtest.h>

#include <set>

namespace corvana {

namespace {

// English texts of the catalogue used below.
const QString kSinusRhythm = QStringLiteral("Sinus rhythm");
const QString kLeftAxisDeviation = QStringLiteral("Left axis deviation");
constexpr qint64 kSinusRhythmCode = 101;
constexpr qint64 kLeftAxisDeviationCode = 302;
constexpr qint64 kUnlistedCode = 99999;

std::set<qint64> allCodes(const Kadrith& codes)
{
    std::set<qint64> result;
    for (const CodeGroup& group : codes.interpretationCodesGroupsArray()) {
        for (const CodeItem& item : group.items())
            result.insert(item.interpretationCode());
    }
    return result;
}

class EnglishCodes : public ::testing::Test
{
protected:
    void SetUp() override { codes.setCurrentLanguageCode(QStringLiteral("en")); }

    Kadrith codes;
};

} // namespace

TEST(KadrithLanguage, PreferredLanguageChoosesCatalogue)
{
    const struct
    {
        const char* preferred;
        const char* code;
    } cases[] = {
        {"zh-Hant-TW", "hk"}, {"zh_Hant_HK", "hk"}, {"zh-Hant-CN", "hk"}, {"zh-Hant", "hk"},
        // Linux locales name the territory only; Taiwan, Hong Kong and Macao write traditional.
        {"zh-TW", "hk"}, {"zh_HK", "hk"}, {"zh-MO", "hk"}, {"zh_TW.UTF-8", "hk"},
        {"zh-Hans-CN", "zh"}, {"zh_Hans_CN", "zh"}, {"zh-CN", "zh"}, {"zh-SG", "zh"}, {"zh", "zh"},
        {"zh-Hans-HK", "zh"},
        {"fr-CA", "fr"}, {"de_DE", "de"}, {"ja-JP", "ja"}, {"tr", "tr"}, {"EN-us", "en"},
        {"pt-BR", "en"}, {"C", "en"}, {"", "en"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Kadrith::languageCodeForPreferredLanguage(c.preferred), c.code) << c.preferred;
}

TEST(KadrithLanguage, OnlyAvailableCodesAreAccepted)
{
    Kadrith codes;
    codes.setCurrentLanguageCode(QStringLiteral("de"));
    codes.setCurrentLanguageCode(QStringLiteral("pt"));
    EXPECT_EQ(codes.currentLanguageCode(), "de");

    // Upper case is accepted, kept as given, and still finds its (lower-case) catalogue.
    codes.setCurrentLanguageCode(QStringLiteral("EN"));
    EXPECT_EQ(codes.currentLanguageCode(), "EN");
    EXPECT_EQ(codes.stringFromCode(kSinusRhythmCode), kSinusRhythm);
}

TEST(CodeGroupParsing, KeyGivesNameAndOnlyCodeHyphenTextEntriesCount)
{
    const CodeGroup group(QStringLiteral("03 Rhythm"),
                          {"12-Text-with-hyphen", "12", "7-Fine", "x-Not a number", "-No code"});
    EXPECT_EQ(group.key(), "03 Rhythm");
    EXPECT_EQ(group.name(), "Rhythm");
    ASSERT_EQ(group.items().size(), 3);
    EXPECT_EQ(group.items()[0].interpretationCode(), 7);
    EXPECT_EQ(group.items()[0].itemString(), "Fine");
    EXPECT_EQ(group.items()[1].interpretationCode(), 0);
    EXPECT_EQ(group.items()[2].itemString(), "No code");

    EXPECT_EQ(CodeGroup(QStringLiteral("Rhythm"), {}).name(), "Rhythm");
    EXPECT_EQ(CodeGroup(QStringLiteral(" Rhythm"), {}).name(), " Rhythm");
}

TEST_F(EnglishCodes, DiagnosisSentences)
{
    const QVariantList ab{kSinusRhythmCode, kLeftAxisDeviationCode};
    EXPECT_EQ(codes.withInterpretationCodes(ab, {"1-1", "4-2"}), "Sinus rhythm. Left axis deviation. 1-1. 4-2.");
    EXPECT_EQ(codes.withInterpretationCodes(ab), "Sinus rhythm. Left axis deviation. ");
    EXPECT_EQ(codes.withInterpretationCodes({kSinusRhythmCode, kUnlistedCode, kLeftAxisDeviationCode}),
              "Sinus rhythm. . Left axis deviation. ");
    EXPECT_EQ(codes.withInterpretationCodes({}, {"1-1"}), "1-1.");
    EXPECT_EQ(codes.withInterpretationCodes({}), "");
    EXPECT_EQ(codes.withInterpretationCodes({}, {}), "");
}

TEST_F(EnglishCodes, CodesMayBeNumbersOrNumericStrings)
{
    EXPECT_EQ(codes.interpretationCodesToStringsArray({QStringLiteral("101"), kLeftAxisDeviationCode, kUnlistedCode}),
              (QStringList{kSinusRhythm, kLeftAxisDeviation, QString()}));
    EXPECT_EQ(codes.stringForCode(kUnlistedCode), "");
}

TEST_F(EnglishCodes, GroupsAreSortedByKeyAndNamedWithoutTag)
{
    const QList<CodeGroup>& groups = codes.interpretationCodesGroupsArray();
    ASSERT_FALSE(groups.isEmpty());
    for (qsizetype i = 1; i < groups.size(); ++i)
        EXPECT_LT(groups[i - 1].key(), groups[i].key());
    EXPECT_EQ(groups[1].key(), "01 Rhythm");
    EXPECT_EQ(groups[1].name(), "Rhythm");
}

// A hyphen inside a text would make the entry unreadable; the catalogue writes U+2011 there.
TEST_F(EnglishCodes, MinnesotaTermsKeepTheirHyphenatedNumbers)
{
    EXPECT_EQ(codes.stringFromCode(1010), QStringLiteral("1\u20111 Large Q or QS wave"));
    EXPECT_EQ(codes.stringFromCode(6041), QStringLiteral("6\u20114\u20111 Ventricular preexcitation (WPW pattern), persistent"));
}

TEST(KadrithCatalogues, EveryLanguageHasTheEnglishCodes)
{
    Kadrith english;
    english.setCurrentLanguageCode(QStringLiteral("en"));
    const std::set<qint64> expected = allCodes(english);
    ASSERT_GT(expected.size(), 100u);

    for (const QString& language : Kadrith::availableLanguageCodes()) {
        Kadrith codes;
        codes.setCurrentLanguageCode(language);
        EXPECT_EQ(allCodes(codes), expected) << language.toStdString();
        EXPECT_EQ(codes.interpretationCodesGroupsArray().size(), english.interpretationCodesGroupsArray().size())
            << language.toStdString();
        for (const qint64 code : expected)
            EXPECT_FALSE(codes.stringFromCode(code).isEmpty()) << language.toStdString() << " " << code;
    }
}

TEST(KadrithCatalogues, TraditionalAndSimplifiedChineseDiffer)
{
    Kadrith codes;
    codes.setCurrentLanguageCode(QStringLiteral("hk"));
    EXPECT_EQ(codes.stringFromCode(kSinusRhythmCode), QStringLiteral("竇性心律"));
    codes.setCurrentLanguageCode(QStringLiteral("zh"));
    EXPECT_EQ(codes.stringFromCode(kSinusRhythmCode), QStringLiteral("窦性心律"));
}

TEST(KadrithShared, EveryCallGivesAFreshInstanceAndOldOnesStayUsable)
{
    const std::shared_ptr<Kadrith> first = Kadrith::shareCodeExchange();
    first->setCurrentLanguageCode(QStringLiteral("de"));
    const std::shared_ptr<Kadrith> second = Kadrith::shareCodeExchange();
    EXPECT_NE(first, second);
    EXPECT_EQ(first->stringFromCode(kSinusRhythmCode), QStringLiteral("Sinusrhythmus"));
    EXPECT_FALSE(second->interpretationCodesGroupsArray().isEmpty());
}

} // namespace corvana
