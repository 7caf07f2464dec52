#include "protocolui/LanguageManager.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

// Every key the protocol editor looks up in its table "Localized".
constexpr const char* kKeys[] = {
    "pretest",           "rest",         "protocol",          "edit",          "rest_info",
    "stress",            "recover",      "add",               "delete",        "ListTitle_Pretest",
    "ListTitle_AddProtocol", "ListTitle_EditStress", "ListTitle_AddRecovery", "cancel", "save",
    "placeholder",       "alert_unsaved", "alert_noName",     "alert_nameInvalid", "alert_dataFailure",
    "alert_title",       "alert_cancel", "alert_confirm",     "header_stage",  "header_Time",
    "header_Speed",      "header_Grade", "header_Saving",     "header_target", "header_BP",
    "header_Priting",    "header_Timedown", "header_Speeddown", "header_Gradedown", "header_First",
    "header_Repeat",     "stage_Rest",   "stage_Breath",      "stage_Warmup",
    // Why the database refused a change, and deleting a protocol.
    "alert_db_nameInvalid", "alert_db_noData", "alert_db_failure", "alert_delete", "alert_deleteBuiltIn",
    "alert_deleteFailed",
};

TEST(LanguageManager, EveryLanguageHasATextForEveryKey)
{
    for (const QLocale& locale : {QLocale(QLocale::English), QLocale(QLocale::German)}) {
        const LanguageManager texts(locale);
        EXPECT_EQ(texts.language(), locale.name().left(2));
        for (const char* key : kKeys) {
            const QString text = texts.text(key);
            EXPECT_FALSE(text.isEmpty()) << key;
            EXPECT_NE(text, QString::fromLatin1(key)) << key << " in " << locale.name().toStdString();
        }
    }
}

TEST(LanguageManager, TheUsersFirstLanguageTheTableHasWinsAndEnglishIsTheFallback)
{
    const struct
    {
        const char* locale;
        const char* language;
        const char* save;
    } cases[] = {
        {"de_DE", "de", "Speichern"}, {"de_AT", "de", "Speichern"}, {"en_GB", "en", "Save"},
        {"fr_FR", "en", "Save"},      {"C", "en", "Save"},
    };
    for (const auto& c : cases) {
        const LanguageManager texts{QLocale(QString::fromLatin1(c.locale))};
        EXPECT_EQ(texts.language(), c.language) << c.locale;
        EXPECT_EQ(texts.text("save"), c.save) << c.locale;
    }
}

TEST(LanguageManager, AKeyTheTableLacksShowsItself)
{
    const LanguageManager texts{QLocale(QLocale::English)};
    EXPECT_EQ(texts.text("rest_info_v2"), "rest_info_v2");
    EXPECT_EQ(texts.text(""), "");
    // The pre-test info line keeps its places for the three durations.
    const QString info = texts.text("rest_info");
    for (const char* place : {"@1", "@2", "@3"})
        EXPECT_TRUE(info.contains(QLatin1String(place))) << place;
}

} // namespace
} // namespace corvana
