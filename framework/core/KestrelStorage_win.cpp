/*
 * Asks the shell for the folder and gives an empty string when the lookup fails.
 */
#include "KestrelStorage.h"

#include <windows.h>

#include <shlobj.h>

QString KestrelPreferencesFolder(TKestrelStorageType AStorageType) {
    const KNOWNFOLDERID& Id =
        AStorageType == cstSystem ? FOLDERID_ProgramFilesCommon : FOLDERID_RoamingAppData;
    PWSTR Path = nullptr;
    QString Folder;
    if (SUCCEEDED(SHGetKnownFolderPath(Id, 0, nullptr, &Path))) {
        Folder = QString::fromWCharArray(Path);
    }
    // The shell leaves freeing its buffer to the caller, even after a failure.
    CoTaskMemFree(Path);
    return Folder;
}
