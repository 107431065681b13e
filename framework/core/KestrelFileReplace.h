#pragma once

#include "KestrelExceptions.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

// Who may read a file the program creates.
enum class TKestrelNewFileAccess {
    // The program's own files (settings, recovery copies): the user alone, in folders of the user alone.
    nfaPrivate,
    // The user's documents: what the user's umask (POSIX) or the folder's inherited rights (Windows) give.
    nfaUserDefault
};

// Replaces a file's content so that the old content stays whole until the new one is complete on
// disk: the bytes go to a new file beside the target, which is flushed and then renamed over the
// target in one step. A replacement that is not committed removes its new file again, leaving the
// target untouched. Failing system calls raise EKestrelFileHandleError with the system's code.
//
// The target's folder must exist (KestrelCreateFolderOf makes it). A symbolic link as target is
// followed, so the link stays and the file it names is replaced. A target the user may not write
// is refused (access denied), even where the folder would let it be renamed over.
//
// Who may read the file stays as it was: the new file is created for its owner alone, then takes the
// target's group, extended attributes (POSIX ACLs among them, Linux) and mode before it can be read by
// anyone else, and only then its final name. Where the new file cannot be made a faithful copy (the
// target belongs to another user, has a group the user is not in, or attributes the user may not
// set), where the folder cannot take a new file, or where the target has further names (hard links),
// the new content is written into the target itself instead, after its old content has been copied
// to a backup and read back (BackupFileName, else a file in the fallback backup folder). Without such
// a backup nothing is written (EKestrelBackupError). A new target gets the mode ANewFileAccess asks for.
//
// On request the target's previous content is also kept as a backup when it is renamed over. Such a
// backup that cannot be written never stops the replacement; BackupFailed tells it afterwards.
//
// A new file left behind by a process that died while saving is removed by the next replacement of
// the same target that is committed, and by KestrelRemoveStaleReplacements (POSIX: a new file is
// claimed by a lock while it is in use).
class TKestrelFileReplacement {
public:
    // The new file is written in blocks of this size, one system call each.
    static constexpr qsizetype WriteBlockSize = 64 * 1024;

    // Creates the new file beside AFileName, or decides to write into AFileName itself.
    explicit TKestrelFileReplacement(
        const QString& AFileName, TKestrelNewFileAccess ANewFileAccess = TKestrelNewFileAccess::nfaPrivate);
    // Removes the new file unless Commit succeeded; never raises.
    ~TKestrelFileReplacement();
    TKestrelFileReplacement(const TKestrelFileReplacement&) = delete;
    TKestrelFileReplacement& operator=(const TKestrelFileReplacement&) = delete;

    // Writes all of AData to the new file, flushes it through to the disk and closes it. Written in
    // place, the bytes are only taken here and written by Commit.
    void Write(const QByteArray& AData);
    // Puts the new content in the target's place and flushes the folder.
    void Commit();

    // Keep the target's previous content as BackupFileName(TargetName()) when Commit replaces it.
    void SetKeepBackup(bool Value) { FKeepBackup = Value; }
    bool BackupFailed() const { return FBackupFailed; }
    // Where Commit kept the previous content; empty when it kept none.
    const QString& BackupName() const { return FBackupName; }
    // Whether the content goes into the target itself rather than by a rename.
    bool InPlace() const { return FInPlace; }

    const QString& TargetName() const { return FTargetName; }
    const QString& TempName() const { return FTempName; }

private:
    // A backup copy, which is never itself written in place.
    struct TBackupCopy {};
    TKestrelFileReplacement(const QString& AFileName, TKestrelNewFileAccess ANewFileAccess, TBackupCopy);

