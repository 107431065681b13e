/*
 * Tests the storage component against its registry and XML back ends, first through direct reads
 * and writes and then through the properties of a QObject. A test chooses the location and path,
 * activates the component, works through it, and often deactivates it so that the file on disk can
 * be checked. Deactivation matters for XML because values reach the file when the back end is
 * freed, not when they are written. The property tests move values between a sample component and
 * the section "Form", checking the stored text in one direction and the changed fields in the
 * other.
 */
#include "KestrelStorage.h"

#include "KestrelPreferencesTestEnv.h"

#include <QDateTime>
#include <QDir>
#include <QObject>
#include <QSize>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <array>

namespace {

// Registry values as the stand-in holds them, read around the component.
QString UserRegistryString(const QString& Key, const QString& Name) {
    TKestrelRegistry Registry(TKestrelRegistryRoot::rrCurrentUser, TKestrelRegistryAccess::raRead);
    // The marker survives when the key cannot be opened, so a missing key can be told from an
    // empty value.
    QString Value = QStringLiteral("<missing>");
    if (Registry.OpenKey(Key, false)) {
        Registry.ReadString(Name, Value);
    }
    return Value;
}

// Holds one component that starts inactive. The helpers apply the settings before activating,
// because a change of setting on an active component replaces its back end.
class KestrelStorageTest : public KestrelPreferencesEnvironment {
protected:
    // Leaves the location alone, so it opens the registry only while the component still has its
    // initial location.
    void ActivateRegistry(const QString& StoragePath = QStringLiteral("Norvane\\Test")) {
        FStorage.SetStoragePath(StoragePath);
        FStorage.SetActive(true);
    }
    void ActivateXml() {
        FStorage.SetLocation(cslXML);
        FStorage.SetCustomXMLFile(XmlFile());
        FStorage.SetActive(true);
    }
    QString XmlFile() const { return Path(QStringLiteral("Test.pref")); }

