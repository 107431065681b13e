/*
 * Replaces a file's content so that a failure part-way does not cost the old content. A
 * replacement takes one of two paths: the new data goes to a temporary file at once and Commit
 * finishes with a rename, or it is held in memory and Commit writes it straight into the target.
 * The second path first stores a backup, which is itself written through another replacement
 * object and read back. The order of calls is construct, Write, Commit. The fault hook and the
 * fallback folder are shared by the whole process, while the flag that silences the hook belongs
 * to each thread.
 */
#include "KestrelFileReplace.h"

#include "KestrelConsts.h"
#include "KestrelFileStreams.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

TKestrelReplaceFaultHook& FaultHook() {
    static TKestrelReplaceFaultHook Hook;
    return Hook;
}

QString& FallbackFolder() {
    static QString Folder;
    return Folder;
}

// Backups and the restoring of a target are no steps of the replacement they belong to: the fault
// hook leaves them alone.
thread_local bool OutsideSteps = false;

// Restores the previous value instead of false, so an inner scope that ends does not switch the
// hook back on for an outer one still running.
class TOutsideStepsScope {
public:
    TOutsideStepsScope() : FOld(OutsideSteps) { OutsideSteps = true; }
    ~TOutsideStepsScope() { OutsideSteps = FOld; }
    TOutsideStepsScope(const TOutsideStepsScope&) = delete;
    TOutsideStepsScope& operator=(const TOutsideStepsScope&) = delete;

private:
    bool FOld;
};

// Longest file name most file systems take.
constexpr qsizetype MaxFileNameLength = 255;

}  // namespace

void SetReplaceFaultHook(TKestrelReplaceFaultHook AHook) {
    FaultHook() = std::move(AHook);
}

// A hook result of 0 lets the step go on; any other value is thrown as if the system had reported
// that error code.
void KestrelCheckReplaceStep(TKestrelReplaceStep AStep) {
    const TKestrelReplaceFaultHook& Hook = FaultHook();
    if (!Hook || OutsideSteps) {
        return;
    }
    if (const uint32_t Code = Hook(AStep); Code != 0) {
        throw EKestrelFileHandleError(TKestrelSystemError{Code, KestrelSystemErrorText(Code)});
    }
}

QString BackupFileName(const QString& AFileName) {
    return AFileName + QStringLiteral(".bak");
}

void SetFallbackBackupFolder(const QString& AFolder) {
    FallbackFolder() = AFolder;
}

QString FallbackBackupFolder() {
    return FallbackFolder();
}

// Gives an empty name while no fallback folder is set, which callers take as "no second place to
// try".
QString FallbackBackupFileName(const QString& AFileName) {
    if (FallbackFolder().isEmpty()) {
        return QString();
    }
    QString Name = QDir::fromNativeSeparators(QFileInfo(AFileName).absoluteFilePath());
    // The whole path becomes one flat name, so files of the same name from different folders stay
    // apart: "C:/data/a.txt" gives "C%%data%a.txt.bak".
    Name.replace(u'/', u'%').replace(u':', u'%');
    Name = BackupFileName(Name);
    // Measured in UTF-8 bytes, not characters. The short form stays below the limit: 16 digits, a
    // dash, 64 UTF-16 units of at most 3 bytes each and ".bak" make at most 213 bytes.
    if (Name.toUtf8().size() > MaxFileNameLength) {
        const QByteArray Digest = QCryptographicHash::hash(Name.toUtf8(), QCryptographicHash::Sha256).toHex();
        Name = BackupFileName(QString::fromLatin1(Digest.left(16)) + u'-' +
                              QFileInfo(AFileName).fileName().right(64));
    }
    return QDir(FallbackFolder()).filePath(Name);
}

void KestrelCreateFolderOf(const QString& AFileName, TKestrelNewFileAccess AAccess) {
    // The missing folders, innermost last.
    QStringList Missing;
    // With only /a present, the file /a/b/c/x gives /a/b, then /a/b/c, so each parent is made
    // before its child. A root is its own parent, which ends the walk when even that is missing.
    for (QString Folder = QFileInfo(AFileName).absolutePath(); !QFileInfo::exists(Folder);) {
        Missing.prepend(Folder);
        const QString Parent = QFileInfo(Folder).absolutePath();
        if (Parent == Folder) {
            break;
        }
        Folder = Parent;
    }
    const QFileDevice::Permissions OwnerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    for (const QString& Folder : Missing) {
        // A folder that cannot be made shows as the missing path when the file is created.
        const bool Made = AAccess == TKestrelNewFileAccess::nfaPrivate ? QDir().mkdir(Folder, OwnerOnly)
                                                                       : QDir().mkdir(Folder);
        if (!Made) {
            return;
        }
    }
}

