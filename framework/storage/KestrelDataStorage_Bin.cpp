// The binary form: the values a tree's WriteData emits, in that order, and nothing else. Field
// names and default values are ignored both ways.

#include "KestrelDataStorage.h"

#include "KestrelDataStorageConsts.h"
#include "KestrelDateTime.h"
#include "KestrelExtended.h"
#include "KestrelGraphics.h"
#include "KestrelIO.h"

#include <algorithm>

// --- TKestrelDataStorage ---

void TKestrelDataStorage::LoadFromBinStream(TKestrelStream& AStream) {
    // The reader lives for this one load, so its remembered class names and strings start empty
    // each time and never carry over to another stream.
    TKestrelDataObjectBinReader Reader(this, AStream);
    LoadFromReader(Reader);
}

// Values go straight to the stream, so unlike the XML and JSON writers there is no Finish call. An
// exception halfway, such as the one for a nil property, leaves the bytes written so far in the
// stream.
void TKestrelDataStorage::SaveToBinStream(TKestrelStream& AStream) {
    TKestrelDataObjectBinWriter Writer(this, AStream);
    SaveToWriter(Writer);
}

// --- TKestrelDataObjectBinWriter ---

// No buffer: every value is handed to the stream at once, so nothing is pending at the end.
TKestrelDataObjectBinWriter::TKestrelDataObjectBinWriter(TKestrelDataStorage* AStorage,
                                                         TKestrelStream& AStream)
    : TKestrelDataObjectWriter(AStorage), FStreamWriter(std::make_unique<TKestrelStreamWriter>(AStream, 0)) {}

// Defined here rather than in the class because destroying FStreamWriter needs the complete type
// TKestrelStreamWriter.
TKestrelDataObjectBinWriter::~TKestrelDataObjectBinWriter() = default;

// The bytes carry neither name nor type. The position in the stream alone says which field a value
// belongs to, so this call must be matched by ReadBoolean at the same place in ReadData.
void TKestrelDataObjectBinWriter::WriteBoolean(QAnyStringView, bool Value) {
    FStreamWriter->WriteBoolean(Value);
}
// The value is written even when it equals the default. Leaving it out would move the following
// values forward, and the reader would take the next field's bytes for this one. The other
// overloads with a default follow the same rule.
void TKestrelDataObjectBinWriter::WriteBoolean(QAnyStringView TagName, bool Value, bool) {
    WriteBoolean(TagName, Value);
}

void TKestrelDataObjectBinWriter::WriteByte(QAnyStringView, uint8_t Value) {
    FStreamWriter->WriteByte(Value);
}
void TKestrelDataObjectBinWriter::WriteByte(QAnyStringView TagName, uint8_t Value, uint8_t) {
    WriteByte(TagName, Value);
}

// One UTF-16 code unit. A character outside the Basic Multilingual Plane takes two units and does
// not fit into a single call.
void TKestrelDataObjectBinWriter::WriteChar(QAnyStringView, char16_t Value) {
    FStreamWriter->WriteChar(Value);
}
void TKestrelDataObjectBinWriter::WriteChar(QAnyStringView TagName, char16_t Value, char16_t) {
    WriteChar(TagName, Value);
}

void TKestrelDataObjectBinWriter::WriteComp(QAnyStringView, TKestrelComp Value) {
    FStreamWriter->WriteComp(Value);
}
void TKestrelDataObjectBinWriter::WriteComp(QAnyStringView TagName, TKestrelComp Value, TKestrelComp) {
    WriteComp(TagName, Value);
}

void TKestrelDataObjectBinWriter::WriteCurrency(QAnyStringView, const TKestrelCurrency& Value) {
    FStreamWriter->WriteCurrency(Value);
}
void TKestrelDataObjectBinWriter::WriteCurrency(QAnyStringView TagName, const TKestrelCurrency& Value,
                                                const TKestrelCurrency&) {
    WriteCurrency(TagName, Value);
}

// The date and time methods of this writer all end here, so the three kinds share one stored form
// and differ only in the method name.
void TKestrelDataObjectBinWriter::WriteDateTime(QAnyStringView, double Value) {
    FStreamWriter->WriteDateTime(Value);
}
void TKestrelDataObjectBinWriter::WriteDateTime(QAnyStringView TagName, double Value, double) {
    WriteDateTime(TagName, Value);
}

