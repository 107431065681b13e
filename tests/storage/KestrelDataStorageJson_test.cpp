/*
 * Checks the JSON form of a data storage by comparing saved bytes, values read back and error
 * messages with literal expectations. Most tests share one pattern: a lambda writes fields through
 * the storage's WriteData, the bytes are compared, and a second lambda reads them back through
 * ReadData. The fixture's storage lives for one test and keeps its state between the loads within
 * it. Byte arrays from a save are already in the ANSI code page, while texts typed into the tests
 * are UTF-8 and are converted before loading. Lists of catalogs are tested with a catalog storage
 * of their own.
 */
#include "KestrelDataStorageJson.h"

#include "KestrelCodePage.h"
#include "KestrelDataStorageConsts.h"
#include "KestrelDateTime.h"
#include "KestrelExtended.h"
#include "KestrelGraphics.h"
#include "KestrelStorageTestClasses.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>

using namespace KestrelStorageTest;

namespace {

// A storage whose fields are whatever the test writes and reads; its one owned child is a
// catalog entry made in CreateData.
class TJsonStorage : public TKestrelDataStorage {
    KESTREL_CLASS(TJsonStorage, TKestrelDataStorage)

public:
    // Either function may be empty; the storage then writes or reads nothing beyond what the base
    // class handles.
    std::function<void(TKestrelDataObjectWriter&)> FWrite;
    std::function<void(TKestrelDataObjectReader&)> FRead;
    int FVersion = 1;
    // Starts at a value none of the version cases expects, so a load that skipped ReadData would
    // not pass as version 0.
    int FReadVersion = -99;
    // Created in CreateData and freed in DestroyData. A test that reads the child must store the
    // returned pointer here, because DestroyData frees whatever this field holds at the end.
    TCatalog* FChild = nullptr;

    int GetStorageVersion() const override { return FVersion; }
    void CreateData() override {
        inherited::CreateData();
        FChild = KestrelCreate<TCatalog>(this);
    }
    void DestroyData() override {
        // The child goes before the base data, the reverse of CreateData.
        KestrelFree(FChild);
        inherited::DestroyData();
    }
    void WriteData(TKestrelDataObjectWriter& AWriter) const override {
        inherited::WriteData(AWriter);
        if (FWrite) {
            FWrite(AWriter);
        }
    }
    void ReadData(TKestrelDataObjectReader& AReader) override {
        inherited::ReadData(AReader);
        // Recorded before FRead runs, so the version is known even when the test's function
        // throws.
        FReadVersion = AReader.StorageVersion();
        if (FRead) {
            FRead(AReader);
        }
    }
};

class DataStorageJsonTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCatalogClasses();
        // Makes TCatalog known for this storage class, so that a "Class" member naming it can be
        // turned into an object. A name without registration is refused, as "TNone" is in the
        // malformed cases.
        DataClassRegistry().AddClass(TJsonStorage::StaticClassInfo(), TCatalog::StaticDataClass());
    }

    // The bytes the storage saves, with the given fields.
    QByteArray Save(std::function<void(TKestrelDataObjectWriter&)> Write) {
        // The function stays in the storage after the call, along with any references it holds to
        // a test's locals. The next Save replaces it before writing, so an old one does not run
        // again.
        FStorage->FWrite = std::move(Write);
        TKestrelMemoryStream Stream;
        FStorage->SaveToJsonStream(Stream);
        return Stream.Bytes();
    }
    // Loads the text (given as UTF-8) and runs Read on it.
    void Load(const QByteArray& Utf8, std::function<void(TKestrelDataObjectReader&)> Read = {}) {
        // Only for text typed as UTF-8. Bytes returned by Save that hold non-ASCII characters must
        // go to LoadBytes instead, since decoding them as UTF-8 here would damage them.
        LoadBytes(KestrelToAnsi(QString::fromUtf8(Utf8)), std::move(Read));
    }
    void LoadBytes(const QByteArray& Bytes, std::function<void(TKestrelDataObjectReader&)> Read = {}) {
        FStorage->FRead = std::move(Read);
        TKestrelMemoryStream Stream(Bytes);
        FStorage->LoadFromJsonStream(Stream);
    }
    // The message of the reader error that Load raises.
    QString LoadError(const QByteArray& Utf8, std::function<void(TKestrelDataObjectReader&)> Read = {}) {
        // Catches the reader's own exception class alone; a conversion or cast error passes
        // through and fails the test. A load that succeeds gives "no error", which then shows up
        // in the failed comparison.
        try {
            Load(Utf8, std::move(Read));
        } catch (const EKestrelDataObjectReaderError& E) {
            return E.Message();
        }
        return QStringLiteral("no error");
    }

    TKestrelOwned<TJsonStorage> FStorage = KestrelMakeOwned<TJsonStorage>();
};

