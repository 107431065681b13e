#include "KestrelDataStorageConsts.h"

namespace KestrelDataStorageConsts {

std::span<const TKestrelResString* const> All() {
    static const TKestrelResString* const Entries[] = {
        &SObjectInstanceNil,
        &SNoClassName,
        &SClassNotRegistered,
        &SObjectClassMismatch,
        &SObjectOwnedTwice,
        &SNotXmlData,
        &SNotBinaryData,
        &SXmlTagExpected,
        &SXmlAttributeExpected,
        &SXmlNestingTooDeep,
        &SFileNotExists,
        &SPathInvalid,
        &SFileAccessDenied,
        &SNestingTooDeep,
        &SErrorCaption,
        &SLoadIncomplete,
    };
    return Entries;
}

}  // namespace KestrelDataStorageConsts
