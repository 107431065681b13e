#pragma once

#include "KestrelClasses.h"
#include "KestrelDateTime.h"
#include "KestrelExceptions.h"
#include "KestrelGuid.h"

#include <QChar>
#include <QDateTime>
#include <QFlags>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <vector>

enum class TKestrelFileAttribute {
    fattrArchive = 0x1,
    fattrCompressed = 0x2,
    fattrDirectory = 0x4,
    fattrHidden = 0x8,
    fattrNormal = 0x10,
    fattrOffline = 0x20,
    fattrReadOnly = 0x40,
    fattrSystem = 0x80,
    fattrTemporary = 0x100,
};
Q_DECLARE_FLAGS(TKestrelFileAttributes, TKestrelFileAttribute)
Q_DECLARE_OPERATORS_FOR_FLAGS(TKestrelFileAttributes)

enum class TKestrelFileMode { fmodeUnknown, fmodeReadWrite, fmodeReadOnly };
enum class TKestrelFileTimeInfo { ftimeCreation, ftimeLastAccess, ftimeLastWrite };

enum class TKestrelDriveType {
    dtypeUnknown = 0x1,
    dtypeRemovableDrive = 0x2,
    dtypeFixedDrive = 0x4,
    dtypeRemoteDrive = 0x8,
    dtypeCDROM = 0x10,
    dtypeRAMDisk = 0x20,
};
Q_DECLARE_FLAGS(TKestrelDriveTypes, TKestrelDriveType)
Q_DECLARE_OPERATORS_FOR_FLAGS(TKestrelDriveTypes)

enum class TKestrelFileSystemFlag {
    fsystemCasePreservedNames = 0x1,
    fsystemCaseSensitive = 0x2,
    fsystemFileCompression = 0x4,
    fsystemNamedStreams = 0x8,
    fsystemPersistentACLs = 0x10,
    fsystemReadOnlyVolume = 0x20,
    fsystemSequentialWriteOnce = 0x40,
    fsystemSupportsEncryption = 0x80,
    fsystemSupportsObjectIDs = 0x100,
    fsystemSupportsReparsePoints = 0x200,
    fsystemSupportsSparseFiles = 0x400,
    fsystemSupportsTransactions = 0x800,
    fsystemUnicodeOnDisk = 0x1000,
    fsystemVolumeIsCompressed = 0x2000,
    fsystemVolumeQuotas = 0x4000,
};
Q_DECLARE_FLAGS(TKestrelFileSystemFlags, TKestrelFileSystemFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TKestrelFileSystemFlags)

// A failed file-system call, with the system's code and text.
KESTREL_DECLARE_EXCEPTION(EKestrelFileSystemError, EKestrelWin32Error);

// The rules a path string follows. Windows: "\" and "/" separate directories, "X:" names a drive,
// "\\server\share" a network share, names compare ignoring case, joining uses "\". POSIX: "/" (and
// "\") separate directories, a leading separator roots a path, names compare with case, joining
// uses "/".
enum class TKestrelPathStyle { psWindows, psPosix };
#ifdef _WIN32
inline constexpr TKestrelPathStyle KestrelNativePathStyle = TKestrelPathStyle::psWindows;
#else
inline constexpr TKestrelPathStyle KestrelNativePathStyle = TKestrelPathStyle::psPosix;
#endif

struct TKestrelFileTimes {
    QDateTime CreationTime;
    QDateTime LastAccessTime;
    QDateTime LastWriteTime;
};

// A file or directory as a directory listing shows it.
class TKestrelAbstractFile : public TKestrelObject {
    KESTREL_CLASS(TKestrelAbstractFile, TKestrelObject)
public:
    const QString& FullName() const { return FFullName; }
    TKestrelFileAttributes Attributes() const { return FAttributes; }
    const QDateTime& CreationTime() const { return FCreationTime; }
    const QDateTime& LastAccessTime() const { return FLastAccessTime; }
    const QDateTime& LastWriteTime() const { return FLastWriteTime; }
    QString Name() const;
    QString Extension() const;

