/*
 * Checks that preference values written under a key by one object come back unchanged from
 * another, for a registry and an XML file back end. A parameterised suite holds the behaviour both
 * share; separate suites pin down where they differ, above all that the registry writes through at
 * once while the XML back end keeps its document in memory until a flush or its destruction. The
 * usual path is to open or create a key, write values relative to it, end the object, then read
 * through a second one. The last tests cover the text form of fonts, which the XML back end stores
 * as an entry's value.
 */
#include "KestrelPreferences.h"

#include "KestrelDateTime.h"
#include "KestrelExceptions.h"
#include "KestrelPreferencesTestEnv.h"
#include "KestrelStrUtils.h"
#include "KestrelXmlWriter.h"

#include <QDir>
#include <QFileInfo>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

using testing::ElementsAre;

namespace {

enum class TBackEnd { Registry, Xml };

// All sixteen bytes differ, so a swapped byte order or a dropped group changes the value and shows
// up in the comparison.
const TKestrelGuid SampleGuid =
    TKestrelGuid::FromString(QStringLiteral("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"));
// Passed as the default when SampleGuid is expected. It has to differ from SampleGuid, or a read
// that fell back to the default would look like a success.
const TKestrelGuid OtherGuid =
    TKestrelGuid::FromString(QStringLiteral("{00000000-0000-0000-0000-000000000001}"));

// Both back ends behind the same steps: every Open is a new instance on the same medium, and freeing
// an instance writes what it holds.
class KestrelPreferencesBackEndTest : public KestrelPreferencesEnvironment,
                                      public testing::WithParamInterface<TBackEnd> {
protected:
    // The second argument false makes the XML back end load what is already in the file. With true
    // it would start empty and ignore the disk, and the second instance in each test would find
    // nothing.
    std::unique_ptr<TKestrelAbstractPreferences> Open() const {
        if (GetParam() == TBackEnd::Registry) {
            return std::make_unique<TKestrelRegistryPreferences>(TKestrelRegistryRoot::rrCurrentUser,
                                                                 TKestrelRegistryAccess::raReadWrite);
        }
        return std::make_unique<TKestrelXMLPreferences>(Path(QStringLiteral("test.pref")), false);
    }
};

// One kind of value with its write step and its checks. Write stores under the name V, and the
// checks receive the name to read, so the same check can be run with another spelling.
struct TValueKind {
    const char* Kind;
    std::function<void(TKestrelAbstractPreferences&)> Write;
    // Reads the value written by Write, or with Missing set a value that does not exist.
    std::function<void(TKestrelAbstractPreferences&, const QString& Name)> ExpectWritten;
    // May be null, and the loop then skips the check for a value that does not exist. String
    // leaves it null because the registry back end answers an empty string there, not the default
    // passed in.
    std::function<void(TKestrelAbstractPreferences&, const QString& Name)> ExpectDefault;
};

// The colour has its top bit set, so the signed field holds -16777208 and the text form must still
// show $FF000008. Other tests compare against the literal text of this font, so a change here
// needs the same change there.
TKestrelFont SampleFont() {
    TKestrelFont Font;
    Font.Name = QStringLiteral("Tahoma");
    Font.Size = 8;
    Font.Color.Value = static_cast<int32_t>(0xFF000008u);
    Font.Style = fsBold | fsItalic;
    return Font;
}

// Holds characters that XML has to escape, letters outside ASCII, and a tab and blank at the end
// that trimming would lose. The line break is CR LF because the XML back end returns line breaks
// in that form; a lone LF would not come back equal.
const QString Text = QStringLiteral("Grüße, \"Zitat\" & <Tag>\r\nzweite Zeile\t ");

// In each row the default given to ExpectWritten differs from the written value, so a read that
// silently falls back fails. Boolean turns this round for the missing value: it passes true, so an
// answer of plain false is noticed.
std::vector<TValueKind> ValueKinds() {
    // Currency is a scaled integer with four decimal places, so 123456789 means 12345.6789. The
    // integer is the smallest 32-bit one, written as a subtraction because 2147483648 does not fit
    // an int. The date is compared within 1e-8 days, just under a millisecond, because the XML
    // text carries milliseconds: the fraction .5005 is 12:00:43.200.
    return {
        {"Boolean", [](auto& P) { P.WriteBoolean(QStringLiteral("V"), true); },
         [](auto& P, const QString& N) { EXPECT_TRUE(P.ReadBoolean(N, false)); },
         [](auto& P, const QString& N) { EXPECT_TRUE(P.ReadBoolean(N, true)); }},
        {"Char", [](auto& P) { P.WriteChar(QStringLiteral("V"), u'ß'); },
         [](auto& P, const QString& N) { EXPECT_EQ(P.ReadChar(N, u'x'), u'ß'); },
         [](auto& P, const QString& N) { EXPECT_EQ(P.ReadChar(N, u'x'), u'x'); }},
        {"Float", [](auto& P) { P.WriteFloat(QStringLiteral("V"), -1234.5678901234); },
         [](auto& P, const QString& N) { EXPECT_DOUBLE_EQ(P.ReadFloat(N, 0), -1234.5678901234); },
         [](auto& P, const QString& N) { EXPECT_EQ(P.ReadFloat(N, 2.5), 2.5); }},
        {"Currency", [](auto& P) { P.WriteCurrency(QStringLiteral("V"), 123456789); },
         [](auto& P, const QString& N) { EXPECT_EQ(P.ReadCurrency(N, 0), 123456789); },
         [](auto& P, const QString& N) { EXPECT_EQ(P.ReadCurrency(N, 7), 7); }},
        {"Integer", [](auto& P) { P.WriteInteger(QStringLiteral("V"), -2147483647 - 1); },
         [](auto& P, const QString& N) { EXPECT_EQ(P.ReadInteger(N, 0), -2147483647 - 1); },
         [](auto& P, const QString& N) { EXPECT_EQ(P.ReadInteger(N, 42), 42); }},
        {"DateTime", [](auto& P) { P.WriteDateTime(QStringLiteral("V"), 45123.5005); },
         [](auto& P, const QString& N) { EXPECT_NEAR(P.ReadDateTime(N, 0), 45123.5005, 1e-8); },
         [](auto& P, const QString& N) { EXPECT_EQ(P.ReadDateTime(N, 3.0), 3.0); }},
        {"String", [](auto& P) { P.WriteString(QStringLiteral("V"), Text); },
         [](auto& P, const QString& N) { EXPECT_EQ(P.ReadString(N, QString()), Text); }, nullptr},
        {"Guid", [](auto& P) { P.WriteGuid(QStringLiteral("V"), SampleGuid); },
         [](auto& P, const QString& N) { EXPECT_EQ(P.ReadGuid(N, OtherGuid), SampleGuid); },
         [](auto& P, const QString& N) { EXPECT_EQ(P.ReadGuid(N, OtherGuid), OtherGuid); }},
        {"Color", [](auto& P) { P.WriteColor(QStringLiteral("V"), KestrelColors::clWindowText); },
         [](auto& P, const QString& N) { EXPECT_EQ(P.ReadColor(N, {}), KestrelColors::clWindowText); },
         [](auto& P, const QString& N) {
             EXPECT_EQ(P.ReadColor(N, KestrelColors::clNone), KestrelColors::clNone);
         }},
        {"Font", [](auto& P) { P.WriteFont(QStringLiteral("V"), SampleFont()); },
         [](auto& P, const QString& N) {
             // ReadFont takes the font as both default and result. Starting from a default font,
             // equality with SampleFont shows that name, size, colour and style were all filled
             // in.
             TKestrelFont Font;
             P.ReadFont(N, Font);
             EXPECT_EQ(Font, SampleFont());
         },
         [](auto& P, const QString& N) {
             // A value that does not exist leaves the caller's font as it was, here default
             // constructed.
             TKestrelFont Font;
             P.ReadFont(N, Font);
             EXPECT_EQ(Font, TKestrelFont());
         }},
        {"Binary",
         [](auto& P) {
             // The zero byte in front would end a C string at once, and 0xFF and the line feed
             // would suffer from any text conversion, so the bytes must be handled by length
             // alone.
             const std::array<char, 5> Bytes{'\0', '\x01', '\xFF', 'A', '\n'};
             P.WriteBinary(QStringLiteral("V"), Bytes.data(), Bytes.size());
         },
         [](auto& P, const QString& N) {
             // Larger than the stored value, so the result 5 is the stored size and not the size
             // of the buffer.
             std::array<char, 8> Buffer{};
             ASSERT_EQ(P.ReadBinary(N, Buffer.data(), Buffer.size()), 5);
             // The literal is split after \xFF because the A that follows is a hex digit and would
             // be taken into the escape. The explicit length 5 is needed because of the zero byte
             // at the start.
             EXPECT_EQ(QByteArray(Buffer.data(), 5), QByteArray("\0\x01\xFF"
                                                                "A\n",
                                                                5));
             ASSERT_EQ(P.ReadBinary(N, Buffer.data(), 2), 2);  // never more than asked for
         },
         [](auto& P, const QString& N) {
             std::array<char, 8> Buffer{};
             EXPECT_EQ(P.ReadBinary(N, Buffer.data(), Buffer.size()), 0);
         }},
    };
}

// Every kind gets a key of its own, so that the shared value name V never meets a value of another
// type. The key is created below Kinds and reopened below kinds without creation, which fails if
// case mattered or the key was not stored.
TEST_P(KestrelPreferencesBackEndTest, EveryValueKindSurvivesANewInstance) {
    for (const TValueKind& Kind : ValueKinds()) {
        SCOPED_TRACE(Kind.Kind);
        {
            // The inner block ends this instance before the second is opened. The XML back end
            // saves when it is destroyed, so without the block the second instance would load a
            // file that is not there yet.
            auto Preferences = Open();
            ASSERT_TRUE(
                Preferences->OpenKey(QStringLiteral("Kinds\\") + QString::fromLatin1(Kind.Kind), true));
            Kind.Write(*Preferences);
        }
        auto Preferences = Open();
        ASSERT_TRUE(Preferences->OpenKey(QStringLiteral("kinds\\") + QString::fromLatin1(Kind.Kind), false));
        Kind.ExpectWritten(*Preferences, QStringLiteral("V"));
        Kind.ExpectWritten(*Preferences, QStringLiteral("v"));  // value names ignore case
        if (Kind.ExpectDefault) {
            Kind.ExpectDefault(*Preferences, QStringLiteral("Missing"));
        }
    }
}

TEST_P(KestrelPreferencesBackEndTest, KeysAndNamesIgnoreCaseAndKeepTheirFirstSpelling) {
    {
        auto Preferences = Open();
        ASSERT_TRUE(Preferences->OpenKey(QStringLiteral("AppForm\\OpenFileDialog"), true));
        Preferences->WriteString(QStringLiteral("InitialDir"), QStringLiteral("/home"));
        // Back to the root first: the next path has no leading separator and would otherwise be
        // looked up, and created, below the key still open.
        Preferences->CloseKey();
        // Creation is allowed here on purpose. If the lookup missed the existing key because of
        // its case, a second key would appear and the name lists below would show it.
        ASSERT_TRUE(Preferences->OpenKey(QStringLiteral("APPFORM\\openfiledialog"), true));
        Preferences->WriteString(QStringLiteral("INITIALDIR"), QStringLiteral("/tmp"));
    }
    auto Preferences = Open();
    EXPECT_TRUE(Preferences->KeyExists(QStringLiteral("appform")));
    ASSERT_TRUE(Preferences->OpenKey(QStringLiteral("AppForm"), false));
    QStringList Names;
    Preferences->GetKeyNames(Names);
    EXPECT_THAT(Names, ElementsAre(QStringLiteral("OpenFileDialog")));
    ASSERT_TRUE(Preferences->OpenKey(QStringLiteral("OpenFileDialog"), false));  // relative to the open key
    // Names still holds the key name from the call above, so the expected single element also
    // shows that the list is replaced and not appended to.
    Preferences->GetValueNames(Names);
    EXPECT_THAT(Names, ElementsAre(QStringLiteral("InitialDir")));
    EXPECT_EQ(Preferences->ReadString(QStringLiteral("initialdir"), QString()), QStringLiteral("/tmp"));
}

TEST_P(KestrelPreferencesBackEndTest, OpeningAMissingKeyWithoutCreationFailsAndCreatesNothing) {
    auto Preferences = Open();
    EXPECT_FALSE(Preferences->OpenKey(QStringLiteral("MRU"), false));
    // Asked before CreateKey, since only here can it show that the failed open left no key behind.
    EXPECT_FALSE(Preferences->KeyExists(QStringLiteral("MRU")));
    EXPECT_TRUE(Preferences->CreateKey(QStringLiteral("MRU")));
    EXPECT_TRUE(Preferences->KeyExists(QStringLiteral("MRU")));
}

TEST_P(KestrelPreferencesBackEndTest, DeletesValuesAndWholeKeys) {
    auto Preferences = Open();
    // Builds A with the subkey B\C, which holds X; the value Y is added to A itself further down.
    // Deleting B must then take C and X with it.
    ASSERT_TRUE(Preferences->OpenKey(QStringLiteral("A\\B\\C"), true));
    Preferences->WriteInteger(QStringLiteral("X"), 1);
    Preferences->CloseKey();
    ASSERT_TRUE(Preferences->OpenKey(QStringLiteral("A"), false));
    Preferences->WriteInteger(QStringLiteral("Y"), 2);
    EXPECT_TRUE(Preferences->HasSubKeys());
    EXPECT_TRUE(Preferences->ValueExists(QStringLiteral("y")));
    // Y has to go before the later check that HasSubKeys is false, because the XML back end counts
    // values there as well as keys.
    EXPECT_TRUE(Preferences->DeleteValue(QStringLiteral("y")));
    EXPECT_FALSE(Preferences->ValueExists(QStringLiteral("Y")));
    EXPECT_FALSE(Preferences->DeleteValue(QStringLiteral("Y")));
    EXPECT_TRUE(Preferences->DeleteKey(QStringLiteral("b")));
    // The leading backslash makes the path start at the root although A is open. Without it the
    // lookup would be for A\A\B\C, which never existed, and the check would prove nothing.
    EXPECT_FALSE(Preferences->KeyExists(QStringLiteral("\\A\\B\\C")));
    EXPECT_FALSE(Preferences->HasSubKeys());
    EXPECT_FALSE(Preferences->DeleteKey(QStringLiteral("B")));
}

// A new back end needs an entry in this list, a branch in Open and a name below. The names become
// the suffix of each test, so they must be unique and consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(BothBackEnds, KestrelPreferencesBackEndTest,
                         testing::Values(TBackEnd::Registry, TBackEnd::Xml),
                         [](const testing::TestParamInfo<TBackEnd>& Info) {
                             return Info.param == TBackEnd::Registry ? "Registry" : "Xml";
                         });

