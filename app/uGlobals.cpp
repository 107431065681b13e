/*
 * Holds bare pointers to the current project, document and live views at file scope; the setters
 * merely store an address, so an entry must be set back to null before its object is destroyed.
 */
#include "uGlobals.h"

#include "uDocument.h"

#include <array>
#include <cstddef>

namespace {

TMyAlbatrosProject* TheCurrentProject = nullptr;
TMyAlbatrosDocument* TheCurrentDocument = nullptr;
std::array<TBaseView*, 3> TheLiveViews{};

std::size_t IndexOf(TMyAlbatrosViews View) {
    return static_cast<std::size_t>(View);
}

}  // namespace

TMyAlbatrosProject* CurrentProject() {
    return TheCurrentProject;
}

void SetCurrentProject(TMyAlbatrosProject* Project) {
    TheCurrentProject = Project;
}

TMyAlbatrosDocument* CurrentDocument() {
    return TheCurrentDocument;
}

void SetCurrentDocument(TMyAlbatrosDocument* Document) {
    TheCurrentDocument = Document;
}

bool DocumentReadOnly() {
    return TheCurrentDocument != nullptr && TheCurrentDocument->ReadOnly();
}

TBaseView* LiveView(TMyAlbatrosViews View) {
    // A kind numbered 3 or more has no slot: reading it gives null, setting it is ignored.
    return IndexOf(View) < TheLiveViews.size() ? TheLiveViews[IndexOf(View)] : nullptr;
}

void SetLiveView(TMyAlbatrosViews View, TBaseView* Form) {
    if (IndexOf(View) < TheLiveViews.size()) {
        TheLiveViews[IndexOf(View)] = Form;
    }
}
