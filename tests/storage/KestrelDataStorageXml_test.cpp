/*
 * Drives the XML writer and reader of the storages through their public calls and compares exact
 * bytes, values and German error messages. The fixture sets up a catalog storage, the registered
 * classes and a German locale for each test; its helpers turn write calls into bytes, wrap field
 * text into a small document and turn a refused load into its message. One record class with a
 * field of many kinds, held by a storage that writes references before their targets, takes the
 * whole round trip. Where texts are normalized on the way, such as line breaks, white space and
 * digits past the fifteenth, the tests state the changed value as the rule.
 */
#include "KestrelDataStorageXml.h"

#include "KestrelDataStorageConsts.h"
#include "KestrelDateTime.h"
#include "KestrelExtended.h"
#include "KestrelGraphics.h"
#include "KestrelStorageTestClasses.h"
#include "KestrelTextForms.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QRandomGenerator>
#include <QStringEncoder>

#include <algorithm>
#include <functional>

using namespace KestrelStorageTest;

namespace XmlTest {

// An embedded value group.
class TKindsProperty : public TKestrelDataProperty {
    KESTREL_CLASS(TKindsProperty, TKestrelDataProperty)

public:
    using TKestrelDataProperty::TKestrelDataProperty;

    int32_t FNumber = 0;
    QString FText;

    void ClearData() override {
        FNumber = 0;
        FText.clear();
    }
    void WriteData(TKestrelDataObjectWriter& AWriter) const override {
        AWriter.WriteLongInt("Number", FNumber, 0);
        // No default is passed, so an empty text is still written as an empty element, whereas a
        // FNumber of 0 is left out.
        AWriter.WriteString("Text", FText);
    }
    void ReadData(TKestrelDataObjectReader& AReader) override {
        inherited::ReadData(AReader);
        // The current value serves as the default: a number left out of the file reads back as 0
        // only if ClearData ran before.
        FNumber = AReader.ReadLongInt("Number", FNumber);
        FText = AReader.ReadString("Text", FText);
    }
};

// A record with a field of every kind; a field equal to its default is left out of the file.
class TKinds : public TKestrelDataObject {
    KESTREL_DATA_CLASS(TKinds, TKestrelDataObject)

public:
    bool FBoolean;
    uint8_t FByte;
    char16_t FChar;
    // Travels as floating-point text of 15 significant digits although it is an integer, so values
    // with more digits come back rounded.
    int64_t FComp;
    double FDouble;
    TKestrelGuid FGuid;
    int64_t FInt64;
    int32_t FLongInt;
    uint32_t FLongWord;
    TKestrelShortCut FShortCut;
    int8_t FShortInt;
    float FSingle;
    int16_t FSmallInt;
    QString FString;
    QStringList FStringList;
    uint16_t FWord;
    TKestrelCurrency FCurrency;
    double FDateTime;
    double FDate;
    double FTime;
    TKestrelExtended FExtended;
    TKestrelTimeSpan FTimeSpan;
    TKestrelColor FColor;
    TKestrelBrush FBrush;
    TKestrelFont FFont;
    TKestrelPen FPen;
    // No value and a graphic without bytes are written differently, as no element and as Size="0",
    // but both read back as no value.
    std::optional<TKestrelGraphic> FGraphic;
    // Owned by this record and freed in DestroyData. A child is itself a TKinds, so writing,
    // reading and freeing go down the chain recursively.
    TKinds* FChild = nullptr;
    // Not owned: it points to an entry that lives in the storage's FCatalogs, so DestroyData
    // leaves it alone and ClearData just drops the pointer.
    TKestrelDataObject* FRef = nullptr;
    TKindsProperty* FProperty = nullptr;

    void CreateData() override {
        inherited::CreateData();
        // Must come before ClearData, which calls FProperty->Clear() without testing for null.
        FProperty = KestrelCreate<TKindsProperty>(this);
        ClearData();
    }
    void DestroyData() override {
        KestrelFree(FChild);
        KestrelFree(FProperty);
        inherited::DestroyData();
    }
    // The values set here must match the defaults in WriteData. A field equal to its default is
    // not written, and ReadData then keeps what stands in the field: were FChar cleared to a space
    // while WriteChar still leaves out '-', a saved '-' would come back as a space.
    void ClearData() override {
        inherited::ClearData();
        FBoolean = false;
        FByte = 0;
        FChar = u'-';
        FComp = 0;
        FDouble = 0;
        FGuid = TKestrelGuid();
        FInt64 = 0;
        FLongInt = 0;
        FLongWord = 0;
        FShortCut = TKestrelShortCut();
        FShortInt = 0;
        FSingle = 0;
        FSmallInt = 0;
        FString.clear();
        FStringList.clear();
        FWord = 0;
        FCurrency = TKestrelCurrency();
        FDateTime = 0;
        FDate = 0;
        FTime = 0;
        FExtended = TKestrelExtended();
        FTimeSpan = TKestrelTimeSpan();
        FColor = KestrelColors::clNone;
        FBrush = TKestrelBrush();
        FFont = TKestrelFont();
        FPen = TKestrelPen();
        FGraphic.reset();
        FRef = nullptr;
        FProperty->Clear();
    }
    void WriteData(TKestrelDataObjectWriter& AWriter) const override {
        inherited::WriteData(AWriter);
        AWriter.WriteBoolean("Boolean", FBoolean, false);
        AWriter.WriteByte("Byte", FByte, 0);
        AWriter.WriteChar("Char", FChar, u'-');
        AWriter.WriteComp("Comp", FComp, 0);
        AWriter.WriteDouble("Double", FDouble, 0);
        AWriter.WriteGuid("Guid", FGuid, TKestrelGuid());
        AWriter.WriteInt64("Int64", FInt64, 0);
        AWriter.WriteLongInt("LongInt", FLongInt, 0);
        AWriter.WriteLongWord("LongWord", FLongWord, 0);
        AWriter.WriteShortCut("ShortCut", FShortCut);
        AWriter.WriteShortInt("ShortInt", FShortInt, 0);
        AWriter.WriteSingle("Single", FSingle, 0);
        AWriter.WriteSmallInt("SmallInt", FSmallInt, 0);
        AWriter.WriteString("String", FString, QString());
        AWriter.WriteStringList("StringList", FStringList);
        AWriter.WriteWord("Word", FWord, 0);
        AWriter.WriteCurrency("Currency", FCurrency, TKestrelCurrency());
        AWriter.WriteDateTime("DateTime", FDateTime, 0);
        AWriter.WriteDate("Date", FDate, 0);
        AWriter.WriteTime("Time", FTime, 0);
        AWriter.WriteExtended("Extended", FExtended, TKestrelExtended());
        AWriter.WriteTimeSpan("TimeSpan", FTimeSpan, TKestrelTimeSpan());
        AWriter.WriteVCLColor("Color", FColor, KestrelColors::clNone);
        AWriter.WriteVCLBrush("Brush", FBrush);
        AWriter.WriteVCLFont("Font", FFont);
        AWriter.WriteVCLPen("Pen", FPen);
        AWriter.WriteVCLGraphic("Graphic", FGraphic);
        AWriter.WriteDataObject("Child", FChild);
        AWriter.WriteDataObjectRef("Ref", FRef);
        AWriter.WriteDataProperty("Property", FProperty);
    }
    void ReadData(TKestrelDataObjectReader& AReader) override {
        inherited::ReadData(AReader);
        FBoolean = AReader.ReadBoolean("Boolean", FBoolean);
        FByte = AReader.ReadByte("Byte", FByte);
        FChar = AReader.ReadChar("Char", FChar);
        FComp = AReader.ReadComp("Comp", FComp);
        FDouble = AReader.ReadDouble("Double", FDouble);
        FGuid = AReader.ReadGuid("Guid", FGuid);
        FInt64 = AReader.ReadInt64("Int64", FInt64);
        FLongInt = AReader.ReadLongInt("LongInt", FLongInt);
        FLongWord = AReader.ReadLongWord("LongWord", FLongWord);
        // Takes no default: a missing element gives an empty TKestrelShortCut, which is also the
        // cleared value.
        FShortCut = AReader.ReadShortCut("ShortCut");
        FShortInt = AReader.ReadShortInt("ShortInt", FShortInt);
        FSingle = AReader.ReadSingle("Single", FSingle);
        FSmallInt = AReader.ReadSmallInt("SmallInt", FSmallInt);
        FString = AReader.ReadString("String", FString);
        // Fills the list passed in and empties it when the element is missing, so entries from
        // before a load do not survive.
        AReader.ReadStringList("StringList", FStringList);
        FWord = AReader.ReadWord("Word", FWord);
        FCurrency = AReader.ReadCurrency("Currency", FCurrency);
        FDateTime = AReader.ReadDateTime("DateTime", FDateTime);
        FDate = AReader.ReadDate("Date", FDate);
        FTime = AReader.ReadTime("Time", FTime);
        FExtended = AReader.ReadExtended("Extended", FExtended);
        FTimeSpan = AReader.ReadTimeSpan("TimeSpan", FTimeSpan);
        FColor = AReader.ReadVCLColor("Color", FColor);
        FBrush = AReader.ReadVCLBrush("Brush", FBrush);
        FFont = AReader.ReadVCLFont("Font", FFont);
        FPen = AReader.ReadVCLPen("Pen", FPen);
        // The element holds just the size and the Base64 bytes, no class name, so the class has to
        // be supplied here.
        FGraphic = AReader.ReadVCLGraphic("Graphic", QStringLiteral("TPngImage"), FGraphic);
        FChild = AReader.ReadDataObject<TKinds>("Child", FChild);
        // FRef is declared with the base class, but the reader is asked for a TCatalog. The entry
        // may stand further on in the document, so the pointer is settled only once its target has
        // been read.
        FRef = AReader.ReadDataObjectRef<TCatalog>("Ref");
        AReader.ReadDataProperty("Property", FProperty);
    }
};

// References to catalog entries stored before the entries themselves, then the record.
class TKindsStorage : public TKestrelDataStorage {
    KESTREL_CLASS(TKindsStorage, TKestrelDataStorage)

public:
    // Refers to entries that FCatalogs holds as well, which is why the two lists are created with
    // different flags in CreateData.
    TCatalogs* FRefs = nullptr;
    TCatalogs* FCatalogs = nullptr;
    // Stays null until a test or a load puts a record there; freed by DestroyData.
    TKinds* FKinds = nullptr;

