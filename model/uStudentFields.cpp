/*
 * Checks at compile time that each field's row stands at its identifier's index, which
 * TStudentFields::Of relies on.
 */
#include "uStudentFields.h"

namespace {

constexpr bool FieldsAreInTheirIdsOrder() {
    for (std::size_t I = 0; I < TStudentFields::Count; ++I) {
        if (static_cast<std::size_t>(TStudentFields::Fields[I].Id) != I) {
            return false;
        }
    }
    return true;
}
static_assert(FieldsAreInTheirIdsOrder());

}  // namespace
