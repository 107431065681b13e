/*
 * Runs the file system class against real files, then checks the critical section and the path
 * functions. The file tests share a fixture that supplies a temporary folder, makes input files
 * and reads results back through Qt instead of the class under test, while FileSystemError turns a
 * raised error into a number to compare. The path tests are mostly tables of calls with their
 * expected texts, which Check runs row by row. Windows path rules are asked for by an explicit
 * style, so those tables run on every platform; the POSIX tests use the native style and are left
 * out on Windows.
 */
#include "KestrelFileSystem.h"
#include "KestrelFileReplace.h"
#include "KestrelFileStreams.h"
#include "KestrelSynchronization.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace std::chrono_literals;
using FS = TKestrelFileSystem;
using P = TKestrelFilePath;
using enum TKestrelFileAttribute;

namespace {

// Googletest builds a new fixture object for each test, and QTemporaryDir deletes its folder with
// everything in it when destroyed. Tests can therefore reuse names such as a.txt and leave files
// behind.
class KestrelFileSystemTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

    // Only joins the text; nothing is created, so it serves for names that must be missing as
    // well.
    QString Path(const char* Name) const { return FDir.filePath(QString::fromUtf8(Name)); }
    // A path the file system made, with "/" where Windows writes "\\".
    static QString Slashed(const QString& Made) { return QDir::fromNativeSeparators(Made); }

    // The folder the file goes into must exist already. The file is closed when the function
    // returns, so its bytes are written before the test goes on. The check is an EXPECT because
    // googletest's ASSERT macros need a function that returns void.
    QString MakeFile(const char* Name, const QByteArray& Bytes = "data") const {
        QFile File(Path(Name));
        EXPECT_TRUE(File.open(QIODevice::WriteOnly)) << Name;
        File.write(Bytes);
        return File.fileName();
    }
    // The marker keeps a file that cannot be opened apart from an empty one.
    static QByteArray Content(const QString& Name) {
        QFile File(Name);
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir FDir;
};

// Gives the code of the error that Call raises, or 0 when it raises none, so comparing with 0u
// checks for success. An exception of another type passes through and fails the test.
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
    // An existing folder, an empty name and the root are accepted without an error; an exception
    // from one of them would fail the test.
    FS::CreateDirectory(Path("x/y/z"));
    FS::CreateDirectory(QString());
    FS::CreateDirectory(QStringLiteral("/"));
    // Both separators split levels here, also on POSIX systems, where a backslash could be part of
    // a name.
    FS::ForceDirectory(Path("f/g\\h"));
    EXPECT_TRUE(FS::IsDirectory(Path("f/g/h")));

    MakeFile("file");
    // A plain file stands where a folder is needed, so the level below it cannot be made: 3, path
    // not found.
    EXPECT_EQ(FileSystemError([&] { FS::CreateDirectory(Path("file/sub")); }), 3u);
}

// A teacher's file deep in a synced folder: its path passes the 260 characters of Windows' plain file
// calls, and making its folder, saving it twice, opening it and telling its size and full path work.
TEST_F(KestrelFileSystemTest, PathsPastTwoHundredSixtyCharactersWork) {
    // Each pass adds one level of 38 or 39 characters, numbered with the length so far. From a
    // start of 20 characters the path grows to 58, 96, 134, 173, 212, 251, 290 and then 329, where
    // the loop ends. The whole path gets long while each single name stays short.
    QString Deep = FDir.path();
    while (Deep.size() < 300) {
        Deep += QStringLiteral("/Synchronisierter Ordner der Schule %1").arg(Deep.size());
    }
    FS::ForceDirectory(Deep);
    ASSERT_TRUE(FS::IsDirectory(Deep));
    const QString Name = Deep + QStringLiteral("/Lehrer.qvb7");
    // The first pass creates the file and the second replaces an existing one. The two contents
    // differ in length, 5 and 6 bytes, so the size of 6 below shows that the second save arrived.
    for (const QByteArray& Bytes : {QByteArray("erste"), QByteArray("zweite")}) {
        TKestrelFileReplacement Replacement(Name, TKestrelNewFileAccess::nfaUserDefault);
        Replacement.Write(Bytes);
        Replacement.Commit();
    }
    EXPECT_TRUE(FS::Exists(Name));
    EXPECT_EQ(FS::GetSize(Name), 6);
    TKestrelFileStream Stream(Name, TKestrelFileOpenMode::fomOpenRead,
                              TKestrelFileAccessMode::famShareDenyWrite);
    char Read[6] = {};
    EXPECT_EQ(Stream.Read(Read, sizeof Read), 6);
    EXPECT_EQ(QByteArray(Read, sizeof Read), "zweite");
    // The saved file must be the only entry: neither save may leave a temporary file beside it.
    EXPECT_EQ(QDir(Deep).entryList(QDir::Files), QStringList{QStringLiteral("Lehrer.qvb7")});

    // The relative name alone has 7 + 280 = 287 characters, and no such file exists, so the full
    // path has to come from the text and the current directory.
    const QString Relative = QStringLiteral("Ordner/") + QString(280, u'n');
    const QString Full = P::GetFullPath(Relative);
    EXPECT_TRUE(P::IsPathRooted(Full)) << Full.toStdString();
    EXPECT_TRUE(QDir::fromNativeSeparators(Full).endsWith(Relative)) << Full.toStdString();
    // The lengths must add up exactly: current directory, one delimiter, relative name. A path cut
    // short or a doubled delimiter would show here.
    EXPECT_EQ(Full.size(), P::AddTrailingPathDelimiter(FS::GetCurrentDirectory()).size() + Relative.size());
}

