#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <future>

// What a file looked like on disk when the program last read or wrote it, so that a save can tell
// whether another program has changed it since.
class TFileFingerprint {
public:
    TFileFingerprint() = default;
    // The file's size, modification time and SHA-256; empty when it cannot be read.
    static TFileFingerprint Take(const QString& AFileName);
    // The same, with the digest read on a worker thread: opening a file does not wait for a second
    // read of it. A file that changes before the worker has read it counts as changed.
    static TFileFingerprint TakeInBackground(const QString& AFileName);

    bool IsEmpty() const { return FFileName.isEmpty(); }
    const QString& FileName() const { return FFileName; }
    // True when the file is there but not as recorded: another size, or another time and other
    // content (a file only touched is not changed). A vanished file is not: saving restores it.
    bool ChangedOnDisk() const;
    // Waits until the worker has read the file; a change after that is told by ChangedOnDisk.
    void WaitForDigest() const;

private:
    QString FFileName;
    qint64 FSize = -1;
    QDateTime FModified;
    // Empty when the file changed while it was read; shared so that copies wait for one worker.
    std::shared_future<QByteArray> FDigest;
};
