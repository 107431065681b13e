/*
 * Saves a storage as an XML document and loads it back. The writer turns typed calls into elements
 * of a document in memory, and the bytes go to the stream only in Finish. The reader takes in the
 * whole stream, parses it and checks its depth, then answers typed calls by field name. It
 * searches the element on top of a stack of cursors; nested values push a cursor and pop it when
 * their scope ends. Lookup is cheapest when fields are requested in the order they were written,
 * and reading a list removes its items from the document.
 */
#include "KestrelBase64.h"
#include "KestrelDataStorage.h"
#include "KestrelDataStorageConsts.h"
#include "KestrelDataStorageXml.h"
#include "KestrelDateTime.h"
#include "KestrelExtended.h"
#include "KestrelGraphics.h"
#include "KestrelTextForms.h"

#include <cstring>

using namespace KestrelTextForms;

namespace {

// Deeper documents than any data class writes are refused before they cost stack.
constexpr size_t MaxCursorDepth = 256;
// Values and unread elements below the deepest object; a deeper document is refused before reading,
// so that no removal of an unread element recurses through an unbounded subtree.
constexpr int MaxDocumentDepth = 2 * MaxCursorDepth;
// One mebibyte, the free room offered to the stream in each round of ReadToEnd.
constexpr qint64 ReadChunkSize = 1 << 20;

// Gives the bytes from the current position onward, not from the start, so a caller that has
// already consumed a header gets the rest.
QByteArray ReadToEnd(TKestrelStream& AStream) {
    // Every file is read into a memory stream first: take its bytes over rather than copy them
    // (they are parsed in place), which leaves it empty and so at its end.
    if (auto* Memory = dynamic_cast<TKestrelMemoryStream*>(&AStream)) {
        // A seek by zero from the current place moves nothing and just reports the position.
        const qint64 Position = Memory->Seek(0, TKestrelSeekOrigin::soCurrent);
        if (Position >= Memory->GetSize()) {
            return QByteArray();  // a position past the end stays where it is, as after a read
        }
        // Taking the buffer over is possible only when the whole of it is wanted; from any later
        // position the tail has to be copied.
        if (Position == 0) {
            return Memory->Extract();
        }
        // Leaves the stream at its end, as reading the bytes would have done.
        Memory->Seek(0, TKestrelSeekOrigin::soEnd);
        return Memory->Bytes().mid(Position);
    }
    QByteArray Bytes;
    for (;;) {
        const qsizetype Size = Bytes.size();
        // Growing to at least double keeps the total copying in proportion to the size. From an
        // empty array, full reads reserve about 1, 2 and then 4 MiB: at 2 MiB filled, 3 are needed
        // and twice the capacity is 4.
        if (Bytes.capacity() < Size + ReadChunkSize) {
            Bytes.reserve(std::max<qsizetype>(Size + ReadChunkSize, 2 * Bytes.capacity()));
        }
        // The array is enlarged first so that Read has valid room to write into, then cut back to
        // what arrived. A short read does not end the loop; a count of zero or less does, and adds
        // nothing.
        Bytes.resize(Size + ReadChunkSize);
        const qint64 Count = AStream.Read(Bytes.data() + Size, ReadChunkSize);
        Bytes.resize(Size + std::max<qint64>(Count, 0));
        if (Count <= 0) {
            return Bytes;
        }
    }
}

// Skips text, comments and other nodes between elements. A node that is already an element is
// returned itself, and the null node, which tests false, marks the end.
pugi::xml_node NextElement(pugi::xml_node Node) {
    while (Node && Node.type() != pugi::node_element) {
        Node = Node.next_sibling();
    }
    return Node;
}

pugi::xml_node FirstChildElement(pugi::xml_node Parent) {
    return NextElement(Parent.first_child());
}

// pugixml answers navigation from a null node with another null node, so the helpers need no check
// of their own.
pugi::xml_node NextSiblingElement(pugi::xml_node Node) {
    return NextElement(Node.next_sibling());
}

// Two bits of a 512-bit set per name, from its ASCII characters only, so that the UTF-8 element
// names and the field names in any encoding agree. Two bits make a false "seen" rare for objects
// of many fields: each one costs a walk from the first child.
struct TNameBits {
    // Bit numbers from 0 to 511 in the set kept by each cursor.
    unsigned First;
    unsigned Second;
};

// Names that differ only in characters outside ASCII get the same bits. That does no harm to the
// result, because a set bit merely sends FindField on a full search by the real name.
template <class TChars>
TNameBits NameBits(const TChars& Name) {
    uint32_t Hash = 5381;
    for (const auto C : Name) {
        // A char outside ASCII may be negative and then converts to a very large number; either
        // way it is not below 0x80 and is skipped, whatever the sign of char on the platform.
        const auto Unit = static_cast<uint32_t>(C);
        if (Unit < 0x80) {
            Hash = (Hash * 33) ^ Unit;
        }
    }
    // The multiplication carries differences in the low bits up into the high ones, from which
    // both results are taken: the top nine bits, then the nine below them.
    Hash *= 0x9E3779B1u;
    return {Hash >> 23, (Hash >> 14) & 511};
}

TNameBits NameBits(const char* Utf8Name) {
    return NameBits(std::string_view(Utf8Name));
}

TNameBits NameBits(QAnyStringView Name) {
    return Name.visit([](auto View) {
        // UTF-16 names are hashed by 16-bit units and Latin-1 or UTF-8 names by bytes; for ASCII
        // the numbers are equal, so u"Color" and "Color" get the same bits.
        if constexpr (std::is_same_v<decltype(View), QStringView>) {
            return NameBits(std::u16string_view(View.utf16(), View.size()));
        } else {
            return NameBits(std::string_view(View.data(), View.size()));
        }
    });
}

// The set is made of 64-bit words: bit 200 is in word 3 (200 >> 6) at place 8 (200 & 63).
bool HasBit(const TKestrelXmlNameSet& Bits, unsigned Bit) {
    return (Bits[Bit >> 6] >> (Bit & 63)) & 1;
}

// One clear bit proves that the name was not recorded; two set bits only suggest that it was,
// since other names may have set them.
bool HasBits(const TKestrelXmlNameSet& Bits, TNameBits Name) {
    return HasBit(Bits, Name.First) && HasBit(Bits, Name.Second);
}

void SetBits(TKestrelXmlNameSet& Bits, TNameBits Name) {
    Bits[Name.First >> 6] |= uint64_t(1) << (Name.First & 63);
    Bits[Name.Second >> 6] |= uint64_t(1) << (Name.Second & 63);
}

// Floats from WriteSingle arrive here too; widening to double is exact, so the comparison is the
// same as between floats.
bool IsDefault(double Value, double DefaultValue) {
    return Value == DefaultValue;  // NaN never equals
}

// The values are compared as numbers in the widest type available: where long double is not the
// extended format, both are compared as doubles.
bool IsDefault(const TKestrelExtended& Value, const TKestrelExtended& DefaultValue) {
#if KESTREL_LONG_DOUBLE_IS_EXTENDED
    return Value.ToLongDouble() == DefaultValue.ToLongDouble();
#else
    return Value.ToDouble() == DefaultValue.ToDouble();
#endif
}

// The most bytes that Base64 text of this length can decode to.
qsizetype MaxDecodedLength(qsizetype TextLength) {
    // Four characters carry three bytes, and of a remainder three carry two and two carry one; a
    // single one has too few bits for a byte. So 8 characters give at most 6, 7 give 5, and 5 give
    // 3. Padding and stray characters count as well, which makes this an upper bound and not the
    // exact length.
    const qsizetype Rest = TextLength % 4;
    return TextLength / 4 * 3 + (Rest == 3 ? 2 : Rest == 2 ? 1 : 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Storage

void TKestrelDataStorage::LoadFromXmlStream(TKestrelStream& AStream) {
    // The constructor reads the stream to its end, refuses what is not XML or too deep and sets
    // the storage version, before LoadFromReader creates any object.
    TKestrelDataObjectXMLReader Reader(this, AStream);
    LoadFromReader(Reader);
}

void TKestrelDataStorage::SaveToXmlStream(TKestrelStream& AStream) {
    TKestrelDataObjectXMLWriter Writer(this, AStream);
    SaveToWriter(Writer);
    // Needed for any output at all: without it the finished document stays in memory. An exception
    // in SaveToWriter skips it, so no partial document is written.
    Writer.Finish();
}

// ---------------------------------------------------------------------------------------------
// Writer

TKestrelDataObjectXMLWriter::TKestrelDataObjectXMLWriter(TKestrelDataStorage* AStorage,
                                                         TKestrelStream& AStream)
    : TKestrelDataObjectWriter(AStorage), FXMLStream(AStream) {
    // The root stays open so that everything written later becomes its content. No method of the
    // writer ends it; that is left to the document's Finish.
    FXMLDocument.BeginElement(u"Storage");
    // Written as the first child, which is also the first field the reader's constructor asks for,
    // so its search ends at once.
    WriteLongInt(u"Version", AStorage->GetStorageVersion());
}

void TKestrelDataObjectXMLWriter::Finish() {
    const QByteArray Bytes = FXMLDocument.Finish();
    FXMLStream.WriteBuffer(Bytes.constData(), Bytes.size());
}

void TKestrelDataObjectXMLWriter::WriteText(QAnyStringView TagName, const QString& Text) {
    FXMLDocument.AddTextElement(TagName, Text);
}

// Opens the element only: the caller adds the content and must end it. Attributes belong to the
// start tag, so they are added before any child. Keeping class and ID there also leaves those
// names free for the object's own fields.
void TKestrelDataObjectXMLWriter::BeginObjectElement(QAnyStringView TagName,
                                                     const TKestrelDataObject& AnObject) {
    FXMLDocument.BeginElement(TagName);
    FXMLDocument.AddAttribute(u"Class", AnObject.StorageClassName());
    FXMLDocument.AddAttribute(u"ID", AnObject.ID().ToString());
}

void TKestrelDataObjectXMLWriter::WriteBoolean(QAnyStringView TagName, bool Value) {
    WriteText(TagName, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Here and in the later overloads with a default, an equal value leaves the element out. The
// matching Read call must be given the same default, or the field comes back changed.
void TKestrelDataObjectXMLWriter::WriteBoolean(QAnyStringView TagName, bool Value, bool DefaultValue) {
    if (Value != DefaultValue) {
        WriteBoolean(TagName, Value);
    }
}

void TKestrelDataObjectXMLWriter::WriteByte(QAnyStringView TagName, uint8_t Value) {
    // The byte is promoted to int, so it is written as digits and not as a character.
    WriteText(TagName, QString::number(Value));
}

void TKestrelDataObjectXMLWriter::WriteByte(QAnyStringView TagName, uint8_t Value, uint8_t DefaultValue) {
    if (Value != DefaultValue) {
        WriteByte(TagName, Value);
    }
}

void TKestrelDataObjectXMLWriter::WriteChar(QAnyStringView TagName, char16_t Value) {
    // The view covers the parameter itself and saves building a string; it is valid for the length
    // of this call only.
    FXMLDocument.AddTextElement(TagName, QStringView(&Value, 1));
}

void TKestrelDataObjectXMLWriter::WriteChar(QAnyStringView TagName, char16_t Value, char16_t DefaultValue) {
    if (Value != DefaultValue) {
        WriteChar(TagName, Value);
    }
}

void TKestrelDataObjectXMLWriter::WriteComp(QAnyStringView TagName, int64_t Value) {
    WriteText(TagName, CompToText(Value));
}

void TKestrelDataObjectXMLWriter::WriteComp(QAnyStringView TagName, int64_t Value, int64_t DefaultValue) {
    if (Value != DefaultValue) {
        WriteComp(TagName, Value);
    }
}

void TKestrelDataObjectXMLWriter::WriteDataList(QAnyStringView TagName, const TKestrelDataList* AList) {
    // An empty list leaves no trace, not even its own data. ReadDataList takes a missing element
    // as an order to clear items and data, so the two must stay in step.
    if (!AList || AList->IsEmpty()) {
        return;
    }
    FXMLDocument.BeginElement(TagName);
    // The list's own fields precede "Items", in the order in which ReadDataList asks for them.
    AList->WriteData(*this);
    FXMLDocument.BeginElement(u"Items");
    for (int I = 0; I < AList->Count(); ++I) {
        // Owned items are stored in full, others as references. Both calls use the name "Item", on
        // which the reader depends, and both skip a null item.
        if (AList->ItemOwner()) {
            WriteDataObject(u"Item", AList->GetItem(I));
        } else {
            WriteDataObjectRef(u"Item", AList->GetItem(I));
        }
    }
    // Ends "Items"; the second call ends the list element itself.
    FXMLDocument.EndElement();
    FXMLDocument.EndElement();
}

void TKestrelDataObjectXMLWriter::WriteDataObject(QAnyStringView TagName,
                                                  const TKestrelDataObject* AnObject) {
    if (!AnObject) {
        return;
    }
    // The object's fields become direct children of its element, with no extra level between as in
    // the JSON form.
    BeginObjectElement(TagName, *AnObject);
    AnObject->WriteData(*this);
    FXMLDocument.EndElement();
}

void TKestrelDataObjectXMLWriter::WriteDataObjectRef(QAnyStringView TagName,
                                                     const TKestrelDataObject* AnObject) {
    if (!AnObject) {
        return;
    }
    // A reference is an element with class and ID attributes and no content, ended at once.
    BeginObjectElement(TagName, *AnObject);
    FXMLDocument.EndElement();
}

void TKestrelDataObjectXMLWriter::WriteDataProperty(QAnyStringView TagName,
                                                    const TKestrelDataProperty* AProperty) {
    // A property is stored without class or ID, so an absent one could not be rebuilt on loading;
    // unlike a null object, a null property is therefore an error.
    if (!AProperty) {
        throw EKestrelDataObjectWriterError(LoadResString(KestrelDataStorageConsts::SObjectInstanceNil));
    }
    FXMLDocument.BeginElement(TagName);
    AProperty->WriteData(*this);
    FXMLDocument.EndElement();
}

void TKestrelDataObjectXMLWriter::WriteDouble(QAnyStringView TagName, double Value) {
    WriteText(TagName, DoubleToText(Value));
}

void TKestrelDataObjectXMLWriter::WriteDouble(QAnyStringView TagName, double Value, double DefaultValue) {
    // A NaN is unequal even to a NaN default, so it is written every time and not left out.
    if (!IsDefault(Value, DefaultValue)) {
        WriteDouble(TagName, Value);
    }
}

void TKestrelDataObjectXMLWriter::WriteGuid(QAnyStringView TagName, const TKestrelGuid& Value) {
    WriteText(TagName, Value.ToString());
}

void TKestrelDataObjectXMLWriter::WriteGuid(QAnyStringView TagName, const TKestrelGuid& Value,
                                            const TKestrelGuid& DefaultValue) {
    if (Value != DefaultValue) {
        WriteGuid(TagName, Value);
    }
}

void TKestrelDataObjectXMLWriter::WriteInt64(QAnyStringView TagName, int64_t Value) {
    WriteText(TagName, QString::number(Value));
}

void TKestrelDataObjectXMLWriter::WriteInt64(QAnyStringView TagName, int64_t Value, int64_t DefaultValue) {
    if (Value != DefaultValue) {
        WriteInt64(TagName, Value);
    }
}

void TKestrelDataObjectXMLWriter::WriteLongInt(QAnyStringView TagName, int32_t Value) {
    WriteText(TagName, QString::number(Value));
}

void TKestrelDataObjectXMLWriter::WriteLongInt(QAnyStringView TagName, int32_t Value, int32_t DefaultValue) {
    if (Value != DefaultValue) {
        WriteLongInt(TagName, Value);
    }
}

void TKestrelDataObjectXMLWriter::WriteLongWord(QAnyStringView TagName, uint32_t Value) {
    WriteText(TagName, QString::number(Value));
}

void TKestrelDataObjectXMLWriter::WriteLongWord(QAnyStringView TagName, uint32_t Value,
                                                uint32_t DefaultValue) {
    if (Value != DefaultValue) {
        WriteLongWord(TagName, Value);
    }
}

void TKestrelDataObjectXMLWriter::WriteShortCut(QAnyStringView TagName, const TKestrelShortCut& AShortCut) {
    // Until the matching EndElement, whatever is written becomes a child of this element. A return
    // between the two would leave it open and put later fields inside it.
    FXMLDocument.BeginElement(TagName);
    WriteByte(u"ShiftKeys", AShortCut.ShiftKeys().ToByte());
    WriteByte(u"VirtualKey", AShortCut.VirtualKey());
    FXMLDocument.EndElement();
}

void TKestrelDataObjectXMLWriter::WriteShortInt(QAnyStringView TagName, int8_t Value) {
    WriteText(TagName, QString::number(Value));
}

void TKestrelDataObjectXMLWriter::WriteShortInt(QAnyStringView TagName, int8_t Value, int8_t DefaultValue) {
    if (Value != DefaultValue) {
        WriteShortInt(TagName, Value);
    }
}

void TKestrelDataObjectXMLWriter::WriteSingle(QAnyStringView TagName, float Value) {
    WriteText(TagName, SingleToText(Value));
}

void TKestrelDataObjectXMLWriter::WriteSingle(QAnyStringView TagName, float Value, float DefaultValue) {
    if (!IsDefault(Value, DefaultValue)) {
        WriteSingle(TagName, Value);
    }
}

void TKestrelDataObjectXMLWriter::WriteSmallInt(QAnyStringView TagName, int16_t Value) {
    WriteText(TagName, QString::number(Value));
}

void TKestrelDataObjectXMLWriter::WriteSmallInt(QAnyStringView TagName, int16_t Value, int16_t DefaultValue) {
    if (Value != DefaultValue) {
        WriteSmallInt(TagName, Value);
    }
}

void TKestrelDataObjectXMLWriter::WriteString(QAnyStringView TagName, const QString& Value) {
    WriteText(TagName, Value);
}

void TKestrelDataObjectXMLWriter::WriteString(QAnyStringView TagName, const QString& Value,
                                              const QString& DefaultValue) {
    if (Value != DefaultValue) {
        WriteString(TagName, Value);
    }
}

void TKestrelDataObjectXMLWriter::WriteStringList(QAnyStringView TagName, const QStringList& AnArray) {
    // The strings are folded into one text, not written as an element each; ReadStringList splits
    // it again.
    WriteText(TagName, StringsToDelimitedText(AnArray));
}

void TKestrelDataObjectXMLWriter::WriteCurrency(QAnyStringView TagName, const TKestrelCurrency& Value) {
    WriteText(TagName, CurrencyToText(Value.Value));
}

void TKestrelDataObjectXMLWriter::WriteCurrency(QAnyStringView TagName, const TKestrelCurrency& Value,
                                                const TKestrelCurrency& DefaultValue) {
    if (Value != DefaultValue) {
        WriteCurrency(TagName, Value);
    }
}

void TKestrelDataObjectXMLWriter::WriteDateTime(QAnyStringView TagName, double Value) {
    WriteText(TagName, KestrelDateTimeToISO8601(Value));
}

void TKestrelDataObjectXMLWriter::WriteDateTime(QAnyStringView TagName, double Value, double DefaultValue) {
    if (!IsDefault(Value, DefaultValue)) {
        WriteDateTime(TagName, Value);
    }
}

void TKestrelDataObjectXMLWriter::WriteDate(QAnyStringView TagName, double Value) {
    WriteText(TagName, KestrelDateToISO8601(Value));
}

void TKestrelDataObjectXMLWriter::WriteDate(QAnyStringView TagName, double Value, double DefaultValue) {
    if (!IsDefault(Value, DefaultValue)) {
        WriteDate(TagName, Value);
    }
}

void TKestrelDataObjectXMLWriter::WriteExtended(QAnyStringView TagName, const TKestrelExtended& Value) {
    WriteText(TagName, ExtendedToText(Value));
}

void TKestrelDataObjectXMLWriter::WriteExtended(QAnyStringView TagName, const TKestrelExtended& Value,
                                                const TKestrelExtended& DefaultValue) {
    if (!IsDefault(Value, DefaultValue)) {
        WriteExtended(TagName, Value);
    }
}

void TKestrelDataObjectXMLWriter::WriteTime(QAnyStringView TagName, double Value) {
    WriteText(TagName, KestrelTimeToISO8601(Value));
}

void TKestrelDataObjectXMLWriter::WriteTime(QAnyStringView TagName, double Value, double DefaultValue) {
    if (!IsDefault(Value, DefaultValue)) {
        WriteTime(TagName, Value);
    }
}

void TKestrelDataObjectXMLWriter::WriteTimeSpan(QAnyStringView TagName, const TKestrelTimeSpan& Value) {
    // The unsigned value is written through its signed form, so one above the int64_t range
    // appears as a negative number, the largest as "-1". ToTimeSpan casts back and restores the
    // same bits.
    WriteInt64(TagName, static_cast<int64_t>(Value.Value()));
}

void TKestrelDataObjectXMLWriter::WriteTimeSpan(QAnyStringView TagName, const TKestrelTimeSpan& Value,
                                                const TKestrelTimeSpan& DefaultValue) {
    if (Value != DefaultValue) {
        WriteTimeSpan(TagName, Value);
    }
}

void TKestrelDataObjectXMLWriter::WriteVCLBrush(QAnyStringView TagName, const TKestrelBrush& ABrush) {
    FXMLDocument.BeginElement(TagName);
    // The field names and their order match ReadVCLBrush; a name changed on one side alone makes
    // the reader raise an error for the missing field.
    WriteLongInt(u"Color", ABrush.Color.Value);
    WriteByte(u"Styles", ABrush.Style);
    FXMLDocument.EndElement();
}

void TKestrelDataObjectXMLWriter::WriteVCLColor(QAnyStringView TagName, const TKestrelColor& Value) {
    WriteLongInt(TagName, Value.Value);
}

void TKestrelDataObjectXMLWriter::WriteVCLColor(QAnyStringView TagName, const TKestrelColor& Value,
                                                const TKestrelColor& DefaultValue) {
    if (Value != DefaultValue) {
        WriteVCLColor(TagName, Value);
    }
}

void TKestrelDataObjectXMLWriter::WriteVCLFont(QAnyStringView TagName, const TKestrelFont& AFont) {
    FXMLDocument.BeginElement(TagName);
    WriteString(u"Name", AFont.Name);
    WriteLongInt(u"Color", AFont.Color.Value);
    WriteLongInt(u"Size", AFont.Size);
    // The set of style flags is narrowed to one byte, which ReadVCLFont passes to fromInt.
    WriteByte(u"Styles", static_cast<uint8_t>(AFont.Style.toInt()));
    FXMLDocument.EndElement();
}

void TKestrelDataObjectXMLWriter::WriteVCLGraphic(QAnyStringView TagName,
                                                  const std::optional<TKestrelGraphic>& AGraphic) {
    // A missing graphic leaves the element out, so the reader returns its fallback. A graphic
    // without bytes still gets an element with Size="0" and no text, which reads back as no
    // graphic.
    if (!AGraphic) {
        return;
    }
    const QByteArray& Data = AGraphic->Data();
    FXMLDocument.BeginElement(TagName);
    // This is the number of raw bytes, not the length of the Base64 text: 6 bytes give "6" and 8
    // characters. As an attribute it has to be added before the text.
    FXMLDocument.AddAttribute(u"Size", QString::number(Data.size()));
    if (!Data.isEmpty()) {
        FXMLDocument.AddText(QString::fromLatin1(KestrelBase64Encode(Data)));
    }
    FXMLDocument.EndElement();
}

void TKestrelDataObjectXMLWriter::WriteVCLPen(QAnyStringView TagName, const TKestrelPen& APen) {
    // The four fields are written whatever their values, because ReadVCLPen requires each of them
    // once the element exists.
    FXMLDocument.BeginElement(TagName);
    WriteLongInt(u"Color", APen.Color.Value);
    WriteByte(u"Mode", APen.Mode);
    WriteByte(u"Styles", APen.Style);
    WriteLongInt(u"Width", APen.Width);
    FXMLDocument.EndElement();
}

void TKestrelDataObjectXMLWriter::WriteWord(QAnyStringView TagName, uint16_t Value) {
    WriteText(TagName, QString::number(Value));
}

void TKestrelDataObjectXMLWriter::WriteWord(QAnyStringView TagName, uint16_t Value, uint16_t DefaultValue) {
    if (Value != DefaultValue) {
        WriteWord(TagName, Value);
    }
}

// ---------------------------------------------------------------------------------------------
// Reader

class TKestrelDataObjectXMLReader::TCursorScope {
public:
    // Makes Element the one in which fields are looked up, for as long as the scope lives. The new
    // entry starts with nothing seen and the search at the first child.
    TCursorScope(TKestrelDataObjectXMLReader& AReader, pugi::xml_node Element) : FReader(AReader) {
        // Tested before the push: when a constructor throws, its destructor does not run, so an
        // entry already pushed would stay. The root takes one of the 256 entries, so 255 nested
        // scopes fit and the next one throws.
        if (FReader.FXMLCursor.size() >= MaxCursorDepth) {
            throw EKestrelDataObjectReaderError(
                FormatResString(KestrelDataStorageConsts::SXmlNestingTooDeep, {FReader.CursorPath()}));
        }
        // The push may move the stack's entries in memory, so a reference to a cursor must not be
        // kept across the opening of a scope.
        FReader.FXMLCursor.push_back({Element, FirstChildElement(Element), {}});
    }
    // Removes the top entry, whichever it is, so scopes must end in the reverse order of their
    // creation, as local variables do.
    ~TCursorScope() { FReader.FXMLCursor.pop_back(); }
    TCursorScope(const TCursorScope&) = delete;
    TCursorScope& operator=(const TCursorScope&) = delete;

private:
    TKestrelDataObjectXMLReader& FReader;
};

TKestrelDataObjectXMLReader::TKestrelDataObjectXMLReader(TKestrelDataStorage* AStorage,
                                                         TKestrelStream& AStream)
    : TKestrelDataObjectReader(AStorage),
      FXMLDocument(std::make_unique<TKestrelXmlDocument>(ReadToEnd(AStream), std::in_place)) {
    // A null root means that the bytes gave no usable XML.
    const pugi::xml_node Root = FXMLDocument->Root();
    if (!Root) {
        throw EKestrelDataObjectReaderError(LoadResString(KestrelDataStorageConsts::SNotXmlData));
    }
    // The path is not available yet because no cursor has been pushed; the error therefore names
    // the root element only.
    if (FXMLDocument->DeeperThan(MaxDocumentDepth)) {
        throw EKestrelDataObjectReaderError(
            FormatResString(KestrelDataStorageConsts::SXmlNestingTooDeep, {QString::fromUtf8(Root.name())}));
    }
    FXMLCursor.reserve(16);
    // FindField works on the last cursor, so the root's entry must be in place before the version
    // is looked up.
    FXMLCursor.push_back({Root, FirstChildElement(Root), {}});
    const pugi::xml_node Version = FindField(u"Version");
    if (Version) {
        const QString Text = KestrelXml::Text(Version);
        // A stored "-1" and a text that is no number both give version 0. Without the element, the
        // version in the storage is left alone.
        SetStorageVersion(Text == u"-1" ? 0 : TextToIntDef(Text, 0));
    }
}

TKestrelDataObjectXMLReader::~TKestrelDataObjectXMLReader() = default;

// Finds a child of the current element by name, resuming after the last field found. With children
// Name, Color and Size, asking for Name and then Size passes Color and records it; a later request
// for Color sees its bits and searches from the first child. Fields requested in document order
// thus cost one pass in all.
pugi::xml_node TKestrelDataObjectXMLReader::FindField(QAnyStringView TagName) {
    TCursor& Cursor = FXMLCursor.back();
    const TNameBits Bits = NameBits(TagName);
    // The name may lie before the resume point, so the search covers all children and gives the
    // first of that name. Asking twice for the same field therefore gives the same element.
    if (HasBits(Cursor.Seen, Bits)) {
        return KestrelXml::FirstChildElement(Cursor.Element, TagName);
    }
    // The names passed count as seen only once the field is found.
    TKestrelXmlNameSet Seen = Cursor.Seen;
    for (pugi::xml_node Child = Cursor.Next; Child; Child = NextSiblingElement(Child)) {
        const char* Name = Child.name();
        if (KestrelXml::NameEquals(Name, TagName)) {
            // Set and resume point change together, which keeps the rule that the name of every
            // child before Next is in Seen. If Next moved alone, a field that was passed over
            // could not be found any more.
            SetBits(Seen, Bits);
            Cursor.Seen = Seen;
            Cursor.Next = NextSiblingElement(Child);
            return Child;
        }
        SetBits(Seen, NameBits(Name));
    }
    // The name's bits were not both set, so it is not among the children before Next, and the walk
    // has covered the others: the field is absent. The cursor is unchanged, so a missing optional
    // field does not push later ones out of reach.
    return pugi::xml_node();
}

QString TKestrelDataObjectXMLReader::RequiredText(QAnyStringView TagName) {
    const pugi::xml_node Element = FindField(TagName);
    if (!Element) {
        RaiseTagExpected(TagName);
    }
    return KestrelXml::Text(Element);
}

// Never returns, so callers may use the element right after their null check. The path names the
// element that was searched, the tag names what it lacks.
void TKestrelDataObjectXMLReader::RaiseTagExpected(QAnyStringView TagName) const {
    throw EKestrelDataObjectReaderError(
        FormatResString(KestrelDataStorageConsts::SXmlTagExpected, {CursorPath(), TagName.toString()}));
}

QString TKestrelDataObjectXMLReader::RequiredAttribute(pugi::xml_node Element, const char* Name) const {
    // Only a missing attribute is an error; one that is present but empty is returned as an empty
    // string.
    const pugi::xml_attribute Attribute = Element.attribute(Name);
    if (!Attribute) {
        throw EKestrelDataObjectReaderError(FormatResString(KestrelDataStorageConsts::SXmlAttributeExpected,
                                                            {CursorPath(), QString::fromLatin1(Name)}));
    }
    return QString::fromUtf8(Attribute.value());
}

// A document repeats few class names many times, so those met before are matched by their raw
// bytes and returned without a new conversion from UTF-8.
QString TKestrelDataObjectXMLReader::ClassAttribute(pugi::xml_node Element) {
    // For a missing attribute pugixml gives an empty text here, not a null pointer, so the
    // comparison below is valid in that case too.
    const char* Stored = Element.attribute("Class").value();
    for (const auto& [Bytes, Name] : FKnownClassNames) {
        if (std::strcmp(Bytes.c_str(), Stored) == 0) {
            return Name;
        }
    }
    QString Name = RequiredAttribute(Element, "Class");
    // An empty name stays out: a missing attribute reads as empty too, and must still fail here.
    if (!Name.isEmpty() && FKnownClassNames.size() < MaxKnownClasses) {
        // The limit keeps the linear search above short. Once the list is full, further class
        // names are still read correctly, just converted each time.
        FKnownClassNames.emplace_back(Stored, Name);
    }
    return Name;
}

TKestrelGuid TKestrelDataObjectXMLReader::ReadObjectID() {
    // The ID is taken from the element on top of the stack, so the caller must have opened the
    // object's scope first.
    const pugi::xml_node Element = FXMLCursor.back().Element;
    // Every object carries one: parse the bytes in place; only a missing or bad ID takes the way
    // through a string that reports it.
    TKestrelGuid ID;
    if (TKestrelGuid::TryFromString(QLatin1StringView(Element.attribute("ID").value()), ID)) {
        return ID;
    }
    return TKestrelGuid::FromString(RequiredAttribute(Element, "ID"));
}

// Drops the item just read so that the next one becomes the first child. There must be a first
// child; the loop in ReadDataList makes sure of it.
void TKestrelDataObjectXMLReader::RemoveFirstChildElement() {
    TCursor& Cursor = FXMLCursor.back();
    const pugi::xml_node First = FirstChildElement(Cursor.Element);
    // The resume point may be the element about to go, as happens from the second item on: that
    // one is found through the full search, which does not move Next. Without this step Next would
    // refer to a removed node.
    if (Cursor.Next == First) {
        Cursor.Next = NextSiblingElement(First);
    }
    Cursor.Element.remove_child(First);
}

// Joins the element names from the root down, for example "/Storage/Pages/Items/Item". Items carry
// no index here, unlike in the JSON form.
QString TKestrelDataObjectXMLReader::CursorPath() const {
    QString Path;
    for (const TCursor& Cursor : FXMLCursor) {
        Path += u'/';
        Path += QString::fromUtf8(Cursor.Element.name());
    }
    return Path;
}

namespace {

// Converters that take a view (numbers, dates) get short text without a string on the heap.
template <class TConvert>
auto ConvertText(pugi::xml_node Element, TConvert Convert, TKestrelStringPool& Pool) {
    // Converters declared with const QString&, such as ToString and ToGuid, cannot be called with
    // a view and compile without this part. For the others the view may refer to Buffer, so the
    // result must not keep it.
    if constexpr (std::is_invocable_v<TConvert, QStringView>) {
        KestrelXml::TShortText Buffer;
        QStringView Text;
        if (KestrelXml::TryShortText(Element, Buffer, Text)) {
            return Convert(Text);
        }
    }
    // Reached by the string converters and by any text that TryShortText does not accept.
    return Convert(KestrelXml::Text(Element, &Pool));
}

}  // namespace

// T appears only in the return type and cannot be deduced, so callers name it, as in
// ReadRequired<bool>.
template <class T, class TConvert>
T TKestrelDataObjectXMLReader::ReadRequired(QAnyStringView TagName, TConvert Convert) {
    const pugi::xml_node Element = FindField(TagName);
    if (!Element) {
        RaiseTagExpected(TagName);
    }
    return ConvertText(Element, Convert, FStrings);
}

// T is deduced from the default, which also fixes the return type. The default stands in for a
// missing element only: one that is present but empty goes to the converter.
template <class T, class TConvert>
T TKestrelDataObjectXMLReader::ReadOptional(QAnyStringView TagName, T DefaultValue, TConvert Convert) {
    const pugi::xml_node Element = FindField(TagName);
    return Element ? ConvertText(Element, Convert, FStrings) : DefaultValue;
}

namespace {

bool ToBoolean(QStringView Text) {
    // Only the low byte counts: "256" is false and "-1" is true.
    return (TextToInt(Text) & 0xFF) != 0;
}
uint8_t ToByte(QStringView Text) {
    // Keeps the low eight bits without an error: "-1" becomes 255 and "257" becomes 1.
    return static_cast<uint8_t>(TextToInt(Text));
}
int8_t ToShortInt(QStringView Text) {
    // The upper half of the byte range turns negative: "255" becomes -1.
    return static_cast<int8_t>(TextToInt(Text));
}
uint16_t ToWord(QStringView Text) {
    // Keeps the low 16 bits: "70000" becomes 4464 (70000 - 65536).
    return static_cast<uint16_t>(TextToInt(Text));
}
int16_t ToSmallInt(QStringView Text) {
    return static_cast<int16_t>(TextToInt(Text));
}
int32_t ToLongInt(QStringView Text) {
    return TextToInt(Text);
}
uint32_t ToLongWord(QStringView Text) {
    // The range has its own parser because its upper half, such as 4000000000, does not fit an
    // int32_t.
    return TextToUInt(Text);
}
int64_t ToInt64(QStringView Text) {
    return TextToInt64(Text);
}
int64_t ToComp(QStringView Text) {
    return TextToComp(Text);
}
double ToDouble(QStringView Text) {
    return TextToDouble(Text);
}
float ToSingle(QStringView Text) {
    return TextToSingle(Text);
}
// The string parameter is what makes ConvertText fetch the full text; a converter with a view
// would have to build the string again.
QString ToString(const QString& Text) {
    return Text;
}
TKestrelGuid ToGuid(const QString& Text) {
    return TKestrelGuid::FromString(Text);
}
TKestrelCurrency ToCurrency(QStringView Text) {
    return TKestrelCurrency{TextToCurrency(Text)};
}
TKestrelExtended ToExtended(QStringView Text) {
    return TextToExtended(Text);
}
double ToDateTime(QStringView Text) {
    return KestrelISO8601ToDateTime(Text);
}
double ToDate(QStringView Text) {
    return KestrelISO8601ToDate(Text);
}
double ToTime(QStringView Text) {
    return KestrelISO8601ToTime(Text);
}
TKestrelTimeSpan ToTimeSpan(QStringView Text) {
    // Undoes the signed form used by WriteTimeSpan: "-1" becomes the largest uint64_t again.
    return TKestrelTimeSpan(static_cast<uint64_t>(TextToInt64(Text)));
}
TKestrelColor ToColor(QStringView Text) {
    return TKestrelColor{TextToInt(Text)};
}

}  // namespace

// Sets the pattern for the pairs below: without a default a missing element throws, with one it
// gives the default. In both, the text of an existing element is judged by the converter alone.
bool TKestrelDataObjectXMLReader::ReadBoolean(QAnyStringView TagName) {
    return ReadRequired<bool>(TagName, ToBoolean);
}

bool TKestrelDataObjectXMLReader::ReadBoolean(QAnyStringView TagName, bool DefaultValue) {
    return ReadOptional(TagName, DefaultValue, ToBoolean);
}

uint8_t TKestrelDataObjectXMLReader::ReadByte(QAnyStringView TagName) {
    return ReadRequired<uint8_t>(TagName, ToByte);
}

uint8_t TKestrelDataObjectXMLReader::ReadByte(QAnyStringView TagName, uint8_t DefaultValue) {
    return ReadOptional(TagName, DefaultValue, ToByte);
}

// An empty text has no first character; it reads as #0.
char16_t TKestrelDataObjectXMLReader::ReadChar(QAnyStringView TagName) {
    const QString Text = RequiredText(TagName);
    return Text.isEmpty() ? u'\0' : Text[0].unicode();
}

char16_t TKestrelDataObjectXMLReader::ReadChar(QAnyStringView TagName, char16_t DefaultValue) {
    return ReadOptional(TagName, DefaultValue, [DefaultValue](const QString& Text) {
        // Exactly one character is accepted: "ab" and an empty text give the default, while the
        // form without a default reads them as "a" and #0.
        return Text.size() == 1 ? Text[0].unicode() : DefaultValue;
    });
}

int64_t TKestrelDataObjectXMLReader::ReadComp(QAnyStringView TagName) {
    return ReadRequired<int64_t>(TagName, ToComp);
}

int64_t TKestrelDataObjectXMLReader::ReadComp(QAnyStringView TagName, int64_t DefaultValue) {
    return ReadOptional(TagName, DefaultValue, ToComp);
}

TKestrelCurrency TKestrelDataObjectXMLReader::ReadCurrency(QAnyStringView TagName) {
    return ReadRequired<TKestrelCurrency>(TagName, ToCurrency);
}

TKestrelCurrency TKestrelDataObjectXMLReader::ReadCurrency(QAnyStringView TagName,
                                                           const TKestrelCurrency& DefaultValue) {
    return ReadOptional(TagName, DefaultValue, ToCurrency);
}

// The items are consumed: each one read is the first child of "Items" and is removed afterwards,
// so "Items" must hold only "Item" elements.
TKestrelDataList* TKestrelDataObjectXMLReader::ReadDataList(QAnyStringView TagName, TKestrelDataList* AList) {
    if (!AList) {
        RaiseNilProperty();
    }
    // The old items go before the lookup, so they are gone whether or not the element exists.
    AList->Clear();
    const pugi::xml_node Element = FindField(TagName);
    if (!Element) {
        // A missing element stands for an empty list, as the writer leaves those out; the list's
        // own data is therefore reset too.
        AList->ClearData();
        return AList;
    }
    TCursorScope ListScope(*this, Element);
    // Read while the list's element is on top of the stack; after ItemsScope opens, lookups would
    // go to "Items" instead.
    AList->ReadData(*this);
    const pugi::xml_node Items = FindField(u"Items");
    if (!Items) {
        RaiseTagExpected(u"Items");
    }
    // Both FindField for "Item" and RemoveFirstChildElement act on the top cursor, so this scope
    // must be open throughout the loop.
    TCursorScope ItemsScope(*this, Items);
    const TKestrelClassInfo& ItemClass = AList->GetItemClass();
    // Each round reads the first item and removes it. With three items, the first is found by the
    // forward walk; for the others the bits of "Item" are already set, so the search starts at the
    // first child, which is the next item because its predecessor is gone.
    while (FirstChildElement(Items)) {
        TKestrelDataObject* Item = AList->ItemOwner() ? ReadDataObject(u"Item", nullptr, ItemClass)
                                                      : ReadDataObjectRef(u"Item", ItemClass);
        // A null result is not added, but its element is removed all the same; if it stayed, it
        // would be first again and the loop would not end.
        if (Item) {
            AddListItem(*AList, Item);
        }
        RemoveFirstChildElement();
    }
    return AList;
}

TKestrelDataObject* TKestrelDataObjectXMLReader::ReadDataObject(QAnyStringView TagName,
                                                                TKestrelDataObject* AnObject,
                                                                const TKestrelClassInfo& AFieldClass) {
    const pugi::xml_node Element = FindField(TagName);
    if (!Element) {
        // A missing element keeps the object the caller passed in; ReadDataObjectRef gives null
        // instead.
        return AnObject;
    }
    // Read before the scope opens, so an error about a missing class shows the path of the parent,
    // while one about the ID includes the object's own element.
    const QString ClassName = ClassAttribute(Element);
    TCursorScope Scope(*this, Element);
    const TKestrelGuid ID = ReadObjectID();
    // The callback reads from the top cursor. That is this object's element for the whole call,
    // because Scope lives until the return.
    return ResolveDataObject(ClassName, nullptr, ID, AnObject, AFieldClass,
                             [this](TKestrelDataObject& Object) { Object.ReadData(*this); });
}

TKestrelDataObject* TKestrelDataObjectXMLReader::ReadDataObjectRef(QAnyStringView TagName,
                                                                   const TKestrelClassInfo& AFieldClass) {
    const pugi::xml_node Element = FindField(TagName);
    if (!Element) {
        return nullptr;
    }
    const QString ClassName = ClassAttribute(Element);
    TCursorScope Scope(*this, Element);
    // ReadObjectID needs the scope opened above. No field is read here: the target is resolved by
    // class and ID.
    return ResolveDataObjectRef(ClassName, nullptr, ReadObjectID(), AFieldClass);
}

TKestrelDataProperty* TKestrelDataObjectXMLReader::ReadDataProperty(QAnyStringView TagName,
                                                                    TKestrelDataProperty* AProperty) {
    // A null property is refused even if the document has no such element. With a valid property
    // and no element, its values stay as they are.
    if (!AProperty) {
        RaiseNilProperty();
    }
    const pugi::xml_node Element = FindField(TagName);
    if (Element) {
        TCursorScope Scope(*this, Element);
        AProperty->ReadData(*this);
    }
    return AProperty;
}

double TKestrelDataObjectXMLReader::ReadDate(QAnyStringView TagName) {
    return ReadRequired<double>(TagName, ToDate);
}

double TKestrelDataObjectXMLReader::ReadDate(QAnyStringView TagName, double DefaultValue) {
    return ReadOptional(TagName, DefaultValue, ToDate);
}

double TKestrelDataObjectXMLReader::ReadDateTime(QAnyStringView TagName) {
    return ReadRequired<double>(TagName, ToDateTime);
}

double TKestrelDataObjectXMLReader::ReadDateTime(QAnyStringView TagName, double DefaultValue) {
    return ReadOptional(TagName, DefaultValue, ToDateTime);
}

double TKestrelDataObjectXMLReader::ReadDouble(QAnyStringView TagName) {
    return ReadRequired<double>(TagName, ToDouble);
}

double TKestrelDataObjectXMLReader::ReadDouble(QAnyStringView TagName, double DefaultValue) {
    return ReadOptional(TagName, DefaultValue, ToDouble);
}

TKestrelExtended TKestrelDataObjectXMLReader::ReadExtended(QAnyStringView TagName) {
    return ReadRequired<TKestrelExtended>(TagName, ToExtended);
}

TKestrelExtended TKestrelDataObjectXMLReader::ReadExtended(QAnyStringView TagName,
                                                           const TKestrelExtended& DefaultValue) {
    return ReadOptional(TagName, DefaultValue, ToExtended);
}

TKestrelGuid TKestrelDataObjectXMLReader::ReadGuid(QAnyStringView TagName) {
    return ReadRequired<TKestrelGuid>(TagName, ToGuid);
}

TKestrelGuid TKestrelDataObjectXMLReader::ReadGuid(QAnyStringView TagName, const TKestrelGuid& DefaultValue) {
    return ReadOptional(TagName, DefaultValue, ToGuid);
}

int64_t TKestrelDataObjectXMLReader::ReadInt64(QAnyStringView TagName) {
    return ReadRequired<int64_t>(TagName, ToInt64);
}

int64_t TKestrelDataObjectXMLReader::ReadInt64(QAnyStringView TagName, int64_t DefaultValue) {
    return ReadOptional(TagName, DefaultValue, ToInt64);
}

int32_t TKestrelDataObjectXMLReader::ReadLongInt(QAnyStringView TagName) {
    return ReadRequired<int32_t>(TagName, ToLongInt);
}

int32_t TKestrelDataObjectXMLReader::ReadLongInt(QAnyStringView TagName, int32_t DefaultValue) {
    return ReadOptional(TagName, DefaultValue, ToLongInt);
}

uint32_t TKestrelDataObjectXMLReader::ReadLongWord(QAnyStringView TagName) {
    return ReadRequired<uint32_t>(TagName, ToLongWord);
}

uint32_t TKestrelDataObjectXMLReader::ReadLongWord(QAnyStringView TagName, uint32_t DefaultValue) {
    return ReadOptional(TagName, DefaultValue, ToLongWord);
}

TKestrelShortCut TKestrelDataObjectXMLReader::ReadShortCut(QAnyStringView TagName) {
    const pugi::xml_node Element = FindField(TagName);
    if (!Element) {
        return TKestrelShortCut();
    }
    TCursorScope Scope(*this, Element);
    // Read into a local first because the order in which arguments are evaluated is not fixed.
    // This way the fields are requested in the order they were written and the forward search
    // suffices.
    const uint8_t ShiftKeys = ReadByte(u"ShiftKeys");
    return TKestrelShortCut(ReadByte(u"VirtualKey"), TKestrelShiftKeys::FromByte(ShiftKeys));
}

int8_t TKestrelDataObjectXMLReader::ReadShortInt(QAnyStringView TagName) {
    return ReadRequired<int8_t>(TagName, ToShortInt);
}

int8_t TKestrelDataObjectXMLReader::ReadShortInt(QAnyStringView TagName, int8_t DefaultValue) {
    return ReadOptional(TagName, DefaultValue, ToShortInt);
}

float TKestrelDataObjectXMLReader::ReadSingle(QAnyStringView TagName) {
    return ReadRequired<float>(TagName, ToSingle);
}

float TKestrelDataObjectXMLReader::ReadSingle(QAnyStringView TagName, float DefaultValue) {
    return ReadOptional(TagName, DefaultValue, ToSingle);
}

int16_t TKestrelDataObjectXMLReader::ReadSmallInt(QAnyStringView TagName) {
    return ReadRequired<int16_t>(TagName, ToSmallInt);
}

int16_t TKestrelDataObjectXMLReader::ReadSmallInt(QAnyStringView TagName, int16_t DefaultValue) {
    return ReadOptional(TagName, DefaultValue, ToSmallInt);
}

QString TKestrelDataObjectXMLReader::ReadString(QAnyStringView TagName) {
    return RequiredText(TagName);
}

QString TKestrelDataObjectXMLReader::ReadString(QAnyStringView TagName, const QString& DefaultValue) {
    // An element that exists but is empty gives an empty string, not the default.
    return ReadOptional(TagName, DefaultValue, ToString);
}

QStringList& TKestrelDataObjectXMLReader::ReadStringList(QAnyStringView TagName, QStringList& AnArray) {
    const pugi::xml_node Element = FindField(TagName);
    // The caller's list is replaced either way; a missing element empties it.
    AnArray = Element ? DelimitedTextToStrings(KestrelXml::Text(Element)) : QStringList();
    return AnArray;
}

double TKestrelDataObjectXMLReader::ReadTime(QAnyStringView TagName) {
    return ReadRequired<double>(TagName, ToTime);
}

double TKestrelDataObjectXMLReader::ReadTime(QAnyStringView TagName, double DefaultValue) {
    return ReadOptional(TagName, DefaultValue, ToTime);
}

TKestrelTimeSpan TKestrelDataObjectXMLReader::ReadTimeSpan(QAnyStringView TagName) {
    return ReadRequired<TKestrelTimeSpan>(TagName, ToTimeSpan);
}

TKestrelTimeSpan TKestrelDataObjectXMLReader::ReadTimeSpan(QAnyStringView TagName,
                                                           const TKestrelTimeSpan& DefaultValue) {
    return ReadOptional(TagName, DefaultValue, ToTimeSpan);
}

TKestrelBrush TKestrelDataObjectXMLReader::ReadVCLBrush(QAnyStringView TagName, const TKestrelBrush& ABrush) {
    const pugi::xml_node Element = FindField(TagName);
    if (!Element) {
        return ABrush;
    }
    TCursorScope Scope(*this, Element);
    // The copy keeps whatever is not stored. ABrush is a fallback for the whole element only: once
    // that exists, both fields below are required.
    TKestrelBrush Brush = ABrush;
    Brush.Color = TKestrelColor{ReadLongInt(u"Color")};
    Brush.Style = static_cast<TKestrelBrushStyle>(ReadByte(u"Styles"));
    return Brush;
}

TKestrelColor TKestrelDataObjectXMLReader::ReadVCLColor(QAnyStringView TagName) {
    return ReadRequired<TKestrelColor>(TagName, ToColor);
}

TKestrelColor TKestrelDataObjectXMLReader::ReadVCLColor(QAnyStringView TagName,
                                                        const TKestrelColor& DefaultValue) {
    return ReadOptional(TagName, DefaultValue, ToColor);
}

TKestrelFont TKestrelDataObjectXMLReader::ReadVCLFont(QAnyStringView TagName, const TKestrelFont& AFont) {
    const pugi::xml_node Element = FindField(TagName);
    if (!Element) {
        return AFont;
    }
    TCursorScope Scope(*this, Element);
    TKestrelFont Font = AFont;
    // The fields are requested in the order WriteVCLFont writes them, so each search goes on from
    // the one before.
    Font.Name = ReadString(u"Name");
    Font.Color = TKestrelColor{ReadLongInt(u"Color")};
    Font.Size = ReadLongInt(u"Size");
    Font.Style = TKestrelFontStyles::fromInt(ReadByte(u"Styles"));
    return Font;
}

// The Base64 text must hold the whole "Size" bytes: a larger count is refused before anything is
// reserved for it, decoded bytes beyond it are dropped.
std::optional<TKestrelGraphic> TKestrelDataObjectXMLReader::ReadVCLGraphic(
    QAnyStringView TagName, const QString& AGraphicClass, const std::optional<TKestrelGraphic>& AGraphic) {
    const pugi::xml_node Element = FindField(TagName);
    if (!Element) {
        // No element gives the caller's graphic, whereas an element with a size of zero or less
        // gives none.
        return AGraphic;
    }
    // Attribute and text are taken from the element directly, without opening a scope, so an error
    // about the size shows the path of the parent.
    const int32_t Size = TextToInt(RequiredAttribute(Element, "Size"));
    if (Size <= 0) {
        return std::nullopt;
    }
    const QByteArray Text = KestrelXml::Text(Element).toLatin1();
    // Compares against the most the text could hold before memory is claimed: 8 characters can
    // give 6 bytes, so a size of 7 is refused here.
    if (Size > MaxDecodedLength(Text.size())) {
        RaiseReaderError();
    }
    QByteArray Data(Size, '\0');
    // The bound above counts padding as data, so the real result can still be short: 8 characters
    // that end in padding pass for a size of 6 but decode to fewer bytes. The decoder is also told
    // the room it has, which is Size.
    if (KestrelBase64Decode(Text, Data.data(), Size) < Size) {
        RaiseReaderError();
    }
    // The buffer is moved into the graphic, which spares a second copy of the image data.
    return TKestrelGraphic(AGraphicClass, std::move(Data));
}

TKestrelPen TKestrelDataObjectXMLReader::ReadVCLPen(QAnyStringView TagName, const TKestrelPen& APen) {
    const pugi::xml_node Element = FindField(TagName);
    if (!Element) {
        return APen;
    }
    TCursorScope Scope(*this, Element);
    // As with the brush, values outside the four fields come from the caller's pen, and a stored
    // pen that lacks one of the four raises an error.
    TKestrelPen Pen = APen;
    Pen.Color = TKestrelColor{ReadLongInt(u"Color")};
    Pen.Mode = static_cast<TKestrelPenMode>(ReadByte(u"Mode"));
    Pen.Style = static_cast<TKestrelPenStyle>(ReadByte(u"Styles"));
    Pen.Width = ReadLongInt(u"Width");
    return Pen;
}

uint16_t TKestrelDataObjectXMLReader::ReadWord(QAnyStringView TagName) {
    return ReadRequired<uint16_t>(TagName, ToWord);
}

uint16_t TKestrelDataObjectXMLReader::ReadWord(QAnyStringView TagName, uint16_t DefaultValue) {
    // A number outside the 16-bit range does not give the default; it is cut to its low bits as in
    // the form without one.
    return ReadOptional(TagName, DefaultValue, ToWord);
}
