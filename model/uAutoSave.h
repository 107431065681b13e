#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QThreadPool;
class QTimer;
class TRecoveryStore;

// What an autosave writes: the bytes of the project's data and the file they stand for.
struct TAutoSaveSnapshot {
    QString OriginalFileName;
    QByteArray Content;
};

// Keeps a recovery copy of unsaved changes without stalling the teacher's typing. A change is copied
// once the teacher pauses for IdleDelay, and never later than MaxDelay after the first change not yet
// in a copy, however steadily the teacher types. The snapshot is taken on the calling (GUI) thread;
// the file is written on a worker thread of its own, one write after the other. A failed write is
// announced and tried again after IdleDelay.
class TAutoSave : public QObject {
    Q_OBJECT

public:
    using TSnapshotSource = std::function<std::optional<TAutoSaveSnapshot>()>;

    static constexpr int DefaultIdleDelay = 10 * 1000;
    // Short of the minute promised by the time a snapshot and a write on a slow disk may take.
    static constexpr int DefaultMaxDelay = 55 * 1000;

    TAutoSave(TRecoveryStore& AStore, TSnapshotSource ASource, QObject* AParent = nullptr);
    // Waits for a write in flight.
    ~TAutoSave() override;

    // The delays in milliseconds; the environment's MYALBATROS_AUTOSAVE_DELAY and
    // MYALBATROS_AUTOSAVE_MAX_DELAY set them for test runs of the program.
    void SetDelays(int IdleMs, int MaxMs);
    int IdleDelay() const { return FIdleDelay; }
    int MaxDelay() const { return FMaxDelay; }
    // Whether a copy is due (a change is not yet in one).
    bool Pending() const;

    // A change was made: the copy is due.
    void NoteChange();
    // Takes the snapshot now and hands it to the worker; nothing when the source has none.
    void WriteNow();
    // The copy is of no use any more: nothing is due, the worker is idle and the copy is gone.
    void Drop();
    // Blocks until the worker has written what it was given.
    void WaitForWorker();

Q_SIGNALS:
    void Written(QString OriginalFileName, QDateTime SavedAt);
    void Failed(QString OriginalFileName, QString Message);

private:
    void Schedule();
    void Finished(const QString& OriginalFileName, const QDateTime& SavedAt, const QString& Error,
                  qint64 FirstChange, int Generation);

    TRecoveryStore& FStore;
    TSnapshotSource FSource;
    std::unique_ptr<QThreadPool> FWorker;
    QTimer* FTimer = nullptr;
    QElapsedTimer FClock;
    // When the first change not yet in a copy was made (FClock milliseconds), or -1.
    qint64 FFirstChange = -1;
    int FIdleDelay = DefaultIdleDelay;
    int FMaxDelay = DefaultMaxDelay;
    bool FRetrying = false;
    // Counts the drops: a write's result that arrives after one belongs to changes given up.
    int FGeneration = 0;
};
