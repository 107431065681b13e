// Saves that meet a full disk, a read-only folder or a kill: the file on disk is always one whole
// content, the old or the new, and the program learns why a save failed.
#include "KestrelConsts.h"
#include "KestrelDataStorageConsts.h"
#include "KestrelFileReplace.h"
#include "KestrelFileSystem.h"
#include "SaveScenario.h"
#include "uProjectTestData.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#endif

using namespace SaveScenario;

namespace {

const char* const Kinds[] = {"qvb7", "qvb", "qvbxr", "qvbx"};

QList<QByteArray> RunHelper(const QStringList& Arguments) {
    QProcess Helper;
    Helper.start(QStringLiteral(MYALBATROS_SAVE_HELPER), Arguments);
    if (!Helper.waitForFinished(120000)) {
        return {"helper did not finish"};
    }
    // A Windows program's standard output in text mode ends its lines with CR LF.
    return Helper.readAllStandardOutput().replace("\r\n", "\n").split('\n');
}

QByteArray Fact(const QList<QByteArray>& Facts, const QByteArray& Key) {
    for (const QByteArray& Line : Facts) {
        if (Line.startsWith(Key + ' ')) {
            return Line.mid(Key.size() + 1);
        }
    }
    return "<missing>";
}

#ifndef _WIN32
bool Unavailable(const QList<QByteArray>& Facts) {
    return Fact(Facts, "unavailable") != "<missing>";
}
#endif

// The folder's files with their sizes, for a failure to tell what a kill left there.
std::string FolderContents(const QString& Folder) {
    QStringList Entries;
    for (const QFileInfo& Info : QDir(Folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        Entries << QStringLiteral("%1 (%2 Bytes)").arg(Info.fileName()).arg(Info.size());
    }
    return Entries.join(QStringLiteral(", ")).toStdString();
}

// What a call threw, or "nothing".
template <class TCall>
std::string ThrownBy(TCall&& Call) {
    try {
        Call();
        return "nothing";
    } catch (const std::exception& E) {
        return E.what();
    } catch (...) {
        return "an exception of no known type";
    }
}

QByteArray Shown(const QString& Message) {
    return Message.toUtf8().replace("\r\n", "\\r\\n");
}

// Message empty: any reported error will do.
void ExpectOldFileKept(const QList<QByteArray>& Facts, const QString& Name, const QString& Message) {
    const QByteArray Error = Fact(Facts, "error");
    EXPECT_NE(Error, "none");
    EXPECT_NE(Error, "<missing>");
    if (!Message.isEmpty()) {
        EXPECT_EQ(Error, Shown(Message));
    }
    EXPECT_EQ(Fact(Facts, "intact"), "1");
    EXPECT_EQ(Fact(Facts, "modified"), "1");
    EXPECT_EQ(Fact(Facts, "name"), "1");
    EXPECT_EQ(Fact(Facts, "entries"), QFileInfo(Name).fileName().toUtf8());
    EXPECT_EQ(Fact(Facts, "later"), "ok");
}

class SaveObstacles : public testing::Test {
protected:
    QString Folder(const char* Kind) const {
        const QString Path = FDir.filePath(QString::fromLatin1(Kind));
        QDir().mkpath(Path);
        return Path;
    }
    static QString FileIn(const QString& Folder, const char* Kind) {
        return Folder + QStringLiteral("/Lehrer.") + QString::fromLatin1(Kind);
    }

    QTemporaryDir FDir;
    ProjectTest::TEnvironment FPassPhrase{"MYALBATROS_XML_PASSPHRASE", "Prüf-Schlüssel für Tests"};
};

#ifndef _WIN32
// Where no file system of its own can be mounted, a file size limit cuts the writes short alike.
TSaveObstacle FileSizeLimit() {
    TSaveObstacle Obstacle;
    Obstacle.Large = true;
    Obstacle.Raise = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit Limit{};
        ::getrlimit(RLIMIT_FSIZE, &Limit);
        Limit.rlim_cur = 128 * 1024;
        return ::setrlimit(RLIMIT_FSIZE, &Limit) == 0;
    };
    Obstacle.Remove = [] {
        rlimit Limit{};
        ::getrlimit(RLIMIT_FSIZE, &Limit);
        Limit.rlim_cur = Limit.rlim_max;
        ::setrlimit(RLIMIT_FSIZE, &Limit);
        std::signal(SIGXFSZ, SIG_DFL);
    };
    return Obstacle;
}

TSaveObstacle FolderMode0555(const QString& Folder) {
    const QByteArray Name = QFile::encodeName(Folder);
    TSaveObstacle Obstacle;
    Obstacle.Raise = [Name] { return ::chmod(Name.constData(), 0555) == 0; };
    Obstacle.Remove = [Name] { ::chmod(Name.constData(), 0755); };
    return Obstacle;
}
#else
// No program can mount a small file system on Windows: the replacement's fault hook fails the
// writes with the system's code of a full disk instead.
TSaveObstacle FullDiskFault() {
    TSaveObstacle Obstacle;
    Obstacle.Large = true;
    Obstacle.Raise = [] {
        SetReplaceFaultHook([](TKestrelReplaceStep Step) {
            return Step == TKestrelReplaceStep::rsWrite ? KestrelErrorCodes::DiskFull : 0u;
        });
        return true;
    };
    Obstacle.Remove = [] { SetReplaceFaultHook({}); };
    return Obstacle;
}

// A read-only folder does not stop new files on Windows; a read-only file refuses its replacement.
TSaveObstacle ReadOnlyFile(const QString& Name) {
    TSaveObstacle Obstacle;
    Obstacle.Raise = [Name] {
        TKestrelFileSystem::SetAttributes(Name, TKestrelFileAttribute::fattrReadOnly);
        return true;
    };
    Obstacle.Remove = [Name] { TKestrelFileSystem::SetAttributes(Name, TKestrelFileAttribute::fattrNormal); };
    return Obstacle;
}
#endif

}  // namespace

