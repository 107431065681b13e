#include "uViews.h"

#include "fStudentsView.h"
#include "fWelcomeView.h"

std::optional<TKestrelFormClass> ViewClass(TMyAlbatrosViews View) {
    switch (View) {
        case TMyAlbatrosViews::viewWelcome:
            return TKestrelFormClass::Of<TWelcomeView>();
        case TMyAlbatrosViews::viewStudents:
            return TKestrelFormClass::Of<TStudentsView>();
        case TMyAlbatrosViews::viewSubjects:
            break;
    }
    return std::nullopt;
}
