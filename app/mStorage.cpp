/*
 * Sets up the preferences store for the current user and publishes the module through
 * StorageModule(). The first module created is the published one until it is destroyed; a later
 * one leaves that pointer alone.
 */
#include "mStorage.h"

#include "KestrelFileSystem.h"
#include "uAppConsts.h"

#include <QStringList>

namespace {

TStorageModule* TheStorageModule = nullptr;

}  // namespace

TStorageModule* StorageModule() {
    return TheStorageModule;
}

TStorageModule::TStorageModule(QObject* AOwner) : QObject(AOwner), FStorage(this) {
    if (!TheStorageModule) {
        TheStorageModule = this;
    }
    FStorage.SetLocation(cslRegistry);
    FStorage.SetStorageType(cstUser);
    FStorage.SetStoragePath(LoadResString(uAppConsts::SStoragePath));
    FStorage.SetActive(true);
}

TStorageModule::~TStorageModule() {
    if (TheStorageModule == this) {
        TheStorageModule = nullptr;
    }
}

QString TStorageModule::GetStoragePath(const QString& AKey, const QString& ASubdir, int AVersion) const {
    // With AKey "Grid", AVersion 2 gives "Grid.2"; 0 or a negative version leaves "Grid".
    const QString Key = AVersion > 0 ? AKey + u'.' + QString::number(AVersion) : AKey;
    return TKestrelFilePath::Combine(
        QStringList{QStringLiteral("Software"), FStorage.StoragePath(), ASubdir, Key},
        TKestrelPathStyle::psWindows);
}
