/*
 * Gives the MyAlbatros folder in the user's local application data, or an empty string when
 * Windows reports no such folder.
 */
#include "uProgramLog.h"

#include <shlobj.h>
#include <windows.h>

namespace ProgramLogDetail {

QString StateFolder() {
    QString Folder;
    PWSTR Path = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &Path))) {
        Folder = QString::fromWCharArray(Path) + QStringLiteral("\\MyAlbatros");
    }
    CoTaskMemFree(Path);
    return Folder;
}

}  // namespace ProgramLogDetail
