/*
 * Checks how the program finds its folders, its dictionary files, its pass phrase and its machine
 * settings. Most tests hand temporary folders to TProgramFolders::Determine and compare the names
 * built from the result, with or without an Albatros.paths file in the second folder. Where
 * environment variables decide, a TEnvironment object is kept in scope for as long as its value
 * has to apply. Expected paths are written with "/", so names made by the program pass through
 * Slashed first.
 */
#include "uProgramFolders.h"

#include "uMyAlbatrosError.h"
#include "uProjectTestData.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// ASSERT_TRUE needs a function returning void, and its failure ends only this helper, not the
// calling test. The file is closed when the function returns, so the content is on disk before the
// code under test reads it.
void WriteFile(const QString& Name, const QByteArray& Content) {
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Content);
}

using ProjectTest::TEnvironment;

// A path the program made, with "/" where Windows writes "\\".
QString Slashed(const QString& Made) {
    return QDir::fromNativeSeparators(Made);
}

}  // namespace

TEST(uProgramFolders, WithoutPathsFileEveryFolderIsTheSharedDataFolder) {
    const QTemporaryDir Bin;
    // Bin is an empty folder, so no paths file can redirect anything.
    const TProgramFolders Folders = TProgramFolders::Determine("7.1", Bin.path(), "/data/shared");
    EXPECT_EQ(Folders.ProductVersion, u"7.1");
    EXPECT_EQ(Folders.EnvironmentFolder, u"/data/shared");
    EXPECT_EQ(Slashed(Folders.OptionsFileName()), u"/data/shared/MyAlbatros.opt");
    EXPECT_EQ(Slashed(Folders.UserDictionaryFileName()), u"/data/shared/User.dic");
}

TEST(uProgramFolders, DictionariesComeFromTheEnvironmentFolderFirst) {
    const QTemporaryDir Shared;
    const TProgramFolders Folders = TProgramFolders::Determine("", "", Shared.path());
    const QString System = ProgramFoldersDetail::SystemDictionaryFolder() + "/de_DE_frami.dic";
    // The shared folder is still empty here, so the result depends on the machine: the system
    // dictionary where one is installed, otherwise the path in the shared folder although no such
    // file exists yet.
    EXPECT_EQ(Slashed(Folders.DictionaryFileName()),
              Slashed(QFile::exists(System) ? System : Shared.filePath("de_DE_frami.dic")));
    // With the files in place the environment folder wins, even on a machine that has the system
    // dictionary.
    WriteFile(Shared.filePath("de_DE_frami.dic"), "1\nHaus\n");
    WriteFile(Shared.filePath("de_DE_frami.aff"), "SET UTF-8\n");
    EXPECT_EQ(Slashed(Folders.DictionaryFileName()), Shared.filePath("de_DE_frami.dic"));
    EXPECT_EQ(Slashed(Folders.AffixFileName()), Shared.filePath("de_DE_frami.aff"));
}

TEST(uProgramFolders, ThePathsFileMovesTheFoldersItNamesWithAValue) {
    // Four cases: both folders named, an empty value beside an unknown name, XML that breaks off,
    // and a value taken from an entity declared in a DOCTYPE. The last three leave both folders at
    // the shared one and raise nothing.
    const struct {
        const char* Xml;
        const char* Environment;
        const char* Options;
    } Cases[] = {
        {"<Paths><Entry Name=\"AlbatrosEnvironmentFolder\" Value=\"/env\"/>"
         "<Entry Name=\"AlbatrosOptionsFolder\" Value=\"/opt\"/></Paths>",
         "/env", "/opt"},
        {"<Paths><Entry Name=\"AlbatrosOptionsFolder\" Value=\"\"/><Entry Name=\"Other\" "
         "Value=\"/x\"/></Paths>",
         "/shared", "/shared"},
        {"<Paths><Entry Name=\"AlbatrosOptionsFolder\" Value=\"/opt\"", "/shared", "/shared"},
        {"<!DOCTYPE x [<!ENTITY e \"/evil\">]><Paths><Entry Name=\"AlbatrosOptionsFolder\" "
         "Value=\"&e;\"/></Paths>",
         "/shared", "/shared"},
    };
    for (const auto& Case : Cases) {
        const QTemporaryDir Bin;
        WriteFile(Bin.filePath("Albatros.paths"), Case.Xml);
        const TProgramFolders Folders = TProgramFolders::Determine("", Bin.path(), "/shared");
        EXPECT_EQ(Folders.EnvironmentFolder, QString::fromUtf8(Case.Environment)) << Case.Xml;
        EXPECT_EQ(Folders.OptionsFolder, QString::fromUtf8(Case.Options)) << Case.Xml;
    }
}

