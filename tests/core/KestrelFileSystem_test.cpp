#include "KestrelFileSystem.h"
#include "KestrelFileStreams.h"
#include "KestrelSynchronization.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;
using FS = TKestrelFileSystem;
using P = TKestrelFilePath;
using enum TKestrelFileAttribute;

namespace {

class KestrelFileSystemTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

    QString Path(const char* Name) const { return FDir.filePath(QString::fromUtf8(Name)); }
    // A path the file system made, with "/" where Windows writes "\\".
    static QString Slashed(const QString& Made) { return QDir::fromNativeSeparators(Made); }

    QString MakeFile(const char* Name, const QByteArray& Bytes = "data") const {
        QFile File(Path(Name));
        EXPECT_TRUE(File.open(QIODevice::WriteOnly)) << Name;
        File.write(Bytes);
        return File.fileName();
    }
    static QByteArray Content(const QString& Name) {
        QFile File(Name);
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir FDir;
};

uint32_t FileSystemError(const std::function<void()>& Call) {
    try {
        Call();
    } catch (const EKestrelFileSystemError& E) {
        return E.ErrorCode();
    }
    return 0;
}

}  // namespace

TEST_F(KestrelFileSystemTest, ExistsAndIsDirectoryNeverRaise) {
    const QString File = MakeFile("a.txt");
    EXPECT_FALSE(FS::Exists(QString()));
    EXPECT_FALSE(FS::Exists(Path("missing")));
    EXPECT_FALSE(FS::Exists(Path("missing/deeper")));
    EXPECT_TRUE(FS::Exists(File));
    EXPECT_TRUE(FS::Exists(FDir.path()));
    EXPECT_FALSE(FS::IsDirectory(QString()));
    EXPECT_FALSE(FS::IsDirectory(File));
    EXPECT_TRUE(FS::IsDirectory(FDir.path()));
}

TEST_F(KestrelFileSystemTest, CreateDirectoryMakesEveryMissingLevel) {
    FS::CreateDirectory(Path("x/y/z/"));
    EXPECT_TRUE(FS::IsDirectory(Path("x")));
    EXPECT_TRUE(FS::IsDirectory(Path("x/y/z")));
    FS::CreateDirectory(Path("x/y/z"));
    FS::CreateDirectory(QString());
    FS::CreateDirectory(QStringLiteral("/"));
    FS::ForceDirectory(Path("f/g\\h"));
    EXPECT_TRUE(FS::IsDirectory(Path("f/g/h")));

    MakeFile("file");
    EXPECT_EQ(FileSystemError([&] { FS::CreateDirectory(Path("file/sub")); }), 3u);
}

TEST_F(KestrelFileSystemTest, MakeFileNameUniqueCountsUp) {
    MakeFile("a.txt");
    MakeFile("a (1).txt");
    EXPECT_EQ(Slashed(FS::MakeFileNameUnique(Path("a.txt"))), Path("a (2).txt"));
    EXPECT_EQ(Slashed(FS::MakeFileNameUnique(Path("b.txt"))), Path("b.txt"));
    MakeFile("noext");
    EXPECT_EQ(Slashed(FS::MakeFileNameUnique(Path("noext"))), Path("noext (1)"));
}

TEST_F(KestrelFileSystemTest, CopyFileRespectsReplaceExisting) {
    const QString Source = MakeFile("src.txt", "source");
    const QString Existing = MakeFile("dst.txt", "old");
    EXPECT_EQ(FileSystemError([&] { FS::CopyFile(Source, Existing, false); }), 80u);
    EXPECT_EQ(Content(Existing), QByteArray("old"));
    FS::CopyFile(Source, Existing, true);
    EXPECT_EQ(Content(Existing), QByteArray("source"));
    EXPECT_EQ(FS::GetLastWriteTimeUtc(Existing), FS::GetLastWriteTimeUtc(Source));

    FS::CreateDirectory(Path("folder"));
    FS::CopyFile(Source, Path("folder"), false);
    EXPECT_EQ(Content(Path("folder/src.txt")), QByteArray("source"));
    EXPECT_EQ(FileSystemError([&] { FS::CopyFile(Path("missing"), Path("x"), true); }), 2u);
}

