#include "KestrelFileReplace.h"

#include "KestrelExceptions.h"
#include "KestrelFileStreams.h"
#include "KestrelFileSystem.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#ifdef _WIN32
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>
#else
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#endif

namespace {

void WriteFile(const QString& Name, const QByteArray& Data) {
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Data);
}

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

    QStringList FolderEntries() const { return QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir Folder;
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
        TKestrelFileReplacement Replacement(Folder.filePath("missing/data.qvb"));
        FAIL() << "no error";
    } catch (const EKestrelWin32Error& E) {
        EXPECT_EQ(E.ErrorCode(), KestrelErrorCodes::PathNotFound);
    }
}

// A folder in the backup's place is left as it is: the backup fails, the save goes through.
TEST_F(KestrelFileReplace, AFolderInTheBackupsPlaceStaysAndTheBackupFails) {
    const QString Backup = BackupFileName(Target);
    ASSERT_TRUE(QDir().mkpath(Backup));
    WriteFile(Backup + QStringLiteral("/inside.txt"), "kept");
    TKestrelFileReplacement Replacement(Target);
    Replacement.SetKeepBackup(true);
    Replacement.Write("new");
    Replacement.Commit();
    EXPECT_TRUE(Replacement.BackupFailed());
    EXPECT_TRUE(Replacement.BackupName().isEmpty());
    EXPECT_EQ(ReadFile(Target), "new");
    EXPECT_TRUE(QFileInfo(Backup).isDir());
    EXPECT_EQ(ReadFile(Backup + QStringLiteral("/inside.txt")), "kept");
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"data.qvb", "data.qvb.bak"}));
}

#ifdef _WIN32
namespace {

// The file's own access list in the system's text form ("D:P(A;;FA;;;WD)"); empty when unreadable.
QString AccessList(const QString& Name) {
    PSECURITY_DESCRIPTOR Descriptor = nullptr;
    const std::wstring Native = QDir::toNativeSeparators(Name).toStdWString();
    if (GetNamedSecurityInfoW(Native.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              nullptr, nullptr, &Descriptor) != ERROR_SUCCESS) {
        return QString();
    }
    wchar_t* Text = nullptr;
    ConvertSecurityDescriptorToStringSecurityDescriptorW(Descriptor, SDDL_REVISION_1,
                                                         DACL_SECURITY_INFORMATION, &Text, nullptr);
    const QString Result = Text ? QString::fromWCharArray(Text) : QString();
    LocalFree(Text);
    LocalFree(Descriptor);
    return Result;
}

}  // namespace

// The new content takes the old file's place by a rename: what the old file had of its own, its
// attributes, creation time and an access list that is not the folder's, the file keeps.
TEST_F(KestrelFileReplace, KeepsAttributesCreationTimeAndAnOwnAccessList) {
    const std::wstring Native = QDir::toNativeSeparators(Target).toStdWString();
    PSECURITY_DESCRIPTOR Own = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;WD)", SDDL_REVISION_1,
                                                                     &Own, nullptr));
    ASSERT_TRUE(SetFileSecurityW(Native.c_str(), DACL_SECURITY_INFORMATION, Own));
    LocalFree(Own);
    // Windows keeps the list as set; Wine reads one from the file's mode.
    const QString Before = AccessList(Target);
    ASSERT_FALSE(Before.isEmpty());
    ASSERT_TRUE(SetFileAttributesW(Native.c_str(), FILE_ATTRIBUTE_HIDDEN));
    const QDateTime Created(QDate(2020, 9, 1), QTime(8, 0), Qt::UTC);
    TKestrelFileSystem::SetCreationTimeUtc(Target, Created);
    // Wine keeps no creation time of its own (it has the Linux file's times only).
    const bool KeepsCreationTimes = TKestrelFileSystem::GetCreationTimeUtc(Target) == Created;

    TKestrelFileReplacement Replacement(Target);
    ASSERT_FALSE(Replacement.InPlace());
    Replacement.Write("new");
    Replacement.Commit();
    EXPECT_EQ(ReadFile(Target), "new");
    EXPECT_EQ(GetFileAttributesW(Native.c_str()) & FILE_ATTRIBUTE_HIDDEN, DWORD(FILE_ATTRIBUTE_HIDDEN));
    if (KeepsCreationTimes) {
        EXPECT_EQ(TKestrelFileSystem::GetCreationTimeUtc(Target), Created);
    }
    EXPECT_EQ(AccessList(Target), Before);
    EXPECT_EQ(FolderEntries(), QStringList{"data.qvb"});
}

