/*
 * Picks the Linux folders for preferences and per-machine state from the session's environment,
 * without creating them.
 */
#include "KestrelStorage.h"

#include <QDir>
#include <QStandardPaths>

QString KestrelPreferencesFolder(TKestrelStorageType AStorageType) {
    if (AStorageType == cstSystem) {
        return QStringLiteral("/etc/xdg");
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString KestrelUserStateFolder() {
    const QString StateHome = qEnvironmentVariable("XDG_STATE_HOME");
    // A variable set to empty text counts as unset.
    return StateHome.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/state") : StateHome;
}