    // Same full name, ignoring case.
    bool Equals(const TKestrelObject* AnObject) const override;
    int GetHashCode() const override;

protected:
    TKestrelAbstractFile(const QString& AFullName, TKestrelFileAttributes AAttributes,
                         const TKestrelFileTimes& ATimes);

private:
    QString FFullName;
    TKestrelFileAttributes FAttributes;
    QDateTime FCreationTime;
    QDateTime FLastAccessTime;
    QDateTime FLastWriteTime;
};

class TKestrelFile : public TKestrelAbstractFile {
    KESTREL_CLASS(TKestrelFile, TKestrelAbstractFile)
public:
    TKestrelFile(const QString& AFullName, TKestrelFileAttributes AAttributes,
                 const TKestrelFileTimes& ATimes, qint64 ASize);

    qint64 Size() const { return FSize; }
    QString DirectoryName() const;
    QString DriveName() const;

private:
    qint64 FSize;
};

class TKestrelDirectory : public TKestrelAbstractFile {
    KESTREL_CLASS(TKestrelDirectory, TKestrelAbstractFile)
public:
    TKestrelDirectory(const QString& AFullName, TKestrelFileAttributes AAttributes,
                      const TKestrelFileTimes& ATimes);

    QString ParentName() const;
};

using TKestrelFileList = std::vector<TKestrelOwned<TKestrelAbstractFile>>;

// A mounted volume. On POSIX systems there are no drive letters, DOS device names, serial numbers
// or sectors: the device, the mount point and the block size stand in for them.
struct TKestrelDriveData {
    quint32 BytesPerSector = 0;
    QString DosDeviceName;
    QChar DriveLetter;
    TKestrelDriveType DriveType = TKestrelDriveType::dtypeUnknown;
    TKestrelFileSystemFlags FileSystemFlags;
    QString FileSystemName;
    QString DrivePath;
    quint32 SectorsPerCluster = 0;
    quint32 SerialNumber = 0;
    qint64 TotalNumberOfBytes = 0;
    qint64 TotalNumberOfFreeBytes = 0;
    QString VolumeLabel;
};

class TKestrelDriveInfo : public TKestrelObject {
    KESTREL_CLASS(TKestrelDriveInfo, TKestrelObject)
public:
    explicit TKestrelDriveInfo(TKestrelDriveData AData) : FData(std::move(AData)) {}

    quint32 BytesPerSector() const { return FData.BytesPerSector; }
    const QString& DosDeviceName() const { return FData.DosDeviceName; }
    QChar DriveLetter() const { return FData.DriveLetter; }
    TKestrelDriveType DriveType() const { return FData.DriveType; }
    TKestrelFileSystemFlags FileSystemFlags() const { return FData.FileSystemFlags; }
    const QString& FileSystemName() const { return FData.FileSystemName; }
    quint32 SectorsPerCluster() const { return FData.SectorsPerCluster; }
    quint32 SerialNumber() const { return FData.SerialNumber; }
    qint64 TotalNumberOfBytes() const { return FData.TotalNumberOfBytes; }
    qint64 TotalNumberOfFreeBytes() const { return FData.TotalNumberOfFreeBytes; }
    const QString& VolumeLabel() const { return FData.VolumeLabel; }
    // The root of the volume ("C:\", "/media/stick").
    const QString& DrivePath() const { return FData.DrivePath; }
    // "Label (path)", or the path for a volume without a label.
    QString DriveDisplayName() const;

private:
    TKestrelDriveData FData;
};

using TKestrelDriveList = std::vector<TKestrelOwned<TKestrelDriveInfo>>;

// Receives the source's size and the bytes copied so far; returning false cancels the copy.
using TKestrelCopyProgressEvent = std::function<bool(qint64 TotalBytes, qint64 BytesTransferred)>;

