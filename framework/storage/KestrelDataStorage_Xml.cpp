#include "KestrelBase64.h"
#include "KestrelDataStorage.h"
#include "KestrelDataStorageConsts.h"
#include "KestrelDataStorageXml.h"
#include "KestrelDateTime.h"
#include "KestrelExtended.h"
#include "KestrelGraphics.h"
#include "KestrelStringPool.h"
#include "KestrelTextForms.h"

#include <cstring>
#include <string_view>

using namespace KestrelTextForms;

namespace {

// Deeper documents than any data class writes are refused before they cost stack.
constexpr size_t MaxCursorDepth = 256;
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
    const auto Load = [&](bool FieldsInOrder) {
        TKestrelDataObjectXMLReader Reader(this, AStream, FieldsInOrder);
        LoadFromReader(Reader);
        Reader.Finish();
    };
    try {
        const qint64 Start = AStream.GetPosition();
        try {
            Load(true);
        } catch (const TKestrelXmlFieldsOutOfOrder&) {
            // Written by another program: read again, keeping every field passed over.
            Clear();
            FreePlaceholders();
            AStream.SetPosition(Start);
            Load(false);
        }
    } catch (const EKestrelXmlParseError& E) {
        const QString Source = FLoadSourceName.isEmpty() ? FFileName : FLoadSourceName;
        if (Source.isEmpty()) {
            throw;
        }
        throw EKestrelXmlParseError(
            FormatResString(KestrelDataStorageConsts::SXmlFileMalformed, {Source, E.Message()}));
    }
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
    FXMLStream.WriteBytes(FXMLDocument.Finish());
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

// A field is a child element as the reader met it. Its events are recorded, so that it can be read
// in any order and again, unless it was entered while the parser streamed through it.
struct TKestrelDataObjectXMLReader::TRecording {
    struct TEvent {
        TKestrelXmlParser::TEventKind Kind;
        const char* Name;
        uint32_t TextBegin;
        uint32_t TextSize;
        uint32_t AttributeBegin;
        uint32_t AttributeCount;
        uint32_t End;  // a start: the index of its end
    };
    struct TAttribute {
        const char* Name;
        uint32_t ValueBegin;
        uint32_t ValueSize;
    };
    std::vector<TEvent> Events;
    std::vector<TAttribute> Attributes;
    std::string Chars;

    void Clear() {
        Events.clear();
        Attributes.clear();
        Chars.clear();
    }

    uint32_t Add(const TKestrelXmlParser::TEvent& E) {
        const auto Index = static_cast<uint32_t>(Events.size());
        const auto TextBegin = static_cast<uint32_t>(Chars.size());
        Chars.append(E.Text);
        Events.push_back({E.Kind, E.Name, TextBegin, static_cast<uint32_t>(E.Text.size()),
                          static_cast<uint32_t>(Attributes.size()), E.AttributeCount, Index});
        for (uint32_t I = 0; I < E.AttributeCount; ++I) {
            const auto Begin = static_cast<uint32_t>(Chars.size());
            Chars.append(E.Attributes[I].Value);
            Attributes.push_back(
                {E.Attributes[I].Name, Begin, static_cast<uint32_t>(E.Attributes[I].Value.size())});
        }
        return Index;
    }

    std::string_view Text(const TEvent& E) const {
        return std::string_view(Chars).substr(E.TextBegin, E.TextSize);
    }

    const TAttribute* Attribute(const TEvent& Start, std::string_view Name) const {
        for (uint32_t I = 0; I < Start.AttributeCount; ++I) {
            const TAttribute& A = Attributes[Start.AttributeBegin + I];
            if (Name == A.Name) {
                return &A;
            }
        }
        return nullptr;
    }
};

struct TKestrelDataObjectXMLReader::TField {
    const char* Name;
    const TRecording* Events;
    uint32_t Begin;  // its start in Events
    uint32_t End;    // its end; the start again for a field entered while streaming
    bool Entered;
    bool Pending;  // only its start has been parsed: its content is the parser's next
};

// One element of the cursor. A level reads its children from the parser while it streams, or from
// the recording of a field that was passed over before being asked for.
struct TKestrelDataObjectXMLReader::TLevel {
    const char* Name = nullptr;
    bool Live = false;
    bool Done = false;
    // Replayed: where its content lies in the recording of its parent.
    const TRecording* Source = nullptr;
    uint32_t SourceNext = 0;
    uint32_t SourceEnd = 0;
    // The children met so far, and the events of those met while streaming.
    std::vector<TField> Fields;
    TRecording Own;
    // Fields are read in the order they were written, so the lookup first tries the field after the
    // last one found. Seen holds the bits of the name of every field before Hint: a name without its
    // bits cannot stand there.
    size_t Hint = 0;
    TKestrelXmlNameSet Seen{};
    // The names of the fields taken for missing while the level streamed, each ended by a zero
    // byte, and their bits: a child of such a name coming after all means the fields are not in
    // the order written.
    std::string Missing;
    TKestrelXmlNameSet MissingBits{};

