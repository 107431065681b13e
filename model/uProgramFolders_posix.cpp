#include "uProgramFolders.h"

#include "KestrelFileReplace.h"

#include <QDir>
#include <QFileInfo>

namespace ProgramFoldersDetail {

QString ProgramFolder() {
    // "/proc/self/exe" is a link to the running program; resolving it first gives the folder of
    // the real file, even when the program was started through a symbolic link.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

// There is no writable machine-wide data folder: the user's data folder stands in for it.
QString SharedDataFolder() {
    QString Folder = qEnvironmentVariable("MYALBATROS_DATA_DIR");
    if (Folder.isEmpty()) {
        QString DataHome = qEnvironmentVariable("XDG_DATA_HOME");
        if (DataHome.isEmpty()) {
            DataHome = QDir::homePath() + QStringLiteral("/.local/share");
        }
        Folder = DataHome + QStringLiteral("/Norvane/Albatros 7");
    }
    // It holds the user's options and dictionary: a folder the program makes is for the user alone.
    KestrelCreateFolderOf(QDir(Folder).filePath(QStringLiteral("MyAlbatros.opt")),
                          TKestrelNewFileAccess::nfaPrivate);
    return Folder;
}

QString SystemDictionaryFolder() {
    return QStringLiteral("/usr/share/hunspell");
}

// A local build keeps its settings beside its programs; the package installs none into /usr/bin.
QStringList ConfigFiles() {
    return {ProgramFolder() + QStringLiteral("/MyAlbatros.conf"),
            QStringLiteral("/etc/myalbatros/MyAlbatros.conf")};
}

}  // namespace ProgramFoldersDetail