// File and directory operations. Every failing system call raises EKestrelFileSystemError, except
// where an operation says otherwise.
class TKestrelFileSystem : public TKestrelStaticClass {
public:
    using TimeOut = std::chrono::milliseconds;

    // Never raise: false for an empty path or any failure.
    static bool Exists(const QString& Path);
    static bool IsDirectory(const QString& Path);

    // Creates the directory and the missing ones above it.
    static void CreateDirectory(const QString& Path);
    static void ForceDirectory(const QString& Path);

    // On POSIX systems an approximation: fattrDirectory, fattrReadOnly (no write permission for the
    // owner), fattrHidden (a name starting with "."), else fattrNormal. A symbolic link is reported
    // as itself, never as the directory it points to. Setting changes only fattrReadOnly there.
    static TKestrelFileAttributes GetAttributes(const QString& Path);
    static void SetAttributes(const QString& Path, TKestrelFileAttributes Attributes);

    // UtcTime: the time is given and returned in UTC, else in local time. POSIX systems cannot set
    // a creation time.
    static QDateTime GetTime(const QString& Path, TKestrelFileTimeInfo TimeInfo, bool UtcTime);
    static void SetTime(const QString& Path, TKestrelFileTimeInfo TimeInfo, const QDateTime& Time,
                        bool UtcTime);
    static QDateTime GetCreationTime(const QString& Path) { return GetTime(Path, Creation, false); }
    static QDateTime GetCreationTimeUtc(const QString& Path) { return GetTime(Path, Creation, true); }
    static QDateTime GetLastAccessTime(const QString& Path) { return GetTime(Path, LastAccess, false); }
    static QDateTime GetLastAccessTimeUtc(const QString& Path) { return GetTime(Path, LastAccess, true); }
    static QDateTime GetLastWriteTime(const QString& Path) { return GetTime(Path, LastWrite, false); }
    static QDateTime GetLastWriteTimeUtc(const QString& Path) { return GetTime(Path, LastWrite, true); }
    static void SetCreationTime(const QString& Path, const QDateTime& T) {
        SetTime(Path, Creation, T, false);
    }
    static void SetCreationTimeUtc(const QString& Path, const QDateTime& T) {
        SetTime(Path, Creation, T, true);
    }
    static void SetLastAccessTime(const QString& Path, const QDateTime& T) {
        SetTime(Path, LastAccess, T, false);
    }
    static void SetLastAccessTimeUtc(const QString& Path, const QDateTime& T) {
        SetTime(Path, LastAccess, T, true);
    }
    static void SetLastWriteTime(const QString& Path, const QDateTime& T) {
        SetTime(Path, LastWrite, T, false);
    }
    static void SetLastWriteTimeUtc(const QString& Path, const QDateTime& T) {
        SetTime(Path, LastWrite, T, true);
    }

    static qint64 GetSize(const QString& Path);
    // Whether the file opens for reading and writing, for reading only, or not at all.
    static TKestrelFileMode GetFileMode(const QString& Path);

    // A destination that is a directory receives the source's file name. Without ReplaceExisting an
    // existing destination raises code 80. The copy keeps the last write time and read-only state.
    static void CopyFile(const QString& Source, const QString& Dest, bool ReplaceExisting);
    // As CopyFile; false, with the partial destination removed, when Progress cancels.
    static bool CopyFileEx(const QString& Source, const QString& Dest, bool ReplaceExisting,
                           const TKestrelCopyProgressEvent& Progress);
    // Copies and deletes when source and destination are on different volumes.
    static void MoveFile(const QString& Source, const QString& Dest, bool ReplaceExisting);
    // With CheckExistence a missing file is no error; a failing delete is retried every 100 ms until
    // the waits exceed LockedFileTimeout.
    static void DeleteFile(const QString& Path, bool CheckExistence = false,
                           TimeOut LockedFileTimeout = TimeOut{0});
    // Deletes every file in the directory (read-only ones too) and, when Recursiv, every
    // sub-directory; a missing directory is no error. Links are deleted, not followed.
    static void ClearDirectory(const QString& Path, bool Recursiv, TimeOut LockedFileTimeout = TimeOut{0});
    static void DeleteDirectory(const QString& Path, bool Recursiv, TimeOut LockedFileTimeout = TimeOut{0});
    static void MoveDirectory(const QString& Source, const QString& Dest);