    TKestrelStorage FStorage;
};

TEST_F(KestrelStorageTest, StartsInactiveWithTheStandardSettings) {
    EXPECT_FALSE(FStorage.Active());
    EXPECT_EQ(FStorage.Location(), cslRegistry);
    EXPECT_EQ(FStorage.StorageType(), cstUser);
    EXPECT_EQ(FStorage.StoragePath(), QStringLiteral("Norvane\\MyModule"));
    // An inactive component has no back end object, so code that uses Storage() directly must
    // activate first.
    EXPECT_EQ(FStorage.Storage(), nullptr);
    // Without a back end nothing is read or written, and nothing fails.
    FStorage.WriteInteger(QStringLiteral("AppForm"), QStringLiteral("FormLeft"), 10);
    EXPECT_EQ(FStorage.ReadInteger(QStringLiteral("AppForm"), QStringLiteral("FormLeft"), -1), -1);
    EXPECT_FALSE(QFile::exists(UserRegistryFile()));
}

TEST_F(KestrelStorageTest, TheStoragePathLosesLeadingAndTrailingSeparators) {
    // Both kinds of slash are stripped from the ends: "\X\Y/" becomes "X\Y". The key prefix then
    // adds "Software\" in front and one closing backslash, so that a section name can be appended
    // directly.
    ActivateRegistry(QStringLiteral("\\X\\Y/"));
    EXPECT_EQ(FStorage.StoragePath(), QStringLiteral("X\\Y"));
    EXPECT_EQ(FStorage.StorageKeyPrefix(), QStringLiteral("Software\\X\\Y\\"));
    FStorage.WriteString(QStringLiteral("AppForm"), QStringLiteral("Caption"), QStringLiteral("Albatros"));
    // Reading through a separate registry object shows that the value lies under the expected key,
    // which a read through the component could not prove.
    EXPECT_EQ(UserRegistryString(QStringLiteral("Software\\X\\Y\\AppForm"), QStringLiteral("Caption")),
              QStringLiteral("Albatros"));
}

TEST_F(KestrelStorageTest, ReadingAMissingKeyGivesTheDefaultAndCreatesNothing) {
    // The registry pass has to come first: ActivateRegistry relies on the initial location, which
    // ActivateXml changes for good.
    for (const bool Xml : {false, true}) {
        SCOPED_TRACE(Xml ? "XML" : "registry");
        Xml ? ActivateXml() : ActivateRegistry();
        EXPECT_EQ(FStorage.ReadInteger(QStringLiteral("MRU"), QStringLiteral("Count"), 4), 4);
        EXPECT_EQ(FStorage.ReadString(QStringLiteral("MRU"), QStringLiteral("File0"), QStringLiteral("d")),
                  QStringLiteral("d"));
        // The back end takes full keys, so the prefix has to be added here, while the component's
        // own methods add it themselves. This check comes after the two reads to show that reading
        // did not create the key.
        EXPECT_FALSE(FStorage.Storage()->KeyExists(FStorage.StorageKeyPrefix() + QStringLiteral("MRU")));
        FStorage.WriteInteger(QStringLiteral("MRU"), QStringLiteral("Count"), 2);
        EXPECT_TRUE(FStorage.Storage()->KeyExists(FStorage.StorageKeyPrefix() + QStringLiteral("MRU")));
        EXPECT_EQ(FStorage.ReadInteger(QStringLiteral("MRU"), QStringLiteral("Count"), 4), 2);
        // Registry strings: a missing value under an existing key is empty.
        EXPECT_EQ(FStorage.ReadString(QStringLiteral("MRU"), QStringLiteral("File0"), QStringLiteral("d")),
                  Xml ? QStringLiteral("d") : QString());
        // Closes the back end so that the next pass changes the location on an inactive component
        // and opens a fresh one.
        FStorage.SetActive(false);
    }
}

TEST_F(KestrelStorageTest, TheXmlBackEndIsWrittenWhenItIsFreed) {
    ActivateXml();
    // The bytes 0x78 0x79 0x7A form one complete Base64 group, which is why the entry checked
    // below is the four characters eHl6 without padding.
    const std::array<char, 3> Bytes{'x', 'y', 'z'};
    FStorage.WriteBinary(QStringLiteral("AppForm"), QStringLiteral("Data"), Bytes.data(), Bytes.size());
    TKestrelFont Written;
    Written.Name = QStringLiteral("Arial");
    Written.Style = fsStrikeOut;
    FStorage.WriteFont(QStringLiteral("AppForm"), QStringLiteral("Font"), Written);
    // The writes are still held in memory here; deactivating below is what creates the file.
    EXPECT_FALSE(QFile::exists(XmlFile()));
    FStorage.SetActive(false);
    EXPECT_TRUE(Content(XmlFile()).contains("<Entry Name=\"Data\">eHl6</Entry>"));

    // Activating again builds a new back end, so the values read below come from the file and not
    // from the memory of the first one.
    FStorage.SetActive(true);
    std::array<char, 3> Read{};
    // The lower-case section and entry names find what was written as "AppForm" and "Data", so
    // lookup ignores case. The result is the number of bytes read.
    EXPECT_EQ(
        FStorage.ReadBinary(QStringLiteral("appform"), QStringLiteral("data"), Read.data(), Read.size()), 3);
    EXPECT_EQ(Read, Bytes);
    TKestrelFont Font;
    // Starts from a different name, so that the comparison can succeed only if ReadFont really
    // replaces it.
    Font.Name = QStringLiteral("Other");
    FStorage.ReadFont(QStringLiteral("AppForm"), QStringLiteral("Font"), Font);
    EXPECT_EQ(Font, Written);
}

TEST_F(KestrelStorageTest, ChangingASettingWhileActiveReplacesTheBackEnd) {
    ActivateXml();
    FStorage.WriteInteger(QStringLiteral("K"), QStringLiteral("N"), 1);
    FStorage.SetLocation(cslRegistry);  // the XML back end is flushed as it goes
    EXPECT_TRUE(Content(XmlFile()).contains("<Entry Name=\"N\" Value=\"1\"/>"));
    // Values do not move with the change of location: N was written to XML only, so the registry
    // gives the default 0.
    EXPECT_EQ(FStorage.ReadInteger(QStringLiteral("K"), QStringLiteral("N"), 0), 0);
    EXPECT_NE(dynamic_cast<TKestrelRegistryPreferences*>(FStorage.Storage()), nullptr);
}

TEST_F(KestrelStorageTest, TheStandardXmlFileLiesInTheUsersFolderBelowTheStoragePath) {
    FStorage.SetLocation(cslXML);
    // With no custom file set, the storage path names the file: "Norvane/Albatros" gives the
    // folder Norvane and the file Albatros.pref below the config folder.
    FStorage.SetStoragePath(QStringLiteral("Norvane/Albatros"));
    FStorage.SetActive(true);
    FStorage.WriteInteger(QStringLiteral("K"), QStringLiteral("N"), 1);
    // For XML the path is already spent on the file name, so the key prefix is empty and sections
    // start at the top of the document.
    EXPECT_EQ(FStorage.StorageKeyPrefix(), QString());
    FStorage.SetActive(false);
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("config/Norvane/Albatros.pref"))));
}

