/*
 * Answers file, directory, drive and path queries with POSIX calls, and takes volume data and time
 * stamps from Qt. Paths bound for a system call go through SystemName, which turns backslashes
 * into slashes and applies Qt's file name encoding. The getters of attributes, time and size and
 * the setters call RaiseLastError on failure, while errno still holds the cause. The System
 * operations instead return false and leave errno for their caller, so nothing that may change
 * errno should run in between.
 */
#include "KestrelFileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray SystemName(const QString& Path) {
    return QFile::encodeName(TKestrelFilePath::ToNativePath(Path));
}

// Looks at the entry itself, so a symbolic link whose target is gone still counts as found.
bool StatEntry(const QString& Path, struct stat& Info) {
    return lstat(SystemName(Path).constData(), &Info) == 0;
}

// Follows symbolic links, so a link whose target is gone fails here although StatEntry finds it.
bool StatTarget(const QString& Path, struct stat& Info) {
    return stat(SystemName(Path).constData(), &Info) == 0;
}

constexpr mode_t AnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

QFileDevice::FileTime FileTimeOf(TKestrelFileTimeInfo TimeInfo) {
    switch (TimeInfo) {
        case TKestrelFileTimeInfo::ftimeCreation:
            return QFileDevice::FileBirthTime;
        case TKestrelFileTimeInfo::ftimeLastAccess:
            return QFileDevice::FileAccessTime;
        case TKestrelFileTimeInfo::ftimeLastWrite:
            break;
    }
    return QFileDevice::FileModificationTime;
}

// Splits milliseconds into whole seconds and nanoseconds. The seconds round down, not towards
// zero, because tv_nsec must lie between 0 and 999999999. For -1 ms, (-1 - 999) / 1000 gives -1
// second, and the remaining 999 ms become 999000000 ns.
struct timespec TimeSpecOf(const QDateTime& Time) {
    const qint64 Msecs = Time.toMSecsSinceEpoch();
    const qint64 Seconds = Msecs >= 0 ? Msecs / 1000 : (Msecs - 999) / 1000;
    return {static_cast<time_t>(Seconds), static_cast<long>((Msecs - Seconds * 1000) * 1000000)};
}

// Judges by the file system name alone, compared exactly. An empty name gives unknown, and a name
// in none of the lists, such as ext4, counts as a fixed drive, even on a removable device.
TKestrelDriveType DriveTypeOf(const QByteArray& FileSystemType) {
    static const char* const Remote[] = {"nfs",        "nfs4",  "cifs",      "smb3", "smbfs",
                                         "afs",        "ncpfs", "9p",        "ceph", "glusterfs",
                                         "fuse.sshfs", "davfs", "fuse.davfs"};
    static const char* const Optical[] = {"iso9660", "udf"};
    static const char* const Memory[] = {"tmpfs", "ramfs"};
    const auto Among = [&FileSystemType](const auto& Names) {
        return std::any_of(std::begin(Names), std::end(Names),
                           [&](const char* N) { return FileSystemType == N; });
    };
    if (FileSystemType.isEmpty()) {
        return TKestrelDriveType::dtypeUnknown;
    }
    if (Among(Remote)) {
        return TKestrelDriveType::dtypeRemoteDrive;
    }
    if (Among(Optical)) {
        return TKestrelDriveType::dtypeCDROM;
    }
    if (Among(Memory)) {
        return TKestrelDriveType::dtypeRAMDisk;
    }
    return TKestrelDriveType::dtypeFixedDrive;
}

}  // namespace

bool TKestrelFileSystem::Exists(const QString& Path) {
    struct stat Info {};
    return !Path.isEmpty() && StatEntry(Path, Info);
}

bool TKestrelFileSystem::IsDirectory(const QString& Path) {
    struct stat Info {};
    return !Path.isEmpty() && StatTarget(Path, Info) && S_ISDIR(Info.st_mode);
}

