#include "KestrelVariant.h"

#include <QString>

bool KestrelVarIsNull(const QVariant& AValue) {
    return !AValue.isValid() || AValue.isNull();
}

std::optional<double> KestrelVarToNumber(const QVariant& AValue) {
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
            return AValue.toDouble();
        case QMetaType::QString: {
            bool Ok = false;
            const double Number = AValue.toString().trimmed().toDouble(&Ok);
            return Ok ? std::optional<double>(Number) : std::nullopt;
        }
        default:
            return std::nullopt;
    }
}