// The ID in the text form the JSON carries, braces included, for building expected texts around
// IDs that are not fixed in the test.
QByteArray Id(const TKestrelDataObject* AnObject) {
    return AnObject->ID().ToString().toLatin1();
}

}  // namespace

TEST_F(DataStorageJsonTest, AnEmptyStorageIsItsVersionAlone) {
    // The empty function adds no fields, which leaves the version, itself written as a string.
    EXPECT_EQ(Save({}), R"({"Version":"1"})");
    FStorage->FVersion = 700;
    EXPECT_EQ(Save({}), R"({"Version":"700"})");
}

TEST_F(DataStorageJsonTest, ReadsTheStoredVersion) {
    struct {
        QByteArray Text;
        // The version expected after the load. Text that is no number gives 0, and so does a bare
        // 700, because a JSON number does not count as a stored value; a negative version is kept.
        int Version;
    } const Cases[] = {{R"({"Version":"700"})", 700},
                       {R"({"Version":"-1"})", -1},
                       {R"({"Version":"abc"})", 0},
                       {R"({"Version":700})", 0},
                       {R"({})", 0}};
    for (const auto& Case : Cases) {
        Load(Case.Text);
        EXPECT_EQ(FStorage->FReadVersion, Case.Version) << Case.Text.constData();
    }
}

TEST_F(DataStorageJsonTest, EveryValueIsAStringWithTheXmlFormsText) {
    const QByteArray Text = Save([](TKestrelDataObjectWriter& W) {
        W.WriteBoolean("T", true);
        W.WriteBoolean("F", false);
        W.WriteLongWord("LW", 4294967295u);
        W.WriteShortInt("SI", -128);
        // The smallest 64-bit value is written as a subtraction because 9223372036854775808 does
        // not fit a signed literal before the minus is applied.
        W.WriteInt64("I64", -9223372036854775807LL - 1);
        W.WriteDouble("D", 0.1);
        // The float is widened to double before it becomes text, so its rounding error shows: 0.1f
        // gives 0.100000001490116, where the double 0.1 gives 0.1.
        W.WriteSingle("S", 0.1f);
        W.WriteDouble("Big", 1E20);
        // The raw value counts ten-thousandths: 125000 is 12.5.
        W.WriteCurrency("C", TKestrelCurrency{125000});
        W.WriteChar("Ch", u'x');
        W.WriteGuid("G", TKestrelGuid(0x01234567, 0x89AB, 0xCDEF, {1, 2, 3, 4, 5, 6, 7, 8}));
        W.WriteTimeSpan("TS", TKestrelTimeSpan::Create(90061001));
        W.WriteVCLColor("Col", TKestrelColor{-16777201});
        // Two layers of quoting meet here. The list becomes the text "a b",c with quotes around
        // the item that holds a blank, and JSON then escapes those quotes.
        W.WriteStringList("L", {"a b", "c"});
    });
    EXPECT_EQ(Text,
              R"({"Version":"1","T":"1","F":"0","LW":"4294967295","SI":"-128","I64":"-9223372036854775808",)"
              R"("D":"0.1","S":"0.100000001490116","Big":"1E20","C":"12.5","Ch":"x",)"
              R"("G":"{01234567-89AB-CDEF-0102-030405060708}","TS":"90061001","Col":"-16777201",)"
              R"("L":"\"a b\",c"})");
    Load(Text, [](TKestrelDataObjectReader& R) {
        EXPECT_TRUE(R.ReadBoolean("T"));
        // The default is the opposite of the stored value, so only a real read of "0" gives false.
        EXPECT_FALSE(R.ReadBoolean("F", true));
        EXPECT_EQ(R.ReadLongWord("LW"), 4294967295u);
        EXPECT_EQ(R.ReadShortInt("SI"), -128);
        EXPECT_EQ(R.ReadInt64("I64"), -9223372036854775807LL - 1);
        EXPECT_EQ(R.ReadDouble("D"), 0.1);
        EXPECT_EQ(R.ReadSingle("S"), 0.1f);
        EXPECT_EQ(R.ReadCurrency("C").Value, 125000);
        EXPECT_EQ(R.ReadChar("Ch"), u'x');
        EXPECT_EQ(R.ReadGuid("G").ToString(), "{01234567-89AB-CDEF-0102-030405060708}");
        EXPECT_EQ(R.ReadTimeSpan("TS").Value(), 90061001u);
        EXPECT_EQ(R.ReadVCLColor("Col").Value, -16777201);
        // Starts filled to show that reading replaces the old content, and that a missing member
        // gives an empty list instead of leaving the list as it was.
        QStringList List{"old"};
        EXPECT_EQ(R.ReadStringList("L", List), QStringList({"a b", "c"}));
        EXPECT_EQ(R.ReadStringList("Missing", List), QStringList());
    });
}