TEST_F(KestrelFileSystemTest, CopyOntoItselfKeepsTheContent) {
    const QString Source = MakeFile("same.txt", "precious");
    EXPECT_EQ(FileSystemError([&] { FS::CopyFile(Source, Source, true); }), 32u);
    EXPECT_EQ(Content(Source), QByteArray("precious"));
}

TEST_F(KestrelFileSystemTest, CopyFileExReportsProgressAndCancels) {
    const QString Source = MakeFile("big.bin", QByteArray(200 * 1024, 'x'));
    qint64 LastTotal = 0;
    qint64 LastDone = 0;
    EXPECT_TRUE(FS::CopyFileEx(Source, Path("copy.bin"), false, [&](qint64 Total, qint64 Done) {
        LastTotal = Total;
        LastDone = Done;
        return true;
    }));
    EXPECT_EQ(LastTotal, 200 * 1024);
    EXPECT_EQ(LastDone, 200 * 1024);

    EXPECT_FALSE(
        FS::CopyFileEx(Source, Path("cancelled.bin"), false, [](qint64, qint64 Done) { return Done == 0; }));
    EXPECT_FALSE(FS::Exists(Path("cancelled.bin")));
}

TEST_F(KestrelFileSystemTest, MoveFileKeepsAnExistingTargetUnlessAsked) {
    const QString Source = MakeFile("from.txt", "moved");
    const QString Target = MakeFile("to.txt", "kept");
    // Windows' MoveFileExW says "already exists" where CopyFileW says "file exists".
#ifdef _WIN32
    constexpr uint32_t TargetExists = 183;
#else
    constexpr uint32_t TargetExists = 80;
#endif
    EXPECT_EQ(FileSystemError([&] { FS::MoveFile(Source, Target, false); }), TargetExists);
    EXPECT_EQ(Content(Target), QByteArray("kept"));
    FS::MoveFile(Source, Target, true);
    EXPECT_EQ(Content(Target), QByteArray("moved"));
    EXPECT_FALSE(FS::Exists(Source));
    FS::MoveFile(Target, Path("new.txt"), false);
    EXPECT_EQ(Content(Path("new.txt")), QByteArray("moved"));
}

TEST_F(KestrelFileSystemTest, DeleteFileChecksExistenceAndRetries) {
    const QString File = MakeFile("a.txt");
    FS::DeleteFile(File);
    EXPECT_FALSE(FS::Exists(File));
    EXPECT_EQ(FileSystemError([&] { FS::DeleteFile(File); }), 2u);
    EXPECT_EQ(FileSystemError([&] { FS::DeleteFile(File, true); }), 0u);

    // A folder never goes away as a file: the delete is retried until the time-out.
    FS::CreateDirectory(Path("folder"));
    QElapsedTimer Timer;
    Timer.start();
    EXPECT_NE(FileSystemError([&] { FS::DeleteFile(Path("folder"), false, 250ms); }), 0u);
    EXPECT_GE(Timer.elapsed(), 300);
}

TEST_F(KestrelFileSystemTest, ClearAndDeleteDirectory) {
    FS::CreateDirectory(Path("d/sub"));
    MakeFile("d/a.txt");
    MakeFile("d/.hidden");
    MakeFile("d/sub/b.txt");
    FS::SetAttributes(Path("d/a.txt"), fattrReadOnly);

    FS::ClearDirectory(Path("d"), false);
    EXPECT_FALSE(FS::Exists(Path("d/a.txt")));
    EXPECT_FALSE(FS::Exists(Path("d/.hidden")));
    EXPECT_TRUE(FS::Exists(Path("d/sub/b.txt")));

    FS::DeleteDirectory(Path("d"), true);
    EXPECT_FALSE(FS::Exists(Path("d")));
    FS::DeleteDirectory(Path("d"), true);
    FS::ClearDirectory(Path("d"), true);
}