    int GetStorageVersion() const override { return 700; }
    void CreateData() override {
        inherited::CreateData();
        FRefs = KestrelCreate<TCatalogs>(this, false);
        FCatalogs = KestrelCreate<TCatalogs>(this, true);
        ClearData();
    }
    void DestroyData() override {
        // Whatever refers to catalog entries goes first, FKinds with its FRef and then FRefs, so
        // that no pointer to a freed entry is left while the rest is taken down.
        KestrelFree(FKinds);
        KestrelFree(FRefs);
        KestrelFree(FCatalogs);
        inherited::DestroyData();
    }
    void ClearData() override {
        inherited::ClearData();
        FRefs->Clear();
        FCatalogs->Clear();
    }
    void WriteData(TKestrelDataObjectWriter& AWriter) const override {
        inherited::WriteData(AWriter);
        // Written ahead of Catalogs on purpose: each load of this storage then meets references
        // whose targets are not read yet.
        AWriter.WriteDataList("Refs", FRefs);
        AWriter.WriteDataList("Catalogs", FCatalogs);
        AWriter.WriteDataObject("Kinds", FKinds);
    }
    void ReadData(TKestrelDataObjectReader& AReader) override {
        inherited::ReadData(AReader);
        AReader.ReadDataList("Refs", FRefs);
        AReader.ReadDataList("Catalogs", FCatalogs);
        FKinds = AReader.ReadDataObject<TKinds>("Kinds", FKinds);
    }
};

// A storage of version 700 without fields.
class TEmptyStorage : public TKestrelDataStorage {
    KESTREL_CLASS(TEmptyStorage, TKestrelDataStorage)

public:
    int GetStorageVersion() const override { return 700; }
};

}  // namespace XmlTest

using namespace XmlTest;

