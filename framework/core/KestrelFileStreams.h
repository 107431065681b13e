#pragma once

#include "KestrelExceptions.h"
#include "KestrelStreams.h"

#include <QString>

#include <chrono>
#include <cstdint>

enum class TKestrelFileOpenMode {
    fomCreate,
    fomOpenRead,
    fomOpenWrite,
    fomOpenReadWrite,
    fomOpenReadWriteOrCreate
};

// What other openers may do while this handle is open.
enum class TKestrelFileAccessMode {
    famShareExclusive,
    famShareDenyWrite,
    famShareDenyRead,
    famShareDenyNone
};

// A failed file call, with the system's code (2 file not found, 3 path not found, 5 access denied,
// 32 sharing violation) and text.
KESTREL_DECLARE_EXCEPTION(EKestrelFileHandleError, EKestrelWin32Error);

// An open operating-system file with an open mode and a sharing mode.
//
// fomOpenReadWriteOrCreate opens an existing file for reading and writing and creates a missing one;
// OpenMode() then reports the mode used. fomCreate creates the file or empties an existing one, every
// other mode needs an existing file. A second opener that asks for what the sharing mode of a handle
// forbids fails with code 32, whether it is another process or another handle of this one.
//
// On Windows the sharing mode is the system's. On Linux it is kept with open-file-description locks
// on marker bytes far beyond any file content; such locks are advisory: they bind every opener that
// goes through this class, but a program that opens the file by other means is not stopped.
class TKestrelFileHandle {
public:
    // Opens the file; failure raises EKestrelFileHandleError and leaves nothing open.
    TKestrelFileHandle(const QString& AFileName, TKestrelFileOpenMode AOpenMode,
                       TKestrelFileAccessMode AAccessMode);
    // Closes the handle, ignoring a failing close; call Close() to learn of one.
    ~TKestrelFileHandle();
    TKestrelFileHandle(const TKestrelFileHandle&) = delete;
    TKestrelFileHandle& operator=(const TKestrelFileHandle&) = delete;

    const QString& FileName() const { return FFileName; }
    TKestrelFileOpenMode OpenMode() const { return FOpenMode; }
    TKestrelFileAccessMode AccessMode() const { return FAccessMode; }
    bool IsOpen() const { return FHandle != InvalidHandle; }

    // One system call each; a failing call raises EKestrelFileHandleError.
    qint64 Read(void* Buffer, qint64 Count);
    qint64 Write(const void* Buffer, qint64 Count);
    qint64 Seek(qint64 Offset, TKestrelSeekOrigin Origin);
    qint64 GetSize() const;
    // Ends the file at the current position.
    void SetEndOfFile();
    // Writes what the system holds for the file through to the disk.
    void Flush();
    // Closes the handle; a failing close raises EKestrelFileHandleError. Closing twice does nothing.
    void Close();

private:
    static constexpr intptr_t InvalidHandle = -1;

    [[noreturn]] void RaiseLastError() const;
    bool CanRead() const;
    bool CanWrite() const;
    // Raises an access-denied error when the handle was not opened for it.
    static void CheckAccess(bool Allowed);

    QString FFileName;
    TKestrelFileOpenMode FOpenMode;
    TKestrelFileAccessMode FAccessMode;
    intptr_t FHandle = InvalidHandle;  // a descriptor on POSIX systems, a HANDLE on Windows
};

// A stream on an operating-system file, without a buffer: every Read and Write is one system call.
class TKestrelFileStream : public TKestrelStream {
public:
    TKestrelFileStream(const QString& FileName, TKestrelFileOpenMode OpenMode,
                       TKestrelFileAccessMode AccessMode);
    // Tries the first pair; when that fails with EKestrelFileHandleError, the fallback pair.
    TKestrelFileStream(const QString& FileName, TKestrelFileOpenMode OpenMode,
                       TKestrelFileAccessMode AccessMode, TKestrelFileOpenMode FallbackOpenMode,
                       TKestrelFileAccessMode FallbackAccessMode);
    // Retries every 100 ms while the open is denied access (code 5), until the waits exceed TimeOut.
    TKestrelFileStream(const QString& FileName, TKestrelFileOpenMode OpenMode,
                       TKestrelFileAccessMode AccessMode, std::chrono::milliseconds TimeOut);

    const QString& Name() const { return FFileObject.FileName(); }
    TKestrelFileOpenMode OpenMode() const { return FFileObject.OpenMode(); }
    TKestrelFileAccessMode AccessMode() const { return FFileObject.AccessMode(); }

    qint64 Read(void* Buffer, qint64 Count) override { return FFileObject.Read(Buffer, Count); }
    qint64 Write(const void* Buffer, qint64 Count) override { return FFileObject.Write(Buffer, Count); }
    qint64 Seek(qint64 Offset, TKestrelSeekOrigin Origin) override {
        return FFileObject.Seek(Offset, Origin);
    }
    qint64 GetSize() override { return FFileObject.GetSize(); }
    // Moves the position to NewSize and ends the file there.
    void SetSize(qint64 NewSize) override;
    void SetEndOfFile() { FFileObject.SetEndOfFile(); }
    // Empties the file.
    void Clear() { SetSize(0); }
    void Flush() { FFileObject.Flush(); }
    void Close() { FFileObject.Close(); }

private:
    TKestrelFileHandle FFileObject;
};
