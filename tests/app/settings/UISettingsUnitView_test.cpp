#include "app/settings/UISettingsUnitView.h"
#include "app/settings/SettingsViewController.h"
#include "ecgtools/controls/UIStandardRadioSelectButton.h"

#include "tests/app/settings/SettingsFixture.h"
#include "tests/support/LogWatch.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempDocuments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace corvana {
namespace {

using test::SectionTest;
using test::kPanel;
using test::kScale;

using UnitSection = SectionTest;

TEST_F(UnitSection, StoredCodesSelectTheirButtons)
{
    struct Case
    {
        qint64 height, weight;
        std::optional<qint64> st;
        const char* selected;
    };
    const Case cases[] = {
        {3, 3, 2, "cm kg mm"}, {2, 2, 3, "ft lb mV"}, {0, 0, 3, "auto auto mV"}, {7, 5, std::nullopt, "ft lb mV"},
    };
    for (const Case& c : cases) {
        store({{"HeightUnit", c.height}, {"WeightUnit", c.weight}, {"StUnit", c.st ? QVariant(*c.st) : QVariant()}});
        const UISettingsUnitView view(kPanel, *settings, kScale);
        QStringList selected;
        for (const auto* b : {view.cmHeightButton(), view.ftHeightButton(), view.autoHeightButton(),
                              view.kgWeightButton(), view.lbWeightButton(), view.autoWeightButton(), view.mmButton(),
                              view.mVButton()})
            if (b->isSelected())
                selected << b->title();
        EXPECT_EQ(selected.join(QLatin1Char(' ')), QString::fromLatin1(c.selected));
        EXPECT_EQ(view.currentHeightUnit(), uint32_t(c.height));
    }
}

// A choice counts at once; a Cancel (reload) keeps it until a reset marks the section changed.
TEST_F(UnitSection, AChoiceTakesEffectAtOnceAndOnlyAResetUndoesIt)
{
    UISettingsUnitView view(kPanel, *settings, kScale);
    int stChanges = 0;
    view.setSTUnitChangedHandler([&stChanges] { ++stChanges; });
    view.lbWeightButton()->click();
    view.mVButton()->click();
    EXPECT_EQ(view.currentWeightUnit(), kUnitImperial);
    EXPECT_EQ(view.currentSTValueFor(0.15f), QStringLiteral("0.150"));
    EXPECT_EQ(stChanges, 1);
    EXPECT_FALSE(view.kgWeightButton()->isSelected());

    view.reloadFromDictionary();
    EXPECT_EQ(view.currentWeightUnit(), kUnitImperial);
    view.setChanged(true);
    view.reloadFromDictionary();
    EXPECT_EQ(view.currentWeightUnit(), kUnitMetric);
    EXPECT_EQ(view.currentSTUnit(), kSTUnitMm);
}

TEST_F(UnitSection, SaveWritesEveryCodeAsAnInteger)
{
    store({{"SpeedUnit", qint64(3)}});
    UISettingsUnitView view(kPanel, *settings, kScale);
    view.autoHeightButton()->click();
    view.save();
    EXPECT_EQ(stored("HeightUnit"), QVariant(qint64(0)));
    EXPECT_EQ(stored("WeightUnit"), QVariant(qint64(3)));
    EXPECT_EQ(stored("StUnit"), QVariant(qint64(2)));
    EXPECT_EQ(stored("SpeedUnit"), QVariant(qint64(3)));
    EXPECT_EQ(stored("PowerUnit"), QVariant(qint64(2)));
    EXPECT_EQ(stored("BpUnit"), QVariant(qint64(2)));
}

TEST_F(UnitSection, LocalesArrayListsThePlatformLocalesInOrder)
{
    UISettingsUnitView view(kPanel, *settings, kScale);
    const QStringList& locales = view.localesArray();
    ASSERT_GT(locales.size(), 100);
    EXPECT_TRUE(std::is_sorted(locales.begin(), locales.end()));
    EXPECT_EQ(std::adjacent_find(locales.begin(), locales.end()), locales.end()) << "an identifier twice";
    for (const char* identifier : {"de_DE", "en_GB", "en_US", "sr_Latn_RS", "zh_CN"}) {
        const qsizetype index = view.indexInLocaleArrayFor(QString::fromLatin1(identifier));
        ASSERT_GE(index, 0) << identifier;
        EXPECT_EQ(locales[index], QString::fromLatin1(identifier));
    }
    for (const char* unknown : {"", "de", "xx_YY", "de_XX", "de-DE", "de_DE.UTF-8", "C"})
        EXPECT_EQ(view.indexInLocaleArrayFor(QString::fromLatin1(unknown)), -1) << unknown;

    view.setLocalesArray({QStringLiteral("en_US"), QStringLiteral("fr_FR")});
    EXPECT_EQ(view.indexInLocaleArrayFor(QStringLiteral("fr_FR")), 1);
    EXPECT_EQ(view.indexInLocaleArrayFor(QStringLiteral("de_DE")), -1);
}

TEST(UnitLocaleSamples, NameWeightAndHeightInTheLocalesOwnWay)
{
    struct Case
    {
        const char* identifier;
        const char* name;
        const char* weight;
        const char* height;
    };
    const Case cases[] = {
        {"de_DE", "Deutsch (Deutschland)", "55 kg", "170 cm"},
        // 121.25 lb; 66.93 in.
        {"en_US", "American English (United States)", "121 lb", "5 ft 7 in"},
        {"fr_CA", "français canadien (Canada)", "55 kg", "170 cm"},
        {"ar_EG", "العربية (مصر)", "٥٥ kg", "١٧٠ cm"},
        {"sr_Latn_RS", "srpski (Srbija)", "55 kg", "170 cm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        const QString identifier = QString::fromLatin1(c.identifier);
        EXPECT_EQ(UISettingsUnitView::stringForLocaleIdentifier(identifier), QString::fromUtf8(c.name));
        EXPECT_EQ(UISettingsUnitView::weightWithLocale(identifier), QString::fromUtf8(c.weight));
        EXPECT_EQ(UISettingsUnitView::heightWithLocale(identifier), QString::fromUtf8(c.height));
    }
}

// A name that is no locale's gives no text rather than some other locale's.
TEST(UnitLocaleSamples, UnknownIdentifiersGiveNothingAndALogLine)
{
    using Sample = QString (*)(const QString&);
    for (const char* unknown : {"", "xx_YY", "de", "de_XX", "de_DE.UTF-8", "C", "garbage"}) {
        for (const Sample sample : {Sample(&UISettingsUnitView::stringForLocaleIdentifier),
                                    Sample(&UISettingsUnitView::weightWithLocale),
                                    Sample(&UISettingsUnitView::heightWithLocale)}) {
            const test::LogWatch log(QStringLiteral("No locale has the identifier"));
            EXPECT_EQ(sample(QString::fromLatin1(unknown)), QString()) << unknown;
            EXPECT_TRUE(log.seen()) << unknown;
        }
    }
}

// The defaults of a new patient follow the application's unit choice at once.
TEST(UnitDefaults, FollowTheChosenUnits)
{
    test::qtApp();
    const test::TempDocuments docs;
    SettingsViewController& settings = SettingsViewController::defaultSettings();
    settings.viewDidLoad();
    UISettingsUnitView* view = settings.unitView();
    ASSERT_NE(view, nullptr);
    struct Case
    {
        UIStandardRadioSelectButton* height;
        UIStandardRadioSelectButton* weight;
        const char* heightText;
        const char* weightText;
    };
    // 170 cm is 66.93 in, 70 kg 154.32 lb.
    const Case cases[] = {{view->cmHeightButton(), view->kgWeightButton(), "170 cm", "70 kg"},
                          {view->ftHeightButton(), view->lbWeightButton(), "5 ft 7 in", "154 lb"}};
    for (const Case& c : cases) {
        c.height->click();
        c.weight->click();
        EXPECT_EQ(UISettingsUnitView::defaultHeight(), QString::fromLatin1(c.heightText));
        EXPECT_EQ(UISettingsUnitView::defaultWeight(), QString::fromLatin1(c.weightText));
    }
    EXPECT_EQ(UISettingsUnitView::defaultHeightInner(), 170.0f);
    EXPECT_EQ(UISettingsUnitView::defaultWeightInner(), 70.0f);
    view->setChanged(true);
    view->reloadFromDictionary();
}

} // namespace
} // namespace corvana
