// The JSON form of the serializer protocol and the storage's JSON stream load and save.
#include "KestrelDataStorageJson.h"

#include "KestrelBase64.h"
#include "KestrelCodePage.h"
#include "KestrelConsts.h"
#include "KestrelDataStorageConsts.h"
#include "KestrelDateTime.h"
#include "KestrelExtended.h"
#include "KestrelGraphics.h"
#include "KestrelTextForms.h"

#include <cmath>

namespace {

using namespace KestrelTextForms;

// These names are written by the writer and looked up by the reader, so changing one makes text
// saved earlier unreadable: a list without "Items" or an object without "Class" is refused.
const QString ClassMember = QStringLiteral("Class");
const QString IDMember = QStringLiteral("ID");
const QString PropertiesMember = QStringLiteral("Properties");
const QString ItemsMember = QStringLiteral("Items");
// Passed as the tag for list items, but Add drops the tag when the cursor is on an array, so this
// name does not reach the text.
const QString ItemName = QStringLiteral("Item");
const QString SizeMember = QStringLiteral("Size");
const QString DataMember = QStringLiteral("Data");

// A field left out for its default: numbers by value (a NaN is never equal), everything else
// by its bits.
template <class T>
bool SameValue(const T& A, const T& B) {
    // Floating-point zeros compare equal whatever their sign, so -0.0 against a default of 0.0 is
    // left out and comes back as 0.0.
    return A == B;
}
// Being no template, this overload is preferred for the extended type; both sides are widened to
// long double first.
bool SameValue(const TKestrelExtended& A, const TKestrelExtended& B) {
    return A.ToLongDouble() == B.ToLongDouble();
}

QString BooleanText(bool Value) {
    return Value ? QStringLiteral("1") : QStringLiteral("0");
}
template <class T>
QString IntegerText(T Value) {
    // The 8-bit and 16-bit kinds are promoted to int here, so a byte of 65 is written as "65" and
    // not as the letter "A".
    return QString::number(Value);
}
QString CharText(char16_t Value) {
    // The result is one character long even for the value 0, so a stored null character differs
    // from an empty text; ReadChar treats the two differently.
    return QString(QChar(Value));
}
QString DateTimeText(double Value) {
    return KestrelDateTimeToISO8601(Value);
}
QString TimeText(double Value) {
    return KestrelTimeToISO8601(Value);
}
QString GuidText(const TKestrelGuid& Value) {
    return Value.ToString();
}
QString CurrencyText(const TKestrelCurrency& Value) {
    return CurrencyToText(Value.Value);
}
QString TimeSpanText(const TKestrelTimeSpan& Value) {
    return QString::number(Value.Value());
}
QString ColorText(const TKestrelColor& Value) {
    return QString::number(Value.Value);
}

// The integer kinds take the low bits of the 32-bit value.
bool TextToBoolean(QStringView Text) {
    // Only the low byte decides: "-1" gives 255 and reads as true, while "256" gives 0 and reads
    // as false.
    return static_cast<uint8_t>(TextToInt(Text)) != 0;
}
template <class T>
T TextToLowBits(QStringView Text) {
    // Values out of range wrap instead of failing: "300" read as a byte is 44, and "40000" read as
    // a signed 16-bit value is -25536.
    return static_cast<T>(TextToInt(Text));
}
double TextToDateTime(QStringView Text) {
    return KestrelISO8601ToDateTime(Text.toString());
}
double TextToDate(QStringView Text) {
    return KestrelISO8601ToDate(Text.toString());
}
double TextToTime(QStringView Text) {
    return KestrelISO8601ToTime(Text.toString());
}
TKestrelGuid TextToGuid(QStringView Text) {
    return TKestrelGuid::FromString(Text.toString());
}
TKestrelCurrency TextToCurrencyValue(QStringView Text) {
    return TKestrelCurrency{TextToCurrency(Text)};
}
TKestrelTimeSpan TextToTimeSpan(QStringView Text) {
    // The text is parsed as signed and then reinterpreted, so "-1" reaches Create as
    // 18446744073709551615.
    return TKestrelTimeSpan::Create(static_cast<uint64_t>(TextToInt64(Text)));
}
TKestrelColor TextToColor(QStringView Text) {
    return TKestrelColor{TextToInt(Text)};
}

QString TagText(QAnyStringView TagName) {
    return TagName.toString();
}

// Whether the bytes can be JSON at all: the first after white space starts a value. Checked before
// the text is parsed, so that a large file of another kind fails at once.
bool MayBeJson(QByteArrayView Bytes) {
    for (const char C : Bytes) {
        if (C != ' ' && C != '\t' && C != '\n' && C != '\r') {
            // The set holds the first characters of an object, array, string, number, true, false
            // and null. Passing proves little: a lone digit gets through here and is refused
            // later, because the root must be an object.
            return QByteArrayView("{[\"-0123456789tfn").contains(C);
        }
    }
    // Empty input and pure white space end up here, so they are reported as not being JSON and not
    // as a syntax error with a position.
    return false;
}

// The whole rest of a stream, also one that cannot tell its size.
QByteArray ReadRest(TKestrelStream& AStream) {
    QByteArray Content;
    QByteArray Chunk(64 * 1024, Qt::Uninitialized);
    // A read shorter than the chunk is not taken as the end; the loop goes on until a read returns
    // zero or a negative count. Only the N bytes just read are appended, which is why the chunk
    // may start uninitialized.
    while (const qint64 N = AStream.Read(Chunk.data(), Chunk.size())) {
        if (N < 0) {
            break;
        }
        Content.append(Chunk.constData(), static_cast<qsizetype>(N));
    }
    return Content;
}

// Puts a pointer back when the scope ends, also through an exception.
template <class T>
class TRestore {
public:
    // The value is saved at construction, so the guard must be created before the variable is
    // changed. It holds a reference, so the variable has to outlive it. Nested guards unwind in
    // reverse order, which makes a single cursor variable behave like a stack.
    explicit TRestore(T& AVariable) : FVariable(AVariable), FSaved(AVariable) {}
    ~TRestore() { FVariable = FSaved; }
    // A copy would write the saved value back a second time, at the end of its own scope, so
    // copying is ruled out.
    TRestore(const TRestore&) = delete;
    TRestore& operator=(const TRestore&) = delete;

private:
    T& FVariable;
    T FSaved;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Writer

TKestrelDataObjectJsonWriter::TKestrelDataObjectJsonWriter(TKestrelDataStorage* AStorage,
                                                           TKestrelStream& AStream)
    : TKestrelDataObjectWriter(AStorage),
      FJsonDocument(TKestrelJsonValue::Object()),
      FJsonCursor(&FJsonDocument),
      FJsonStream(AStream) {
    // Added while the cursor is on the root, ahead of whatever SaveToWriter adds. Like the other
    // scalars it is stored as text, because the reader's FindText accepts nothing but strings.
    AddText(u"Version", QString::number(AStorage->GetStorageVersion()));
}

// Turns the finished tree into bytes in one go. Nothing reaches the stream before this call, so a
// save that throws half way leaves the stream unwritten, and a save without this call produces no
// output.
void TKestrelDataObjectJsonWriter::Finish() {
    const QByteArray Text = KestrelToAnsi(KestrelJsonText(FJsonDocument));
    FJsonStream.WriteBuffer(Text.constData(), Text.size());
}

void TKestrelDataObjectJsonWriter::Add(QAnyStringView TagName, TKestrelJsonValue AValue) {
    // The cursor's kind decides whether the tag counts: an object gets a named member, an array an
    // unnamed element. This lets WriteDataObject and WriteDataObjectRef serve both single members
    // and list items.
    if (FJsonCursor->IsArray()) {
        FJsonCursor->AddElement(std::move(AValue));
    } else {
        FJsonCursor->AddMember(TagText(TagName), std::move(AValue));
    }
}

template <class TWriteMembers>
void TKestrelDataObjectJsonWriter::AddObject(QAnyStringView TagName, TWriteMembers&& WriteMembers) {
    // Builds the object as a local value and points the cursor at it while WriteMembers runs, so
    // nested Write calls land inside it. If WriteMembers throws, the half-filled object is dropped
    // and the parent stays as it was.
    TKestrelJsonValue Object = TKestrelJsonValue::Object();
    {
        // The inner braces end this guard before Add is called. Without them the cursor would
        // still be on Object, and Add would try to put the object into itself instead of into its
        // parent.
        TRestore<TKestrelJsonValue*> Cursor(FJsonCursor);
        FJsonCursor = &Object;
        WriteMembers();
    }
    // Attached only when complete, so no pointer into the parent moves while it is filled.
    Add(TagName, std::move(Object));
}

// Defines two methods for each kind. The one without a default writes unconditionally; the other
// adds nothing when the value equals the default. The matching Read call must therefore pass the
// same default: a Width of 1 written with default 1 leaves no member, and ReadLongInt with default
// 1 returns 1 again.
#define KESTREL_JSON_WRITE(Kind, Type, ToText)                                                              \
    void TKestrelDataObjectJsonWriter::Write##Kind(QAnyStringView TagName, Type Value) {                    \
        AddText(TagName, ToText(Value));                                                                    \
    }                                                                                                       \
    void TKestrelDataObjectJsonWriter::Write##Kind(QAnyStringView TagName, Type Value, Type DefaultValue) { \
        if (!SameValue(Value, DefaultValue)) {                                                              \
            AddText(TagName, ToText(Value));                                                                \
        }                                                                                                   \
    }

