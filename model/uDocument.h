#pragma once

#include "KestrelClasses.h"
#include "KestrelDataStorage.h"
#include "uFileFingerprint.h"
#include "uLookupTables.h"
#include "uRecovery.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <future>
#include <memory>
#include <optional>
#include <vector>

class TAutoSave;
class TMyAlbatrosProject;

using TProjectPtr = TKestrelOwned<TMyAlbatrosProject>;

// The open teacher data file and all that stands for it while it is open: the project, whether the
// user may write the file, its lookup tables, the file as it was on disk, and the recovery copy of
// unsaved changes.
// Whatever shows or changes the data listens to the signals and reaches the data through Project();
// it never keeps a pointer into a project past AboutToReplace. A project that failed to open never
// reaches the document, so a failed open changes nothing that listens here.
class TMyAlbatrosDocument : public QObject {
    Q_OBJECT

public:
    explicit TMyAlbatrosDocument(const QString& RecoveryFolder = TRecoveryStore::DefaultFolder(),
                                 QObject* Parent = nullptr);
    ~TMyAlbatrosDocument() override;

    TMyAlbatrosProject* Project() const { return FProject.get(); }
    // The project's catalogs for the drop-down lists: the same tables for the document's life,
    // filled again only when another project becomes the document's.
    TLookupTables& LookupTables() { return FLookupTables; }
    // The user may read the file but not write it: nothing is edited, "Speichern unter" saves.
    bool ReadOnly() const { return FReadOnly; }
    // Whether the user may not write the file that is there.
    static bool UserMayNotWrite(const TMyAlbatrosProject* Project);
    // The file as it was when opened or last saved.
    const TFileFingerprint& DiskState() const { return FDiskState; }
    // A new project holding the data as they were when the file was opened, for showing what changed
    // since; none without an open file. Saves do not move that state: the list shows the session's
    // changes; after a restored crash it is the file on disk. The document keeps only bytes, a
    // fraction of a second project: for a binary file those its load read, so that opening one
    // renders nothing; for the other kinds the binary form.
    TProjectPtr OpenedProject() const;
    // The same for the data as the file on disk holds them: as opened, or as last saved. The open
    // file is held, so that nothing else reads it meanwhile.
    TProjectPtr SavedProject() const;
    // The project was saved: its file on disk is the project's, and the copy has done its work. Saved
    // under a name the user may write, it is no longer read-only.
    void Saved();

    // Frees the projects replaced so far, waiting until they are gone.
    void WaitForRetired();

    // A project to load a file into; its changes count here once it is current.
    TProjectPtr NewProject();
    // Makes Project the open one (none closes it), read-only when the user may not write its file.
    // AboutToReplace goes first, so that whatever shows the old project lets go of it; Replaced
    // follows once the new one is in place. The changes of the old project not saved were given up:
    // its copy goes.
    void Replace(TProjectPtr Project);
    // A change made through the document rather than by a view's own editor (an undo step, a batch
    // assignment): marks the project modified and tells every listener which objects changed, and
    // which fields (none named: any).
    void NoteChanged(const QList<const TKestrelAbstractDataObject*>& Objects, const QStringList& Fields = {});

    TAutoSave& AutoSave() const { return *FAutoSave; }
    TRecoveryStore& Recovery() { return FRecovery; }
    // The copy a crashed run left, when this process may take it. From then until the question
    // is answered (DiscardRecovery, Restore) nothing drops the copy and no autosave replaces it.
    std::optional<TRecoveryInfo> LeftRecovery();
    bool RecoveryUnanswered() const { return FRecoveryUnanswered; }
    void DiscardRecovery();
    // Reads the copy into Project, which already holds the teacher's file (or stands for one that is
    // gone), and makes it current and modified; the restored changes are copied again at once.
    // Raises what reading the copy raises; the copy then stays.
    void Restore(TProjectPtr Project, const TRecoveryInfo& Info);
    // The copy is of no use any more (saved, or given up on purpose at a clean exit).
    void DropRecovery();

Q_SIGNALS:
    void AboutToReplace();
    void Replaced();
    void Changed(QList<const TKestrelAbstractDataObject*> Objects, QStringList Fields);
    void ModifiedChanged(bool Modified);
    void ReadOnlyChanged(bool ReadOnly);
    void AutoSaved(QString FileName, QDateTime SavedAt);
    void AutoSaveFailed(QString FileName, QString Message);

private:
    void ProjectModified();
    bool MayTouchRecovery();

    void RetireLater(TProjectPtr Old);
    void StartRetiring();
    bool event(QEvent* Event) override;
    // Project's data as they are now: the bytes its load read while it is unchanged since, else its
    // binary form.
    static TKestrelStoredTree StateOf(TMyAlbatrosProject& Project);
    void Install(TProjectPtr Project, TKestrelStoredTree Opened);
    TProjectPtr ProjectFrom(const TKestrelStoredTree& State) const;

    TProjectPtr FProject;
    // Replaced projects waiting for the window to be drawn, and those being freed on a worker thread.
    std::vector<TProjectPtr> FRetired;
    std::future<void> FRetiring;
    TLookupTables FLookupTables;
    bool FReadOnly = false;
    TFileFingerprint FDiskState;
    TKestrelStoredTree FOpenedState;
    // The same bytes as FOpenedState until the first save.
    TKestrelStoredTree FSavedState;
    TRecoveryStore FRecovery;
    std::unique_ptr<TAutoSave> FAutoSave;
    bool FRecoveryUnanswered = false;
};
