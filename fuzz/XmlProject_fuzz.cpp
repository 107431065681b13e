/*
 * Hands the raw input bytes to the project loader as XML, with the call inside Refusable.
 */
#include "FuzzSupport.h"
#include "FuzzTargets.h"

namespace FuzzTargets {

void XmlProject(const uint8_t* Data, size_t Size) {
    Refusable([&] { LoadProject(Bytes(Data, Size), &TKestrelDataStorage::LoadFromXmlStream); });
}

}  // namespace FuzzTargets

MYALBATROS_FUZZ_ENTRY(FuzzTargets::XmlProject)