// A free name comes back as it is. A taken one gets the first free number before its extension:
// with a.txt and "a (1).txt" present the answer is "a (2).txt". Without an extension the number
// goes at the end.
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
    // Without leave to replace, an existing target gives 80 (file exists) and keeps its content.
    EXPECT_EQ(FileSystemError([&] { FS::CopyFile(Source, Existing, false); }), 80u);
    EXPECT_EQ(Content(Existing), QByteArray("old"));
    FS::CopyFile(Source, Existing, true);
    EXPECT_EQ(Content(Existing), QByteArray("source"));
    // A copy carries the source's write time over instead of getting the time of the copying.
    EXPECT_EQ(FS::GetLastWriteTimeUtc(Existing), FS::GetLastWriteTimeUtc(Source));

    FS::CreateDirectory(Path("folder"));
    // When the target is a folder, the file goes into it under its own name, here folder/src.txt.
    FS::CopyFile(Source, Path("folder"), false);
    EXPECT_EQ(Content(Path("folder/src.txt")), QByteArray("source"));
    EXPECT_EQ(FileSystemError([&] { FS::CopyFile(Path("missing"), Path("x"), true); }), 2u);
}

TEST_F(KestrelFileSystemTest, CopyOntoItselfKeepsTheContent) {
    const QString Source = MakeFile("same.txt", "precious");
    // Source and target are one file here, so a copy that emptied its target first would destroy
    // the only content. It is refused with 32 (sharing violation), even though replacing is
    // allowed.
    EXPECT_EQ(FileSystemError([&] { FS::CopyFile(Source, Source, true); }), 32u);
    EXPECT_EQ(Content(Source), QByteArray("precious"));
}

TEST_F(KestrelFileSystemTest, CopyFileExReportsProgressAndCancels) {
    const QString Source = MakeFile("big.bin", QByteArray(200 * 1024, 'x'));
    qint64 LastTotal = 0;
    qint64 LastDone = 0;
    // The callback gets the total and the bytes done so far, and its result says whether to go on.
    // The last report must name the full 204800 bytes as done.
    EXPECT_TRUE(FS::CopyFileEx(Source, Path("copy.bin"), false, [&](qint64 Total, qint64 Done) {
        LastTotal = Total;
        LastDone = Done;
        return true;
    }));
    EXPECT_EQ(LastTotal, 200 * 1024);
    EXPECT_EQ(LastDone, 200 * 1024);

    // This callback lets a report of 0 bytes pass and stops at the first one with bytes copied.
    // Cancelling is no error: the result is false, and the partly written target is gone.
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
    // The refused move must leave the source in place as well, since the next call moves that same
    // file.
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
    // Deleting a missing file gives 2 (file not found) unless the second argument is true, which
    // makes a file that is already gone acceptable.
    EXPECT_EQ(FileSystemError([&] { FS::DeleteFile(File); }), 2u);
    EXPECT_EQ(FileSystemError([&] { FS::DeleteFile(File, true); }), 0u);

    // A folder never goes away as a file: the delete is retried until the time-out.
    FS::CreateDirectory(Path("folder"));
    QElapsedTimer Timer;
    Timer.start();
    EXPECT_NE(FileSystemError([&] { FS::DeleteFile(Path("folder"), false, 250ms); }), 0u);
    // The time-out is 250 ms, yet at least 300 ms must pass: the retries run on beyond the
    // time-out and are not cut off at that moment. Only a lower bound is checked, since a busy
    // machine may take longer.
    EXPECT_GE(Timer.elapsed(), 300);
}

