/*
 * The system folder is fixed, while the user folder follows Qt's generic configuration location.
 */
#include "KestrelStorage.h"

#include <QStandardPaths>

QString KestrelPreferencesFolder(TKestrelStorageType AStorageType) {
    if (AStorageType == cstSystem) {
        return QStringLiteral("/etc/xdg");
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}