TEST_F(DataStorageJsonTest, DatesAndTimesUseTheXmlForms) {
    const double Day = 44358;  // 11 June 2021
    // The time is the fraction of a day: 14:05:09.007 is 50709.007 seconds, divided by 86400.
    const double Moment = Day + (14 * 3600 + 5 * 60 + 9 + 0.007) / 86400.0;
    const QByteArray Text = Save([&](TKestrelDataObjectWriter& W) {
        W.WriteDateTime("DT", Moment);
        // A moment without a time of day is written as the date alone, unlike "DT" above.
        W.WriteDateTime("DO", Day);
        W.WriteDate("D", Moment);
        W.WriteTime("T", Moment);
    });
    EXPECT_EQ(Text, R"({"Version":"1","DT":"2021-06-11T14:05:09.007Z","DO":"2021-06-11","D":"2021-06-11",)"
                    R"("T":"14:05:09.007Z"})");
    Load(Text, [&](TKestrelDataObjectReader& R) {
        // The tolerance of 1E-9 days is about 0.09 milliseconds: wide enough for rounding in the
        // double, too narrow to hide a lost millisecond.
        EXPECT_NEAR(R.ReadDateTime("DT"), Moment, 1E-9);
        EXPECT_EQ(R.ReadDate("D"), Day);
        EXPECT_NEAR(R.ReadTime("T"), Moment - Day, 1E-9);
    });
}

TEST_F(DataStorageJsonTest, StringsAreEscapedOnceAndKeptAsTheyAre) {
    const QString Tricky = u"say \"hi\" a/b\\c\r\nnext\ttab\u0001 äöü€"_qs;
    const QByteArray Text = Save([&](TKestrelDataObjectWriter& W) {
        W.WriteString("S", Tricky);
        W.WriteString("Blank", "   ");
        W.WriteString("Empty", "");
    });
    // Quotes, backslash, slash, CR, LF and tab are escaped, but U+0001 goes out as a raw byte, and
    // the reader must accept it again. It is appended as a QChar because a raw string literal
    // would not interpret an escape for it.
    EXPECT_EQ(Text, KestrelToAnsi(uR"({"Version":"1","S":"say \"hi\" a\/b\\c\r\nnext\ttab)"_qs + QChar(1) +
                                  uR"( äöü€","Blank":"   ","Empty":""})"_qs));
    LoadBytes(Text, [&](TKestrelDataObjectReader& R) {
        EXPECT_EQ(R.ReadString("S"), Tricky);
        EXPECT_EQ(R.ReadString("Blank"), "   ");
        // A member that is present but empty wins over the default.
        EXPECT_EQ(R.ReadString("Empty", "default"), "");
    });
}