namespace {

// The three bytes of the UTF-8 byte order mark, then the declaration and a line feed. The last hex
// escape ends at '<' because that is no hex digit.
const QByteArray Prolog = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n";

// Gives a document without byte order mark, declaration and version. Such bytes are read as UTF-8,
// and the storage version counts as 0 unless Fields brings a Version element.
QByteArray Document(const QByteArray& Fields) {
    return "<Storage>" + Fields + "</Storage>";
}

class XmlStorageTest : public ::testing::Test {
protected:
    // Runs anew before each test, so the same classes are registered again and again within one
    // process. A class that is not registered for the storage is refused by name on loading, hence
    // both record classes are added for TKindsStorage.
    void SetUp() override {
        RegisterCatalogClasses();
        DataClassRegistry().AddClass(TKindsStorage::StaticClassInfo(), TCatalog::StaticDataClass());
        DataClassRegistry().AddClass(TKindsStorage::StaticClassInfo(), TKinds::StaticDataClass());
        // German writes a decimal comma, so a number text that followed the locale would come out
        // as 0,1 and fail the byte comparisons.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    // The default locale belongs to the whole process and would otherwise leak into tests outside
    // this fixture.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // The bytes of a save.
    template <class TStorage>
    static QByteArray Saved(TStorage& AStorage) {
        TKestrelMemoryStream Stream;
        AStorage.SaveToXmlStream(Stream);
        return Stream.Bytes();
    }
    // The field elements a writer produces, between the version and the root's end tag.
    QByteArray Written(const std::function<void(TKestrelDataObjectXMLWriter&)>& Write) {
        TKestrelMemoryStream Stream;
        TKestrelDataObjectXMLWriter Writer(FStorage.get(), Stream);
        Write(Writer);
        // Finish has to run before the bytes are taken: it completes the document, and the end tag
        // cut off below would be missing without it.
        Writer.Finish();
        const QByteArray Head = Prolog + "<Storage>\n  <Version>1</Version>";
        const QByteArray Bytes = Stream.Bytes();
        EXPECT_TRUE(Bytes.startsWith(Head));
        // Cuts the head and the 11 bytes of line feed plus end tag. What remains starts with a
        // line feed and two spaces for each field, as in "\n  <S/>", and is empty if nothing was
        // written.
        return Bytes.mid(Head.size()).chopped(QByteArray("\n</Storage>").size());
    }
    // A reader on the document, for the catalog storage.
    std::unique_ptr<TKestrelDataObjectXMLReader> Reader(const QByteArray& Bytes) {
        // Kept in the fixture so that the stream outlives this call together with the reader built
        // on it. The next call replaces it, so finish with one reader before asking for another.
        FStream = std::make_unique<TKestrelMemoryStream>(Bytes);
        return std::make_unique<TKestrelDataObjectXMLReader>(FStorage.get(), *FStream);
    }
    void Load(TKestrelDataStorage& AStorage, const QByteArray& Bytes) {
        TKestrelMemoryStream Stream(Bytes);
        AStorage.LoadFromXmlStream(Stream);
    }
    // The message of the reader error a load raises, or an empty text.
    template <class TStorage>
    QString LoadError(TStorage& AStorage, const QByteArray& Bytes) {
        // Only the two reader errors become a text; an exception of another type passes through
        // and fails the test. An empty result therefore means that the load succeeded. Several
        // tests load the same storage again after a refusal, so a failed load must leave it
        // usable.
        try {
            Load(AStorage, Bytes);
        } catch (const EKestrelDataObjectReaderError& E) {
            return E.Message();
        } catch (const EKestrelXmlParseError& E) {
            return E.Message();
        }
        return QString();
    }

    // A new storage for each test, as the test framework builds a new fixture every time. Its
    // version is 1, which is what Written expects in the head.
    TKestrelOwned<TCatalogStorage> FStorage = KestrelMakeOwned<TCatalogStorage>();
    std::unique_ptr<TKestrelMemoryStream> FStream;
};

}  // namespace

TEST_F(XmlStorageTest, EmptyStorageOfVersion700ByteForByte) {
    auto Storage = KestrelMakeOwned<TEmptyStorage>();
    // The bytes end with the root's end tag; no line feed follows it.
    EXPECT_EQ(Saved(*Storage), Prolog + "<Storage>\n  <Version>700</Version>\n</Storage>");
}

TEST_F(XmlStorageTest, ListLayoutByteForByte) {
    TCatalog* A = FStorage->AddCatalog("A");
    // Puts both characters that need escaping into the token, and two kinds of line break, CR LF
    // and a lone LF, into the description.
    FStorage->AddCatalog("a < b & c")->FDescription = "x\r\ny\nz";
    const QByteArray Bytes = Saved(*FStorage);
    // Each level is indented by two spaces. The empty description of the first entry is written as
    // an empty element and not left out, and both kinds of line break become a plain LF.
    EXPECT_EQ(Bytes, Prolog + "<Storage>\n  <Version>1</Version>\n  <Catalogs>\n    <Items>\n" +
                         "      <Item Class=\"TCatalog\" ID=\"" + A->ID().ToString().toLatin1() +
                         "\">\n        <Token>A</Token>\n        <Description/>\n      </Item>\n" +
                         "      <Item Class=\"TCatalog\" ID=\"" +
                         FStorage->FCatalogs->Item(1)->ID().ToString().toLatin1() +
                         "\">\n        <Token>a &lt; b &amp; c</Token>\n"
                         "        <Description>x\ny\nz</Description>\n      </Item>\n"
                         "    </Items>\n  </Catalogs>\n</Storage>");
    auto Loaded = KestrelMakeOwned<TCatalogStorage>();
    Load(*Loaded, Bytes);
    ASSERT_EQ(Loaded->FCatalogs->Count(), 2);
    EXPECT_EQ(Loaded->FCatalogs->Item(0)->ID(), A->ID());
    EXPECT_EQ(Loaded->FCatalogs->Item(1)->FToken, "a < b & c");
    // The text does not come back as it was set: every LF in the file reads as CR LF, so the lone
    // LF before z has gained a CR.
    EXPECT_EQ(Loaded->FCatalogs->Item(1)->FDescription, "x\r\ny\r\nz");
    // Filling the fields during a load must not count as a change by the user of the storage.
    EXPECT_FALSE(Loaded->Modified());
}

TEST_F(XmlStorageTest, StringTexts) {
    // ReadBack differs from Value where the format normalizes. A text of white space only is saved
    // as an empty element, and CR LF, LF and CR all end up as CR LF. Quotes and tabs stay as they
    // are within element text, while '>' is escaped.
    const struct {
        QString Value;
        const char* Element;
        QString ReadBack;
    } Cases[] = {
        {" ", "<S/>", ""},
        {"\r\n\r\n", "<S/>", ""},
        {"a < b & c", "<S>a &lt; b &amp; c</S>", "a < b & c"},
        {"a\r\nb", "<S>a\nb</S>", "a\r\nb"},
        {"a\nb", "<S>a\nb</S>", "a\r\nb"},
        {"a\rb", "<S>a\nb</S>", "a\r\nb"},
        {"\"'\t>", "<S>\"'\t&gt;</S>", "\"'\t>"},
        {"\u00C4\u00DF\u20AC", "<S>\xC3\x84\xC3\x9F\xE2\x82\xAC</S>", "\u00C4\u00DF\u20AC"},
    };
    for (const auto& Case : Cases) {
        const QByteArray Element = Written([&](auto& W) { W.WriteString("S", Case.Value); });
        EXPECT_EQ(Element, "\n  " + QByteArray(Case.Element)) << Case.Element;
        // The default must not show up here: an element that is present but empty reads as an
        // empty text, and just a missing one gives the default.
        EXPECT_EQ(Reader(Document(Element))->ReadString("S", "default"), Case.ReadBack) << Case.Element;
    }
}

TEST_F(XmlStorageTest, AFormFeedFailsTheSaveAndWritesNothing) {
    // A form feed is a character that XML 1.0 does not allow, not even as a reference, so there is
    // no way to write this token.
    FStorage->AddCatalog("page\fbreak");
    TKestrelMemoryStream Stream;
    EXPECT_THROW(FStorage->SaveToXmlStream(Stream), EKestrelXmlWriterError);
    // The failure must come before the first byte reaches the stream, so that a refused save does
    // not leave half a document behind.
    EXPECT_EQ(Stream.GetSize(), 0);
    // The state set for the time of the save has to be taken back on the error path too.
    EXPECT_EQ(FStorage->State(), TKestrelDataStorageState::dssNormal);
}

TEST_F(XmlStorageTest, NumberTextsDoNotFollowTheRegionalSettings) {
    // Floating-point texts carry at most 15 significant digits. The float nearest to 0.1 is
    // 0.10000000149011612, hence the tail in S; the Comp value 123456789012345678 is cut after
    // ...345 and rounded up to ...346. Exponents are written without a plus sign, and a Boolean is
    // written as a number.
    EXPECT_EQ(Written([](auto& W) {
                  W.WriteDouble("D", 0.1);
                  W.WriteSingle("S", 0.1f);
                  W.WriteDouble("E", 1e20);
                  W.WriteDouble("F", -1.5e-6);
                  W.WriteComp("C", 123456789012345678);
                  W.WriteLongWord("L", 4294967295u);
                  W.WriteShortInt("I", -5);
                  W.WriteBoolean("B", true);
              }),
              "\n  <D>0.1</D>\n  <S>0.100000001490116</S>\n  <E>1E20</E>\n  <F>-1.5E-6</F>\n"
              "  <C>1.23456789012346E17</C>\n  <L>4294967295</L>\n  <I>-5</I>\n  <B>1</B>");
    // A single comma is taken as the decimal point, so 3,25 reads as 3.25. Commas are not group
    // separators: the second one in 1,234,5 makes the text invalid.
    auto R = Reader(Document("<D>3,25</D><L>4294967295</L><X>1,234,5</X>"));
    EXPECT_EQ(R->ReadDouble("D"), 3.25);
    EXPECT_EQ(R->ReadLongWord("L"), 4294967295u);
    EXPECT_THROW(R->ReadDouble("X"), EConvertError);
}

TEST_F(XmlStorageTest, DefaultsAreLeftOutAndReadBack) {
    // A field is left out when it compares equal to its default. NaN never equals NaN, so C is
    // written although value and default look the same. The empty Guid does equal its default and
    // disappears.
    EXPECT_EQ(Written([](auto& W) {
                  W.WriteLongInt("A", 5, 5);
                  W.WriteString("B", "x", "x");
                  W.WriteDouble("C", std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::quiet_NaN());
                  W.WriteGuid("D", TKestrelGuid(), TKestrelGuid());
                  W.WriteChar("E", u'x', u'y');
              }),
              "\n  <C>NAN</C>\n  <E>x</E>");
    // Nothing of the fields is in the document, so the reader can only give what the caller
    // passes; writer and reader must therefore use the same defaults.
    auto R = Reader(Document(""));
    EXPECT_EQ(R->ReadLongInt("A", 5), 5);
    EXPECT_EQ(R->ReadString("B", "x"), "x");
}

TEST_F(XmlStorageTest, IntegerAndBooleanTexts) {
    // The text is read as an integer first and then cut to the width of the field. A leading '$'
    // marks hexadecimal digits, and a leading space is accepted.
    auto R = Reader(Document("<A>2</A><B>256</B><C>true</C><D>$1FF</D><E>-1</E><F>70000</F><G> 12</G>"));
    EXPECT_TRUE(R->ReadBoolean("A"));
    // A Boolean looks at the low byte only: 256 is 0x100, whose low byte is 0, while 2 gives true.
    EXPECT_FALSE(R->ReadBoolean("B"));
    EXPECT_THROW(R->ReadBoolean("C"), EConvertError);
    // $1FF is 511; the low byte 0xFF remains. In the same way -1 becomes 0xFFFF in a Word, and
    // 70000 becomes 70000 - 65536 = 4464 in a SmallInt.
    EXPECT_EQ(R->ReadByte("D"), 0xFF);
    EXPECT_EQ(R->ReadWord("E"), 0xFFFF);
    EXPECT_EQ(R->ReadSmallInt("F"), static_cast<int16_t>(70000));
    EXPECT_EQ(R->ReadShortInt("G"), 12);
    // A LongWord is range checked and not cut, so -1 is refused here although ReadWord accepts the
    // same text.
    EXPECT_THROW(R->ReadLongWord("E"), EConvertError);
    EXPECT_EQ(R->ReadInt64("E"), -1);
}

// Numbers and dates in plain short text are read without a string; every other shape of the
// same text must give the same value.
TEST_F(XmlStorageTest, NumberAndDateTextsReadAlikeInEveryShape) {
    // 73 characters for the value 12, so this text is plain but not short. C splits the digits
    // between plain text and a CDATA section, D has them in CDATA alone, and E writes the 1 as a
    // character reference.
    const QByteArray Padded = "0" + QByteArray(70, '0') + "12";
    auto R = Reader(Document("<A>12</A><B>" + Padded + "</B><C>1<![CDATA[2]]></C><D><![CDATA[12]]></D>" +
                             "<E>&#49;2</E><F></F><G>1999-12-31</G><H><![CDATA[1999-12-31]]></H>" +
                             "<I>\xC3\xA4</I>"));
    for (const char* Name : {"A", "B", "C", "D", "E"}) {
        EXPECT_EQ(R->ReadLongInt(Name), 12) << Name;
        EXPECT_EQ(R->ReadDouble(Name, 0), 12.0) << Name;
    }
    // An empty element is not a missing one: there is no number to read, so the conversion fails.
    EXPECT_THROW(R->ReadLongInt("F"), EConvertError);
    EXPECT_EQ(R->ReadDate("G"), R->ReadDate("H"));
    // The letter is two bytes in UTF-8; a text outside ASCII must end in the same conversion error
    // as any other text without a number.
    EXPECT_THROW(R->ReadLongInt("I"), EConvertError);
}

TEST_F(XmlStorageTest, CharTexts) {
    auto R = Reader(Document("<A>ab</A><B/><C>x</C>"));
    // With a default, a text that is not exactly one character long gives the default.
    EXPECT_EQ(R->ReadChar("A", u'd'), u'd');
    EXPECT_EQ(R->ReadChar("B", u'd'), u'd');
    EXPECT_EQ(R->ReadChar("C", u'd'), u'x');
    // Without a default the first character counts, and an empty element gives the null character.
    EXPECT_EQ(R->ReadChar("A"), u'a');
    EXPECT_EQ(R->ReadChar("B"), u'\0');
    EXPECT_EQ(R->ReadChar("Z", u'd'), u'd');
}

TEST_F(XmlStorageTest, StringListsAsDelimitedText) {
    // One item for each rule of the delimited text: plain, with a space, with the delimiter,
    // empty, and with quotes. Space, comma and quote put the item in quotes, inner quotes are
    // doubled, and the empty item is nothing between two commas.
    const QStringList List = {"a", "b c", "d,e", "", "say \"hi\""};
    const QByteArray Element = Written([&](auto& W) { W.WriteStringList("L", List); });
    EXPECT_EQ(Element, "\n  <L>a,\"b c\",\"d,e\",,\"say \"\"hi\"\"\"</L>");
    // Starts with an entry so that the next comparison fails if reading appends to the list
    // instead of replacing its content.
    QStringList Read = {"old"};
    EXPECT_EQ(Reader(Document(Element))->ReadStringList("L", Read), List);
    Reader(Document(""))->ReadStringList("L", Read);
    EXPECT_TRUE(Read.isEmpty());
}

TEST_F(XmlStorageTest, VersionTexts) {
    // A missing version, a text that is no number and -1 all give 0, while -2 is kept as it is.
    // The element need not be the first child.
    const struct {
        const char* Fields;
        int Version;
    } Cases[] = {
        {"<Version>700</Version>", 700}, {"<Version>-1</Version>", 0},
        {"<Version>abc</Version>", 0},   {"", 0},
        {"<Version>-2</Version>", -2},   {"<X/><Version>3</Version>", 3},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(Reader(Document(Case.Fields))->StorageVersion(), Case.Version) << Case.Fields;
    }
    // The name of the root element is not checked.
    EXPECT_EQ(Reader("<Other><Version>5</Version></Other>")->StorageVersion(), 5);
}

TEST_F(XmlStorageTest, MissingFieldsAndAttributesNameThePath) {
    auto R = Reader(Document("<P><Q/></P>"));
    try {
        R->ReadLongInt("Count");
        // Reaching this line means that the missing field was accepted without a default.
        FAIL();
    } catch (const EKestrelDataObjectReaderError& E) {
        EXPECT_EQ(E.Message(), "Knoten /Storage konnte nicht gelesen werden: XML-Tag \"Count\" erwartet.");
    }
    EXPECT_EQ(LoadError(*FStorage, Document("<Catalogs><X/></Catalogs>")),
              "Knoten /Storage/Catalogs konnte nicht gelesen werden: XML-Tag \"Items\" erwartet.");
    // Class is looked up before the item is entered, so its absence is reported with the path of
    // the list.
    EXPECT_EQ(LoadError(*FStorage, Document("<Catalogs><Items><Item ID=\"{00000000-0000-0000-0000-"
                                            "000000000000}\"/></Items></Catalogs>")),
              "Knoten /Storage/Catalogs/Items konnte nicht gelesen werden: XML-Attribut \"Class\" erwartet.");
    // Also after the class names met before, an empty one among them.
    EXPECT_EQ(
        LoadError(*FStorage, Document("<Catalogs><Items><Item Class=\"TCatalog\" ID=\"{00000000-0000-0000-"
                                      "0000-000000000001}\"/><Item ID=\"{00000000-0000-0000-0000-"
                                      "000000000002}\"/></Items></Catalogs>")),
        "Knoten /Storage/Catalogs/Items konnte nicht gelesen werden: XML-Attribut \"Class\" erwartet.");
    // ID is read once the item has been entered, so here the path ends with Item and not with
    // Items.
    EXPECT_EQ(
        LoadError(*FStorage, Document("<Catalogs><Items><Item Class=\"TCatalog\"/></Items></Catalogs>")),
        "Knoten /Storage/Catalogs/Items/Item konnte nicht gelesen werden: XML-Attribut \"ID\" erwartet.");
    // An empty class name is an attribute that exists, so it gets a message of its own and not the
    // one for a missing attribute.
    EXPECT_EQ(LoadError(*FStorage, Document("<Catalogs><Items><Item Class=\"\" ID=\"{00000000-0000-0000-0000-"
                                            "000000000001}\"/></Items></Catalogs>")),
              "Kein Klassenname gefunden.");
    EXPECT_EQ(LoadError(*FStorage, Document("<Catalogs><Items><Item Class=\"TStudent\" ID=\"{00000000-0000-"
                                            "0000-0000-000000000001}\"/></Items></Catalogs>")),
              "Klasse \"TStudent\" wurde nicht registriert.");
}

TEST_F(XmlStorageTest, NoRootElement) {
    // Nothing, white space, bare text and a lone declaration share one message, since none of them
    // has a root element.
    for (const char* Bytes : {"", "   ", "abc", "<?xml version=\"1.0\"?>"}) {
        EXPECT_EQ(LoadError(*FStorage, Bytes), "Daten liegen nicht im XML-Format vor") << Bytes;
    }
}

TEST_F(XmlStorageTest, DoctypesAndEntitiesAreRefused) {
    // The document is well-formed and its entity is defined, so the load fails because of the
    // document type itself and not because of a fault in the text.
    TKestrelMemoryStream Stream(
        QByteArray("<!DOCTYPE Storage [<!ENTITY a \"aaaa\">]><Storage>&a;</Storage>"));
    EXPECT_THROW(FStorage->LoadFromXmlStream(Stream), EKestrelXmlParseError);
}

TEST_F(XmlStorageTest, ElementsInAnyOrderAndUnknownOnesAreAccepted) {
    // The name A stands twice, and the second B lies inside Unknown: a lookup must take the first
    // match and must see direct children only.
    auto R = Reader(Document("<X>1</X><B>2</B><A>1</A><A>9</A><Unknown><B>7</B></Unknown>"));
    EXPECT_EQ(R->ReadLongInt("A"), 1);
    EXPECT_EQ(R->ReadLongInt("B"), 2);
    EXPECT_EQ(R->ReadLongInt("A"), 1);  // the first of two, also when read again
    EXPECT_EQ(R->ReadLongInt("X"), 1);
    EXPECT_EQ(R->ReadLongInt("C", 3), 3);
    // The text of an element includes the text of the elements within it.
    EXPECT_EQ(R->ReadString("Unknown"), "7");
}

// The lookup that guesses where the next field stands must still give the first child of the name,
// for an element of many fields (where name hashes collide), with repeated names, in any reading order.
TEST_F(XmlStorageTest, ManyFieldsInAnyOrderGiveTheFirstOfTheirName) {
    QStringList Names;
    for (int Index = 0; Index < 120; ++Index) {
        Names.append(QStringLiteral("Feld%1").arg(Index));
    }
    // The fixed seed gives the same document and the same shuffles in each run, so a failure can
    // be repeated.
    QRandomGenerator Random(7);
    QByteArray Fields;
    QHash<QString, int> First;
    for (int Index = 0; Index < 300; ++Index) {
        // Mostly in order, as written; now and then a name again or out of turn.
        const QString Name =
            Index < 120 && Random.bounded(4) != 0 ? Names[Index] : Names[Random.bounded(120)];
        Fields += "<" + Name.toUtf8() + ">" + QByteArray::number(Index) + "</" + Name.toUtf8() + ">";
        // Keeps the first index of a name: value() gives the stored one if there is any. If Feld5
        // stands at 5 and again at 130, the second insert stores 5 once more.
        First.insert(Name, First.value(Name, Index));
    }
    // Five reading orders in all: as named, backwards and three shuffles. The first suits a guess
    // that goes forward, the second is against it at each step.
    QList<QStringList> Orders = {Names, QStringList(Names.rbegin(), Names.rend())};
    for (int Shuffle = 0; Shuffle < 3; ++Shuffle) {
        QStringList Order = Names;
        std::shuffle(Order.begin(), Order.end(), Random);
        Orders.append(Order);
    }
    for (const QStringList& Order : Orders) {
        // A new reader for each order, so that no position left by the order before helps or
        // disturbs the lookup.
        auto R = Reader(Document(Fields));
        for (const QString& Name : Order) {
            // A name that was never drawn is missing in First and in the document alike, and both
            // sides give -1.
            ASSERT_EQ(R->ReadLongInt(Name, -1), First.value(Name, -1)) << Name.toStdString();
            // No field has this name. A miss between two hits must give the default and must not
            // throw the next lookup off.
            ASSERT_EQ(R->ReadLongInt(Name + QStringLiteral("x"), -1), -1);
        }
    }
}

TEST_F(XmlStorageTest, EmptyListWritesNothingAndReadsBackCleared) {
    EXPECT_EQ(Saved(*FStorage), Prolog + "<Storage>\n  <Version>1</Version>\n</Storage>");
    FStorage->AddCatalog("A");
    // The list is missing in the document, which stands for an empty list, so the entry added
    // before has to go.
    Load(*FStorage, Document(""));
    EXPECT_EQ(FStorage->FCatalogs->Count(), 0);
}

TEST_F(XmlStorageTest, ItemsAreConsumedInDocumentOrder) {
    const QByteArray Items =
        "<Catalogs><Items>"
        "<Item Class=\"TCatalog\" ID=\"{00000000-0000-0000-0000-000000000002}\"><Token>2</Token></Item>"
        "<Item Class=\"TCatalog\" ID=\"{00000000-0000-0000-0000-000000000001}\"><Token>1</Token></Item>"
        "</Items></Catalogs>";
    // The IDs are descending in the document, so a list sorted by ID would show the entries the
    // other way round.
    Load(*FStorage, Document(Items));
    ASSERT_EQ(FStorage->FCatalogs->Count(), 2);
    EXPECT_EQ(FStorage->FCatalogs->Item(0)->FToken, "2");
    EXPECT_EQ(FStorage->FCatalogs->Item(1)->FToken, "1");
    // An element of another name before an item makes that item count twice: an owning list refuses it.
    const QByteArray Foreign =
        "<Catalogs><Items><Foo/>"
        "<Item Class=\"TCatalog\" ID=\"{00000000-0000-0000-0000-000000000003}\"/>"
        "</Items></Catalogs>";
    EXPECT_FALSE(LoadError(*FStorage, Document(Foreign)).isEmpty());
}

TEST_F(XmlStorageTest, EveryKindRoundTripsAndAReferenceMayComeBeforeItsTarget) {
    auto Storage = KestrelMakeOwned<TKindsStorage>();
    // Added to FCatalogs first, then referred to by FRefs and FRef. In the file it is the reverse:
    // Refs comes before the entry.
    TCatalog* A = static_cast<TCatalog*>(Storage->FCatalogs->Add(TCatalog::StaticDataClass()));
    A->FToken = "A";
    Storage->FRefs->Add(A);
    TKinds* Kinds = Storage->FKinds = KestrelCreate<TKinds>(Storage.get());
    Kinds->FBoolean = true;
    Kinds->FByte = 255;
    Kinds->FChar = u'\u00E4';
    // Fifteen digits, the most that a Comp text carries without rounding, so this value can be
    // compared exactly after the load.
    Kinds->FComp = -123456789012345;
    Kinds->FDouble = 1.0 / 3;
    Kinds->FGuid = TKestrelGuid::NewGuid();
    Kinds->FInt64 = std::numeric_limits<int64_t>::min();
    // Written as a difference because 2147483648 does not fit into an int, so the literal
    // -2147483648 would have a wider type.
    Kinds->FLongInt = -2147483647 - 1;
    Kinds->FLongWord = 4294967295u;
    Kinds->FShortCut = TKestrelShortCut(65, {TKestrelShiftKey::skCtrl, TKestrelShiftKey::skShift});
    Kinds->FShortInt = -128;
    Kinds->FSingle = 0.1f;
    Kinds->FSmallInt = -32768;
    // Uses CR LF since a lone LF would come back as CR LF and the comparison would fail.
    Kinds->FString = "Zeile 1\r\nZeile 2";
    Kinds->FStringList = QStringList{"x y", "", "z"};
    Kinds->FWord = 65535;
    // The value is held in ten-thousandths: -123456 is written as -12.3456.
    Kinds->FCurrency = TKestrelCurrency{-123456};
    Kinds->FDateTime = KestrelISO8601ToDateTime("2021-06-11T14:05:09.007Z");
    Kinds->FDate = KestrelISO8601ToDate("1999-12-31");
    Kinds->FTime = KestrelISO8601ToTime("23:59:59.999");
    Kinds->FExtended = KestrelTextForms::TextToExtended(u"1.5E300");
    Kinds->FTimeSpan = TKestrelTimeSpan(90061001);
    // Colors are written as signed 32-bit numbers; -16777208 in the list below is 0xFF000008.
    Kinds->FColor = KestrelColors::clWindowText;
    // 0x123456 is written in decimal as 1193046.
    Kinds->FBrush = TKestrelBrush{TKestrelColor{0x123456}, bsDiagCross};
    Kinds->FFont = TKestrelFont{"Segoe UI", TKestrelColor{0xFF}, 11, fsBold | fsStrikeOut};
    Kinds->FPen = TKestrelPen{TKestrelColor{0x10}, pmXor, psDashDot, 3};
    // The length is passed because the data contain a null byte, at which a plain C string would
    // end. Ten bytes give 16 Base64 characters with two padding signs.
    Kinds->FGraphic = TKestrelGraphic("TPngImage", QByteArray("\x89PNG\r\n\x1A\n\0\xFF", 10));
    Kinds->FRef = A;
    Kinds->FProperty->FNumber = 42;
    Kinds->FProperty->FText = "innen";
    // Has no reference and no child of its own, which checks that unset pointers come back as
    // null.
    Kinds->FChild = KestrelCreate<TKinds>(Storage.get());
    Kinds->FChild->FString = "child";
    const QByteArray Bytes = Saved(*Storage);
    // Pins the text of the kinds whose stored form is not obvious. A round trip alone would also
    // pass if writer and reader changed together, and older files would then no longer open.
    for (const char* Element :
         {"<Currency>-12.3456</Currency>", "<DateTime>2021-06-11T14:05:09.007Z</DateTime>",
          "<Date>1999-12-31</Date>", "<Time>23:59:59.999Z</Time>", "<Extended>1.5E300</Extended>",
          "<TimeSpan>90061001</TimeSpan>", "<Color>-16777208</Color>",
          "<Brush>\n      <Color>1193046</Color>\n      <Styles>7</Styles>\n    </Brush>",
          "<Font>\n      <Name>Segoe UI</Name>\n      <Color>255</Color>\n      <Size>11</Size>\n"
          "      <Styles>9</Styles>\n    </Font>",
          "<Pen>\n      <Color>16</Color>\n      <Mode>14</Mode>\n      <Styles>3</Styles>\n"
          "      <Width>3</Width>\n    </Pen>",
          "<Graphic Size=\"10\">iVBORw0KGgoA/w==</Graphic>",
          "<ShortCut>\n      <ShiftKeys>5</ShiftKeys>\n      <VirtualKey>65</VirtualKey>\n    </ShortCut>",
          "<Ref Class=\"TCatalog\" ID=\""}) {
        EXPECT_TRUE(Bytes.contains(Element)) << Element;
    }

    auto Loaded = KestrelMakeOwned<TKindsStorage>();
    Load(*Loaded, Bytes);
    ASSERT_EQ(Loaded->FCatalogs->Count(), 1);
    ASSERT_EQ(Loaded->FRefs->Count(), 1);
    // The same object, not a copy: the reference read first has to be joined to the entry read
    // later.
    EXPECT_EQ(Loaded->FRefs->GetItem(0), Loaded->FCatalogs->GetItem(0));
    EXPECT_EQ(Loaded->FCatalogs->Item(0)->FToken, "A");
    ASSERT_NE(Loaded->FKinds, nullptr);
    const TKinds& K = *Loaded->FKinds;
    EXPECT_EQ(K.ID(), Kinds->ID());
    EXPECT_EQ(K.FBoolean, Kinds->FBoolean);
    EXPECT_EQ(K.FByte, Kinds->FByte);
    EXPECT_EQ(K.FChar, Kinds->FChar);
    EXPECT_EQ(K.FComp, Kinds->FComp);
    // 1.0 / 3 has more digits than the text keeps, so the loaded value is compared with the
    // shortened number and not with the original.
    EXPECT_EQ(K.FDouble, 0.333333333333333);  // 15 digits
    EXPECT_EQ(K.FGuid, Kinds->FGuid);
    EXPECT_EQ(K.FInt64, Kinds->FInt64);
    EXPECT_EQ(K.FLongInt, Kinds->FLongInt);
    EXPECT_EQ(K.FLongWord, Kinds->FLongWord);
    EXPECT_EQ(K.FShortCut, Kinds->FShortCut);
    EXPECT_EQ(K.FShortInt, Kinds->FShortInt);
    EXPECT_EQ(K.FSingle, Kinds->FSingle);
    EXPECT_EQ(K.FSmallInt, Kinds->FSmallInt);
    EXPECT_EQ(K.FString, Kinds->FString);
    EXPECT_EQ(K.FStringList, Kinds->FStringList);
    EXPECT_EQ(K.FWord, Kinds->FWord);
    EXPECT_EQ(K.FCurrency, Kinds->FCurrency);
    EXPECT_EQ(K.FDateTime, Kinds->FDateTime);
    EXPECT_EQ(K.FDate, Kinds->FDate);
    EXPECT_EQ(K.FTime, Kinds->FTime);
    EXPECT_EQ(K.FExtended, Kinds->FExtended);
    EXPECT_EQ(K.FTimeSpan, Kinds->FTimeSpan);
    EXPECT_EQ(K.FColor, Kinds->FColor);
    EXPECT_EQ(K.FBrush, Kinds->FBrush);
    EXPECT_EQ(K.FFont, Kinds->FFont);
    EXPECT_EQ(K.FPen, Kinds->FPen);
    EXPECT_EQ(K.FGraphic, Kinds->FGraphic);
    // The entry of the loaded storage, and not A, which belongs to the storage that was saved.
    EXPECT_EQ(K.FRef, Loaded->FCatalogs->GetItem(0));
    EXPECT_EQ(K.FProperty->FNumber, 42);
    EXPECT_EQ(K.FProperty->FText, "innen");
    ASSERT_NE(K.FChild, nullptr);
    EXPECT_EQ(K.FChild->FString, "child");
    EXPECT_EQ(K.FChild->FRef, nullptr);
    // What was read is written again unchanged.
    EXPECT_EQ(Saved(*Loaded), Bytes);
}

TEST_F(XmlStorageTest, DeepNestingIsRefusedBeforeItCostsTheStack) {
    QByteArray Bytes = "<Storage>";
    constexpr int Depth = 5000;
    for (int I = 0; I < Depth; ++I) {
        // The outermost record is the Kinds field of the storage, the other 4999 are each the
        // Child of the one around it. Every level gets an ID of its own, so that a repeated ID
        // cannot be the reason for the refusal.
        Bytes += QByteArray(I == 0 ? "<Kinds" : "<Child") + " Class=\"TKinds\" ID=\"" +
                 TKestrelGuid::NewGuid().ToString().toLatin1() + "\">";
    }
    // End tags in reverse order, Kinds last. The document is well-formed, which leaves the depth
    // as the reason for the error.
    for (int I = Depth - 1; I >= 0; --I) {
        Bytes += I == 0 ? "</Kinds>" : "</Child>";
    }
    Bytes += "</Storage>";
    auto Storage = KestrelMakeOwned<TKindsStorage>();
    EXPECT_TRUE(LoadError(*Storage, Bytes).contains("zu tief verschachtelt"))
        << LoadError(*Storage, Bytes).toStdString();
}

TEST_F(XmlStorageTest, OtherEncodingsAndTrailingBytes) {
    const QString Xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-16\"?><Storage><Catalogs><Items><Item Class=\"TCatalog\" "
        "ID=\"{00000000-0000-0000-0000-000000000001}\"><Token>\u00C4</Token></Item></Items></Catalogs></"
        "Storage>");
    // The encoder puts the byte order mark in front, in agreement with the utf-16 of the
    // declaration.
    QStringEncoder Encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    Load(*FStorage, Encoder(Xml));
    ASSERT_EQ(FStorage->FCatalogs->Count(), 1);
    EXPECT_EQ(FStorage->FCatalogs->Item(0)->FToken, u"\u00C4");
    // Bytes behind the root's end tag are ignored, even an unfinished tag. The load counts as a
    // full one and removes the entry of the load before.
    Load(*FStorage, Document("") + "\n<garbage");
    EXPECT_EQ(FStorage->FCatalogs->Count(), 0);
}

