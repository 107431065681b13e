/*
 * Feeds the bytes from memory, without a scratch file, to the project's JSON stream load.
 */
#include "FuzzSupport.h"
#include "FuzzTargets.h"

namespace FuzzTargets {

void JsonProject(const uint8_t* Data, size_t Size) {
    Refusable([&] { LoadProject(Bytes(Data, Size), &TKestrelDataStorage::LoadFromJsonStream); });
}

}  // namespace FuzzTargets

MYALBATROS_FUZZ_ENTRY(FuzzTargets::JsonProject)