    // Platform parts.
    // Resolves the target, then makes the new file beside it or decides to write in place.
    void Open();
    void WriteTemp(const QByteArray& AData);
    // Renames the new file over the target, keeping the old content as a backup when asked.
    void CommitRename();
    // Writes AContent over the target's bytes, flushed; raises on failure.
    void WriteIntoTarget(const QByteArray& AContent);
    // Makes the new file a faithful copy of the target's owner, group, attributes and mode; false when
    // it cannot be.
    bool CopyTargetMetadata() noexcept;
    // Lets the new file be read by whoever may read ASource, as far as the user can set that: its group
    // and mode (without the group's rights when the group cannot be set) and attributes. Never raises.
    void CopyBackupMetadata(const QString& ASource) noexcept;
    void CloseTemp() noexcept;
    void RemoveTemp() noexcept;

    // Common parts.
    void CommitInPlace();
    // Copies AOldContent to a backup beside the target (AnywhereElse: else in the fallback backup
    // folder), read back to check it; the backup's name, empty when none could be written. Never raises.
    QString WriteBackupCopy(const QByteArray& AOldContent, bool AnywhereElse) const noexcept;
    bool WriteBackupTo(const QString& ABackupName, const QByteArray& AOldContent,
                       TKestrelNewFileAccess AAccess) const noexcept;
    // The whole of a file; false when it cannot be opened or read to its end.
    static bool ReadWhole(const QString& AFileName, QByteArray& AContent);

    QString FTargetName;  // the file to replace, links resolved
    QString FTempName;
    TKestrelNewFileAccess FNewFileAccess;
    QByteArray FContent;  // the new content, while it waits for an in-place Commit
    QString FBackupName;
    intptr_t FHandle = -1;  // of the new file while it is written
    intptr_t FClaim = -1;   // holds the new file's claim until the replacement ends (POSIX)
    bool FCommitted = false;
    bool FKeepBackup = false;
    bool FBackupFailed = false;
    bool FInPlace = false;
    bool FMayWriteInPlace = true;
};

// Nothing could be kept of a file's content before it would have been overwritten in place.
KESTREL_DECLARE_EXCEPTION(EKestrelBackupError, EKestrelException);

// The backup beside AFileName: "NAME.bak".
QString BackupFileName(const QString& AFileName);

// The folder for backups that cannot lie beside their file (a folder the user may not write); none
// (empty) until the program names one. Created for the user alone when first needed.
void SetFallbackBackupFolder(const QString& AFolder);
QString FallbackBackupFolder();
// The backup of AFileName in the fallback backup folder: its whole path in the name, "%" for each
// separator (or a digest of it where the name would be too long).
QString FallbackBackupFileName(const QString& AFileName);

// Creates the folder of AFileName with every missing parent: for the user alone (nfaPrivate) or as the
// umask or inherited rights give. A folder that cannot be made is left to show when the file is
// created (path not found, access denied).
void KestrelCreateFolderOf(const QString& AFileName, TKestrelNewFileAccess AAccess);

// Removes what replacements of AFileName that died left beside it (new files of our own naming that
// nobody claims). Never raises; a folder the user may not write keeps them.
void KestrelRemoveStaleReplacements(const QString& AFileName) noexcept;

// Whether the user may write the existing file AFileName (its rights and its file system's); false
// for a missing file.
bool KestrelCanWriteFile(const QString& AFileName);

// The system calls of a replacement, in the order they happen.
enum class TKestrelReplaceStep { rsCreate, rsWrite, rsFlush, rsClose, rsCommit };

// Lets tests make a replacement fail at a chosen step, as a full disk or a vanished folder would:
// the hook is asked before each step and returns 0 to let it run, or the system error code
// (KestrelErrorCodes) the step then fails with. An empty hook removes it.
using TKestrelReplaceFaultHook = std::function<uint32_t(TKestrelReplaceStep)>;
void SetReplaceFaultHook(TKestrelReplaceFaultHook AHook);

// Raises the error the hook chooses for AStep; used by the platform parts of the replacement.
void KestrelCheckReplaceStep(TKestrelReplaceStep AStep);