// Each row must agree with the row of the same kind in the KESTREL_JSON_READ table, whose
// converter has to undo the one named here. Char has no row there, as its two read methods are
// written by hand.
KESTREL_JSON_WRITE(Boolean, bool, BooleanText)
KESTREL_JSON_WRITE(Byte, uint8_t, IntegerText)
KESTREL_JSON_WRITE(Char, char16_t, CharText)
KESTREL_JSON_WRITE(Comp, TKestrelComp, CompToText)
KESTREL_JSON_WRITE(Currency, const TKestrelCurrency&, CurrencyText)
KESTREL_JSON_WRITE(DateTime, double, DateTimeText)
KESTREL_JSON_WRITE(Date, double, KestrelDateToISO8601)
KESTREL_JSON_WRITE(Double, double, DoubleToText)
KESTREL_JSON_WRITE(Extended, const TKestrelExtended&, ExtendedToText)
KESTREL_JSON_WRITE(Guid, const TKestrelGuid&, GuidText)
KESTREL_JSON_WRITE(Int64, int64_t, IntegerText)
KESTREL_JSON_WRITE(LongInt, int32_t, IntegerText)
KESTREL_JSON_WRITE(LongWord, uint32_t, IntegerText)
KESTREL_JSON_WRITE(ShortInt, int8_t, IntegerText)
KESTREL_JSON_WRITE(Single, float, SingleToText)
KESTREL_JSON_WRITE(SmallInt, int16_t, IntegerText)
KESTREL_JSON_WRITE(String, const QString&, QString)
KESTREL_JSON_WRITE(Time, double, TimeText)
KESTREL_JSON_WRITE(TimeSpan, const TKestrelTimeSpan&, TimeSpanText)
KESTREL_JSON_WRITE(VCLColor, const TKestrelColor&, ColorText)
KESTREL_JSON_WRITE(Word, uint16_t, IntegerText)