namespace {

bool SetAccessList(const std::wstring& Native, const wchar_t* List) {
    PSECURITY_DESCRIPTOR Descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(List, SDDL_REVISION_1, &Descriptor, nullptr)) {
        return false;
    }
    const bool Set = SetFileSecurityW(Native.c_str(), DACL_SECURITY_INFORMATION, Descriptor);
    LocalFree(Descriptor);
    return Set;
}

}  // namespace

// An old file that cannot be read cannot be copied: no backup is claimed that holds nothing. The save
// goes through where the rename does and fails whole where not (Wine renames over no open file).
TEST_F(KestrelFileReplace, AnOldFileThatCannotBeReadGivesNoBackup) {
    const std::wstring Native = QDir::toNativeSeparators(Target).toStdWString();
    const struct {
        const char* What;
        bool Held;
        DWORD Sharing;
    } Cases[] = {
        {"held without read sharing", true, FILE_SHARE_WRITE | FILE_SHARE_DELETE},
        {"held exclusively", true, 0},
        {"reading denied by its access list", false, 0},
    };
    for (const auto& Case : Cases) {
        WriteFile(Target, "old content");
        const HANDLE Holder = Case.Held ? CreateFileW(Native.c_str(), GENERIC_READ, Case.Sharing, nullptr,
                                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                                        : INVALID_HANDLE_VALUE;
        ASSERT_EQ(Holder != INVALID_HANDLE_VALUE, Case.Held) << Case.What;
        ASSERT_TRUE(Case.Held || SetAccessList(Native, L"D:P(D;;FR;;;WD)(A;;FA;;;WD)")) << Case.What;
        if (!Case.Held && ReadFile(Target) != "<missing>") {
            // Wine keeps the list but lets the file be read all the same.
            SetAccessList(Native, L"D:(A;;FA;;;WD)");
            continue;
        }
        ASSERT_EQ(ReadFile(Target), "<missing>") << Case.What;
        bool Committed = false;
        {
            TKestrelFileReplacement Replacement(Target);
            Replacement.SetKeepBackup(true);
            Replacement.Write("new");
            try {
                Replacement.Commit();
                Committed = true;
                EXPECT_TRUE(Replacement.BackupFailed()) << Case.What;
            } catch (const EKestrelFileHandleError&) {
            }
            EXPECT_TRUE(Replacement.BackupName().isEmpty()) << Case.What;
        }
        if (Case.Held) {
            CloseHandle(Holder);
        }
        SetAccessList(Native, L"D:(A;;FA;;;WD)");
        EXPECT_EQ(ReadFile(Target), Committed ? "new" : "old content") << Case.What;
        EXPECT_EQ(FolderEntries(), QStringList{"data.qvb"}) << Case.What;
    }
}
#endif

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
    EXPECT_EQ(Info.st_mode & 07777, 0640u);
}

// A folder that takes no new file: the file itself is written, but only with a backup elsewhere.
TEST_F(KestrelFileReplace, AReadOnlyFolderIsWrittenInPlaceWithABackupElsewhere) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root (the rights tests save as another user)";
    }
    const QByteArray FolderName = QFile::encodeName(Folder.path());
    QTemporaryDir Private;
    const QString OldFallback = FallbackBackupFolder();
    ASSERT_EQ(::chmod(FolderName.constData(), 0555), 0);
    {
        SetFallbackBackupFolder(QString());
        TKestrelFileReplacement Replacement(Target);
        EXPECT_TRUE(Replacement.InPlace());
        Replacement.Write("new");
        EXPECT_THROW(Replacement.Commit(), EKestrelBackupError);
        EXPECT_EQ(ReadFile(Target), "old content");
    }
    {
        SetFallbackBackupFolder(Private.path());
        TKestrelFileReplacement Replacement(Target);
        Replacement.Write("new");
        Replacement.Commit();
        EXPECT_EQ(ReadFile(Target), "new");
        EXPECT_EQ(ReadFile(Replacement.BackupName()), "old content");
    }
    SetFallbackBackupFolder(OldFallback);
    ::chmod(FolderName.constData(), 0755);
    EXPECT_EQ(FolderEntries(), QStringList{"data.qvb"});
}

