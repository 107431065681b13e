#include "KestrelDataStorageConsts.h"

namespace KestrelDataStorageConsts {

std::span<const TKestrelResString* const> All() {
    static const TKestrelResString* const Entries[] = {
        &SObjectInstanceNil,    &SNoClassName,    &SClassNotRegistered, &SObjectClassMismatch,
        &SObjectOwnedTwice,     &SNestingTooDeep, &SNotXmlData,         &SXmlTagExpected,
        &SXmlAttributeExpected, &SFileNotExists,  &SPathInvalid,        &SFileAccessDenied,
        &SErrorCaption,
    };
    return Entries;
}

}  // namespace KestrelDataStorageConsts