#undef KESTREL_JSON_WRITE

void TKestrelDataObjectJsonWriter::WriteDataList(QAnyStringView TagName, const TKestrelDataList* AList) {
    // An empty list leaves no trace, and the fields its own WriteData would add are not stored
    // either. ReadDataList answers the absent member by clearing the list and its data.
    if (!AList || AList->IsEmpty()) {
        return;
    }
    AddObject(TagName, [&] {
        // The list's own fields go into the same JSON object as "Items", so a list must not use
        // that name for a field of its own.
        AList->WriteData(*this);
        TKestrelJsonValue Items = TKestrelJsonValue::Array();
        {
            // While the cursor is on the local array, each item written below becomes an element
            // of it. The guard must end before Items is moved into the list's object, since Add
            // has to see that object as the cursor again.
            TRestore<TKestrelJsonValue*> Cursor(FJsonCursor);
            FJsonCursor = &Items;
            for (int I = 0; I < AList->Count(); ++I) {
                // An owning list stores its items in full, any other only their class and ID.
                // ReadDataList makes the same choice from ItemOwner, so a list must give the same
                // answer when saving and when loading. A null item adds no element, so the items
                // after it move up by one index.
                if (AList->ItemOwner()) {
                    WriteDataObject(ItemName, AList->GetItem(I));
                } else {
                    WriteDataObjectRef(ItemName, AList->GetItem(I));
                }
            }
        }
        Add(ItemsMember, std::move(Items));
    });
}

void TKestrelDataObjectJsonWriter::WriteDataObject(QAnyStringView TagName,
                                                   const TKestrelDataObject* AnObject) {
    // Null is written as no member at all, and ReadDataObject then returns the object its caller
    // passed in.
    if (!AnObject) {
        return;
    }
    AddObject(TagName, [&] {
        AddText(ClassMember, AnObject->StorageClassName());
        AddText(IDMember, GuidText(AnObject->ID()));
        // The object's own fields sit one level deeper, so a field called "Class" or "ID" cannot
        // collide with the header members.
        AddObject(PropertiesMember, [&] { AnObject->WriteData(*this); });
    });
}

void TKestrelDataObjectJsonWriter::WriteDataObjectRef(QAnyStringView TagName,
                                                      const TKestrelDataObject* AnObject) {
    if (!AnObject) {
        return;
    }
    // The header alone is written, without "Properties": a reference says which object is meant,
    // and the reader hands class and ID to ResolveDataObjectRef.
    AddObject(TagName, [&] {
        AddText(ClassMember, AnObject->StorageClassName());
        AddText(IDMember, GuidText(AnObject->ID()));
    });
}

void TKestrelDataObjectJsonWriter::WriteDataProperty(QAnyStringView TagName,
                                                     const TKestrelDataProperty* AProperty) {
    // Unlike a null object or list, a null property is an error, because the reader fills an
    // existing property and does not create one.
    if (!AProperty) {
        throw EKestrelDataObjectWriterError(LoadResString(KestrelDataStorageConsts::SObjectInstanceNil));
    }
    AddObject(TagName, [&] { AProperty->WriteData(*this); });
}

void TKestrelDataObjectJsonWriter::WriteShortCut(QAnyStringView TagName, const TKestrelShortCut& AShortCut) {
    AddObject(TagName, [&] {
        // Both members are written without a default, because ReadShortCut requires them once the
        // enclosing object exists. The same holds for brush, font and pen.
        WriteByte(u"ShiftKeys", AShortCut.ShiftKeys().ToByte());
        WriteByte(u"VirtualKey", AShortCut.VirtualKey());
    });
}

