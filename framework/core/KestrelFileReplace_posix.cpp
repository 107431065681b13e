#include "KestrelFileReplace.h"

#include "KestrelFileStreams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
int CreateTemp(const QString& Target, QString& TempName, int& ClaimFd) {
    for (int Attempt = 0; Attempt < MaxNameAttempts; ++Attempt) {
        TempName = TempCandidate(Target);
        int Fd = ::open(NativeName(TempName).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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

// The old content is kept by a second name for its file: no bytes are copied, and once the new file
// has taken the target's place that name is the only one left. Link stays empty when there is no old
// file; false when it cannot be linked.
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

// Gives the linked old content the backup's name, readable by the user alone.
bool PlaceBackup(const QString& Link, const QString& Target) noexcept {
    if (Link.isEmpty()) {
        return true;
    }
    const QByteArray LinkName = NativeName(Link);
    const QString Backup = BackupFileName(Target);
    if (::chmod(LinkName.constData(), 0600) != 0 ||
        ::rename(LinkName.constData(), NativeName(Backup).constData()) != 0) {
        ::unlink(LinkName.constData());
        return false;
    }
    RemoveLeftovers(Backup);
    return true;
}

}  // namespace

TKestrelFileReplacement::TKestrelFileReplacement(const QString& AFileName)
    : FTargetName(ResolveTarget(AFileName)) {
    KestrelCheckReplaceStep(TKestrelReplaceStep::rsCreate);
    int Claim = -1;
    const int Fd = CreateTemp(FTargetName, FTempName, Claim);
    if (Fd < 0) {
        RaiseLastError(FTempName);
    }
    FHandle = Fd;
    FClaim = Claim;
    struct stat Old {};
    // A file the program creates holds a teacher's data: for its owner only.
    const mode_t Mode = ::stat(NativeName(FTargetName).constData(), &Old) == 0 ? (Old.st_mode & 07777) : 0600;
    ::fchmod(Fd, Mode);
}

TKestrelFileReplacement::~TKestrelFileReplacement() {
    CloseTemp();
    if (!FCommitted) {
        ::unlink(NativeName(FTempName).constData());
    }
    int Claim = static_cast<int>(FClaim);
    CloseQuietly(Claim);
}

void TKestrelFileReplacement::CloseTemp() noexcept {
    if (FHandle >= 0) {
        ::close(static_cast<int>(FHandle));
        FHandle = -1;
    }
}

void TKestrelFileReplacement::Write(const QByteArray& AData) {
    const int Fd = static_cast<int>(FHandle);
    const char* Next = AData.constData();
    qsizetype Left = AData.size();
    while (Left > 0) {
        KestrelCheckReplaceStep(TKestrelReplaceStep::rsWrite);
        const ssize_t N = ::write(Fd, Next, static_cast<size_t>(std::min(Left, WriteBlockSize)));
        if (N < 0 && errno == EINTR) {
            continue;
        }
        if (N <= 0) {
            RaiseLastError(FTempName);
        }
        Next += N;
        Left -= N;
    }
    KestrelCheckReplaceStep(TKestrelReplaceStep::rsFlush);
    if (::fsync(Fd) != 0) {
        RaiseLastError(FTempName);
    }
    KestrelCheckReplaceStep(TKestrelReplaceStep::rsClose);
    FHandle = -1;
    // Some file systems report a failed write only when the file is closed.
    if (::close(Fd) != 0) {
        RaiseLastError(FTempName);
    }
}

void TKestrelFileReplacement::Commit() {
    KestrelCheckReplaceStep(TKestrelReplaceStep::rsCommit);
    QString BackupLink;
    const bool Linked = !FKeepBackup || LinkBackup(FTargetName, BackupLink);
    if (::rename(NativeName(FTempName).constData(), NativeName(FTargetName).constData()) != 0) {
        const TKestrelSystemError Error = KestrelLastSystemError(FTargetName);
        if (!BackupLink.isEmpty()) {
            ::unlink(NativeName(BackupLink).constData());
        }
        throw EKestrelFileHandleError(Error);
    }
    FCommitted = true;
    FBackupFailed = !Linked || !PlaceBackup(BackupLink, FTargetName);
    FlushFolder(QFileInfo(FTargetName).absolutePath());
    RemoveLeftovers(FTargetName);
}