// The document is what follows the stream's position; the stream is left at its end.
TEST_F(XmlStorageTest, ReadsFromTheStreamPositionOn) {
    const QByteArray Xml = Document(
        "<Catalogs><Items><Item Class=\"TCatalog\" ID=\"{00000000-0000-0000-0000-000000000001}\">"
        "<Token>T</Token></Item></Items></Catalogs>");
    for (const qint64 Start : {qint64(0), qint64(5)}) {
        SCOPED_TRACE(Start);
        // With Start 5 the stream begins with five letters that would make the document unreadable
        // if the load went back to the beginning.
        TKestrelMemoryStream Stream(QByteArray(Start, 'x') + Xml);
        Stream.Seek(Start, TKestrelSeekOrigin::soBeginning);
        FStorage->LoadFromXmlStream(Stream);
        ASSERT_EQ(FStorage->FCatalogs->Count(), 1);
        EXPECT_EQ(FStorage->FCatalogs->Item(0)->FToken, u"T");
        EXPECT_EQ(Stream.Seek(0, TKestrelSeekOrigin::soCurrent), Stream.GetSize());
    }
}

TEST_F(XmlStorageTest, DamagedDocumentsNeverCrash) {
    auto Storage = KestrelMakeOwned<TKindsStorage>();
    TCatalog* A = static_cast<TCatalog*>(Storage->FCatalogs->Add(TCatalog::StaticDataClass()));
    Storage->FRefs->Add(A);
    Storage->FKinds = KestrelCreate<TKinds>(Storage.get());
    Storage->FKinds->FRef = A;
    Storage->FKinds->FString = "text";
    Storage->FKinds->FStringList = {"a", "b"};
    Storage->FKinds->FChild = KestrelCreate<TKinds>(Storage.get());
    const QByteArray Bytes = Saved(*Storage);
    // Either outcome is accepted, a load or a platform exception; an exception of another type
    // fails the test. Each attempt gets a storage of its own, so that a half-filled one does not
    // influence the next.
    const auto TryLoad = [&](const QByteArray& Damaged) {
        auto Target = KestrelMakeOwned<TKindsStorage>();
        try {
            Load(*Target, Damaged);
        } catch (const EPlatformException&) {
        }
    };
    // Each proper prefix of the document, from no bytes at all up to one byte short of the end.
    for (qsizetype Size = 0; Size < Bytes.size(); ++Size) {
        TryLoad(Bytes.left(Size));
    }
    QRandomGenerator Random(20240611);
    // Mostly characters with a meaning in XML, Guid or number texts, so that a single replacement
    // often changes the structure and not just a value.
    const char Pieces[] = "<>/\"=&;#x0 aZ{}-";
    for (int Round = 0; Round < 3000; ++Round) {
        QByteArray Damaged = Bytes;
        // One to four changes in a round, one on top of the other. Removals take at most 8 bytes
        // each, 32 in a round, so Damaged does not become empty and the range for At stays above
        // zero.
        for (int Change = 0; Change < 1 + Round % 4; ++Change) {
            const auto At = static_cast<qsizetype>(Random.bounded(static_cast<int>(Damaged.size())));
            switch (Random.bounded(3)) {
                case 0:
                    // sizeof counts the terminating null of the literal, which is taken off here.
                    Damaged[At] = Pieces[Random.bounded(static_cast<int>(sizeof Pieces - 1))];
                    break;
                case 1:
                    Damaged.remove(At, 1 + Random.bounded(8));
                    break;
                default:
                    // Copies up to 12 bytes from another place, which gives repeated tags,
                    // attributes and halves of them.
                    Damaged.insert(At, Damaged.mid(Random.bounded(static_cast<int>(Damaged.size())), 12));
                    break;
            }
        }
        TryLoad(Damaged);
    }
}