void TKestrelDataObjectJsonWriter::WriteStringList(QAnyStringView TagName, const QStringList& AnArray) {
    // The list becomes one delimited string and not a JSON array; ReadStringList splits it again
    // with DelimitedTextToStrings.
    AddText(TagName, StringsToDelimitedText(AnArray));
}

void TKestrelDataObjectJsonWriter::WriteVCLBrush(QAnyStringView TagName, const TKestrelBrush& ABrush) {
    AddObject(TagName, [&] {
        WriteLongInt(u"Color", ABrush.Color.Value);
        // The member is called "Styles" although a brush has a single style; the reader looks for
        // exactly this name.
        WriteByte(u"Styles", ABrush.Style);
    });
}

void TKestrelDataObjectJsonWriter::WriteVCLFont(QAnyStringView TagName, const TKestrelFont& AFont) {
    AddObject(TagName, [&] {
        WriteString(u"Name", AFont.Name);
        WriteLongInt(u"Color", AFont.Color.Value);
        WriteLongInt(u"Size", AFont.Size);
        WriteByte(u"Styles", static_cast<uint8_t>(AFont.Style.toInt()));
    });
}

void TKestrelDataObjectJsonWriter::WriteVCLGraphic(QAnyStringView TagName,
                                                   const std::optional<TKestrelGraphic>& AGraphic) {
    // No graphic and a graphic without data are written differently: the first gives no member,
    // the second an object with a Size of "0" and no Data.
    if (!AGraphic) {
        return;
    }
    AddObject(TagName, [&] {
        const QByteArray& Data = AGraphic->Data();
        // Size counts the raw bytes, not the Base64 characters: 3 bytes of data take 4 characters
        // but are stated as "3". The reader uses it to check and trim what it decodes.
        AddText(SizeMember, QString::number(Data.size()));
        if (!Data.isEmpty()) {
            AddText(DataMember, QString::fromLatin1(KestrelBase64Encode(Data)));
        }
    });
}

void TKestrelDataObjectJsonWriter::WriteVCLPen(QAnyStringView TagName, const TKestrelPen& APen) {
    AddObject(TagName, [&] {
        WriteVCLColor(u"Color", APen.Color);
        WriteByte(u"Mode", APen.Mode);
        WriteByte(u"Styles", APen.Style);
        WriteLongInt(u"Width", APen.Width);
    });
}

// ---------------------------------------------------------------------------------------------
// Reader

namespace {

// A refusal of the whole text, naming the file when one is read.
[[noreturn]] void RaiseNotReadable(const TKestrelDataStorage& AStorage, const QString& AReason,
                                   bool AnInvalidCast) {
    const QString& File = AStorage.LoadSourceName();
    const QString Message =
        File.isEmpty() ? AReason : FormatResString(KestrelDataStorageConsts::SJsonFileError, {File, AReason});
    // The root not being an object is reported as EInvalidCast, the other refusals as
    // EKestrelDataObjectReaderError, so a caller that tells them apart depends on this flag.
    if (AnInvalidCast) {
        throw EInvalidCast(Message);
    }
    throw EKestrelDataObjectReaderError(Message);
}

TKestrelJsonDocument ParseDocument(const TKestrelDataStorage& AStorage, TKestrelStream& AStream) {
    using namespace KestrelDataStorageConsts;
    // A stream in memory is parsed where it is; any other is read into memory first.
    const qint64 Rest = AStream.GetSize() - AStream.GetPosition();
    QByteArrayView Content = AStream.ReadInPlace(std::max<qint64>(Rest, 1));
    // Declared at function level because Content may become a view of it and is still needed when
    // the text is parsed.
    QByteArray Copy;
    if (Content.size() < Rest) {
        Copy = Content.toByteArray() + ReadRest(AStream);
        Content = Copy;
    }
    if (!MayBeJson(Content)) {
        RaiseNotReadable(AStorage, LoadResString(SNotJsonData), false);
    }
    TKestrelJsonError Error;
    std::optional<TKestrelJsonDocument> Document = KestrelJsonParse(Content, Error);
    if (!Document) {
        // Nesting beyond the parser's limit gets its own message, since such text need not be
        // malformed; both messages carry line and column.
        const bool TooDeep = Error.Reason == TKestrelJsonError::TReason::jrTooDeep;
        RaiseNotReadable(AStorage,
                         FormatResString(TooDeep ? SJsonNestingTooDeep : SJsonSyntaxError,
                                         {QString::number(Error.Line), QString::number(Error.Column)}),
                         false);
    }
    // Index 0 is the root. It has to be an object, because the reader looks up members by name
    // from there.
    if (Document->Kind(0) != TKestrelJsonValue::TKind::jkObject) {
        RaiseNotReadable(AStorage, LoadResString(SJsonNoObject), true);
    }
    return std::move(*Document);
}

}  // namespace

