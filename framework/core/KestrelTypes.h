#pragma once

#include "KestrelClasses.h"
#include "KestrelGuid.h"

#include <QString>

#include <cstdint>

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

class TKestrelLongInt : public TKestrelSimpleType {
    KESTREL_CLASS(TKestrelLongInt, TKestrelSimpleType)

public:
    TKestrelLongInt() = default;
    explicit TKestrelLongInt(int32_t AValue) : FValue(AValue) {}

    int32_t Value() const { return FValue; }
    void SetValue(int32_t AValue) { FValue = AValue; }

    bool Equals(const TKestrelObject* AnObject) const override;
    int GetHashCode() const override { return FValue; }
    TKestrelValueType ValueType() const override { return TKestrelValueType::vtypeLongInt; }
    QString GetAsString() const override { return QString::number(FValue); }
    void SetAsString(const QString& AValue) override;

private:
    int32_t FValue = 0;
};

class TKestrelString : public TKestrelSimpleType {
    KESTREL_CLASS(TKestrelString, TKestrelSimpleType)

public:
    TKestrelString() = default;
    explicit TKestrelString(QString AValue) : FValue(std::move(AValue)) {}

    const QString& Value() const { return FValue; }
    void SetValue(const QString& AValue) { FValue = AValue; }

    // Ordinal and case-sensitive.
    bool Equals(const TKestrelObject* AnObject) const override;
    int GetHashCode() const override;
    TKestrelValueType ValueType() const override { return TKestrelValueType::vtypeString; }
    QString GetAsString() const override { return FValue; }
    void SetAsString(const QString& AValue) override { FValue = AValue; }

private:
    QString FValue;
};

class TKestrelGuid : public TKestrelSimpleType {
    KESTREL_CLASS(TKestrelGuid, TKestrelSimpleType)

public:
    TKestrelGuid() = default;  // the null GUID
    explicit TKestrelGuid(const ::TKestrelGuid& AValue) : FValue(AValue) {}

    const ::TKestrelGuid& Value() const { return FValue; }
    void SetValue(const ::TKestrelGuid& AValue) { FValue = AValue; }

    // All 16 bytes equal.
    bool Equals(const TKestrelObject* AnObject) const override;
    // ElfHash of the braced text.
    int GetHashCode() const override { return FValue.HashCode(); }
    TKestrelValueType ValueType() const override { return TKestrelValueType::vtypeGuid; }
    // The braced form; writing accepts that form only.
    QString GetAsString() const override { return FValue.ToString(); }
    void SetAsString(const QString& AValue) override { FValue = ::TKestrelGuid::FromString(AValue); }

private:
    ::TKestrelGuid FValue;
};

}  // namespace KestrelTypes
