#include "uProgramFolders.h"

#include <QDir>

#include <iterator>

#include <shlobj.h>
#include <windows.h>

namespace ProgramFoldersDetail {

QString ProgramFolder() {
    wchar_t Buffer[32768];
    const DWORD Length = GetModuleFileNameW(nullptr, Buffer, static_cast<DWORD>(std::size(Buffer)));
    const QString Path = QString::fromWCharArray(Buffer, static_cast<qsizetype>(Length));
    return QDir::toNativeSeparators(Path.left(Path.lastIndexOf(u'\\')));
}

QString SharedDataFolder() {
    QString Folder = qEnvironmentVariable("MYALBATROS_DATA_DIR");
    if (Folder.isEmpty()) {
        PWSTR Path = nullptr;
        if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_ProgramData, 0, nullptr, &Path))) {
            Folder = QString::fromWCharArray(Path) + QStringLiteral("\\Norvane\\Albatros 7");
        }
        // The buffer belongs to the caller whether or not the call succeeded, and CoTaskMemFree
        // accepts null.
        CoTaskMemFree(Path);
    }
    // The folder is still empty when the lookup of ProgramData failed; then nothing is created and
    // the caller gets an empty string.
    if (!Folder.isEmpty()) {
        QDir().mkpath(Folder);
    }
    return Folder;
}

// Windows has no shared dictionaries: the installation brings its own beside the program.
QString SystemDictionaryFolder() {
    return ProgramFolder() + QStringLiteral("\\dictionaries");
}

// After the registry, the settings file that the installer puts into the program folder.
QStringList ConfigFiles() {
    return {ProgramFolder() + QStringLiteral("\\MyAlbatros.conf")};
}

}  // namespace ProgramFoldersDetail
