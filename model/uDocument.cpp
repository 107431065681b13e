#include "uDocument.h"

#include "uAutoSave.h"
#include "uMyAlbatrosTypes.h"
#include "uProject.h"

#include "KestrelStreams.h"

#include <QCoreApplication>
#include <QEvent>

#include <utility>

TMyAlbatrosDocument::TMyAlbatrosDocument(const QString& RecoveryFolder, QObject* Parent)
    : QObject(Parent), FRecovery(RecoveryFolder) {
    FLookupTables.Fill(nullptr);
    FAutoSave = std::make_unique<TAutoSave>(FRecovery, [this]() -> std::optional<TAutoSaveSnapshot> {
        if (!FProject || !FProject->Modified() || FProject->FileName().isEmpty() || FReadOnly ||
            !MayTouchRecovery()) {
            return std::nullopt;
        }
        // The binary kind is the quickest to render, whatever the file's own kind.
        return TAutoSaveSnapshot{FProject->FileName(), FProject->FileContent(TProjectFileKind::pfkBinary)};
    });
    connect(FAutoSave.get(), &TAutoSave::Written, this, &TMyAlbatrosDocument::AutoSaved);
    // A snapshot that could not be taken names no file itself: it was the open one's.
    connect(
        FAutoSave.get(), &TAutoSave::Failed, this, [this](const QString& FileName, const QString& Message) {
            Q_EMIT AutoSaveFailed(FileName.isEmpty() && FProject ? FProject->FileName() : FileName, Message);
        });
}

TMyAlbatrosDocument::~TMyAlbatrosDocument() {
    // The worker may still be writing from the project's snapshot; it holds no pointer into it.
    FAutoSave.reset();
    WaitForRetired();
}

TProjectPtr TMyAlbatrosDocument::NewProject() {
    TProjectPtr Project = KestrelMakeOwned<TMyAlbatrosProject>();
    // The state at opening is the bytes its load reads, not a rendering on the way to the window.
    Project->SetKeepsLoadedTree(true);
    Project->SetOnModified([this, Raw = Project.get()] {
        if (Raw == FProject.get()) {
            ProjectModified();
        }
    });
    return Project;
}

// The project opened the file read-only when the system refused it write access; that decides the save.
bool TMyAlbatrosDocument::UserMayNotWrite(const TMyAlbatrosProject* Project) {
    return Project && Project->IsReadOnly();
}

void TMyAlbatrosDocument::Replace(TProjectPtr Project) {
    TKestrelStoredTree Opened = Project ? StateOf(*Project) : TKestrelStoredTree();
    Install(std::move(Project), std::move(Opened));
}

TKestrelStoredTree TMyAlbatrosDocument::StateOf(TMyAlbatrosProject& Project) {
    std::optional<TKestrelStoredTree> Loaded = Project.TakeLoadedTree();
    if (Loaded && !Project.Modified()) {
        return std::move(*Loaded);
    }
    return {Project.FileContent(TProjectFileKind::pfkBinary), TKestrelDataStorageFormat::dsfBinary};
}

void TMyAlbatrosDocument::Install(TProjectPtr Project, TKestrelStoredTree Opened) {
    Q_EMIT AboutToReplace();
    DropRecovery();
    // Freeing a whole school's file takes milliseconds the teacher need not wait for: the old
    // project goes beside the new one's showing. Nothing points into it any more (AboutToReplace).
    RetireLater(std::exchange(FProject, std::move(Project)));
    FReadOnly = UserMayNotWrite(FProject.get());
    FLookupTables.Fill(FProject.get());
    FDiskState = FProject ? TFileFingerprint::TakeInBackground(FProject->FileName()) : TFileFingerprint();
    FOpenedState = std::move(Opened);
    FSavedState = FOpenedState;
    Q_EMIT Replaced();
    Q_EMIT ModifiedChanged(FProject && FProject->Modified());
}

TProjectPtr TMyAlbatrosDocument::OpenedProject() const {
    return ProjectFrom(FOpenedState);
}

TProjectPtr TMyAlbatrosDocument::SavedProject() const {
    return ProjectFrom(FSavedState);
}

