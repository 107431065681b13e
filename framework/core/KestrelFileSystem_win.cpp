#include "KestrelFileSystem.h"

#include "KestrelLongPaths.h"

#include <QDir>
#include <QStorageInfo>

#include <windows.h>

#include <string>
#include <utility>

// The system's macros of these names would rename the operations defined here.
#undef CopyFile
#undef CreateDirectory
#undef DeleteFile
#undef GetCurrentDirectory
#undef GetDriveType
#undef GetTempFileName
#undef GetTempPath
#undef MoveFile
#undef SetCurrentDirectory

namespace {

std::wstring SystemName(const QString& Path) {
    return KestrelSystemFileName(Path);
}

// For the calls that hand back a path, which must not come back behind "\\?\".
std::wstring PlainName(const QString& Path) {
    return TKestrelFilePath::ToNativePath(Path).toStdWString();
}

// Pairs each system bit with its attribute, for use in both directions by GetAttributes and
// SetAttributes. A system bit without a row here is dropped on reading.
constexpr std::pair<DWORD, TKestrelFileAttribute> AttributeBits[] = {
    {FILE_ATTRIBUTE_ARCHIVE, TKestrelFileAttribute::fattrArchive},
    {FILE_ATTRIBUTE_COMPRESSED, TKestrelFileAttribute::fattrCompressed},
    {FILE_ATTRIBUTE_DIRECTORY, TKestrelFileAttribute::fattrDirectory},
    {FILE_ATTRIBUTE_HIDDEN, TKestrelFileAttribute::fattrHidden},
    {FILE_ATTRIBUTE_NORMAL, TKestrelFileAttribute::fattrNormal},
    {FILE_ATTRIBUTE_OFFLINE, TKestrelFileAttribute::fattrOffline},
    {FILE_ATTRIBUTE_READONLY, TKestrelFileAttribute::fattrReadOnly},
    {FILE_ATTRIBUTE_SYSTEM, TKestrelFileAttribute::fattrSystem},
    {FILE_ATTRIBUTE_TEMPORARY, TKestrelFileAttribute::fattrTemporary},
};

// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr qint64 FileTimeEpochOffset = 116444736000000000LL;

// Joins the two halves into 100-ns ticks, moves the origin to 1970 and divides by 10000 to get
// milliseconds; any finer part is lost. The low half is unsigned, so it cannot spill sign bits
// into the high half.
QDateTime DateTimeOf(const FILETIME& Time) {
    const qint64 Ticks = (static_cast<qint64>(Time.dwHighDateTime) << 32) | Time.dwLowDateTime;
    return QDateTime::fromMSecsSinceEpoch((Ticks - FileTimeEpochOffset) / 10000, Qt::UTC);
}

// Reverses DateTimeOf. One second after the 1970 origin is 1000 ms, or 10000000 ticks, which gives
// 116444736010000000 before the split into halves. toMSecsSinceEpoch already counts in UTC, so a
// local time needs no conversion first.
FILETIME FileTimeOf(const QDateTime& Time) {
    const qint64 Ticks = Time.toMSecsSinceEpoch() * 10000 + FileTimeEpochOffset;
    return {static_cast<DWORD>(Ticks & 0xFFFFFFFF), static_cast<DWORD>(Ticks >> 32)};
}

// The drive and volume queries must not stop the program with the system's "insert a disk" box.
class TCriticalErrorsSuppressed {
public:
    // Saves the thread's earlier mode for the destructor to put back, so nested objects unwind
    // correctly. It must be a named local: a temporary would restore the mode before the query
    // runs.
    TCriticalErrorsSuppressed() { SetThreadErrorMode(SEM_FAILCRITICALERRORS, &FOldMode); }
    ~TCriticalErrorsSuppressed() { SetThreadErrorMode(FOldMode, nullptr); }

private:
    DWORD FOldMode = 0;
};

// The default covers both DRIVE_UNKNOWN and DRIVE_NO_ROOT_DIR, so a drive that does not exist also
// reads as unknown.
TKestrelDriveType DriveTypeOf(UINT SystemType) {
    switch (SystemType) {
        case DRIVE_REMOVABLE:
            return TKestrelDriveType::dtypeRemovableDrive;
        case DRIVE_FIXED:
            return TKestrelDriveType::dtypeFixedDrive;
        case DRIVE_REMOTE:
            return TKestrelDriveType::dtypeRemoteDrive;
        case DRIVE_CDROM:
            return TKestrelDriveType::dtypeCDROM;
        case DRIVE_RAMDISK:
            return TKestrelDriveType::dtypeRAMDisk;
        default:
            return TKestrelDriveType::dtypeUnknown;
    }
}

// Translates the flags that GetVolumeInformationW reports; used in that direction only, by
// DriveData.
constexpr std::pair<DWORD, TKestrelFileSystemFlag> FileSystemBits[] = {
    {FILE_CASE_PRESERVED_NAMES, TKestrelFileSystemFlag::fsystemCasePreservedNames},
    {FILE_CASE_SENSITIVE_SEARCH, TKestrelFileSystemFlag::fsystemCaseSensitive},
    {FILE_FILE_COMPRESSION, TKestrelFileSystemFlag::fsystemFileCompression},
    {FILE_NAMED_STREAMS, TKestrelFileSystemFlag::fsystemNamedStreams},
    {FILE_PERSISTENT_ACLS, TKestrelFileSystemFlag::fsystemPersistentACLs},
    {FILE_READ_ONLY_VOLUME, TKestrelFileSystemFlag::fsystemReadOnlyVolume},
    {FILE_SEQUENTIAL_WRITE_ONCE, TKestrelFileSystemFlag::fsystemSequentialWriteOnce},
    {FILE_SUPPORTS_ENCRYPTION, TKestrelFileSystemFlag::fsystemSupportsEncryption},
    {FILE_SUPPORTS_OBJECT_IDS, TKestrelFileSystemFlag::fsystemSupportsObjectIDs},
    {FILE_SUPPORTS_REPARSE_POINTS, TKestrelFileSystemFlag::fsystemSupportsReparsePoints},
    {FILE_SUPPORTS_SPARSE_FILES, TKestrelFileSystemFlag::fsystemSupportsSparseFiles},
    {FILE_SUPPORTS_TRANSACTIONS, TKestrelFileSystemFlag::fsystemSupportsTransactions},
    {FILE_UNICODE_ON_DISK, TKestrelFileSystemFlag::fsystemUnicodeOnDisk},
    {FILE_VOLUME_IS_COMPRESSED, TKestrelFileSystemFlag::fsystemVolumeIsCompressed},
    {FILE_VOLUME_QUOTAS, TKestrelFileSystemFlag::fsystemVolumeQuotas},
};

bool AttributeData(const QString& Path, WIN32_FILE_ATTRIBUTE_DATA& Data) {
    return GetFileAttributesExW(SystemName(Path).c_str(), GetFileExInfoStandard, &Data) != 0;
}

}  // namespace

