#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

// Replaces a file's content so that the old content stays whole until the new one is complete on
// disk: the bytes go to a new file beside the target, which is flushed and then renamed over the
// target in one step. A replacement that is not committed removes its new file again, leaving the
// target untouched. Failing system calls raise EKestrelFileHandleError with the system's code.
//
// The target's folder must exist. A symbolic link as target is followed, so the link stays and the
// file it names is replaced; an existing target's permissions pass to the new file, a new target is
// readable and writable by its owner alone (POSIX).
//
// On request the target's previous content is kept as a backup beside it (BackupFileName), written
// just before the new file takes the target's place. A backup that cannot be written never stops the
// replacement; BackupFailed tells it afterwards.
//
// A new file left behind by a process that died while saving is removed by the next replacement of
// the same target that is committed (POSIX: a new file is claimed by a lock while it is in use).
class TKestrelFileReplacement {
public:
    // The new file is written in blocks of this size, one system call each.
    static constexpr qsizetype WriteBlockSize = 64 * 1024;

    // Creates the new file beside AFileName.
    explicit TKestrelFileReplacement(const QString& AFileName);
    // Removes the new file unless Commit succeeded; never raises.
    ~TKestrelFileReplacement();
    TKestrelFileReplacement(const TKestrelFileReplacement&) = delete;
    TKestrelFileReplacement& operator=(const TKestrelFileReplacement&) = delete;

    // Writes all of AData to the new file, flushes it through to the disk and closes it.
    void Write(const QByteArray& AData);
    // Puts the new file in the target's place and flushes the folder.
    void Commit();

    // Keep the target's previous content as BackupFileName(TargetName()) when Commit replaces it.
    void SetKeepBackup(bool Value) { FKeepBackup = Value; }
    bool BackupFailed() const { return FBackupFailed; }

    const QString& TargetName() const { return FTargetName; }
    const QString& TempName() const { return FTempName; }

private:
    void CloseTemp() noexcept;
    // Copies the existing target to its backup file where no second name can be linked to it (Windows);
    // false when that failed. Never raises.
    bool WriteBackup() const noexcept;

    QString FTargetName;  // the file to replace, links resolved
    QString FTempName;
    intptr_t FHandle = -1;  // of the new file while it is written
    intptr_t FClaim = -1;   // holds the new file's claim until the replacement ends (POSIX)
    bool FCommitted = false;
    bool FKeepBackup = false;
    bool FBackupFailed = false;
};

// The backup beside AFileName: "NAME.bak".
QString BackupFileName(const QString& AFileName);

// The system calls of a replacement, in the order they happen.
enum class TKestrelReplaceStep { rsCreate, rsWrite, rsFlush, rsClose, rsCommit };

// Lets tests make a replacement fail at a chosen step, as a full disk or a vanished folder would:
// the hook is asked before each step and returns 0 to let it run, or the system error code
// (KestrelErrorCodes) the step then fails with. An empty hook removes it.
using TKestrelReplaceFaultHook = std::function<uint32_t(TKestrelReplaceStep)>;
void SetReplaceFaultHook(TKestrelReplaceFaultHook AHook);

// Raises the error the hook chooses for AStep; used by the platform parts of the replacement.
void KestrelCheckReplaceStep(TKestrelReplaceStep AStep);