// ---------------------------------------------------------------------------------------------------------
// The registry back end

using KestrelRegistryPreferencesTest = KestrelPreferencesEnvironment;

// The object is built directly in the caller's variable, so this works without a copy or move
// constructor.
TKestrelRegistryPreferences UserRegistry() {
    return TKestrelRegistryPreferences(TKestrelRegistryRoot::rrCurrentUser,
                                       TKestrelRegistryAccess::raReadWrite);
}

TEST_F(KestrelRegistryPreferencesTest, AMissingStringUnderAnOpenKeyIsEmptyAndOtherKindsGiveTheDefault) {
    auto Registry = UserRegistry();
    ASSERT_TRUE(Registry.OpenKey(QStringLiteral("Software\\Norvane"), true));
    Registry.WriteInteger(QStringLiteral("Number"), 5);
    Registry.WriteString(QStringLiteral("Text"), QStringLiteral("abc"));
    // Strings are the exception among the kinds: once a key is open, neither an absent value nor
    // one of another type gives the caller's default.
    EXPECT_EQ(Registry.ReadString(QStringLiteral("Missing"), QStringLiteral("default")), QString());
    EXPECT_EQ(Registry.ReadString(QStringLiteral("Number"), QStringLiteral("default")), QString());
    // A value of another type reads as the default.
    EXPECT_EQ(Registry.ReadFloat(QStringLiteral("Number"), 1.5), 1.5);
    EXPECT_EQ(Registry.ReadInteger(QStringLiteral("Text"), 9), 9);
    EXPECT_EQ(Registry.ReadGuid(QStringLiteral("Text"), SampleGuid), SampleGuid);
    // Boolean and Char read through a related type instead of refusing it: the number 5 counts as
    // true, and the text abc gives its first character.
    EXPECT_TRUE(Registry.ReadBoolean(QStringLiteral("Number"), false));
    EXPECT_EQ(Registry.ReadChar(QStringLiteral("Text"), u'x'), u'a');
}

