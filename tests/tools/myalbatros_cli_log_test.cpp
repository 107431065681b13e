// The log the command-line tool writes: where it goes, what a log.config and a translation beside
// the program change, and that no secret and no pupil's name reaches it.
#include "KestrelI18n.h"
#include "KestrelStrUtils.h"
#include "KestrelTestIsolation.h"
#include "uProjectTestData.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

using namespace ProjectTest;

namespace {

// Runs the tool with state and configuration folders below the test's own temporary folder, then
// reads back the log files. The folders are set in the child's environment alone, so the test
// process keeps its own. Run returns only the standard output; a test that needs to know of a
// failure looks for it in the log.
class CliLogTest : public ::testing::Test {
protected:
    QString Path(const QString& Name) const { return FDir.filePath(Name); }
    QString StateFolder() const { return Path(QStringLiteral("state/MyAlbatros")); }

    // The tool (Program, the built one unless given) with the state folder of this test.
    QString Run(const QStringList& Args, const QString& Program = QStringLiteral(MYALBATROS_CLI),
                const QByteArray& Input = QByteArray()) const {
        QProcess Cli;
        // Starting from the system's environment keeps what the program needs to start at all,
        // such as library paths; just the two folder variables are replaced.
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert(KestrelStateFolderVariable, Path(QStringLiteral("state")));
        Environment.insert(KestrelConfigFolderVariable, Path(QStringLiteral("config")));
        Cli.setProcessEnvironment(Environment);
        Cli.start(Program, Args);
        Cli.write(Input);
        Cli.closeWriteChannel();
        EXPECT_TRUE(Cli.waitForFinished(120000)) << Args.join(' ').toStdString();
        return QString::fromUtf8(Cli.readAllStandardOutput());
    }

    // A copy of the tool in a folder of its own, for files that belong beside the program.
    QString CopiedTool() const {
        // To be called once in a test: QFile::copy does not overwrite, so a second call would fail
        // the expectation below.
        QDir().mkpath(Path(QStringLiteral("bin")));
        const QString Copy = Path(QStringLiteral("bin/myalbatros-cli"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(MYALBATROS_CLI), Copy));
        // The owner's execute permission is added to whatever the copy already has, because the
        // copy is started as a program.
        QFile::setPermissions(Copy, QFile::permissions(Copy) | QFileDevice::ExeOwner);
        return Copy;
    }

    // Every log file below Folder, read as the log writes it (the ANSI code page).
    static QString LogsIn(const QString& Folder) {
        // A folder that does not exist gives an empty text and no failure. Tests that look for the
        // absence of something should therefore also look for a line that must be there.
        QString Text;
        QDirIterator Files(Folder, {QStringLiteral("*.log")}, QDir::Files, QDirIterator::Subdirectories);
        while (Files.hasNext()) {
            QFile File(Files.next());
            EXPECT_TRUE(File.open(QIODevice::ReadOnly));
            Text += QString::fromLatin1(File.readAll());
        }
        return Text;
    }

