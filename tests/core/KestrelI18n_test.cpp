/*
 * Checks how source texts are looked up in a translation dictionary, from the hash that forms the
 * keys to a whole object tree. A key is the hash of the source text as a hexadecimal number, and
 * an ini file maps it to an escaped translation. LoadStrings fills the manager, after which
 * LoadResString, Translate and TranslateStrings answer from it and keep the source text where
 * there is no entry. The fixture owns a manager, and since a second one is refused, a test that
 * builds its own must not use the fixture.
 */
#include "KestrelI18n.h"

#include "KestrelFileStreams.h"
#include "KestrelTestItems.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QObject>
#include <QTemporaryDir>

#include <cstring>
#include <thread>

namespace {

// --- Hash and value form ---------------------------------------------------------------------------------

TEST(KestrelHashLittle, MatchesThePublishedValues) {
    const char* const Text = "Four score and seven years ago";
    // With no bytes the start state comes back unmixed: 0xDEADBEEF plus length plus start value.
    // Twice 0xDEADBEEF is 0x1BD5B7DDE, which wraps to 0xBD5B7DDE in 32 bits.
    EXPECT_EQ(KestrelHashLittle("", 0, 0), 0xDEADBEEFu);
    EXPECT_EQ(KestrelHashLittle("", 0, 0xDEADBEEF), 0xBD5B7DDEu);
    EXPECT_EQ(KestrelHashLittle(Text, 30, 0), 0x17770551u);
    EXPECT_EQ(KestrelHashLittle(Text, 30, 1), 0xCD628161u);
}

TEST(KestrelI18n, StringHashIsLookup3OfTheUtf16LEBytesAsSignedInteger) {
    struct TCase {
        const char16_t* Text;
        int Expected;
    };
    // Two bytes per UTF-16 unit: the nine letters of "Unbenannt" give 18 bytes, one 12-byte block
    // and 6 left over. Its hash has the top bit set and needs the cast, as braces do not allow the
    // narrowing to int.
    const TCase Cases[] = {
        {u"Fehler", 0x65BD8262},                        // 12 bytes: one block exactly
        {u"Unbenannt", static_cast<int>(0x8A2D438Du)},  // negative
        {u"Zugriff verweigert", 0x326BDCEA},            // a block and a tail
        {u"Gr\u00F6\u00DFe \U0001F600", 0x1AB77A0D},    // a surrogate pair as two units
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(GetStringHash(QString::fromUtf16(Case.Text)), Case.Expected);
    }
    EXPECT_LT(GetStringHash(QStringLiteral("Unbenannt")), 0);
}

TEST(KestrelI18n, EscapeAndUnEscapeString) {
    struct TCase {
        QString Text;
        QString Escaped;
    };
    // A carriage return and a line feed in either order count as one break, read from the left: LF
    // CR LF is the pair LF CR and then a lone LF, so two breaks.
    const TCase Cases[] = {
        {QStringLiteral("plain"), QStringLiteral("plain")},
        {QStringLiteral("a\\b"), QStringLiteral("a\\\\b")},
        {QStringLiteral("a\\nb"), QStringLiteral("a\\\\nb")},  // a backslash before n is text
        {QStringLiteral("l1\r\nl2"), QStringLiteral("l1\\nl2")},
        {QStringLiteral("l1\n\rl2"), QStringLiteral("l1\\nl2")},
        {QStringLiteral("l1\nl2\rl3"), QStringLiteral("l1\\nl2\\nl3")},
        {QStringLiteral("\r\n\r\n"), QStringLiteral("\\n\\n")},
        {QStringLiteral("\n\r\n"), QStringLiteral("\\n\\n")},
        {QStringLiteral("end\\"), QStringLiteral("end\\\\")},
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(EscapeString(Case.Text), Case.Escaped) << Case.Text.toStdString();
        // What a round trip gives: the same text with its breaks as CR LF. Pairs are reduced
        // before lone carriage returns, otherwise CR LF would count as two breaks.
        QString Normalised = Case.Text;
        Normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(QStringLiteral("\n\r"), QStringLiteral("\n"))
            .replace(u'\r', u'\n')
            .replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        EXPECT_EQ(UnEscapeString(EscapeString(Case.Text)), Normalised) << Case.Text.toStdString();
    }
    // Reading keeps what is no escape.
    EXPECT_EQ(UnEscapeString(QStringLiteral("a\\tb\\")), QStringLiteral("a\\tb\\"));
    // The input is two backslashes and an n. The two make one backslash and are both used up, so
    // the n is plain text; with a third backslash, as in the next check, a line break follows.
    EXPECT_EQ(UnEscapeString(QStringLiteral("\\\\n")), QStringLiteral("\\n"));
    EXPECT_EQ(UnEscapeString(QStringLiteral("\\\\\\n")), QStringLiteral("\\\r\n"));
}

// --- Dictionary ------------------------------------------------------------------------------------------

constexpr TKestrelResString SFehler{"SFehler", "Fehler", true};
constexpr TKestrelResString SAbbrechen{"SAbbrechen", "Abbrechen", true};
// Same text as SFehler but not marked as a resource string, so a translation of "Fehler" must
// leave it alone.
constexpr TKestrelResString SFehlerLiteral{"SFehlerLiteral", "Fehler", false};

// Google Test builds a fresh fixture per test, so each starts with an empty dictionary. FManager
// is declared after FDir and is therefore destroyed before the folder is removed.
class KestrelI18nManager : public ::testing::Test {
public:
    // Builds the name of a dictionary line. The cast to unsigned avoids a minus sign for negative
    // hashes, and the padding restores leading zeros: "Unbenannt" gives 8A2D438D. Public, because
    // the life test calls it from outside the fixture.
    static QByteArray Key(const QString& Text) {
        return QByteArray::number(static_cast<uint32_t>(GetStringHash(Text)), 16)
            .toUpper()
            .rightJustified(8, '0');
    }

protected:
    QString Path(const QString& Name) const { return FDir.filePath(Name); }