#ifdef _WIN32
TEST_F(SaveObstacles, AFullDiskKeepsTheOldFileAndSaysSo) {
    const QString DiskFull =
        FormatResString(KestrelConsts::SWin32Error,
                        {KestrelErrorCodes::DiskFull, KestrelSystemErrorText(KestrelErrorCodes::DiskFull)});
    for (const char* Kind : Kinds) {
        SCOPED_TRACE(Kind);
        const QString Name = FileIn(Folder(Kind), Kind);
        ExpectOldFileKept(SaveAgainstObstacle(Name, FullDiskFault()), Name,
                          FormatResString(KestrelDataStorageConsts::SFileError, {Name, DiskFull}));
    }
}

TEST_F(SaveObstacles, AReadOnlyFileKeepsTheOldFileAndSaysSo) {
    for (const char* Kind : Kinds) {
        SCOPED_TRACE(Kind);
        const QString Name = FileIn(Folder(Kind), Kind);
        ExpectOldFileKept(SaveAgainstObstacle(Name, ReadOnlyFile(Name)), Name,
                          FormatResString(KestrelDataStorageConsts::SFileAccessDenied, {Name}));
    }
}
#else
TEST_F(SaveObstacles, AFullDiskKeepsTheOldFileAndSaysSo) {
    const QString DiskFull =
        FormatResString(KestrelConsts::SWin32Error,
                        {KestrelErrorCodes::DiskFull, LoadResString(KestrelConsts::SSysDiskFull)});
    for (const char* Kind : Kinds) {
        SCOPED_TRACE(Kind);
        const QString Where = Folder(Kind);
        QList<QByteArray> Facts = RunHelper({"full", Where, QString::fromLatin1(Kind)});
        if (Unavailable(Facts)) {
            std::printf("no file system of its own (%s): a file size limit stands in for the full disk\n",
                        Fact(Facts, "unavailable").constData());
            Facts = SaveAgainstObstacle(FileIn(Where, Kind), FileSizeLimit());
            ExpectOldFileKept(Facts, FileIn(Where, Kind), QString());
        } else {
            ExpectOldFileKept(
                Facts, FileIn(Where, Kind),
                FormatResString(KestrelDataStorageConsts::SFileError, {FileIn(Where, Kind), DiskFull}));
        }
    }
}

TEST_F(SaveObstacles, AReadOnlyFolderKeepsTheOldFileAndSaysSo) {
    for (const char* Kind : Kinds) {
        SCOPED_TRACE(Kind);
        const QString Where = Folder(Kind);
        const QString Name = FileIn(Where, Kind);
        // A read-only mount refuses the file as well as the folder.
        const QList<QByteArray> Facts = RunHelper({"readonly", Where, QString::fromLatin1(Kind)});
        if (Unavailable(Facts) || Facts.isEmpty()) {
            GTEST_SKIP() << "without mount namespaces, a folder cannot be mounted read-only: "
                         << Fact(Facts, "unavailable").constData();
        }
        ExpectOldFileKept(Facts, Name, FormatResString(KestrelDataStorageConsts::SFileAccessDenied, {Name}));
    }
}

