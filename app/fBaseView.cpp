#include "fBaseView.h"

#include "uAppConsts.h"

void TBaseView::SetupForm() {
    TBaseForm::SetupForm();
    StorageSubdir = LoadResString(uAppConsts::SViewsStorageSubdir);
}
