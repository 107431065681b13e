/*
 * Holds the parts of file handles and streams that need no system call of their own: access
 * checks, error raising and the ways a stream opens its file. The helpers return a new handle
 * directly into FFileObject, which is why a handle that cannot be copied can still come from a
 * function.
 */
#include "KestrelFileStreams.h"

#include <thread>

namespace {

using TOpenMode = TKestrelFileOpenMode;
using TAccessMode = TKestrelFileAccessMode;

constexpr std::chrono::milliseconds RetryInterval{100};

// When the second open fails too, its error reaches the caller and the first one is lost.
TKestrelFileHandle OpenWithFallback(const QString& FileName, TOpenMode OpenMode, TAccessMode AccessMode,
                                    TOpenMode FallbackOpenMode, TAccessMode FallbackAccessMode) {
    try {
        return TKestrelFileHandle(FileName, OpenMode, AccessMode);
    } catch (const EKestrelFileHandleError&) {
        return TKestrelFileHandle(FileName, FallbackOpenMode, FallbackAccessMode);
    }
}

// Waited adds up the sleeps, not the time spent opening. With a TimeOut of 250 ms it tries at 0,
// 100, 200 and 300, then gives up; a TimeOut of 0 still allows a second try.
TKestrelFileHandle OpenWithRetry(const QString& FileName, TOpenMode OpenMode, TAccessMode AccessMode,
                                 std::chrono::milliseconds TimeOut) {
    std::chrono::milliseconds Waited{0};
    for (;;) {
        try {
            return TKestrelFileHandle(FileName, OpenMode, AccessMode);
        } catch (const EKestrelFileHandleError& E) {
            // Other errors, a sharing violation among them, are passed on without a retry.
            if (E.ErrorCode() != KestrelErrorCodes::AccessDenied || Waited > TimeOut) {
                throw;
            }
        }
        std::this_thread::sleep_for(RetryInterval);
        Waited += RetryInterval;
    }
}

}  // namespace

bool TKestrelFileHandle::CanRead() const {
    return FOpenMode != TOpenMode::fomOpenWrite;
}

bool TKestrelFileHandle::CanWrite() const {
    return FOpenMode != TOpenMode::fomOpenRead;
}

void TKestrelFileHandle::CheckAccess(bool Allowed) {
    if (!Allowed) {
        throw EKestrelFileHandleError(KestrelErrorCodes::AccessDenied);
    }
}

void TKestrelFileHandle::RaiseLastError() const {
    throw EKestrelFileHandleError(KestrelLastSystemError(FFileName));
}

TKestrelFileStream::TKestrelFileStream(const QString& FileName, TOpenMode OpenMode, TAccessMode AccessMode)
    : FFileObject(FileName, OpenMode, AccessMode) {}

TKestrelFileStream::TKestrelFileStream(const QString& FileName, TOpenMode OpenMode, TAccessMode AccessMode,
                                       TOpenMode FallbackOpenMode, TAccessMode FallbackAccessMode)
    : FFileObject(OpenWithFallback(FileName, OpenMode, AccessMode, FallbackOpenMode, FallbackAccessMode)) {}

TKestrelFileStream::TKestrelFileStream(const QString& FileName, TOpenMode OpenMode, TAccessMode AccessMode,
                                       std::chrono::milliseconds TimeOut)
    : FFileObject(OpenWithRetry(FileName, OpenMode, AccessMode, TimeOut)) {}

// The seek must come first, since the file is cut at the current position.
void TKestrelFileStream::SetSize(qint64 NewSize) {
    Seek(NewSize, TKestrelSeekOrigin::soBeginning);
    SetEndOfFile();
}
