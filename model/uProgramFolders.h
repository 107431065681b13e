#pragma once

#include <QString>
#include <QStringList>

// Where the program finds its installation's values, its shared data, the options file and the
// spell-check dictionaries. Determined once, on first use, before any window needs them.
struct TProgramFolders {
    QString ProductVersion;     // installed version, "" when not installed
    QString BinFolder;          // the administration product's program folder
    QString SharedDataFolder;   // shared data of the installation
    QString EnvironmentFolder;  // dictionaries; "Albatros.paths" may move it
    QString OptionsFolder;      // the options file; "Albatros.paths" may move it

    QString OptionsFileName() const;
    // The German dictionary in the environment folder, else the system's copy where there is one.
    QString DictionaryFileName() const;
    QString AffixFileName() const;
    QString UserDictionaryFileName() const;

    // The folders for the given installation values: environment and options folder start as the
    // shared data folder, and entries of "Albatros.paths" in ABinFolder replace them.
    static TProgramFolders Determine(const QString& AProductVersion, const QString& ABinFolder,
                                     const QString& ASharedDataFolder);
};

// The folders of this run (determined on the first call).
const TProgramFolders& ProgramFolders();

// The user's own folder for backups that cannot lie beside their file (for the user alone).
QString PrivateBackupFolder();

// The registry keys of the installation.
inline constexpr char16_t MyAlbatrosKey[] = u"Software\\Norvane\\Albatros 7 - MyAlbatros";
inline constexpr char16_t AlbatrosKey[] = u"Software\\Norvane\\Albatros 7";

// A machine-wide value of the installation: the installed settings first, then the installation's
// configuration files "MyAlbatros.conf" ("Name=Value" lines) in the platform's order; "" when none
// has it.
QString MachineSetting(const QString& Key, const QString& Name);

// The installed program's version ("ProductVersion" of the installation, read once; "" when missing),
// which new projects record.
const QString& InstalledProductVersion();

// The pass phrase of the encrypted teacher data files: MYALBATROS_XML_PASSPHRASE, else the machine
// setting "EncryptedXmlPassPhrase". Raises EMyAlbatrosError when none is configured. Never log it.
QString EncryptedXmlPassPhrase();

// Platform parts (uProgramFolders_posix.cpp / _win.cpp).
namespace ProgramFoldersDetail {
// The folder of the running program.
QString ProgramFolder();
// The shared data folder of the installation, created when missing.
QString SharedDataFolder();
// The folder of the system's spell-check dictionaries, "" where there is none.
QString SystemDictionaryFolder();
// The installation's configuration files, the first to name a value winning: on Linux the one beside
// the program (a local build) and then /etc/myalbatros/MyAlbatros.conf (the package's conffile); on
// Windows the one in the program folder.
QStringList ConfigFiles();
}  // namespace ProgramFoldersDetail