TEST_F(KestrelStorageTest, ADamagedXmlFileGivesDefaults) {
    // K and Preferences are never closed, so the document is not well formed. The complete entry
    // N=1 before the break is not salvaged: the read below gives 5.
    WriteFile(XmlFile(), "<Preferences><K><Entry Name=\"N\" Value=\"1\"/>");
    ActivateXml();
    EXPECT_EQ(FStorage.ReadInteger(QStringLiteral("K"), QStringLiteral("N"), 5), 5);
    FStorage.SetActive(false);
    EXPECT_EQ(Content(XmlFile()), "<Preferences><K><Entry Name=\"N\" Value=\"1\"/>");  // untouched

    // This document is well formed, but its values do not parse: "x1" is neither a number nor a
    // boolean, "x" is no colour, and 2023-13-45 has month 13. Each typed read must fall back to
    // its own default.
    WriteFile(XmlFile(),
              "<Preferences><K><Entry Name=\"N\" Value=\"x1\"/><Entry Name=\"G\" Value=\"x\"/>"
              "<Entry Name=\"D\" Value=\"2023-13-45\"/></K></Preferences>");
    // The file was replaced while the component was inactive; activating again makes it read the
    // new content.
    FStorage.SetActive(true);
    EXPECT_EQ(FStorage.ReadInteger(QStringLiteral("K"), QStringLiteral("N"), 5), 5);
    EXPECT_EQ(FStorage.ReadBoolean(QStringLiteral("K"), QStringLiteral("N"), true), true);
    EXPECT_EQ(FStorage.ReadDateTime(QStringLiteral("K"), QStringLiteral("D"), 1.0), 1.0);
    EXPECT_EQ(FStorage.ReadColor(QStringLiteral("K"), QStringLiteral("G"), KestrelColors::clNone),
              KestrelColors::clNone);
}

TEST_F(KestrelStorageTest, TheMachineWideRegistryIsNeverWritten) {
    FStorage.SetStorageType(cstSystem);
    ActivateRegistry();
    FStorage.WriteInteger(QStringLiteral("K"), QStringLiteral("N"), 1);
    // The write is dropped without an error, so the read gives the default 0 and not the 1 written
    // above.
    EXPECT_EQ(FStorage.ReadInteger(QStringLiteral("K"), QStringLiteral("N"), 0), 0);
    EXPECT_FALSE(QFile::exists(MachineFile()));
}

// ---------------------------------------------------------------------------------------------------------
// Component properties

class TTestFont : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Size MEMBER FSize)
    Q_PROPERTY(QString Name MEMBER FName)

public:
    int FSize = 8;
    QString FName = QStringLiteral("Tahoma");
};