TEST_F(XmlStorageTest, DateAndTimeTexts) {
    const double Day = KestrelISO8601ToDate("2021-06-11");
    double Time;
    ASSERT_TRUE(KestrelTryEncodeTime(14, 5, 9, 7, Time));
    // WriteDateTime leaves the time out when the value has none. WriteDate and WriteTime each take
    // their own part of a value that has both. Zero is the day 1899-12-30 and is written, since no
    // default was passed.
    EXPECT_EQ(Written([&](auto& W) {
                  W.WriteDateTime("A", Day);
                  W.WriteDateTime("B", Day + Time);
                  W.WriteDate("C", Day + Time);
                  W.WriteTime("D", Day + Time);
                  W.WriteDateTime("E", 0);
              }),
              "\n  <A>2021-06-11</A>\n  <B>2021-06-11T14:05:09.007Z</B>\n  <C>2021-06-11</C>\n"
              "  <D>14:05:09.007Z</D>\n  <E>1899-12-30</E>");
    double NoMilliseconds;
    ASSERT_TRUE(KestrelTryEncodeTime(14, 5, 9, 0, NoMilliseconds));
    auto R =
        Reader(Document("<A>2021-06-11T14:05:09.007+02:00</A><B>2021-06-11T14:05:09.007</B><C>2021</C>"
                        "<D>0000-00-00</D><E>2021-13-01</E><F>20x1-01-01</F><G>1899-12-30</G>"
                        "<H>14:05:09.007Z</H><I>0000-00-00</I>"));
    // The offset of two hours is not applied: the clock time is taken as it is written.
    EXPECT_EQ(R->ReadDateTime("A"), Day + Time);
    // Without a zone after it the fraction .007 is dropped, so the expected value has no
    // milliseconds.
    EXPECT_EQ(R->ReadDateTime("B"), Day + NoMilliseconds);
    EXPECT_EQ(R->ReadDateTime("C"), KestrelISO8601ToDate("2021-01-01"));
    // A date of zeros counts as 0 for ReadDateTime; ReadDate refuses the same text further down.
    EXPECT_EQ(R->ReadDateTime("D"), 0);
    EXPECT_THROW(R->ReadDateTime("E"), EConvertError);
    EXPECT_THROW(R->ReadDateTime("F"), EConvertError);
    EXPECT_EQ(R->ReadDateTime("G"), 0);
    EXPECT_EQ(R->ReadTime("H"), Time);
    EXPECT_THROW(R->ReadDate("I"), EConvertError);
    EXPECT_EQ(R->ReadDate("Z", 5), 5);
}

