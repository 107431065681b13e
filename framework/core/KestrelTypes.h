#pragma once

#include "KestrelClasses.h"
#include "KestrelExtended.h"
#include "KestrelGraphics.h"
#include "KestrelGuid.h"
#include "KestrelStreams.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

// Typed value objects: one small class per value kind, with value equality, a hash code and a
// text form; above all the keys of the hashed collections. The 16-byte GUID record of the same
// name lives in the global namespace, hence the namespace.
namespace KestrelTypes {

enum class TKestrelValueType {
    vtypeReference,
    vtypeBinary,
    vtypeBitmap,
    vtypeIcon,
    vtypeBoolean,
    vtypeChar,
    vtypeSmallInt,
    vtypeShortInt,
    vtypeLongInt,
    vtypeInt64,
    vtypeByte,
    vtypeWord,
    vtypeLongWord,
    vtypeSingle,
    vtypeDouble,
    vtypeExtended,
    vtypeCurrency,
    vtypeDateTime,
    vtypeString,
    vtypeUtf8String,
    vtypeGuid,
    vtypeCustom,
};

class TKestrelType : public TKestrelPersistent {
    KESTREL_CLASS(TKestrelType, TKestrelPersistent)

public:
    virtual TKestrelValueType ValueType() const = 0;
};

// A value with a text form.
class TKestrelSimpleType : public TKestrelType {
    KESTREL_CLASS(TKestrelSimpleType, TKestrelType)

public:
    virtual QString GetAsString() const = 0;
    // A text that does not parse raises EConvertError and leaves the value unchanged.
    virtual void SetAsString(const QString& Value) = 0;

    QString AsString() const { return GetAsString(); }
};

// The common part of the simple classes: one value, equal to another of the same class holding
// an equal value. Not a class of its own in the class tree: its instances' ancestor is
// TKestrelSimpleType.
template <class TValue, TKestrelValueType VType>
class TKestrelSimpleValue : public TKestrelSimpleType {
public:
    TKestrelSimpleValue() = default;
    explicit TKestrelSimpleValue(TValue AValue) : FValue(std::move(AValue)) {}

    const TValue& Value() const { return FValue; }
    void SetValue(const TValue& AValue) { FValue = AValue; }