// The text is parsed into a compact document; the bytes are freed before the tree is read.
TKestrelDataObjectJsonReader::TKestrelDataObjectJsonReader(TKestrelDataStorage* AStorage,
                                                           TKestrelStream& AStream)
    : TKestrelDataObjectReader(AStorage), FJsonDocument(ParseDocument(*AStorage, AStream)) {
    // Taken before LoadFromReader runs, so the version is set by the time objects read their
    // fields. A missing version leaves the setting alone, while a text that is no number sets 0.
    if (const std::optional<QString> Version = FindText(u"Version")) {
        SetStorageVersion(TextToIntDef(*Version, 0));
    }
}

std::optional<QString> TKestrelDataObjectJsonReader::FindText(QAnyStringView TagName) const {
    // Looks only among the members of the value under the cursor. A member of another kind counts
    // as absent, so an unquoted 5 makes the requiring Read methods raise and the others return
    // their default.
    const TIndex Member = FJsonDocument.FindMember(FJsonCursor, TagName);
    if (Member == TKestrelJsonDocument::None ||
        FJsonDocument.Kind(Member) != TKestrelJsonValue::TKind::jkString) {
        return std::nullopt;
    }
    return FJsonDocument.Text(Member);
}

QString TKestrelDataObjectJsonReader::RequireText(QAnyStringView TagName) const {
    std::optional<QString> Text = FindText(TagName);
    if (!Text) {
        // RaiseMissing throws, so the text is certain to be there when it is moved out below.
        RaiseMissing(TagName);
    }
    return std::move(*Text);
}

TKestrelJsonDocument::TIndex TKestrelDataObjectJsonReader::FindObject(QAnyStringView TagName) const {
    // Works like FindText but for objects: a member that is a string or an array looks the same as
    // a missing one, and the caller falls back to its answer for an absent member.
    const TIndex Member = FJsonDocument.FindMember(FJsonCursor, TagName);
    return Member != TKestrelJsonDocument::None &&
                   FJsonDocument.Kind(Member) == TKestrelJsonValue::TKind::jkObject
               ? Member
               : TKestrelJsonDocument::None;
}

QString TKestrelDataObjectJsonReader::CursorPath() const {
    // Gives "/" at the root. Inside the third item of a list called Shapes it gives
    // "/Shapes/Items/2", because ReadDataList adds "Items/2" as one segment.
    return u'/' + FCursorPath.join(u'/');
}

void TKestrelDataObjectJsonReader::RaiseMissing(QAnyStringView AName) const {
    throw EKestrelDataObjectReaderError(
        FormatResString(KestrelDataStorageConsts::SJsonMemberExpected, {CursorPath(), TagText(AName)}));
}

template <class TRead>
auto TKestrelDataObjectJsonReader::WithCursor(TIndex AValue, const QString& ASegment, TRead&& Read) {
    // Every step down into the tree goes through here, so cursor and path move together and both
    // go back when Read returns or throws. A message raised inside Read is built before that, so
    // it still shows the full path.
    TRestore<TIndex> Cursor(FJsonCursor);
    FJsonCursor = AValue;
    FCursorPath.append(ASegment);
    // Created after the append, so it removes exactly the segment added by this call.
    struct TPopPath {
        QStringList& Path;
        ~TPopPath() { Path.removeLast(); }
    } PopPath{FCursorPath};
    return Read();
}

// The form without a default raises when the text is absent; the other returns the default. Only
// absence selects the default: a text that is present goes to FromText whatever it holds.
// DefaultType is separate because larger types come in by reference but are returned by value.
#define KESTREL_JSON_READ(Kind, Type, DefaultType, FromText)                                          \
    Type TKestrelDataObjectJsonReader::Read##Kind(QAnyStringView TagName) {                           \
        return FromText(RequireText(TagName));                                                        \
    }                                                                                                 \
    Type TKestrelDataObjectJsonReader::Read##Kind(QAnyStringView TagName, DefaultType DefaultValue) { \
        const std::optional<QString> Text = FindText(TagName);                                        \
        return Text ? FromText(*Text) : DefaultValue;                                                 \
    }

// Byte, ShortInt, SmallInt and Word go through TextToLowBits and wrap, while the 32-bit and 64-bit
// kinds have parsers of their own.
KESTREL_JSON_READ(Boolean, bool, bool, TextToBoolean)
KESTREL_JSON_READ(Byte, uint8_t, uint8_t, TextToLowBits<uint8_t>)
KESTREL_JSON_READ(Comp, TKestrelComp, TKestrelComp, TextToComp)
KESTREL_JSON_READ(Currency, TKestrelCurrency, const TKestrelCurrency&, TextToCurrencyValue)
KESTREL_JSON_READ(Date, double, double, TextToDate)
KESTREL_JSON_READ(DateTime, double, double, TextToDateTime)
KESTREL_JSON_READ(Double, double, double, TextToDouble)
KESTREL_JSON_READ(Extended, TKestrelExtended, const TKestrelExtended&, TextToExtended)
KESTREL_JSON_READ(Guid, TKestrelGuid, const TKestrelGuid&, TextToGuid)
KESTREL_JSON_READ(Int64, int64_t, int64_t, TextToInt64)
KESTREL_JSON_READ(LongInt, int32_t, int32_t, TextToInt)
KESTREL_JSON_READ(LongWord, uint32_t, uint32_t, TextToUInt)
KESTREL_JSON_READ(ShortInt, int8_t, int8_t, TextToLowBits<int8_t>)
KESTREL_JSON_READ(Single, float, float, TextToSingle)
KESTREL_JSON_READ(SmallInt, int16_t, int16_t, TextToLowBits<int16_t>)
KESTREL_JSON_READ(String, QString, const QString&, QString)
KESTREL_JSON_READ(Time, double, double, TextToTime)
KESTREL_JSON_READ(TimeSpan, TKestrelTimeSpan, const TKestrelTimeSpan&, TextToTimeSpan)
KESTREL_JSON_READ(VCLColor, TKestrelColor, const TKestrelColor&, TextToColor)
KESTREL_JSON_READ(Word, uint16_t, uint16_t, TextToLowBits<uint16_t>)

