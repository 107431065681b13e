#include "KestrelFileStreams.h"

#include "KestrelFileSystem.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Sharing modes are kept with open-file-description locks, which belong to one open of the file:
// two handles of one process conflict like two processes do, and closing one handle leaves the
// locks of the others alone. Each holder takes a shared lock on the marker byte of every right it
// has (reading, writing) and of every right it denies; an opener checks the markers of the others
// against its own. The check and the marking happen under a lock on a guard byte, exclusive for
// openers that may write. Openers that may only read cannot hold an exclusive lock; they share the
// guard and mark before they check, so two of them racing may both be refused, never both admitted.

namespace {

using TOpenMode = TKestrelFileOpenMode;
using TAccessMode = TKestrelFileAccessMode;

enum TMarker { mHasRead, mHasWrite, mDeniesRead, mDeniesWrite, mGuard };

// Far beyond any content a file can have, so the locks never touch the file's bytes.
constexpr off_t MarkerBase = INT64_MAX - 16;

struct TSharing {
    bool Read = false;
    bool Write = false;
    bool DenyRead = false;
    bool DenyWrite = false;
};

TSharing SharingOf(TOpenMode OpenMode, TAccessMode AccessMode) {
    TSharing S;
    S.Read = OpenMode != TOpenMode::fomOpenWrite;
    S.Write = OpenMode != TOpenMode::fomOpenRead;
    S.DenyRead = AccessMode == TAccessMode::famShareExclusive || AccessMode == TAccessMode::famShareDenyRead;
    S.DenyWrite =
        AccessMode == TAccessMode::famShareExclusive || AccessMode == TAccessMode::famShareDenyWrite;
    return S;
}

struct flock MarkerLock(TMarker Marker, short Type) {
    struct flock Lock {};
    Lock.l_type = Type;
    Lock.l_whence = SEEK_SET;
    Lock.l_start = MarkerBase + Marker;
    Lock.l_len = 1;
    return Lock;
}

bool LockMarker(int Fd, int Command, TMarker Marker, short Type) {
    struct flock Lock = MarkerLock(Marker, Type);
    int Result;
    do {
        Result = fcntl(Fd, Command, &Lock);
    } while (Result == -1 && errno == EINTR);
    return Result == 0;
}

// Whether another open of the file holds a lock on the marker; false with errno set on failure.
bool HeldByOther(int Fd, TMarker Marker, bool& Held) {
    struct flock Lock = MarkerLock(Marker, F_WRLCK);
    if (fcntl(Fd, F_OFD_GETLK, &Lock) == -1) {
        return false;
    }
    Held = Lock.l_type != F_UNLCK;
    return true;
}

// Marks the rights and denials of S; false with errno set when the system refuses, false with
// Conflict set when another holder's sharing forbids them.
bool MarkAndCheck(int Fd, const TSharing& S, bool& Conflict) {
    const std::pair<bool, TMarker> Marks[] = {
        {S.Read, mHasRead}, {S.Write, mHasWrite}, {S.DenyRead, mDeniesRead}, {S.DenyWrite, mDeniesWrite}};
    for (const auto& [Wanted, Marker] : Marks) {
        if (Wanted && !LockMarker(Fd, F_OFD_SETLK, Marker, F_RDLCK)) {
            return false;
        }
    }
    // What this opener wants, against what the others hold.
    const std::pair<bool, TMarker> Checks[] = {
        {S.Read, mDeniesRead}, {S.Write, mDeniesWrite}, {S.DenyRead, mHasRead}, {S.DenyWrite, mHasWrite}};
    for (const auto& [Wanted, Marker] : Checks) {
        bool Held = false;
        if (Wanted && !HeldByOther(Fd, Marker, Held)) {
            return false;
        }
        if (Held) {
            Conflict = true;
            return false;
        }
    }
    return true;
}

// Takes the sharing locks; on failure returns the error to report.
bool TakeSharingLocks(int Fd, const TSharing& S, TKestrelSystemError& Error, const QString& FileName) {
    const short GuardType = S.Write ? F_WRLCK : F_RDLCK;
    if (!LockMarker(Fd, F_OFD_SETLKW, mGuard, GuardType)) {
        Error = KestrelLastSystemError(FileName);
        return false;
    }
    bool Conflict = false;
    const bool Marked = MarkAndCheck(Fd, S, Conflict);
    if (!Marked) {
        Error = Conflict ? TKestrelSystemError{KestrelErrorCodes::SharingViolation,
                                               KestrelSystemErrorText(KestrelErrorCodes::SharingViolation)}
                         : KestrelLastSystemError(FileName);
    }
    LockMarker(Fd, F_OFD_SETLK, mGuard, F_UNLCK);
    return Marked;
}

int OpenFlags(TOpenMode OpenMode) {
    // Writers open for reading too: the sharing locks are shared locks, which need a readable file.
    // Whether reading is allowed is checked by the handle itself.
    const int Access = OpenMode == TOpenMode::fomOpenRead ? O_RDONLY : O_RDWR;
    const int Create = OpenMode == TOpenMode::fomCreate ? O_CREAT : 0;
    return Access | Create | O_CLOEXEC | O_NOCTTY;
}

int OpenDescriptor(const QByteArray& Name, TOpenMode OpenMode) {
    int Fd;
    do {
        Fd = open(Name.constData(), OpenFlags(OpenMode), 0666);
    } while (Fd == -1 && errno == EINTR);
    return Fd;
}

[[noreturn]] void FailOpen(int Fd, const TKestrelSystemError& Error) {
    if (Fd != -1) {
        close(Fd);
    }
    throw EKestrelFileHandleError(Error);
}

// A directory opens for reading on POSIX systems, but is no file to read.
bool IsDirectory(int Fd) {
    struct stat Info {};
    return fstat(Fd, &Info) == 0 && S_ISDIR(Info.st_mode);
}

int OpenFile(const QString& FileName, TOpenMode& OpenMode, TAccessMode AccessMode) {
    const QByteArray Name = QFile::encodeName(TKestrelFilePath::ToNativePath(FileName));
    int Fd;
    if (OpenMode == TOpenMode::fomOpenReadWriteOrCreate) {
        OpenMode = TOpenMode::fomOpenReadWrite;
        Fd = OpenDescriptor(Name, OpenMode);
        if (Fd == -1 && errno == ENOENT) {
            OpenMode = TOpenMode::fomCreate;
            Fd = OpenDescriptor(Name, OpenMode);
        }
    } else {
        Fd = OpenDescriptor(Name, OpenMode);
    }
    if (Fd == -1) {
        FailOpen(Fd, KestrelLastSystemError(FileName));
    }
    if (IsDirectory(Fd)) {
        FailOpen(Fd,
                 {KestrelErrorCodes::AccessDenied, KestrelSystemErrorText(KestrelErrorCodes::AccessDenied)});
    }
    TKestrelSystemError Error;
    if (!TakeSharingLocks(Fd, SharingOf(OpenMode, AccessMode), Error, FileName)) {
        FailOpen(Fd, Error);
    }
    // Emptied only now, so that a file another holder protects stays as it is.
    if (OpenMode == TOpenMode::fomCreate && ftruncate(Fd, 0) == -1) {
        FailOpen(Fd, KestrelLastSystemError(FileName));
    }
    return Fd;
}

int Descriptor(intptr_t Handle) {
    return static_cast<int>(Handle);
}

size_t SystemCount(qint64 Count) {
    return static_cast<size_t>(std::min<qint64>(Count, SSIZE_MAX));
}

}  // namespace