#ifndef _WIN32
TEST_F(KestrelFileSystemTest, ClearingDeletesLinksWithoutFollowingThem) {
    FS::CreateDirectory(Path("target"));
    MakeFile("target/keep.txt");
    FS::CreateDirectory(Path("d"));
    ASSERT_TRUE(QFile::link(Path("target"), Path("d/link")));
    FS::DeleteDirectory(Path("d"), true);
    EXPECT_FALSE(FS::Exists(Path("d")));
    EXPECT_TRUE(FS::Exists(Path("target/keep.txt")));
}
#endif

TEST_F(KestrelFileSystemTest, GetFilesFiltersByPatternAndAttributes) {
    FS::CreateDirectory(Path("d/Sub.txt"));
    MakeFile("d/A.TXT", "12345");
    MakeFile("d/b.txt");
    MakeFile("d/c.log");
    TKestrelFileList Files;
    EXPECT_EQ(FS::GetFiles(Path("d"), QStringLiteral("*.txt"), {}, fattrDirectory, Files), 2);
    ASSERT_EQ(Files.size(), 2u);
    const auto* First = dynamic_cast<const TKestrelFile*>(Files[0].get());
    ASSERT_NE(First, nullptr);
    EXPECT_EQ(First->Name(), QStringLiteral("A.TXT"));
    EXPECT_EQ(First->Extension(), QStringLiteral("TXT"));
    EXPECT_EQ(First->Size(), 5);
    EXPECT_EQ(First->DirectoryName(), Path("d"));

    TKestrelFileList Directories;
    EXPECT_EQ(FS::GetFiles(Path("d"), QStringLiteral("*"), fattrDirectory, {}, Directories), 1);
    ASSERT_NE(dynamic_cast<const TKestrelDirectory*>(Directories[0].get()), nullptr);
    EXPECT_EQ(FileSystemError([&] { FS::GetFiles(Path("missing"), QStringLiteral("*"), {}, {}, Files); }),
              3u);
}

TEST_F(KestrelFileSystemTest, AttributesAndTimes) {
    const QString File = MakeFile("a.txt");
#ifdef _WIN32
    EXPECT_EQ(FS::GetAttributes(File), TKestrelFileAttributes(fattrArchive));  // Windows marks a new file
#else
    EXPECT_EQ(FS::GetAttributes(File), TKestrelFileAttributes(fattrNormal));
#endif
    EXPECT_TRUE(FS::GetAttributes(FDir.path()).testFlag(fattrDirectory));
    EXPECT_TRUE(FS::GetAttributes(MakeFile(".dot")).testFlag(fattrHidden));
    FS::SetAttributes(File, fattrReadOnly);
    EXPECT_TRUE(FS::GetAttributes(File).testFlag(fattrReadOnly));
    FS::SetAttributes(File, fattrNormal);
    EXPECT_FALSE(FS::GetAttributes(File).testFlag(fattrReadOnly));
    EXPECT_EQ(FileSystemError([&] { FS::GetAttributes(Path("missing")); }), 2u);

    const QDateTime Stamp(QDate(2020, 2, 29), QTime(23, 59, 58, 250), Qt::UTC);
    FS::SetLastWriteTimeUtc(File, Stamp);
    EXPECT_EQ(FS::GetLastWriteTimeUtc(File), Stamp);
    FS::SetLastAccessTimeUtc(File, Stamp.addDays(1));
    EXPECT_EQ(FS::GetLastAccessTimeUtc(File), Stamp.addDays(1));
    EXPECT_EQ(FS::GetLastWriteTime(File), Stamp.toLocalTime());
    EXPECT_EQ(FS::GetSize(File), 4);
}

TEST_F(KestrelFileSystemTest, FileModeFollowsWhatOpens) {
    const QString File = MakeFile("a.txt");
    EXPECT_EQ(FS::GetFileMode(File), TKestrelFileMode::fmodeReadWrite);
    {
        TKestrelFileStream Holder(File, TKestrelFileOpenMode::fomOpenRead,
                                  TKestrelFileAccessMode::famShareDenyWrite);
        EXPECT_EQ(FS::GetFileMode(File), TKestrelFileMode::fmodeReadOnly);
    }
    {
        TKestrelFileStream Holder(File, TKestrelFileOpenMode::fomOpenRead,
                                  TKestrelFileAccessMode::famShareExclusive);
        EXPECT_EQ(FS::GetFileMode(File), TKestrelFileMode::fmodeUnknown);
    }
    EXPECT_EQ(FS::GetFileMode(Path("missing")), TKestrelFileMode::fmodeUnknown);
}

