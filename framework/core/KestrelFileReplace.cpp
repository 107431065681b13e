/*
 * Supports replacing a file through a temporary one: it keeps a copy of the old content as a .bak
 * file and lets an installed hook make a chosen step fail. KestrelCheckReplaceStep asks the hook
 * and throws if it returns a non-zero code. The backup is itself written by a
 * TKestrelFileReplacement, so a per-thread flag silences the hook meanwhile.
 */
#include "KestrelFileReplace.h"

#include "KestrelFileStreams.h"

#include <QFile>
#include <QFileInfo>

namespace {

TKestrelReplaceFaultHook& FaultHook() {
    static TKestrelReplaceFaultHook Hook;
    return Hook;
}

// The backup is no step of the replacement it belongs to: its failure never fails the save.
thread_local bool WritingBackup = false;

// Clears the flag on every way out of WriteBackup, early returns and exceptions included.
class TBackupScope {
public:
    TBackupScope() { WritingBackup = true; }
    ~TBackupScope() { WritingBackup = false; }
    TBackupScope(const TBackupScope&) = delete;
    TBackupScope& operator=(const TBackupScope&) = delete;
};

}  // namespace

void SetReplaceFaultHook(TKestrelReplaceFaultHook AHook) {
    FaultHook() = std::move(AHook);
}

void KestrelCheckReplaceStep(TKestrelReplaceStep AStep) {
    const TKestrelReplaceFaultHook& Hook = FaultHook();
    if (!Hook || WritingBackup) {
        return;
    }
    if (const uint32_t Code = Hook(AStep); Code != 0) {
        throw EKestrelFileHandleError(TKestrelSystemError{Code, KestrelSystemErrorText(Code)});
    }
}

QString BackupFileName(const QString& AFileName) {
    return AFileName + QStringLiteral(".bak");
}

bool TKestrelFileReplacement::WriteBackup() const noexcept {
    const TBackupScope Scope;
    try {
        QFile Old(FTargetName);
        // A target that cannot be opened, such as one that does not exist yet, gives no backup and
        // false.
        if (!Old.open(QIODevice::ReadOnly)) {
            return false;
        }
        const QByteArray Content = Old.readAll();
        // readAll returns what it got even after a read error, so only this check keeps a partial
        // copy from becoming the backup.
        if (Old.error() != QFileDevice::NoError) {
            return false;
        }
        TKestrelFileReplacement Backup(BackupFileName(FTargetName));
        // The backup holds the teacher's data like the file itself: for its owner only.
        QFile::setPermissions(Backup.TempName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        Backup.Write(Content);
        Backup.Commit();
        return true;
    } catch (...) {
        return false;
    }
}
