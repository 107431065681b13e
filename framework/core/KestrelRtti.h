#pragma once

#include "KestrelClasses.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <type_traits>
#include <variant>
#include <vector>

// Published-property information. Each class hands its published properties to a registration
// table in declaration order; the information of a class lists its ancestors' properties first.

KESTREL_DECLARE_EXCEPTION(EKestrelRTTIError, EKestrelException);

enum class TKestrelTypeKind {
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString,
    tkWString,
    tkVariant,
    tkInterface,
    tkInt64,
    tkUString,
};

enum class TKestrelOrdType { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };
enum class TKestrelFloatType { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

// A property value in transit: ordinals (sets as element bit masks) and 64-bit integers, floats,
// strings, objects and variants.
using TKestrelPropValue = std::variant<int64_t, long double, QString, TKestrelObject*, QVariant>;

// The names of an enumeration, by ordinal from 0.
struct TKestrelEnumInfo {
    QString TypeName;
    QStringList Names;
};

struct TKestrelPropInfo {
    QString Name;
    TKestrelTypeKind Kind = TKestrelTypeKind::tkUnknown;
    QString TypeName;
    TKestrelOrdType OrdType = TKestrelOrdType::otSLong;
    TKestrelFloatType FloatType = TKestrelFloatType::ftDouble;
    int64_t MinValue = 0;
    int64_t MaxValue = 0;
    // No default is the smallest 32-bit integer.
    int64_t DefaultValue = std::numeric_limits<int32_t>::min();
    // The enumeration of an enumeration property, or the element enumeration of a set property.
    const TKestrelEnumInfo* EnumType = nullptr;
    // The declared class of an object property, and whether the object holding the property
    // owns (frees) the object it holds.
    TKestrelClass ClassType = nullptr;
    bool OwnsObject = false;
    // None: not readable / not writeable.
    std::function<TKestrelPropValue(const TKestrelObject&)> Getter;
    std::function<void(TKestrelObject&, const TKestrelPropValue&)> Setter;
};

using TKestrelPropList = std::vector<TKestrelPropInfo>;

namespace KestrelRtti {

// Registers the class's own published properties (not its ancestors'); done once per class,
// while the program starts.
bool RegisterProperties(const TKestrelClassInfo& AClass, TKestrelPropList Properties);
// The class's own published properties, none when it registered nothing.
const TKestrelPropList& DeclaredProperties(const TKestrelClassInfo& AClass);

template <class T>
constexpr TKestrelOrdType OrdTypeOf() {
    if constexpr (std::is_same_v<T, int8_t>) {
        return TKestrelOrdType::otSByte;
    } else if constexpr (std::is_same_v<T, uint8_t>) {
        return TKestrelOrdType::otUByte;
    } else if constexpr (std::is_same_v<T, int16_t>) {
        return TKestrelOrdType::otSWord;
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        return TKestrelOrdType::otUWord;
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        return TKestrelOrdType::otULong;
    } else {
        static_assert(std::is_same_v<T, int32_t>, "an integer property is 8, 16 or 32 bits wide");
        return TKestrelOrdType::otSLong;
    }
}

// Builds a class's table: one call per published property, in declaration order. Getters and
// setters are member functions of C (a setter may be nullptr for a read-only property).
template <class C>
class TPublisher {
public:
    template <class G, class S>
    TPublisher& Boolean(const char* Name, G Get, S Set) {
        static const TKestrelEnumInfo Info{QStringLiteral("Boolean"),
                                           {QStringLiteral("False"), QStringLiteral("True")}};
        return Ordinal(Name, TKestrelTypeKind::tkEnumeration, Info.TypeName, TKestrelOrdType::otUByte, 0, 1,
                       &Info, Get, Set);
    }
    template <class T, class G, class S>
    TPublisher& Integer(const char* Name, const char* TypeName, G Get, S Set) {
        return Ordinal(Name, TKestrelTypeKind::tkInteger, QString::fromLatin1(TypeName), OrdTypeOf<T>(),
                       std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), nullptr, Get, Set);
    }
    template <class G, class S>
    TPublisher& Char(const char* Name, G Get, S Set) {
        return Ordinal(Name, TKestrelTypeKind::tkWChar, QStringLiteral("Char"), TKestrelOrdType::otUWord, 0,
                       0xFFFF, nullptr, Get, Set);
    }
    // Info must outlive the table (a static).
    template <class G, class S>
    TPublisher& Enumeration(const char* Name, const TKestrelEnumInfo& Info, G Get, S Set) {
        return Ordinal(Name, TKestrelTypeKind::tkEnumeration, Info.TypeName, TKestrelOrdType::otUByte, 0,
                       Info.Names.size() - 1, &Info, Get, Set);
    }
    // The value is the bit mask of the element ordinals.
    template <class G, class S>
    TPublisher& Set(const char* Name, const char* TypeName, const TKestrelEnumInfo& Element, G Get, S Set) {
        return Ordinal(Name, TKestrelTypeKind::tkSet, QString::fromLatin1(TypeName), TKestrelOrdType::otUByte,
                       0, 0, &Element, Get, Set);
    }
    template <class G, class S>
    TPublisher& Int64(const char* Name, G Get, S Set) {
        return Add(
            Name, TKestrelTypeKind::tkInt64, QStringLiteral("Int64"), Get, Set,
            [](auto V) { return TKestrelPropValue(static_cast<int64_t>(V)); },
            [](const TKestrelPropValue& V) { return std::get<int64_t>(V); },
            [](TKestrelPropInfo& P) {
                P.MinValue = std::numeric_limits<int64_t>::min();
                P.MaxValue = std::numeric_limits<int64_t>::max();
            });
    }
    // Values travel as long double; Comp as its integer, Currency as its amount.
    template <class G, class S, class ToFloat, class FromFloat>
    TPublisher& Float(const char* Name, const char* TypeName, TKestrelFloatType FloatType, G Get, S Set,
                      ToFloat To, FromFloat From) {
        return Add(
            Name, TKestrelTypeKind::tkFloat, QString::fromLatin1(TypeName), Get, Set,
            [To](const auto& V) { return TKestrelPropValue(static_cast<long double>(std::invoke(To, V))); },
            [From](const TKestrelPropValue& V) { return std::invoke(From, std::get<long double>(V)); },
            [FloatType](TKestrelPropInfo& P) { P.FloatType = FloatType; });
    }
    template <class G, class S>
    TPublisher& Float(const char* Name, const char* TypeName, TKestrelFloatType FloatType, G Get, S Set) {
        return Float(
            Name, TypeName, FloatType, Get, Set, [](auto V) { return V; }, [](long double V) { return V; });
    }
    // Kind tkUString, tkWString or tkLString (an ANSI or UTF-8 string).
    template <class G, class S>
    TPublisher& String(const char* Name, G Get, S Set, TKestrelTypeKind Kind = TKestrelTypeKind::tkUString) {
        return Add(
            Name, Kind, QStringLiteral("string"), Get, Set,
            [](const auto& V) { return TKestrelPropValue(QString(V)); },
            [](const TKestrelPropValue& V) { return std::get<QString>(V); }, [](TKestrelPropInfo&) {});
    }
    // A property holding an object of the class T (or one derived from it); Owned: the holder
    // frees it, so reading replaces (and frees) the current object.
    template <class T, class G, class S>
    TPublisher& Object(const char* Name, G Get, S Set, bool Owned = true) {
        return Add(
            Name, TKestrelTypeKind::tkClass, QString::fromLatin1(T::StaticClassInfo().Name), Get, Set,
            [](auto* V) { return TKestrelPropValue(static_cast<TKestrelObject*>(const_cast<T*>(V))); },
            [](const TKestrelPropValue& V) { return KestrelCheckedCast<T>(std::get<TKestrelObject*>(V)); },
            [Owned](TKestrelPropInfo& P) {
                P.ClassType = &T::StaticClassInfo();
                P.OwnsObject = Owned;
            });
    }
    template <class G, class S>
    TPublisher& Variant(const char* Name, G Get, S Set) {
        return Add(
            Name, TKestrelTypeKind::tkVariant, QStringLiteral("Variant"), Get, Set,
            [](const QVariant& V) { return TKestrelPropValue(V); },
            [](const TKestrelPropValue& V) { return std::get<QVariant>(V); }, [](TKestrelPropInfo&) {});
    }
    // An event or an interface: listed with its kind, never read or written here.
    TPublisher& Opaque(const char* Name, TKestrelTypeKind Kind, const char* TypeName) {
        TKestrelPropInfo P;
        P.Name = QString::fromLatin1(Name);
        P.Kind = Kind;
        P.TypeName = QString::fromLatin1(TypeName);
        FList.push_back(std::move(P));
        return *this;
    }