TEST_F(KestrelFileSystemTest, SameFileAndContainment) {
    EXPECT_TRUE(FS::SameFile(Path("a/b.txt"), Path("a/b.txt")));
    EXPECT_TRUE(FS::SameFile(Path("a/"), Path("a")));
    EXPECT_FALSE(FS::SameFile(Path("a/b.txt"), Path("a/c.txt")));
    EXPECT_TRUE(FS::IsFileInDirectory(Path("a"), Path("a/b.txt")));
    EXPECT_FALSE(FS::IsFileInDirectory(Path("a"), Path("a/sub/b.txt")));
}

TEST_F(KestrelFileSystemTest, CurrentDirectory) {
    const QString Before = FS::GetCurrentDirectory();
    FS::SetCurrentDirectory(FDir.path());
    EXPECT_TRUE(P::IsPathEqual(FS::GetCurrentDirectory(), QDir(FDir.path()).canonicalPath()));
    EXPECT_EQ(Slashed(P::GetFullPath(QStringLiteral("x.txt"))),
              QDir(FDir.path()).canonicalPath() + QStringLiteral("/x.txt"));
#ifndef _WIN32
    FS::ForceDirectory(QStringLiteral("ab"));
    EXPECT_TRUE(FS::IsDirectory(Path("ab")));
#endif
    FS::SetCurrentDirectory(Before);
    EXPECT_EQ(FileSystemError([&] { FS::SetCurrentDirectory(Path("missing")); }), 2u);
}

TEST_F(KestrelFileSystemTest, VolumesOfTheMachine) {
    TKestrelDriveList Drives;
    if (FS::GetDrives({}, Drives) == 0) {
        // A chroot or container may show no mounted volume at all.
        GTEST_SKIP() << "no mounted volume is visible here";
    }
    EXPECT_FALSE(Drives.front()->DrivePath().isEmpty());
    qint64 Total = 0;
    qint64 Free = -1;
    EXPECT_TRUE(FS::GetDiskInfo(FDir.path(), Total, Free));
    EXPECT_GT(Total, 0);
    EXPECT_GE(Free, 0);
    EXPECT_NE(FS::GetDriveType(FDir.path()), TKestrelDriveType::dtypeRemoteDrive);
    EXPECT_FALSE(FS::IsRemote(FDir.path()));
}

TEST(KestrelAbstractFile, EqualsAndHashIgnoreCase) {
    const TKestrelFile Upper(QStringLiteral("C:\\Daten\\A.QVB"), fattrNormal, {}, 1);
    const TKestrelFile Lower(QStringLiteral("c:\\daten\\a.qvb"), fattrArchive, {}, 2);
    const TKestrelDirectory Other(QStringLiteral("C:\\Daten"), fattrDirectory, {});
    EXPECT_TRUE(Upper.Equals(&Lower));
    EXPECT_EQ(Upper.GetHashCode(), Lower.GetHashCode());
    EXPECT_FALSE(Upper.Equals(&Other));
    EXPECT_EQ(Other.ParentName(), QStringLiteral("C:\\"));
}

TEST(KestrelCriticalSection, ReentrantForItsHolderOnly) {
    TKestrelCriticalSection Section;
    Section.Enter();
    EXPECT_TRUE(Section.TryEnter());
    bool OtherEntered = true;
    std::thread([&] { OtherEntered = Section.TryEnter(); }).join();
    EXPECT_FALSE(OtherEntered);
    Section.Leave();
    Section.Leave();
    std::thread([&] {
        OtherEntered = Section.TryEnter();
        if (OtherEntered) {
            Section.Leave();
        }
    }).join();
    EXPECT_TRUE(OtherEntered);
}
