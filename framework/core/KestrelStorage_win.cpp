#include "KestrelStorage.h"

#include <QDir>

#include <windows.h>

#include <shlobj.h>

namespace {

QString KnownFolder(const KNOWNFOLDERID& Id) {
    PWSTR Path = nullptr;
    QString Folder;
    if (SUCCEEDED(SHGetKnownFolderPath(Id, 0, nullptr, &Path))) {
        Folder = QString::fromWCharArray(Path);
    }
    CoTaskMemFree(Path);
    return Folder;
}

// The folder the variable names, as Windows sets it for the user's session (and a test for the
// programs it starts), else the known folder. A relative value would depend on the current folder and
// counts as unset.
QString UserFolder(const char* Variable, const KNOWNFOLDERID& Id) {
    const QString Set = qEnvironmentVariable(Variable);
    if (!Set.isEmpty() && QDir::isAbsolutePath(Set)) {
        return QDir::toNativeSeparators(Set);
    }
    return KnownFolder(Id);
}

}  // namespace

QString KestrelPreferencesFolder(TKestrelStorageType AStorageType) {
    return AStorageType == cstSystem ? KnownFolder(FOLDERID_ProgramFilesCommon)
                                     : UserFolder("APPDATA", FOLDERID_RoamingAppData);
}

QString KestrelUserStateFolder() {
    return UserFolder("LOCALAPPDATA", FOLDERID_LocalAppData);
}