TEST_F(KestrelRegistryPreferencesTest, WritesReachTheFileAtOnceAndOtherInstancesSeeThem) {
    auto Writer = UserRegistry();
    // Created before anything is written and used only afterwards, so it cannot succeed on the
    // basis of a copy taken at construction.
    auto Reader = UserRegistry();
    ASSERT_TRUE(Writer.OpenKey(QStringLiteral("Software\\Norvane\\MRU"), true));
    Writer.WriteInteger(QStringLiteral("Count"), 3);
#ifndef _WIN32
    EXPECT_TRUE(Content(UserRegistryFile()).contains("Count"));  // Linux's stand-in of the registry
#endif
    ASSERT_TRUE(Reader.OpenKey(QStringLiteral("Software\\Norvane\\MRU"), false));
    EXPECT_EQ(Reader.ReadInteger(QStringLiteral("Count"), 0), 3);
    EXPECT_EQ(Reader.CurrentKey(), QStringLiteral("Software\\Norvane\\MRU"));
}

TEST_F(KestrelRegistryPreferencesTest, StringsKeepEveryCodeUnit) {
    // Single LF and CR must stay as they are, unlike in the XML back end. The second text has a
    // control character that XML 1.0 does not allow and half a surrogate pair that has no valid
    // UTF-8 form, so neither can be stored as plain XML text. The third is blanks only, which
    // trimming would empty.
    const QString Texts[] = {QStringLiteral("a\nb\rc\r\n"), QStringView(u"\x01\t\xD800x").toString(),
                             QStringLiteral("  ")};
    for (const QString& Value : Texts) {
        {
            auto Registry = UserRegistry();
            ASSERT_TRUE(Registry.OpenKey(QStringLiteral("Software"), true));
            Registry.WriteString(QStringLiteral("S"), Value);
        }
        auto Registry = UserRegistry();
        ASSERT_TRUE(Registry.OpenKey(QStringLiteral("Software"), false));
        EXPECT_EQ(Registry.ReadString(QStringLiteral("S"), QString()), Value);
    }
}