    TKestrelPropList Done() { return std::move(FList); }

private:
    template <class G, class S>
    TPublisher& Ordinal(const char* Name, TKestrelTypeKind Kind, const QString& TypeName,
                        TKestrelOrdType OrdType, int64_t Min, int64_t Max, const TKestrelEnumInfo* Enum,
                        G Get, S Set) {
        return Add(
            Name, Kind, TypeName, Get, Set, [](auto V) { return TKestrelPropValue(static_cast<int64_t>(V)); },
            [](const TKestrelPropValue& V) { return std::get<int64_t>(V); },
            [=](TKestrelPropInfo& P) {
                P.OrdType = OrdType;
                P.MinValue = Min;
                P.MaxValue = Max;
                P.EnumType = Enum;
            });
    }

    template <class G, class S, class Wrap, class Unwrap, class Details>
    TPublisher& Add(const char* Name, TKestrelTypeKind Kind, const QString& TypeName, G Get, S Set,
                    Wrap ToValue, Unwrap FromValue, Details SetDetails) {
        TKestrelPropInfo P;
        P.Name = QString::fromLatin1(Name);
        P.Kind = Kind;
        P.TypeName = TypeName;
        SetDetails(P);
        P.Getter = [Get, ToValue](const TKestrelObject& Obj) {
            return ToValue(std::invoke(Get, static_cast<const C&>(Obj)));
        };
        if constexpr (!std::is_null_pointer_v<S>) {
            P.Setter = [Set, FromValue](TKestrelObject& Obj, const TKestrelPropValue& V) {
                using TArg = std::remove_cvref_t<decltype(FromValue(V))>;
                std::invoke(Set, static_cast<C&>(Obj), static_cast<ArgOf<S, TArg>>(FromValue(V)));
            };
        }
        FList.push_back(std::move(P));
        return *this;
    }