// The value is not cut to whole days: a time part in the double is stored as well.
void TKestrelDataObjectBinWriter::WriteDate(QAnyStringView TagName, double Value) {
    WriteDateTime(TagName, Value);
}
void TKestrelDataObjectBinWriter::WriteDate(QAnyStringView TagName, double Value, double) {
    WriteDateTime(TagName, Value);
}

// Order is the format: first the list's own fields, then the count, then the items. ReadDataList
// depends on the same order. AList must not be null, as there is no presence flag for a list. An
// owning list with one object and one null item gives its fields, the count 2, the object's header
// and data, and a single false flag.
void TKestrelDataObjectBinWriter::WriteDataList(QAnyStringView, const TKestrelDataList* AList) {
    AList->WriteData(*this);
    const int Count = AList->Count();
    FStreamWriter->WriteLongInt(Count);
    for (int Index = 0; Index < Count; ++Index) {
        // An owning list stores its items in full. Otherwise only class name and ID are stored,
        // and the object's data has to come from the place that owns it. ReadDataList asks
        // ItemOwner() too, so the answer must be the same on loading.
        if (AList->ItemOwner()) {
            WriteDataObject("Item", AList->GetItem(Index));
        } else {
            WriteDataObjectRef("Item", AList->GetItem(Index));
        }
    }
}

// An object is a reference followed by its data, so the header is written by WriteDataObjectRef
// and the two forms cannot drift apart. WriteData calls back into this writer, which is how nested
// objects are reached. A null object ends after the header's false flag.
void TKestrelDataObjectBinWriter::WriteDataObject(QAnyStringView TagName,
                                                  const TKestrelDataObject* AnObject) {
    WriteDataObjectRef(TagName, AnObject);
    if (AnObject) {
        AnObject->WriteData(*this);
    }
}

// The header is the presence flag, then class name and ID if there is an object. ReadObjectHeader
// takes them in this order; a null reference consists of the flag alone.
void TKestrelDataObjectBinWriter::WriteDataObjectRef(QAnyStringView, const TKestrelDataObject* AnObject) {
    FStreamWriter->WriteBoolean(AnObject != nullptr);
    if (AnObject) {
        FStreamWriter->WriteString(AnObject->StorageClassName());
        FStreamWriter->WriteGuid(AnObject->ID());
    }
}

// A property has no presence flag, class name or ID, so null cannot be expressed in the stream and
// raises an error instead. For the same reason the reader needs an existing instance to fill.
void TKestrelDataObjectBinWriter::WriteDataProperty(QAnyStringView, const TKestrelDataProperty* AProperty) {
    if (!AProperty) {
        throw EKestrelDataObjectWriterError(LoadResString(KestrelDataStorageConsts::SObjectInstanceNil));
    }
    AProperty->WriteData(*this);
}

void TKestrelDataObjectBinWriter::WriteDouble(QAnyStringView, double Value) {
    FStreamWriter->WriteDouble(Value);
}
void TKestrelDataObjectBinWriter::WriteDouble(QAnyStringView TagName, double Value, double) {
    WriteDouble(TagName, Value);
}

void TKestrelDataObjectBinWriter::WriteExtended(QAnyStringView, const TKestrelExtended& Value) {
    FStreamWriter->WriteExtended(Value);
}
void TKestrelDataObjectBinWriter::WriteExtended(QAnyStringView TagName, const TKestrelExtended& Value,
                                                const TKestrelExtended&) {
    WriteExtended(TagName, Value);
}

void TKestrelDataObjectBinWriter::WriteGuid(QAnyStringView, const TKestrelGuid& Value) {
    FStreamWriter->WriteGuid(Value);
}
void TKestrelDataObjectBinWriter::WriteGuid(QAnyStringView TagName, const TKestrelGuid& Value,
                                            const TKestrelGuid&) {
    WriteGuid(TagName, Value);
}

void TKestrelDataObjectBinWriter::WriteInt64(QAnyStringView, int64_t Value) {
    FStreamWriter->WriteInt64(Value);
}
void TKestrelDataObjectBinWriter::WriteInt64(QAnyStringView TagName, int64_t Value, int64_t) {
    WriteInt64(TagName, Value);
}

