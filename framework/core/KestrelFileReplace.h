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
// file it names is replaced; an existing target's permissions pass to the new file.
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

    const QString& TargetName() const { return FTargetName; }
    const QString& TempName() const { return FTempName; }

private:
    void CloseTemp() noexcept;

    QString FTargetName;  // the file to replace, links resolved
    QString FTempName;
    intptr_t FHandle = -1;  // of the new file while it is written
    intptr_t FClaim = -1;   // holds the new file's claim until the replacement ends (POSIX)
    bool FCommitted = false;
};

// The system calls of a replacement, in the order they happen.
enum class TKestrelReplaceStep { rsCreate, rsWrite, rsFlush, rsClose, rsCommit };

// Lets tests make a replacement fail at a chosen step, as a full disk or a vanished folder would:
// the hook is asked before each step and returns 0 to let it run, or the system error code
// (KestrelErrorCodes) the step then fails with. An empty hook removes it.
using TKestrelReplaceFaultHook = std::function<uint32_t(TKestrelReplaceStep)>;
void SetReplaceFaultHook(TKestrelReplaceFaultHook AHook);

// Raises the error the hook chooses for AStep; used by the platform parts of the replacement.
void KestrelCheckReplaceStep(TKestrelReplaceStep AStep);
