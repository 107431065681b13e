/*
 * Checks the string helpers by fixed inputs and expected results, with tables of cases for text
 * removal and wildcard matching. The delimiter searches and range deletion count characters from
 * one, unlike QString's own indexes, so zero is free to mean "not found" or "no valid position".
 * Arguments that list delimiters or characters are treated as sets, not as substrings.
 */
#include "KestrelStrUtils.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(KestrelStrUtils, FindsDelimitersFromEitherEnd) {
    // In "a,b;c" the comma is character 2 and the semicolon character 4. The order within the
    // delimiter set does not matter.
    EXPECT_EQ(FindFirstDelimiter(u"a,b;c"_s, u";,"_s), 2);
    EXPECT_EQ(FindLastDelimiter(u"a,b;c"_s, u";,"_s), 4);
    EXPECT_EQ(FindFirstDelimiter(u"abc"_s, u";,"_s), 0);
    EXPECT_EQ(FindLastDelimiter(QString(), u";"_s), 0);
}

TEST(KestrelStrUtils, SplitsAtTheFirstDelimiter) {
    QString Head, Rest;
    SplitAtDelimiter(u"a,b;c"_s, u",;"_s, Head, Rest);
    EXPECT_EQ(Head, u"a"_s);
    EXPECT_EQ(Rest, u"b;c"_s);
    // Without a delimiter the whole text becomes the head, and the rest left over from the
    // previous call must be cleared.
    SplitAtDelimiter(u"abc"_s, u",;"_s, Head, Rest);
    EXPECT_EQ(Head, u"abc"_s);
    EXPECT_TRUE(Rest.isEmpty());
    // The source may be one of the outputs.
    Rest = u"x\\y\\z"_s;
    // Works only if the source is not read again after an output has been assigned, a point to
    // keep when changing SplitAtDelimiter.
    SplitAtDelimiter(Rest, u"\\"_s, Head, Rest);
    EXPECT_EQ(Head, u"x"_s);
    EXPECT_EQ(Rest, u"y\\z"_s);
}

TEST(KestrelStrUtils, JoinsWithTheSeparatorOnlyBetweenTwoParts) {
    EXPECT_EQ(JoinWithSeparator(u"Dialogs"_s, QString(), u"\\"_s), u"Dialogs"_s);
    EXPECT_EQ(JoinWithSeparator(QString(), u"Dialogs"_s, u"\\"_s), u"Dialogs"_s);
    EXPECT_EQ(JoinWithSeparator(u"Forms"_s, u"Dialogs"_s, u"\\"_s), u"Forms\\Dialogs"_s);
}

TEST(KestrelStrUtils, DeletesARangeCountedFromOne) {
    EXPECT_EQ(DeleteRange(u"abcdef"_s, 2, 3), u"aef"_s);
    // A count that runs past the end is cut off: from character 5 only "ef" is left to delete. A
    // start of 0, or of 7 in a text of six, changes nothing.
    EXPECT_EQ(DeleteRange(u"abcdef"_s, 5, 10), u"abcd"_s);
    EXPECT_EQ(DeleteRange(u"abcdef"_s, 0, 2), u"abcdef"_s);
    EXPECT_EQ(DeleteRange(u"abcdef"_s, 7, 1), u"abcdef"_s);
    EXPECT_EQ(DeleteRange(u"abcdef"_s, 1, 0), u"abcdef"_s);
}

TEST(KestrelStrUtils, ReplacesWithoutRescanning) {
    // The first two letters become "b" and the search goes on behind them, leaving the last "a".
    // Continuing after the replacement also keeps the next case, where "bb" contains the "b"
    // searched for, from running forever.
    EXPECT_EQ(ReplaceAll(u"aaa"_s, u"aa"_s, u"b"_s), u"ba"_s);
    EXPECT_EQ(ReplaceAll(u"abc"_s, u"b"_s, u"bb"_s), u"abbc"_s);
    EXPECT_EQ(ReplaceAll(u"aAa"_s, u"a"_s, u"x"_s), u"xAx"_s);
    EXPECT_EQ(ReplaceAll(u"abc"_s, QString(), u"x"_s), u"abc"_s);
}

TEST(KestrelStrUtils, RemovesAndTrimsCharacterSets) {
    EXPECT_EQ(RemoveChars(u"a-b_c-"_s, u"-_"_s), u"abc"_s);
    // Only the ends are trimmed; the backslash between a and b stays.
    EXPECT_EQ(TrimChars(u"\\\\a\\b\\"_s, u"\\/"_s), u"a\\b"_s);
    EXPECT_EQ(TrimLeftChars(u"  a  "_s, u" "_s), u"a  "_s);
    EXPECT_EQ(TrimRightChars(u"  a  "_s, u" "_s), u"  a"_s);
    EXPECT_EQ(TrimChars(u"xxx"_s, u"x"_s), QString());
}