TEST_F(KestrelFileSystemTest, ClearAndDeleteDirectory) {
    FS::CreateDirectory(Path("d/sub"));
    MakeFile("d/a.txt");
    MakeFile("d/.hidden");
    MakeFile("d/sub/b.txt");
    // Windows refuses to delete a read-only file until the attribute is cleared, so clearing the
    // folder has to get past that.
    FS::SetAttributes(Path("d/a.txt"), fattrReadOnly);

    // With false, only the files directly in the folder go, hidden ones included; the subfolder
    // keeps its content. With true, as below, the subfolders go too.
    FS::ClearDirectory(Path("d"), false);
    EXPECT_FALSE(FS::Exists(Path("d/a.txt")));
    EXPECT_FALSE(FS::Exists(Path("d/.hidden")));
    EXPECT_TRUE(FS::Exists(Path("d/sub/b.txt")));

    FS::DeleteDirectory(Path("d"), true);
    EXPECT_FALSE(FS::Exists(Path("d")));
    // The folder is already gone: deleting or clearing it again must raise nothing.
    FS::DeleteDirectory(Path("d"), true);
    FS::ClearDirectory(Path("d"), true);
}

#ifndef _WIN32
// The link in d leads to a folder outside it. A delete that went through the link would take
// keep.txt along; only the link itself may go. QFile::link makes shortcut files on Windows, so the
// case does not apply there.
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
    // The third argument names attributes an entry must have, the fourth those it must not have.
    // The folder Sub.txt fits the pattern but is shut out as a directory, and c.log does not fit,
    // which leaves two. The pattern ignores case on every platform, or A.TXT would be missed.
    EXPECT_EQ(FS::GetFiles(Path("d"), QStringLiteral("*.txt"), {}, fattrDirectory, Files), 2);
    ASSERT_EQ(Files.size(), 2u);
    const auto* First = dynamic_cast<const TKestrelFile*>(Files[0].get());
    ASSERT_NE(First, nullptr);
    EXPECT_EQ(First->Name(), QStringLiteral("A.TXT"));
    EXPECT_EQ(First->Extension(), QStringLiteral("TXT"));
    EXPECT_EQ(First->Size(), 5);
    EXPECT_EQ(First->DirectoryName(), Path("d"));

    // With the directory attribute required instead, only Sub.txt remains. The separate list keeps
    // the count and index 0 free of the entries found before.
    TKestrelFileList Directories;
    EXPECT_EQ(FS::GetFiles(Path("d"), QStringLiteral("*"), fattrDirectory, {}, Directories), 1);
    ASSERT_NE(dynamic_cast<const TKestrelDirectory*>(Directories[0].get()), nullptr);
    // A missing folder is an error, 3 (path not found), and not an empty result.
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
    // MakeFile sets no attributes, so the leading dot alone has to make the file count as hidden.
    EXPECT_TRUE(FS::GetAttributes(MakeFile(".dot")).testFlag(fattrHidden));
    FS::SetAttributes(File, fattrReadOnly);
    EXPECT_TRUE(FS::GetAttributes(File).testFlag(fattrReadOnly));
    FS::SetAttributes(File, fattrNormal);
    EXPECT_FALSE(FS::GetAttributes(File).testFlag(fattrReadOnly));
    EXPECT_EQ(FileSystemError([&] { FS::GetAttributes(Path("missing")); }), 2u);

    // The 250 ms are there to show that setting and reading a time back does not round it to whole
    // seconds.
    const QDateTime Stamp(QDate(2020, 2, 29), QTime(23, 59, 58, 250), Qt::UTC);
    FS::SetLastWriteTimeUtc(File, Stamp);
    EXPECT_EQ(FS::GetLastWriteTimeUtc(File), Stamp);
    // The access time is set one day after the write time, so mixing up the two would show.
    FS::SetLastAccessTimeUtc(File, Stamp.addDays(1));
    EXPECT_EQ(FS::GetLastAccessTimeUtc(File), Stamp.addDays(1));
    EXPECT_EQ(FS::GetLastWriteTime(File), Stamp.toLocalTime());
    EXPECT_EQ(FS::GetSize(File), 4);
}