    static QString GetCurrentDirectory();
    static void SetCurrentDirectory(const QString& Path);

    // Adds a TKestrelFile or TKestrelDirectory for every entry matching the wildcard pattern (ignoring
    // case) that has all attributes of PosAttrFilter and none of NegAttrFilter; returns how many.
    static int GetFiles(const QString& Path, const QString& SearchPattern,
                        TKestrelFileAttributes PosAttrFilter, TKestrelFileAttributes NegAttrFilter,
                        TKestrelFileList& FileList);

    // The path itself when no such file exists, else the first free "name (n).ext", n = 1, 2, ...
    static QString MakeFileNameUnique(const QString& Path);
    static bool SameFile(const QString& Path1, const QString& Path2);
    // Whether the file lies directly in the directory.
    static bool IsFileInDirectory(const QString& DirPath, const QString& FilePath);
    static bool IsRemote(const QString& Path);

    static TKestrelDriveType GetDriveType(const QString& Path);
    // Every mounted volume whose type is in TypeFilter (an empty filter takes all).
    static int GetDrives(TKestrelDriveTypes TypeFilter, TKestrelDriveList& DriveList);
    // False when the volume of Path cannot be queried.
    static bool GetDiskInfo(const QString& Path, qint64& TotalNumberOfBytes, qint64& TotalNumberOfFreeBytes);
    static QString GetVolumeLabel(const QString& Path);

private:
    static constexpr TKestrelFileTimeInfo Creation = TKestrelFileTimeInfo::ftimeCreation;
    static constexpr TKestrelFileTimeInfo LastAccess = TKestrelFileTimeInfo::ftimeLastAccess;
    static constexpr TKestrelFileTimeInfo LastWrite = TKestrelFileTimeInfo::ftimeLastWrite;

    // A directory itself, not a link to one: clearing never reaches through a link.
    static bool IsDirectoryEntry(const QString& Path);
    // One system call each; false with the system's last error set.
    static bool SystemCreateDirectory(const QString& Path);
    static bool SystemRemoveDirectory(const QString& Path);
    static bool SystemDeleteFile(const QString& Path);
    static bool SystemRename(const QString& Source, const QString& Dest, bool ReplaceExisting);
    static bool SystemIsCrossVolumeError();
    [[noreturn]] static void RaiseLastError(const QString& Path);
    static TKestrelDriveData DriveData(const QString& RootPath);
};

// Path strings. Pure string functions unless noted; each takes the rules of a path style, by
// default the running system's.
class TKestrelFilePath : public TKestrelStaticClass {
public:
    using TStyle = TKestrelPathStyle;
    static constexpr TStyle Native = KestrelNativePathStyle;