void TKestrelDataObjectBinWriter::WriteLongInt(QAnyStringView, int32_t Value) {
    FStreamWriter->WriteLongInt(Value);
}
void TKestrelDataObjectBinWriter::WriteLongInt(QAnyStringView TagName, int32_t Value, int32_t) {
    WriteLongInt(TagName, Value);
}

void TKestrelDataObjectBinWriter::WriteLongWord(QAnyStringView, uint32_t Value) {
    FStreamWriter->WriteLongWord(Value);
}
void TKestrelDataObjectBinWriter::WriteLongWord(QAnyStringView TagName, uint32_t Value, uint32_t) {
    WriteLongWord(TagName, Value);
}

// Stored as two bytes, shift keys first. The names serve readability only, as WriteByte drops
// them.
void TKestrelDataObjectBinWriter::WriteShortCut(QAnyStringView, const TKestrelShortCut& AShortCut) {
    WriteByte("ShiftKeys", AShortCut.ShiftKeys().ToByte());
    WriteByte("VirtualKey", AShortCut.VirtualKey());
}

void TKestrelDataObjectBinWriter::WriteShortInt(QAnyStringView, int8_t Value) {
    FStreamWriter->WriteShortInt(Value);
}
void TKestrelDataObjectBinWriter::WriteShortInt(QAnyStringView TagName, int8_t Value, int8_t) {
    WriteShortInt(TagName, Value);
}

void TKestrelDataObjectBinWriter::WriteSingle(QAnyStringView, float Value) {
    FStreamWriter->WriteSingle(Value);
}
void TKestrelDataObjectBinWriter::WriteSingle(QAnyStringView TagName, float Value, float) {
    WriteSingle(TagName, Value);
}

void TKestrelDataObjectBinWriter::WriteSmallInt(QAnyStringView, int16_t Value) {
    FStreamWriter->WriteSmallInt(Value);
}
void TKestrelDataObjectBinWriter::WriteSmallInt(QAnyStringView TagName, int16_t Value, int16_t) {
    WriteSmallInt(TagName, Value);
}

void TKestrelDataObjectBinWriter::WriteString(QAnyStringView, const QString& Value) {
    FStreamWriter->WriteString(Value);
}
void TKestrelDataObjectBinWriter::WriteString(QAnyStringView TagName, const QString& Value, const QString&) {
    WriteString(TagName, Value);
}

// The count goes first because nothing marks the end of the list; an empty list is just the count
// 0.
void TKestrelDataObjectBinWriter::WriteStringList(QAnyStringView, const QStringList& AnArray) {
    FStreamWriter->WriteLongInt(static_cast<int32_t>(AnArray.size()));
    for (const QString& Item : AnArray) {
        FStreamWriter->WriteString(Item);
    }
}

// As with dates, the double is stored whole, including any day part.
void TKestrelDataObjectBinWriter::WriteTime(QAnyStringView TagName, double Value) {
    WriteDateTime(TagName, Value);
}
void TKestrelDataObjectBinWriter::WriteTime(QAnyStringView TagName, double Value, double) {
    WriteDateTime(TagName, Value);
}

// Stored through the signed 64-bit call; ReadTimeSpan casts back to unsigned, so values with the
// top bit set survive the round trip.
void TKestrelDataObjectBinWriter::WriteTimeSpan(QAnyStringView, const TKestrelTimeSpan& Value) {
    FStreamWriter->WriteInt64(static_cast<int64_t>(Value.Value()));
}
void TKestrelDataObjectBinWriter::WriteTimeSpan(QAnyStringView TagName, const TKestrelTimeSpan& Value,
                                                const TKestrelTimeSpan&) {
    WriteTimeSpan(TagName, Value);
}

// The brush's layout is left to the stream writer, as for font and pen. The matching ReadBrush
// must consume exactly what WriteBrush emits, or all later fields shift.
void TKestrelDataObjectBinWriter::WriteVCLBrush(QAnyStringView, const TKestrelBrush& ABrush) {
    FStreamWriter->WriteBrush(ABrush);
}