    // The setter's parameter type, so that an int64 travels into an enum or narrower integer.
    template <class S, class TFallback>
    struct SetterArg {
        using Type = TFallback;
    };
    template <class R, class K, class A, class TFallback>
    struct SetterArg<R (K::*)(A), TFallback> {
        using Type = std::remove_cvref_t<A>;
    };
    template <class S, class TFallback>
    using ArgOf = typename SetterArg<S, TFallback>::Type;

    TKestrelPropList FList;
};

}  // namespace KestrelRtti

// Registers a class's published properties while the program starts:
//   KESTREL_PUBLISHED(TMyClass, P.Integer<int32_t>("Count", "Integer", &TMyClass::Count,
//   &TMyClass::SetCount));
#define KESTREL_PUBLISHED(Class, ...)                                  \
    [[maybe_unused]] static const bool Class##_Published =             \
        KestrelRtti::RegisterProperties(Class::StaticClassInfo(), [] { \
            KestrelRtti::TPublisher<Class> P;                          \
            __VA_ARGS__;                                               \
            return P.Done();                                           \
        }())

// The published properties of a class, its ancestors' first.
class TKestrelClassRTTI {
public:
    explicit TKestrelClassRTTI(TKestrelClass AClass);

    TKestrelClass ClassType() const { return FClass; }
    int PropCount() const { return FPropCount; }
    // Raises EKestrelRTTIError outside 0..count - 1.
    const TKestrelPropInfo& Property(int Index) const;
    // Found ignoring case; raises EKestrelRTTIError when absent.
    const TKestrelPropInfo& Property(const QString& PropName) const;