TEST_F(KestrelFileSystemTest, FileModeFollowsWhatOpens) {
    const QString File = MakeFile("a.txt");
    EXPECT_EQ(FS::GetFileMode(File), TKestrelFileMode::fmodeReadWrite);
    {
        // The holder lets others read but not write. The file can then be opened for reading only,
        // and the mode follows from that, not from the file's attributes.
        TKestrelFileStream Holder(File, TKestrelFileOpenMode::fomOpenRead,
                                  TKestrelFileAccessMode::famShareDenyWrite);
        EXPECT_EQ(FS::GetFileMode(File), TKestrelFileMode::fmodeReadOnly);
    }
    {
        // An exclusive holder blocks reading too, so the mode is unknown, the same answer as for a
        // missing file below. The earlier holder's block has to end first, or it would stand in
        // the way of this exclusive open.
        TKestrelFileStream Holder(File, TKestrelFileOpenMode::fomOpenRead,
                                  TKestrelFileAccessMode::famShareExclusive);
        EXPECT_EQ(FS::GetFileMode(File), TKestrelFileMode::fmodeUnknown);
    }
    EXPECT_EQ(FS::GetFileMode(Path("missing")), TKestrelFileMode::fmodeUnknown);
}

// None of these files is created: the names alone decide. A trailing delimiter makes no
// difference, and a file counts as inside a folder only when it lies directly in it, not in a
// subfolder.
TEST_F(KestrelFileSystemTest, SameFileAndContainment) {
    EXPECT_TRUE(FS::SameFile(Path("a/b.txt"), Path("a/b.txt")));
    EXPECT_TRUE(FS::SameFile(Path("a/"), Path("a")));
    EXPECT_FALSE(FS::SameFile(Path("a/b.txt"), Path("a/c.txt")));
    EXPECT_TRUE(FS::IsFileInDirectory(Path("a"), Path("a/b.txt")));
    EXPECT_FALSE(FS::IsFileInDirectory(Path("a"), Path("a/sub/b.txt")));
}

TEST_F(KestrelFileSystemTest, CurrentDirectory) {
    // The current directory belongs to the whole process. It is put back at the end because the
    // temporary folder is deleted after the test and later tests resolve relative names against
    // it.
    const QString Before = FS::GetCurrentDirectory();
    FS::SetCurrentDirectory(FDir.path());
    // The temporary folder may be reached through a symbolic link, and the system reports the
    // resolved path, so the comparison uses the canonical one.
    EXPECT_TRUE(P::IsPathEqual(FS::GetCurrentDirectory(), QDir(FDir.path()).canonicalPath()));
    EXPECT_EQ(Slashed(P::GetFullPath(QStringLiteral("x.txt"))),
              QDir(FDir.path()).canonicalPath() + QStringLiteral("/x.txt"));
#ifndef _WIN32
    // A bare name without any delimiter is made in the current directory, which is the test's
    // folder at this point.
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
    // The starting values, 0 and -1, would fail the checks below, so both numbers must really be
    // filled in.
    qint64 Total = 0;
    qint64 Free = -1;
    EXPECT_TRUE(FS::GetDiskInfo(FDir.path(), Total, Free));
    EXPECT_GT(Total, 0);
    EXPECT_GE(Free, 0);
    // The temporary folder has to lie on a local volume for this line and the next to hold.
    EXPECT_NE(FS::GetDriveType(FDir.path()), TKestrelDriveType::dtypeRemoteDrive);
    EXPECT_FALSE(FS::IsRemote(FDir.path()));
}

// Equality goes by the path without regard to case, on every platform; the differing attributes
// and sizes do not count. Equal objects must also have equal hash codes, or a hashed container
// would lose them. The parent of a folder just below the root keeps its backslash: "C:\".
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
    // The holding thread may enter again, but each entry counts: the two Leave calls below are
    // both needed before another thread gets in.
    EXPECT_TRUE(Section.TryEnter());
    bool OtherEntered = true;
    // The attempt has to come from a second thread, since the holder itself would succeed. The
    // join comes before the result is read, so the two threads never touch it at once, and its
    // start value of true would fail the check if the thread never set it.
    std::thread([&] { OtherEntered = Section.TryEnter(); }).join();
    EXPECT_FALSE(OtherEntered);
    Section.Leave();
    Section.Leave();
    std::thread([&] {
        OtherEntered = Section.TryEnter();
        // A section is left by the thread that entered it, so this has to happen before the thread
        // ends.
        if (OtherEntered) {
            Section.Leave();
        }
    }).join();
    EXPECT_TRUE(OtherEntered);
}

// The path functions, both styles on every platform.

