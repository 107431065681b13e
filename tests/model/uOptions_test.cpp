/*
 * Checks that the spelling options of TMyAlbatrosOptions have fixed defaults, a fixed order in the
 * XML and the same values after a save and a load. Each test builds its own options object and
 * lets it pass through a memory stream or a file in a temporary folder. The getters of the same
 * object or of a second, fresh one then show what was kept. ExpectDefaults holds the one list of
 * default values that the tests share.
 */
#include "uOptions.h"

#include "KestrelStreams.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using TOptions = TKestrelOwned<TMyAlbatrosOptions>;

// Serialises into memory, so that a test can search the XML or cut pieces out of it before it
// reaches a file.
QByteArray XmlOf(TMyAlbatrosOptions& Options) {
    TKestrelMemoryStream Stream;
    Options.SaveToXmlStream(Stream);
    return Stream.Extract();
}

void ExpectDefaults(const TMyAlbatrosOptions& Options) {
    EXPECT_TRUE(Options.RechtschreibungAktiv());
    EXPECT_TRUE(Options.RechtschreibungEingabe());
    EXPECT_TRUE(Options.RechtschreibungGross());
    EXPECT_TRUE(Options.RechtschreibungZahl());
    EXPECT_TRUE(Options.RechtschreibungEmail());
    EXPECT_TRUE(Options.RechtschreibungMischfaelle());
    // The one option of the eight that starts switched off.
    EXPECT_FALSE(Options.RechtschreibungWiederholt());
    EXPECT_TRUE(Options.RechtschreibungURL());
}

}  // namespace

TEST(uOptions, AFirstStartWithoutFileHasTheDefaults) {
    const QTemporaryDir Dir;
    const TOptions Options = KestrelMakeOwned<TMyAlbatrosOptions>();
    EXPECT_EQ(Options->FileName(), u"MyAlbatros.opt");
    // The temporary folder is empty, so the load meets a missing file and must neither raise nor
    // change a value.
    Options->LoadFromFile(Dir.filePath("MyAlbatros.opt"), TKestrelDataStorageFormat::dsfXml);
    ExpectDefaults(*Options);
}

TEST(uOptions, TheEightOptionsAreWrittenInTheirFileOrder) {
    const TOptions Options = KestrelMakeOwned<TMyAlbatrosOptions>();
    const QByteArray Xml = XmlOf(*Options);
    const char* const Order[] = {"RechtschreibungAktiv",       "RechtschreibungEingabe",
                                 "RechtschreibungGross",       "RechtschreibungZahl",
                                 "RechtschreibungEmail",       "RechtschreibungURL",
                                 "RechtschreibungMischfaelle", "RechtschreibungWiederholt"};
    // Starting at -1 lets a match at position 0 count. A name that is not found also gives -1,
    // which is never greater than Last, so a missing option fails like a misplaced one.
    qsizetype Last = -1;
    for (const char* Name : Order) {
        const qsizetype At = Xml.indexOf(QByteArray("<") + Name);
        EXPECT_GT(At, Last) << Name;
        Last = At;
    }
    EXPECT_TRUE(Xml.contains("700")) << Xml.constData();
}

TEST(uOptions, ChangedOptionsSurviveTheFileAndAMissingOneKeepsItsDefault) {
    const QTemporaryDir Dir;
    const QString Name = Dir.filePath("MyAlbatros.opt");
    const TOptions Written = KestrelMakeOwned<TMyAlbatrosOptions>();
    Written->SetRechtschreibungAktiv(false);
    Written->SetRechtschreibungWiederholt(true);
    Written->SetRechtschreibungURL(false);
    QByteArray Xml = XmlOf(*Written);
    // Drop the URL option from the file: reading keeps its default.
    const qsizetype Begin = Xml.indexOf("<RechtschreibungURL");
    // End lies one past the closing tag: sizeof counts the terminating null as well, so 22 - 1
    // adds the 21 characters of the tag.
    const qsizetype End =
        Xml.indexOf("</RechtschreibungURL>") + qsizetype(sizeof("</RechtschreibungURL>") - 1);
    // Without the element there is nothing to cut, and the positions computed above would mean
    // nothing.
    ASSERT_GT(Begin, 0);
    Xml.remove(Begin, End - Begin);
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Xml);
    File.close();

    const TOptions Read = KestrelMakeOwned<TMyAlbatrosOptions>();
    // Moved away from the default first, so the true expected below can only come from the load
    // and not from the constructor.
    Read->SetRechtschreibungURL(false);
    Read->LoadFromFile(Name, TKestrelDataStorageFormat::dsfXml);
    EXPECT_FALSE(Read->RechtschreibungAktiv());
    EXPECT_TRUE(Read->RechtschreibungWiederholt());
    EXPECT_TRUE(Read->RechtschreibungURL());
}

TEST(uOptions, ACorruptFileRaisesAndLeavesTheDefaults) {
    const QTemporaryDir Dir;
    const QString Name = Dir.filePath("MyAlbatros.opt");
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    // Both elements are left open, so the XML ends too early.
    File.write("<TMyAlbatrosOptions><RechtschreibungAktiv>False");
    File.close();
    const TOptions Options = KestrelMakeOwned<TMyAlbatrosOptions>();
    // A value other than the default shows that the failed load resets the options instead of
    // leaving them as they were.
    Options->SetRechtschreibungGross(false);
    EXPECT_ANY_THROW(Options->LoadFromFile(Name, TKestrelDataStorageFormat::dsfXml));
    ExpectDefaults(*Options);
    // The next save mends the file.
    EXPECT_EQ(Options->FileName(), Name);
    Options->SetRechtschreibungZahl(false);
    // Saves without a name and so relies on the name taken over by the failed load.
    Options->SaveToFile(TKestrelDataStorageFormat::dsfXml);
    const TOptions Read = KestrelMakeOwned<TMyAlbatrosOptions>();
    Read->LoadFromFile(Name, TKestrelDataStorageFormat::dsfXml);
    EXPECT_FALSE(Read->RechtschreibungZahl());
}

TEST(uOptions, TheCheckBeforeClosingIsOffUntilTurnedOnAndSurvivesTheFile) {
    const QTemporaryDir Dir;
    const QString Name = Dir.filePath("MyAlbatros.opt");
    const TOptions Written = KestrelMakeOwned<TMyAlbatrosOptions>();
    EXPECT_FALSE(Written->PruefenVorDemSchliessen());
    Written->SetPruefenVorDemSchliessen(true);
    Written->SaveToFile(Name, TKestrelDataStorageFormat::dsfXml);
    const TOptions Read = KestrelMakeOwned<TMyAlbatrosOptions>();
    Read->LoadFromFile(Name, TKestrelDataStorageFormat::dsfXml);
    EXPECT_TRUE(Read->PruefenVorDemSchliessen());
    // The new option must not disturb the eight spelling options in the same file.
    ExpectDefaults(*Read);
}