TEST_F(KestrelRegistryPreferencesTest, AnUnreadableStandInFileCountsAsEmpty) {
#ifdef _WIN32
    GTEST_SKIP() << "Linux's stand-in file of the registry: Windows has the registry itself";
#endif
    // A document cut off in the middle, binary data, and a document that declares an entity. The
    // binary literal needs its length of 9 because it begins with a zero byte.
    for (const QByteArray& Bytes :
         {QByteArray("<Registry><Key Name=\"A\">"), QByteArray("\x00\x01garbage", 9),
          QByteArray("<!DOCTYPE r [<!ENTITY e \"x\">]><Registry/>")}) {
        // QFile creates the file but not the folders above it.
        QDir().mkpath(QFileInfo(UserRegistryFile()).absolutePath());
        WriteFile(UserRegistryFile(), Bytes);
        auto Registry = UserRegistry();
        // The first document does name a key A before it breaks off, so this shows that nothing of
        // a half-read file is kept.
        EXPECT_FALSE(Registry.KeyExists(QStringLiteral("A")));
        // The store stays usable: a write starts it afresh instead of failing on the unreadable
        // content.
        ASSERT_TRUE(Registry.OpenKey(QStringLiteral("A"), true));
        Registry.WriteInteger(QStringLiteral("X"), 1);
        EXPECT_EQ(Registry.ReadInteger(QStringLiteral("X"), 0), 1);
    }
}