#undef KESTREL_JSON_READ

char16_t TKestrelDataObjectJsonReader::ReadChar(QAnyStringView TagName) {
    const QString Text = RequireText(TagName);
    // An empty text is accepted here and gives the null character, while the form with a default
    // treats it like a missing one.
    return Text.isEmpty() ? u'\0' : Text.front().unicode();
}

char16_t TKestrelDataObjectJsonReader::ReadChar(QAnyStringView TagName, char16_t DefaultValue) {
    // Unlike the XML form, the first character counts whatever the text's length.
    const std::optional<QString> Text = FindText(TagName);
    return Text && !Text->isEmpty() ? Text->front().unicode() : DefaultValue;
}

QStringList& TKestrelDataObjectJsonReader::ReadStringList(QAnyStringView TagName, QStringList& AnArray) {
    const std::optional<QString> Text = FindText(TagName);
    // A missing member empties the caller's list instead of keeping its contents, so values from
    // before the load do not survive.
    AnArray = Text ? DelimitedTextToStrings(*Text) : QStringList();
    return AnArray;
}

TKestrelShortCut TKestrelDataObjectJsonReader::ReadShortCut(QAnyStringView TagName) {
    const TIndex Member = FindObject(TagName);
    // Absence gives a default shortcut, but once the object exists both of its members are
    // required and a missing one raises.
    if (Member == TKestrelJsonDocument::None) {
        return TKestrelShortCut();
    }
    return WithCursor(Member, TagText(TagName), [&] {
        const uint8_t ShiftKeys = ReadByte(u"ShiftKeys");
        return TKestrelShortCut(ReadByte(u"VirtualKey"), TKestrelShiftKeys::FromByte(ShiftKeys));
    });
}

TKestrelBrush TKestrelDataObjectJsonReader::ReadVCLBrush(QAnyStringView TagName,
                                                         const TKestrelBrush& ABrush) {
    const TIndex Member = FindObject(TagName);
    if (Member == TKestrelJsonDocument::None) {
        // The brush passed in serves as the default for the whole object, not for its single
        // members: if the object is there, Color and Styles must be too. ReadVCLFont and
        // ReadVCLPen follow the same rule.
        return ABrush;
    }
    return WithCursor(Member, TagText(TagName), [&] {
        // Starting from the caller's brush keeps whatever fields the JSON form does not store.
        TKestrelBrush Brush = ABrush;
        Brush.Color = TKestrelColor{ReadLongInt(u"Color")};
        Brush.Style = static_cast<TKestrelBrushStyle>(ReadByte(u"Styles"));
        return Brush;
    });
}

TKestrelFont TKestrelDataObjectJsonReader::ReadVCLFont(QAnyStringView TagName, const TKestrelFont& AFont) {
    const TIndex Member = FindObject(TagName);
    if (Member == TKestrelJsonDocument::None) {
        return AFont;
    }
    return WithCursor(Member, TagText(TagName), [&] {
        TKestrelFont Font = AFont;
        Font.Name = ReadString(u"Name");
        Font.Color = TKestrelColor{ReadLongInt(u"Color")};
        Font.Size = ReadLongInt(u"Size");
        // The style flags were written as one byte of bits, and fromInt turns that byte back into
        // the set.
        Font.Style = TKestrelFontStyles::fromInt(ReadByte(u"Styles"));
        return Font;
    });
}

TKestrelPen TKestrelDataObjectJsonReader::ReadVCLPen(QAnyStringView TagName, const TKestrelPen& APen) {
    const TIndex Member = FindObject(TagName);
    if (Member == TKestrelJsonDocument::None) {
        return APen;
    }
    return WithCursor(Member, TagText(TagName), [&] {
        TKestrelPen Pen = APen;
        Pen.Color = ReadVCLColor(u"Color");
        Pen.Mode = static_cast<TKestrelPenMode>(ReadByte(u"Mode"));
        Pen.Style = static_cast<TKestrelPenStyle>(ReadByte(u"Styles"));
        Pen.Width = ReadLongInt(u"Width");
        return Pen;
    });
}