void TKestrelDataObjectBinWriter::WriteVCLColor(QAnyStringView, const TKestrelColor& Value) {
    FStreamWriter->WriteColor(Value);
}
void TKestrelDataObjectBinWriter::WriteVCLColor(QAnyStringView TagName, const TKestrelColor& Value,
                                                const TKestrelColor&) {
    WriteVCLColor(TagName, Value);
}

void TKestrelDataObjectBinWriter::WriteVCLFont(QAnyStringView, const TKestrelFont& AFont) {
    FStreamWriter->WriteFont(AFont);
}

// An empty optional is passed on as a null pointer rather than skipped, so the stream writer
// handles the missing graphic too. The pointer refers into AGraphic and is only used during the
// call.
void TKestrelDataObjectBinWriter::WriteVCLGraphic(QAnyStringView,
                                                  const std::optional<TKestrelGraphic>& AGraphic) {
    FStreamWriter->WriteGraphic(AGraphic ? &*AGraphic : nullptr);
}

void TKestrelDataObjectBinWriter::WriteVCLPen(QAnyStringView, const TKestrelPen& APen) {
    FStreamWriter->WritePen(APen);
}

void TKestrelDataObjectBinWriter::WriteWord(QAnyStringView, uint16_t Value) {
    FStreamWriter->WriteWord(Value);
}
void TKestrelDataObjectBinWriter::WriteWord(QAnyStringView TagName, uint16_t Value, uint16_t) {
    WriteWord(TagName, Value);
}

// --- TKestrelDataObjectBinReader ---

TKestrelDataObjectBinReader::TKestrelDataObjectBinReader(TKestrelDataStorage* AStorage,
                                                         TKestrelStream& AStream)
    : TKestrelDataObjectReader(AStorage), FStreamReader(std::make_unique<TKestrelStreamReader>(AStream, 0)) {}

// Defined here for the same reason as the writer's: FStreamReader needs its complete type to be
// destroyed.
TKestrelDataObjectBinReader::~TKestrelDataObjectBinReader() = default;

// Reads at the current stream position whatever name is asked for. A ReadData that changes the
// order or type of its calls against WriteData gets wrong values without a missing-field error.
bool TKestrelDataObjectBinReader::ReadBoolean(QAnyStringView) {
    return FStreamReader->ReadBoolean();
}
// The default never stands in for a value: absence cannot be noticed here, and the next bytes are
// taken as the field. Adding a field to a class therefore changes the format of its stored data.
bool TKestrelDataObjectBinReader::ReadBoolean(QAnyStringView TagName, bool) {
    return ReadBoolean(TagName);
}

uint8_t TKestrelDataObjectBinReader::ReadByte(QAnyStringView) {
    return FStreamReader->ReadByte();
}
uint8_t TKestrelDataObjectBinReader::ReadByte(QAnyStringView TagName, uint8_t) {
    return ReadByte(TagName);
}

char16_t TKestrelDataObjectBinReader::ReadChar(QAnyStringView) {
    return FStreamReader->ReadChar();
}
char16_t TKestrelDataObjectBinReader::ReadChar(QAnyStringView TagName, char16_t) {
    return ReadChar(TagName);
}

TKestrelComp TKestrelDataObjectBinReader::ReadComp(QAnyStringView) {
    return FStreamReader->ReadComp();
}
TKestrelComp TKestrelDataObjectBinReader::ReadComp(QAnyStringView TagName, TKestrelComp) {
    return ReadComp(TagName);
}

TKestrelCurrency TKestrelDataObjectBinReader::ReadCurrency(QAnyStringView) {
    return FStreamReader->ReadCurrency();
}
TKestrelCurrency TKestrelDataObjectBinReader::ReadCurrency(QAnyStringView TagName, const TKestrelCurrency&) {
    return ReadCurrency(TagName);
}

