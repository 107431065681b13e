#include "fBaseForm.h"

#include "mStorage.h"
#include "uAppConsts.h"

TBaseForm::TBaseForm(QWidget* AOwner) : TKestrelForm(AOwner) {}

QString TBaseForm::GetStoragePath() const {
    const TStorageModule* Module = StorageModule();
    return Module ? Module->GetStoragePath(StorageKey(), StorageSubdir, StorageVersion) : QString();
}

// The steps run before the stored properties are loaded, so the handlers bound in SetupForm
// receive the stored layout.
void TBaseForm::FormCreate() {
    IsInitialized = false;
    StorageFormdir = LoadResString(uAppConsts::SFormsStorageDir);
    SetStorage(StorageModule() ? &StorageModule()->Storage() : nullptr);
    SetStorePlacement(false);
    CreateData();
    SetupForm();
    UpdateCommands();
}

void TBaseForm::FormShow() {
    ActivateForm();
    IsInitialized = true;
}

void TBaseForm::FormDestroy() {
    FreeData();
    ReleaseForm();
}