// Each end is looked at separately, so a quote already present on one side is not doubled. Empty
// text stays empty and does not become a pair of quotes.
TEST(KestrelStrUtils, QuotesWhereAQuoteIsMissing) {
    EXPECT_EQ(QuoteText(u"a b"_s), u"\"a b\""_s);
    EXPECT_EQ(QuoteText(u"\"a b"_s), u"\"a b\""_s);
    EXPECT_EQ(QuoteText(u"a b\""_s), u"\"a b\""_s);
    EXPECT_EQ(QuoteText(u"\"a\""_s), u"\"a\""_s);
    EXPECT_EQ(QuoteText(QString()), QString());
}

TEST(KestrelStrUtils, RemovesTheShorterTextFromTheLonger) {
    struct TCase {
        const char16_t* S1;
        const char16_t* S2;
        bool Result;
        const char16_t* Rest;
    };
    // Either argument may be the longer one, and case is ignored. An empty text counts as no
    // match, although it is formally contained in any other.
    const TCase Cases[] = {
        {u"Note1", u"NOTE1", true, u""},
        {u"col_student_course_Note1", u"COL_STUDENT_COURSE_", true, u"Note1"},
        {u"col_student_course_", u"col_student_course_Faktor", true, u"Faktor"},
        // The occurrence is removed where it stands, not the first characters of the longer text.
        {u"note", u"Zusatznote3", true, u"Zusatz3"},
        {u"Tutor", u"Fachlehrer", false, u""},
        {u"", u"Note1", false, u""},
    };
    for (const TCase& Case : Cases) {
        // The preset text shows that a full match really empties Rest. After a false result Rest
        // is not checked, so callers should not rely on it.
        QString Rest = u"unchanged"_s;
        EXPECT_EQ(RemoveMatchingText(QString::fromUtf16(Case.S1), QString::fromUtf16(Case.S2), Rest),
                  Case.Result)
            << QString::fromUtf16(Case.S1).toStdString();
        if (Case.Result) {
            EXPECT_EQ(Rest, QString::fromUtf16(Case.Rest));
        }
    }
}

TEST(KestrelStrUtils, MatchesWildcards) {
    struct TCase {
        const char16_t* Text;
        const char16_t* Mask;
        bool IgnoreCase;
        bool Matches;
    };
    // A star stands for any run of characters, even none, and a question mark for exactly one: in
    // "a?x*d" against "abxcd" they take "b" and "c". The prefix rule does not extend to an empty
    // side, nor to "ab" against "*abc".
    const TCase Cases[] = {
        {u"Note1", u"note?", true, true},
        {u"Zusatznote3", u"*note3", true, true},
        {u"Fachlehrer", u"Tutor", true, false},
        {u"Note1", u"note?", false, false},
        {u"abc", u"abc", false, true},
        {u"", u"", false, true},
        {u"", u"a", false, false},
        {u"a", u"", false, false},
        {u"anything", u"***", false, true},
        {u"", u"*", false, true},
        {u"Zusatznote3", u"Zus**note?", false, true},
        {u"Zusatznote3", u"*satz*3", false, true},
        {u"Zusatznote3", u"*note4", false, false},
        {u"Zusatznote3", u"*x*", false, false},
        {u"ab", u"*abc", false, false},
        {u"abxcd", u"a?x*d", false, true},
        {u"abxcd", u"a?y*d", false, false},
        {u"abc", u"a*", false, true},
        // Prefixes either way match with all compared characters agreeing.
        {u"Vornote", u"vornoteId", true, true},
        {u"vornoteId", u"Vornote", true, true},
        {u"Note1", u"Note12", false, true},
        {u"Note12", u"Note1", false, true},
        {u"Note12", u"Note2", false, false},
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(
            MatchesWildcard(QString::fromUtf16(Case.Text), QString::fromUtf16(Case.Mask), Case.IgnoreCase),
            Case.Matches)
            << QString::fromUtf16(Case.Text).toStdString() << " / "
            << QString::fromUtf16(Case.Mask).toStdString();
    }
}

TEST(KestrelStrUtils, ComplementsEveryCodeUnitAndBack) {
    const QString S = u"Aä\U0001F600"_s;
    const QString C = ComplementString(S);
    // Stops the test on a wrong length, because the lines below index into the result. The emoji
    // takes two UTF-16 units, so the size is 4.
    ASSERT_EQ(C.size(), S.size());
    // "A" is 0x0041, and flipping its 16 bits gives 0xFFBE. The cast in the next check is needed
    // because ~ works on int and yields more than 16 bits.
    EXPECT_EQ(C[0].unicode(), 0xFFBE);
    EXPECT_EQ(C[1].unicode(), static_cast<char16_t>(~u'ä'));
    EXPECT_EQ(ComplementString(C), S);
}

}  // namespace
