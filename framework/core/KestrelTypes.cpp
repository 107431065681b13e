/*
 * Gives a family of value holder classes their user text, hashes, comparison, storage and
 * published properties. Float holders take the invariant text from KestrelTextForms and swap the
 * decimal mark with the user's on the way out and in, while integer texts go through the local
 * ParseInteger. The reference and binary holders delete what they hold only while FOwner is set;
 * the graphic holder always owns its graphic. The tables at the end tie property names to the
 * getters and setters.
 */
#include "KestrelTypes.h"

#include "KestrelConsts.h"
#include "KestrelDateTime.h"
#include "KestrelHash.h"
#include "KestrelPersistence.h"
#include "KestrelRtti.h"
#include "KestrelTextForms.h"

#include <cmath>
#include <limits>

namespace KestrelTypes {

namespace {

// Decimal text of an integer type; out of range or not a number raises EConvertError.
template <class T>
T ParseInteger(const QString& AValue) {
    bool Ok = false;
    if constexpr (std::is_signed_v<T>) {
        // Parsed at 64 bits and then held against the range of T, so "300" for an int8_t falls
        // through to the throw instead of being cut by the cast.
        const qlonglong Parsed = AValue.toLongLong(&Ok, 10);
        if (Ok && Parsed >= std::numeric_limits<T>::min() && Parsed <= std::numeric_limits<T>::max()) {
            return static_cast<T>(Parsed);
        }
    } else {
        // With a minus sign nothing is parsed and Ok stays false, so even "-0" raises for an
        // unsigned type. Trimming lets the test see a sign that stands behind blanks.
        const qulonglong Parsed = AValue.trimmed().startsWith(u'-') ? 0 : AValue.toULongLong(&Ok, 10);
        if (Ok && Parsed <= std::numeric_limits<T>::max()) {
            return static_cast<T>(Parsed);
        }
    }
    throw EConvertError(FormatResString(KestrelConsts::SInvalidInteger, {AValue}));
}

// The low 32 bits of the value truncated toward zero, whatever its size; NaN and the
// infinities have none and give 0.
int FloatHash(long double Value) {
    if (!std::isfinite(Value)) {
        return 0;
    }
    long double Low = std::fmod(std::trunc(Value), 4294967296.0L);
    // fmod keeps the sign of its first argument. Adding 2^32 gives the two's complement bits, and
    // the cast needs a value that is not negative: -1.5 is cut to -1, becomes 4294967295 and
    // hashes to -1.
    if (Low < 0) {
        Low += 4294967296.0L;
    }
    return static_cast<int>(static_cast<uint32_t>(Low));
}

QChar UserDecimalMark() {
    return KestrelUserFormatSettings().DecimalSeparator;
}

// The invariant general float text with the user's decimal mark, and back.
QString ToUserText(QString Invariant) {
    // The general form holds at most one "." and no grouping, so the replacement touches nothing
    // but the decimal mark.
    return Invariant.replace(u'.', UserDecimalMark());
}

QString FromUserText(const QString& AValue) {
    QString Text = AValue.trimmed();
    // Each occurrence of the user's mark is replaced. With "," as the mark, "1,234,5" turns into
    // "1.234.5", which the float parser refuses.
    return Text.replace(UserDecimalMark(), u'.');
}

// The identity of what is held; 0 for none.
int AddressHash(const void* Address) {
    const auto Bits = reinterpret_cast<uintptr_t>(Address);
    return static_cast<int>(static_cast<uint32_t>(Bits ^ (Bits >> 32)));
}

}  // namespace

// ---- Boolean and Char

QString TKestrelBoolean::GetAsString() const {
    return LoadResString(FValue ? KestrelConsts::STrueText : KestrelConsts::SFalseText);
}

void TKestrelBoolean::SetAsString(const QString& AValue) {
    // Any text that differs from the true text in more than case sets false; nothing is raised for
    // an unknown word.
    FValue = AValue.compare(LoadResString(KestrelConsts::STrueText), Qt::CaseInsensitive) == 0;
}

void TKestrelChar::SetAsString(const QString& AValue) {
    // A text of any other length, the empty one included, leaves the old character in place.
    if (AValue.size() == 1) {
        FValue = AValue[0].unicode();
    }
}

// ---- Integers

#define KESTREL_STORED_INTEGER(Class, Kind)                     \
    void Class::ReadProperties(TKestrelObjectReader& Reader) {  \
        FValue = Reader.Read##Kind();                           \
    }                                                           \
    void Class::WriteProperties(TKestrelObjectWriter& Writer) { \
        Writer.Write##Kind(FValue);                             \
    }

// The second argument is pasted onto both Read and Write, so one word fixes the storage kind for
// both directions: ShortInt calls ReadShortInt and WriteShortInt. Changing it changes what is read
// as well as what is written.
KESTREL_STORED_INTEGER(TKestrelShortInt, ShortInt)
KESTREL_STORED_INTEGER(TKestrelSmallInt, SmallInt)
KESTREL_STORED_INTEGER(TKestrelLongInt, LongInt)
KESTREL_STORED_INTEGER(TKestrelByte, Byte)
KESTREL_STORED_INTEGER(TKestrelWord, Word)
KESTREL_STORED_INTEGER(TKestrelLongWord, LongWord)
KESTREL_STORED_INTEGER(TKestrelInt64, Int64)

#undef KESTREL_STORED_INTEGER

void TKestrelShortInt::SetAsString(const QString& AValue) {
    // ParseInteger throws before the assignment, so a refused text keeps the old value: "127" is
    // taken here, "128" is not. The other integer holders do the same with their own ranges.
    FValue = ParseInteger<int8_t>(AValue);
}
void TKestrelSmallInt::SetAsString(const QString& AValue) {
    FValue = ParseInteger<int16_t>(AValue);
}
void TKestrelLongInt::SetAsString(const QString& AValue) {
    FValue = ParseInteger<int32_t>(AValue);
}
void TKestrelByte::SetAsString(const QString& AValue) {
    FValue = ParseInteger<uint8_t>(AValue);
}
void TKestrelWord::SetAsString(const QString& AValue) {
    FValue = ParseInteger<uint16_t>(AValue);
}
void TKestrelLongWord::SetAsString(const QString& AValue) {
    FValue = ParseInteger<uint32_t>(AValue);
}

int TKestrelInt64::GetHashCode() const {
    const auto Bits = static_cast<uint64_t>(FValue);
    // The upper half is folded into the lower one. Values from 0 to 4294967295 keep their own
    // bits, while -1 has all bits set in both halves and gives 0.
    return static_cast<int>(static_cast<uint32_t>(Bits ^ (Bits >> 32)));
}

void TKestrelInt64::SetAsString(const QString& AValue) {
    FValue = ParseInteger<int64_t>(AValue);
}

// ---- Floats

int TKestrelSingle::GetHashCode() const {
    return FloatHash(FValue);
}
QString TKestrelSingle::GetAsString() const {
    return ToUserText(KestrelTextForms::SingleToText(FValue));
}
void TKestrelSingle::SetAsString(const QString& AValue) {
    // If either conversion raises, the assignment is not reached and the value stays as it was;
    // this holds for the other float holders too.
    FValue = KestrelTextForms::TextToSingle(FromUserText(AValue));
}

int TKestrelDouble::GetHashCode() const {
    return FloatHash(FValue);
}
QString TKestrelDouble::GetAsString() const {
    return ToUserText(KestrelTextForms::DoubleToText(FValue));
}
void TKestrelDouble::SetAsString(const QString& AValue) {
    FValue = KestrelTextForms::TextToDouble(FromUserText(AValue));
}

bool TKestrelExtended::Equals(const TKestrelObject* AnObject) const {
    const auto* Other = dynamic_cast<const TKestrelExtended*>(AnObject);
    // Compares the same native value that GetHashCode uses, so two holders that are equal also
    // hash alike. Keep both on ToNative.
    return Other && Other->FValue.ToNative() == FValue.ToNative();
}
int TKestrelExtended::GetHashCode() const {
    return FloatHash(FValue.ToNative());
}
QString TKestrelExtended::GetAsString() const {
    return ToUserText(KestrelTextForms::ExtendedToText(FValue));
}
void TKestrelExtended::SetAsString(const QString& AValue) {
    FValue = KestrelTextForms::TextToExtended(FromUserText(AValue));
}

// The held Value is the amount times 10000, so 1234567 hashes to 123 and -1234567 to -123.
int TKestrelCurrency::GetHashCode() const {
    // Integer division truncates toward zero, as the float rule does.
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(FValue.Value / 10000)));
}
QString TKestrelCurrency::GetAsString() const {
    return ToUserText(KestrelTextForms::DoubleToText(FValue.ToDouble()));
}
void TKestrelCurrency::SetAsString(const QString& AValue) {
    // The leading :: picks the global currency value type; the plain name means the holder class
    // of this namespace.
    FValue = ::TKestrelCurrency::FromDouble(KestrelTextForms::TextToDouble(FromUserText(AValue)));
}