// Offers one property for each kind the storage converts, and also some it must leave alone: a
// 64-bit integer, a QChar, an object as a whole and a property without a setter. The storage
// reaches them by name through Qt's meta-object system.
class TTestComponent : public QObject {
    Q_OBJECT

public:
    enum TMode { mdNone, mdBrowse, mdEdit };
    // Registers the names of the enumerators with the meta-object, without which a value could not
    // be turned into "mdEdit" or back.
    Q_ENUM(TMode)
    enum TOption { opBold = 1, opItalic = 2, opUnderline = 4 };
    // The options are single bits, so a set is their sum: opBold and opUnderline give 1 + 4 = 5.
    // Q_FLAG makes the names available for the stored text.
    Q_DECLARE_FLAGS(TOptions, TOption)
    Q_FLAG(TOptions)

private:
    Q_PROPERTY(int Count MEMBER FCount)
    Q_PROPERTY(char Letter MEMBER FLetter)
    Q_PROPERTY(TMode Mode MEMBER FMode)
    Q_PROPERTY(bool Visible MEMBER FVisible)
    Q_PROPERTY(double Ratio MEMBER FRatio)
    Q_PROPERTY(TOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(QStringList Items MEMBER FItems)
    Q_PROPERTY(QVariant Tag MEMBER FTag)
    Q_PROPERTY(QString Caption MEMBER FCaption)
    Q_PROPERTY(qint64 Big MEMBER FBig)
    Q_PROPERTY(QChar Wide MEMBER FWide)
    Q_PROPERTY(TTestFont* Font READ Font)
    Q_PROPERTY(int Fixed READ Fixed)

public:
    // Hands out a pointer to a member, so the component keeps ownership and callers must not
    // delete it.
    TTestFont* Font() { return &FFont; }
    int Fixed() const { return 7; }
    TOptions Options() const { return FOptions; }
    void SetOptions(TOptions Value) { FOptions = Value; }

    int FCount = 0;
    char FLetter = 'a';
    TMode FMode = mdNone;
    bool FVisible = false;
    double FRatio = 0;
    TOptions FOptions;
    QStringList FItems;
    QVariant FTag;
    QString FCaption;
    qint64 FBig = 0;
    QChar FWide = u'w';
    TTestFont FFont;
};
// Lets opBold | opUnderline yield a TOptions; the plain operator would give an int, which does not
// assign to the flags type.
Q_DECLARE_OPERATORS_FOR_FLAGS(TTestComponent::TOptions)

class KestrelStoragePropertyTest : public KestrelStorageTest {
protected:
    // The property tests run on XML because it gives the default for a value missing under an
    // existing key. The registry gives an empty string there, and Stored could not report
    // "<missing>".
    void SetUp() override {
        KestrelStorageTest::SetUp();
        ActivateXml();
    }
    // Uses the property path as the entry name too, so Stored can look the value up under the same
    // text.
    void Write(const char* Path) {
        FStorage.WriteProperty(QStringLiteral("Form"), QString::fromLatin1(Path), &FComponent,
                               QString::fromLatin1(Path));
    }
    void Read(const char* Path) {
        FStorage.ReadProperty(QStringLiteral("Form"), QString::fromLatin1(Path), &FComponent,
                              QString::fromLatin1(Path));
    }
    // Gets the text as it is stored, without going through the property, so that a test can check
    // the written form itself.
    QString Stored(const char* Name) {
        return FStorage.ReadString(QStringLiteral("Form"), QString::fromLatin1(Name),
                                   QStringLiteral("<missing>"));
    }

