#include "KestrelFileReplace.h"

#include "KestrelFileStreams.h"
#include "KestrelLongPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cstring>
#include <memory>

#include <windows.h>

#include <aclapi.h>

// The new file takes the target's place by MoveFileExW (MOVEFILE_REPLACE_EXISTING |
// MOVEFILE_WRITE_THROUGH), one rename that leaves the old or the new content at the name whatever
// moment the process dies. ReplaceFileW is not that under Wine: it moves the target away, deletes it
// and only then moves the new file in, so a kill in between leaves no file and no old content. What
// ReplaceFileW would carry over is copied to the new file before it is written: the target's
// attributes, creation time and, where it differs from what the folder gives, its access list. New
// files inherit the rights of their folder; the program's private files lie in the user's own profile,
// which nobody else may read.

namespace {

constexpr int MaxNameAttempts = 100;

[[noreturn]] void RaiseLastError(const QString& Path) {
    throw EKestrelFileHandleError(KestrelLastSystemError(Path));
}

std::wstring NativeName(const QString& Path) {
    return KestrelSystemFileName(Path);
}

// The canonical path is empty for a target that does not exist yet; the absolute path then serves.
QString ResolveTarget(const QString& FileName) {
    const QFileInfo Info(FileName);
    const QString Canonical = Info.canonicalFilePath();
    return QDir::toNativeSeparators(Canonical.isEmpty() ? Info.absoluteFilePath() : Canonical);
}

const QString TempPrefix = QStringLiteral("~");
const QString TempSuffix = QStringLiteral(".tmp");

QString TempCandidate(const QString& Target) {
    const QFileInfo Info(Target);
    return QDir::toNativeSeparators(Info.absolutePath() + u'/' + TempPrefix + Info.fileName() + u'.' +
                                    QString::number(QRandomGenerator::global()->generate(), 36) + TempSuffix);
}

// The new file must not clobber anything, so each name is created exclusively. It is opened without
// sharing, so that a cleaning of leftovers cannot delete it while it is in use.
HANDLE CreateTemp(const QString& Target, QString& TempName) {
    for (int Attempt = 0; Attempt < MaxNameAttempts; ++Attempt) {
        TempName = TempCandidate(Target);
        const HANDLE Handle =
            CreateFileW(NativeName(TempName).c_str(), GENERIC_WRITE | READ_CONTROL | WRITE_DAC, 0, nullptr,
                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (Handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
            return Handle;
        }
    }
    return INVALID_HANDLE_VALUE;
}

HANDLE AsHandle(intptr_t Value) {
    return reinterpret_cast<HANDLE>(Value);
}

// How many names the existing file has; 1 when that cannot be told.
DWORD LinkCount(const QString& FileName) {
    const HANDLE Handle = CreateFileW(NativeName(FileName).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (Handle == INVALID_HANDLE_VALUE) {
        return 1;
    }
    BY_HANDLE_FILE_INFORMATION Info{};
    const DWORD Count = GetFileInformationByHandle(Handle, &Info) ? Info.nNumberOfLinks : 1;
    CloseHandle(Handle);
    return Count;
}

void WriteAll(HANDLE Handle, const QByteArray& AData, const QString& Name) {
    const char* Next = AData.constData();
    qsizetype Left = AData.size();
    while (Left > 0) {
        KestrelCheckReplaceStep(TKestrelReplaceStep::rsWrite);
        const DWORD Chunk = static_cast<DWORD>(std::min(Left, TKestrelFileReplacement::WriteBlockSize));
        DWORD Written = 0;
        if (!WriteFile(Handle, Next, Chunk, &Written, nullptr) || Written == 0) {
            RaiseLastError(Name);
        }
        Next += Written;
        Left -= Written;
    }
}

// Closes Handle in every case.
void FlushAndClose(HANDLE Handle, const QString& Name) {
    try {
        KestrelCheckReplaceStep(TKestrelReplaceStep::rsFlush);
        if (!FlushFileBuffers(Handle)) {
            RaiseLastError(Name);
        }
        KestrelCheckReplaceStep(TKestrelReplaceStep::rsClose);
    } catch (...) {
        CloseHandle(Handle);
        throw;
    }
    if (!CloseHandle(Handle)) {
        RaiseLastError(Name);
    }
}

// The access list of a file by name or by handle, owned by Descriptor; false when it cannot be read.
struct TAccessList {
    PACL Dacl = nullptr;
    std::unique_ptr<void, decltype(&LocalFree)> Descriptor{nullptr, &LocalFree};

    bool Read(const QString& Name) {
        PSECURITY_DESCRIPTOR Raw = nullptr;
        const DWORD Result =
            GetNamedSecurityInfoW(NativeName(Name).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                  nullptr, nullptr, &Dacl, nullptr, &Raw);
        Descriptor.reset(Raw);
        return Result == ERROR_SUCCESS;
    }
    bool Read(HANDLE Handle) {
        PSECURITY_DESCRIPTOR Raw = nullptr;
        const DWORD Result = GetSecurityInfo(Handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                             nullptr, &Dacl, nullptr, &Raw);
        Descriptor.reset(Raw);
        return Result == ERROR_SUCCESS;
    }
    bool IsProtected() const {
        SECURITY_DESCRIPTOR_CONTROL Control = 0;
        DWORD Revision = 0;
        return GetSecurityDescriptorControl(Descriptor.get(), &Control, &Revision) &&
               (Control & SE_DACL_PROTECTED) != 0;
    }
    bool operator==(const TAccessList& Other) const {
        if (Dacl == nullptr || Other.Dacl == nullptr) {
            return Dacl == Other.Dacl;
        }
        return IsProtected() == Other.IsProtected() && Dacl->AclSize == Other.Dacl->AclSize &&
               std::memcmp(Dacl, Other.Dacl, Dacl->AclSize) == 0;
    }
};

// Gives the new file the target's access list where it differs from what the new file has from the
// folder (entries of the target's own, or a list protected from inheritance). False when a list
// cannot be read or not be set.
bool CopyAccessList(const QString& Target, HANDLE NewFile) {
    TAccessList Old;
    TAccessList New;
    if (!Old.Read(Target) || !New.Read(NewFile)) {
        return false;
    }
    if (Old == New) {
        return true;
    }
    // Unprotected, the inherited entries come again from the folder, the same for both files.
    const SECURITY_INFORMATION What =
        DACL_SECURITY_INFORMATION |
        (Old.IsProtected() ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
    return SetSecurityInfo(NewFile, SE_FILE_OBJECT, What, nullptr, nullptr, Old.Dacl, nullptr) ==
           ERROR_SUCCESS;
}

}  // namespace

bool KestrelCanWriteFile(const QString& AFileName) {
    const QString Name = QDir::toNativeSeparators(AFileName);
    const DWORD Attributes = GetFileAttributesW(NativeName(Name).c_str());
    if (Attributes == INVALID_FILE_ATTRIBUTES || (Attributes & FILE_ATTRIBUTE_READONLY) != 0 ||
        (Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return false;
    }
    // Opening asks the file's ACL and the volume; a file another program holds is still writable.
    const HANDLE Handle = CreateFileW(NativeName(Name).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (Handle == INVALID_HANDLE_VALUE) {
        return GetLastError() == ERROR_SHARING_VIOLATION;
    }
    CloseHandle(Handle);
    return true;
}

void KestrelRemoveStaleReplacements(const QString& AFileName) noexcept {
    try {
        const QFileInfo Target(ResolveTarget(AFileName));
        const QDir Folder = Target.absoluteDir();
        for (const QString& Base : {Target.fileName(), BackupFileName(Target.fileName())}) {
            const QStringList Names =
                Folder.entryList({TempPrefix + Base + QStringLiteral(".*") + TempSuffix},
                                 QDir::Files | QDir::Hidden | QDir::System);
            for (const QString& Name : Names) {
                // A new file still being written is open without sharing: deleting it fails.
                DeleteFileW(NativeName(QDir::toNativeSeparators(Folder.filePath(Name))).c_str());
            }
        }
    } catch (...) {
    }
}

void TKestrelFileReplacement::Open() {
    FTargetName = ResolveTarget(FTargetName);
    const bool Exists = GetFileAttributesW(NativeName(FTargetName).c_str()) != INVALID_FILE_ATTRIBUTES;
    if (Exists && FMayWriteInPlace && !KestrelCanWriteFile(FTargetName)) {
        SetLastError(ERROR_ACCESS_DENIED);
        RaiseLastError(FTargetName);
    }
    // Further names of the file would keep the old content after a replace.
    if (Exists && FMayWriteInPlace && LinkCount(FTargetName) > 1) {
        FInPlace = true;
        return;
    }
    KestrelCheckReplaceStep(TKestrelReplaceStep::rsCreate);
    const HANDLE Handle = CreateTemp(FTargetName, FTempName);
    if (Handle == INVALID_HANDLE_VALUE) {
        if (Exists && FMayWriteInPlace && GetLastError() == ERROR_ACCESS_DENIED) {
            FInPlace = true;
            return;
        }
        RaiseLastError(FTempName);
    }
    FHandle = reinterpret_cast<intptr_t>(Handle);
    // A new file that cannot be made a faithful copy would change who may read the teacher's file.
    if (Exists && FMayWriteInPlace && !CopyTargetMetadata()) {
        CloseTemp();
        RemoveTemp();
        FInPlace = true;
    }
}

bool TKestrelFileReplacement::CopyTargetMetadata() noexcept {
    const HANDLE Handle = AsHandle(FHandle);
    WIN32_FILE_ATTRIBUTE_DATA Target{};
    if (!GetFileAttributesExW(NativeName(FTargetName).c_str(), GetFileExInfoStandard, &Target)) {
        return false;
    }
    // The attributes a user sets (a read-only target is refused before) and the creation time; the
    // times of writing follow the new content.
    constexpr DWORD Kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                           FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    FILE_BASIC_INFO Basic{};
    Basic.CreationTime.LowPart = Target.ftCreationTime.dwLowDateTime;
    Basic.CreationTime.HighPart = static_cast<LONG>(Target.ftCreationTime.dwHighDateTime);
    Basic.FileAttributes =
        (Target.dwFileAttributes & Kept) != 0 ? Target.dwFileAttributes & Kept : FILE_ATTRIBUTE_NORMAL;
    if (!SetFileInformationByHandle(Handle, FileBasicInfo, &Basic, sizeof Basic)) {
        return false;
    }
    return CopyAccessList(FTargetName, Handle);
}

void TKestrelFileReplacement::CopyBackupMetadata(const QString&) noexcept {
    // The backup inherits the rights of the folder it shares with its file.
}

void TKestrelFileReplacement::RemoveTemp() noexcept {
    if (!FCommitted && !FTempName.isEmpty()) {
        DeleteFileW(NativeName(FTempName).c_str());
    }
    FTempName.clear();
}

void TKestrelFileReplacement::CloseTemp() noexcept {
    if (FHandle != -1) {
        CloseHandle(AsHandle(FHandle));
        FHandle = -1;
    }
}

void TKestrelFileReplacement::WriteTemp(const QByteArray& AData) {
    const HANDLE Handle = AsHandle(FHandle);
    WriteAll(Handle, AData, FTempName);
    FHandle = -1;
    FlushAndClose(Handle, FTempName);
}

void TKestrelFileReplacement::WriteIntoTarget(const QByteArray& AContent) {
    const HANDLE Handle = CreateFileW(NativeName(FTargetName).c_str(), GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (Handle == INVALID_HANDLE_VALUE) {
        RaiseLastError(FTargetName);
    }
    try {
        WriteAll(Handle, AContent, FTargetName);
        // Cut only after the new bytes are in: until then the file is never shorter than either content.
        LARGE_INTEGER End{};
        End.QuadPart = AContent.size();
        if (!SetFilePointerEx(Handle, End, nullptr, FILE_BEGIN) || !SetEndOfFile(Handle)) {
            RaiseLastError(FTargetName);
        }
    } catch (...) {
        CloseHandle(Handle);
        throw;
    }
    FlushAndClose(Handle, FTargetName);
}

void TKestrelFileReplacement::CommitRename() {
    KestrelCheckReplaceStep(TKestrelReplaceStep::rsCommit);
    const DWORD Attributes = GetFileAttributesW(NativeName(FTargetName).c_str());
    const bool Exists = Attributes != INVALID_FILE_ATTRIBUTES;
    // A folder in the target's place is nobody's to replace; Wine's rename would move it aside.
    if (Exists && (Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        RaiseLastError(FTargetName);
    }
    // An old content that cannot be read is no backup: the backup fails rather than hold nothing.
    QByteArray OldContent;
    const bool OldRead = FKeepBackup && Exists && ReadWhole(FTargetName, OldContent);
    // The new file's content was flushed when it was closed; the rename is on disk when the call returns.
    // A file that appeared since the replacement began is nobody's to overwrite.
    const DWORD Flags = MOVEFILE_WRITE_THROUGH | (Exists ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!MoveFileExW(NativeName(FTempName).c_str(), NativeName(FTargetName).c_str(), Flags)) {
        RaiseLastError(FTargetName);
    }
    FCommitted = true;
    if (FKeepBackup && Exists) {
        FBackupName = OldRead ? WriteBackupCopy(OldContent, false) : QString();
        FBackupFailed = FBackupName.isEmpty();
    }
}