namespace {

constexpr TKestrelPathStyle Windows = TKestrelPathStyle::psWindows;

// One row of a table: the call's source text for the failure message, the call itself, which runs
// only when Check reaches the row, and the expected result in UTF-8.
struct TCase {
    const char* Function;
    std::function<QString()> Call;
    const char* Expected;
};

QString Bool(bool Value) {
    return Value ? QStringLiteral("true") : QStringLiteral("false");
}

template <size_t N>
void Check(const TCase (&Cases)[N]) {
    for (const TCase& Case : Cases) {
        EXPECT_EQ(Case.Call(), QString::fromUtf8(Case.Expected)) << Case.Function;
    }
}

// The expression is used twice, once quoted as text and once as the body of a function. That
// function captures nothing, so a row cannot use a test's local variables, such as German in the
// stamped names test.
#define PATH_CASE(Expression, Expected)                           \
    TCase {                                                       \
#Expression, [] { return QString(Expression); }, Expected \
    }
// Turns a yes or no into the text "true" or "false", so such rows fit into the same table as the
// path results.
#define BOOL_CASE(Expression, Expected)                        \
    TCase {                                                    \
#Expression, [] { return Bool(Expression); }, Expected \
    }

const QString S(const char* Text) {
    return QString::fromUtf8(Text);
}

}  // namespace

// The directory name loses its trailing delimiter except at a root: "C:\dir\a.txt" gives "C:\dir",
// but "C:\a.txt" gives "C:\". A colon ends the directory part as well, so "C:a.txt" splits into
// "C:" and "a.txt". Only a dot behind the last delimiter starts an extension: "C:\dir.v2\file" has
// none, and "archive.tar.gz" has "gz".
TEST(KestrelFilePathWindows, NameParts) {
    // ChangeExtension with an empty extension removes the old one with its dot. ForceExtension
    // leaves a name alone when its extension differs only in case, so "a.TXT" stays.
    // ChangeDriveLetter leaves a path that starts with two backslashes untouched.
    const TCase Cases[] = {
        PATH_CASE(P::GetDirectoryName(S("C:\\dir\\a.txt"), Windows), "C:\\dir"),
        PATH_CASE(P::GetDirectoryName(S("C:\\a.txt"), Windows), "C:\\"),
        PATH_CASE(P::GetDirectoryName(S("a.txt"), Windows), ""),
        PATH_CASE(P::GetDirectoryName(S("C:a.txt"), Windows), "C:"),
        PATH_CASE(P::GetDirectoryName(S("\\a.txt"), Windows), "\\"),
        PATH_CASE(P::GetDirectoryName(S("\\\\srv\\share\\a.txt"), Windows), "\\\\srv\\share"),
        PATH_CASE(P::GetDirectoryName(S("C:/dir/a.txt"), Windows), "C:/dir"),
        PATH_CASE(P::GetFileName(S("C:\\dir\\a.txt"), Windows), "a.txt"),
        PATH_CASE(P::GetFileName(S("C:a.txt"), Windows), "a.txt"),
        PATH_CASE(P::GetFileName(S("C:\\dir\\"), Windows), ""),
        PATH_CASE(P::GetExtension(S("C:\\dir.v2\\file"), Windows), ""),
        PATH_CASE(P::GetExtension(S("archive.tar.gz"), Windows), "gz"),
        PATH_CASE(P::GetExtension(S("C:\\Daten\\Lehrer.qvb7"), Windows), "qvb7"),
        PATH_CASE(P::GetExtension(S("file."), Windows), ""),
        PATH_CASE(P::RemoveExtension(S("C:\\dir.v2\\file"), Windows), "C:\\dir.v2\\file"),
        PATH_CASE(P::RemoveExtension(S("a.tar.gz"), Windows), "a.tar"),
        PATH_CASE(P::GetFileNameWithoutExtension(S("C:\\d\\a.tar.gz"), Windows), "a.tar"),
        PATH_CASE(P::AddExtension(S("a"), S("txt")), "a.txt"),
        PATH_CASE(P::AddExtension(S("a"), S("")), "a"),
        PATH_CASE(P::AddExtension(S(""), S("txt")), ""),
        PATH_CASE(P::ChangeExtension(S("C:\\d\\a.txt"), S("log"), Windows), "C:\\d\\a.log"),
        PATH_CASE(P::ChangeExtension(S("C:\\d.x\\a"), S("log"), Windows), "C:\\d.x\\a.log"),
        PATH_CASE(P::ChangeExtension(S("a.txt"), S(""), Windows), "a"),
        PATH_CASE(P::ForceExtension(S("a.TXT"), S("txt"), Windows), "a.TXT"),
        PATH_CASE(P::ForceExtension(S("a.txt"), S("log"), Windows), "a.log"),
        PATH_CASE(P::ChangeFileName(S("C:\\d\\a.txt"), S("b"), Windows), "C:\\d\\b.txt"),
        PATH_CASE(P::ChangeDirectoryName(S("C:\\d\\a.txt"), S("D:\\e"), Windows), "D:\\e\\a.txt"),
        PATH_CASE(P::ChangeDriveLetter(S("C:\\a"), u'D'), "D:\\a"),
        PATH_CASE(P::ChangeDriveLetter(S("\\\\a"), u'D'), "\\\\a"),
    };
    Check(Cases);
}

