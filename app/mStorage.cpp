#include "mStorage.h"

#include "KestrelFileSystem.h"
#include "uAppConsts.h"

#include <QStringList>

TStorageModule::TStorageModule(QObject* AOwner) : QObject(AOwner), FStorage(this) {
    FStorage.SetLocation(cslRegistry);
    FStorage.SetStorageType(cstUser);
    FStorage.SetStoragePath(LoadResString(uAppConsts::SStoragePath));
    FStorage.SetActive(true);
}

QString TStorageModule::GetStoragePath(const QString& AKey, const QString& ASubdir, int AVersion) const {
    const QString Key = AVersion > 0 ? AKey + u'.' + QString::number(AVersion) : AKey;
    return TKestrelFilePath::Combine(
        QStringList{QStringLiteral("Software"), FStorage.StoragePath(), ASubdir, Key},
        TKestrelPathStyle::psWindows);
}