// Describes a link and not its target, so a link to a directory lacks fattrDirectory although
// IsDirectory returns true for it.
TKestrelFileAttributes TKestrelFileSystem::GetAttributes(const QString& Path) {
    struct stat Info {};
    if (!StatEntry(Path, Info)) {
        RaiseLastError(Path);
    }
    TKestrelFileAttributes Result;
    if (S_ISDIR(Info.st_mode)) {
        Result |= TKestrelFileAttribute::fattrDirectory;
    }
    // Only the owner's write bit counts. Links are left out because their own mode bits say
    // nothing about the target's access.
    if (!S_ISLNK(Info.st_mode) && !(Info.st_mode & S_IWUSR)) {
        Result |= TKestrelFileAttribute::fattrReadOnly;
    }
    // The trailing delimiter must go first, or "/home/.cache/" would yield an empty file name and
    // not count as hidden.
    if (TKestrelFilePath::GetFileName(TKestrelFilePath::RemoveTrailingPathDelimiter(Path)).startsWith(u'.')) {
        Result |= TKestrelFileAttribute::fattrHidden;
    }
    return Result ? Result : TKestrelFileAttributes(TKestrelFileAttribute::fattrNormal);
}

// Only fattrReadOnly has an effect here; other attributes are ignored. Setting it clears all three
// write bits, but clearing it gives back the owner's alone, so 0664 becomes 0444 and then 0644.
void TKestrelFileSystem::SetAttributes(const QString& Path, TKestrelFileAttributes Attributes) {
    struct stat Info {};
    if (!StatTarget(Path, Info)) {
        RaiseLastError(Path);
    }
    const mode_t Mode = Attributes.testFlag(TKestrelFileAttribute::fattrReadOnly) ? Info.st_mode & ~AnyWrite
                                                                                  : Info.st_mode | S_IWUSR;
    // An unchanged mode skips chmod, which would fail for a user who does not own the file. The
    // mask drops the file type bits that st_mode also carries.
    if (Mode != Info.st_mode && chmod(SystemName(Path).constData(), Mode & 07777) == -1) {
        RaiseLastError(Path);
    }
}

QDateTime TKestrelFileSystem::GetTime(const QString& Path, TKestrelFileTimeInfo TimeInfo, bool UtcTime) {
    struct stat Info {};
    // QFileInfo reports a missing file only as an invalid time, so this call comes first to get an
    // error with its cause in errno.
    if (!StatTarget(Path, Info)) {
        RaiseLastError(Path);
    }
    const QDateTime Time = QFileInfo(TKestrelFilePath::ToNativePath(Path)).fileTime(FileTimeOf(TimeInfo));
    return UtcTime ? Time.toUTC() : Time.toLocalTime();
}

void TKestrelFileSystem::SetTime(const QString& Path, TKestrelFileTimeInfo TimeInfo, const QDateTime& Time,
                                 bool UtcTime) {
    // utimensat has no slot for a creation time, so the request fails with an errno set by hand.
    if (TimeInfo == TKestrelFileTimeInfo::ftimeCreation) {
        errno = EOPNOTSUPP;
        RaiseLastError(Path);
    }
    // UTIME_OMIT keeps a time as it is. Slot 0 is last access and slot 1 last write, and just one
    // of them is replaced below.
    struct timespec Times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    // Takes only the date and clock reading from Time and ignores its own zone; UtcTime decides
    // how they are read.
    const QDateTime Stamp(Time.date(), Time.time(), UtcTime ? Qt::UTC : Qt::LocalTime);
    Times[TimeInfo == TKestrelFileTimeInfo::ftimeLastAccess ? 0 : 1] = TimeSpecOf(Stamp);
    if (utimensat(AT_FDCWD, SystemName(Path).constData(), Times, 0) == -1) {
        RaiseLastError(Path);
    }
}

qint64 TKestrelFileSystem::GetSize(const QString& Path) {
    struct stat Info {};
    if (!StatTarget(Path, Info)) {
        RaiseLastError(Path);
    }
    return Info.st_size;
}

void TKestrelFileSystem::SetCurrentDirectory(const QString& Path) {
    if (chdir(SystemName(Path).constData()) == -1) {
        RaiseLastError(Path);
    }
}