TEST_F(KestrelRegistryPreferencesTest, TheMachineWideStoreIsReadOnly) {
    {
        // Read and write access is requested on purpose; the machine-wide root refuses changes all
        // the same.
        TKestrelRegistryPreferences Machine(TKestrelRegistryRoot::rrLocalMachine,
                                            TKestrelRegistryAccess::raReadWrite);
        EXPECT_FALSE(Machine.OpenKey(QStringLiteral("Software\\New"), true));
        EXPECT_FALSE(Machine.KeyExists(QStringLiteral("Software\\New")));
    }
#ifdef _WIN32
    GTEST_SKIP() << "the values below lie in Linux's stand-in file of the machine's registry";
#endif
    WriteFile(MachineFile(), R"(<Registry>
  <Key Name="Software">
    <Key Name="Norvane">
      <Key Name="Albatros 7 - MyAlbatros">
        <Value Name="ProductVersion" Type="REG_SZ" Data="7.0.12"/>
        <Value Name="Level" Type="REG_DWORD" Data="4294967295"/>
      </Key>
    </Key>
  </Key>
</Registry>)");
    const QString Key = QStringLiteral("Software\\Norvane\\Albatros 7 - MyAlbatros");
    // The name is spelled in lower case, so the lookup ignores case here too. An absent value and
    // an absent key both give an empty string, and a caller cannot tell them apart.
    EXPECT_EQ(KestrelReadMachineString(Key, QStringLiteral("productversion")), QStringLiteral("7.0.12"));
    EXPECT_EQ(KestrelReadMachineString(Key, QStringLiteral("BinFolder")), QString());
    EXPECT_EQ(KestrelReadMachineString(QStringLiteral("Software\\Missing"), QStringLiteral("X")), QString());

    TKestrelRegistryPreferences Machine(TKestrelRegistryRoot::rrLocalMachine,
                                        TKestrelRegistryAccess::raReadWrite);
    ASSERT_TRUE(Machine.OpenKey(Key, false));
    // The data 4294967295 is the largest unsigned 32-bit number. ReadInteger returns the same 32
    // bits as a signed value, which is -1.
    EXPECT_EQ(Machine.ReadInteger(QStringLiteral("Level"), 0), -1);
    const QByteArray Before = Content(MachineFile());
    // WriteString has no result and raises nothing here, so a refused write goes unnoticed by the
    // caller; only the unchanged file shows it. DeleteValue does report the refusal.
    Machine.WriteString(QStringLiteral("ProductVersion"), QStringLiteral("8"));
    EXPECT_FALSE(Machine.DeleteValue(QStringLiteral("Level")));
    EXPECT_EQ(Content(MachineFile()), Before);
}

TEST(KestrelMachineString, AMissingMachineFileGivesEmptyValues) {
    // This test runs without the fixture and so sets the variable itself. It must be unset at the
    // end, or later tests would inherit the path; EXPECT_EQ goes on after a failure, where an
    // ASSERT would return before that.
    qputenv("MYALBATROS_MACHINE_REGISTRY", "/nonexistent/registry.xml");
    EXPECT_EQ(KestrelReadMachineString(QStringLiteral("Software\\Norvane"), QStringLiteral("BinFolder")),
              QString());
    qunsetenv("MYALBATROS_MACHINE_REGISTRY");
}

// ---------------------------------------------------------------------------------------------------------
// The XML back end

class KestrelXMLPreferencesTest : public KestrelPreferencesEnvironment {
protected:
    // The folder prefs does not exist at first. The back end creates it when it saves, but a test
    // that writes the file by hand has to create the folder itself.
    QString FileName() const { return Path(QStringLiteral("prefs/MyModule.pref")); }
};

// A UTF-8 byte order mark, the declaration and one line feed. AsBytes and the saved file both
// begin with it, so the expected documents are built on top of it.
const QByteArray Header = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n";

TEST_F(KestrelXMLPreferencesTest, WritesTheDocumentInItsExactForm) {
    {
        TKestrelXMLPreferences Preferences(FileName(), false);
        ASSERT_TRUE(Preferences.OpenKey(QStringLiteral("MRU"), true));
        Preferences.WriteInteger(QStringLiteral("Count"), 3);
        Preferences.WriteString(QStringLiteral("File0"), QStringLiteral("C:\\Daten\\a & \"b\".qvb7"));
        Preferences.WriteBoolean(QStringLiteral("Flag"), false);
        Preferences.WriteGuid(QStringLiteral("Id"), SampleGuid);
        // A date without a fraction is written as the day alone. The same day with .75 gets a
        // time, 18:00:00.000Z, so the two entries cover both forms.
        Preferences.WriteDateTime(QStringLiteral("Day"), 45123);
        Preferences.WriteDateTime(QStringLiteral("Moment"), 45123.75);
        Preferences.WriteFont(QStringLiteral("Font"), SampleFont());
        // Binary data becomes Base64 in the text of the entry and not in a Value attribute: the
        // bytes of ABC give QUJD.
        const std::array<char, 3> Bytes{'A', 'B', 'C'};
        Preferences.WriteBinary(QStringLiteral("Data"), Bytes.data(), Bytes.size());
        // The leading slash goes back to the root although MRU is open; without it AppForm would
        // be created inside MRU.
        ASSERT_TRUE(Preferences.OpenKey(QStringLiteral("/AppForm/OpenFileDialog"), true));
        // Empty is a relative path, so the open key must be closed for it to land directly under
        // the root.
        Preferences.CloseKey();
        ASSERT_TRUE(Preferences.CreateKey(QStringLiteral("Empty")));
    }
    // Read only after the block has ended, since destruction is what saves the file here. Keys and
    // entries stand in the order of their creation, and a key without content is written as a
    // single closed tag.
    EXPECT_EQ(Content(FileName()).toStdString(), (Header + R"(<Preferences>
  <MRU>
    <Entry Name="Count" Value="3"/>
    <Entry Name="File0" Value="C:\Daten\a &amp; &quot;b&quot;.qvb7"/>
    <Entry Name="Flag" Value="0"/>
    <Entry Name="Id" Value="{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"/>
    <Entry Name="Day" Value="2023-07-16"/>
    <Entry Name="Moment" Value="2023-07-16T18:00:00.000Z"/>
    <Entry Name="Font" Value="Tahoma, 8, $FF000008, [Bold,Italic]"/>
    <Entry Name="Data">QUJD</Entry>
  </MRU>
  <AppForm>
    <OpenFileDialog/>
  </AppForm>
  <Empty/>
</Preferences>)")
                                                     .toStdString());
}

