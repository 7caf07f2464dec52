/*
 * Fixes the rules by which PhraseText finds, cuts, appends and accepts phrases in a line of text.
 * The functions are called statically with plain strings, so the cases are independent tables of
 * input and expected result, and the order of the tests does not matter.
 */
#include "app/report/PhraseText.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

TEST(PhraseText, APhraseCountsOnlyWhereItStandsWhole)
{
    struct Case
    {
        const char* text;
        const char* phrase;
        bool contained;
    };
    // A blank bounds a phrase as well as a comma does, so "Angina" is found in "Angina pectoris".
    // Case counts, and an empty phrase is never found.
    for (const Case& c : {Case{"", "Angina", false}, Case{" Angina", "Angina", true},
                          Case{"Dyspnea, Angina", "Angina", true}, Case{"Angina pectoris", "Angina", true},
                          // Inside a longer word it is not there.
                          Case{"Anginal pain", "Angina", false}, Case{"ST depression", "depress", false},
                          Case{"angina", "Angina", false}, Case{"A B", "", false},
                          // Blanks alone are never a phrase.
                          Case{"A B", " ", false}, Case{"A  B", "  ", false},
                          Case{"胸痛, 气短", "胸痛", true}})
        EXPECT_EQ(PhraseText::contains(QString::fromUtf8(c.text), QString::fromUtf8(c.phrase)), c.contained)
            << c.text << " / " << c.phrase;
}

TEST(PhraseText, CuttingRemovesWholeOccurrencesAndKeepsTheSeparators)
{
    struct Case
    {
        const char* text;
        const char* phrase;
        const char* result;
    };
    // Only the phrase itself goes: " A B A" without "A" keeps all three blanks and becomes "  B ".
    // Cutting a lone blank changes nothing.
    for (const Case& c : {Case{"A B, C", "A", " B, C"}, Case{" A B A", "A", "  B "},
                          Case{"Anginal pain, Angina", "Angina", "Anginal pain, "},
                          Case{"Dyspnea", "Angina", "Dyspnea"}, Case{"A B", " ", "A B"},
                          Case{"no ST depression", "ST depression", "no "}})
        EXPECT_EQ(PhraseText::cut(QString::fromUtf8(c.text), QString::fromUtf8(c.phrase)), QString::fromUtf8(c.result))
            << c.text << " / " << c.phrase;
}

TEST(PhraseText, AppendingTickedAndAddedPhrases)
{
    // A ticked phrase gets one blank in front, even in an empty text, and no comma.
    EXPECT_EQ(PhraseText::appendTicked(QString(), QStringLiteral("A")), QStringLiteral(" A"));
    EXPECT_EQ(PhraseText::appendTicked(QStringLiteral(" B, C"), QStringLiteral("A")), QStringLiteral(" B, C A"));
    // The results end in ", ", so a further added phrase needs no separator of its own: "A"
    // becomes "A, T, ", while "A, " gives the same text without a doubled comma.
    struct Case
    {
        const char* text;
        const char* result;
    };
    // A separator goes in only where the new phrase would run into the last word.
    for (const Case& c : {Case{"", "T, "}, Case{"A", "A, T, "}, Case{" A", " A, T, "}, Case{"A, ", "A, T, "},
                          Case{"A.", "A.T, "}})
        EXPECT_EQ(PhraseText::appendAdded(QString::fromUtf8(c.text), QStringLiteral("T")), QString::fromUtf8(c.result))
            << c.text;
}

TEST(PhraseText, NewPhrasesAreShortWordsNotBlanks)
{
    struct Case
    {
        // A QString, so that the cases on either side of the length limit can be built by
        // repetition: 50 letters pass, 51 do not.
        QString phrase;
        bool accepted;
    };
    // Letters of any script, digits and inner blanks pass. A comma is refused, and it is also what
    // appendAdded() puts between phrases; a full stop and a hyphen are refused too.
    for (const Case& c : {Case{QStringLiteral("Chest pain"), true}, Case{QStringLiteral("ST 2 mm"), true},
                          Case{QString::fromUtf8("胸痛"), true}, Case{QString(50, QLatin1Char('a')), true},
                          Case{QString(51, QLatin1Char('a')), false}, Case{QStringLiteral("pain, severe"), false},
                          Case{QStringLiteral("pain."), false}, Case{QStringLiteral("pre-test"), false},
                          Case{QString(), false}, Case{QStringLiteral("   "), false}, Case{QStringLiteral("\t"), false}})
        EXPECT_EQ(PhraseText::isAcceptableNewPhrase(c.phrase), c.accepted) << c.phrase.toStdString();
}

} // namespace
} // namespace corvana
