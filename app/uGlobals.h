#pragma once

#include "uMyAlbatrosTypes.h"

class TBaseView;
class TMyAlbatrosDocument;
class TMyAlbatrosProject;

// The open teacher data file, or none. Views, dialogs and data sources read and change the data
// through it and never own it.
TMyAlbatrosProject* CurrentProject();
// Only the main window, which owns the project, sets it.
void SetCurrentProject(TMyAlbatrosProject* Project);

// The document of the main window, or none: the views listen to it for changes and reloads.
TMyAlbatrosDocument* CurrentDocument();
void SetCurrentDocument(TMyAlbatrosDocument* Document);
// Whether the open file may only be looked at: nothing in it is edited.
bool DocumentReadOnly();

// The view of each kind while it is embedded, or none. A view sets its own entry when it is set up
// and clears it when it is released; the main window routes its commands through them.
TBaseView* LiveView(TMyAlbatrosViews View);
void SetLiveView(TMyAlbatrosViews View, TBaseView* Form);
