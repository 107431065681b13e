#pragma once

#include "KestrelClasses.h"
#include "KestrelDateTime.h"

#include <QAnyStringView>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TKestrelDataObjectWriter;
class TKestrelDataObjectReader;

// Nullable values of students and courses. The grids need a real null (an empty cell); the files and
// the model code use a reserved number instead: -1 for integers, -1.0 for floats and 0.0 for dates.
// A real value equal to the reserved one cannot be held through the typed setters: it becomes null.
// Each holds its value in place, without a variant object, because a whole-school file has millions.

class TMyAlbatrosInteger : public TKestrelObject {
    KESTREL_CLASS(TMyAlbatrosInteger, TKestrelObject)

public:
    // Null or an integer.
    QVariant Value() const;
    // Null (also an invalid variant or a blank text) stores null; numbers and numeric texts are stored as
    // integers, rounded half to even; anything else raises EInvalidCast and keeps the old value.
    void SetValue(const QVariant& AValue);
    // -1 when null.
    int32_t AsInt() const { return FIsNull ? -1 : FValue; }
    // -1 stores null.
    void SetAsInt(int32_t AValue);
    bool IsNull() const { return FIsNull; }
    void SetNull() { FIsNull = true; }
    // Empty when null, otherwise the decimal text.
    QString ToString() const;

private:
    int32_t FValue = 0;
    bool FIsNull = true;
};

class TMyAlbatrosFloat : public TKestrelObject {
    KESTREL_CLASS(TMyAlbatrosFloat, TKestrelObject)

public:
    // Null or a double.
    QVariant Value() const;
    // As TMyAlbatrosInteger::SetValue, stored as a double.
    void SetValue(const QVariant& AValue);
    // -1.0 when null.
    float AsFloat() const { return FIsNull ? -1.0f : static_cast<float>(FValue); }
    // Exactly -1.0 stores null.
    void SetAsFloat(float AValue);
    bool IsNull() const { return FIsNull; }
    void SetNull() { FIsNull = true; }
    // Empty when null, otherwise up to 15 significant digits with the settings' decimal separator.
    QString ToString() const { return ToString(KestrelUserFormatSettings()); }
    QString ToString(const TKestrelFormatSettings& Settings) const;

private:
    double FValue = 0.0;
    bool FIsNull = true;
};

class TMyAlbatrosDateTime : public TKestrelObject {
    KESTREL_CLASS(TMyAlbatrosDateTime, TKestrelObject)

public:
    // Null or the date-time serial (days since 30 December 1899) as a double.
    QVariant Value() const;
    // As TMyAlbatrosInteger::SetValue, stored as a date-time serial.
    void SetValue(const QVariant& AValue);
    // 0.0 when null.
    double AsDateTime() const { return FIsNull ? 0.0 : FValue; }
    // 0.0 stores null.
    void SetAsDateTime(double AValue);
    bool IsNull() const { return FIsNull; }
    void SetNull() { FIsNull = true; }
    // Empty when null, otherwise the date part in the settings' short date format.
    QString ToString() const { return ToString(KestrelUserFormatSettings()); }
    QString ToString(const TKestrelFormatSettings& Settings) const;

private:
    double FValue = 0.0;
    bool FIsNull = true;
};

// The sort order of a grid column.
enum class TdxSortOrder : uint8_t { soNone, soAscending, soDescending };

// How the user left a grid's columns before the grid is rebuilt: sorting, visibility and position,
// grouping. The column index passed to the constructors and Values matches the grid's items and is
// not kept.

class TSortField : public TKestrelObject {
    KESTREL_CLASS(TSortField, TKestrelObject)

public:
    TSortField() = default;
    TSortField(const QString& AName, int AIndex, int ASortIndex, TdxSortOrder ASortOrder) {
        Values(AName, AIndex, ASortIndex, ASortOrder, false);
    }
    void Clear();
    void Values(const QString& AName, int AIndex, int ASortIndex, TdxSortOrder ASortOrder, bool ClearFirst);

    QString Name;
    int SortIndex = -1;
    TdxSortOrder SortOrder = TdxSortOrder::soNone;
};

class TVisibleField : public TKestrelObject {
    KESTREL_CLASS(TVisibleField, TKestrelObject)

public:
    TVisibleField() = default;
    TVisibleField(const QString& AName, int AIndex, int AVisibleIndex, bool AVisible) {
        Values(AName, AIndex, AVisibleIndex, AVisible, false);
    }
    void Clear();
    void Values(const QString& AName, int AIndex, int AVisibleIndex, bool AVisible, bool ClearFirst);