int TKestrelDateTime::GetHashCode() const {
    // Only the whole part enters the hash, so values that differ just in their fraction share one.
    return FloatHash(FValue);
}
QString TKestrelDateTime::GetAsString() const {
    return KestrelFormatDateTime(QStringLiteral("ddddd"), FValue, KestrelUserFormatSettings());
}
void TKestrelDateTime::SetAsString(const QString& AValue) {
    double Parsed = 0;
    if (!KestrelTryStrToDate(AValue.trimmed(), KestrelUserFormatSettings(), Parsed)) {
        throw EConvertError(FormatResString(KestrelConsts::SInvalidDateTime, {AValue}));
    }
    // Only whole numbers are kept from a text: a parsed 45000.75 is stored as 45000.
    FValue = std::trunc(Parsed);
}

// ---- Strings and GUIDs

int TKestrelString::GetHashCode() const {
    return ElfHash(FValue);
}

bool TKestrelUtf8String::Equals(const TKestrelObject* AnObject) const {
    const auto* Other = dynamic_cast<const TKestrelUtf8String*>(AnObject);
    // Compares decoded text, not bytes, and GetHashCode hashes the same decoded text. Malformed
    // bytes that decode alike are therefore equal and hash alike; a change to one method needs the
    // same change in the other.
    return Other && QString::fromUtf8(Other->FValue) == QString::fromUtf8(FValue);
}
int TKestrelUtf8String::GetHashCode() const {
    return ElfHash(QString::fromUtf8(FValue));
}

