/*
 * Checks which stretches of a text the tokenizer hands out as words and how the ignore rules
 * change that. Most of it is driven by a table: a row pairs a text with a set of rules, Words
 * joins the resulting tokens into one readable string, and that string is compared with the
 * expected one. A second test checks the bare start, length and kind, which the joined string does
 * not show.
 */
#include "uSpellTokenizer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The words the check looks at, repeated ones marked with a leading "=".
std::string Words(const QString& Text, const TSpellCheckRules& Rules) {
    QStringList Result;
    for (const TSpellToken& Token : SpellTokens(Text, Rules)) {
        const QString Word = Text.mid(Token.Start, Token.Length);
        Result.append(Token.Kind == TSpellToken::stRepeated ? u'=' + Word : Word);
    }
    return Result.join(u' ').toStdString();
}

// Takes a pointer to member, so a table row can name the one rule to switch off while the others
// keep their defaults.
TSpellCheckRules Without(bool TSpellCheckRules::*Rule) {
    TSpellCheckRules Rules;
    Rules.*Rule = false;
    return Rules;
}

// The table uses this for IgnoreRepeated, which is off by default: "hat hat" gives "hat =hat" with
// the defaults and two plain words once the rule is on.
TSpellCheckRules With(bool TSpellCheckRules::*Rule) {
    TSpellCheckRules Rules;
    Rules.*Rule = true;
    return Rules;
}

}  // namespace

// Each ignore rule switches its own case on and off and leaves the others alone.
TEST(SpellTokens, EachIgnoreRuleSwitchesItsCase) {
    struct TCase {
        const char16_t* Text;
        TSpellCheckRules Rules;
        const char* Expected;
    };
    const TSpellCheckRules Defaults;
    // A repetition is found regardless of case and wins over the rule for capitals, so "das DAS"
    // gives "das =DAS". A comma, full stop or slash between two equal words keeps them from
    // counting as repeated.
    const TCase Cases[] = {
        {u"Der Schüler liest.", Defaults, "Der Schüler liest"},
        {u"Die USA und NRW", Defaults, "Die und"},
        {u"Die USA und NRW", Without(&TSpellCheckRules::IgnoreUpperCase), "Die USA und NRW"},
        {u"A und O", Defaults, "A und O"},  // one capital is a word, not an abbreviation
        {u"Klasse 5a und Raum2", Defaults, "Klasse und"},
        {u"Klasse 5a und Raum2", Without(&TSpellCheckRules::IgnoreDigits), "Klasse 5a und Raum2"},
        {u"Ein MiScHfAlL, iPhone, Schüler-Lehrer", Defaults, "Ein Schüler-Lehrer"},
        {u"Ein MiScHfAlL, iPhone", Without(&TSpellCheckRules::IgnoreMixedCase), "Ein MiScHfAlL iPhone"},
        {u"Mail an (lehrer@schule.de), bitte", Defaults, "Mail an bitte"},
        {u"Mail an (lehrer@schule.de), bitte", Without(&TSpellCheckRules::IgnoreEmail),
         "Mail an lehrer schule de bitte"},
        {u"Siehe www.schule.de/plan und https://schule.de.", Defaults, "Siehe und"},
        {u"Siehe www.schule.de und http://a.de", Without(&TSpellCheckRules::IgnoreUrl),
         "Siehe www schule de und http a de"},
        {u"Er hat hat das DAS gut gemacht", Defaults, "Er hat =hat das =DAS gut gemacht"},
        {u"Er hat hat gut", With(&TSpellCheckRules::IgnoreRepeated), "Er hat hat gut"},
        {u"die, die und Ende. Ende und/und (der der)", Defaults, "die die und Ende Ende und und der =der"},
        {u"E-Mail, geht’s, Andreas' Heft -- Bindestrich- und", Defaults,
         "E-Mail geht s Andreas Heft Bindestrich und"},
        {u"", Defaults, ""},
        {u" \t…!? ", Defaults, ""},
    };
    for (const TCase& Case : Cases) {
        const QString Text = QString::fromUtf16(Case.Text);
        EXPECT_EQ(Words(Text, Case.Rules), Case.Expected) << Text.toStdString();
    }
}

TEST(SpellTokens, GiveThePlacesOfTheWordsInTheText) {
    const QList<TSpellToken> Tokens = SpellTokens(u"  Gut, gut gemacht", {});
    // The two leading blanks count, so "Gut" starts at 2 and, after the comma and a blank, "gut"
    // at 7. The comma also keeps the second one an stWord.
    const QList<TSpellToken> Expected = {
        {2, 3, TSpellToken::stWord}, {7, 3, TSpellToken::stWord}, {11, 7, TSpellToken::stWord}};
    EXPECT_EQ(Tokens, Expected);
}
