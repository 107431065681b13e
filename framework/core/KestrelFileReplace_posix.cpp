#include "KestrelFileReplace.h"

#include "KestrelFileStreams.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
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

// The new file must not clobber anything, so each name is created exclusively.
int CreateTemp(const QString& Target, QString& TempName) {
    for (int Attempt = 0; Attempt < MaxNameAttempts; ++Attempt) {
        TempName = TempCandidate(Target);
        const int Fd =
            ::open(NativeName(TempName).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (Fd >= 0 || errno != EEXIST) {
            return Fd;
        }
    }
    return -1;
}

void FlushFolder(const QString& Folder) noexcept {
    // The rename has happened by now; a file system that cannot flush a folder keeps it anyway.
    const int Fd = ::open(NativeName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd >= 0) {
        ::fsync(Fd);
        ::close(Fd);
    }
}

}  // namespace

TKestrelFileReplacement::TKestrelFileReplacement(const QString& AFileName)
    : FTargetName(ResolveTarget(AFileName)) {
    KestrelCheckReplaceStep(TKestrelReplaceStep::rsCreate);
    const int Fd = CreateTemp(FTargetName, FTempName);
    if (Fd < 0) {
        RaiseLastError(FTempName);
    }
    FHandle = Fd;
    struct stat Old {};
    if (::stat(NativeName(FTargetName).constData(), &Old) == 0) {
        ::fchmod(Fd, Old.st_mode & 07777);
    }
}

TKestrelFileReplacement::~TKestrelFileReplacement() {
    CloseTemp();
    if (!FCommitted) {
        ::unlink(NativeName(FTempName).constData());
    }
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
    if (::rename(NativeName(FTempName).constData(), NativeName(FTargetName).constData()) != 0) {
        RaiseLastError(FTargetName);
    }
    FCommitted = true;
    FlushFolder(QFileInfo(FTargetName).absolutePath());
}