// What the code page cannot hold is escaped, so that it comes back instead of as "?"; only a lone
// surrogate, which no JSON reader takes, still becomes "?".
TEST_F(DataStorageJsonTest, TextIsInTheAnsiCodePage) {
    const QString Lone(QChar(0xD800));
    const QByteArray Text = Save([&](TKestrelDataObjectWriter& W) {
        W.WriteString("S", u"ä€ł\U0001D11E\uFEFF"_qs);
        W.WriteString("L", Lone);
    });
    // The two characters the code page holds are the single bytes E4 and 80. U+1D11E lies beyond
    // 16 bits and needs a surrogate pair: less 0x10000 it is 0xD11E, whose upper bits 0x34 give
    // d834 and lower ten bits 0x11E give dd1e.
    EXPECT_EQ(Text, QByteArray(R"({"Version":"1","S":")"
                               "\xE4\x80"
                               R"(\u0142\ud834\udd1e\ufeff","L":"?"})"));
    LoadBytes(Text,
              [](TKestrelDataObjectReader& R) { EXPECT_EQ(R.ReadString("S"), u"ä€ł\U0001D11E\uFEFF"_qs); });
}

TEST_F(DataStorageJsonTest, DefaultsAreLeftOutAndReadBack) {
    const QByteArray Text = Save([](TKestrelDataObjectWriter& W) {
        W.WriteLongInt("Same", 5, 5);
        W.WriteLongInt("Other", 6, 5);
        W.WriteString("SameText", "x", "x");
        // NaN is unequal even to itself, so it is written although the default is NaN too. The
        // zeros below compare equal despite their signs, so "Ext" is left out.
        W.WriteDouble("NaN", std::nan(""), std::nan(""));
        W.WriteExtended("Ext", TKestrelExtended::FromDouble(0.0), TKestrelExtended::FromDouble(-0.0));
    });
    EXPECT_EQ(Text, R"({"Version":"1","Other":"6","NaN":"NAN"})");
    Load(Text, [](TKestrelDataObjectReader& R) {
        // A value left out comes back only if the reader passes the same default as the writer
        // did.
        EXPECT_EQ(R.ReadLongInt("Same", 5), 5);
        EXPECT_EQ(R.ReadLongInt("Other", 5), 6);
    });
}

// Only a string member counts for a simple kind and only an object for a structured one.
TEST_F(DataStorageJsonTest, AMemberOfAnotherJsonTypeCountsAsMissing) {
    const QByteArray Text = R"({"B":true,"N":12,"Nil":null,"A":[],"O":{},"K":"1","S":"first","S":"second"})";
    Load(Text, [](TKestrelDataObjectReader& R) {
        EXPECT_FALSE(R.ReadBoolean("B", false));
        EXPECT_EQ(R.ReadLongInt("N", 7), 7);
        EXPECT_EQ(R.ReadString("Nil", "d"), "d");
        EXPECT_EQ(R.ReadString("A", "d"), "d");
        EXPECT_EQ(R.ReadString("O", "d"), "d");
        // The reverse mismatch: a shortcut is a structured kind, so the string "1" is ignored and
        // the empty shortcut returned.
        EXPECT_EQ(R.ReadShortCut("K"), TKestrelShortCut());
        // Of two members with the same name, the first counts.
        EXPECT_EQ(R.ReadString("S"), "first");
    });
    // Without a default the member is required, so the wrong type raises an error instead of
    // falling back. The node is "/" because the read happens at the top level.
    EXPECT_EQ(LoadError(Text, [](TKestrelDataObjectReader& R) { R.ReadBoolean("B"); }),
              R"(Knoten / konnte nicht gelesen werden: JSON-Element "B" erwartet.)");
}

