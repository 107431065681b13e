#include "KestrelFileReplace.h"

#include "KestrelFileStreams.h"
#include "KestrelLongPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>

#include <windows.h>

// ReplaceFileW gives the new file the replaced one's attributes, security descriptor (owner and
// ACL), alternate streams and creation time, so the rename path keeps who may read the file as it
// is. New files inherit the rights of their folder; the program's private files lie in the user's
// own profile, which nobody else may read.

namespace {

constexpr int MaxNameAttempts = 100;

[[noreturn]] void RaiseLastError(const QString& Path) {
    throw EKestrelFileHandleError(KestrelLastSystemError(Path));
}

std::wstring NativeName(const QString& Path) {
    return KestrelSystemFileName(Path);
}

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
        const HANDLE Handle = CreateFileW(NativeName(TempName).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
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
}

bool TKestrelFileReplacement::CopyTargetMetadata() noexcept {
    // ReplaceFileW carries them over.
    return true;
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
    const bool Exists = GetFileAttributesW(NativeName(FTargetName).c_str()) != INVALID_FILE_ATTRIBUTES;
    QByteArray OldContent;
    if (FKeepBackup && Exists) {
        QFile Old(FTargetName);
        if (Old.open(QIODevice::ReadOnly)) {
            OldContent = Old.readAll();
        }
    }
    const bool Done = Exists ? ReplaceFileW(NativeName(FTargetName).c_str(), NativeName(FTempName).c_str(),
                                            nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                             : MoveFileExW(NativeName(FTempName).c_str(), NativeName(FTargetName).c_str(),
                                           MOVEFILE_WRITE_THROUGH);
    if (!Done) {
        RaiseLastError(FTargetName);
    }
    FCommitted = true;
    if (FKeepBackup && Exists) {
        FBackupName = WriteBackupCopy(OldContent, false);
        FBackupFailed = FBackupName.isEmpty();
    }
}
