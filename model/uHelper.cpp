/*
 * Implements the nullable values, the records of grid column state, the variant comparison and the
 * file access of the nullable values. Grid input enters through SetValue, which accepts blanks and
 * numeric texts; files and model code use the typed setters, where a reserved number means null.
 * The Read and Write functions rely on that pairing: the typed getter turns null into the reserved
 * number and the typed setter turns it back. FValue has no meaning while FIsNull is set.
 */
#include "uHelper.h"

#include "KestrelConsts.h"
#include "KestrelDataStorage.h"
#include "KestrelExceptions.h"
#include "KestrelTextForms.h"
#include "KestrelVariant.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

// A grid cell without value: null, or a text of blanks only.
bool IsEmptyCell(const QVariant& AValue) {
    return KestrelVarIsNull(AValue) ||
           (AValue.typeId() == QMetaType::QString && AValue.toString().trimmed().isEmpty());
}

// Infinity and NaN are refused like texts that are no number. The setters call this before they
// assign anything, so a raised exception leaves the old value intact.
double NumberOrRaise(const QVariant& AValue) {
    const std::optional<double> Number = KestrelVarToNumber(AValue);
    if (!Number || !std::isfinite(*Number)) {
        RaiseInvalidCast();
    }
    return *Number;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------

QVariant TMyAlbatrosInteger::Value() const {
    return FIsNull ? QVariant() : QVariant(FValue);
}

void TMyAlbatrosInteger::SetValue(const QVariant& AValue) {
    if (IsEmptyCell(AValue)) {
        SetNull();
        return;
    }
    // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    const double Rounded = std::nearbyint(NumberOrRaise(AValue));
    // The range is checked after rounding and before the cast, since casting a double outside the
    // range of int32_t is undefined. 2147483647.4 rounds down and fits; 2147483647.6 rounds up to
    // 2147483648 and raises.
    if (Rounded < std::numeric_limits<int32_t>::min() || Rounded > std::numeric_limits<int32_t>::max()) {
        RaiseInvalidCast();
    }
    FValue = static_cast<int32_t>(Rounded);
    FIsNull = false;
}

void TMyAlbatrosInteger::SetAsInt(int32_t AValue) {
    FValue = AValue;
    FIsNull = AValue == -1;
}

QString TMyAlbatrosInteger::ToString() const {
    return FIsNull ? QString() : QString::number(FValue);
}

// ---------------------------------------------------------------------------------------------------------

QVariant TMyAlbatrosFloat::Value() const {
    return FIsNull ? QVariant() : QVariant(FValue);
}

void TMyAlbatrosFloat::SetValue(const QVariant& AValue) {
    if (IsEmptyCell(AValue)) {
        SetNull();
        return;
    }
    // The full double is kept here; precision is lost only when AsFloat narrows it.
    FValue = NumberOrRaise(AValue);
    FIsNull = false;
}

void TMyAlbatrosFloat::SetAsFloat(float AValue) {
    FValue = AValue;
    // The comparison is exact: -1.0 becomes null, while -1.5 or -0.5 stays a value.
    FIsNull = AValue == -1.0f;
}

QString TMyAlbatrosFloat::ToString(const TKestrelFormatSettings& Settings) const {
    if (FIsNull) {
        return QString();
    }
    QString Text = KestrelTextForms::DoubleToText(FValue);
    // Only the decimal point is exchanged; no thousands separators are added.
    Text.replace(u'.', Settings.DecimalSeparator);
    return Text;
}

// ---------------------------------------------------------------------------------------------------------

QVariant TMyAlbatrosDateTime::Value() const {
    return FIsNull ? QVariant() : QVariant(FValue);
}

void TMyAlbatrosDateTime::SetValue(const QVariant& AValue) {
    if (IsEmptyCell(AValue)) {
        SetNull();
        return;
    }
    FValue = NumberOrRaise(AValue);
    FIsNull = false;
}

void TMyAlbatrosDateTime::SetAsDateTime(double AValue) {
    FValue = AValue;
    // The serial 0.0, which is midnight of 30 December 1899, therefore cannot be stored as a date
    // through this setter.
    FIsNull = AValue == 0.0;
}

QString TMyAlbatrosDateTime::ToString(const TKestrelFormatSettings& Settings) const {
    return FIsNull ? QString() : KestrelFormatDateTime(QStringLiteral("ddddd"), FValue, Settings);
}

// ---------------------------------------------------------------------------------------------------------

void TSortField::Clear() {
    // These are the member initialisers' values, so a cleared record equals a newly constructed
    // one. The same holds for the two other records, and a changed default must be changed in both
    // places.
    Name.clear();
    SortIndex = -1;
    SortOrder = TdxSortOrder::soNone;
}

void TSortField::Values(const QString& AName, int, int ASortIndex, TdxSortOrder ASortOrder, bool ClearFirst) {
    if (ClearFirst) {
        Clear();
    }
    Name = AName;
    SortIndex = ASortIndex;
    SortOrder = ASortOrder;
}

void TVisibleField::Clear() {
    Name.clear();
    // A cleared column counts as visible; hiding it takes an explicit Values call.
    Visible = true;
    VisibleIndex = -1;
}

void TVisibleField::Values(const QString& AName, int, int AVisibleIndex, bool AVisible, bool ClearFirst) {
    if (ClearFirst) {
        Clear();
    }
    Name = AName;
    VisibleIndex = AVisibleIndex;
    Visible = AVisible;
}

void TGroupField::Clear() {
    Name.clear();
    GroupIndex = -1;
}

void TGroupField::Values(const QString& AName, int, int AGroupIndex, bool ClearFirst) {
    if (ClearFirst) {
        Clear();
    }
    Name = AName;
    GroupIndex = AGroupIndex;
}

// ---------------------------------------------------------------------------------------------------------

bool MyAlbatrosVarEquals(const QVariant& A, const QVariant& B) {
    // Null is settled before any conversion, so null equals neither 0 nor an empty text that is
    // not itself null.
    const bool ANull = KestrelVarIsNull(A);
    const bool BNull = KestrelVarIsNull(B);
    if (ANull || BNull) {
        return ANull && BNull;
    }
    const std::optional<double> ANumber = KestrelVarToNumber(A);
    const std::optional<double> BNumber = KestrelVarToNumber(B);
    // Both sides must convert for the numeric comparison, which is exact and has no tolerance. The
    // number 3 against "abc" falls through to the texts "3" and "abc" and is unequal.
    if (ANumber && BNumber) {
        return *ANumber == *BNumber;
    }
    return A.toString() == B.toString();
}

void WriteNullableLongInt(TKestrelDataObjectWriter& AWriter, QAnyStringView TagName,
                          const TMyAlbatrosInteger& AValue) {
    // Null is written as -1, so the tag is passed to the writer either way.
    AWriter.WriteLongInt(TagName, AValue.AsInt());
}

void ReadNullableLongInt(TKestrelDataObjectReader& AReader, QAnyStringView TagName,
                         TMyAlbatrosInteger& AValue) {
    // The current value goes in as the reader's second argument, with null as -1; a result of -1
    // makes the field null again.
    AValue.SetAsInt(AReader.ReadLongInt(TagName, AValue.AsInt()));
}

void WriteNullableSmallInt(TKestrelDataObjectWriter& AWriter, QAnyStringView TagName,
                           const TMyAlbatrosInteger& AValue) {
    // The cast keeps the low 16 bits: 70000 is written as 70000 - 65536 = 4464.
    AWriter.WriteSmallInt(TagName, static_cast<int16_t>(AValue.AsInt()));
}

void ReadNullableSmallInt(TKestrelDataObjectReader& AReader, QAnyStringView TagName,
                          TMyAlbatrosInteger& AValue) {
    AValue.SetAsInt(AReader.ReadSmallInt(TagName, static_cast<int16_t>(AValue.AsInt())));
}

void WriteNullableSingle(TKestrelDataObjectWriter& AWriter, QAnyStringView TagName,
                         const TMyAlbatrosFloat& AValue) {
    // The file holds single precision, so further digits of the stored double do not survive a
    // save.
    AWriter.WriteSingle(TagName, AValue.AsFloat());
}

void ReadNullableSingle(TKestrelDataObjectReader& AReader, QAnyStringView TagName, TMyAlbatrosFloat& AValue) {
    AValue.SetAsFloat(AReader.ReadSingle(TagName, AValue.AsFloat()));
}

void WriteNullableDate(TKestrelDataObjectWriter& AWriter, QAnyStringView TagName,
                       const TMyAlbatrosDateTime& AValue) {
    AWriter.WriteDate(TagName, AValue.AsDateTime());
}

void ReadNullableDate(TKestrelDataObjectReader& AReader, QAnyStringView TagName,
                      TMyAlbatrosDateTime& AValue) {
    // A date read as 0.0 becomes null, the counterpart of what WriteNullableDate writes for null.
    AValue.SetAsDateTime(AReader.ReadDate(TagName, AValue.AsDateTime()));
}
