#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "uProject.h"

namespace FuzzTargets {

// The encrypted kind's load without the file: decrypt, check for XML, read.
void EncryptedProject(const uint8_t* Data, size_t Size) {
    UseFuzzPassPhrase();
    Refusable([&] {
        LoadProject(DecryptProjectXml(Bytes(Data, Size), QStringLiteral("fuzz.qvbx")),
                    &TKestrelDataStorage::LoadFromXmlStream);
    });
}

}  // namespace FuzzTargets

MYALBATROS_FUZZ_ENTRY(FuzzTargets::EncryptedProject)