// The drive is a letter with its colon, or server and share together. A path is rooted only with a
// drive, so "\a" is not, and the root of a drive counts with or without its backslash. IsPath
// skips leading blanks and accepts a server without a share, but wants a delimiter after the
// colon: "C:x" is no path.
TEST(KestrelFilePathWindows, DrivesAndRoots) {
    const TCase Cases[] = {
        PATH_CASE(P::GetDriveName(S("C:\\a"), Windows), "C:"),
        PATH_CASE(P::GetDriveName(S("\\\\srv\\share\\dir\\f"), Windows), "\\\\srv\\share"),
        PATH_CASE(P::GetDriveName(S("\\\\srv\\share"), Windows), "\\\\srv\\share"),
        PATH_CASE(P::GetDriveName(S("//srv/share/x"), Windows), "//srv/share"),
        PATH_CASE(P::GetDriveName(S("\\a"), Windows), ""),
        PATH_CASE(P::GetDriveName(S("a"), Windows), ""),
        BOOL_CASE(P::IsPathRooted(S("C:\\a"), Windows), "true"),
        BOOL_CASE(P::IsPathRooted(S("\\\\srv\\share"), Windows), "true"),
        BOOL_CASE(P::IsPathRooted(S("\\a"), Windows), "false"),
        BOOL_CASE(P::IsRoot(S("C:\\"), Windows), "true"),
        BOOL_CASE(P::IsRoot(S("C:"), Windows), "true"),
        BOOL_CASE(P::IsRoot(S("C:\\a"), Windows), "false"),
        BOOL_CASE(P::IsRoot(S("\\\\srv\\share\\"), Windows), "true"),
        BOOL_CASE(P::IsRoot(S("a"), Windows), "false"),
        BOOL_CASE(P::IsPath(S("  C:\\x"), Windows), "true"),
        BOOL_CASE(P::IsPath(S("\\\\srv"), Windows), "true"),
        BOOL_CASE(P::IsPath(S("C:x"), Windows), "false"),
        BOOL_CASE(P::IsPath(S("abc"), Windows), "false"),
    };
    Check(Cases);
}

