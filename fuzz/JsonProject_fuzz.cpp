#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "KestrelStreams.h"
#include "uProject.h"

namespace FuzzTargets {

void JsonProject(const uint8_t* Data, size_t Size) {
    Refusable([&] {
        TKestrelMemoryStream Stream(Bytes(Data, Size));
        KestrelMakeOwned<TMyAlbatrosProject>()->LoadFromJsonStream(Stream);
    });
}

}  // namespace FuzzTargets

MYALBATROS_FUZZ_ENTRY(FuzzTargets::JsonProject)