TEST_F(XmlStorageTest, GraphicTexts) {
    const QString Png = QStringLiteral("TPngImage");
    // A value that none of the elements can produce, so a result of Old shows that the default was
    // used.
    const std::optional<TKestrelGraphic> Old = TKestrelGraphic(Png, "old");
    // YWJj is Base64 for abc. A breaks it up with a space and a line feed, which decoding skips.
    auto R =
        Reader(Document("<A Size=\"3\">YW Jj\n</A><B Size=\"0\"/><C>YWJj</C><D Size=\"1000000000\">YWJj</D>"
                        "<E Size=\"2\">YWJj</E><F Size=\"-1\">YWJj</F><G Size=\"x\"/>"));
    EXPECT_EQ(R->ReadVCLGraphic("A", Png, Old), TKestrelGraphic(Png, "abc"));
    // A size of 0 states that there is no graphic, so the passed one is not kept; that happens for
    // a missing element only.
    EXPECT_EQ(R->ReadVCLGraphic("B", Png, Old), std::nullopt);
    EXPECT_EQ(R->ReadVCLGraphic("Missing", Png, Old), Old);
    try {
        R->ReadVCLGraphic("C", Png, Old);
        FAIL();
    } catch (const EKestrelDataObjectReaderError& E) {
        EXPECT_EQ(E.Message(),
                  "Knoten /Storage konnte nicht gelesen werden: XML-Attribut \"Size\" erwartet.");
    }
    // Size promises far more than the three bytes that are there, so the read fails instead of
    // giving a graphic that is too short.
    EXPECT_THROW(R->ReadVCLGraphic("D", Png, Old), EKestrelReaderError);
    // Size limits the data: of the three decoded bytes just the first two are taken.
    EXPECT_EQ(R->ReadVCLGraphic("E", Png, Old), TKestrelGraphic(Png, "ab"));
    EXPECT_EQ(R->ReadVCLGraphic("F", Png, Old), std::nullopt);
    EXPECT_THROW(R->ReadVCLGraphic("G", Png, Old), EConvertError);
    EXPECT_EQ(Written([&](auto& W) {
                  // A graphic without bytes is written with size 0, no graphic at all leaves no
                  // element.
                  W.WriteVCLGraphic("A", TKestrelGraphic(Png));
                  W.WriteVCLGraphic("B", std::nullopt);
              }),
              "\n  <A Size=\"0\"/>");
}