// A folder the user may not write, with a file the user may write: the file is written in place,
// after a backup in the user's own folder.
TEST_F(SaveObstacles, AFolderTheUserMayNotWriteIsSavedInPlace) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root (the rights tests save as another user)";
    }
    QTemporaryDir Private;
    const QString OldFallback = FallbackBackupFolder();
    SetFallbackBackupFolder(Private.path());
    for (const char* Kind : Kinds) {
        SCOPED_TRACE(Kind);
        const QString Where = Folder(Kind);
        const QString Name = FileIn(Where, Kind);
        const QList<QByteArray> Facts = SaveAgainstObstacle(Name, FolderMode0555(Where));
        EXPECT_EQ(Fact(Facts, "error"), "none");
        EXPECT_EQ(Fact(Facts, "intact"), "0");
        EXPECT_EQ(Fact(Facts, "modified"), "0");
        EXPECT_EQ(Fact(Facts, "entries"), QFileInfo(Name).fileName().toUtf8());
        EXPECT_EQ(Fact(Facts, "later"), "ok");
        EXPECT_TRUE(QFileInfo::exists(FallbackBackupFileName(Name)));
    }
    SetFallbackBackupFolder(OldFallback);
}

#endif

// A helper saves again and again and is killed at a random moment, 500 times across the kinds
// (100 on Windows, where each saving child is a program started anew).
// After each kill the file is the content it had before or one announced before a save began.
TEST_F(SaveObstacles, AKilledSaveLeavesOneWholeContent) {
#ifdef _WIN32
    constexpr int Kills = 100;
#else
    constexpr int Kills = 500;
#endif
    const QList<QByteArray> Lines = RunHelper({"kills", FDir.path(), QString::number(Kills)});
    QMap<QByteArray, QByteArray> Before;  // file name -> hash after the last kill
    QSet<QByteArray> Announced;
    int Checked = 0;
    int Replaced = 0;
    for (const QByteArray& Line : Lines) {
        const QList<QByteArray> Words = Line.split(' ');
        if (Words.first() == "next" && Words.size() == 2) {
            Announced.insert(Words[1]);
        } else if (Words.first() == "after" && Words.size() == 3) {
            const QByteArray Old = Before.value(Words[1], "missing");
            ASSERT_TRUE(Words[2] == Old || Announced.contains(Words[2]))
                << "kill " << Checked << ": " << Words[1].constData()
                << " holds bytes no save wrote: " << Words[2].constData() << " (before: " << Old.constData()
                << ")";
            Replaced += Words[2] != Old ? 1 : 0;
            Before[Words[1]] = Words[2];
            Announced.clear();
            ++Checked;
        } else {
            ASSERT_TRUE(Line.isEmpty()) << Line.constData();
        }
    }
    ASSERT_EQ(Checked, Kills);
    // Kills landed both before and after a save was complete (the window is timed, so even a busy
    // machine sees both).
    EXPECT_GT(Replaced, 0);
    EXPECT_LT(Replaced, Kills);
    // What a kill left beside the files keeps no later save from working.
    for (const char* Kind : Kinds) {
        const QString Name = FDir.filePath(QStringLiteral("Lehrer.") + QString::fromLatin1(Kind));
        // Each kind was saved whole at least once: the helper widens a kind's window until a save is done.
        ASSERT_NE(Before.value(QFileInfo(Name).fileName().toUtf8(), "missing"), "missing")
            << Kind << ": no kill came after a whole save, so the file was never written; in the folder: "
            << FolderContents(FDir.path());
        QByteArray Expected;
        {
            TKestrelOwned<TMyAlbatrosProject> Project = KestrelMakeOwned<TMyAlbatrosProject>();
            const std::string LoadError = ThrownBy([&] { Project->LoadFile(Name); });
            ASSERT_EQ(LoadError, "nothing")
                << Kind
                << ": the file the kills left does not open; in the folder: " << FolderContents(FDir.path());
            Project->SetDescription(QStringLiteral("nach den Abbrüchen"));
            const std::string SaveError = ThrownBy([&] { Project->SaveFile(QString()); });
            ASSERT_EQ(SaveError, "nothing")
                << Kind
                << ": the opened file cannot be saved; in the folder: " << FolderContents(FDir.path());
            Expected = Rendered(*Project, ProjectFileKind(Name));
        }
        // Read once the project has let go of the file, which Windows keeps from other readers.
        EXPECT_EQ(FileBytes(Name), Expected) << Kind;
    }
    // Nor does it stay there once a save has succeeded; the backups of the last saves are no leftovers.
    QStringList Left = QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden);
    Left.removeIf([](const QString& Name) { return Name.endsWith(u".bak"); });
    EXPECT_EQ(Left.size(), std::ssize(Kinds)) << Left.join(u' ').toStdString();
    std::printf("%d kills, %d of them after a save had replaced the file\n", Kills, Replaced);
}