// Has three outcomes: a missing member returns the caller's graphic, a size of zero or less
// returns no graphic, and anything else loads a new graphic of class AGraphicClass from the
// decoded bytes. A graphic saved without data therefore comes back as none.
std::optional<TKestrelGraphic> TKestrelDataObjectJsonReader::ReadVCLGraphic(
    QAnyStringView TagName, const QString& AGraphicClass, const std::optional<TKestrelGraphic>& AGraphic) {
    const TIndex Member = FindObject(TagName);
    if (Member == TKestrelJsonDocument::None) {
        return AGraphic;
    }
    return WithCursor(Member, TagText(TagName), [&]() -> std::optional<TKestrelGraphic> {
        const std::optional<QString> SizeText = FindText(SizeMember);
        if (!SizeText) {
            RaiseMissing(SizeMember);
        }
        const int64_t Size = TextToInt64(*SizeText);
        if (Size <= 0) {
            return std::nullopt;
        }
        const std::optional<QString> Data = FindText(DataMember);
        // Absent Data decodes to no bytes, which then fails the size check, as Size is at least 1
        // here.
        const QByteArray Bytes = Data ? KestrelBase64Decode(Data->toLatin1()) : QByteArray();
        // The stated size must be there: it is never taken as a promise of memory.
        if (Bytes.size() < Size) {
            RaiseReaderError();
        }
        // Bytes beyond the stated size are cut off: with a Size of 3, five decoded bytes are
        // trimmed to three, while two would have raised above. The check also keeps Size within
        // what the cast can hold.
        TKestrelMemoryStream Buffer(Bytes.left(static_cast<qsizetype>(Size)));
        TKestrelGraphic Graphic(AGraphicClass);
        Graphic.LoadFromStream(Buffer);
        return Graphic;
    });
}

void TKestrelDataObjectJsonReader::ReadObjectHeader(QString& AClassName, TKestrelGuid& AnID) const {
    // Both members are looked up before either output is set, so a missing one raises with the
    // caller's variables untouched. The cursor must already be on the object itself.
    const std::optional<QString> ClassName = FindText(ClassMember);
    if (!ClassName) {
        RaiseMissing(ClassMember);
    }
    const std::optional<QString> ID = FindText(IDMember);
    if (!ID) {
        RaiseMissing(IDMember);
    }
    AClassName = *ClassName;
    AnID = TextToGuid(*ID);
}

// With the cursor on the object's own JSON object.
TKestrelDataObject* TKestrelDataObjectJsonReader::ReadItemObject(TKestrelDataObject* AnObject,
                                                                 const TKestrelClassInfo& AFieldClass) {
    QString ClassName;
    TKestrelGuid ID;
    ReadObjectHeader(ClassName, ID);
    // ResolveDataObject settles which instance is filled; the callback only reads its fields. It
    // finds "Properties" through the cursor, so it has to run before this method returns and the
    // cursor moves back.
    return ResolveDataObject(ClassName, nullptr, ID, AnObject, AFieldClass, [&](TKestrelDataObject& Object) {
        // Without "Properties" the object's fields keep their values.
        if (const TIndex Properties = FindObject(PropertiesMember);
            Properties != TKestrelJsonDocument::None) {
            WithCursor(Properties, PropertiesMember, [&] { Object.ReadData(*this); });
        }
    });
}

TKestrelDataObject* TKestrelDataObjectJsonReader::ReadDataObject(QAnyStringView TagName,
                                                                 TKestrelDataObject* AnObject,
                                                                 const TKestrelClassInfo& AFieldClass) {
    const TIndex Member = FindObject(TagName);
    if (Member == TKestrelJsonDocument::None) {
        // Absence keeps the object the caller already has, whereas ReadDataObjectRef returns null
        // in that case.
        return AnObject;
    }
    return WithCursor(Member, TagText(TagName), [&] { return ReadItemObject(AnObject, AFieldClass); });
}

TKestrelDataObject* TKestrelDataObjectJsonReader::ReadDataObjectRef(QAnyStringView TagName,
                                                                    const TKestrelClassInfo& AFieldClass) {
    const TIndex Member = FindObject(TagName);
    if (Member == TKestrelJsonDocument::None) {
        return nullptr;
    }
    return WithCursor(Member, TagText(TagName), [&] {
        QString ClassName;
        TKestrelGuid ID;
        ReadObjectHeader(ClassName, ID);
        // Only the header is used, so no fields are read for a reference, even if the text holds
        // "Properties".
        return ResolveDataObjectRef(ClassName, nullptr, ID, AFieldClass);
    });
}

TKestrelDataProperty* TKestrelDataObjectJsonReader::ReadDataProperty(QAnyStringView TagName,
                                                                     TKestrelDataProperty* AProperty) {
    if (!AProperty) {
        RaiseNilProperty();
    }
    // A missing member leaves the property's present values alone; they are not reset to defaults.
    if (const TIndex Member = FindObject(TagName); Member != TKestrelJsonDocument::None) {
        WithCursor(Member, TagText(TagName), [&] { AProperty->ReadData(*this); });
    }
    return AProperty;
}