// Combine puts one delimiter at the joint and keeps one already there, so "C:\a/" and "b" give
// "C:\a/b". A second part with a drive replaces the first, while "\b" has none and is appended. An
// empty part leaves the other as it is.
TEST(KestrelFilePathWindows, JoiningAndComparing) {
    // A relative path needs the base to end at a level: "C:\ab\c" does not lie under "C:\a" and
    // comes back unchanged. Case and slash style do not matter when comparing, yet two empty paths
    // are not equal. A path that is already full keeps its "..".
    const TCase Cases[] = {
        PATH_CASE(P::Combine(S("C:\\a\\"), S("\\b"), Windows), "C:\\a\\b"),
        PATH_CASE(P::Combine(S("C:\\a"), S("D:\\x"), Windows), "D:\\x"),
        PATH_CASE(P::Combine(S(""), S("b"), Windows), "b"),
        PATH_CASE(P::Combine(S("C:\\a"), S(""), Windows), "C:\\a"),
        PATH_CASE(P::Combine(S("C:\\a"), S("b"), Windows), "C:\\a\\b"),
        PATH_CASE(P::Combine(S("C:\\a/"), S("b"), Windows), "C:\\a/b"),
        PATH_CASE(P::Combine(S("C:\\a"), S("\\b"), Windows), "C:\\a\\b"),
        PATH_CASE(P::Combine(QStringList{S("C:\\a"), S("b"), S("c.txt")}, Windows), "C:\\a\\b\\c.txt"),
        PATH_CASE(P::AddTrailingPathDelimiter(S("C:\\a"), Windows), "C:\\a\\"),
        PATH_CASE(P::AddTrailingPathDelimiter(S("C:\\a\\"), Windows), "C:\\a\\"),
        PATH_CASE(P::AddTrailingHTTPPathDelimiter(S("http://x")), "http://x/"),
        PATH_CASE(P::AddTrailingHTTPPathDelimiter(S("http://x/")), "http://x/"),
        PATH_CASE(P::RemoveTrailingPathDelimiter(S("C:\\a\\\\/")), "C:\\a"),
        PATH_CASE(P::RemoveLeadingPathDelimiter(S("\\\\a\\")), "a\\"),
        PATH_CASE(P::GetFullPath(S("C:\\a\\..\\b"), Windows), "C:\\a\\..\\b"),
        PATH_CASE(P::GetRelativePath(S("C:\\a\\b\\c.txt"), S("C:\\a"), Windows), "b\\c.txt"),
        PATH_CASE(P::GetRelativePath(S("C:\\a\\b"), S("c:\\A\\"), Windows), "b"),
        PATH_CASE(P::GetRelativePath(S("C:\\ab\\c"), S("C:\\a"), Windows), "C:\\ab\\c"),
        PATH_CASE(P::GetRelativePath(S("C:\\a"), S("C:\\a"), Windows), ""),
        BOOL_CASE(P::IsPathEqual(S("C:\\a\\"), S("c:\\A"), Windows), "true"),
        BOOL_CASE(P::IsPathEqual(S("C:/a"), S("C:\\a"), Windows), "true"),
        BOOL_CASE(P::IsPathEqual(S("C:\\a"), S("C:\\b"), Windows), "false"),
        BOOL_CASE(P::IsPathEqual(S(""), S(""), Windows), "false"),
        BOOL_CASE(P::HasExtension(S("C:\\dir.v2\\file"), Windows), "false"),
        BOOL_CASE(P::IsExtensionEqual(S("a.QVB7"), S("qvb7"), Windows), "true"),
        BOOL_CASE(P::IsExtensionEqual(S("a.qvbx"), S("qvb"), Windows), "false"),
    };
    Check(Cases);
}