bool TKestrelFileSystem::Exists(const QString& Path) {
    return !Path.isEmpty() && GetFileAttributesW(SystemName(Path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The empty path is turned away before the system is asked. The mask test needs the check for
// INVALID_FILE_ATTRIBUTES before it, because that value has all bits set and would pass as a
// directory.
bool TKestrelFileSystem::IsDirectory(const QString& Path) {
    if (Path.isEmpty()) {
        return false;
    }
    const DWORD Attributes = GetFileAttributesW(SystemName(Path).c_str());
    return Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Unlike the POSIX form, adds no fattrNormal of its own: it appears only when the system reports
// it, and the result is empty if no reported bit is in the table.
TKestrelFileAttributes TKestrelFileSystem::GetAttributes(const QString& Path) {
    const DWORD Bits = GetFileAttributesW(SystemName(Path).c_str());
    if (Bits == INVALID_FILE_ATTRIBUTES) {
        RaiseLastError(Path);
    }
    TKestrelFileAttributes Result;
    for (const auto& [Bit, Attribute] : AttributeBits) {
        if (Bits & Bit) {
            Result |= Attribute;
        }
    }
    return Result;
}

void TKestrelFileSystem::SetAttributes(const QString& Path, TKestrelFileAttributes Attributes) {
    DWORD Bits = 0;
    for (const auto& [Bit, Attribute] : AttributeBits) {
        // The directory bit cannot be set, and "normal" is valid only alone.
        const bool Settable = Attribute != TKestrelFileAttribute::fattrDirectory &&
                              Attribute != TKestrelFileAttribute::fattrNormal;
        if (Attributes.testFlag(Attribute) && Settable) {
            Bits |= Bit;
        }
    }
    if (!SetFileAttributesW(SystemName(Path).c_str(), Bits ? Bits : FILE_ATTRIBUTE_NORMAL)) {
        RaiseLastError(Path);
    }
}

QDateTime TKestrelFileSystem::GetTime(const QString& Path, TKestrelFileTimeInfo TimeInfo, bool UtcTime) {
    WIN32_FILE_ATTRIBUTE_DATA Data;
    // Data has no initial value, so the code below relies on RaiseLastError not returning.
    if (!AttributeData(Path, Data)) {
        RaiseLastError(Path);
    }
    const FILETIME& Time = TimeInfo == TKestrelFileTimeInfo::ftimeCreation     ? Data.ftCreationTime
                           : TimeInfo == TKestrelFileTimeInfo::ftimeLastAccess ? Data.ftLastAccessTime
                                                                               : Data.ftLastWriteTime;
    const QDateTime Result = DateTimeOf(Time);
    return UtcTime ? Result : Result.toLocalTime();
}

void TKestrelFileSystem::SetTime(const QString& Path, TKestrelFileTimeInfo TimeInfo, const QDateTime& Time,
                                 bool UtcTime) {
    // Asks only for the right to change attributes and times, not the content.
    // FILE_FLAG_BACKUP_SEMANTICS is required for opening a directory, so folders can be stamped
    // too.
    const HANDLE Handle =
        CreateFileW(SystemName(Path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (Handle == INVALID_HANDLE_VALUE) {
        RaiseLastError(Path);
    }
    // As in the POSIX form, the zone held by Time is ignored: 12:00 means noon UTC or noon local
    // time, as UtcTime says.
    const FILETIME Stamp = FileTimeOf(QDateTime(Time.date(), Time.time(), UtcTime ? Qt::UTC : Qt::LocalTime));
    const FILETIME* Times[3] = {nullptr, nullptr, nullptr};
    // The enum value is the index, so ftimeCreation, ftimeLastAccess and ftimeLastWrite must be 0,
    // 1 and 2, the argument order of SetFileTime. A null pointer leaves that time unchanged;
    // reordering the enum would stamp the wrong one.
    Times[static_cast<int>(TimeInfo)] = &Stamp;
    const BOOL Done = SetFileTime(Handle, Times[0], Times[1], Times[2]);
    // Read before CloseHandle, which may replace it, and put back below so that RaiseLastError
    // sees the cause from SetFileTime.
    const DWORD Error = GetLastError();
    CloseHandle(Handle);
    if (!Done) {
        SetLastError(Error);
        RaiseLastError(Path);
    }
}

// Joins two unsigned 32-bit halves, so sizes above 4 GB come out right: high 1 and low 5 give
// 4294967301.
qint64 TKestrelFileSystem::GetSize(const QString& Path) {
    WIN32_FILE_ATTRIBUTE_DATA Data;
    if (!AttributeData(Path, Data)) {
        RaiseLastError(Path);
    }
    return (static_cast<qint64>(Data.nFileSizeHigh) << 32) | Data.nFileSizeLow;
}

void TKestrelFileSystem::SetCurrentDirectory(const QString& Path) {
    if (!SetCurrentDirectoryW(PlainName(Path).c_str())) {
        RaiseLastError(Path);
    }
}

// Works for a relative path as well, because the full path supplies the drive. GetDriveTypeW wants
// a root with its trailing backslash, hence the delimiter.
TKestrelDriveType TKestrelFileSystem::GetDriveType(const QString& Path) {
    const TCriticalErrorsSuppressed Suppressed;
    const QString Root = TKestrelFilePath::AddTrailingPathDelimiter(
        TKestrelFilePath::GetDriveName(TKestrelFilePath::GetFullPath(Path)));
    return DriveTypeOf(::GetDriveTypeW(SystemName(Root).c_str()));
}

// Runs several independent queries. One that fails, as for a drive with no disk in it, leaves its
// fields at their defaults and raises no error, so a caller may get a partly filled result.
TKestrelDriveData TKestrelFileSystem::DriveData(const QString& RootPath) {
    const TCriticalErrorsSuppressed Suppressed;
    const QString Root = TKestrelFilePath::AddTrailingPathDelimiter(TKestrelFilePath::ToNativePath(RootPath));
    const std::wstring Name = SystemName(Root);
    TKestrelDriveData Data;
    Data.DrivePath = Root;
    Data.DriveType = DriveTypeOf(::GetDriveTypeW(Name.c_str()));
    if (Root.size() >= 2 && Root[1] == u':') {
        Data.DriveLetter = Root[0].toUpper();
        wchar_t Device[MAX_PATH];
        // QueryDosDeviceW takes the drive without its backslash, so "C:\" is cut to "C:".
        const std::wstring Drive = Root.left(2).toStdWString();
        if (QueryDosDeviceW(Drive.c_str(), Device, MAX_PATH)) {
            // The buffer can hold several names, each ended by a null. Reading up to the first
            // null takes the current mapping.
            Data.DosDeviceName = QString::fromWCharArray(Device);
        }
    }
    wchar_t Label[MAX_PATH + 1] = {};
    wchar_t FileSystem[MAX_PATH + 1] = {};
    DWORD Serial = 0;
    DWORD MaxComponent = 0;
    DWORD Flags = 0;
    if (GetVolumeInformationW(Name.c_str(), Label, MAX_PATH + 1, &Serial, &MaxComponent, &Flags, FileSystem,
                              MAX_PATH + 1)) {
        Data.VolumeLabel = QString::fromWCharArray(Label);
        Data.FileSystemName = QString::fromWCharArray(FileSystem);
        Data.SerialNumber = Serial;
        for (const auto& [Bit, Flag] : FileSystemBits) {
            if (Flags & Bit) {
                Data.FileSystemFlags |= Flag;
            }
        }
    }
    DWORD SectorsPerCluster = 0;
    DWORD BytesPerSector = 0;
    DWORD FreeClusters = 0;
    DWORD Clusters = 0;
    // Used for the cluster geometry alone. Its cluster counts are only 32 bits wide, so the byte
    // totals come from the call below.
    if (GetDiskFreeSpaceW(Name.c_str(), &SectorsPerCluster, &BytesPerSector, &FreeClusters, &Clusters)) {
        Data.SectorsPerCluster = SectorsPerCluster;
        Data.BytesPerSector = BytesPerSector;
    }
    ULARGE_INTEGER Available;
    ULARGE_INTEGER Total;
    ULARGE_INTEGER Free;
    if (GetDiskFreeSpaceExW(Name.c_str(), &Available, &Total, &Free)) {
        Data.TotalNumberOfBytes = static_cast<qint64>(Total.QuadPart);
        // Free counts the whole volume. Available can be smaller when the user has a disk quota,
        // and is not passed on.
        Data.TotalNumberOfFreeBytes = static_cast<qint64>(Free.QuadPart);
    }
    return Data;
}

bool TKestrelFileSystem::SystemCreateDirectory(const QString& Path) {
    return CreateDirectoryW(SystemName(Path).c_str(), nullptr) != 0;
}

// Succeeds only for an empty directory, so the contents must be deleted first.
bool TKestrelFileSystem::SystemRemoveDirectory(const QString& Path) {
    return RemoveDirectoryW(SystemName(Path).c_str()) != 0;
}

bool TKestrelFileSystem::SystemDeleteFile(const QString& Path) {
    return DeleteFileW(SystemName(Path).c_str()) != 0;
}

// Without MOVEFILE_REPLACE_EXISTING the call fails if Dest exists, so no separate check is needed
// here.
bool TKestrelFileSystem::SystemRename(const QString& Source, const QString& Dest, bool ReplaceExisting) {
    const DWORD Flags = MOVEFILE_COPY_ALLOWED | (ReplaceExisting ? MOVEFILE_REPLACE_EXISTING : 0);
    return MoveFileExW(SystemName(Source).c_str(), SystemName(Dest).c_str(), Flags) != 0;
}

// MOVEFILE_COPY_ALLOWED already moves across volumes.
bool TKestrelFileSystem::SystemIsCrossVolumeError() {
    return false;
}

// ---- Path functions that ask the system

QString TKestrelFilePath::ToNativePath(const QString& Path) {
    return QString(Path).replace(u'/', u'\\');
}

QString TKestrelFilePath::SystemFullPath(const QString& Path) {
    return KestrelFullPathName(Path);
}

QString TKestrelFilePath::GetLongPath(const QString& Path) {
    const std::wstring Name = PlainName(Path);
    const DWORD Length = GetLongPathNameW(Name.c_str(), nullptr, 0);
    if (Length == 0) {
        return QString();
    }
    std::wstring Buffer(Length, L'\0');
    const DWORD Written = GetLongPathNameW(Name.c_str(), Buffer.data(), Length);
    return Written > 0 && Written < Length ? QString::fromWCharArray(Buffer.data(), Written) : QString();
}

QString TKestrelFilePath::GetShortPath(const QString& Path) {
    const std::wstring Name = PlainName(Path);
    const DWORD Length = GetShortPathNameW(Name.c_str(), nullptr, 0);
    if (Length == 0) {
        return QString();
    }
    std::wstring Buffer(Length, L'\0');
    const DWORD Written = GetShortPathNameW(Name.c_str(), Buffer.data(), Length);
    return Written > 0 && Written < Length ? QString::fromWCharArray(Buffer.data(), Written) : QString();
}
