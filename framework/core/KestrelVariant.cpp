#include "KestrelVariant.h"

bool KestrelIsNullValue(const QVariant& AValue) {
    return !AValue.isValid() || AValue.isNull();
}

bool KestrelIsNumberValue(const QVariant& AValue) {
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

bool KestrelSameValue(const QVariant& A, const QVariant& B) {
    const bool ANull = KestrelIsNullValue(A);
    const bool BNull = KestrelIsNullValue(B);
    if (ANull || BNull) {
        return ANull && BNull;
    }
    if (KestrelIsNumberValue(A) && KestrelIsNumberValue(B)) {
        return A.toDouble() == B.toDouble();
    }
    return A.toString() == B.toString();
}