TEST_F(KestrelXMLPreferencesTest, NumbersUseTheUsersDecimalMark) {
    // Without a file name the document is used in memory only, and AsBytes shows what it holds.
    TKestrelXMLPreferences Preferences(QString(), true);
    Preferences.WriteFloat(QStringLiteral("F"), 1.5);
    // Currency counts ten-thousandths, so 12345678 is written as 1234, the decimal mark and 5678.
    // The expected texts are put together at run time because the mark depends on the user's
    // settings.
    Preferences.WriteCurrency(QStringLiteral("C"), 12345678);
    Preferences.WriteFloat(QStringLiteral("Big"), 1e20);
    const QString Mark = KestrelUserFormatSettings().DecimalSeparator;
    EXPECT_TRUE(Preferences.AsBytes().contains(
        (QStringLiteral("Value=\"1234") + Mark + QStringLiteral("5678\"")).toUtf8()));
    EXPECT_EQ(Preferences.ReadString(QStringLiteral("F"), QString()), QStringLiteral("1") + Mark + u'5');
    EXPECT_EQ(Preferences.ReadString(QStringLiteral("Big"), QString()), QStringLiteral("1E20"));
    EXPECT_EQ(Preferences.ReadFloat(QStringLiteral("F"), 0), 1.5);
    EXPECT_EQ(Preferences.ReadCurrency(QStringLiteral("C"), 0), 12345678);
}

TEST_F(KestrelXMLPreferencesTest, AnEmptyDocumentIsTheRootAlone) {
    TKestrelXMLPreferences Preferences(FileName(), false);
    EXPECT_EQ(Preferences.AsBytes(), Header + "<Preferences/>");
    Preferences.FlushBuffer();
    EXPECT_FALSE(QFile::exists(FileName()));  // nothing changed, nothing written
}

TEST_F(KestrelXMLPreferencesTest, KeysArePathsFromTheRootOrTheOpenKey) {
    TKestrelXMLPreferences Preferences(QString(), true);
    ASSERT_TRUE(Preferences.CreateKey(QStringLiteral("A")));
    ASSERT_TRUE(Preferences.OpenKey(QStringLiteral("a\\B"), true));  // B inside the existing A
    // The path is reported as the caller spelled it, although the key itself was created as A.
    EXPECT_EQ(Preferences.CurrentKey(), QStringLiteral("a\\B"));
    ASSERT_TRUE(Preferences.OpenKey(QStringLiteral("C//D"), true));  // below A\B, empty parts skipped
    // Opens from the root again, so N and the lookups that follow are relative to A and not to the
    // deep key D.
    ASSERT_TRUE(Preferences.OpenKey(QStringLiteral("\\A"), false));
    Preferences.WriteInteger(QStringLiteral("N"), 1);
    QStringList Names;
    Preferences.GetKeyNames(Names);
    EXPECT_THAT(Names, ElementsAre(QStringLiteral("B")));  // entries are not keys
    EXPECT_TRUE(Preferences.KeyExists(QStringLiteral("b/c/d")));
    EXPECT_TRUE(Preferences.KeyExists(QStringLiteral("/A/B/C")));
    // Only the direct path counts: C lies below B, and a lookup from A does not search further
    // down.
    EXPECT_FALSE(Preferences.KeyExists(QStringLiteral("C")));
    Preferences.CloseKey();
    EXPECT_EQ(Preferences.CurrentKey(), QString());
    EXPECT_TRUE(Preferences.KeyExists(QStringLiteral("A/B/C/D")));
}

TEST_F(KestrelXMLPreferencesTest, DeletingTheOpenKeyOrItsAncestorReturnsToTheRoot) {
    TKestrelXMLPreferences Preferences(QString(), true);
    ASSERT_TRUE(Preferences.OpenKey(QStringLiteral("A\\B"), true));
    // The open key lies inside the part being removed. The back end has to drop it, or the write
    // that follows would go into a key that is no longer in the document.
    EXPECT_TRUE(Preferences.DeleteKey(QStringLiteral("\\A")));
    EXPECT_EQ(Preferences.CurrentKey(), QString());
    Preferences.WriteInteger(QStringLiteral("AtRoot"), 1);
    EXPECT_EQ(Preferences.AsBytes(),
              Header + "<Preferences>\n  <Entry Name=\"AtRoot\" Value=\"1\"/>\n</Preferences>");
    // An empty path names the root itself, and deleting it is refused with false.
    EXPECT_FALSE(Preferences.DeleteKey(QString()));  // the root stays
}

TEST_F(KestrelXMLPreferencesTest, HasSubKeysCountsEntriesToo) {
    TKestrelXMLPreferences Preferences(QString(), true);
    ASSERT_TRUE(Preferences.OpenKey(QStringLiteral("A"), true));
    // A true result does not promise that GetKeyNames returns something, since that list leaves
    // entries out.
    EXPECT_FALSE(Preferences.HasSubKeys());
    Preferences.WriteInteger(QStringLiteral("N"), 1);
    EXPECT_TRUE(Preferences.HasSubKeys());
}