    QString GetPropertyName(int Index) const { return Property(Index).Name; }
    // -1 when absent.
    int GetPropertyIndex(const QString& PropName) const;
    bool IsPropertyPublished(const QString& PropName) const { return GetPropertyIndex(PropName) >= 0; }
    bool IsPropertyReadable(int Index) const { return bool(Property(Index).Getter); }
    bool IsPropertyReadable(const QString& PropName) const { return IsPropertyReadable(IndexOf(PropName)); }
    bool IsPropertyWriteable(int Index) const { return bool(Property(Index).Setter); }
    bool IsPropertyWriteable(const QString& PropName) const { return IsPropertyWriteable(IndexOf(PropName)); }
    QString GetPropertyTypeName(int Index) const { return Property(Index).TypeName; }
    TKestrelTypeKind GetPropertyTypeKind(int Index) const { return Property(Index).Kind; }
    TKestrelTypeKind GetPropertyTypeKind(const QString& PropName) const { return Property(PropName).Kind; }
    TKestrelOrdType GetPropertyOrdType(int Index) const { return Property(Index).OrdType; }
    int64_t GetPropertyOrdDefaultValue(int Index) const { return Property(Index).DefaultValue; }
    int64_t GetPropertyOrdMinValue(int Index) const { return Property(Index).MinValue; }
    int64_t GetPropertyOrdMaxValue(int Index) const { return Property(Index).MaxValue; }
    int64_t GetPropertyInt64MinValue(int Index) const { return Property(Index).MinValue; }
    int64_t GetPropertyInt64MaxValue(int Index) const { return Property(Index).MaxValue; }
    // The name of an enumeration property's value; empty outside its range.
    QString GetPropertyEnumName(int Index, int64_t Value) const;
    // -1 for an unknown name (compared ignoring case).
    int64_t GetPropertyEnumValue(int Index, const QString& Name) const;
    // A set property's element enumeration.
    QString GetPropertySetEnumTypeName(int Index) const;
    TKestrelTypeKind GetPropertySetEnumTypeKind(int Index) const;
    TKestrelOrdType GetPropertySetEnumOrdType(int Index) const;
    int64_t GetPropertySetEnumOrdMinValue(int Index) const;
    int64_t GetPropertySetEnumOrdMaxValue(int Index) const;
    QString GetPropertySetEnumName(int Index, int64_t Value) const;
    int64_t GetPropertySetEnumValue(int Index, const QString& Name) const;
    TKestrelFloatType GetPropertyFloatType(int Index) const { return Property(Index).FloatType; }
    TKestrelClass GetPropertyClassType(int Index) const { return Property(Index).ClassType; }
    bool PropertyTypeHasName(int Index, const QString& TypeName) const;

private:
    int IndexOf(const QString& PropName) const;
    const TKestrelEnumInfo& SetElements(int Index) const;

    TKestrelClass FClass;
    int FPropCount = 0;
    std::vector<const TKestrelPropInfo*> FPropList;
};

// One object's published properties, by index or by name. The instance is not owned. A value of
// the wrong kind, an unknown enumeration or set name and a property without setter raise
// EPropertyError.
class TKestrelInstanceRTTI {
public:
    explicit TKestrelInstanceRTTI(TKestrelObject* AClassInstance);

