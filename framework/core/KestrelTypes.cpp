#include "KestrelTypes.h"

#include "KestrelConsts.h"
#include "KestrelHash.h"

namespace KestrelTypes {

namespace {

// The other object when it is of the class T (or derived from it), else none.
template <class T>
const T* SameKind(const TKestrelObject* AnObject) {
    return dynamic_cast<const T*>(AnObject);
}

}  // namespace

bool TKestrelLongInt::Equals(const TKestrelObject* AnObject) const {
    const auto* Other = SameKind<TKestrelLongInt>(AnObject);
    return Other && Other->FValue == FValue;
}

void TKestrelLongInt::SetAsString(const QString& AValue) {
    bool Ok = false;
    const int32_t Parsed = AValue.toInt(&Ok, 10);
    if (!Ok) {
        throw EConvertError(FormatResString(KestrelConsts::SInvalidInteger, {AValue}));
    }
    FValue = Parsed;
}

bool TKestrelString::Equals(const TKestrelObject* AnObject) const {
    const auto* Other = SameKind<TKestrelString>(AnObject);
    return Other && Other->FValue == FValue;
}

int TKestrelString::GetHashCode() const {
    return ElfHash(FValue);
}

bool TKestrelGuid::Equals(const TKestrelObject* AnObject) const {
    const auto* Other = SameKind<TKestrelGuid>(AnObject);
    return Other && Other->FValue == FValue;
}

}  // namespace KestrelTypes
