/*
 * Maps each view that has a form to the class the caller can embed, without creating the form
 * itself.
 */
#include "uViews.h"

#include "fStudentsView.h"
#include "fSubjectsView.h"
#include "fWelcomeView.h"

std::optional<TKestrelFormClass> ViewClass(TMyAlbatrosViews View) {
    switch (View) {
        case TMyAlbatrosViews::viewWelcome:
            return TKestrelFormClass::Of<TWelcomeView>();
        case TMyAlbatrosViews::viewStudents:
            return TKestrelFormClass::Of<TStudentsView>();
        case TMyAlbatrosViews::viewSubjects:
            return TKestrelFormClass::Of<TSubjectsView>();
    }
    // Reached for any view without a case above, so a new view stays empty until it gets one.
    return std::nullopt;
}