TKestrelDriveType TKestrelFileSystem::GetDriveType(const QString& Path) {
    const QStorageInfo Volume(TKestrelFilePath::ToNativePath(Path));
    return Volume.isValid() ? DriveTypeOf(Volume.fileSystemType()) : TKestrelDriveType::dtypeUnknown;
}

// For an invalid volume Qt reports sizes of -1 and an empty type, which gives 0 bytes per sector,
// an unknown drive type and byte totals of -1.
TKestrelDriveData TKestrelFileSystem::DriveData(const QString& RootPath) {
    const QStorageInfo Volume(RootPath);
    TKestrelDriveData Data;
    Data.BytesPerSector = Volume.blockSize() > 0 ? static_cast<quint32>(Volume.blockSize()) : 0;
    // The block size is reported as one sector per cluster, so the product of the two fields is
    // still the block size.
    Data.SectorsPerCluster = 1;
    Data.DosDeviceName = QString::fromLocal8Bit(Volume.device());
    Data.DriveType = DriveTypeOf(Volume.fileSystemType());
    Data.FileSystemName = QString::fromLatin1(Volume.fileSystemType());
    Data.FileSystemFlags = TKestrelFileSystemFlag::fsystemCasePreservedNames;
    if (Volume.isReadOnly()) {
        Data.FileSystemFlags |= TKestrelFileSystemFlag::fsystemReadOnlyVolume;
    }
    Data.DrivePath = Volume.rootPath();
    Data.TotalNumberOfBytes = Volume.bytesTotal();
    Data.TotalNumberOfFreeBytes = Volume.bytesFree();
    Data.VolumeLabel = Volume.name();
    return Data;
}

bool TKestrelFileSystem::SystemCreateDirectory(const QString& Path) {
    return mkdir(SystemName(Path).constData(), 0777) == 0;
}

bool TKestrelFileSystem::SystemRemoveDirectory(const QString& Path) {
    return rmdir(SystemName(Path).constData()) == 0;
}

bool TKestrelFileSystem::SystemDeleteFile(const QString& Path) {
    return unlink(SystemName(Path).constData()) == 0;
}

// Without ReplaceExisting an existing Dest must fail with EEXIST. RENAME_NOREPLACE lets the kernel
// test and rename in one step.
bool TKestrelFileSystem::SystemRename(const QString& Source, const QString& Dest, bool ReplaceExisting) {
    const QByteArray From = SystemName(Source);
    const QByteArray To = SystemName(Dest);
    if (ReplaceExisting) {
        return rename(From.constData(), To.constData()) == 0;
    }
    if (renameat2(AT_FDCWD, From.constData(), AT_FDCWD, To.constData(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // EINVAL can mean that the file system lacks the flag. Other errors, EXDEV among them, are
    // final and stay in errno for SystemIsCrossVolumeError.
    if (errno != EINVAL) {
        return false;
    }
    // A file system without the atomic form: check, then rename.
    if (Exists(Dest)) {
        // The check that found Dest succeeded and so set no error; the caller needs one to read.
        errno = EEXIST;
        return false;
    }
    return rename(From.constData(), To.constData()) == 0;
}

bool TKestrelFileSystem::SystemIsCrossVolumeError() {
    return errno == EXDEV;
}

// ---- Path functions that ask the system

QString TKestrelFilePath::ToNativePath(const QString& Path) {
    return QString(Path).replace(u'\\', u'/');
}

// Takes Path as relative to the current directory. cleanPath resolves dots but drops a final
// slash, so that is put back: in /a, "b/../c/" becomes /a/c and then /a/c/.
QString TKestrelFilePath::SystemFullPath(const QString& Path) {
    const QString Full = QDir::cleanPath(QDir::currentPath() + u'/' + ToNativePath(Path));
    const bool Trailing = Path.endsWith(u'/') || Path.endsWith(u'\\');
    return Trailing ? AddTrailingPathDelimiter(Full) : Full;
}

// There are no short names here to expand, so an existing path comes back unchanged and a missing
// one gives a null string.
QString TKestrelFilePath::GetLongPath(const QString& Path) {
    return TKestrelFileSystem::Exists(Path) ? Path : QString();
}

QString TKestrelFilePath::GetShortPath(const QString& Path) {
    return GetLongPath(Path);
}
