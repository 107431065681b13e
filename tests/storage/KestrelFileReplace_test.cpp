/*
 * Checks that a file is replaced as a whole or not at all, and that no temporary file stays behind
 * afterwards. Each test runs in a temporary folder of its own, where the fixture first writes a
 * target holding "old content". A replacement is built on the target, takes the new bytes through
 * Write and puts them in place at Commit; leaving scope without Commit drops them. The tests judge
 * the outcome by reading the target back, by the folder's listing or by the error code raised.
 */
#include "KestrelFileReplace.h"

#include "KestrelExceptions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#endif

namespace {

// WriteOnly truncates an existing file. The assertion returns from this helper alone, so a failed
// open is recorded but does not stop the calling test.
void WriteFile(const QString& Name, const QByteArray& Data) {
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Data);
}

// The marker "<missing>" keeps a file that cannot be opened apart from an empty one, which reads
// as an empty array.
QByteArray ReadFile(const QString& Name) {
    QFile File(Name);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
}

class KestrelFileReplace : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Folder.isValid());
        WriteFile(Target, "old content");
    }

    // Hidden is needed because names with a leading dot would otherwise be left out, and a
    // leftover temporary file would go unnoticed.
    QStringList FolderEntries() const { return QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir Folder;
    // Initialised from Folder, so it must stay declared after it.
    const QString Target = Folder.filePath("data.qvb");
};

}  // namespace

TEST_F(KestrelFileReplace, CommitReplacesTheContentAndLeavesNoTemporaryFile) {
    {
        TKestrelFileReplacement Replacement(Target);
        EXPECT_EQ(QFileInfo(Replacement.TempName()).absolutePath(), QFileInfo(Target).absolutePath());
        Replacement.Write("new");
        EXPECT_EQ(ReadFile(Target), "old content");
        Replacement.Commit();
    }
    EXPECT_EQ(ReadFile(Target), "new");
    EXPECT_EQ(FolderEntries(), QStringList{"data.qvb"});

    // A target that does not exist yet, with nothing in it: Commit must still create the file, or
    // ReadFile would return "<missing>".
    const QString Fresh = Folder.filePath("fresh.qvb");
    TKestrelFileReplacement Replacement(Fresh);
    Replacement.Write(QByteArray());
    Replacement.Commit();
    EXPECT_EQ(ReadFile(Fresh), QByteArray());
}

TEST_F(KestrelFileReplace, WithoutCommitTheTargetStaysAsItWas) {
    {
        TKestrelFileReplacement Replacement(Target);
        Replacement.Write("new");
    }
    { TKestrelFileReplacement Unwritten(Target); }
    EXPECT_EQ(ReadFile(Target), "old content");
    EXPECT_EQ(FolderEntries(), QStringList{"data.qvb"});
}

TEST_F(KestrelFileReplace, AMissingFolderIsPathNotFound) {
    try {
        // The constructor itself has to raise, as no Write or Commit follows.
        TKestrelFileReplacement Replacement(Folder.filePath("missing/data.qvb"));
        FAIL() << "no error";
    } catch (const EKestrelWin32Error& E) {
        EXPECT_EQ(E.ErrorCode(), KestrelErrorCodes::PathNotFound);
    }
}

#ifndef _WIN32
TEST_F(KestrelFileReplace, KeepsPermissionsAndFollowsLinks) {
    ASSERT_EQ(::chmod(QFile::encodeName(Target).constData(), 0640), 0);
    const QString Link = Folder.filePath("link.qvb");
    ASSERT_TRUE(QFile::link(Target, Link));
    TKestrelFileReplacement Replacement(Link);
    Replacement.Write("through the link");
    Replacement.Commit();
    EXPECT_TRUE(QFileInfo(Link).isSymLink());
    EXPECT_EQ(ReadFile(Target), "through the link");
    struct stat Info {};
    ASSERT_EQ(::stat(QFile::encodeName(Target).constData(), &Info), 0);
    // The mask drops the file type bits of st_mode and keeps the permission bits.
    EXPECT_EQ(Info.st_mode & 07777, 0640u);
}

TEST_F(KestrelFileReplace, AReadOnlyFolderIsAccessDenied) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    const QByteArray FolderName = QFile::encodeName(Folder.path());
    ASSERT_EQ(::chmod(FolderName.constData(), 0555), 0);
    try {
        TKestrelFileReplacement Replacement(Target);
        // Unlike FAIL, this does not return, so the chmod after the handler still gives the folder
        // back its write permission and it can be removed.
        ADD_FAILURE() << "no error";
    } catch (const EKestrelWin32Error& E) {
        EXPECT_EQ(E.ErrorCode(), KestrelErrorCodes::AccessDenied);
    }
    ::chmod(FolderName.constData(), 0755);
    EXPECT_EQ(ReadFile(Target), "old content");
}

// A write that the system cuts short (here by a file size limit, as a full disk would) raises, and
// the new file goes away again.
TEST_F(KestrelFileReplace, AFailingWriteLeavesTheTargetAlone) {
    rlimit Old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &Old), 0);
    // By default this signal ends the process; ignored, it lets the write fail with an error
    // instead.
    const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit Limited = Old;
    // Lowers just the soft limit, which may be raised again later. The text below has 22 bytes, so
    // it cannot fit into 4.
    Limited.rlim_cur = 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &Limited), 0);
    // The outcome is noted here and checked after the limit and the signal handler are restored,
    // so that reporting a failure is not cut short too.
    bool Raised = false;
    try {
        TKestrelFileReplacement Replacement(Target);
        Replacement.Write("longer than four bytes");
        Replacement.Commit();
    } catch (const EKestrelWin32Error&) {
        Raised = true;
    }
    ::setrlimit(RLIMIT_FSIZE, &Old);
    std::signal(SIGXFSZ, OldHandler);
    EXPECT_TRUE(Raised);
    EXPECT_EQ(ReadFile(Target), "old content");
    EXPECT_EQ(FolderEntries(), QStringList{"data.qvb"});
}
#endif

#ifndef _WIN32
// What a save that died left beside the file goes with the next save; nothing else does, neither
// the new file of a save still running nor the files of other targets.
TEST_F(KestrelFileReplace, ACommitRemovesTheLeftoversOfDeadSaves) {
    // Each name misses one trait of a leftover such as ".data.qvb.dead1.tmp": the ending, the part
    // between name and ending, the target's name, or the leading dot.
    const QStringList Kept = {".data.qvb.Notiz.txt", ".data.qvb.tmp", ".other.qvb.abc123.tmp",
                              "data.qvb.x1.tmp"};
    for (const QString& Name : Kept + QStringList{".data.qvb.dead1.tmp", ".data.qvb.0zz.tmp"}) {
        WriteFile(Folder.filePath(Name), "left");
    }
    // Stays open while another replacement of the same target commits, so its temporary file must
    // survive the clean-up.
    TKestrelFileReplacement Running(Target);
    {
        TKestrelFileReplacement Replacement(Target);
        Replacement.Write("new");
        Replacement.Commit();
    }
    QStringList Expected = Kept + QStringList{"data.qvb", QFileInfo(Running.TempName()).fileName()};
    Expected.sort();
    QStringList Entries = FolderEntries();
    Entries.sort();
    EXPECT_EQ(Entries, Expected);
    Running.Write("later");
    Running.Commit();
    EXPECT_EQ(ReadFile(Target), "later");
}
#endif