// A write that the system cuts short (here by a file size limit, as a full disk would) raises, and
// the new file goes away again.
TEST_F(KestrelFileReplace, AFailingWriteLeavesTheTargetAlone) {
    rlimit Old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &Old), 0);
    const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit Limited = Old;
    Limited.rlim_cur = 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &Limited), 0);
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
    const QStringList Kept = {".data.qvb.Notiz.txt", ".data.qvb.tmp", ".other.qvb.abc123.tmp",
                              "data.qvb.x1.tmp"};
    for (const QString& Name : Kept + QStringList{".data.qvb.dead1.tmp", ".data.qvb.0zz.tmp"}) {
        WriteFile(Folder.filePath(Name), "left");
    }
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

#ifndef _WIN32
namespace {

// Fails the replacement's steps of the kind given, as a full disk would.
class TFailingStep {
public:
    explicit TFailingStep(TKestrelReplaceStep AStep) {
        SetReplaceFaultHook(
            [AStep](TKestrelReplaceStep Step) { return Step == AStep ? KestrelErrorCodes::DiskFull : 0u; });
    }
    ~TFailingStep() { SetReplaceFaultHook({}); }
    TFailingStep(const TFailingStep&) = delete;
    TFailingStep& operator=(const TFailingStep&) = delete;
};

class TFallbackFolder {
public:
    explicit TFallbackFolder(const QString& AFolder) : FOld(FallbackBackupFolder()) {
        SetFallbackBackupFolder(AFolder);
    }
    ~TFallbackFolder() { SetFallbackBackupFolder(FOld); }
    TFallbackFolder(const TFallbackFolder&) = delete;
    TFallbackFolder& operator=(const TFallbackFolder&) = delete;

private:
    QString FOld;
};

}  // namespace

// A rename would leave the file's other names with the old content: the new one is written into the
// file itself, once the old one is in a backup.
TEST_F(KestrelFileReplace, AFileWithFurtherNamesIsWrittenInPlaceAfterABackup) {
    const QString Other = Folder.filePath("anderer Name.qvb");
    ASSERT_EQ(::link(QFile::encodeName(Target).constData(), QFile::encodeName(Other).constData()), 0);
    TKestrelFileReplacement Replacement(Target);
    EXPECT_TRUE(Replacement.InPlace());
    Replacement.Write("new");
    EXPECT_EQ(ReadFile(Target), "old content");
    Replacement.Commit();
    EXPECT_EQ(ReadFile(Target), "new");
    EXPECT_EQ(ReadFile(Other), "new");
    EXPECT_EQ(Replacement.BackupName(), BackupFileName(Target));
    EXPECT_EQ(ReadFile(BackupFileName(Target)), "old content");
}

// The backup's second name that a save killed before its rename left behind is not a further name of
// the file: the next save still renames, and the leftover goes.
TEST_F(KestrelFileReplace, ABackupLinkADeadSaveLeftDoesNotTurnTheNextSaveIntoAWriteInPlace) {
    const QString Leftover =
        Folder.filePath(u'.' + QFileInfo(BackupFileName(Target)).fileName() + QStringLiteral(".dead1.tmp"));
    ASSERT_EQ(::link(QFile::encodeName(Target).constData(), QFile::encodeName(Leftover).constData()), 0);
    TKestrelFileReplacement Replacement(Target);
    EXPECT_FALSE(Replacement.InPlace());
    Replacement.Write("new");
    Replacement.Commit();
    EXPECT_EQ(ReadFile(Target), "new");
    EXPECT_FALSE(QFileInfo::exists(Leftover));
}

// Where the backup fits neither beside the file nor in the fallback folder, nothing is written.
TEST_F(KestrelFileReplace, InPlaceWithoutABackupWritesNothing) {
    const QString Other = Folder.filePath("anderer Name.qvb");
    ASSERT_EQ(::link(QFile::encodeName(Target).constData(), QFile::encodeName(Other).constData()), 0);
    ASSERT_TRUE(QDir().mkpath(BackupFileName(Target) + "/besetzt"));
    const TFallbackFolder NoFallback{QString()};
    TKestrelFileReplacement Replacement(Target);
    Replacement.Write("new");
    try {
        Replacement.Commit();
        ADD_FAILURE() << "no error";
    } catch (const EKestrelBackupError& E) {
        EXPECT_TRUE(E.Message().contains(Target)) << E.Message().toStdString();
    }
    EXPECT_EQ(ReadFile(Target), "old content");

    // With a fallback folder the backup goes there, for the user alone.
    const TFallbackFolder Fallback{Folder.filePath("Sicherungen")};
    TKestrelFileReplacement Second(Target);
    Second.Write("new");
    Second.Commit();
    EXPECT_EQ(ReadFile(Target), "new");
    EXPECT_EQ(Second.BackupName(), FallbackBackupFileName(Target));
    EXPECT_TRUE(Second.BackupName().startsWith(Folder.filePath("Sicherungen/")));
    EXPECT_EQ(ReadFile(Second.BackupName()), "old content");
    EXPECT_EQ(QFile::permissions(Second.BackupName()) & 0x0077, 0);
    EXPECT_EQ(QFile::permissions(Folder.filePath("Sicherungen")) & 0x0077, 0);
}

