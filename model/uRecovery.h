#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class QLockFile;
class TMyAlbatrosProject;

// An autosaved copy of a project with unsaved changes, in the binary kind whatever the teacher file's
// kind, and the file it stands for.
struct TRecoveryInfo {
    QString OriginalFileName;
    QString CopyFileName;
    QDateTime SavedAt;  // UTC
};

// The one recovery copy of the user, kept in a folder of the user's own (never beside the school's
// file nor in a shared temporary folder), each file readable by the user alone. A small sidecar file
// names the original and the time; the copy counts only while the sidecar names it.
class TRecoveryStore {
public:
    explicit TRecoveryStore(QString AFolder = DefaultFolder());
    ~TRecoveryStore();
    TRecoveryStore(const TRecoveryStore&) = delete;
    TRecoveryStore& operator=(const TRecoveryStore&) = delete;

    // Below the user's configuration folder.
    static QString DefaultFolder();
    const QString& Folder() const { return FFolder; }

    // Makes this process the one whose copy the store keeps, until the store goes (or the process
    // dies). False while another running program has it: a copy there is in use, not left by a crash.
    bool Claim();

    // Writes the project's current data as the copy for its FileName; raises what writing raises.
    void Write(TMyAlbatrosProject& Project, const QDateTime& SavedAt = QDateTime::currentDateTimeUtc());
    // The same for data already rendered in the binary kind; safe on a worker thread while no other
    // thread uses the store.
    void WriteContent(const QString& OriginalFileName, const QByteArray& Content, const QDateTime& SavedAt);
    // Reads the copy's data into Project (which keeps the file it holds); raises what reading raises.
    static void ReadInto(TMyAlbatrosProject& Project, const TRecoveryInfo& Info);
    // The copy left by an earlier run, if a whole one is there.
    std::optional<TRecoveryInfo> Find() const;
    // Removes the copy and its sidecar; never raises.
    void Remove() const noexcept;

private:
    QString SidecarName() const;
    QString CopyName() const;
    void MakeFolder() const;

    QString FFolder;
    std::unique_ptr<QLockFile> FClaim;
};