    const TKestrelClassRTTI& ClassRTTI() const { return FClassRTTI; }
    TKestrelObject* ClassInstance() const { return FClassInstance; }

    int64_t GetOrdProperty(int Index) const;
    void SetOrdProperty(int Index, int64_t Value);
    QString GetEnumProperty(int Index) const;
    void SetEnumProperty(int Index, const QString& Value);
    QString GetSetProperty(int Index, bool Brackets) const;
    void SetSetProperty(int Index, const QString& Value);
    long double GetFloatProperty(int Index) const;
    void SetFloatProperty(int Index, long double Value);
    QString GetStringProperty(int Index) const;
    void SetStringProperty(int Index, const QString& Value);
    QString GetAnsiStringProperty(int Index) const { return GetStringProperty(Index); }
    void SetAnsiStringProperty(int Index, const QString& Value) { SetStringProperty(Index, Value); }
    QString GetWideStringProperty(int Index) const { return GetStringProperty(Index); }
    void SetWideStringProperty(int Index, const QString& Value) { SetStringProperty(Index, Value); }
    TKestrelObject* GetObjectProperty(int Index) const;
    // Frees the old object first when asked (never the new value itself).
    void SetObjectProperty(int Index, TKestrelObject* Value, bool FreeObject);
    int64_t GetInt64Property(int Index) const { return GetOrdProperty(Index); }
    void SetInt64Property(int Index, int64_t Value) { SetOrdProperty(Index, Value); }
    QVariant GetVariantProperty(int Index) const;
    void SetVariantProperty(int Index, const QVariant& Value);

    // The by-name forms (names found ignoring case).
    int64_t GetOrdProperty(const QString& Name) const { return GetOrdProperty(IndexOf(Name)); }
    void SetOrdProperty(const QString& Name, int64_t Value) { SetOrdProperty(IndexOf(Name), Value); }
    QString GetEnumProperty(const QString& Name) const { return GetEnumProperty(IndexOf(Name)); }
    void SetEnumProperty(const QString& Name, const QString& Value) { SetEnumProperty(IndexOf(Name), Value); }
    QString GetSetProperty(const QString& Name, bool Brackets) const {
        return GetSetProperty(IndexOf(Name), Brackets);
    }
    void SetSetProperty(const QString& Name, const QString& Value) { SetSetProperty(IndexOf(Name), Value); }
    long double GetFloatProperty(const QString& Name) const { return GetFloatProperty(IndexOf(Name)); }
    void SetFloatProperty(const QString& Name, long double Value) { SetFloatProperty(IndexOf(Name), Value); }
    QString GetStringProperty(const QString& Name) const { return GetStringProperty(IndexOf(Name)); }
    void SetStringProperty(const QString& Name, const QString& Value) {
        SetStringProperty(IndexOf(Name), Value);
    }
    TKestrelObject* GetObjectProperty(const QString& Name) const { return GetObjectProperty(IndexOf(Name)); }
    void SetObjectProperty(const QString& Name, TKestrelObject* Value, bool FreeObject) {
        SetObjectProperty(IndexOf(Name), Value, FreeObject);
    }
    int64_t GetInt64Property(const QString& Name) const { return GetOrdProperty(IndexOf(Name)); }
    void SetInt64Property(const QString& Name, int64_t Value) { SetOrdProperty(IndexOf(Name), Value); }
    QVariant GetVariantProperty(const QString& Name) const { return GetVariantProperty(IndexOf(Name)); }
    void SetVariantProperty(const QString& Name, const QVariant& Value) {
        SetVariantProperty(IndexOf(Name), Value);
    }

    // The name of the first object property that holds this very object, or the empty string.
    QString GetPropertyName(const TKestrelObject* Value) const;

private:
    int IndexOf(const QString& Name) const;
    template <class T>
    T Get(int Index) const;
    void Put(int Index, const TKestrelPropValue& Value);

    TKestrelClassRTTI FClassRTTI;
    TKestrelObject* FClassInstance;
};