// Counterpart of WriteDataObjectRef. On false only the flag has been consumed and the output
// parameters are untouched; on true the stream stands right after the ID, where an object's data
// begins.
bool TKestrelDataObjectBinReader::ReadObjectHeader(QString& AClassName, TKestrelDataClass& AClass,
                                                   TKestrelGuid& AnID) {
    if (!FStreamReader->ReadBoolean()) {
        return false;
    }
    // Stays negative for a name not met before; otherwise it is the name's index in
    // FKnownClassNames.
    qsizetype Known = -1;
    AClassName = FStreamReader->ReadKnownString(FKnownClassNames, Known);
    // Checked before the ID is read, also for objects that exist already.
    if (Known >= 0) {
        // The two lists run in parallel: the name at index 2 belongs to the class at index 2. This
        // saves the class lookup for repeated names.
        AClass = FKnownClasses[Known];
    } else {
        AClass = GetDataClass(AClassName);
        // The limit bounds the search through known names. Classes met after it is reached still
        // load, but are looked up each time. Both lists must grow together, or the indexes would
        // point to the wrong class.
        if (FKnownClassNames.size() < MaxKnownClasses) {
            FKnownClassNames.append(AClassName);
            FKnownClasses.push_back(AClass);
        }
    }
    AnID = FStreamReader->ReadGuid();
    return true;
}

// Fills the given list in place, dropping its previous items first, and returns the same pointer.
// The list's own fields come before the count, as WriteDataList stores them. A negative count
// gives no items, since the loop does not run.
TKestrelDataList* TKestrelDataObjectBinReader::ReadDataList(QAnyStringView, TKestrelDataList* AList) {
    AList->Clear();
    AList->ReadData(*this);
    const int32_t Count = FStreamReader->ReadLongInt();
    ReserveForItems(*AList, Count);
    // Beyond the reservation the count is not trusted: every item takes bytes of the stream, so a
    // count beyond the stream ends in the short-read error.
    for (int32_t Index = 0; Index < Count; ++Index) {
        // A stored null item comes back as nullptr in both branches, because the owning branch
        // passes nullptr as the existing object. It is still handed to AddListItem, so that method
        // must cope with null.
        TKestrelDataObject* Item = AList->ItemOwner() ? ReadDataObject("Item", nullptr, AList->GetItemClass())
                                                      : ReadDataObjectRef("Item", AList->GetItemClass());
        AddListItem(*AList, Item);
    }
    return AList;
}

void TKestrelDataObjectBinReader::ReserveForItems(TKestrelDataList& AList, int32_t Count) {
    // An item that takes room has its presence flag and its ID at least; a count beyond what the
    // bytes left can hold reserves no more than they can.
    constexpr qint64 MinItemBytes = 1 + 16;
    // Taken after the count was read, so it covers the items and whatever follows the list. It is
    // thus an upper bound, not an exact size.
    const qint64 Left = FStreamReader->BytesLeft();
    if (Count <= 0 || Left < MinItemBytes) {
        return;
    }
    // With a count of 1000000 and 1700 bytes left, 1700 / 17 = 100 places are reserved. The
    // minimum is taken in 64 bits and cannot exceed the 32-bit count, so the cast to int loses
    // nothing.
    const auto Possible =
        static_cast<int>(std::min<qint64>({Count, Left / MinItemBytes, TKestrelArrayList::MaxListSize}));
    // Possible is added to the current size because Reserve is given the total, not the increase.
    AList.Reserve(AList.Count() + Possible);
    // Only an owning list brings the objects themselves. References name objects stored elsewhere,
    // so they call for no extra room in the registry.
    if (AList.ItemOwner()) {
        Storage()->ObjectRegistry().Reserve(Possible);
    }
}

// For a stored null the object passed in is returned unchanged, so a field that already holds an
// object keeps it. Otherwise the header is consumed first and the choice of instance is left to
// ResolveDataObject.
TKestrelDataObject* TKestrelDataObjectBinReader::ReadDataObject(QAnyStringView, TKestrelDataObject* AnObject,
                                                                const TKestrelClassInfo& AFieldClass) {
    QString ClassName;
    TKestrelDataClass Class = nullptr;
    TKestrelGuid ID;
    if (!ReadObjectHeader(ClassName, Class, ID)) {
        return AnObject;
    }
    // The callback reads the data from this same reader, which stands right behind the header.
    // Object.ReadData may read further objects and so re-enter this method; the header values are
    // locals and survive that.
    return ResolveDataObject(ClassName, Class, ID, AnObject, AFieldClass,
                             [this](TKestrelDataObject& Object) { Object.ReadData(*this); });
}