TEST(KestrelFilePathWindows, StampedFileNames) {
    const TKestrelFormatSettings German = KestrelGermanFormatSettings();
    // The time is a number whose whole part counts days, so adding 1 in the loop below gives the
    // next day at the same time.
    double Monday = 0;
    ASSERT_TRUE(KestrelTryEncodeDateTime({2021, 5, 3, 14, 5, 9, 0}, Monday));
    EXPECT_EQ(P::GetTimeStampedFileName(S("C:\\logs\\app.log"), Monday, German, Windows),
              S("C:\\logs\\app-2021-05-03-Mo-14-05-09.log"));
    EXPECT_EQ(P::GetDateStampedFileName(S("C:\\logs\\app.log"), Monday, German, Windows),
              S("C:\\logs\\app-2021-05-03.log"));
    EXPECT_EQ(P::GetDateStampedFileName(S("app"), Monday, German, Windows), S("app-2021-05-03"));
    const char* const DayNames[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    for (int Day = 0; Day < 7; ++Day) {
        const QString Name = P::GetTimeStampedFileName(S("a"), Monday + Day, German, Windows);
        // In "a-2021-05-03-Mo-14-05-09" the name takes index 0 and the date 2 to 11, so the day's
        // two letters start at 13. The dates run from the 3rd to the 9th, which keeps that
        // position fixed.
        EXPECT_EQ(Name.mid(13, 2), S(DayNames[Day])) << Name.toStdString();
    }
}

// The braces of the GUID are dropped, and an empty extension adds no dot. Each unique name gets a
// new GUID, so two calls with the same arguments must differ. An empty name is shown as
// "Unbenannt".
TEST(KestrelFilePath, GuidAndDisplayNames) {
    const TKestrelGuid Guid = TKestrelGuid::FromString(S("{0123ABCD-4567-89AB-CDEF-0123456789AB}"));
    EXPECT_EQ(P::GetGuidFileName(Guid, S("pre"), S("tmp")),
              S("pre-0123ABCD-4567-89AB-CDEF-0123456789AB.tmp"));
    EXPECT_EQ(P::GetGuidFileName(Guid, S("pre"), S("")), S("pre-0123ABCD-4567-89AB-CDEF-0123456789AB"));
    const QString Unique = P::GetUniqueFileName(S("x"), S("log"));
    EXPECT_TRUE(
        QRegularExpression(S("^x-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.log$")).match(Unique).hasMatch())
        << Unique.toStdString();
    EXPECT_NE(Unique, P::GetUniqueFileName(S("x"), S("log")));
    EXPECT_EQ(P::GetDisplayName(S("")), S("Unbenannt"));
    EXPECT_EQ(P::GetDisplayName(S("a.qvb")), S("a.qvb"));
}

#ifndef _WIN32
// Under the native rules a colon is an ordinary character and case matters: "/A/b" does not lie
// under "/a". A second part that starts with a slash is rooted and replaces the first. A trailing
// backslash still counts as a delimiter, so "a\" and "b" join without a slash.
TEST(KestrelFilePathPosix, NativePathsBehave) {
    const TCase Cases[] = {
        PATH_CASE(P::GetDirectoryName(S("/tmp/a.txt")), "/tmp"),
        PATH_CASE(P::GetDirectoryName(S("/a.txt")), "/"),
        PATH_CASE(P::GetFileName(S("/x/y:z")), "y:z"),
        PATH_CASE(P::GetExtension(S("/x.d/y:z")), ""),
        PATH_CASE(P::GetDriveName(S("/tmp")), "/"),
        PATH_CASE(P::GetDriveName(S("tmp")), ""),
        BOOL_CASE(P::IsPathRooted(S("/tmp")), "true"),
        BOOL_CASE(P::IsPathRooted(S("C:\\tmp")), "false"),
        BOOL_CASE(P::IsRoot(S("/")), "true"),
        BOOL_CASE(P::IsRoot(S("/tmp")), "false"),
        BOOL_CASE(P::IsPath(S(" /tmp")), "true"),
        PATH_CASE(P::Combine(S("/a"), S("/b")), "/b"),
        PATH_CASE(P::Combine(S("/a"), S("b")), "/a/b"),
        PATH_CASE(P::Combine(S("a\\"), S("b")), "a\\b"),
        PATH_CASE(P::AddTrailingPathDelimiter(S("/a")), "/a/"),
        PATH_CASE(P::GetRelativePath(S("/a/B/c"), S("/a")), "B/c"),
        PATH_CASE(P::GetRelativePath(S("/A/b"), S("/a")), "/A/b"),
        BOOL_CASE(P::IsPathEqual(S("/a/X"), S("/a/x")), "false"),
        BOOL_CASE(P::IsPathEqual(S("/a/x/"), S("/a/x")), "true"),
        PATH_CASE(P::ToNativePath(S("a\\b/c")), "a/b/c"),
        PATH_CASE(P::GetDateStampedFileName(S("/var/log/app.log"), 44319.5, KestrelGermanFormatSettings()),
                  "/var/log/app-2021-05-03.log"),
    };
    Check(Cases);
}

// Only a relative name is put behind the current directory and has its ".." resolved, keeping a
// trailing slash; an absolute one stays as written, and an empty one stays empty. IsPathEqual
// compares full paths, so "x" equals its absolute form.
TEST(KestrelFilePathPosix, FullPathsFollowTheCurrentDirectory) {
    const QString Current = QDir::currentPath();
    EXPECT_EQ(P::GetFullPath(S("rel/x.txt")), Current + S("/rel/x.txt"));
    EXPECT_EQ(P::GetFullPath(S("a/../b/")), Current + S("/b/"));
    EXPECT_EQ(P::GetFullPath(S("/abs/../x")), S("/abs/../x"));
    EXPECT_EQ(P::GetFullPath(S("")), S(""));
    EXPECT_TRUE(P::IsPathEqual(S("x"), Current + S("/x")));
}

TEST(KestrelFilePathPosix, TemporaryFilesAndLongPaths) {
    EXPECT_TRUE(P::GetTempPath().endsWith(u'/'));
    // The call creates the file as well as naming it, so the test has to remove it. Once it is
    // gone, GetLongPath answers with an empty text instead of the name.
    const QString Temp = P::GetTempFileName(S("kst"));
    ASSERT_FALSE(Temp.isEmpty());
    EXPECT_TRUE(P::GetFileName(Temp).startsWith(S("kst")));
    EXPECT_TRUE(QFile::exists(Temp));
    EXPECT_EQ(P::GetLongPath(Temp), Temp);
    EXPECT_EQ(P::GetShortPath(Temp), Temp);
    QFile::remove(Temp);
    EXPECT_EQ(P::GetLongPath(Temp), S(""));
}
#endif