TEST_F(DataStorageJsonTest, ConversionsAreThoseOfTheXmlForm) {
    Load(R"({"B2":"2","B256":"256","Hex":"$FF","Comma":"3,25","Ch":"ab","Bad":"1,234,5","Word":"true"})",
         [](TKestrelDataObjectReader& R) {
             EXPECT_TRUE(R.ReadBoolean("B2"));
             // 256 is not zero and still reads as false, while 2 reads as true; the result matches
             // a test of the low byte, which is 0 for 256.
             EXPECT_FALSE(R.ReadBoolean("B256"));
             EXPECT_EQ(R.ReadByte("Hex"), 255);
             EXPECT_EQ(R.ReadDouble("Comma"), 3.25);
             // Unlike the XML form, the first character counts whatever the length.
             EXPECT_EQ(R.ReadChar("Ch", u'd'), u'a');
             // One comma passes as the decimal separator, as in "3,25", but a second one makes the
             // text no number. The exception is caught within the reading function, so the load
             // goes on to the next check.
             EXPECT_THROW(R.ReadDouble("Bad"), EConvertError);
             EXPECT_THROW(R.ReadBoolean("Word"), EConvertError);
         });
}

// Refusals of the whole text say JSON and where the parser stopped.
TEST_F(DataStorageJsonTest, RejectsWhatIsNotAJsonObject) {
    // Text that does not begin like JSON gets a message without a position; the others name where
    // parsing stopped. The unclosed object has 14 characters and is reported at the last of them.
    // In the second text CR LF counts as one line break, and column 13 is the brace where a digit
    // was due. Of the 2000 brackets, the 513th is refused, so 512 levels are accepted.
    const struct {
        QByteArray Text;
        const char* Message;
    } Cases[] = {
        {"", "Daten liegen nicht im JSON-Format vor"},
        {"<Storage/>", "Daten liegen nicht im JSON-Format vor"},
        {"{\"Version\":\"1\"", "Die JSON-Daten sind in Zeile 1, Spalte 14 fehlerhaft"},
        {"{\r\n\"Version\":1.}", "Die JSON-Daten sind in Zeile 2, Spalte 13 fehlerhaft"},
        {QByteArray(2000, '['), "Die JSON-Daten sind in Zeile 1, Spalte 513 zu tief verschachtelt"},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(LoadError(Case.Text), QString::fromUtf8(Case.Message)) << Case.Text.left(20).constData();
    }
    // The text is in the ANSI code page, which has no byte-order mark.
    EXPECT_THROW(LoadBytes("\xEF\xBB\xBF{}"), EKestrelDataObjectReaderError);
    // These are valid JSON but not objects, which raises a cast error. LoadError does not catch
    // that class, hence the try block here.
    for (const char* Text : {"[]", "\"Version\""}) {
        try {
            Load(Text);
            ADD_FAILURE() << Text;
        } catch (const EInvalidCast& E) {
            EXPECT_EQ(E.Message(), u"Die JSON-Daten sind kein JSON-Objekt");
        }
    }
}

// A file's refusal names the file; no text of the parser's own reaches the user.
TEST_F(DataStorageJsonTest, AFileThatIsNotJsonIsNamed) {
    const QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("kaputt.json"));
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("{\"Version\":\"1\",\n\"A\":tru}");
    // Closing writes out the buffered text before the storage opens the file by name.
    File.close();
    try {
        FStorage->LoadFromFile(Name, TKestrelDataStorageFormat::dsfJson);
        FAIL();
    } catch (const EKestrelDataObjectReaderError& E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: "
                                              "Die JSON-Daten sind in Zeile 2, Spalte 8 fehlerhaft")
                                   .arg(Name));
    }
}