TEST(uProgramFolders, TheSharedDataFolderIsMadeOnFirstUseAndCanBeOverridden) {
    const QTemporaryDir Home;
    // Neither "daten" nor the folder below it exists yet, so the call has to make the parent as
    // well.
    const QString Data = Home.filePath("daten/Albatros");
    const TEnvironment Override("MYALBATROS_DATA_DIR", Data.toUtf8());
    EXPECT_EQ(ProgramFoldersDetail::SharedDataFolder(), Data);
    EXPECT_TRUE(QDir(Data).exists());

    // Set while Override is still in scope; from here on the earlier folder must no longer be
    // returned.
    const TEnvironment NoOverride("MYALBATROS_DATA_DIR", QByteArray());
#ifdef _WIN32
    // The common application data of the machine.
    EXPECT_TRUE(Slashed(ProgramFoldersDetail::SharedDataFolder()).endsWith(u"/Norvane/Albatros 7"));
    EXPECT_TRUE(QDir(ProgramFoldersDetail::SharedDataFolder()).exists());
#else
    // The expected path then lies in the temporary folder instead of the real home of whoever runs
    // the test.
    const TEnvironment DataHome("XDG_DATA_HOME", Home.path().toUtf8());
    EXPECT_EQ(ProgramFoldersDetail::SharedDataFolder(), Home.filePath("Norvane/Albatros 7"));
#endif
}

TEST(uProgramFolders, ThePassPhraseComesFromTheEnvironmentBeforeTheInstalledSettings) {
    {
        // In the environment's own encoding (Windows: the ANSI code page, Linux: UTF-8).
        const TEnvironment PassPhrase("MYALBATROS_XML_PASSPHRASE",
                                      QStringLiteral("Test-Schlüssel").toLocal8Bit());
        // The umlaut only comes back if the bytes are decoded with the same local encoding that
        // wrote them.
        EXPECT_EQ(EncryptedXmlPassPhrase(), u"Test-Schlüssel");
    }
    // The build puts the installation's settings beside the test program.
    const TEnvironment NoPassPhrase("MYALBATROS_XML_PASSPHRASE", QByteArray());
    const QString Installed = EncryptedXmlPassPhrase();
    // Only the length is compared here; the next check ties the value to the machine setting it is
    // read from.
    EXPECT_EQ(Installed.size(), 33);
    EXPECT_EQ(MachineSetting(QString::fromUtf16(MyAlbatrosKey), "EncryptedXmlPassPhrase"), Installed);
    // An unknown setting gives an empty string, not an error.
    EXPECT_TRUE(MachineSetting(QString::fromUtf16(MyAlbatrosKey), "Unbekannt").isEmpty());
}

#ifndef _WIN32
TEST(uProgramFolders, ALocalBuildsSettingsComeBeforeThoseOfThePackage) {
    // Comparing the whole list fixes the order as well as the number of places searched.
    EXPECT_EQ(ProgramFoldersDetail::ConfigFiles(),
              QStringList({ProgramFoldersDetail::ProgramFolder() + "/MyAlbatros.conf",
                           "/etc/myalbatros/MyAlbatros.conf"}));
}
#endif