    // EXPECT rather than ASSERT, as ASSERT returns without a value and cannot be used here. The
    // file is closed on return, so the caller may open the returned path at once.
    QString WriteFile(const QString& Name, const QByteArray& Bytes) const {
        QFile File(Path(Name));
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
        return File.fileName();
    }

    QTemporaryDir FDir;
    TKestrelI18nManager FManager;
};

// A plain test without the fixture, whose own manager would already be the one instance allowed.
TEST(KestrelI18nManagerLife, TheHookLivesWithTheManager) {
    QTemporaryDir Dir;
    QFile File(Dir.filePath(QStringLiteral("de.ini")));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("[Dictionary]\n" + KestrelI18nManager::Key("Fehler") + "=Error\n");
    File.close();
    {
        TKestrelI18nManager Manager;
        Manager.LoadStrings(File.fileName());
        ExpectError<EKestrelSingletonError>(
            [] { TKestrelI18nManager Second; },
            "Eine zweite Instanz der Klasse \"TKestrelI18nManager\" ist nicht erlaubt.");
        EXPECT_EQ(&TKestrelI18nManager::Instance(), &Manager);
        EXPECT_EQ(LoadResString(SFehler), u"Error");  // the refused second one left the hook alone
    }
    // Once the manager is gone its hook is too, and the lookup gives the built-in text instead of
    // reaching a destroyed object.
    EXPECT_FALSE(TKestrelI18nManager::HasInstance());
    EXPECT_EQ(LoadResString(SFehler), u"Fehler");
}

TEST_F(KestrelI18nManager, ADictionaryWithOneEntryTranslatesExactlyThatText) {
    EXPECT_EQ(LoadResString(SFehler), u"Fehler");  // an empty dictionary: as built

    FManager.LoadStrings(
        WriteFile(QStringLiteral("de.ini"), "[Dictionary]\r\n" + Key("Fehler") + "=Error\r\n"));

    EXPECT_EQ(LoadResString(SFehler), u"Error");
    EXPECT_EQ(LoadResString(SAbbrechen), u"Abbrechen");
    EXPECT_EQ(LoadResString(SFehlerLiteral), u"Fehler");  // literals do not pass the hook
    EXPECT_EQ(FormatResString(KestrelConsts::SListIndexError, {3}),
              u"Listenindex überschreitet das Maximum (3)");
    FManager.ClearStrings();
    EXPECT_EQ(LoadResString(SFehler), u"Fehler");
}

TEST_F(KestrelI18nManager, SaveAndLoadKeepLineBreaksAndBackslashes) {
    // In the file the values read two\nlines and C:\\new. The second checks the unescaping: the
    // doubled backslash has to be taken as a pair, or the \n in C:\new would become a line break.
    FManager.LoadStrings(WriteFile(QStringLiteral("in.ini"), "[Dictionary]\n" + Key("Zwei") +
                                                                 "=two\\nlines\n" + Key("Pfad") +
                                                                 "=C:\\\\new\n" + Key("Leer") + "=\n"));
    // The empty translation counts as an entry and gives an empty text, not the source text.
    ASSERT_EQ(FManager.DictionaryCount(), 3);
    EXPECT_EQ(FManager.Translate(QStringLiteral("Zwei")), u"two\r\nlines");
    EXPECT_EQ(FManager.Translate(QStringLiteral("Pfad")), u"C:\\new");
    EXPECT_EQ(FManager.Translate(QStringLiteral("Leer")), u"");

    FManager.SaveStrings(Path(QStringLiteral("out.ini")));
    QFile Saved(Path(QStringLiteral("out.ini")));
    ASSERT_TRUE(Saved.open(QIODevice::ReadOnly));
    const QByteArray Bytes = Saved.readAll();
    // In key order; the empty translation is not written.
    const bool PfadFirst = static_cast<uint32_t>(GetStringHash(QStringLiteral("Pfad"))) <
                           static_cast<uint32_t>(GetStringHash(QStringLiteral("Zwei")));
    const QByteArray Pfad = Key("Pfad") + "=C:\\\\new\r\n";
    const QByteArray Zwei = Key("Zwei") + "=two\\nlines\r\n";
    // The expected order comes from comparing the hashes as unsigned numbers; signed ones would
    // put keys from 80000000 up in front. Lines end in CR LF although the input had bare line
    // feeds.
    EXPECT_EQ(Bytes, "\xEF\xBB\xBF[Dictionary]\r\n" + (PfadFirst ? Pfad + Zwei : Zwei + Pfad));

    // Emptied first, so that what is found afterwards can come from the saved file alone. Leer was
    // not written, hence two entries.
    FManager.ClearStrings();
    FManager.LoadStrings(Path(QStringLiteral("out.ini")));
    EXPECT_EQ(FManager.DictionaryCount(), 2);
    EXPECT_EQ(FManager.Translate(QStringLiteral("Zwei")), u"two\r\nlines");
    EXPECT_EQ(FManager.Translate(QStringLiteral("Pfad")), u"C:\\new");
}

TEST_F(KestrelI18nManager, LoadReadsOnlyNamedLinesOfTheSection) {
    // The section is found despite blanks and lower case in its header and ends at the next
    // header. Comments, lines without an equals sign and lines without a name are skipped. Case
    // and blanks around a name do not matter, while blanks in the value belong to it.
    const QByteArray Text =
        "; comment\r\n"
        "[Other]\r\n" +
        Key("A") +
        "=from another section\r\n"
        "  [ dictionary ]  \r\n"
        "; " +
        Key("B") +
        "=commented out\r\n"
        "no equals sign\r\n"
        "=no name\r\n"
        "\r\n"
        "  " +
        Key("C").toLower() + "  = first\r\n" + Key("C") + "= second \r\n" + "5=short key\r\n" + "[Next]\r\n" +
        Key("D") + "=after the section";
    FManager.LoadStrings(WriteFile(QStringLiteral("x.ini"), Text));
    // The two entries are C, whose two lines share one key, and the key 5, which is valid without
    // leading zeros.
    EXPECT_EQ(FManager.DictionaryCount(), 2);
    EXPECT_EQ(FManager.Translate(QStringLiteral("C")), u" second ");  // the later line wins, blanks kept
    EXPECT_EQ(FManager.Translate(QStringLiteral("A")), u"A");
    EXPECT_EQ(FManager.Translate(QStringLiteral("B")), u"B");
    EXPECT_EQ(FManager.Translate(QStringLiteral("D")), u"D");
}

TEST_F(KestrelI18nManager, LoadReadsUtf8AndUtf16) {
    const QString Ini =
        "[Dictionary]\r\n" + QString::fromLatin1(Key("Fehler")) + QStringLiteral("=Größe 😀\r\n");
    // The mark and the low byte first, put together by hand so that the file is UTF-16LE on any
    // machine. The emoji lies beyond 16 bits and goes out as two units.
    QByteArray Utf16("\xFF\xFE");
    for (const QChar C : Ini) {
        Utf16 += static_cast<char>(C.unicode() & 0xFF);
        Utf16 += static_cast<char>(C.unicode() >> 8);
    }
    for (const QByteArray& Bytes : {Ini.toUtf8(), "\xEF\xBB\xBF" + Ini.toUtf8(), Utf16}) {
        FManager.LoadStrings(WriteFile(QStringLiteral("u.ini"), Bytes));
        EXPECT_EQ(LoadResString(SFehler), u"Größe 😀");
    }
}

TEST_F(KestrelI18nManager, HostileDictionaryFiles) {
    // A name that is no 32-bit hexadecimal number raises, with the lines before it loaded.
    for (const QByteArray& Bad :
         {QByteArray("XYZ"), QByteArray("123456789"), QByteArray("-1"), QByteArray("$1")}) {
        // XYZ has no hexadecimal digit, nine digits starting with 1 do not fit in 32 bits, and a
        // sign or a $ prefix is refused too. Reading stops at the bad line, so Error is loaded and
        // Cancel, behind it, is not.
        EXPECT_THROW(FManager.LoadStrings(WriteFile(QStringLiteral("bad.ini"),
                                                    "[Dictionary]\n" + Key("Fehler") + "=Error\n" + Bad +
                                                        "=x\n" + Key("Abbrechen") + "=Cancel\n")),
                     EConvertError)
            << Bad.constData();
        EXPECT_EQ(LoadResString(SFehler), u"Error");
        EXPECT_EQ(LoadResString(SAbbrechen), u"Abbrechen");
    }
    // A file that cannot be read leaves the dictionary as it was.
    EXPECT_THROW(FManager.LoadStrings(Path(QStringLiteral("missing.ini"))), EKestrelFileHandleError);
    EXPECT_EQ(LoadResString(SFehler), u"Error");
    // Bytes that are no text at all: nothing breaks.
    QByteArray Noise;
    // A fixed pattern instead of random bytes, so that a failure repeats. 251 is prime, so the
    // values run through 0 to 250, with zero bytes, line ends and broken UTF-8 among them.
    for (int I = 0; I < 4096; ++I) {
        Noise += static_cast<char>((I * 7919) % 251);
    }
    for (const QByteArray& Bytes : {Noise, "[Dictionary]\n" + Noise, QByteArray("[Dictionary")}) {
        // EConvertError is an allowed outcome, as noise may put an equals sign behind a bad name;
        // another exception fails the test.
        try {
            FManager.LoadStrings(WriteFile(QStringLiteral("noise.ini"), Bytes));
        } catch (const EConvertError&) {
        }
    }
    EXPECT_THROW(FManager.SaveStrings(Path(QStringLiteral("missing/out.ini"))), EKestrelFileHandleError);
}

TEST_F(KestrelI18nManager, MergeKeepsAddsAndDrops) {
    FManager.LoadStrings(WriteFile(QStringLiteral("m.ini"), "[Dictionary]\n" + Key("Fehler") + "=Error\n" +
                                                                Key("Entfernt") + "=Removed\n"));
    constexpr TKestrelResString SNeu{"SNeu", "Neu", true};
    constexpr TKestrelResString SLiteral{"SLiteral", "Literal", false};
    constexpr TKestrelResString SEmpty{"SEmpty", "", true};
    // SLiteral is no resource string and SEmpty has no text, so neither is taken. SFehler stands
    // in both tables and still makes one entry.
    static const TKestrelResString* const First[] = {&SFehler, &SLiteral};
    static const TKestrelResString* const Second[] = {&SNeu, &SEmpty, &SFehler};
    FManager.ExtractAndMergeStrings({First, Second});

    // Fehler keeps its translation, Neu enters with its own text as translation, and Entfernt,
    // found in no table, is dropped.
    EXPECT_EQ(FManager.DictionaryCount(), 2);
    EXPECT_EQ(FManager.Translate(QStringLiteral("Fehler")), u"Error");
    EXPECT_EQ(FManager.Translate(QStringLiteral("Neu")), u"Neu");
    EXPECT_EQ(FManager.Translate(QStringLiteral("Entfernt")), u"Entfernt");
}

TEST_F(KestrelI18nManager, MergeWithoutTablesTakesTheCoreTexts) {
    FManager.ExtractAndMergeStrings();
    // A set, because equal texts have equal hashes and so share one dictionary entry.
    QSet<QString> Texts;
    for (const TKestrelResString* S : KestrelConsts::All()) {
        if (S->IsResource) {
            Texts.insert(QString::fromUtf8(S->Text));
        }
    }
    EXPECT_EQ(FManager.DictionaryCount(), Texts.size());
    EXPECT_EQ(FManager.Translate(QStringLiteral("Unbenannt")), u"Unbenannt");
}

TEST_F(KestrelI18nManager, LookupsFromManyThreadsWhileTheDictionaryChanges) {
    const QString File = WriteFile(QStringLiteral("t.ini"), "[Dictionary]\n" + Key("Fehler") + "=Error\n");
    // The loader switches between a filled and an empty dictionary while the test's own thread
    // looks up. A lookup may meet either state, but must return a whole text, the translation or
    // the source.
    std::thread Loader([this, &File] {
        for (int I = 0; I < 200; ++I) {
            FManager.LoadStrings(File);
            FManager.ClearStrings();
        }
    });
    for (int I = 0; I < 2000; ++I) {
        const QString Text = LoadResString(SFehler);
        ASSERT_TRUE(Text == u"Error" || Text == u"Fehler");
    }
    // The loader uses the file name and the manager of this test by reference, so it must end
    // before they do.
    Loader.join();
}

}  // namespace

