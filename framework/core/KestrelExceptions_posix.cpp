/*
 * Translates POSIX errno values into the Windows-style codes the framework distinguishes, each
 * with a message text. KestrelLastSystemError passes the current errno to
 * KestrelSystemErrorFromErrno, which picks the code and gets its text from KestrelSystemErrorText.
 * Numbers without a mapping take their text from the C library.
 */
#include "KestrelExceptions.h"

#include "KestrelConsts.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace {

QString ErrnoText(int Errno) {
    char Buffer[256];
    // GNU strerror_r may return a static string instead of filling the buffer.
    const char* Text = strerror_r(Errno, Buffer, sizeof Buffer);
    return QString::fromLocal8Bit(Text);
}

bool ParentFolderMissing(const QString& Path) {
    // Without a path there is nothing to examine, so ENOENT is then reported as FileNotFound.
    if (Path.isEmpty()) {
        return false;
    }
    const QString Parent = QFileInfo(Path).absolutePath();
    return !QFileInfo(Parent).isDir();
}

}  // namespace

TKestrelSystemError KestrelSystemErrorFromErrno(int Errno, const QString& Path) {
    using namespace KestrelErrorCodes;
    switch (Errno) {
        case ENOENT: {
            // ENOENT covers both cases: for /a/b/c.txt the result is PathNotFound (3) if /a/b is
            // no folder, else FileNotFound (2).
            const uint32_t Code = ParentFolderMissing(Path) ? PathNotFound : FileNotFound;
            return {Code, KestrelSystemErrorText(Code)};
        }
        case ENOTDIR:
            return {PathNotFound, KestrelSystemErrorText(PathNotFound)};
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return {AccessDenied, KestrelSystemErrorText(AccessDenied)};
        case EEXIST:
            return {FileExists, KestrelSystemErrorText(FileExists)};
        case ENOSPC:
        case EDQUOT:
            return {DiskFull, KestrelSystemErrorText(DiskFull)};
        default:
            return {static_cast<uint32_t>(Errno), ErrnoText(Errno)};
    }
}

TKestrelSystemError KestrelLastSystemError(const QString& Path) {
    // errno is passed by value, so the file checks made on the way cannot change the number being
    // translated.
    return KestrelSystemErrorFromErrno(errno, Path);
}

QString KestrelSystemErrorText(uint32_t Code) {
    using namespace KestrelErrorCodes;
    switch (Code) {
        case FileNotFound:
            return LoadResString(KestrelConsts::SSysFileNotFound);
        case PathNotFound:
            return LoadResString(KestrelConsts::SSysPathNotFound);
        case AccessDenied:
            return LoadResString(KestrelConsts::SSysAccessDenied);
        case SharingViolation:
            return LoadResString(KestrelConsts::SSysSharingViolation);
        case FileExists:
            return LoadResString(KestrelConsts::SSysFileExists);
        case DiskFull:
            return LoadResString(KestrelConsts::SSysDiskFull);
        default:
            // A code outside the framework's own set is looked up as an errno value.
            return ErrnoText(static_cast<int>(Code));
    }
}