TKestrelDataList* TKestrelDataObjectJsonReader::ReadDataList(QAnyStringView TagName,
                                                             TKestrelDataList* AList) {
    // Runs before the lookup, so the old items are gone even when the member is missing or a later
    // step raises. AList must not be null here, although WriteDataList accepts null.
    AList->Clear();
    const TIndex Member = FindObject(TagName);
    if (Member == TKestrelJsonDocument::None) {
        AList->ClearData();
        return AList;
    }
    WithCursor(Member, TagText(TagName), [&] {
        AList->ReadData(*this);
        // FindObject would pass over an array, so the kind is checked by hand. A list object
        // without an array of items is an error, since the writer does not produce one.
        const TIndex Items = FJsonDocument.FindMember(FJsonCursor, ItemsMember);
        if (Items == TKestrelJsonDocument::None ||
            FJsonDocument.Kind(Items) != TKestrelJsonValue::TKind::jkArray) {
            RaiseMissing(ItemsMember);
        }
        size_t I = 0;
        // The document is flat: an array's first element follows it directly, and End gives the
        // index just past a value and all it contains. With Items at 10 and two elements of four
        // nodes each, Element is 11, then 15, then 19, which equals End(Items). An empty array
        // ends at once.
        for (TIndex Element = Items + 1; Element < FJsonDocument.End(Items);
             Element = FJsonDocument.End(Element), ++I) {
            const QString Segment = ItemsMember + u'/' + QString::number(I);
            TKestrelDataObject* Item = WithCursor(Element, Segment, [&] {
                // Owned items are read in full with no existing object to reuse, as the list was
                // just cleared; otherwise only the header is read and the reference resolved.
                if (AList->ItemOwner()) {
                    return ReadItemObject(nullptr, AList->GetItemClass());
                }
                QString ClassName;
                TKestrelGuid ID;
                ReadObjectHeader(ClassName, ID);
                return ResolveDataObjectRef(ClassName, nullptr, ID, AList->GetItemClass());
            });
            AddListItem(*AList, Item);
        }
    });
    return AList;
}

// ---------------------------------------------------------------------------------------------
// Storage

void TKestrelDataStorage::LoadFromJsonStream(TKestrelStream& AStream) {
    // Constructing the reader parses the whole text, so unreadable input raises before
    // LoadFromReader is called.
    TKestrelDataObjectJsonReader Reader(this, AStream);
    LoadFromReader(Reader);
}

void TKestrelDataStorage::SaveToJsonStream(TKestrelStream& AStream) {
    TKestrelDataObjectJsonWriter Writer(this, AStream);
    SaveToWriter(Writer);
    // Must come last: until then the output exists only as a tree in memory.
    Writer.Finish();
}

namespace {

// The characters of AText that the JSON text cannot hold, each once: the writer escapes whatever
// the ANSI code page lacks, but a lone surrogate has no escape a reader takes and becomes "?".
QString LackingCharacters(const QString& AText) {
    QString Lacking;
    for (qsizetype I = 0; I < AText.size(); ++I) {
        const QChar C = AText[I];
        // A proper pair is stepped over as a whole. In D83D D83D DE00 the first unit is followed
        // by another high half, so it is reported as lone, and the next two are then skipped as a
        // pair.
        if (C.isHighSurrogate() && I + 1 < AText.size() && AText[I + 1].isLowSurrogate()) {
            ++I;
        } else if (C.isSurrogate() && !Lacking.contains(C)) {
            Lacking += C;
        }
    }
    return Lacking;
}

// Walks the tree depth first and records, for each string that would lose characters, its path and
// those characters. Member names go into the path but are not checked themselves.
void CollectLosses(const TKestrelJsonValue& AValue, const QString& APath, QList<TKestrelJsonLoss>& ALosses) {
    if (AValue.IsString()) {
        if (const QString Lacking = LackingCharacters(AValue.Text()); !Lacking.isEmpty()) {
            ALosses.append({APath, Lacking});
        }
        return;
    }
    // The root has an empty path, so paths start without a slash, unlike CursorPath:
    // "Shapes/Items/2/Properties/Name".
    const QString Prefix = APath.isEmpty() ? QString() : APath + u'/';
    for (const TKestrelJsonMember& Member : AValue.Members()) {
        CollectLosses(Member.Value, Prefix + Member.Name, ALosses);
    }
    for (size_t I = 0; I < AValue.Elements().size(); ++I) {
        CollectLosses(AValue.Elements()[I], Prefix + QString::number(I), ALosses);
    }
}

}  // namespace

// Runs a full save into the writer's tree and inspects that, so it sees the texts a real save
// would produce; fields left out for their default are not looked at.
QList<TKestrelJsonLoss> KestrelJsonLosses(TKestrelDataStorage& AStorage) {
    // The writer's constructor demands a stream, but as Finish is not called, nothing is written
    // to it.
    TKestrelMemoryStream Unused;
    TKestrelDataObjectJsonWriter Writer(&AStorage, Unused);
    AStorage.SaveToWriter(Writer);
    QList<TKestrelJsonLoss> Losses;
    CollectLosses(Writer.Document(), QString(), Losses);
    return Losses;
}