// Unlike ReadDataObject, a stored null gives nullptr here, and no object data follows the header.
TKestrelDataObject* TKestrelDataObjectBinReader::ReadDataObjectRef(QAnyStringView,
                                                                   const TKestrelClassInfo& AFieldClass) {
    QString ClassName;
    TKestrelDataClass Class = nullptr;
    TKestrelGuid ID;
    if (!ReadObjectHeader(ClassName, Class, ID)) {
        return nullptr;
    }
    return ResolveDataObjectRef(ClassName, Class, ID, AFieldClass);
}

// The nil check comes before any byte is consumed. The property is filled in place and the same
// pointer returned, since the stream does not say which class to create.
TKestrelDataProperty* TKestrelDataObjectBinReader::ReadDataProperty(QAnyStringView,
                                                                    TKestrelDataProperty* AProperty) {
    if (!AProperty) {
        RaiseNilProperty();
    }
    AProperty->ReadData(*this);
    return AProperty;
}

// Whatever time part was stored comes back with the date; nothing is rounded off here.
double TKestrelDataObjectBinReader::ReadDate(QAnyStringView TagName) {
    return ReadDateTime(TagName);
}
double TKestrelDataObjectBinReader::ReadDate(QAnyStringView TagName, double) {
    return ReadDateTime(TagName);
}

double TKestrelDataObjectBinReader::ReadDateTime(QAnyStringView) {
    return FStreamReader->ReadDateTime();
}
double TKestrelDataObjectBinReader::ReadDateTime(QAnyStringView TagName, double) {
    return ReadDateTime(TagName);
}

double TKestrelDataObjectBinReader::ReadDouble(QAnyStringView) {
    return FStreamReader->ReadDouble();
}
double TKestrelDataObjectBinReader::ReadDouble(QAnyStringView TagName, double) {
    return ReadDouble(TagName);
}

TKestrelExtended TKestrelDataObjectBinReader::ReadExtended(QAnyStringView) {
    return FStreamReader->ReadExtended();
}
TKestrelExtended TKestrelDataObjectBinReader::ReadExtended(QAnyStringView TagName, const TKestrelExtended&) {
    return ReadExtended(TagName);
}

TKestrelGuid TKestrelDataObjectBinReader::ReadGuid(QAnyStringView) {
    return FStreamReader->ReadGuid();
}
TKestrelGuid TKestrelDataObjectBinReader::ReadGuid(QAnyStringView TagName, const TKestrelGuid&) {
    return ReadGuid(TagName);
}

int64_t TKestrelDataObjectBinReader::ReadInt64(QAnyStringView) {
    return FStreamReader->ReadInt64();
}
int64_t TKestrelDataObjectBinReader::ReadInt64(QAnyStringView TagName, int64_t) {
    return ReadInt64(TagName);
}

int32_t TKestrelDataObjectBinReader::ReadLongInt(QAnyStringView) {
    return FStreamReader->ReadLongInt();
}
int32_t TKestrelDataObjectBinReader::ReadLongInt(QAnyStringView TagName, int32_t) {
    return ReadLongInt(TagName);
}

uint32_t TKestrelDataObjectBinReader::ReadLongWord(QAnyStringView) {
    return FStreamReader->ReadLongWord();
}
uint32_t TKestrelDataObjectBinReader::ReadLongWord(QAnyStringView TagName, uint32_t) {
    return ReadLongWord(TagName);
}

// The bytes are read into locals because C++ does not fix the order in which arguments are
// evaluated. Reading them inside the constructor call could swap the two, all the more as the
// constructor takes the virtual key first.
TKestrelShortCut TKestrelDataObjectBinReader::ReadShortCut(QAnyStringView) {
    const uint8_t ShiftKeys = ReadByte("ShiftKeys");
    const uint8_t VirtualKey = ReadByte("VirtualKey");
    return TKestrelShortCut(VirtualKey, TKestrelShiftKeys::FromByte(ShiftKeys));
}

int8_t TKestrelDataObjectBinReader::ReadShortInt(QAnyStringView) {
    return FStreamReader->ReadShortInt();
}
int8_t TKestrelDataObjectBinReader::ReadShortInt(QAnyStringView TagName, int8_t) {
    return ReadShortInt(TagName);
}