// --- Object trees ----------------------------------------------------------------------------------------

// Named, for the meta-object compiler.
namespace KestrelI18nTest {

// Two text properties of the same kind, so that the property's path alone decides which one is
// translated.
class TTestOptions : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Text MEMBER FText)
    Q_PROPERTY(QString Other MEMBER FOther)

public:
    QString FText;
    QString FOther;
};

// Its properties stand for cases of the tree walk: plain texts, one not designable, one without a
// setter, a string list, single objects and a list of objects. The object pointers are not owned.
class TTestControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER FCaption)
    Q_PROPERTY(QString Hint MEMBER FHint DESIGNABLE false)
    Q_PROPERTY(QString Tag MEMBER FTag)
    Q_PROPERTY(QString Title READ Title)
    Q_PROPERTY(QStringList Items MEMBER FItems)
    Q_PROPERTY(QObject* CaptionOptions MEMBER FCaptionOptions)
    Q_PROPERTY(QObject* ItemObject MEMBER FItemObject)
    Q_PROPERTY(QObject* Buddy MEMBER FBuddy)
    Q_PROPERTY(QObjectList Columns MEMBER FColumns)

public:
    // The object name decides whether the walk visits this control as a child.
    explicit TTestControl(QObject* Parent = nullptr, const QString& Name = QString()) : QObject(Parent) {
        setObjectName(Name);
    }
    QString Title() const { return QStringLiteral("Fehler"); }

    QString FCaption;
    QString FHint;
    QString FTag;
    QStringList FItems;
    QObject* FCaptionOptions = nullptr;
    QObject* FItemObject = nullptr;
    QObject* FBuddy = nullptr;
    QObjectList FColumns;
};

}  // namespace KestrelI18nTest