    TKestrelValueType ValueType() const override { return VType; }
    bool Equals(const TKestrelObject* AnObject) const override {
        const auto* Other = dynamic_cast<const TKestrelSimpleValue*>(AnObject);
        return Other && Other->FValue == FValue;
    }

protected:
    TValue FValue{};
};

// "J" for true, "N" for false; writing: true for "J" in any case, false for anything else.
class TKestrelBoolean : public TKestrelSimpleValue<bool, TKestrelValueType::vtypeBoolean> {
    KESTREL_CLASS(TKestrelBoolean, TKestrelSimpleValue)

public:
    using inherited::inherited;
    int GetHashCode() const override { return FValue ? 1 : 0; }
    QString GetAsString() const override;
    void SetAsString(const QString& AValue) override;
};

// Writing a text of exactly one UTF-16 unit sets it; any other text changes nothing.
class TKestrelChar : public TKestrelSimpleValue<char16_t, TKestrelValueType::vtypeChar> {
    KESTREL_CLASS(TKestrelChar, TKestrelSimpleValue)

public:
    using inherited::inherited;
    int GetHashCode() const override { return FValue; }
    QString GetAsString() const override { return QString(QChar(FValue)); }
    void SetAsString(const QString& AValue) override;
};

// The integer classes: hash code the value's 32 bits, decimal text. Each stores its value, the
// signed ones included although their Value is not published.
#define KESTREL_INTEGER_TYPE(Class, TValue, VType)                                                   \
    class Class : public TKestrelSimpleValue<TValue, TKestrelValueType::VType> {                     \
        KESTREL_CLASS(Class, TKestrelSimpleValue)                                                    \
                                                                                                     \
    public:                                                                                          \
        using inherited::inherited;                                                                  \
        int GetHashCode() const override { return static_cast<int>(static_cast<uint32_t>(FValue)); } \
        QString GetAsString() const override { return QString::number(FValue); }                     \
        void SetAsString(const QString& AValue) override;                                            \
        void ReadProperties(TKestrelObjectReader& Reader) override;                                  \
        void WriteProperties(TKestrelObjectWriter& Writer) override;                                 \
    }

KESTREL_INTEGER_TYPE(TKestrelShortInt, int8_t, vtypeShortInt);
KESTREL_INTEGER_TYPE(TKestrelSmallInt, int16_t, vtypeSmallInt);
KESTREL_INTEGER_TYPE(TKestrelLongInt, int32_t, vtypeLongInt);
KESTREL_INTEGER_TYPE(TKestrelByte, uint8_t, vtypeByte);
KESTREL_INTEGER_TYPE(TKestrelWord, uint16_t, vtypeWord);
KESTREL_INTEGER_TYPE(TKestrelLongWord, uint32_t, vtypeLongWord);

#undef KESTREL_INTEGER_TYPE

// Hash code: the low 32 bits XOR the high 32 bits.
class TKestrelInt64 : public TKestrelSimpleValue<int64_t, TKestrelValueType::vtypeInt64> {
    KESTREL_CLASS(TKestrelInt64, TKestrelSimpleValue)

public:
    using inherited::inherited;
    int GetHashCode() const override;
    QString GetAsString() const override { return QString::number(FValue); }
    void SetAsString(const QString& AValue) override;
    // Stores its value although Value is not published.
    void ReadProperties(TKestrelObjectReader& Reader) override;
    void WriteProperties(TKestrelObjectWriter& Writer) override;
};

// The float classes: equal as numbers, hash code the low 32 bits of the value truncated toward
// zero, text the general float form (15 significant digits) with the user's decimal mark.
class TKestrelSingle : public TKestrelSimpleValue<float, TKestrelValueType::vtypeSingle> {
    KESTREL_CLASS(TKestrelSingle, TKestrelSimpleValue)

public:
    using inherited::inherited;
    int GetHashCode() const override;
    QString GetAsString() const override;
    void SetAsString(const QString& AValue) override;
};

class TKestrelDouble : public TKestrelSimpleValue<double, TKestrelValueType::vtypeDouble> {
    KESTREL_CLASS(TKestrelDouble, TKestrelSimpleValue)

public:
    using inherited::inherited;
    int GetHashCode() const override;
    QString GetAsString() const override;
    void SetAsString(const QString& AValue) override;
};

class TKestrelExtended : public TKestrelSimpleValue<::TKestrelExtended, TKestrelValueType::vtypeExtended> {
    KESTREL_CLASS(TKestrelExtended, TKestrelSimpleValue)

public:
    using inherited::inherited;
    bool Equals(const TKestrelObject* AnObject) const override;
    int GetHashCode() const override;
    QString GetAsString() const override;
    void SetAsString(const QString& AValue) override;
};

// Text and hash of the amount; writing rounds the parsed amount to four decimals.
class TKestrelCurrency : public TKestrelSimpleValue<::TKestrelCurrency, TKestrelValueType::vtypeCurrency> {
    KESTREL_CLASS(TKestrelCurrency, TKestrelSimpleValue)

public:
    using inherited::inherited;
    int GetHashCode() const override;
    QString GetAsString() const override;
    void SetAsString(const QString& AValue) override;
};

// Days since 30 December 1899. The text is the date part in the user's short date format;
// writing parses a date and sets the time of day to 0.
class TKestrelDateTime : public TKestrelSimpleValue<double, TKestrelValueType::vtypeDateTime> {
    KESTREL_CLASS(TKestrelDateTime, TKestrelSimpleValue)

public:
    using inherited::inherited;
    int GetHashCode() const override;
    QString GetAsString() const override;
    void SetAsString(const QString& AValue) override;
};

// Ordinal and case-sensitive; hash code the ElfHash of the value.
class TKestrelString : public TKestrelSimpleValue<QString, TKestrelValueType::vtypeString> {
    KESTREL_CLASS(TKestrelString, TKestrelSimpleValue)

public:
    using inherited::inherited;
    int GetHashCode() const override;
    QString GetAsString() const override { return FValue; }
    void SetAsString(const QString& AValue) override { FValue = AValue; }
};

// UTF-8 bytes, compared and hashed in their UTF-16 form.
class TKestrelUtf8String : public TKestrelSimpleValue<QByteArray, TKestrelValueType::vtypeUtf8String> {
    KESTREL_CLASS(TKestrelUtf8String, TKestrelSimpleValue)

public:
    using inherited::inherited;
    bool Equals(const TKestrelObject* AnObject) const override;
    int GetHashCode() const override;
    QString GetAsString() const override { return QString::fromUtf8(FValue); }
    void SetAsString(const QString& AValue) override { FValue = AValue.toUtf8(); }
};

// All 16 bytes equal; hash code the ElfHash of the braced text. Stored as its 16 bytes.
class TKestrelGuid : public TKestrelSimpleValue<::TKestrelGuid, TKestrelValueType::vtypeGuid> {
    KESTREL_CLASS(TKestrelGuid, TKestrelSimpleValue)

public:
    using inherited::inherited;
    int GetHashCode() const override { return FValue.HashCode(); }
    // The braced form; writing accepts that form only.
    QString GetAsString() const override { return FValue.ToString(); }
    void SetAsString(const QString& AValue) override { FValue = ::TKestrelGuid::FromString(AValue); }

