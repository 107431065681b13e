/*
 * Implements the file handle class on Win32 calls. Opening translates the open and sharing modes
 * into CreateFileW arguments, so the system itself enforces sharing for as long as the handle
 * stays open. The handle is kept as an integer and cast back for each call. Reads and writes first
 * check the access the open mode grants, and a failing system call becomes an exception carrying
 * the system's error.
 */
#include "KestrelFileStreams.h"

#include "KestrelFileSystem.h"
#include "KestrelLongPaths.h"

#include <windows.h>

#include <algorithm>

namespace {

using TOpenMode = TKestrelFileOpenMode;
using TAccessMode = TKestrelFileAccessMode;

DWORD DesiredAccess(TOpenMode OpenMode) {
    switch (OpenMode) {
        case TOpenMode::fomOpenRead:
            return GENERIC_READ;
        case TOpenMode::fomOpenWrite:
            return GENERIC_WRITE;
        default:
            return GENERIC_READ | GENERIC_WRITE;
    }
}

// Win32 flags name what others may still do, the reverse of the deny modes: famShareDenyWrite
// yields FILE_SHARE_READ. FILE_SHARE_DELETE is not granted in any mode, so others cannot delete or
// rename the file while it is open.
DWORD ShareMode(TAccessMode AccessMode) {
    switch (AccessMode) {
        case TAccessMode::famShareExclusive:
            return 0;
        case TAccessMode::famShareDenyWrite:
            return FILE_SHARE_READ;
        case TAccessMode::famShareDenyRead:
            return FILE_SHARE_WRITE;
        case TAccessMode::famShareDenyNone:
            return FILE_SHARE_READ | FILE_SHARE_WRITE;
    }
    return 0;
}

DWORD CreationDisposition(TOpenMode OpenMode) {
    return OpenMode == TOpenMode::fomCreate ? CREATE_ALWAYS : OPEN_EXISTING;
}

// OpenMode is updated in place: fomOpenReadWriteOrCreate becomes fomCreate or fomOpenReadWrite
// before the flags are derived from it.
HANDLE OpenFile(const QString& FileName, TOpenMode& OpenMode, TAccessMode AccessMode) {
    const std::wstring Name = KestrelSystemFileName(FileName);
    if (OpenMode == TOpenMode::fomOpenReadWriteOrCreate) {
        OpenMode = GetFileAttributesW(Name.c_str()) == INVALID_FILE_ATTRIBUTES ? TOpenMode::fomCreate
                                                                               : TOpenMode::fomOpenReadWrite;
    }
    const HANDLE Handle =
        CreateFileW(Name.c_str(), DesiredAccess(OpenMode), ShareMode(AccessMode), nullptr,
                    CreationDisposition(OpenMode), FILE_ATTRIBUTE_NORMAL | FILE_FLAG_RANDOM_ACCESS, nullptr);
    if (Handle == INVALID_HANDLE_VALUE) {
        throw EKestrelFileHandleError(KestrelLastSystemError(FileName));
    }
    return Handle;
}

HANDLE Native(intptr_t Handle) {
    return reinterpret_cast<HANDLE>(Handle);
}

// Win32 counts are 32 bits wide, so a request for 5,000,000,000 bytes transfers at most
// 4,294,967,295; callers must use the returned count.
DWORD SystemCount(qint64 Count) {
    return static_cast<DWORD>(std::min<qint64>(Count, MAXDWORD));
}

}  // namespace

TKestrelFileHandle::TKestrelFileHandle(const QString& AFileName, TOpenMode AOpenMode, TAccessMode AAccessMode)
    : FFileName(AFileName), FOpenMode(AOpenMode), FAccessMode(AAccessMode) {
    FHandle = reinterpret_cast<intptr_t>(OpenFile(FFileName, FOpenMode, FAccessMode));
}

TKestrelFileHandle::~TKestrelFileHandle() {
    if (IsOpen()) {
        CloseHandle(Native(FHandle));
    }
}

qint64 TKestrelFileHandle::Read(void* Buffer, qint64 Count) {
    CheckAccess(CanRead());
    // Stays 0 when Count is zero or negative, as no system call is made then.
    DWORD Done = 0;
    if (Count > 0 && !ReadFile(Native(FHandle), Buffer, SystemCount(Count), &Done, nullptr)) {
        RaiseLastError();
    }
    return Done;
}

qint64 TKestrelFileHandle::Write(const void* Buffer, qint64 Count) {
    CheckAccess(CanWrite());
    DWORD Done = 0;
    if (Count > 0 && !WriteFile(Native(FHandle), Buffer, SystemCount(Count), &Done, nullptr)) {
        RaiseLastError();
    }
    return Done;
}

qint64 TKestrelFileHandle::Seek(qint64 Offset, TKestrelSeekOrigin Origin) {
    // Indexed by the numeric value of Origin, so the order must match the enumerators.
    static constexpr DWORD Method[] = {FILE_BEGIN, FILE_CURRENT, FILE_END};
    LARGE_INTEGER Distance;
    Distance.QuadPart = Offset;
    LARGE_INTEGER Position;
    if (!SetFilePointerEx(Native(FHandle), Distance, &Position, Method[static_cast<int>(Origin)])) {
        RaiseLastError();
    }
    return Position.QuadPart;
}

qint64 TKestrelFileHandle::GetSize() const {
    LARGE_INTEGER Size;
    if (!GetFileSizeEx(Native(FHandle), &Size)) {
        RaiseLastError();
    }
    return Size.QuadPart;
}

void TKestrelFileHandle::SetEndOfFile() {
    CheckAccess(CanWrite());
    // The leading :: selects the Win32 function; without it the name would find this method.
    if (!::SetEndOfFile(Native(FHandle))) {
        RaiseLastError();
    }
}

void TKestrelFileHandle::Flush() {
    if (!FlushFileBuffers(Native(FHandle))) {
        RaiseLastError();
    }
}

void TKestrelFileHandle::Close() {
    if (!IsOpen()) {
        return;
    }
    const HANDLE Handle = Native(FHandle);
    // Cleared before closing, so that after a failed close neither the destructor nor a second
    // Close() uses the handle again.
    FHandle = InvalidHandle;
    if (!CloseHandle(Handle)) {
        RaiseLastError();
    }
}
