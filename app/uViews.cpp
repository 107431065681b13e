#include "uViews.h"

#include "fWelcomeView.h"

std::optional<TKestrelFormClass> ViewClass(TMyAlbatrosViews View) {
    switch (View) {
        case TMyAlbatrosViews::viewWelcome:
            return TKestrelFormClass::Of<TWelcomeView>();
        case TMyAlbatrosViews::viewSubjects:
        case TMyAlbatrosViews::viewStudents:
            break;
    }
    return std::nullopt;
}