void TKestrelGuid::ReadProperties(TKestrelObjectReader& Reader) {
    FValue = Reader.ReadGuid();
}
void TKestrelGuid::WriteProperties(TKestrelObjectWriter& Writer) {
    Writer.WriteGuid(FValue);
}

// ---- Reference and binary

TKestrelReference::~TKestrelReference() {
    Clear();
}

void TKestrelReference::SetValue(TKestrelObject* AValue) {
    // Setting the object already held must do nothing: an owner would otherwise delete it in Clear
    // and then keep the dangling pointer.
    if (AValue != FValue) {
        Clear();
        FValue = AValue;
    }
}

void TKestrelReference::Clear() {
    // The field is emptied before the object is deleted, so code run by its destructor finds no
    // value here. A holder that does not own just forgets the pointer.
    TKestrelObject* const Old = std::exchange(FValue, nullptr);
    if (FOwner) {
        TKestrelObjectDeleter{}(Old);
    }
}

TKestrelObject* TKestrelReference::Extract() {
    // An owner gives the object away and is left empty, so its destructor cannot delete it. A
    // holder that does not own returns the pointer and goes on holding it.
    return FOwner ? std::exchange(FValue, nullptr) : FValue;
}

bool TKestrelReference::Equals(const TKestrelObject* AnObject) const {
    const auto* Other = dynamic_cast<const TKestrelReference*>(AnObject);
    // The comparison is left to the held object's own Equals. A holder without a value equals
    // nothing, not even itself.
    return Other && FValue && FValue->Equals(Other->FValue);
}

TKestrelBinary::~TKestrelBinary() {
    Clear();
}

void TKestrelBinary::SetStream(TKestrelMemoryStream* AStream) {
    // As in the reference holder, the test keeps an owner from deleting the very stream it is
    // being given.
    if (AStream != FStream) {
        Clear();
        FStream = AStream;
    }
}

void TKestrelBinary::Clear() {
    TKestrelMemoryStream* const Old = std::exchange(FStream, nullptr);
    if (FOwner) {
        delete Old;
    }
}

TKestrelMemoryStream* TKestrelBinary::Extract() {
    // Unlike the reference holder's Extract, this empties the holder whether or not it owns the
    // stream; the caller has the pointer from then on.
    return std::exchange(FStream, nullptr);
}

bool TKestrelBinary::Equals(const TKestrelObject* AnObject) const {
    const auto* Other = dynamic_cast<const TKestrelBinary*>(AnObject);
    // Equal means the same stream object: two streams with the same bytes differ. The hash is
    // taken from the address to match.
    return Other && FStream && Other->FStream == FStream;
}

int TKestrelBinary::GetHashCode() const {
    return AddressHash(FStream);
}

// ---- Graphics

void TKestrelGraphicType::SetGraphic(std::unique_ptr<TKestrelGraphic> AGraphic) {
    // Takes only a graphic of the class this holder is made for. Null or another class leaves the
    // current graphic in place, and a refused graphic is destroyed with the parameter, so this is
    // no way to clear the holder.
    if (AGraphic && AGraphic->ClassName() == GraphicClass()) {
        FGraphic = std::move(AGraphic);
    }
}