    QTemporaryDir FDir;
};

TEST_F(CliLogTest, AScriptedSessionIsLoggedWithoutPasswordPassPhraseOrPupilNames) {
    const QString Password = QStringLiteral("Geheim wie nie");
    const QString PassPhrase = QStringLiteral("Zauberwort Eins");
    const QString Input = Path(QStringLiteral("klasse.qvb7"));
    {
        // The block ends the project's life before the first run, as a file still held by a
        // project is refused to the tool.
        TProject Project = MakeProject();
        Project->SetPasswordProtected(true);
        // SetPassword takes the complemented form, while the command line below takes the password
        // as it is typed.
        Project->SetPassword(ComplementString(Password));
        Project->SaveFile(Input);
    }

    // Four calls cover the ways a secret could get into a log: reading, converting with a second
    // secret, a wrong password, and a file name in an error message.
    Run({"info", Input, "--password", Password});
    Run({"convert", Input, Path(QStringLiteral("klasse.qvbx")), "--password", Password, "--pass-phrase",
         PassPhrase});
    Run({"info", Input, "--password", QStringLiteral("falsch")});
    Run({"info", Path(QStringLiteral("fehlt.qvb7"))});

    const QString Log = LogsIn(StateFolder());
    // These lines must be found first; with an empty log all the searches for secrets below would
    // succeed without showing anything.
    for (const char* Expected : {"[INFO] myalbatros-cli 7.", "[INFO] Datei geöffnet: Art qvb7, ",
                                 "[INFO] Datei gespeichert: Art qvbx, ", "[ERROR] Fehler: "}) {
        EXPECT_TRUE(Log.contains(QString::fromUtf8(Expected))) << Expected << "\n" << Log.toStdString();
    }
    const QStringList Secrets = {Password,
                                 PassPhrase,
                                 QStringLiteral("falsch"),
                                 QStringLiteral("Anna"),
                                 QStringLiteral("Ole"),
                                 QStringLiteral("Müßig"),
                                 QStringLiteral("fehlt.qvb7")};
    // The search ignores case and also matches inside words, so the log's own wording must avoid
    // these texts: "Ole" would be found in "Konsole", and a wrong call added to the session could
    // log "Falscher Aufruf" and match "falsch".
    for (const QString& Secret : Secrets) {
        EXPECT_FALSE(Log.contains(Secret, Qt::CaseInsensitive)) << Secret.toStdString();
    }
#ifndef _WIN32
    // In Qt's permission bits 0x0070 stands for the group and 0x0007 for all others, so the mask
    // leaves out the owner's bits and the result must be zero.
    EXPECT_EQ(QFile::permissions(StateFolder()) & 0x0077, 0) << "the log folder is the user's alone";
    for (const QString& Name : QDir(StateFolder()).entryList(QDir::Files)) {
        EXPECT_EQ(QFile::permissions(QDir(StateFolder()).filePath(Name)) & 0x0077, 0) << Name.toStdString();
    }
#endif
}

TEST_F(CliLogTest, ALogConfigBesideTheProgramSetsFileAndLevel) {
    const QString Tool = CopiedTool();
    const QString Own = Path(QStringLiteral("eigen/protokoll.log"));
    // The target folder is made beforehand, so the test does not depend on the log creating it.
    QDir().mkpath(Path(QStringLiteral("eigen")));
    QFile Config(Path(QStringLiteral("bin/log.config")));
    ASSERT_TRUE(Config.open(QIODevice::WriteOnly));
    Config.write(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Preferences><Logs><TextLog>"
        "<Entry Name=\"FileName\" Value=\"" +
        Own.toUtf8() +
        "\"/><Entry Name=\"ShowDebugInfo\" Value=\"1\"/></TextLog></Logs>"
        "<Namespaces><Entry Name=\"MyAlbatros\" Value=\"1\"/></Namespaces></Preferences>");
    // Closed before the tool starts, since until then the text may still lie in the buffer of
    // QFile.
    Config.close();

    Run({"sample", Path(QStringLiteral("muster.qvb7"))}, Tool);
    const QString Log = LogsIn(Path(QStringLiteral("eigen")));
    EXPECT_TRUE(Log.contains(QStringLiteral("[DEBUG INFO] Protokoll eingerichtet aus ")))
        << Log.toStdString();
    EXPECT_TRUE(Log.contains(QStringLiteral("[INFO] Datei gespeichert: Art qvb7, "))) << Log.toStdString();
    EXPECT_FALSE(QDir(StateFolder()).exists()) << "the default log stays off";
}

TEST_F(CliLogTest, ATranslationBesideTheProgramReplacesTheTexts) {
    const QString Tool = CopiedTool();
    const QString Source = QStringLiteral("Keine Probleme gefunden.");
    // A translation's key is the hash of the source text as eight upper-case hexadecimal digits,
    // padded on the left: 0x1A2B becomes 00001A2B. The cast to unsigned keeps a minus sign out, so
    // -1 would be written as FFFFFFFF.
    const QByteArray Key =
        QByteArray::number(static_cast<uint32_t>(GetStringHash(Source)), 16).toUpper().rightJustified(8, '0');
    QFile Translation(Path(QStringLiteral("bin/MyAlbatros.translation")));
    ASSERT_TRUE(Translation.open(QIODevice::WriteOnly));
    Translation.write("[Dictionary]\n" + Key + "=No problems found.\n");
    Translation.close();
    const QString Clean = Path(QStringLiteral("sauber.qvb7"));
    MakeProject()->SaveFile(Clean);  // closed again with the project

    // The built tool serves as the control: the same file gives the German text there and the
    // translated one from the copy.
    EXPECT_EQ(Run({"check", Clean}), u"Keine Probleme gefunden.\n");
    EXPECT_EQ(Run({"check", Clean}, Tool), u"No problems found.\n");
}

TEST_F(CliLogTest, TheDefaultLogKeepsTheLevelTheSettingsGive) {
    // Kept must appear in the log at this level and Dropped must not; a null Dropped means that
    // the level has nothing to leave out.
    struct TCase {
        const char* Level;
        const char* Kept;
        const char* Dropped;
    };
    const TCase Cases[] = {{"error", "[ERROR] Fehler: ", "[INFO]"},
                           {"warning", "[WARNING] Falscher Aufruf: ", "[INFO]"},
                           {"debug", "[DEBUG INFO] Standardprotokoll in ", nullptr},
                           {"", "[INFO] Datei gespeichert: Art qvb7, ", "[DEBUG INFO]"}};
    const QString Tool = CopiedTool();
    for (const TCase& Case : Cases) {
        // Logs of the previous level would satisfy or break the searches of this one, so the state
        // folder is emptied first. The copied tool stays, and only its settings file is rewritten.
        QDir(Path(QStringLiteral("state"))).removeRecursively();
        QFile Settings(Path(QStringLiteral("bin/MyAlbatros.conf")));
        ASSERT_TRUE(Settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Settings.write(QByteArray("LogLevel=") + Case.Level + "\n");
        Settings.close();
        // The three calls each produce a different level: a saved file an INFO line, a missing
        // file an ERROR line, and a call without its file name a WARNING line.
        Run({"sample", Path(QStringLiteral("muster.qvb7"))}, Tool);
        Run({"info", Path(QStringLiteral("fehlt.qvb7"))}, Tool);
        Run({"info"}, Tool);
        const QString Log = LogsIn(StateFolder());
        EXPECT_TRUE(Log.contains(QString::fromLatin1(Case.Kept))) << Case.Level << "\n" << Log.toStdString();
        if (Case.Dropped != nullptr) {
            EXPECT_FALSE(Log.contains(QString::fromLatin1(Case.Dropped))) << Case.Level << "\n"
                                                                          << Log.toStdString();
        }
    }
}

}  // namespace