TEST_F(XmlStorageTest, DrawingValuesMissingKeepThePassedOnes) {
    auto R = Reader(Document("<Brush><Color>1</Color></Brush>"));
    const TKestrelBrush Brush{TKestrelColor{7}, bsCross};
    const TKestrelFont Arial{"Arial", KestrelColors::clBlack, 8, {}};
    EXPECT_EQ(R->ReadVCLFont("Font", Arial), Arial);
    EXPECT_EQ(R->ReadShortCut("ShortCut"), TKestrelShortCut());
    // The passed brush stands in for a missing element as a whole, not for single parts of one
    // that is there.
    EXPECT_THROW(R->ReadVCLBrush("Brush", Brush), EKestrelDataObjectReaderError);  // "Styles" is plain
}

namespace {

// A catalog document whose one token is Token, in the given declaration.
QByteArray TokenDocument(const QByteArray& Token, const QByteArray& Declaration = QByteArray()) {
    // The declaration has to be at the very start of the document. Token goes in unescaped, so
    // that the cases can hold raw bytes, references and markup.
    return Declaration +
           Document(
               "<Catalogs><Items><Item Class=\"TCatalog\" ID=\"{00000000-0000-0000-0000-000000000001}\">"
               "<Token>" +
               Token + "</Token></Item></Items></Catalogs>");
}

}  // namespace

