#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "uProject.h"

namespace FuzzTargets {

// Through the file, as the program opens a teacher data file: the whole-file checks run too.
void BinaryProject(const uint8_t* Data, size_t Size) {
    const TScratchFolder Folder;
    const QString FileName = Folder.WriteFile(QStringLiteral("fuzz.qvb7"), Bytes(Data, Size));
    Refusable([&] { KestrelMakeOwned<TMyAlbatrosProject>()->LoadFile(FileName); });
}

}  // namespace FuzzTargets

MYALBATROS_FUZZ_ENTRY(FuzzTargets::BinaryProject)