TKestrelFileReplacement::TKestrelFileReplacement(const QString& AFileName,
                                                 TKestrelNewFileAccess ANewFileAccess)
    : FTargetName(AFileName), FNewFileAccess(ANewFileAccess) {
    Open();
}

// An in-place commit needs a backup first, so a backup must not be written in place itself, or it
// would call for another one.
TKestrelFileReplacement::TKestrelFileReplacement(const QString& AFileName,
                                                 TKestrelNewFileAccess ANewFileAccess, TBackupCopy)
    : FTargetName(AFileName), FNewFileAccess(ANewFileAccess), FMayWriteInPlace(false) {
    Open();
}

TKestrelFileReplacement::~TKestrelFileReplacement() {
    CloseTemp();
    RemoveTemp();
}

void TKestrelFileReplacement::Write(const QByteArray& AData) {
    if (FInPlace) {
        // Only kept here; the target stays untouched until Commit, and a second call replaces the
        // first one's data.
        FContent = AData;
        return;
    }
    WriteTemp(AData);
}

void TKestrelFileReplacement::Commit() {
    if (FInPlace) {
        CommitInPlace();
    } else {
        CommitRename();
    }
}

void TKestrelFileReplacement::CommitInPlace() {
    KestrelCheckReplaceStep(TKestrelReplaceStep::rsCommit);
    QByteArray Old;
    if (!ReadWhole(FTargetName, Old)) {
        throw EKestrelFileHandleError(KestrelLastSystemError(FTargetName));
    }
    // Written in place, a failure halfway would leave neither content: the old one is kept first.
    FBackupName = WriteBackupCopy(Old, true);
    // Without a backup the commit stops here, with the target still unchanged.
    if (FBackupName.isEmpty()) {
        throw EKestrelBackupError(FormatResString(KestrelConsts::SBackupImpossible, {FTargetName}));
    }
    try {
        WriteIntoTarget(FContent);
    } catch (...) {
        try {
            const TOutsideStepsScope Scope;
            WriteIntoTarget(Old);
        } catch (...) {
            // The backup holds the old content; the write's own failure is the one to report.
        }
        // The inner handler has ended by now, so this rethrows the failure of the first write,
        // even if restoring failed too.
        throw;
    }
    FCommitted = true;
}

bool TKestrelFileReplacement::ReadWhole(const QString& AFileName, QByteArray& AContent) {
    QFile File(AFileName);
    if (!File.open(QIODevice::ReadOnly)) {
        return false;
    }
    AContent = File.readAll();
    // readAll returns whatever it got before a failure, so only the error state tells a short read
    // from a complete one.
    return File.error() == QFileDevice::NoError;
}

// Returns the name of the backup that was verified, or an empty string if none could be made.
// Exceptions end here because one leaving a noexcept function would terminate the program.
QString TKestrelFileReplacement::WriteBackupCopy(const QByteArray& AOldContent,
                                                 bool AnywhereElse) const noexcept {
    try {
        const QString Beside = BackupFileName(FTargetName);
        if (WriteBackupTo(Beside, AOldContent, TKestrelNewFileAccess::nfaUserDefault)) {
            return Beside;
        }
        const QString Fallback = AnywhereElse ? FallbackBackupFileName(FTargetName) : QString();
        if (!Fallback.isEmpty() && WriteBackupTo(Fallback, AOldContent, TKestrelNewFileAccess::nfaPrivate)) {
            return Fallback;
        }
    } catch (...) {
    }
    return QString();
}

bool TKestrelFileReplacement::WriteBackupTo(const QString& ABackupName, const QByteArray& AOldContent,
                                            TKestrelNewFileAccess AAccess) const noexcept {
    const TOutsideStepsScope Scope;
    try {
        if (AAccess == TKestrelNewFileAccess::nfaPrivate) {
            KestrelCreateFolderOf(ABackupName, AAccess);
        }
        TKestrelFileReplacement Backup(ABackupName, AAccess, TBackupCopy{});
        // Beside its file the backup may be read by whoever may read the file; elsewhere by the user alone.
        if (AAccess == TKestrelNewFileAccess::nfaUserDefault) {
            Backup.CopyBackupMetadata(FTargetName);
        }
        Backup.Write(AOldContent);
        Backup.Commit();
        QByteArray Written;
        // The backup counts only if the bytes read back equal the old content.
        return ReadWhole(Backup.TargetName(), Written) && Written == AOldContent;
    } catch (...) {
        return false;
    }
}