    // The part before the last separator (or drive colon); the separator stays after a drive or a
    // second separator: "C:\dir\a.txt" -> "C:\dir", "C:\a.txt" -> "C:\", "a.txt" -> "".
    static QString GetDirectoryName(const QString& Path, TStyle Style = Native);
    static QString GetFileName(const QString& Path, TStyle Style = Native);
    // Without the dot; empty when the last dot is not in the file name.
    static QString GetExtension(const QString& Path, TStyle Style = Native);
    static QString RemoveExtension(const QString& Path, TStyle Style = Native);
    static QString GetFileNameWithoutExtension(const QString& Path, TStyle Style = Native);
    static QString AddExtension(const QString& Path, const QString& Extension);
    static QString ChangeExtension(const QString& Path, const QString& Extension, TStyle Style = Native);
    // Changes the extension only when it differs, ignoring case.
    static QString ForceExtension(const QString& Path, const QString& Extension, TStyle Style = Native);
    // The new name in the old directory, with the old extension.
    static QString ChangeFileName(const QString& Path, const QString& NewFileName, TStyle Style = Native);
    static QString ChangeDirectoryName(const QString& Path, const QString& NewDirectoryName,
                                       TStyle Style = Native);
    static QString ChangeDriveLetter(const QString& Path, QChar Letter);
    // Windows: "C:" or "\\server\share"; POSIX: the leading separator. Empty for a relative path.
    static QString GetDriveName(const QString& Path, TStyle Style = Native);
    static bool IsPathRooted(const QString& Path, TStyle Style = Native);
    static bool IsRoot(const QString& Path, TStyle Style = Native);
    static QString Combine(const QString& Path1, const QString& Path2, TStyle Style = Native);
    static QString Combine(const QStringList& Paths, TStyle Style = Native);
    static QString AddTrailingPathDelimiter(const QString& Path, TStyle Style = Native);
    static QString AddTrailingHTTPPathDelimiter(const QString& Path);
    static QString RemoveTrailingPathDelimiter(const QString& Path);
    static QString RemoveLeadingPathDelimiter(const QString& Path);
    // A rooted or empty path unchanged; else the path below the current directory (system call).
    static QString GetFullPath(const QString& Path, TStyle Style = Native);
    // The rest of Path below BaseDirectory, or Path when BaseDirectory is not Path or above it.
    static QString GetRelativePath(const QString& Path, const QString& BaseDirectory, TStyle Style = Native);
    // The full paths are equal; false when either is empty.
    static bool IsPathEqual(const QString& Path1, const QString& Path2, TStyle Style = Native);
    static bool HasExtension(const QString& Path, TStyle Style = Native);
    static bool IsExtensionEqual(const QString& Path, const QString& Extension, TStyle Style = Native);
    // Whether the text looks like an absolute path rather than a name.
    static bool IsPath(const QString& S, TStyle Style = Native);
    static QString GetDisplayName(const QString& Path);
    // "name-yyyy-mm-dd-ddd-hh-nn-ss.ext" (ddd: the short day name of the settings, "Mo" in German),
    // by default with the local time now and the user's settings.
    static QString GetTimeStampedFileName(const QString& Path, TStyle Style = Native);
    static QString GetTimeStampedFileName(
        const QString& Path, double TimeStamp,
        const TKestrelFormatSettings& Settings = KestrelUserFormatSettings(), TStyle Style = Native);
    // "name-yyyy-mm-dd.ext", by default with today.
    static QString GetDateStampedFileName(const QString& Path, TStyle Style = Native);
    static QString GetDateStampedFileName(
        const QString& Path, double DateStamp,
        const TKestrelFormatSettings& Settings = KestrelUserFormatSettings(), TStyle Style = Native);
    // "Prefix-XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX.Extension" (no dot without an extension).
    static QString GetGuidFileName(const TKestrelGuid& Guid, const QString& Prefix, const QString& Extension);
    static QString GetUniqueFileName(const QString& Prefix, const QString& Extension);
    // The system's temporary folder, with a trailing separator.
    static QString GetTempPath();
    // A new empty file in the temporary folder, named from the prefix; empty on failure.
    static QString GetTempFileName(const QString& Prefix);
    // The system's long or short form of an existing path (on POSIX systems the path itself);
    // empty on failure.
    static QString GetLongPath(const QString& Path);
    static QString GetShortPath(const QString& Path);
    // The path with the running system's separators, for handing to the system.
    static QString ToNativePath(const QString& Path);

private:
    static QString SystemFullPath(const QString& Path);
    static QString StampedFileName(const QString& Path, const QString& Stamp, TStyle Style);
};