    TTestComponent FComponent;
};

TEST_F(KestrelStoragePropertyTest, EachKindIsStoredInItsForm) {
    FComponent.FCount = -12;
    FComponent.FLetter = 'Q';
    FComponent.FMode = TTestComponent::mdEdit;
    FComponent.FVisible = true;
    FComponent.FRatio = 0.25;
    FComponent.FOptions = TTestComponent::opBold | TTestComponent::opUnderline;
    FComponent.FItems = {QStringLiteral("a b"), QStringLiteral("c")};
    FComponent.FCaption = QStringLiteral("Schüler");
    for (const char* Path : {"Count", "Letter", "Mode", "Visible", "Ratio", "Options", "Items", "Caption"}) {
        Write(Path);
    }
    EXPECT_EQ(FStorage.ReadInteger(QStringLiteral("Form"), QStringLiteral("Count"), 0), -12);
    EXPECT_EQ(FStorage.ReadChar(QStringLiteral("Form"), QStringLiteral("Letter"), u'x'), u'Q');
    EXPECT_EQ(Stored("Mode"), QStringLiteral("mdEdit"));
    EXPECT_EQ(Stored("Visible"), QStringLiteral("True"));
    EXPECT_EQ(FStorage.ReadFloat(QStringLiteral("Form"), QStringLiteral("Ratio"), 0), 0.25);
    // Names are joined by commas in the order of their declaration; opItalic is not set and leaves
    // no trace.
    EXPECT_EQ(Stored("Options"), QStringLiteral("opBold,opUnderline"));
    // A list becomes one line of comma-separated items. "a b" contains a space and is quoted,
    // since otherwise it could be read back as two items.
    EXPECT_EQ(Stored("Items"), QStringLiteral("\"a b\",c"));
    EXPECT_EQ(Stored("Caption"), QStringLiteral("Schüler"));
}

TEST_F(KestrelStoragePropertyTest, ReadingPutsTheStoredValuesBack) {
    // The values are written directly and differ from the component's initial ones. Some also
    // differ from the form WriteProperty produces: the mode is in capitals, the boolean in lower
    // case and the options in reverse order, and reading must accept all three.
    FStorage.WriteInteger(QStringLiteral("Form"), QStringLiteral("Count"), 99);
    FStorage.WriteChar(QStringLiteral("Form"), QStringLiteral("Letter"), u'Z');
    FStorage.WriteString(QStringLiteral("Form"), QStringLiteral("Mode"), QStringLiteral("MDBROWSE"));
    FStorage.WriteString(QStringLiteral("Form"), QStringLiteral("Visible"), QStringLiteral("true"));
    FStorage.WriteFloat(QStringLiteral("Form"), QStringLiteral("Ratio"), -3.5);
    FStorage.WriteString(QStringLiteral("Form"), QStringLiteral("Options"),
                         QStringLiteral("opItalic,opBold"));
    FStorage.WriteString(QStringLiteral("Form"), QStringLiteral("Items"), QStringLiteral("x,\"y z\""));
    FStorage.WriteString(QStringLiteral("Form"), QStringLiteral("Caption"), QStringLiteral("Fächer"));
    for (const char* Path : {"Count", "Letter", "Mode", "Visible", "Ratio", "Options", "Items", "Caption"}) {
        Read(Path);
    }
    EXPECT_EQ(FComponent.FCount, 99);
    EXPECT_EQ(FComponent.FLetter, 'Z');
    EXPECT_EQ(FComponent.FMode, TTestComponent::mdBrowse);
    EXPECT_TRUE(FComponent.FVisible);
    EXPECT_EQ(FComponent.FRatio, -3.5);
    EXPECT_EQ(FComponent.FOptions, TTestComponent::opItalic | TTestComponent::opBold);
    EXPECT_EQ(FComponent.FItems, (QStringList{QStringLiteral("x"), QStringLiteral("y z")}));
    EXPECT_EQ(FComponent.FCaption, QStringLiteral("Fächer"));
}

TEST_F(KestrelStoragePropertyTest, MissingValuesAndUnknownNamesKeepTheCurrentValue) {
    FComponent.FMode = TTestComponent::mdEdit;
    FComponent.FOptions = TTestComponent::opItalic;
    FComponent.FCount = 5;
    FStorage.WriteString(QStringLiteral("Form"), QStringLiteral("Mode"), QStringLiteral("mdUnknown"));
    // One unknown name rejects the whole set: opBold is valid, but it is not applied on its own,
    // and opItalic stays.
    FStorage.WriteString(QStringLiteral("Form"), QStringLiteral("Options"), QStringLiteral("opBold,opNone"));
    for (const char* Path : {"Mode", "Options", "Count"}) {
        Read(Path);
    }
    EXPECT_EQ(FComponent.FMode, TTestComponent::mdEdit);
    EXPECT_EQ(FComponent.FOptions, TTestComponent::opItalic);
    // Nothing was stored for Count, so reading it must leave the 5 alone and not reset it to 0.
    EXPECT_EQ(FComponent.FCount, 5);
    // An empty set text is the empty set.
    FStorage.WriteString(QStringLiteral("Form"), QStringLiteral("Options"), QString());
    Read("Options");
    EXPECT_EQ(FComponent.FOptions, TTestComponent::TOptions());
}

TEST_F(KestrelStoragePropertyTest, NestedPathsReachTheObjectOfAProperty) {
    FComponent.FFont.FSize = 11;
    // The entry name and the property path are independent here. The path is followed step by
    // step: Font gives the object, then Size is read from it.
    FStorage.WriteProperty(QStringLiteral("Form"), QStringLiteral("FontSize"), &FComponent,
                           QStringLiteral("Font\\Size"));
    EXPECT_EQ(FStorage.ReadInteger(QStringLiteral("Form"), QStringLiteral("FontSize"), 0), 11);
    FStorage.WriteInteger(QStringLiteral("Form"), QStringLiteral("FontSize"), 14);
    // The lower-case path shows that property names are matched without regard to case at both
    // levels.
    FStorage.ReadProperty(QStringLiteral("Form"), QStringLiteral("FontSize"), &FComponent,
                          QStringLiteral("font\\size"));
    EXPECT_EQ(FComponent.FFont.FSize, 14);
}

TEST_F(KestrelStoragePropertyTest, VariantsAreStoredByTheirContent) {
    FComponent.FTag = QStringLiteral("text");
    Write("Tag");
    EXPECT_EQ(Stored("Tag"), QStringLiteral("text"));
    FComponent.FTag = 17;
    Write("Tag");
    EXPECT_EQ(FStorage.ReadInteger(QStringLiteral("Form"), QStringLiteral("Tag"), 0), 17);
    const QDateTime Moment(QDate(2024, 2, 29), QTime(13, 30, 15, 250));
    FComponent.FTag = Moment;
    Write("Tag");
    EXPECT_EQ(Stored("Tag"), QStringLiteral("2024-02-29T13:30:15.250Z"));
    FComponent.FTag = QDateTime();
    // Moves the tag to 1 March, so the comparison after the read can hold only if the stored
    // moment, including its 250 milliseconds, is put back.
    FComponent.FTag = Moment.addDays(1);
    Read("Tag");
    EXPECT_EQ(FComponent.FTag.toDateTime(), Moment);
    FComponent.FTag = QVariant::fromValue(QSize(1, 2));  // other contents are skipped
    Write("Tag");
    // A skipped write does not erase the entry either; the text of the previous write stays.
    EXPECT_EQ(Stored("Tag"), QStringLiteral("2024-02-29T13:30:15.250Z"));
}

TEST_F(KestrelStoragePropertyTest, OtherKindsAndUnknownPathsAreSkipped) {
    // Covers an unsupported type, an object as the final target, an unknown first step, a step
    // through a plain integer, and an unknown last step. None of them may leave an entry.
    for (const char* Path :
         {"Big", "Wide", "Font", "Missing", "Missing\\Size", "Count\\Size", "Font\\Missing"}) {
        SCOPED_TRACE(Path);
        Write(Path);
        EXPECT_EQ(Stored(Path), QStringLiteral("<missing>"));
    }
    Write("Fixed");  // a read-only property is stored, and reading it back changes nothing
    EXPECT_EQ(FStorage.ReadInteger(QStringLiteral("Form"), QStringLiteral("Fixed"), 0), 7);
    Read("Fixed");
    // A null object must be tolerated. There is nothing to compare afterwards; the test passes if
    // the call returns without a crash or an exception.
    FStorage.ReadProperty(QStringLiteral("Form"), QStringLiteral("Count"), nullptr, QStringLiteral("Count"));
}

}  // namespace

#include "KestrelStorage_test.moc"
