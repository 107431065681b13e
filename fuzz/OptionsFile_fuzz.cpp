#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "uOptions.h"

namespace FuzzTargets {

// Through the file, as the program reads it, on an instance of its own (not the process-wide one).
void OptionsFile(const uint8_t* Data, size_t Size) {
    const TScratchFolder Folder;
    const QString FileName = Folder.WriteFile(QStringLiteral("MyAlbatros.opt"), Bytes(Data, Size));
    Refusable([&] {
        KestrelMakeOwned<TMyAlbatrosOptions>()->LoadFromFile(FileName, TKestrelDataStorageFormat::dsfXml);
    });
}

}  // namespace FuzzTargets

MYALBATROS_FUZZ_ENTRY(FuzzTargets::OptionsFile)