float TKestrelDataObjectBinReader::ReadSingle(QAnyStringView) {
    return FStreamReader->ReadSingle();
}
float TKestrelDataObjectBinReader::ReadSingle(QAnyStringView TagName, float) {
    return ReadSingle(TagName);
}

int16_t TKestrelDataObjectBinReader::ReadSmallInt(QAnyStringView) {
    return FStreamReader->ReadSmallInt();
}
int16_t TKestrelDataObjectBinReader::ReadSmallInt(QAnyStringView TagName, int16_t) {
    return ReadSmallInt(TagName);
}

// FStrings is passed along with each call and lasts as long as the reader, so it is shared by all
// string fields of one load.
QString TKestrelDataObjectBinReader::ReadString(QAnyStringView) {
    return FStreamReader->ReadString(FStrings);
}
QString TKestrelDataObjectBinReader::ReadString(QAnyStringView TagName, const QString&) {
    return ReadString(TagName);
}

// The caller's list is emptied first, so old entries do not remain before the loaded ones. A count
// of zero or below leaves it empty. If a read throws, the list holds the strings read up to then.
QStringList& TKestrelDataObjectBinReader::ReadStringList(QAnyStringView, QStringList& AnArray) {
    AnArray.clear();
    const int32_t Count = FStreamReader->ReadLongInt();
    // No reservation from the count: each string takes at least its four length bytes.
    for (int32_t Index = 0; Index < Count; ++Index) {
        AnArray.append(FStreamReader->ReadString());
    }
    return AnArray;
}

// Same stored form as a date-time; any day part in the value is returned too.
double TKestrelDataObjectBinReader::ReadTime(QAnyStringView TagName) {
    return ReadDateTime(TagName);
}
double TKestrelDataObjectBinReader::ReadTime(QAnyStringView TagName, double) {
    return ReadDateTime(TagName);
}

// Reverses the cast in WriteTimeSpan: a stored -1 becomes 18446744073709551615 again.
TKestrelTimeSpan TKestrelDataObjectBinReader::ReadTimeSpan(QAnyStringView) {
    return TKestrelTimeSpan(static_cast<uint64_t>(FStreamReader->ReadInt64()));
}
TKestrelTimeSpan TKestrelDataObjectBinReader::ReadTimeSpan(QAnyStringView TagName, const TKestrelTimeSpan&) {
    return ReadTimeSpan(TagName);
}

uint16_t TKestrelDataObjectBinReader::ReadWord(QAnyStringView) {
    return FStreamReader->ReadWord();
}
uint16_t TKestrelDataObjectBinReader::ReadWord(QAnyStringView TagName, uint16_t) {
    return ReadWord(TagName);
}

// The caller's current brush is ignored and a complete new one returned, so nothing is merged with
// existing settings. Font and pen work the same way.
TKestrelBrush TKestrelDataObjectBinReader::ReadVCLBrush(QAnyStringView, const TKestrelBrush&) {
    return FStreamReader->ReadBrush();
}

TKestrelColor TKestrelDataObjectBinReader::ReadVCLColor(QAnyStringView) {
    return FStreamReader->ReadColor();
}
TKestrelColor TKestrelDataObjectBinReader::ReadVCLColor(QAnyStringView TagName, const TKestrelColor&) {
    return ReadVCLColor(TagName);
}

TKestrelFont TKestrelDataObjectBinReader::ReadVCLFont(QAnyStringView, const TKestrelFont&) {
    return FStreamReader->ReadFont();
}

// The stream reader gets the expected graphic class, while the caller's current graphic is
// ignored. An empty result thus replaces an existing graphic if the caller assigns it.
std::optional<TKestrelGraphic> TKestrelDataObjectBinReader::ReadVCLGraphic(
    QAnyStringView, const QString& AGraphicClass, const std::optional<TKestrelGraphic>&) {
    return FStreamReader->ReadGraphic(AGraphicClass);
}

TKestrelPen TKestrelDataObjectBinReader::ReadVCLPen(QAnyStringView, const TKestrelPen&) {
    return FStreamReader->ReadPen();
}
