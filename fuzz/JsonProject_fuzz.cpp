#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "uProject.h"

#include <cstdlib>

namespace FuzzTargets {

namespace {

QByteArray JsonOf(TMyAlbatrosProject& Project) {
    TKestrelMemoryStream Stream;
    Project.SaveToJsonStream(Stream);
    return Stream.Extract();
}

}  // namespace

// A text that loads also saves, and what it saves loads again and saves the same: nothing of a file
// that opens is lost on its next save. Only the first load may refuse.
void JsonProject(const uint8_t* Data, size_t Size) {
    TKestrelOwned<TMyAlbatrosProject> Project = KestrelMakeOwned<TMyAlbatrosProject>();
    bool Loaded = false;
    Refusable([&] {
        TKestrelMemoryStream Stream(Bytes(Data, Size));
        Project->LoadFromJsonStream(Stream);
        Loaded = true;
    });
    if (!Loaded) {
        return;
    }
    const QByteArray Saved = JsonOf(*Project);
    TKestrelOwned<TMyAlbatrosProject> Again = KestrelMakeOwned<TMyAlbatrosProject>();
    TKestrelMemoryStream Stream(Saved);
    Again->LoadFromJsonStream(Stream);
    if (JsonOf(*Again) != Saved) {
        std::abort();
    }
}

}  // namespace FuzzTargets

MYALBATROS_FUZZ_ENTRY(FuzzTargets::JsonProject)