bool TKestrelGraphicType::Equals(const TKestrelObject* AnObject) const {
    const auto* Other = dynamic_cast<const TKestrelGraphicType*>(AnObject);
    // A unique_ptr does not share its graphic, so in practice a holder equals only itself, and
    // only while it has a graphic.
    return Other && FGraphic && Other->FGraphic == FGraphic;
}

int TKestrelGraphicType::GetHashCode() const {
    return AddressHash(FGraphic.get());
}

void TKestrelGraphicType::ReadProperties(TKestrelObjectReader& Reader) {
    std::optional<TKestrelGraphic> Read = Reader.ReadGraphic(GraphicClass());
    // Reading replaces the graphic in every case: when the reader returns none, the old one is
    // dropped.
    FGraphic = Read ? std::make_unique<TKestrelGraphic>(std::move(*Read)) : nullptr;
}

void TKestrelGraphicType::WriteProperties(TKestrelObjectWriter& Writer) {
    // A null pointer goes to the writer when there is no graphic.
    Writer.WriteGraphic(FGraphic.get());
}

// ---- Published properties: Value where it is published, the owner flags

using KestrelRtti::TPublisher;

KESTREL_PUBLISHED(TKestrelBoolean, P.Boolean("Value", &TKestrelBoolean::Value, &TKestrelBoolean::SetValue));
KESTREL_PUBLISHED(TKestrelChar, P.Char("Value", &TKestrelChar::Value, &TKestrelChar::SetValue));
KESTREL_PUBLISHED(TKestrelByte,
                  P.Integer<uint8_t>("Value", "Byte", &TKestrelByte::Value, &TKestrelByte::SetValue));
KESTREL_PUBLISHED(TKestrelWord,
                  P.Integer<uint16_t>("Value", "Word", &TKestrelWord::Value, &TKestrelWord::SetValue));
KESTREL_PUBLISHED(TKestrelLongWord, P.Integer<uint32_t>("Value", "Cardinal", &TKestrelLongWord::Value,
                                                        &TKestrelLongWord::SetValue));
KESTREL_PUBLISHED(TKestrelSingle, P.Float("Value", "Single", TKestrelFloatType::ftSingle,
                                          &TKestrelSingle::Value, &TKestrelSingle::SetValue));
KESTREL_PUBLISHED(TKestrelDouble, P.Float("Value", "Double", TKestrelFloatType::ftDouble,
                                          &TKestrelDouble::Value, &TKestrelDouble::SetValue));
// The two names differ: the accessors belong to the holder class, while ToNative and FromNative
// belong to the global value type and convert what the accessors pass.
KESTREL_PUBLISHED(TKestrelExtended, P.Float("Value", "Extended", TKestrelFloatType::ftExtended,
                                            &TKestrelExtended::Value, &TKestrelExtended::SetValue,
                                            &::TKestrelExtended::ToNative, &::TKestrelExtended::FromNative));
// The accessors pass the scaled currency type, so the two lambdas convert it to a floating value
// and back; without them the property would not be a plain float.
KESTREL_PUBLISHED(TKestrelCurrency,
                  P.Float(
                      "Value", "Currency", TKestrelFloatType::ftCurr, &TKestrelCurrency::Value,
                      &TKestrelCurrency::SetValue, [](const ::TKestrelCurrency& V) { return V.ToDouble(); },
                      [](long double V) { return ::TKestrelCurrency::FromDouble(static_cast<double>(V)); }));
KESTREL_PUBLISHED(TKestrelDateTime, P.Float("Value", "TDateTime", TKestrelFloatType::ftDouble,
                                            &TKestrelDateTime::Value, &TKestrelDateTime::SetValue));
KESTREL_PUBLISHED(TKestrelString, P.String("Value", &TKestrelString::Value, &TKestrelString::SetValue));
// A UTF-8 string is an ANSI-kind string and therefore refused by the default stored state.
KESTREL_PUBLISHED(TKestrelUtf8String,
                  P.String(
                      "Value", [](const TKestrelUtf8String& S) { return S.GetAsString(); },
                      [](TKestrelUtf8String& S, const QString& V) { S.SetAsString(V); },
                      TKestrelTypeKind::tkLString));
// An object of any class: refused by the default stored state.
KESTREL_PUBLISHED(TKestrelReference,
                  P.Object<TKestrelObject>("Value", &TKestrelReference::Value, &TKestrelReference::SetValue)
                      .Boolean("Owner", &TKestrelReference::Owner, &TKestrelReference::SetOwner));
// Only the owner flag is published for the binary holder; its stream is not among the properties.
KESTREL_PUBLISHED(TKestrelBinary, P.Boolean("Owner", &TKestrelBinary::Owner, &TKestrelBinary::SetOwner));

}  // namespace KestrelTypes
