/*
 * Sorts variants into null, number and text; the comparison tries those classes in that order.
 */
#include "KestrelVariant.h"

#include <QString>

bool KestrelVarIsNull(const QVariant& AValue) {
    return !AValue.isValid() || AValue.isNull();
}

bool KestrelVarIsNumber(const QVariant& AValue) {
    switch (AValue.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Long:
        case QMetaType::ULong:
            return true;
        default:
            return false;
    }
}

std::optional<double> KestrelVarToNumber(const QVariant& AValue) {
    if (KestrelVarIsNumber(AValue)) {
        return AValue.toDouble();
    }
    if (AValue.typeId() == QMetaType::QString) {
        bool Ok = false;
        const double Number = AValue.toString().trimmed().toDouble(&Ok);
        return Ok ? std::optional<double>(Number) : std::nullopt;
    }
    return std::nullopt;
}

bool KestrelVarSame(const QVariant& A, const QVariant& B) {
    const bool ANull = KestrelVarIsNull(A);
    const bool BNull = KestrelVarIsNull(B);
    // Settled before the text comparison, where an invalid variant would turn into an empty text
    // and equal one.
    if (ANull || BNull) {
        return ANull && BNull;
    }
    if (KestrelVarIsNumber(A) && KestrelVarIsNumber(B)) {
        return A.toDouble() == B.toDouble();
    }
    // A number against a text ends here too: the integer 3 equals "3" but not "3.0".
    return A.toString() == B.toString();
}