    QString Name;
    bool Visible = true;
    int VisibleIndex = -1;
};

class TGroupField : public TKestrelObject {
    KESTREL_CLASS(TGroupField, TKestrelObject)

public:
    TGroupField() = default;
    TGroupField(const QString& AName, int AIndex, int AGroupIndex) {
        Values(AName, AIndex, AGroupIndex, false);
    }
    void Clear();
    void Values(const QString& AName, int AIndex, int AGroupIndex, bool ClearFirst);

    QString Name;
    int GroupIndex = -1;
};

// A list that owns its field records, in the order they were added.
template <class TField>
class TMyAlbatrosFieldList {
public:
    template <class... TArgs>
    TField& AddField(const TArgs&... Args) {
        FItems.push_back(std::make_unique<TField>(Args...));
        return *FItems.back();
    }
    void Clear() { FItems.clear(); }
    int Count() const { return static_cast<int>(FItems.size()); }
    TField& operator[](int Index) const { return *FItems.at(static_cast<size_t>(Index)); }

private:
    std::vector<std::unique_ptr<TField>> FItems;
};

using TSortFields = TMyAlbatrosFieldList<TSortField>;
using TVisibleFields = TMyAlbatrosFieldList<TVisibleField>;
using TGroupFields = TMyAlbatrosFieldList<TGroupField>;

// Variant equality as the model's lookups use it: null equals only null, numbers compare by value
// (3 equals 3.0), a numeric text equals its number, other values compare as texts.
bool MyAlbatrosVarEquals(const QVariant& A, const QVariant& B);

// The file form of the nullable values: the reserved number stands for null both ways.
void WriteNullableLongInt(TKestrelDataObjectWriter& AWriter, QAnyStringView TagName,
                          const TMyAlbatrosInteger& AValue);
void ReadNullableLongInt(TKestrelDataObjectReader& AReader, QAnyStringView TagName,
                         TMyAlbatrosInteger& AValue);
// The 16-bit form; a value outside its range is written truncated, as the old field width demands.
void WriteNullableSmallInt(TKestrelDataObjectWriter& AWriter, QAnyStringView TagName,
                           const TMyAlbatrosInteger& AValue);
void ReadNullableSmallInt(TKestrelDataObjectReader& AReader, QAnyStringView TagName,
                          TMyAlbatrosInteger& AValue);
void WriteNullableSingle(TKestrelDataObjectWriter& AWriter, QAnyStringView TagName,
                         const TMyAlbatrosFloat& AValue);
void ReadNullableSingle(TKestrelDataObjectReader& AReader, QAnyStringView TagName, TMyAlbatrosFloat& AValue);
void WriteNullableDate(TKestrelDataObjectWriter& AWriter, QAnyStringView TagName,
                       const TMyAlbatrosDateTime& AValue);
void ReadNullableDate(TKestrelDataObjectReader& AReader, QAnyStringView TagName, TMyAlbatrosDateTime& AValue);

// Calls Visit with std::integral_constant<std::size_t, I> for each I below Count: a field table's
// row is then known at compile time in each call, as in code written out field by field.
template <std::size_t... I, class TVisit>
void ForEachIndexOf(std::index_sequence<I...>, TVisit& Visit) {
    (Visit(std::integral_constant<std::size_t, I>{}), ...);
}
template <std::size_t Count, class TVisit>
void ForEachIndex(TVisit&& Visit) {
    ForEachIndexOf(std::make_index_sequence<Count>{}, Visit);
}

// Accessors of the data classes' fields: Name() reads, SetName() writes FName directly. A nullable
// field has a mutable Name() instead of a setter.
#define MYALBATROS_FIELD(Type, Name)    \
public:                                 \
    const Type& Name() const {          \
        return F##Name;                 \
    }                                   \
    void Set##Name(const Type& Value) { \
        F##Name = Value;                \
    }                                   \
                                        \
private:                                \
    Type F##Name{};

#define MYALBATROS_NULLABLE_FIELD(Type, Name) \
public:                                       \
    const Type& Name() const {                \
        return F##Name;                       \
    }                                         \
    Type& Name() {                            \
        return F##Name;                       \
    }                                         \
                                              \
private:                                      \
    Type F##Name;