// U+FEFF is text wherever it stands: the reader does not take it for a byte-order mark.
TEST_F(DataStorageJsonTest, AByteOrderMarkInAStringIsKept) {
    // In the raw literal these are JSON escapes in plain ASCII, so they survive the conversion to
    // the code page and are decoded only by the reader.
    Load(R"({"A":"\ufeff","B":"\ufeffText","C":"x\ufeff"})", [](TKestrelDataObjectReader& R) {
        EXPECT_EQ(R.ReadString("A"), u"\uFEFF"_qs);
        EXPECT_EQ(R.ReadString("B"), u"\uFEFFText"_qs);
        EXPECT_EQ(R.ReadString("C", ""), u"x\uFEFF"_qs);
    });
}

TEST_F(DataStorageJsonTest, ListItemsAreArrayElementsInTheDataObjectForm) {
    TKestrelOwned<TCatalogStorage> Storage = KestrelMakeOwned<TCatalogStorage>();
    TCatalog* A = Storage->AddCatalog("A");
    TCatalog* B = Storage->AddCatalog("B/2");
    B->FDescription = "Beschreibung";
    TKestrelMemoryStream Stream;
    Storage->SaveToJsonStream(Stream);
    EXPECT_EQ(Stream.Bytes(),
              R"({"Version":"1","Catalogs":{"Items":[{"Class":"TCatalog","ID":")" + Id(A) +
                  R"(","Properties":{"Token":"A","Description":""}},{"Class":"TCatalog","ID":")" + Id(B) +
                  R"(","Properties":{"Token":"B\/2","Description":"Beschreibung"}}]}})");

    TKestrelOwned<TCatalogStorage> Copy = KestrelMakeOwned<TCatalogStorage>();
    // Saving leaves the stream at its end; without the rewind the load would find no text.
    Stream.SetPosition(0);
    Copy->LoadFromJsonStream(Stream);
    ASSERT_EQ(Copy->FCatalogs->Count(), 2);
    EXPECT_EQ(Copy->FCatalogs->Item(0)->ID(), A->ID());
    EXPECT_EQ(Copy->FCatalogs->Item(1)->FToken, "B/2");
    EXPECT_EQ(Copy->FCatalogs->Item(1)->FDescription, "Beschreibung");
    // The object is found in the copy's own registry under the ID it has in the original, so
    // references by ID still resolve after a load.
    EXPECT_EQ(Copy->ObjectRegistry().GetObject(B->ID()), Copy->FCatalogs->Item(1));

    // An empty list writes nothing, and a missing one reads as empty.
    Storage->FCatalogs->Clear();
    TKestrelMemoryStream Empty;
    Storage->SaveToJsonStream(Empty);
    EXPECT_EQ(Empty.Bytes(), R"({"Version":"1"})");
    Empty.SetPosition(0);
    // The copy still holds two entries from the first load, so a count of 0 shows that a missing
    // list clears the old one.
    Copy->LoadFromJsonStream(Empty);
    EXPECT_EQ(Copy->FCatalogs->Count(), 0);
}

TEST_F(DataStorageJsonTest, ReferencesCarryClassAndIdOnly) {
    const QByteArray Text = Save([this](TKestrelDataObjectWriter& W) {
        W.WriteDataObjectRef("Ref", FStorage->FChild);
        // A null reference and a null object write no member at all, and a missing reference reads
        // as null.
        W.WriteDataObjectRef("None", nullptr);
        W.WriteDataObject("NoObject", nullptr);
    });
    EXPECT_EQ(Text, R"({"Version":"1","Ref":{"Class":"TCatalog","ID":")" + Id(FStorage->FChild) + R"("}})");
    TKestrelDataObject* Read = nullptr;
    Load(Text, [&](TKestrelDataObjectReader& R) {
        Read = R.ReadDataObjectRef("Ref");
        EXPECT_EQ(R.ReadDataObjectRef("None"), nullptr);
    });
    // The ID leads back to the very object the storage already owns; no second one is made for a
    // reference.
    EXPECT_EQ(Read, FStorage->FChild);
}

