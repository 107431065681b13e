#include "KestrelDataStorageConsts.h"

namespace KestrelDataStorageConsts {

std::span<const TKestrelResString* const> All() {
    // One entry per line keeps merges of new texts simple.
    // clang-format off
    static const TKestrelResString* const Entries[] = {
        &SObjectInstanceNil,
        &SNoClassName,
        &SClassNotRegistered,
        &SObjectClassMismatch,
        &SObjectOwnedTwice,
        &SNotXmlData,
        &SNotBinaryData,
        &SNotJsonData,
        &SJsonSyntaxError,
        &SJsonNestingTooDeep,
        &SJsonNoObject,
        &SJsonFileError,
        &SJsonMemberExpected,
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
    // clang-format on
    return Entries;
}

}  // namespace KestrelDataStorageConsts