TKestrelFileHandle::TKestrelFileHandle(const QString& AFileName, TOpenMode AOpenMode, TAccessMode AAccessMode)
    : FFileName(AFileName), FOpenMode(AOpenMode), FAccessMode(AAccessMode) {
    FHandle = OpenFile(FFileName, FOpenMode, FAccessMode);
}

TKestrelFileHandle::~TKestrelFileHandle() {
    if (IsOpen()) {
        close(Descriptor(FHandle));
    }
}

qint64 TKestrelFileHandle::Read(void* Buffer, qint64 Count) {
    CheckAccess(CanRead());
    if (Count <= 0) {
        return 0;
    }
    ssize_t Result;
    do {
        Result = read(Descriptor(FHandle), Buffer, SystemCount(Count));
    } while (Result == -1 && errno == EINTR);
    if (Result == -1) {
        RaiseLastError();
    }
    return Result;
}

qint64 TKestrelFileHandle::Write(const void* Buffer, qint64 Count) {
    CheckAccess(CanWrite());
    if (Count <= 0) {
        return 0;
    }
    ssize_t Result;
    do {
        Result = write(Descriptor(FHandle), Buffer, SystemCount(Count));
    } while (Result == -1 && errno == EINTR);
    if (Result == -1) {
        RaiseLastError();
    }
    return Result;
}

qint64 TKestrelFileHandle::Seek(qint64 Offset, TKestrelSeekOrigin Origin) {
    static constexpr int Whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    const off_t Result = lseek(Descriptor(FHandle), Offset, Whence[static_cast<int>(Origin)]);
    if (Result == -1) {
        RaiseLastError();
    }
    return Result;
}

qint64 TKestrelFileHandle::GetSize() const {
    struct stat Info {};
    if (fstat(Descriptor(FHandle), &Info) == -1) {
        RaiseLastError();
    }
    return Info.st_size;
}

void TKestrelFileHandle::SetEndOfFile() {
    CheckAccess(CanWrite());
    const qint64 Position = Seek(0, TKestrelSeekOrigin::soCurrent);
    int Result;
    do {
        Result = ftruncate(Descriptor(FHandle), Position);
    } while (Result == -1 && errno == EINTR);
    if (Result == -1) {
        RaiseLastError();
    }
}

void TKestrelFileHandle::Flush() {
    int Result;
    do {
        Result = fsync(Descriptor(FHandle));
    } while (Result == -1 && errno == EINTR);
    if (Result == -1) {
        RaiseLastError();
    }
}

void TKestrelFileHandle::Close() {
    if (!IsOpen()) {
        return;
    }
    const int Fd = Descriptor(FHandle);
    FHandle = InvalidHandle;
    // The descriptor is gone even when close reports an error: it is never closed twice.
    if (close(Fd) == -1 && errno != EINTR) {
        RaiseLastError();
    }
}
