/*
 * Tests the dictionary on its own, without an editor: looking up words, suggestions, the errors
 * found in a text, and the user's word list. A TSpellDictionary reads its main and user files when
 * it is built, and Add writes the user file at once. A restart is therefore played by building a
 * second object on the same files. Old user files in code page 1251 are read too and become UTF-8
 * with the next Add.
 */
#include "uSpellDictionary.h"

#include "../forms/KestrelGuiTestEnv.h"
#include "SpellTestSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class TSpellDictionaryTest : public TSpellTest {
protected:
    // Each call builds a new object from the files of the fixture, so what it knows beyond the
    // main dictionary comes from the user file.
    std::unique_ptr<TSpellDictionary> Open() const {
        return std::make_unique<TSpellDictionary>(FSettings.DictionaryFileName, FSettings.AffixFileName,
                                                  FSettings.UserDictionaryFileName);
    }
};

// The tokens hold a start and a length in Text, not the words themselves, so they are cut out here
// for comparing.
QStringList FlaggedWords(const TSpellDictionary& Dictionary, const QString& Text,
                         const TSpellCheckRules& Rules = {}) {
    QStringList Words;
    for (const TSpellToken& Token : Dictionary.Errors(Text, Rules)) {
        Words.append(Text.mid(Token.Start, Token.Length));
    }
    return Words;
}

}  // namespace

TEST_F(TSpellDictionaryTest, FlagsMisspeltGermanWordsAndSuggestsTheRightOnes) {
    const auto Dictionary = Open();
    ASSERT_TRUE(Dictionary->Loaded());
    EXPECT_TRUE(Dictionary->IsCorrect(QStringLiteral("Mathematik")));
    EXPECT_TRUE(Dictionary->IsCorrect(QStringLiteral("Schüler")));
    EXPECT_FALSE(Dictionary->IsCorrect(QStringLiteral("Schueler")));
    EXPECT_TRUE(Dictionary->Suggestions(QStringLiteral("Schueler"), 5).contains(QStringLiteral("Schüler")));
    // Only the misspelling may be reported: the abbreviations "z. B." and "usw." and the
    // apostrophe in "geht's" must pass.
    EXPECT_EQ(FlaggedWords(*Dictionary, QStringLiteral("Der Schueler zeigt in Mathematik z. B. usw. gute "
                                                       "Leistungen, geht's?")),
              QStringList{QStringLiteral("Schueler")});
}

TEST_F(TSpellDictionaryTest, AnAddedWordHoldsAfterARestartAndKeepsItsUmlauts) {
    EXPECT_FALSE(QFile::exists(FSettings.UserDictionaryFileName));  // a missing file is no error
    {
        const auto Dictionary = Open();
        EXPECT_FALSE(Dictionary->IsCorrect(QStringLiteral("Özdemirüß")));
        EXPECT_TRUE(Dictionary->Add(QStringLiteral("Özdemirüß")));
        // The word holds at once, with no reload. The block then ends and destroys this object, so
        // the later one can know the word only from the file.
        EXPECT_TRUE(Dictionary->IsCorrect(QStringLiteral("Özdemirüß")));
    }
    QFile File(FSettings.UserDictionaryFileName);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    // The exact bytes: UTF-8 without a byte order mark, and "\r\n" after the last word as well.
    EXPECT_EQ(File.readAll(), QStringLiteral("Özdemirüß\r\n").toUtf8());
    const auto Restarted = Open();
    EXPECT_TRUE(Restarted->IsCorrect(QStringLiteral("Özdemirüß")));
    EXPECT_EQ(Restarted->UserWords(), QStringList{QStringLiteral("Özdemirüß")});
}

TEST_F(TSpellDictionaryTest, AnOldCodePage1251FileIsReadAndRewrittenAsUtf8) {
    {
        // The inner block closes the file, so its contents are written out before the dictionary
        // opens it.
        QFile File(FSettings.UserDictionaryFileName);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write("Blablub\r\n\xCF\xF0\xE8\xE2\xE5\xF2\r\n");  // "Привет" in code page 1251
    }
    const auto Dictionary = Open();
    EXPECT_EQ(Dictionary->UserWords(), (QStringList{QStringLiteral("Blablub"), QStringLiteral("Привет")}));
    EXPECT_TRUE(Dictionary->IsCorrect(QStringLiteral("Blablub")));
    // Add writes the whole list and not just the new word, which is how the old words change their
    // encoding too.
    EXPECT_TRUE(Dictionary->Add(QStringLiteral("Größenwahn-Test")));
    QFile File(FSettings.UserDictionaryFileName);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_EQ(File.readAll(), QStringLiteral("Blablub\r\nПривет\r\nGrößenwahn-Test\r\n").toUtf8());
}

TEST(TSpellDictionary, DecodesUserDictionariesOfEitherEncoding) {
    struct TCase {
        QByteArray Bytes;
        QStringList Words;
    };
    // The second case mixes several things: a leading byte order mark is dropped, an empty line is
    // skipped, "Schüler" appears twice but is kept once, and the spaces around "Straße" are cut.
    // Its literal is split because a hex escape takes in every hex digit that follows, so the "e"
    // after 9F would become part of it.
    const TCase Cases[] = {
        {"", {}},
        {"\xEF\xBB\xBFSch\xC3\xBCler\n\nSch\xC3\xBCler\r\n  Stra\xC3\x9F"
         "e  ",
         {QStringLiteral("Schüler"), QStringLiteral("Straße")}},
        {"\xE4\xF6\xFC", {QStringLiteral("дць")}},  // not UTF-8: code page 1251
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(TSpellDictionary::DecodeUserWords(Case.Bytes), Case.Words)
            << Case.Bytes.toHex().constData();
    }
}

TEST(TSpellDictionary, WithoutTheMainDictionaryNothingIsFlagged) {
    QTemporaryDir Folder;
    // The folder is new and empty, so none of the three files exists.
    TSpellDictionary Dictionary(Folder.filePath("none.dic"), Folder.filePath("none.aff"),
                                Folder.filePath("User.dic"));
    EXPECT_FALSE(Dictionary.Loaded());
    // Without the main dictionary no word could be confirmed, and a whole text would be marked as
    // wrong. Errors therefore reports nothing, even for "xyzzy".
    EXPECT_TRUE(Dictionary.Errors(QStringLiteral("Schueler xyzzy"), {}).isEmpty());
    EXPECT_TRUE(Dictionary.Suggestions(QStringLiteral("Schueler"), 5).isEmpty());
}
