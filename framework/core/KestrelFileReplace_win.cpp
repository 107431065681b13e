#include "KestrelFileReplace.h"

#include "KestrelFileStreams.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>

#include <windows.h>

namespace {

constexpr int MaxNameAttempts = 100;

[[noreturn]] void RaiseLastError(const QString& Path) {
    throw EKestrelFileHandleError(KestrelLastSystemError(Path));
}

const wchar_t* NativeName(const QString& Path) {
    return reinterpret_cast<const wchar_t*>(Path.utf16());
}

QString ResolveTarget(const QString& FileName) {
    const QFileInfo Info(FileName);
    const QString Canonical = Info.canonicalFilePath();
    return QDir::toNativeSeparators(Canonical.isEmpty() ? Info.absoluteFilePath() : Canonical);
}

QString TempCandidate(const QString& Target) {
    const QFileInfo Info(Target);
    return QDir::toNativeSeparators(Info.absolutePath() + QStringLiteral("/~") + Info.fileName() + u'.' +
                                    QString::number(QRandomGenerator::global()->generate(), 36) +
                                    QStringLiteral(".tmp"));
}

bool IsTempOf(const QString& Name, const QString& TargetFileName) {
    const QString Prefix = u'~' + TargetFileName + u'.';
    const QString Suffix = QStringLiteral(".tmp");
    if (Name.size() <= Prefix.size() + Suffix.size() || !Name.startsWith(Prefix, Qt::CaseInsensitive) ||
        !Name.endsWith(Suffix, Qt::CaseInsensitive)) {
        return false;
    }
    const QStringView Tag = QStringView(Name).mid(Prefix.size(), Name.size() - Prefix.size() - Suffix.size());
    return std::all_of(Tag.begin(), Tag.end(),
                       [](QChar C) { return C.isDigit() || (C >= u'a' && C <= u'z'); });
}

// Removes the new files of Target that saves which died left behind. A new file that another save
// is still writing is open without sharing, so the system refuses to delete it.
void RemoveLeftovers(const QString& Target, const QString& Own) noexcept {
    const QFileInfo Info(Target);
    const QDir Folder = Info.absoluteDir();
    const QStringList Names = Folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& Name : Names) {
        const QString Path = QDir::toNativeSeparators(Folder.filePath(Name));
        if (IsTempOf(Name, Info.fileName()) && Path.compare(Own, Qt::CaseInsensitive) != 0) {
            DeleteFileW(NativeName(Path));
        }
    }
}

// The new file must not clobber anything, so each name is created exclusively.
HANDLE CreateTemp(const QString& Target, QString& TempName) {
    for (int Attempt = 0; Attempt < MaxNameAttempts; ++Attempt) {
        TempName = TempCandidate(Target);
        const HANDLE Handle = CreateFileW(NativeName(TempName), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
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

}  // namespace

TKestrelFileReplacement::TKestrelFileReplacement(const QString& AFileName)
    : FTargetName(ResolveTarget(AFileName)) {
    KestrelCheckReplaceStep(TKestrelReplaceStep::rsCreate);
    const HANDLE Handle = CreateTemp(FTargetName, FTempName);
    if (Handle == INVALID_HANDLE_VALUE) {
        RaiseLastError(FTempName);
    }
    FHandle = reinterpret_cast<intptr_t>(Handle);
}

TKestrelFileReplacement::~TKestrelFileReplacement() {
    CloseTemp();
    if (!FCommitted) {
        DeleteFileW(NativeName(FTempName));
    }
}

void TKestrelFileReplacement::CloseTemp() noexcept {
    if (FHandle != -1) {
        CloseHandle(AsHandle(FHandle));
        FHandle = -1;
    }
}

void TKestrelFileReplacement::Write(const QByteArray& AData) {
    const HANDLE Handle = AsHandle(FHandle);
    const char* Next = AData.constData();
    qsizetype Left = AData.size();
    while (Left > 0) {
        KestrelCheckReplaceStep(TKestrelReplaceStep::rsWrite);
        const DWORD Chunk = static_cast<DWORD>(std::min(Left, WriteBlockSize));
        DWORD Written = 0;
        if (!WriteFile(Handle, Next, Chunk, &Written, nullptr) || Written == 0) {
            RaiseLastError(FTempName);
        }
        Next += Written;
        Left -= Written;
    }
    KestrelCheckReplaceStep(TKestrelReplaceStep::rsFlush);
    if (!FlushFileBuffers(Handle)) {
        RaiseLastError(FTempName);
    }
    KestrelCheckReplaceStep(TKestrelReplaceStep::rsClose);
    FHandle = -1;
    if (!CloseHandle(Handle)) {
        RaiseLastError(FTempName);
    }
}

void TKestrelFileReplacement::Commit() {
    KestrelCheckReplaceStep(TKestrelReplaceStep::rsCommit);
    if (FKeepBackup && QFileInfo::exists(FTargetName)) {
        FBackupFailed = !WriteBackup();
    }
    // ReplaceFileW keeps the old file's attributes and security; a new target is simply moved in.
    const bool Exists = GetFileAttributesW(NativeName(FTargetName)) != INVALID_FILE_ATTRIBUTES;
    const bool Done =
        Exists ? ReplaceFileW(NativeName(FTargetName), NativeName(FTempName), nullptr,
                              REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
               : MoveFileExW(NativeName(FTempName), NativeName(FTargetName), MOVEFILE_WRITE_THROUGH);
    if (!Done) {
        RaiseLastError(FTargetName);
    }
    FCommitted = true;
    RemoveLeftovers(FTargetName, FTempName);
}
