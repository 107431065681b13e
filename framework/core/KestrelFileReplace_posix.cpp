#include "KestrelFileReplace.h"

#include "KestrelFileStreams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif
#include <unistd.h>
#include <algorithm>
#include <cerrno>

namespace {

constexpr int MaxNameAttempts = 100;

[[noreturn]] void RaiseLastError(const QString& Path) {
    throw EKestrelFileHandleError(KestrelLastSystemError(Path));
}

QByteArray NativeName(const QString& Path) {
    return QFile::encodeName(Path);
}

QString ResolveTarget(const QString& FileName) {
    const QFileInfo Info(FileName);
    const QString Canonical = Info.canonicalFilePath();
    return Canonical.isEmpty() ? Info.absoluteFilePath() : Canonical;
}

QString TempCandidate(const QString& Target) {
    const QFileInfo Info(Target);
    return Info.absolutePath() + QStringLiteral("/.") + Info.fileName() + u'.' +
           QString::number(QRandomGenerator::global()->generate(), 36) + QStringLiteral(".tmp");
}

bool IsTempOf(const QString& Name, const QString& TargetFileName) {
    const QString Prefix = u'.' + TargetFileName + u'.';
    const QString Suffix = QStringLiteral(".tmp");
    if (Name.size() <= Prefix.size() + Suffix.size() || !Name.startsWith(Prefix) || !Name.endsWith(Suffix)) {
        return false;
    }
    const QStringView Tag = QStringView(Name).mid(Prefix.size(), Name.size() - Prefix.size() - Suffix.size());
    return std::all_of(Tag.begin(), Tag.end(),
                       [](QChar C) { return C.isDigit() || (C >= u'a' && C <= u'z'); });
}

// A new file is claimed by an flock on a second descriptor, so that the claim outlives the closing
// of the written one. False when the file was taken for a leftover and removed before the claim.
bool Claim(int Fd, const QString& TempName, int& ClaimFd) {
    ClaimFd = ::fcntl(Fd, F_DUPFD_CLOEXEC, 0);
    if (ClaimFd < 0 || ::flock(ClaimFd, LOCK_EX | LOCK_NB) != 0) {
        // Where the file system has no such locks, no leftover is removed either.
        return true;
    }
    struct stat Open {};
    struct stat Named {};
    return ::fstat(Fd, &Open) == 0 && ::stat(NativeName(TempName).constData(), &Named) == 0 &&
           Open.st_dev == Named.st_dev && Open.st_ino == Named.st_ino;
}

void CloseQuietly(int& Fd) noexcept {
    if (Fd >= 0) {
        ::close(Fd);
        Fd = -1;
    }
}

// The new file must not clobber anything, so each name is created exclusively.
int CreateTemp(const QString& Target, mode_t Mode, QString& TempName, int& ClaimFd) {
    for (int Attempt = 0; Attempt < MaxNameAttempts; ++Attempt) {
        TempName = TempCandidate(Target);
        int Fd = ::open(NativeName(TempName).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Mode);
        if (Fd < 0 && errno != EEXIST) {
            return Fd;
        }
        if (Fd >= 0) {
            if (Claim(Fd, TempName, ClaimFd)) {
                return Fd;
            }
            CloseQuietly(ClaimFd);
            CloseQuietly(Fd);
        }
    }
    return -1;
}

// Removes the new files of Target that nobody claims: what saves that died left behind.
void RemoveLeftovers(const QString& Target) noexcept {
    const QFileInfo Info(Target);
    const QDir Folder = Info.absoluteDir();
    const QStringList Names = Folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& Name : Names) {
        if (!IsTempOf(Name, Info.fileName())) {
            continue;
        }
        const QByteArray Path = NativeName(Folder.filePath(Name));
        const int Fd = ::open(Path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (Fd >= 0) {
            if (::flock(Fd, LOCK_EX | LOCK_NB) == 0) {
                ::unlink(Path.constData());
            }
            ::close(Fd);
        }
    }
}

void FlushFolder(const QString& Folder) noexcept {
    // The rename has happened by now; a file system that cannot flush a folder keeps it anyway.
    const int Fd = ::open(NativeName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd >= 0) {
        ::fsync(Fd);
        ::close(Fd);
    }
}

// The old content is kept by a second name for its file: no bytes are copied, the backup keeps the
// file's owner, group, mode and attributes, and once the new file has taken the target's place that
// name is the only one left. Link stays empty when there is no old file; false when it cannot be
// linked.
bool LinkBackup(const QString& Target, QString& Link) noexcept {
    Link.clear();
    if (!QFileInfo::exists(Target)) {
        return true;
    }
    const QString Backup = BackupFileName(Target);
    for (int Attempt = 0; Attempt < MaxNameAttempts; ++Attempt) {
        const QString Candidate = TempCandidate(Backup);
        if (::link(NativeName(Target).constData(), NativeName(Candidate).constData()) == 0) {
            Link = Candidate;
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

// Gives the linked old content the backup's name.
bool PlaceBackup(const QString& Link, const QString& Target) noexcept {
    const QByteArray LinkName = NativeName(Link);
    if (::rename(LinkName.constData(), NativeName(BackupFileName(Target)).constData()) != 0) {
        ::unlink(LinkName.constData());
        return false;
    }
    RemoveLeftovers(BackupFileName(Target));
    return true;
}

bool IsAccessError(int Errno) {
    return Errno == EACCES || Errno == EPERM || Errno == EROFS;
}

#ifdef __linux__
// The names of a file's extended attributes; false when they cannot be listed.
bool AttributeNames(const QByteArray& Path, int Fd, QList<QByteArray>& Names) {
    Names.clear();
    for (;;) {
        const ssize_t Size =
            Fd >= 0 ? ::flistxattr(Fd, nullptr, 0) : ::listxattr(Path.constData(), nullptr, 0);
        if (Size < 0) {
            // A file system without attributes has none to copy.
            return errno == ENOTSUP;
        }
        QByteArray List(Size, Qt::Uninitialized);
        const ssize_t Got = Fd >= 0 ? ::flistxattr(Fd, List.data(), static_cast<size_t>(Size))
                                    : ::listxattr(Path.constData(), List.data(), static_cast<size_t>(Size));
        if (Got < 0 && errno == ERANGE) {
            continue;  // one was added meanwhile
        }
        if (Got < 0) {
            return false;
        }
        List.truncate(Got);
        for (const QByteArray& Name : List.split('\0')) {
            if (!Name.isEmpty()) {
                Names << Name;
            }
        }
        return true;
    }
}

bool AttributeValue(const QByteArray& Path, int Fd, const QByteArray& Name, QByteArray& Value) {
    for (;;) {
        const ssize_t Size = Fd >= 0 ? ::fgetxattr(Fd, Name.constData(), nullptr, 0)
                                     : ::getxattr(Path.constData(), Name.constData(), nullptr, 0);
        if (Size < 0) {
            return false;
        }
        Value.resize(Size);
        const ssize_t Got =
            Fd >= 0 ? ::fgetxattr(Fd, Name.constData(), Value.data(), static_cast<size_t>(Size))
                    : ::getxattr(Path.constData(), Name.constData(), Value.data(), static_cast<size_t>(Size));
        if (Got >= 0) {
            Value.truncate(Got);
            return true;
        }
        if (errno != ERANGE) {
            return false;
        }
    }
}

// Gives the file Fd exactly the extended attributes of Source: user attributes, POSIX ACLs
// (system.posix_acl_access), security labels. The new file may have been given attributes of its
// own (a folder's default ACL): those the source lacks go. False when one cannot be copied or removed.
bool CopyAttributes(const QByteArray& Source, int Fd) {
    QList<QByteArray> Wanted;
    QList<QByteArray> Present;
    if (!AttributeNames(Source, -1, Wanted) || !AttributeNames(QByteArray(), Fd, Present)) {
        return false;
    }
    for (const QByteArray& Name : Present) {
        if (!Wanted.contains(Name) && ::fremovexattr(Fd, Name.constData()) != 0) {
            return false;
        }
    }
    for (const QByteArray& Name : Wanted) {
        QByteArray Value;
        QByteArray Current;
        if (!AttributeValue(Source, -1, Name, Value)) {
            return false;
        }
        // A label the system gave the new file already need not be set, which the user may not do.
        if (AttributeValue(QByteArray(), Fd, Name, Current) && Current == Value) {
            continue;
        }
        if (::fsetxattr(Fd, Name.constData(), Value.constData(), static_cast<size_t>(Value.size()), 0) != 0) {
            return false;
        }
    }
    return true;
}
#else
bool CopyAttributes(const QByteArray&, int) {
    return true;
}
#endif

}  // namespace

bool KestrelCanWriteFile(const QString& AFileName) {
    return ::faccessat(AT_FDCWD, NativeName(AFileName).constData(), W_OK, AT_EACCESS) == 0;
}

void KestrelRemoveStaleReplacements(const QString& AFileName) noexcept {
    try {
        const QString Target = ResolveTarget(AFileName);
        RemoveLeftovers(Target);
        RemoveLeftovers(BackupFileName(Target));
    } catch (...) {
    }
}

void TKestrelFileReplacement::Open() {
    FTargetName = ResolveTarget(FTargetName);
    const QByteArray Target = NativeName(FTargetName);
    struct stat Old {};
    const bool Exists = ::stat(Target.constData(), &Old) == 0;
    if (Exists && FMayWriteInPlace && !KestrelCanWriteFile(FTargetName)) {
        // The user's own rights on the file decide, not the folder's: a write-protected file stays.
        RaiseLastError(FTargetName);
    }
    // Further names of the file would keep the old content after a rename. The backup's name that a
    // save killed between linking and renaming left behind is none: counted, it would turn every
    // later save into a write in place, which a crash can leave half done.
    if (Exists && FMayWriteInPlace && Old.st_nlink > 1) {
        RemoveLeftovers(BackupFileName(FTargetName));
        if (::stat(Target.constData(), &Old) != 0 || Old.st_nlink > 1) {
            FInPlace = true;
            return;
        }
    }
    KestrelCheckReplaceStep(TKestrelReplaceStep::rsCreate);
    // Nobody but the user can read the new file until it has the rights of the file it replaces.
    const bool OwnerOnly = Exists || FNewFileAccess == TKestrelNewFileAccess::nfaPrivate || !FMayWriteInPlace;
    int Claim = -1;
    const int Fd = CreateTemp(FTargetName, OwnerOnly ? 0600 : 0666, FTempName, Claim);
    if (Fd < 0) {
        if (Exists && FMayWriteInPlace && IsAccessError(errno)) {
            FInPlace = true;
            return;
        }
        RaiseLastError(FTempName);
    }
    FHandle = Fd;
    FClaim = Claim;
    if (Exists && FMayWriteInPlace && !CopyTargetMetadata()) {
        CloseTemp();
        RemoveTemp();
        int ClaimFd = static_cast<int>(FClaim);
        CloseQuietly(ClaimFd);
        FClaim = -1;
        FInPlace = true;
    }
}

bool TKestrelFileReplacement::CopyTargetMetadata() noexcept {
    const int Fd = static_cast<int>(FHandle);
    const QByteArray Target = NativeName(FTargetName);
    struct stat Old {};
    struct stat New {};
    if (::stat(Target.constData(), &Old) != 0 || ::fstat(Fd, &New) != 0) {
        return false;
    }
    // Only the owner's own group membership (or root) lets the new file take the old owner and group.
    if ((Old.st_uid != New.st_uid || Old.st_gid != New.st_gid) && ::fchown(Fd, Old.st_uid, Old.st_gid) != 0) {
        return false;
    }
    return CopyAttributes(Target, Fd) && ::fchmod(Fd, Old.st_mode & 07777) == 0;
}

void TKestrelFileReplacement::CopyBackupMetadata(const QString& ASource) noexcept {
    const int Fd = static_cast<int>(FHandle);
    const QByteArray Source = NativeName(ASource);
    struct stat Old {};
    struct stat New {};
    if (Fd < 0 || ::stat(Source.constData(), &Old) != 0 || ::fstat(Fd, &New) != 0) {
        return;
    }
    const bool SameGroup = Old.st_gid == New.st_gid || ::fchown(Fd, static_cast<uid_t>(-1), Old.st_gid) == 0;
    if (SameGroup && CopyAttributes(Source, Fd)) {
        ::fchmod(Fd, Old.st_mode & 0777);
    } else {
        ::fchmod(Fd, Old.st_mode & 0707);
    }
}

void TKestrelFileReplacement::RemoveTemp() noexcept {
    if (!FCommitted && !FTempName.isEmpty()) {
        ::unlink(NativeName(FTempName).constData());
    }
    FTempName.clear();
    int Claim = static_cast<int>(FClaim);
    CloseQuietly(Claim);
    FClaim = -1;
}

void TKestrelFileReplacement::CloseTemp() noexcept {
    if (FHandle >= 0) {
        ::close(static_cast<int>(FHandle));
        FHandle = -1;
    }
}

namespace {

void WriteAll(int Fd, const QByteArray& AData, const QString& Name) {
    const char* Next = AData.constData();
    qsizetype Left = AData.size();
    while (Left > 0) {
        KestrelCheckReplaceStep(TKestrelReplaceStep::rsWrite);
        const ssize_t N =
            ::write(Fd, Next, static_cast<size_t>(std::min(Left, TKestrelFileReplacement::WriteBlockSize)));
        if (N < 0 && errno == EINTR) {
            continue;
        }
        if (N <= 0) {
            RaiseLastError(Name);
        }
        Next += N;
        Left -= N;
    }
}

// Closes Fd in every case.
void FlushAndClose(int Fd, const QString& Name) {
    try {
        KestrelCheckReplaceStep(TKestrelReplaceStep::rsFlush);
        if (::fsync(Fd) != 0) {
            RaiseLastError(Name);
        }
        KestrelCheckReplaceStep(TKestrelReplaceStep::rsClose);
    } catch (...) {
        ::close(Fd);
        throw;
    }
    // Some file systems report a failed write only when the file is closed.
    if (::close(Fd) != 0) {
        RaiseLastError(Name);
    }
}

}  // namespace

void TKestrelFileReplacement::WriteTemp(const QByteArray& AData) {
    const int Fd = static_cast<int>(FHandle);
    WriteAll(Fd, AData, FTempName);
    FHandle = -1;
    FlushAndClose(Fd, FTempName);
}

void TKestrelFileReplacement::WriteIntoTarget(const QByteArray& AContent) {
    int Fd;
    do {
        Fd = ::open(NativeName(FTargetName).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    } while (Fd < 0 && errno == EINTR);
    if (Fd < 0) {
        RaiseLastError(FTargetName);
    }
    try {
        WriteAll(Fd, AContent, FTargetName);
        // Cut only after the new bytes are in: until then the file is never shorter than either content.
        if (::ftruncate(Fd, AContent.size()) != 0) {
            RaiseLastError(FTargetName);
        }
    } catch (...) {
        ::close(Fd);
        throw;
    }
    FlushAndClose(Fd, FTargetName);
}

void TKestrelFileReplacement::CommitRename() {
    KestrelCheckReplaceStep(TKestrelReplaceStep::rsCommit);
    const bool HadTarget = QFileInfo::exists(FTargetName);
    QString BackupLink;
    QByteArray OldContent;
    bool Linked = !FKeepBackup || LinkBackup(FTargetName, BackupLink);
    // Where no second name can be linked, the backup is a copy; an old content that cannot be read
    // is none.
    const bool OldRead = FKeepBackup && !Linked && HadTarget && ReadWhole(FTargetName, OldContent);
    if (::rename(NativeName(FTempName).constData(), NativeName(FTargetName).constData()) != 0) {
        const TKestrelSystemError Error = KestrelLastSystemError(FTargetName);
        if (!BackupLink.isEmpty()) {
            ::unlink(NativeName(BackupLink).constData());
        }
        throw EKestrelFileHandleError(Error);
    }
    FCommitted = true;
    if (FKeepBackup && HadTarget) {
        if (Linked && !BackupLink.isEmpty() && PlaceBackup(BackupLink, FTargetName)) {
            FBackupName = BackupFileName(FTargetName);
        } else {
            FBackupName = OldRead ? WriteBackupCopy(OldContent, false) : QString();
        }
        FBackupFailed = FBackupName.isEmpty();
    }
    FlushFolder(QFileInfo(FTargetName).absolutePath());
    RemoveLeftovers(FTargetName);
}