TEST_F(KestrelXMLPreferencesTest, PendingChangesReachTheFileOnlyWhenFlushed) {
    TKestrelXMLPreferences Preferences(FileName(), false);
    ASSERT_TRUE(Preferences.OpenKey(QStringLiteral("MRU"), true));
    Preferences.WriteInteger(QStringLiteral("Count"), 3);
    EXPECT_FALSE(QFile::exists(FileName()));
    // The first instance stays alive, so the reader can only get the value from this flush and not
    // from a save at destruction.
    Preferences.FlushBuffer();
    TKestrelXMLPreferences Reader(FileName(), false);
    ASSERT_TRUE(Reader.OpenKey(QStringLiteral("mru"), false));
    EXPECT_EQ(Reader.ReadInteger(QStringLiteral("count"), 0), 3);
    // A new file ignores what is on disk.
    TKestrelXMLPreferences Fresh(FileName(), true);
    EXPECT_FALSE(Fresh.KeyExists(QStringLiteral("MRU")));
}

TEST_F(KestrelXMLPreferencesTest, ReadsAHandWrittenFile) {
    QDir().mkpath(Path(QStringLiteral("prefs")));
    // Differs from the back end's own output in many ways: no byte order mark, CR LF, other
    // indentation and other case. The breaks in Lines are character references because an XML
    // parser turns a literal line break in an attribute into a blank.
    WriteFile(FileName(),
              "<?xml version=\"1.0\"?>\r\n<Preferences>\r\n <mru>\r\n"
              "  <Entry Name=\"COUNT\" Value=\"$10\"/>\r\n"
              "  <Entry Name=\"Empty\" Value=\"\"/>\r\n"
              "  <Entry Name=\"NoValue\"/>\r\n"
              "  <Entry Name=\"Flag\" Value=\"256\"/>\r\n"
              "  <Entry Name=\"Lines\" Value=\"a&#xA;b&#xD;&#xA;c\"/>\r\n"
              " </mru>\r\n</Preferences>\r\n");
    TKestrelXMLPreferences Preferences(FileName(), false);
    ASSERT_TRUE(Preferences.OpenKey(QStringLiteral("MRU"), false));
    // A dollar sign marks hexadecimal, so $10 is 16.
    EXPECT_EQ(Preferences.ReadInteger(QStringLiteral("Count"), 0), 16);
    // An empty Value is still a value, so the default d is not used; only an entry without the
    // attribute falls back to it. For numbers an empty text does give the default, without an
    // error.
    EXPECT_EQ(Preferences.ReadString(QStringLiteral("Empty"), QStringLiteral("d")), QString());
    EXPECT_EQ(Preferences.ReadString(QStringLiteral("NoValue"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(Preferences.ReadInteger(QStringLiteral("Empty"), 7), 7);
    EXPECT_TRUE(Preferences.ReadBoolean(QStringLiteral("Flag"), true) == false);  // low 8 bits only
    EXPECT_EQ(Preferences.ReadString(QStringLiteral("Lines"), QString()),
              QStringLiteral("a\r\nb\r\nc"));  // line breaks as CR LF
}

TEST_F(KestrelXMLPreferencesTest, TextsThatDoNotConvertRaiseExceptGuids) {
    TKestrelXMLPreferences Preferences(QString(), true);
    Preferences.WriteString(QStringLiteral("Bad"), QStringLiteral("zwölf"));
    EXPECT_THROW(Preferences.ReadInteger(QStringLiteral("Bad"), 0), EConvertError);
    EXPECT_THROW(Preferences.ReadFloat(QStringLiteral("Bad"), 0), EConvertError);
    EXPECT_THROW(Preferences.ReadDateTime(QStringLiteral("Bad"), 0), EConvertError);
    // A text that is no GUID gives the default and does not raise, so a caller cannot tell it from
    // an absent value.
    EXPECT_EQ(Preferences.ReadGuid(QStringLiteral("Bad"), SampleGuid), SampleGuid);
}

TEST_F(KestrelXMLPreferencesTest, AFileThatIsNotWellFormedOrDeclaresEntitiesIsRefused) {
    QDir().mkpath(Path(QStringLiteral("prefs")));
    // The first document closes a tag that is not the one open. The second is well formed but
    // declares entities, where b would expand to three times ten characters; it is refused
    // although the result would be short.
    for (const QByteArray& Bytes : {QByteArray("<Preferences><MRU></Preferences>"),
                                    QByteArray("<!DOCTYPE p [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                                               "\"&a;&a;&a;\">]><Preferences>&b;</Preferences>")}) {
        WriteFile(FileName(), Bytes);
        EXPECT_THROW(TKestrelXMLPreferences(FileName(), false), EKestrelXmlParseError);
    }
    WriteFile(FileName(), QByteArray());  // an empty file holds nothing yet
    TKestrelXMLPreferences Preferences(FileName(), false);
    EXPECT_EQ(Preferences.AsBytes(), Header + "<Preferences/>");
}

// Depth counts the levels below the root: with K and depth 2 the result is the root holding one K
// inside another. Open and Close must belong together, which is not checked.
QByteArray Nested(const QByteArray& Root, const QByteArray& Open, const QByteArray& Close, int Depth) {
    return "<" + Root + ">" + Open.repeated(Depth) + Close.repeated(Depth) + "</" + Root + ">";
}

TEST_F(KestrelXMLPreferencesTest, KeysNestedBeyondTheRegistrysDepthAreRefused) {
    QDir().mkpath(Path(QStringLiteral("prefs")));
    // 512 levels are still accepted and all of them are kept: 511 opening tags plus the innermost
    // one, which is written closed.
    WriteFile(FileName(), Nested("Preferences", "<K>", "</K>", 512));
    TKestrelXMLPreferences Preferences(FileName(), false);
    EXPECT_EQ(Preferences.AsBytes().count("<K>"), 511);  // the innermost is "<K/>"
    WriteFile(FileName(), Nested("Preferences", "<K>", "</K>", 50000));
    EXPECT_THROW(TKestrelXMLPreferences(FileName(), false), EKestrelXmlParseError);
}

TEST_F(KestrelRegistryPreferencesTest, ADeeplyNestedStandInFileIsCutAtTheRegistrysDepth) {
#ifdef _WIN32
    GTEST_SKIP() << "Linux's stand-in file of the registry: Windows has the registry itself";
#endif
    QDir().mkpath(QFileInfo(UserRegistryFile()).absolutePath());
    // Unlike the XML back end, which raises on such a file, the registry back end keeps the upper
    // levels and drops the rest.
    WriteFile(UserRegistryFile(), Nested("Registry", "<Key Name=\"K\">", "</Key>", 50000));
    auto Registry = UserRegistry();
    EXPECT_TRUE(Registry.KeyExists(QStringLiteral("K\\K")));
    EXPECT_TRUE(Registry.OpenKey(QStringLiteral("Software"), true));  // and it is written back
    // The 512 levels that are kept plus the new key Software. The blank in the pattern limits the
    // count to opening tags with attributes.
    EXPECT_EQ(Content(UserRegistryFile()).count("<Key "), 512 + 1);
}

TEST_F(KestrelXMLPreferencesTest, AKeyThatIsNoXmlNameFailsTheFlushAndKeepsTheOldFile) {
    {
        TKestrelXMLPreferences Preferences(FileName(), false);
        Preferences.WriteInteger(QStringLiteral("Kept"), 1);
    }
    const QByteArray Before = Content(FileName());
    TKestrelXMLPreferences Preferences(FileName(), false);
    // Opening accepts the name, since a key in memory may be called anything. Only writing it as
    // an element name fails, so the error comes from the flush and not from here.
    ASSERT_TRUE(Preferences.OpenKey(QStringLiteral("Not a name"), true));
    Preferences.WriteInteger(QStringLiteral("X"), 1);
    EXPECT_THROW(Preferences.FlushBuffer(), EKestrelXmlWriterError);
    // The old content survives a failed flush, so the file must not be emptied before the whole
    // document has been produced.
    EXPECT_EQ(Content(FileName()), Before);
}

// ---------------------------------------------------------------------------------------------------------
// Font text

TEST(KestrelFontText, WritesNameSizeColourAndStyles) {
    EXPECT_EQ(FontToString(SampleFont()), QStringLiteral("Tahoma, 8, $FF000008, [Bold,Italic]"));
    TKestrelFont Plain;
    Plain.Name = QStringLiteral("Arial");
    Plain.Size = 10;
    // The hexadecimal number is not padded, so zero becomes $0.
    Plain.Color.Value = 0;
    Plain.Style = fsUnderline | fsStrikeOut;
    EXPECT_EQ(FontToString(Plain), QStringLiteral("Arial, 10, $0, [Underline,StrikeOut]"));
    // The brackets are written even without a style. They matter on reading: an empty list clears
    // the styles, while a text with no list leaves them alone.
    Plain.Style = {};
    EXPECT_EQ(FontToString(Plain), QStringLiteral("Arial, 10, $0, []"));
}

TEST(KestrelFontText, ReadsIntoAnExistingFont) {
    // Expected is the whole font, so each case also checks the fields that its text should leave
    // untouched.
    struct TCase {
        const char* Text;
        TKestrelFont Expected;
    };
    const TKestrelFont Start = SampleFont();
    // Applies the change to a copy of Start, so a case names only what differs from it.
    const auto With = [&](auto Change) {
        TKestrelFont Font = Start;
        Change(Font);
        return Font;
    };
    const TCase Cases[] = {
        {"Tahoma, 8, $FF000008, [Bold,Italic]", Start},
        {" Verdana ; 12;255;(italic; UNDERLINE)", With([](TKestrelFont& F) {
             F.Name = QStringLiteral("Verdana");
             F.Size = 12;
             F.Color.Value = 255;
             // The list replaces the styles and is not added to them: Start is bold and italic,
             // and bold is gone afterwards. The same text shows that semicolons, round brackets, a
             // decimal colour, extra blanks and any case are accepted.
             F.Style = fsItalic | fsUnderline;
         })},
        {", x, y", Start},  // empty name, invalid numbers, no style list: nothing changes
        {"Arial", With([](TKestrelFont& F) { F.Name = QStringLiteral("Arial"); })},
        {"Arial, 9, 1, []", With([](TKestrelFont& F) {
             F.Name = QStringLiteral("Arial");
             F.Size = 9;
             F.Color.Value = 1;
             F.Style = {};
         })},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        // A fresh copy for each case, because StringToFont changes the font in place and one
        // result would otherwise leak into the next case.
        TKestrelFont Font = Start;
        StringToFont(QString::fromUtf8(Case.Text), Font);
        EXPECT_EQ(Font, Case.Expected);
    }
}

}  // namespace
