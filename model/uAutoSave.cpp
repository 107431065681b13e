/*
 * Turns a stream of change notes into few background writes. A change starts or restarts a
 * single-shot timer; when it fires, the snapshot is taken on the object's own thread and a
 * one-thread pool writes it to the store. The result comes back as a queued call, so the due time,
 * the retry flag and the generation are touched on the object's thread alone. FFirstChange carries
 * the state: it is cleared when a snapshot is taken and restored when that snapshot fails.
 */
#include "uAutoSave.h"

#include "uRecovery.h"

#include <QThreadPool>
#include <QTimer>

#include <algorithm>

namespace {

int DelaySetting(const char* Name, int Default) {
    bool Valid = false;
    const int Setting = qEnvironmentVariableIntValue(Name, &Valid);
    // Unset, non-numeric, zero and negative settings all fall back to the default.
    return Valid && Setting > 0 ? Setting : Default;
}

}  // namespace

TAutoSave::TAutoSave(TRecoveryStore& AStore, TSnapshotSource ASource, QObject* AParent)
    : QObject(AParent),
      FStore(AStore),
      FSource(std::move(ASource)),
      FWorker(std::make_unique<QThreadPool>()) {
    // One writer: copies and removals reach the folder in the order they were given.
    FWorker->setMaxThreadCount(1);
    FClock.start();
    FTimer = new QTimer(this);
    FTimer->setSingleShot(true);
    connect(FTimer, &QTimer::timeout, this, [this] { WriteNow(); });
    const int Idle = DelaySetting("MYALBATROS_AUTOSAVE_DELAY", DefaultIdleDelay);
    // With an idle delay of 90000 and no maximum set, the maximum becomes 90000, not 55000.
    SetDelays(Idle, DelaySetting("MYALBATROS_AUTOSAVE_MAX_DELAY", std::max(Idle, DefaultMaxDelay)));
}

TAutoSave::~TAutoSave() {
    // The job uses this object and the store, so neither may go before it ends.
    FWorker->waitForDone();
}

void TAutoSave::SetDelays(int IdleMs, int MaxMs) {
    FIdleDelay = std::max(1, IdleMs);
    FMaxDelay = std::max(FIdleDelay, MaxMs);
}

bool TAutoSave::Pending() const {
    return FFirstChange >= 0;
}

void TAutoSave::NoteChange() {
    if (FFirstChange < 0) {
        FFirstChange = FClock.elapsed();
    }
    // During the pause after a failure a new change must not restart the timer, or steady typing
    // would put off the retry.
    if (!FRetrying) {
        Schedule();
    }
}

void TAutoSave::Schedule() {
    const qint64 Deadline = FFirstChange + FMaxDelay;
    // With delays of 10 s and 55 s, a change 50 s after the first leaves 5 s, so the timer is set
    // to 5 s.
    const qint64 Left = std::max<qint64>(0, Deadline - FClock.elapsed());
    FTimer->start(static_cast<int>(std::min<qint64>(FIdleDelay, Left)));
}

void TAutoSave::WriteNow() {
    FTimer->stop();
    FRetrying = false;
    const qint64 FirstChange = FFirstChange;
    // Cleared before the source is asked, so that a later change counts as new.
    FFirstChange = -1;
    std::optional<TAutoSaveSnapshot> Snapshot;
    try {
        Snapshot = FSource();
    } catch (const std::exception& Error) {
        Finished(QString(), QDateTime(), QString::fromUtf8(Error.what()), FirstChange, FGeneration);
        return;
    }
    if (!Snapshot) {
        return;
    }
    const QDateTime SavedAt = QDateTime::currentDateTimeUtc();
    FWorker->start([this, Snapshot = std::move(*Snapshot), SavedAt, FirstChange, Generation = FGeneration] {
        QString Error;
        try {
            FStore.WriteContent(Snapshot.OriginalFileName, Snapshot.Content, SavedAt);
        } catch (const std::exception& Failure) {
            Error = QString::fromUtf8(Failure.what());
            if (Error.isEmpty()) {
                // An empty text means success to Finished, so a failure without a message needs a
                // placeholder.
                Error = QStringLiteral("?");
            }
        }
        QMetaObject::invokeMethod(
            this,
            [this, Name = Snapshot.OriginalFileName, SavedAt, Error, FirstChange, Generation] {
                Finished(Name, SavedAt, Error, FirstChange, Generation);
            },
            Qt::QueuedConnection);
    });
}

void TAutoSave::Finished(const QString& OriginalFileName, const QDateTime& SavedAt, const QString& Error,
                         qint64 FirstChange, int Generation) {
    if (Generation != FGeneration) {
        return;
    }
    if (Error.isEmpty()) {
        Q_EMIT Written(OriginalFileName, SavedAt);
        return;
    }
    // The changes of that snapshot are still not kept anywhere: they stay due, and the next try
    // comes after a pause, not at once.
    if (FirstChange >= 0 && (FFirstChange < 0 || FirstChange < FFirstChange)) {
        FFirstChange = FirstChange;
    } else if (FFirstChange < 0) {
        FFirstChange = FClock.elapsed();
    }
    FRetrying = true;
    FTimer->start(FIdleDelay);
    Q_EMIT Failed(OriginalFileName, Error);
}

void TAutoSave::Drop() {
    FTimer->stop();
    FRetrying = false;
    FFirstChange = -1;
    // Raised first, so that results already queued by the worker are ignored when they arrive.
    ++FGeneration;
    // A write still running could bring the copy back after its removal.
    WaitForWorker();
    FStore.Remove();
}

void TAutoSave::WaitForWorker() {
    FWorker->waitForDone();
}