// The declared encoding decodes the text; what cannot be decoded, or a character XML forbids, is
// refused on reading with the line and column, so that every document that opens saves again.
TEST_F(XmlStorageTest, TextsReadAsTheDocumentDeclaresThemOrTheLoadIsRefused) {
    // The same byte can mean different things: 0x80 is the euro sign in windows-1252, which has it
    // at 0xA4 in ISO-8859-15. The bytes ED A0 80 have the form of UTF-8 but stand for the
    // surrogate U+D800, so they are refused as a forbidden character and not as an encoding fault.
    const struct {
        QByteArray Declaration;
        QByteArray Token;
        QString Expected;  // the token read, or a part of the message of the refusal
        bool Refused;
    } Cases[] = {
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?>", "\xE4\xF6\xFC\xDF\x80", u"äöüß€"_qs, false},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>", "\xA4\xC4", u"€Ä"_qs, false},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "\xE4", u"ä"_qs, false},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>", "\xC3\xA4", u"ä"_qs, false},
        // An editor's "ANSI" save of a document that says UTF-8.
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>", "M\xFC", u"Zeile 1, Spalte"_qs, true},
        {"", "\xC3", u"in der Zeichenkodierung des Dokuments ungültig"_qs, true},
        // A byte that the declared encoding does not define.
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?>", "x\x81y",
         u"in der Zeichenkodierung des Dokuments ungültig"_qs, true},
        {"", "\xED\xA0\x80", u"nicht erlaubtes Zeichen"_qs, true},
        {"<?xml version=\"1.0\" encoding=\"x-unbekannt\"?>", "a",
         u"Die Zeichenkodierung \"x-unbekannt\" wird nicht unterstützt."_qs, true},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "a",
         u"Byte-Reihenfolge-Markierung"_qs, true},
        {"", "a&#0;b", u"nicht erlaubtes Zeichen"_qs, true},
        {"", "&#27;", u"nicht erlaubtes Zeichen"_qs, true},
        {"", "&#xFFFF;", u"nicht erlaubtes Zeichen"_qs, true},
        {"", "&#xFFFE;", u"nicht erlaubtes Zeichen"_qs, true},
        {"", "&#xD800;", u"nicht erlaubtes Zeichen"_qs, true},
        {"", "a\x1B", u"nicht erlaubtes Zeichen"_qs, true},
        {"", "a\x0C", u"nicht erlaubtes Zeichen"_qs, true},
        {"", "\xEF\xBF\xBF", u"nicht erlaubtes Zeichen"_qs, true},
        {"", "&nbsp;", u"Die Entität \"nbsp\" ist nicht definiert"_qs, true},
        {"", "A & B", u"Zeile 1, Spalte"_qs, true},
        {"", "&#x1F600;&#9;", u"\U0001F600\t"_qs, false},
    };
    for (const auto& Case : Cases) {
        // Traced in hex because some tokens are not valid text in any encoding that a test log
        // would use.
        SCOPED_TRACE(Case.Token.toHex().toStdString());
        const QString Error = LoadError(*FStorage, TokenDocument(Case.Token, Case.Declaration));
        if (Case.Refused) {
            EXPECT_TRUE(Error.contains(Case.Expected)) << Error.toStdString();
            // Whatever the reason, the message has to begin with the position in the document.
            EXPECT_TRUE(Error.contains(u"Die XML-Daten sind fehlerhaft (Zeile ")) << Error.toStdString();
            continue;
        }
        ASSERT_EQ(Error, QString());
        ASSERT_EQ(FStorage->FCatalogs->Count(), 1);
        EXPECT_EQ(FStorage->FCatalogs->Item(0)->FToken, Case.Expected);
        EXPECT_FALSE(Saved(*FStorage).isEmpty());  // what opened saves again in its own kind
    }
}

// White space comes from references as from the bytes: a text of white space only is dropped
// after expansion; every line break reads as CR LF; U+FEFF is a character wherever it stands.
TEST_F(XmlStorageTest, WhiteSpaceLineBreaksAndByteOrderMarksInTexts) {
    // In the literals below the mark stands apart from the letter after it, because a and b are
    // hex digits and would be drawn into the escape. A reference for CR followed by one for LF
    // counts as one line break, not two.
    const struct {
        QByteArray Token;
        QString Expected;
    } Cases[] = {
        {"&#32;", u""_qs},
        {"&#9;&#10;&#13; ", u""_qs},
        {"<![CDATA[ ]]>", u""_qs},
        {"a&#13;&#10;b", u"a\r\nb"_qs},
        {"a&#13;b", u"a\r\nb"_qs},
        {"a\r\nb\rc\nd", u"a\r\nb\r\nc\r\nd"_qs},
        {" a ", u" a "_qs},
        {"<![CDATA[<x>]]>", u"<x>"_qs},
        {"\xEF\xBB\xBF"
         "a",
         u"\uFEFFa"_qs},
        {"&#xFEFF;", u"\uFEFF"_qs},
        {"a\n\xEF\xBB\xBF"
         "b",
         u"a\r\n\uFEFFb"_qs},
        {"\xEF\xBB\xBF\xEF\xBB\xBF", u"\uFEFF\uFEFF"_qs},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Token.toStdString());
        ASSERT_EQ(LoadError(*FStorage, TokenDocument(Case.Token)), QString());
        ASSERT_EQ(FStorage->FCatalogs->Count(), 1);
        EXPECT_EQ(FStorage->FCatalogs->Item(0)->FToken, Case.Expected);
    }
    // The element is there, so its dropped white space gives an empty text and not the default.
    EXPECT_EQ(Reader(Document("<S>&#32;</S>"))->ReadString("S", "default"), "");
}

// A fault after the last field that the classes read still fails the load: the whole document up
// to the root's end tag is parsed. After it nothing counts.
TEST_F(XmlStorageTest, AFaultBehindTheLastFieldReadFailsTheLoad) {
    // The catalogs are complete and correct; the wrong end tag sits in an element that no class
    // asks for.
    EXPECT_TRUE(LoadError(*FStorage, Document("<Catalogs><Items/></Catalogs><Unknown><a></b></Unknown>"))
                    .contains(u"Ende-Tag"));
    EXPECT_TRUE(LoadError(*FStorage, "<Storage><Version>1</Version>").contains(u"bevor alle Elemente"));
    EXPECT_EQ(LoadError(*FStorage, Document("") + "<Storage>&bad;<"), QString());
}

// A refusal says which file could not be read as XML, and where.
TEST_F(XmlStorageTest, AMalformedFileIsNamedInTheRefusal) {
    // The umlaut and the space check that the name reaches the message unharmed. The process
    // number keeps test runs at the same time from sharing a file.
    const QString Name =
        QDir::temp().filePath(QStringLiteral("Schäden %1.qvbxr").arg(QCoreApplication::applicationPid()));
    {
        // The inner block closes the file and writes out its buffer before the load opens it.
        QFile File(Name);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        // The third line has two spaces and the ten characters of the start tag, so the ampersand
        // is in column 13 and the name missing after it is reported in column 14.
        File.write("<Storage>\n  <Version>1</Version>\n  <Catalogs>&</Catalogs>\n</Storage>");
    }
    try {
        FStorage->LoadFromFile(Name, TKestrelDataStorageFormat::dsfXml);
        // Records the failure without leaving the test, so that the file is still removed at the
        // end.
        ADD_FAILURE() << "loaded";
    } catch (const EKestrelXmlParseError& E) {
        EXPECT_EQ(E.Message(),
                  QStringLiteral("Die Datei \"") + Name +
                      QStringLiteral("\" enthält keine gültigen Daten im XML-Format. Die XML-Daten sind "
                                     "fehlerhaft (Zeile 3, Spalte 14): Ein Name fehlt oder ist ungültig."));
    }
    QFile::remove(Name);
}

// A load takes the fields in the order the writer keeps, so that a field left out costs no look at
// the rest; fields in another order (another program's file) read all the same.
TEST_F(XmlStorageTest, FieldsInAnotherOrderReadAsInTheWrittenOne) {
    // The reverse of the order in TKinds::WriteData, where Boolean comes before LongInt and
    // LongInt before String.
    const QByteArray Kinds =
        "<Kinds Class=\"TKinds\" ID=\"{00000000-0000-0000-0000-0000000000AA}\">"
        "<String>s</String><LongInt>7</LongInt><Boolean>1</Boolean></Kinds>";
    const QByteArray Catalogs =
        "<Catalogs><Items><Item Class=\"TCatalog\" ID=\"{00000000-0000-0000-0000-000000000001}\">"
        "<Token>T</Token></Item></Items></Catalogs>";
    // The record ahead of the catalogs, the order of the writer, and the version behind everything
    // else. Refs is missing in all three and must not hold up the fields after it.
    for (const QByteArray& Bytes : {Document(Kinds + Catalogs), Document(Catalogs + Kinds),
                                    "<Storage>" + Catalogs + Kinds + "<Version>3</Version></Storage>"}) {
        SCOPED_TRACE(Bytes.toStdString());
        auto Storage = KestrelMakeOwned<TKindsStorage>();
        ASSERT_EQ(LoadError(*Storage, Bytes), QString());
        ASSERT_NE(Storage->FKinds, nullptr);
        EXPECT_TRUE(Storage->FKinds->FBoolean);
        EXPECT_EQ(Storage->FKinds->FLongInt, 7);
        EXPECT_EQ(Storage->FKinds->FString, "s");
        ASSERT_EQ(Storage->FCatalogs->Count(), 1);
        EXPECT_EQ(static_cast<TCatalog*>(Storage->FCatalogs->GetItem(0))->FToken, "T");
    }
}