TEST_F(DataStorageJsonTest, AnObjectWithoutPropertiesKeepsItsFields) {
    FStorage->FChild->FToken = "kept";
    // The ID is that of the existing child, so ReadDataObject reuses that object, and without
    // "Properties" nothing in it is touched.
    const QByteArray Text = R"({"Child":{"Class":"TCatalog","ID":")" + Id(FStorage->FChild) + R"("}})";
    Load(Text, [this](TKestrelDataObjectReader& R) {
        FStorage->FChild = R.ReadDataObject("Child", FStorage->FChild);
    });
    EXPECT_EQ(FStorage->FChild->FToken, "kept");

    // A new object is made, registered and left with its defaults.
    const QByteArray Fresh =
        R"({"Child":{"Class":"TCatalog","ID":"{11111111-2222-3333-4444-555555555555}"}})";
    // This ID differs from the child's, so another object comes back. FChild must take it over,
    // and the empty token below shows that nothing was carried across from the old child.
    Load(Fresh, [this](TKestrelDataObjectReader& R) {
        FStorage->FChild = R.ReadDataObject("Child", FStorage->FChild);
    });
    EXPECT_EQ(FStorage->FChild->ID().ToString(), "{11111111-2222-3333-4444-555555555555}");
    EXPECT_EQ(FStorage->FChild->FToken, "");
}

TEST_F(DataStorageJsonTest, MalformedObjectsAndListsRaiseTheReaderError) {
    TCatalogs List(true);
    // Captures the list by reference, so one list serves all the cases; each of them fails before
    // it yields an item.
    const auto ReadList = [&](TKestrelDataObjectReader& R) { R.ReadDataList("List", &List); };
    struct {
        QByteArray Text;
        QString Message;
    } const Cases[] = {
        {R"({"List":{}})", R"(Knoten /List konnte nicht gelesen werden: JSON-Element "Items" erwartet.)"},
        {R"({"List":{"Items":{}}})",
         R"(Knoten /List konnte nicht gelesen werden: JSON-Element "Items" erwartet.)"},
        {R"({"List":{"Items":[{"ID":"{11111111-2222-3333-4444-555555555555}"}]}})",
         R"(Knoten /List/Items/0 konnte nicht gelesen werden: JSON-Element "Class" erwartet.)"},
        {R"({"List":{"Items":["x"]}})",
         R"(Knoten /List/Items/0 konnte nicht gelesen werden: JSON-Element "Class" erwartet.)"},
        {R"({"List":{"Items":[{"Class":"TCatalog"}]}})",
         R"(Knoten /List/Items/0 konnte nicht gelesen werden: JSON-Element "ID" erwartet.)"},
        {R"({"List":{"Items":[{"Class":"","ID":"{11111111-2222-3333-4444-555555555555}"}]}})",
         "Kein Klassenname gefunden."},
        {R"({"List":{"Items":[{"Class":"TNone","ID":"{11111111-2222-3333-4444-555555555555}"}]}})",
         R"(Klasse "TNone" wurde nicht registriert.)"},
    };
    for (const auto& Case : Cases) {
        // The path in the message counts items from 0. "Class" is demanded before "ID", and an
        // item that is no object fails as one without a class. An empty class name is present, so
        // it gets a message of its own.
        EXPECT_EQ(LoadError(Case.Text, ReadList), Case.Message) << Case.Text.constData();
    }
    // The text has no "P" either, but the null instance is what gets reported.
    EXPECT_EQ(LoadError("{}", [](TKestrelDataObjectReader& R) { R.ReadDataProperty("P", nullptr); }),
              "Objektinstanz darf nicht NIL sein.");
}

