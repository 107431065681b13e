#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "uProject.h"

#include <cstdlib>

namespace FuzzTargets {

namespace {

QByteArray BinaryOf(TMyAlbatrosProject& Project) {
    TKestrelMemoryStream Stream;
    Project.SaveToBinStream(Stream);
    return Stream.Extract();
}

}  // namespace

// Through the file, as the program opens a teacher data file: the whole-file checks run too. What
// opens saves, and what it saves loads again and saves the same bytes.
void BinaryProject(const uint8_t* Data, size_t Size) {
    const TScratchFolder Folder;
    const QString FileName = Folder.WriteFile(QStringLiteral("fuzz.qvb7"), Bytes(Data, Size));
    TKestrelOwned<TMyAlbatrosProject> Project = KestrelMakeOwned<TMyAlbatrosProject>();
    bool Loaded = false;
    Refusable([&] {
        Project->LoadFile(FileName);
        Loaded = true;
    });
    if (!Loaded) {
        return;
    }
    const QByteArray Saved = BinaryOf(*Project);
    TKestrelOwned<TMyAlbatrosProject> Again = KestrelMakeOwned<TMyAlbatrosProject>();
    TKestrelMemoryStream Stream(Saved);
    Again->LoadFromBinStream(Stream);
    if (BinaryOf(*Again) != Saved) {
        std::abort();
    }
}

}  // namespace FuzzTargets

MYALBATROS_FUZZ_ENTRY(FuzzTargets::BinaryProject)