    void ReadProperties(TKestrelObjectReader& Reader) override;
    void WriteProperties(TKestrelObjectWriter& Writer) override;
};

// An object reference, optionally owning its object.
class TKestrelReference : public TKestrelType {
    KESTREL_CLASS(TKestrelReference, TKestrelType)

public:
    TKestrelReference() = default;
    explicit TKestrelReference(bool IsOwner) : FOwner(IsOwner) {}
    explicit TKestrelReference(TKestrelObject* AValue, bool IsOwner = false)
        : FValue(AValue), FOwner(IsOwner) {}
    ~TKestrelReference() override;

    TKestrelObject* Value() const { return FValue; }
    // Clears first.
    void SetValue(TKestrelObject* AValue);
    bool Owner() const { return FOwner; }
    void SetOwner(bool Value) { FOwner = Value; }
    // Empties the reference, freeing the object when it is the owner.
    void Clear();
    // Hands the object out; an owner is emptied without freeing it, a borrower keeps it.
    TKestrelObject* Extract();

    // The other reference's object Equals this one's.
    bool Equals(const TKestrelObject* AnObject) const override;
    int GetHashCode() const override { return FValue ? FValue->GetHashCode() : 0; }
    TKestrelValueType ValueType() const override { return TKestrelValueType::vtypeReference; }

private:
    TKestrelObject* FValue = nullptr;
    bool FOwner = false;
};

// A memory stream, optionally owned. Equal only to a binary holding the very same stream.
class TKestrelBinary : public TKestrelType {
    KESTREL_CLASS(TKestrelBinary, TKestrelType)

public:
    TKestrelBinary() = default;
    explicit TKestrelBinary(bool IsOwner) : FOwner(IsOwner) {}
    explicit TKestrelBinary(TKestrelMemoryStream* AStream, bool IsOwner = false)
        : FStream(AStream), FOwner(IsOwner) {}
    ~TKestrelBinary() override;

    TKestrelMemoryStream* Stream() const { return FStream; }
    // Clears first.
    void SetStream(TKestrelMemoryStream* AStream);
    bool Owner() const { return FOwner; }
    void SetOwner(bool Value) { FOwner = Value; }
    void Clear();
    // Hands the stream out and empties the binary without freeing it.
    TKestrelMemoryStream* Extract();

    bool Equals(const TKestrelObject* AnObject) const override;
    int GetHashCode() const override;
    TKestrelValueType ValueType() const override { return TKestrelValueType::vtypeBinary; }

private:
    TKestrelMemoryStream* FStream = nullptr;
    bool FOwner = false;
};

// A graphic of one graphic class, always owned; stored as a graphic value.
class TKestrelGraphicType : public TKestrelType {
    KESTREL_CLASS(TKestrelGraphicType, TKestrelType)

public:
    virtual QString GraphicClass() const = 0;

    const TKestrelGraphic* Graphic() const { return FGraphic.get(); }
    // Takes the graphic only when it is of this class's graphic class.
    void SetGraphic(std::unique_ptr<TKestrelGraphic> AGraphic);
    void Clear() { FGraphic.reset(); }
    std::unique_ptr<TKestrelGraphic> Extract() { return std::move(FGraphic); }
    bool IsEmpty() const { return !FGraphic; }

    // Only a graphic type holding this very graphic, which is only this object itself.
    bool Equals(const TKestrelObject* AnObject) const override;
    int GetHashCode() const override;

    void ReadProperties(TKestrelObjectReader& Reader) override;
    void WriteProperties(TKestrelObjectWriter& Writer) override;

private:
    std::unique_ptr<TKestrelGraphic> FGraphic;
};

class TKestrelBitmap : public TKestrelGraphicType {
    KESTREL_CLASS(TKestrelBitmap, TKestrelGraphicType)

public:
    TKestrelBitmap() = default;
    explicit TKestrelBitmap(std::unique_ptr<TKestrelGraphic> AGraphic) { SetGraphic(std::move(AGraphic)); }

    QString GraphicClass() const override { return QStringLiteral("TBitmap"); }
    TKestrelValueType ValueType() const override { return TKestrelValueType::vtypeBitmap; }
};

class TKestrelIcon : public TKestrelGraphicType {
    KESTREL_CLASS(TKestrelIcon, TKestrelGraphicType)

public:
    TKestrelIcon() = default;
    explicit TKestrelIcon(std::unique_ptr<TKestrelGraphic> AGraphic) { SetGraphic(std::move(AGraphic)); }

    QString GraphicClass() const override { return QStringLiteral("TIcon"); }
    TKestrelValueType ValueType() const override { return TKestrelValueType::vtypeIcon; }
};

}  // namespace KestrelTypes