TEST_F(DataStorageJsonTest, DrawingValuesAndShortcutsAreObjects) {
    // Colour and size are left at the font's defaults, which is where -16777208 and 8 in the
    // expected text come from.
    TKestrelFont Font;
    Font.Name = "Arial";
    Font.Style = fsBold | fsUnderline;
    const TKestrelPen Pen{TKestrelColor{255}, pmXor, psDot, 3};
    // The length is given because the data contains a zero byte; without it the array would end
    // after "BM".
    const TKestrelGraphic Graphic("TBitmap", QByteArray("BM\x00\x01", 4));
    const QByteArray Text = Save([&](TKestrelDataObjectWriter& W) {
        W.WriteShortCut("Key", TKestrelShortCut(65, {TKestrelShiftKey::skCtrl}));
        W.WriteVCLBrush("Brush", TKestrelBrush{TKestrelColor{0x00FF00}, bsCross});
        W.WriteVCLFont("Font", Font);
        W.WriteVCLPen("Pen", Pen);
        W.WriteVCLGraphic("Graphic", Graphic);
        // An empty graphic still writes its size of 0, without "Data", while the absent one below
        // writes nothing.
        W.WriteVCLGraphic("Empty", TKestrelGraphic("TBitmap"));
        W.WriteVCLGraphic("None", std::nullopt);
    });
    // Colours, enumerations and sets all appear as decimal strings: 0x00FF00 is 65280, and bold
    // with underline combine to 5.
    EXPECT_EQ(Text, R"({"Version":"1","Key":{"ShiftKeys":"4","VirtualKey":"65"},)"
                    R"("Brush":{"Color":"65280","Styles":"6"},)"
                    R"("Font":{"Name":"Arial","Color":"-16777208","Size":"8","Styles":"5"},)"
                    R"("Pen":{"Color":"255","Mode":"14","Styles":"2","Width":"3"},)"
                    R"("Graphic":{"Size":"4","Data":"Qk0AAQ=="},"Empty":{"Size":"0"}})");
    Load(Text, [&](TKestrelDataObjectReader& R) {
        EXPECT_EQ(R.ReadShortCut("Key"), TKestrelShortCut(65, {TKestrelShiftKey::skCtrl}));
        EXPECT_EQ(R.ReadVCLBrush("Brush", TKestrelBrush()),
                  (TKestrelBrush{TKestrelColor{0x00FF00}, bsCross}));
        EXPECT_EQ(R.ReadVCLFont("Font", TKestrelFont()), Font);
        EXPECT_EQ(R.ReadVCLPen("Pen", TKestrelPen()), Pen);
        EXPECT_EQ(R.ReadVCLGraphic("Graphic", "TBitmap", std::nullopt), Graphic);
        // A stored empty graphic overrides the default and reads as none, whereas the missing
        // member on the next line gives the default back.
        EXPECT_EQ(R.ReadVCLGraphic("Empty", "TBitmap", Graphic), std::nullopt);
        EXPECT_EQ(R.ReadVCLGraphic("None", "TBitmap", Graphic), Graphic);
        EXPECT_EQ(R.ReadVCLPen("None", Pen), Pen);
    });
}

// A stated size is never taken as a promise of memory.
TEST_F(DataStorageJsonTest, AGraphicSizeBeyondItsDataFails) {
    const auto Read = [](TKestrelDataObjectReader& R) { R.ReadVCLGraphic("G", "TBitmap", std::nullopt); };
    // The data decodes to the three bytes "ABC", far fewer than the size claims. A size without
    // any data fails the same way, while data without a size is reported as a missing element
    // through the other exception class.
    EXPECT_THROW(Load(R"({"G":{"Size":"2000000000","Data":"QUJD"}})", Read), EKestrelReaderError);
    EXPECT_THROW(Load(R"({"G":{"Size":"5"}})", Read), EKestrelReaderError);
    EXPECT_EQ(LoadError(R"({"G":{"Data":"QUJD"}})", Read),
              R"(Knoten /G konnte nicht gelesen werden: JSON-Element "Size" erwartet.)");
}