    void AssumeMissing(QAnyStringView TagName) {
        SetBits(MissingBits, NameBits(TagName));
        Missing += TagName.toString().toStdString();
        Missing += '\0';
    }

    void CheckNotMissing(const char* ChildName) const {
        if (Missing.empty() || !HasBits(MissingBits, NameBits(ChildName))) {
            return;
        }
        for (size_t At = 0; At < Missing.size(); At += std::strlen(Missing.c_str() + At) + 1) {
            if (std::strcmp(Missing.c_str() + At, ChildName) == 0) {
                throw TKestrelXmlFieldsOutOfOrder();
            }
        }
    }

    void Reset(const char* AName, bool ALive) {
        Name = AName;
        Live = ALive;
        Done = false;
        Source = nullptr;
        Fields.clear();
        Own.Clear();
        Hint = 0;
        Seen = {};
        Missing.clear();
        MissingBits = {};
    }
};

class TKestrelDataObjectXMLReader::TCursorScope {
public:
    TCursorScope(TKestrelDataObjectXMLReader& AReader, const TField& Field) : FReader(AReader) {
        if (FReader.FDepth >= MaxCursorDepth) {
            throw EKestrelDataObjectReaderError(
                FormatResString(KestrelDataStorageConsts::SXmlNestingTooDeep, {FReader.CursorPath()}));
        }
        if (FReader.FLevels.size() == FReader.FDepth) {
            FReader.FLevels.push_back(std::make_unique<TLevel>());
        }
        TLevel& Level = *FReader.FLevels[FReader.FDepth++];
        Level.Reset(Field.Name, Field.Entered && Field.Begin == Field.End);
        if (!Level.Live) {
            Level.Source = Field.Events;
            Level.SourceNext = Field.Begin + 1;
            Level.SourceEnd = Field.End;
        }
    }
    // A live level left before its end is parsed to its end with the next field read behind it.
    ~TCursorScope() { --FReader.FDepth; }
    TCursorScope(const TCursorScope&) = delete;
    TCursorScope& operator=(const TCursorScope&) = delete;

protected:
    TKestrelDataObjectXMLReader& FReader;
};

namespace {}  // namespace

// The rest of the level's element, passed over; Depth 1 when the parser stands inside a child.
void TKestrelDataObjectXMLReader::SkipToEnd(const TLevel& Level, int Depth) {
    while (const TKestrelXmlParser::TEvent* E = FParser->Next()) {
        if (E->Kind == TKestrelXmlParser::TEventKind::StartElement) {
            if (Depth++ == 0) {
                Level.CheckNotMissing(E->Name);
            }
        } else if (E->Kind == TKestrelXmlParser::TEventKind::EndElement && Depth-- == 0) {
            return;
        }
    }
}

TKestrelDataObjectXMLReader::TKestrelDataObjectXMLReader(TKestrelDataStorage* AStorage,
                                                         TKestrelStream& AStream, bool AFieldsInOrder)
    : TKestrelDataObjectReader(AStorage),
      FStream(AStream),
      FFieldsInOrder(AFieldsInOrder),
      FParser(std::make_unique<TKestrelXmlParser>(AStream)) {
    const TKestrelXmlParser::TEvent* Root = FParser->Next();
    while (Root && Root->Kind != TKestrelXmlParser::TEventKind::StartElement) {
        Root = FParser->Next();
    }
    if (!Root) {
        throw EKestrelDataObjectReaderError(LoadResString(KestrelDataStorageConsts::SNotXmlData));
    }
    FLevels.push_back(std::make_unique<TLevel>());
    FLevels[0]->Reset(Root->Name, true);
    FDepth = 1;
    if (const TField* Version = FindField(u"Version", false)) {
        const QString Text = this->Text(*Version);
        SetStorageVersion(Text == u"-1" ? 0 : TextToIntDef(Text, 0));
    }
}

TKestrelDataObjectXMLReader::~TKestrelDataObjectXMLReader() = default;

void TKestrelDataObjectXMLReader::Finish() {
    SkipLeftLevels(0);
    FStream.Seek(0, TKestrelSeekOrigin::soEnd);
}

// Live levels from From up that were left before their end, the deepest first, are parsed to it.
void TKestrelDataObjectXMLReader::SkipLeftLevels(size_t From) {
    for (size_t I = FLevels.size(); I-- > From;) {
        TLevel& Level = *FLevels[I];
        if (Level.Live && !Level.Done) {
            const bool InChild = !Level.Fields.empty() && Level.Fields.back().Pending;
            if (InChild) {
                Level.Fields.back().Pending = false;
            }
            SkipToEnd(Level, InChild ? 1 : 0);
            Level.Done = true;
        }
    }
}

const TKestrelDataObjectXMLReader::TField* TKestrelDataObjectXMLReader::NextField(bool Enter,
                                                                                  QAnyStringView EnterName) {
    TLevel& Level = *FLevels[FDepth - 1];
    if (Level.Done) {
        return nullptr;
    }
    if (!Level.Live) {
        const TRecording& Source = *Level.Source;
        while (Level.SourceNext < Level.SourceEnd &&
               Source.Events[Level.SourceNext].Kind != TKestrelXmlParser::TEventKind::StartElement) {
            ++Level.SourceNext;
        }
        if (Level.SourceNext >= Level.SourceEnd) {
            Level.Done = true;
            return nullptr;
        }
        const auto& Start = Source.Events[Level.SourceNext];
        Level.Fields.push_back({Start.Name, &Source, Level.SourceNext, Start.End, false, false});
        Level.SourceNext = Start.End + 1;
        return &Level.Fields.back();
    }
    TField* Field = PullField();
    if (!Field) {
        return nullptr;
    }
    if (Enter && KestrelXml::NameEquals(Field->Name, EnterName)) {
        // The caller streams through it as the cursor's next level.
        Field->Entered = true;
        Field->Pending = false;
        return Field;
    }
    RecordRest(Level, *Field);
    return Field;
}

TKestrelDataObjectXMLReader::TField* TKestrelDataObjectXMLReader::PullField() {
    TLevel& Level = *FLevels[FDepth - 1];
    // Left levels form a chain from the cursor's child up: the child tells whether there is one.
    if (FDepth < FLevels.size() && FLevels[FDepth]->Live && !FLevels[FDepth]->Done) {
        SkipLeftLevels(FDepth);
    }
    if (!Level.Fields.empty() && Level.Fields.back().Pending) {
        RecordRest(Level, Level.Fields.back());
    }
    if (Level.Done) {
        return nullptr;
    }
    const TKestrelXmlParser::TEvent* E = FParser->Next();
    while (E && E->Kind == TKestrelXmlParser::TEventKind::Text) {
        E = FParser->Next();  // text beside child elements belongs to no field
    }
    if (!E || E->Kind == TKestrelXmlParser::TEventKind::EndElement) {
        Level.Done = true;
        return nullptr;
    }
    Level.CheckNotMissing(E->Name);
    const uint32_t Begin = Level.Own.Add(*E);
    Level.Fields.push_back({E->Name, &Level.Own, Begin, Begin, false, true});
    return &Level.Fields.back();
}

void TKestrelDataObjectXMLReader::RecordRest(TLevel& Level, TField& Field) {
    Field.Pending = false;
    std::vector<uint32_t>& Open = FOpen;
    Open.assign(1, Field.Begin);
    while (!Open.empty()) {
        const TKestrelXmlParser::TEvent* E = FParser->Next();
        if (!E) {
            break;
        }
        const uint32_t Index = Level.Own.Add(*E);
        if (E->Kind == TKestrelXmlParser::TEventKind::StartElement) {
            Open.push_back(Index);
        } else if (E->Kind == TKestrelXmlParser::TEventKind::EndElement) {
            Level.Own.Events[Open.back()].End = Index;
            Open.pop_back();
        }
    }
    Field.End = Level.Own.Events[Field.Begin].End;
}

const TKestrelDataObjectXMLReader::TField* TKestrelDataObjectXMLReader::FindField(QAnyStringView TagName,
                                                                                  bool Enter, bool Required) {
    TLevel& Level = *FLevels[FDepth - 1];
    const TNameBits Bits = NameBits(TagName);
    const auto Found = [&](size_t Index) {
        TField& Field = Level.Fields[Index];
        if (Index >= Level.Hint) {
            // The names passed count as seen only once the field is found.
            for (size_t I = Level.Hint; I < Index; ++I) {
                SetBits(Level.Seen, NameBits(Level.Fields[I].Name));
            }
            SetBits(Level.Seen, Bits);
            Level.Hint = Index + 1;
        }
        if (Field.Pending && !Enter) {
            RecordRest(Level, Field);
        }
        Field.Pending = false;
        Field.Entered = Field.Entered || Enter;
        return &Field;
    };
    for (size_t I = HasBits(Level.Seen, Bits) ? 0 : Level.Hint; I < Level.Fields.size(); ++I) {
        const TField& Field = Level.Fields[I];
        if (!Field.Entered && KestrelXml::NameEquals(Field.Name, TagName)) {
            return Found(I);
        }
    }
    if (FFieldsInOrder && !Required && Level.Live && !Level.Done) {
        // A field that may be left out would stand next: the one there is another, so it is taken for
        // missing without a look at the rest. Should it come after all, the load starts again.
        const bool NextKnown = !Level.Fields.empty() && Level.Fields.back().Pending;
        if (!NextKnown) {
            const TField* Next = PullField();
            if (Next && KestrelXml::NameEquals(Next->Name, TagName)) {
                return Found(Level.Fields.size() - 1);
            }
        }
        if (!Level.Done) {
            Level.AssumeMissing(TagName);
        }
        return nullptr;
    }
    while (const TField* Field = NextField(Enter, TagName)) {
        if (KestrelXml::NameEquals(Field->Name, TagName)) {
            return Found(Level.Fields.size() - 1);
        }
    }
    return nullptr;
}

QString TKestrelDataObjectXMLReader::RequiredText(QAnyStringView TagName) {
    const TField* Field = FindField(TagName, false, true);
    if (!Field) {
        RaiseTagExpected(TagName);
    }
    return Text(*Field);
}

namespace {

void AppendWithCrLf(QString& Result, std::string_view Utf8) {
    for (;;) {
        const size_t Length = Utf8.find_first_of("\r\n");
        Result += KestrelStringFromUtf8(
            QByteArrayView(Utf8.data(), static_cast<qsizetype>(std::min(Length, Utf8.size()))));
        if (Length == std::string_view::npos) {
            return;
        }
        Result += QStringLiteral("\r\n");
        Utf8.remove_prefix(
            Length + (Utf8[Length] == '\r' && Length + 1 < Utf8.size() && Utf8[Length + 1] == '\n' ? 2 : 1));
    }
}

}  // namespace

QString TKestrelDataObjectXMLReader::Text(const TField& Field) {
    const TRecording& R = *Field.Events;
    std::string_view Utf8;
    int Pieces = 0;
    for (uint32_t I = Field.Begin + 1; I < Field.End; ++I) {
        if (R.Events[I].Kind != TKestrelXmlParser::TEventKind::Text) {
            continue;
        }
        if (++Pieces == 1) {
            Utf8 = R.Text(R.Events[I]);
            continue;
        }
        if (Pieces == 2) {
            FScratch.assign(Utf8);
        }
        FScratch.append(R.Text(R.Events[I]));
    }
    if (Pieces > 1) {
        Utf8 = FScratch;
    }
    if (Utf8.find_first_of("\r\n") == std::string_view::npos) {
        return FStrings.FromUtf8(QByteArrayView(Utf8.data(), static_cast<qsizetype>(Utf8.size())));
    }
    QString Result;
    AppendWithCrLf(Result, Utf8);
    return Result;
}

// Never returns, so callers may use the element right after their null check. The path names the
// element that was searched, the tag names what it lacks.
void TKestrelDataObjectXMLReader::RaiseTagExpected(QAnyStringView TagName) const {
    throw EKestrelDataObjectReaderError(
        FormatResString(KestrelDataStorageConsts::SXmlTagExpected, {CursorPath(), TagName.toString()}));
}

QString TKestrelDataObjectXMLReader::RequiredAttribute(const TField& Field, const char* Name) const {
    const TRecording& R = *Field.Events;
    const TRecording::TAttribute* Attribute = R.Attribute(R.Events[Field.Begin], Name);
    if (!Attribute) {
        throw EKestrelDataObjectReaderError(FormatResString(KestrelDataStorageConsts::SXmlAttributeExpected,
                                                            {CursorPath(), QString::fromLatin1(Name)}));
    }
    return KestrelStringFromUtf8(
        QByteArrayView(R.Chars.data() + Attribute->ValueBegin, Attribute->ValueSize));
}

QString TKestrelDataObjectXMLReader::ClassAttribute(const TField& Field) {
    const TRecording& R = *Field.Events;
    const TRecording::TAttribute* Attribute = R.Attribute(R.Events[Field.Begin], "Class");
    const std::string_view Stored =
        Attribute ? std::string_view(R.Chars).substr(Attribute->ValueBegin, Attribute->ValueSize)
                  : std::string_view();
    for (const auto& [Bytes, Name] : FKnownClassNames) {
        if (Bytes == Stored) {
            return Name;
        }
    }
    QString Name = RequiredAttribute(Field, "Class");
    // An empty name stays out: it must still fail where the attribute is missing.
    if (!Name.isEmpty() && FKnownClassNames.size() < MaxKnownClasses) {
        FKnownClassNames.emplace_back(Stored, Name);
    }
    return Name;
}

TKestrelGuid TKestrelDataObjectXMLReader::ReadObjectID(const TField& Field) {
    // Every object carries one: parse the bytes in place; only a missing or bad ID takes the way
    // through a string that reports it.
    const TRecording& R = *Field.Events;
    if (const TRecording::TAttribute* Attribute = R.Attribute(R.Events[Field.Begin], "ID")) {
        TKestrelGuid ID;
        if (TKestrelGuid::TryFromString(
                QLatin1StringView(R.Chars.data() + Attribute->ValueBegin, Attribute->ValueSize), ID)) {
            return ID;
        }
    }
    return TKestrelGuid::FromString(RequiredAttribute(Field, "ID"));
}

QString TKestrelDataObjectXMLReader::CursorPath() const {
    QString Path;
    for (size_t I = 0; I < FDepth; ++I) {
        Path += u'/';
        Path += QString::fromUtf8(FLevels[I]->Name);
    }
    return Path;
}

// Converters that take a view (numbers, dates) get short ASCII text without a string on the heap.
template <class TConvert>
auto TKestrelDataObjectXMLReader::ConvertText(const TField& Field, TConvert Convert) {
    if constexpr (std::is_invocable_v<TConvert, QStringView>) {
        const TRecording& R = *Field.Events;
        std::array<char16_t, 64> Buffer;
        const TRecording::TEvent* Piece = nullptr;
        int Pieces = 0;
        for (uint32_t I = Field.Begin + 1; I < Field.End; ++I) {
            if (R.Events[I].Kind == TKestrelXmlParser::TEventKind::Text) {
                Piece = &R.Events[I];
                ++Pieces;
            }
        }
        if (Pieces == 0) {
            return Convert(QStringView());
        }
        if (Pieces == 1 && Piece->TextSize <= Buffer.size()) {
            const std::string_view Text = R.Text(*Piece);
            bool Plain = true;
            for (size_t I = 0; I < Text.size() && Plain; ++I) {
                const auto C = static_cast<unsigned char>(Text[I]);
                Plain = C < 0x80 && C != '\r' && C != '\n';
                Buffer[I] = C;
            }
            if (Plain) {
                return Convert(QStringView(Buffer.data(), static_cast<qsizetype>(Text.size())));
            }
        }
    }
    return Convert(Text(Field));
}

template <class T, class TConvert>
T TKestrelDataObjectXMLReader::ReadRequired(QAnyStringView TagName, TConvert Convert) {
    const TField* Field = FindField(TagName, false, true);
    if (!Field) {
        RaiseTagExpected(TagName);
    }
    return ConvertText(*Field, Convert);
}

template <class T, class TConvert>
T TKestrelDataObjectXMLReader::ReadOptional(QAnyStringView TagName, T DefaultValue, TConvert Convert) {
    const TField* Field = FindField(TagName, false);
    return Field ? ConvertText(*Field, Convert) : DefaultValue;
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

// The items are consumed in document order; "Items" holds only "Item" elements.
TKestrelDataList* TKestrelDataObjectXMLReader::ReadDataList(QAnyStringView TagName, TKestrelDataList* AList) {
    if (!AList) {
        RaiseNilProperty();
    }
    AList->Clear();
    const TField* Element = FindField(TagName, true);
    if (!Element) {
        AList->ClearData();
        return AList;
    }
    TCursorScope ListScope(*this, *Element);
    AList->ReadData(*this);
    const TField* Items = FindField(u"Items", true, true);
    if (!Items) {
        RaiseTagExpected(u"Items");
    }
    TCursorScope ItemsScope(*this, *Items);
    TLevel& Level = *FLevels[FDepth - 1];
    const TKestrelClassInfo& ItemClass = AList->GetItemClass();
    while (const TField* Item = NextField(true, u"Item")) {
        if (!KestrelXml::NameEquals(Item->Name, u"Item")) {
            RaiseTagExpected(u"Item");
        }
        if (TKestrelDataObject* Object = ReadItem(*Item, AList->ItemOwner(), ItemClass)) {
            AddListItem(*AList, Object);
        }
        // Read items are gone from the document: nothing of them is kept.
        SkipLeftLevels(FDepth);
        Level.Fields.clear();
        Level.Own.Clear();
    }
    return AList;
}

TKestrelDataObject* TKestrelDataObjectXMLReader::ReadItem(const TField& Field, bool Owned,
                                                          const TKestrelClassInfo& AFieldClass) {
    const QString ClassName = ClassAttribute(Field);
    TCursorScope Scope(*this, Field);
    const TKestrelGuid ID = ReadObjectID(Field);
    if (!Owned) {
        return ResolveDataObjectRef(ClassName, nullptr, ID, AFieldClass);
    }
    return ResolveDataObject(ClassName, nullptr, ID, nullptr, AFieldClass,
                             [this](TKestrelDataObject& Object) { Object.ReadData(*this); });
}

TKestrelDataObject* TKestrelDataObjectXMLReader::ReadDataObject(QAnyStringView TagName,
                                                                TKestrelDataObject* AnObject,
                                                                const TKestrelClassInfo& AFieldClass) {
    const TField* Element = FindField(TagName, true);
    if (!Element) {
        return AnObject;
    }
    const QString ClassName = ClassAttribute(*Element);
    TCursorScope Scope(*this, *Element);
    const TKestrelGuid ID = ReadObjectID(*Element);
    return ResolveDataObject(ClassName, nullptr, ID, AnObject, AFieldClass,
                             [this](TKestrelDataObject& Object) { Object.ReadData(*this); });
}

TKestrelDataObject* TKestrelDataObjectXMLReader::ReadDataObjectRef(QAnyStringView TagName,
                                                                   const TKestrelClassInfo& AFieldClass) {
    const TField* Element = FindField(TagName, true);
    return Element ? ReadItem(*Element, false, AFieldClass) : nullptr;
}

TKestrelDataProperty* TKestrelDataObjectXMLReader::ReadDataProperty(QAnyStringView TagName,
                                                                    TKestrelDataProperty* AProperty) {
    if (!AProperty) {
        RaiseNilProperty();
    }
    if (const TField* Element = FindField(TagName, true)) {
        TCursorScope Scope(*this, *Element);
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
    const TField* Element = FindField(TagName, true);
    if (!Element) {
        return TKestrelShortCut();
    }
    TCursorScope Scope(*this, *Element);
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
    const TField* Element = FindField(TagName, false);
    AnArray = Element ? DelimitedTextToStrings(Text(*Element)) : QStringList();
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
    const TField* Element = FindField(TagName, true);
    if (!Element) {
        return ABrush;
    }
    TCursorScope Scope(*this, *Element);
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
    const TField* Element = FindField(TagName, true);
    if (!Element) {
        return AFont;
    }
    TCursorScope Scope(*this, *Element);
    TKestrelFont Font = AFont;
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
    const TField* Element = FindField(TagName, false);
    if (!Element) {
        return AGraphic;
    }
    const int32_t Size = TextToInt(RequiredAttribute(*Element, "Size"));
    if (Size <= 0) {
        return std::nullopt;
    }
    const QByteArray Text = this->Text(*Element).toLatin1();
    if (Size > MaxDecodedLength(Text.size())) {
        RaiseReaderError();
    }
    QByteArray Data(Size, '\0');
    if (KestrelBase64Decode(Text, Data.data(), Size) < Size) {
        RaiseReaderError();
    }
    return TKestrelGraphic(AGraphicClass, std::move(Data));
}

TKestrelPen TKestrelDataObjectXMLReader::ReadVCLPen(QAnyStringView TagName, const TKestrelPen& APen) {
    const TField* Element = FindField(TagName, true);
    if (!Element) {
        return APen;
    }
    TCursorScope Scope(*this, *Element);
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