// A write in place that fails halfway puts the old content back; the backup stays.
TEST_F(KestrelFileReplace, AFailedWriteInPlaceRestoresTheOldContent) {
    const QString Other = Folder.filePath("anderer Name.qvb");
    ASSERT_EQ(::link(QFile::encodeName(Target).constData(), QFile::encodeName(Other).constData()), 0);
    TKestrelFileReplacement Replacement(Target);
    Replacement.Write(QByteArray(3 * TKestrelFileReplacement::WriteBlockSize, 'n'));
    {
        const TFailingStep Failing(TKestrelReplaceStep::rsFlush);
        EXPECT_THROW(Replacement.Commit(), EKestrelFileHandleError);
    }
    EXPECT_EQ(ReadFile(Target), "old content");
    EXPECT_EQ(ReadFile(BackupFileName(Target)), "old content");
}

// A file the user may not write stays as it is, even in a folder that would let it be renamed over.
TEST_F(KestrelFileReplace, AWriteProtectedFileIsAccessDenied) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root (the rights tests save as another user)";
    }
    ASSERT_EQ(::chmod(QFile::encodeName(Target).constData(), 0444), 0);
    try {
        TKestrelFileReplacement Replacement(Target);
        ADD_FAILURE() << "no error";
    } catch (const EKestrelWin32Error& E) {
        EXPECT_EQ(E.ErrorCode(), KestrelErrorCodes::AccessDenied);
    }
    EXPECT_EQ(ReadFile(Target), "old content");
    EXPECT_EQ(FolderEntries(), QStringList{"data.qvb"});
}

// New files: the program's own for the user alone, documents as the umask says; and their folders.
TEST_F(KestrelFileReplace, NewFilesAndFoldersGetTheirKindsMode) {
    const mode_t Umask = ::umask(022);
    struct TCase {
        TKestrelNewFileAccess Access;
        const char* Name;
        mode_t File;
        mode_t Folders;
    };
    for (const TCase& Case : {TCase{TKestrelNewFileAccess::nfaPrivate, "eigen/a/b.opt", 0600, 0700},
                              TCase{TKestrelNewFileAccess::nfaUserDefault, "lehrer/a/b.qvb", 0644, 0755}}) {
        const QString Name = Folder.filePath(Case.Name);
        KestrelCreateFolderOf(Name, Case.Access);
        TKestrelFileReplacement Replacement(Name, Case.Access);
        Replacement.Write("neu");
        Replacement.Commit();
        struct stat Info {};
        ASSERT_EQ(::stat(QFile::encodeName(Name).constData(), &Info), 0);
        EXPECT_EQ(Info.st_mode & 07777, Case.File) << Case.Name;
        for (const QString& Made :
             {QFileInfo(Name).absolutePath(), QFileInfo(QFileInfo(Name).absolutePath()).absolutePath()}) {
            ASSERT_EQ(::stat(QFile::encodeName(Made).constData(), &Info), 0);
            EXPECT_EQ(Info.st_mode & 07777, Case.Folders) << Made.toStdString();
        }
    }
    ::umask(Umask);
}

// What died saves left beside a file goes when the file is next opened.
TEST_F(KestrelFileReplace, StaleReplacementsAreRemovedOnRequest) {
    WriteFile(Folder.filePath(".data.qvb.dead1.tmp"), "left");
    WriteFile(Folder.filePath(".data.qvb.bak.x2.tmp"), "left");
    WriteFile(Folder.filePath(".other.qvb.abc.tmp"), "left");
    const TKestrelFileReplacement Running(Target);
    KestrelRemoveStaleReplacements(Target);
    QStringList Entries = FolderEntries();
    Entries.sort();
    QStringList Expected{".other.qvb.abc.tmp", "data.qvb", QFileInfo(Running.TempName()).fileName()};
    Expected.sort();
    EXPECT_EQ(Entries, Expected);
}
#endif
