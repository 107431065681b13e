/*
 * Works out where the program's files lie and reads its machine-wide settings. MachineSetting is
 * the base: it asks the machine-wide reader, then the configuration files. ProgramFolders() uses
 * it for the program folder, lets Determine apply "Albatros.paths" from there, and keeps the
 * result for the whole run, as InstalledProductVersion() does with the version. The file name
 * methods then only join folder and name, with a fallback to the system's dictionaries.
 * EncryptedXmlPassPhrase() is looked up anew on each call.
 */
#include "uProgramFolders.h"

#include "KestrelFileSystem.h"
#include "KestrelPreferences.h"
#include "KestrelStorage.h"
#include "KestrelXmlDocument.h"
#include "uMyAlbatrosConsts.h"
#include "uMyAlbatrosError.h"

#include <QDir>
#include <QFile>

namespace {

constexpr char16_t PathsFileName[] = u"Albatros.paths";

QString Combine(const QString& Folder, const QString& Name) {
    return TKestrelFilePath::Combine(Folder, Name);
}

// The value of Name in a "Name=Value" configuration file; lines starting with "#" are comments and
// the value is taken as written, so pass phrases need no quoting.
QString ConfigValue(const QString& FileName, const QString& Name) {
    QFile File(FileName);
    if (FileName.isEmpty() || !File.open(QIODevice::ReadOnly)) {
        return QString();
    }
    while (!File.atEnd()) {
        const QString Line = QString::fromUtf8(File.readLine()).remove(u'\r').remove(u'\n');
        // Only a "#" in the very first column makes a comment; after a blank it is part of an
        // ordinary line.
        if (Line.startsWith(u'#')) {
            continue;
        }
        const qsizetype Equals = Line.indexOf(u'=');
        // Above 0 rules out lines without "=" (-1) and with nothing before it (0). In "BinFolder =
        // /a=b" the first "=" is at 10, the name is trimmed, and the value is " /a=b" with its
        // blank and second "=". The first matching line wins, even with an empty value.
        if (Equals > 0 && Line.left(Equals).trimmed() == Name) {
            return Line.mid(Equals + 1);
        }
    }
    return QString();
}

// "Entry" elements of "Albatros.paths" that move a folder; a missing or unreadable file moves none.
void ApplyPathsFile(const QString& FileName, TProgramFolders& Folders) {
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly)) {
        return;
    }
    try {
        const TKestrelXmlDocument Document(File.readAll());
        for (const pugi::xml_node Entry : Document.Root().children("Entry")) {
            const QString Name = QString::fromUtf8(Entry.attribute("Name").value());
            const QString Value = QString::fromUtf8(Entry.attribute("Value").value());
            // A missing attribute also reads as empty, so an incomplete entry cannot blank a
            // folder. Of several entries with the same name the last one counts.
            if (Value.isEmpty()) {
                continue;
            }
            if (Name == u"AlbatrosEnvironmentFolder") {
                Folders.EnvironmentFolder = Value;
            } else if (Name == u"AlbatrosOptionsFolder") {
                Folders.OptionsFolder = Value;
            }
        }
    } catch (const EKestrelXmlParseError&) {
        // A broken paths file leaves the default folders.
    }
}

// The file in the environment folder when it is there, else the system's copy, else the former.
QString DictionaryFile(const QString& EnvironmentFolder, const QString& Name) {
    const QString Own = Combine(EnvironmentFolder, Name);
    const QString SystemFolder = ProgramFoldersDetail::SystemDictionaryFolder();
    // The empty check comes before Combine, so that a bare file name is not looked up in the
    // current folder. The result may name a file that does not exist: with no copy in either place
    // it is the path in the environment folder.
    if (QFile::exists(Own) || SystemFolder.isEmpty() || !QFile::exists(Combine(SystemFolder, Name))) {
        return Own;
    }
    return Combine(SystemFolder, Name);
}

}  // namespace

QString TProgramFolders::OptionsFileName() const {
    return Combine(OptionsFolder, QStringLiteral("MyAlbatros.opt"));
}

QString TProgramFolders::DictionaryFileName() const {
    return DictionaryFile(EnvironmentFolder, QStringLiteral("de_DE_frami.dic"));
}

QString TProgramFolders::AffixFileName() const {
    return DictionaryFile(EnvironmentFolder, QStringLiteral("de_DE_frami.aff"));
}

QString TProgramFolders::UserDictionaryFileName() const {
    return Combine(EnvironmentFolder, QStringLiteral("User.dic"));
}

TProgramFolders TProgramFolders::Determine(const QString& AProductVersion, const QString& ABinFolder,
                                           const QString& ASharedDataFolder) {
    // The shared data folder is the starting value for the last three members; the paths file has
    // to be applied afterwards for its entries to win.
    TProgramFolders Folders{AProductVersion, ABinFolder, ASharedDataFolder, ASharedDataFolder,
                            ASharedDataFolder};
    if (!ABinFolder.isEmpty()) {
        ApplyPathsFile(Combine(ABinFolder, QString::fromUtf16(PathsFileName)), Folders);
    }
    return Folders;
}

QString PrivateBackupFolder() {
    return QDir(KestrelPreferencesFolder(cstUser)).filePath(QStringLiteral("Norvane/MyAlbatros/Sicherungen"));
}

const TProgramFolders& ProgramFolders() {
    // Determined once on first use, so later changes to the settings or the paths file take effect
    // only after a restart.
    static const TProgramFolders Folders = [] {
        QString BinFolder = MachineSetting(QString::fromUtf16(AlbatrosKey), QStringLiteral("BinFolder"));
        if (BinFolder.isEmpty()) {
            BinFolder = ProgramFoldersDetail::ProgramFolder();
        }
        return TProgramFolders::Determine(InstalledProductVersion(), BinFolder,
                                          ProgramFoldersDetail::SharedDataFolder());
    }();
    return Folders;
}

const QString& InstalledProductVersion() {
    static const QString Version =
        MachineSetting(QString::fromUtf16(MyAlbatrosKey), QStringLiteral("ProductVersion"));
    return Version;
}

// The first non-empty value wins: if one file says "BinFolder=" and the next "BinFolder=/a", the
// result is "/a". Key matters only to the machine-wide reader; the files are searched by Name
// alone, so a name has to mean the same under each key.
QString MachineSetting(const QString& Key, const QString& Name) {
    QString Value = KestrelReadMachineString(Key, Name);
    const QStringList Files = ProgramFoldersDetail::ConfigFiles();
    for (auto File = Files.begin(); Value.isEmpty() && File != Files.end(); ++File) {
        Value = ConfigValue(*File, Name);
    }
    return Value;
}

QString EncryptedXmlPassPhrase() {
    // The environment variable goes before the settings. With neither set the function throws, so
    // callers never receive an empty pass phrase.
    QString Value = qEnvironmentVariable("MYALBATROS_XML_PASSPHRASE");
    if (Value.isEmpty()) {
        Value = MachineSetting(QString::fromUtf16(MyAlbatrosKey), QStringLiteral("EncryptedXmlPassPhrase"));
    }
    if (Value.isEmpty()) {
        throw EMyAlbatrosError(LoadResString(uMyAlbatrosConsts::SPassPhraseMissing));
    }
    return Value;
}