TProjectPtr TMyAlbatrosDocument::ProjectFrom(const TKestrelStoredTree& State) const {
    if (!FProject) {
        return nullptr;
    }
    TProjectPtr Result = KestrelMakeOwned<TMyAlbatrosProject>();
    TKestrelMemoryStream Stream(State.Bytes);
    Result->LoadFromStream(Stream, State.Format);
    return Result;
}

namespace {

const auto RetireEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

void TMyAlbatrosDocument::RetireLater(TProjectPtr Old) {
    if (!Old) {
        return;
    }
    // Its file is free at once, so that it can be opened again.
    Old->ReleaseFiles();
    Old->SetOnModified({});
    FRetired.push_back(std::move(Old));
    // Freeing a whole school's tree beside the drawing of the new file would hold the drawing up
    // (the allocator is shared), so it waits behind it: the windows' drawing requests are posted at
    // low priority, and among equals the earlier goes first.
    if (FRetired.size() == 1) {
        QCoreApplication::postEvent(this, new QEvent(RetireEvent), Qt::LowEventPriority);
    }
}

bool TMyAlbatrosDocument::event(QEvent* Event) {
    if (Event->type() == RetireEvent) {
        StartRetiring();
        return true;
    }
    return QObject::event(Event);
}

// The trees hold nothing of Qt's but values, and nothing reaches them any more.
void TMyAlbatrosDocument::StartRetiring() {
    if (FRetired.empty()) {
        return;
    }
    if (FRetiring.valid()) {
        FRetiring.wait();
    }
    FRetiring = std::async(std::launch::async,
                           [Retired = std::exchange(FRetired, {})]() mutable { Retired.clear(); });
}

void TMyAlbatrosDocument::WaitForRetired() {
    StartRetiring();
    if (FRetiring.valid()) {
        FRetiring.wait();
    }
}

void TMyAlbatrosDocument::Saved() {
    FDiskState = TFileFingerprint::TakeInBackground(FProject->FileName());
    FSavedState = {FProject->FileContent(TProjectFileKind::pfkBinary), TKestrelDataStorageFormat::dsfBinary};
    DropRecovery();
    if (FReadOnly && !UserMayNotWrite(FProject.get())) {
        FReadOnly = false;
        Q_EMIT ReadOnlyChanged(false);
    }
}

void TMyAlbatrosDocument::NoteChanged(const QList<const TKestrelAbstractDataObject*>& Objects,
                                      const QStringList& Fields) {
    if (FProject) {
        FProject->SetModified(true);
    }
    Q_EMIT Changed(Objects, Fields);
}

void TMyAlbatrosDocument::ProjectModified() {
    const bool Modified = FProject->Modified();
    if (Modified && !FReadOnly) {
        FAutoSave->NoteChange();
    }
    Q_EMIT ModifiedChanged(Modified);
}

bool TMyAlbatrosDocument::MayTouchRecovery() {
    // A second program window leaves the first one's copy alone.
    return !FRecoveryUnanswered && FRecovery.Claim();
}

std::optional<TRecoveryInfo> TMyAlbatrosDocument::LeftRecovery() {
    if (FRecoveryUnanswered) {
        return FRecovery.Find();
    }
    if (!FRecovery.Claim()) {
        return std::nullopt;
    }
    std::optional<TRecoveryInfo> Info = FRecovery.Find();
    if (!Info) {
        // Pieces of a copy without a whole sidecar are of no use.
        FRecovery.Remove();
    }
    FRecoveryUnanswered = Info.has_value();
    return Info;
}

void TMyAlbatrosDocument::DiscardRecovery() {
    FRecoveryUnanswered = false;
    DropRecovery();
}

void TMyAlbatrosDocument::Restore(TProjectPtr Project, const TRecoveryInfo& Info) {
    // The state at opening is the teacher's file as it is on disk: the restored edits are changes.
    TKestrelStoredTree OnDisk = StateOf(*Project);
    TRecoveryStore::ReadInto(*Project, Info);
    // Still unanswered while the project changes, so that the copy stays until it is written anew.
    Install(std::move(Project), std::move(OnDisk));
    FRecoveryUnanswered = false;
    // The teacher's file on disk is as it was before the crash; the data are the copy's.
    FProject->SetModified(true);
    FAutoSave->WriteNow();
}

void TMyAlbatrosDocument::DropRecovery() {
    if (MayTouchRecovery()) {
        FAutoSave->Drop();
    }
}