namespace {

using KestrelI18nTest::TTestControl;
using KestrelI18nTest::TTestOptions;

TEST_F(KestrelI18nManager, TranslateStringsWalksTheObjectTree) {
    // A string list is looked up as one text with CR LF behind each line, so the key is made from
    // both lines together and the translation carries its breaks as escapes.
    QByteArray Ini = "[Dictionary]\n" + Key("Fehler") + "=Error\n" + Key("Eins\r\nZwei\r\n") +
                     "=One\\nTwo\\n\n" + Key("Hinweis") + "=Hint\n" + Key("Spalte") + "=Column\n";
    FManager.LoadStrings(WriteFile(QStringLiteral("w.ini"), Ini));

    TTestControl Window(nullptr, QStringLiteral("Window"));
    // Window deletes its two children. The option, item and column objects have no parent and can
    // be reached through properties alone.
    auto* Label = new TTestControl(&Window, QStringLiteral("Label"));
    auto* Unnamed = new TTestControl(&Window);
    TTestOptions Options;
    TTestOptions ItemObject;
    TTestControl Column;
    // The controls start with the same texts, so differences afterwards come from how they are
    // reached.
    for (TTestControl* Control : {&Window, Label, Unnamed, &Column}) {
        Control->FCaption = QStringLiteral("Fehler");
        Control->FHint = QStringLiteral("Hinweis");
        Control->FTag = QStringLiteral("Fehler");
    }
    Column.FCaption = QStringLiteral("Spalte");
    Window.FItems = {QStringLiteral("Eins"), QStringLiteral("Zwei")};
    Options.FText = QStringLiteral("Fehler");
    Options.FOther = QStringLiteral("Fehler");
    ItemObject.FText = QStringLiteral("Fehler");
    Window.FCaptionOptions = &Options;
    Window.FItemObject = &ItemObject;
    Window.FColumns = {&Column};
    Label->FBuddy = &Window;  // a cycle back to the start

    FManager.TranslateStrings(&Window, false);

    EXPECT_EQ(Window.FCaption, u"Error");
    EXPECT_EQ(Label->FCaption, u"Error");                   // a named child
    EXPECT_EQ(Unnamed->FCaption, u"Fehler");                // children without a name are not visited
    EXPECT_EQ(Window.FTag, u"Fehler");                      // path ".Tag": not translatable
    EXPECT_EQ(Window.FHint, u"Hinweis");                    // not designable: public only
    EXPECT_EQ(Window.FItems, (QStringList{"One", "Two"}));  // ".Items.Strings"
    EXPECT_EQ(Options.FText, u"Error");                     // ".CaptionOptions.Text"
    EXPECT_EQ(Options.FOther, u"Fehler");
    EXPECT_EQ(ItemObject.FText, u"Fehler");  // "ItemObject" is never visited
    EXPECT_EQ(Column.FCaption, u"Column");   // a list item from an empty path

    // The second argument takes in properties that are not designable, so the hints left out by
    // the first run now change.
    FManager.TranslateStrings(&Window, true);
    EXPECT_EQ(Window.FHint, u"Hint");
    EXPECT_EQ(Label->FHint, u"Hint");
}

}  // namespace

#include "KestrelI18n_test.moc"
