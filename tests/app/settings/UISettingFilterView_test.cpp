#include "app/settings/UISettingFilterView.h"
#include "ecgtools/controls/UIStandardCheckBoxButton.h"
#include "ecgtools/controls/UIStandardRadioSelectButton.h"
#include "ecgtools/util/Tolvane.h"

#include "tests/app/settings/SettingsFixture.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace corvana {
namespace {

using test::kPanel;
using test::kScale;

using FilterSection = test::SectionTest;

QStringList selectedTitles(const QList<UIStandardRadioSelectButton*>& buttons)
{
    QStringList titles;
    for (const UIStandardRadioSelectButton* b : buttons) {
        if (b->isSelected())
            titles << b->title();
    }
    return titles;
}

struct StoredFilter
{
    QVariant lp;
    QVariant ac;
    float lpHz;
    float acHz; // 0 is off; -1: the regional mains frequency
};

TEST_F(FilterSection, StoredChoicesGiveTheirFrequencies)
{
    const StoredFilter cases[] = {
        {QStringLiteral("OFF"), QStringLiteral("OFF"), 0, 0},
        {QStringLiteral("40Hz"), QStringLiteral("50Hz"), 40, 50},
        {QStringLiteral("70Hz"), QStringLiteral("60Hz"), 70, 60},
        {QStringLiteral("100Hz"), QStringLiteral("Auto"), 100, -1},
        {QStringLiteral("150Hz"), QStringLiteral("55Hz"), 100, -1},
        {QVariant(), QVariant(), 100, -1},
    };
    for (const StoredFilter& c : cases) {
        SCOPED_TRACE(c.lp.toString().toStdString());
        store({{"lpfilter", c.lp}, {"acfilter", c.ac}});
        const UISettingFilterView view(kPanel, *settings, kScale);
        EXPECT_FLOAT_EQ(view.lpFilter(), c.lpHz);
        EXPECT_FLOAT_EQ(view.acFilter(), c.acHz < 0 ? float(Tolvane::acInRegion()) : c.acHz);
    }
}

TEST_F(FilterSection, WithoutStoredChoicesNoRadioIsChosen)
{
    store({{"lpfilter", QVariant()}, {"acfilter", QVariant()}});
    const UISettingFilterView view(kPanel, *settings, kScale);
    EXPECT_TRUE(selectedTitles(view.lpButtons()).isEmpty());
    EXPECT_TRUE(selectedTitles(view.acButtons()).isEmpty());
    EXPECT_FALSE(view.changed()) << "so an untouched panel is not saved";
}

TEST_F(FilterSection, ConfirmedChoicesOutliveARestart)
{
    {
        UISettingFilterView view(kPanel, *settings, kScale);
        view.lpButtons()[2]->click();
        view.acButtons()[2]->click();
        view.emFilterButton()->click();
        EXPECT_TRUE(view.changed());
        EXPECT_FLOAT_EQ(view.lpFilter(), 40) << "the getters read what is stored";
        view.save();
        EXPECT_FALSE(view.changed());
    }
    EXPECT_EQ(stored("lpfilter"), QVariant(QStringLiteral("70Hz")));
    restart();
    const UISettingFilterView view(kPanel, *settings, kScale);
    EXPECT_EQ(selectedTitles(view.lpButtons()), QStringList{QStringLiteral("70Hz")});
    EXPECT_EQ(selectedTitles(view.acButtons()), QStringList{QStringLiteral("60Hz")});
    EXPECT_FLOAT_EQ(view.lpFilter(), 70);
    EXPECT_FLOAT_EQ(view.acFilter(), 60);
    EXPECT_TRUE(view.emgFilter());
}

TEST_F(FilterSection, CancelShowsTheStoredChoiceAgain)
{
    UISettingFilterView view(kPanel, *settings, kScale);
    view.lpButtons()[0]->click();
    view.reloadFromDictionary();
    EXPECT_EQ(selectedTitles(view.lpButtons()), QStringList{QStringLiteral("40Hz")});
}

// Titles as a German translation of the application would show them.
class GermanTitles : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QLatin1String(context) != QLatin1String("UISettingFilterView"))
            return {};
        if (QLatin1String(source) == QLatin1String("OFF"))
            return QStringLiteral("AUS");
        return {};
    }
    bool isEmpty() const override { return false; }
};

class TranslatedFilterSection : public FilterSection
{
protected:
    TranslatedFilterSection() { QCoreApplication::installTranslator(&german); }
    ~TranslatedFilterSection() override { QCoreApplication::removeTranslator(&german); }
    GermanTitles german;
};

TEST_F(TranslatedFilterSection, ChoiceIsStoredByNameSoALanguageChangeKeepsIt)
{
    {
        UISettingFilterView view(kPanel, *settings, kScale);
        EXPECT_EQ(view.lpButtons()[0]->title(), QStringLiteral("AUS"));
        view.lpButtons()[0]->click();
        view.save();
    }
    EXPECT_EQ(stored("lpfilter"), QVariant(QStringLiteral("OFF")));
    QCoreApplication::removeTranslator(&german);
    const UISettingFilterView view(kPanel, *settings, kScale);
    EXPECT_FLOAT_EQ(view.lpFilter(), 0);
}

TEST_F(TranslatedFilterSection, TranslatedTitleStoredBeforeIsStillUnderstood)
{
    store({{"lpfilter", QStringLiteral("AUS")}, {"acfilter", QStringLiteral("AUS")}});
    const UISettingFilterView view(kPanel, *settings, kScale);
    EXPECT_FLOAT_EQ(view.lpFilter(), 0);
    EXPECT_FLOAT_EQ(view.acFilter(), 0);
    EXPECT_EQ(selectedTitles(view.lpButtons()), QStringList{QStringLiteral("AUS")});
}

} // namespace
} // namespace corvana
