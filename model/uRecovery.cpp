#include "uRecovery.h"

#include "KestrelDataStorageConsts.h"
#include "KestrelFileReplace.h"
#include "KestrelStorage.h"
#include "KestrelStreams.h"
#include "uMyAlbatrosError.h"
#include "uMyAlbatrosTypes.h"
#include "uProject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>

namespace {

constexpr auto SidecarFile = "recovery.json";
constexpr auto CopyBaseName = "recovery";
constexpr auto ClaimFile = "recovery.lock";
// Far above any real sidecar: a foreign file of that name is not read whole.
constexpr qint64 MaxSidecarSize = 64 * 1024;

// Private to the user whatever the umask (the replacement's default): the copy holds a whole teacher file.
void WriteFile(const QString& Name, const QByteArray& Content) {
    TKestrelFileReplacement Replacement(Name);
    Replacement.Write(Content);
    Replacement.Commit();
}

}  // namespace

TRecoveryStore::TRecoveryStore(QString AFolder) : FFolder(std::move(AFolder)) {}

TRecoveryStore::~TRecoveryStore() = default;

bool TRecoveryStore::Claim() {
    if (FClaim) {
        return true;
    }
    MakeFolder();
    // A claim whose process has died counts as free.
    auto Lock = std::make_unique<QLockFile>(QDir(FFolder).filePath(QString::fromLatin1(ClaimFile)));
    // A timeout of 0 means one attempt without waiting. On failure FClaim stays empty, so a later
    // call tries again.
    if (!Lock->tryLock(0)) {
        return false;
    }
    FClaim = std::move(Lock);
    return true;
}

QString TRecoveryStore::DefaultFolder() {
    return QDir(KestrelPreferencesFolder(cstUser)).filePath(QStringLiteral("Norvane/MyAlbatros/Recovery"));
}

QString TRecoveryStore::SidecarName() const {
    return QDir(FFolder).filePath(QString::fromLatin1(SidecarFile));
}

QString TRecoveryStore::CopyName() const {
    return QDir(FFolder).filePath(QString::fromLatin1(CopyBaseName) + QStringLiteral(".qvb7"));
}

void TRecoveryStore::MakeFolder() const {
    if (QFileInfo::exists(FFolder)) {
        return;
    }
    // Made private from the start: a folder widened by the umask even for a moment could be entered.
    KestrelCreateFolderOf(CopyName(), TKestrelNewFileAccess::nfaPrivate);
}

void TRecoveryStore::Write(TMyAlbatrosProject& Project, const QDateTime& SavedAt) {
    WriteContent(Project.FileName(), Project.FileContent(TProjectFileKind::pfkBinary), SavedAt);
}

void TRecoveryStore::WriteContent(const QString& Original, const QByteArray& Content,
                                  const QDateTime& SavedAt) {
    MakeFolder();
    const QString Copy = CopyName();
    WriteFile(Copy, Content);
    const QJsonObject Sidecar{{QStringLiteral("FileName"), Original},
                              {QStringLiteral("Copy"), QFileInfo(Copy).fileName()},
                              {QStringLiteral("SavedAt"), SavedAt.toUTC().toString(Qt::ISODateWithMs)}};
    // The sidecar goes last, so that it never names a copy that is not whole.
    WriteFile(SidecarName(), QJsonDocument(Sidecar).toJson(QJsonDocument::Compact));
}

std::optional<TRecoveryInfo> TRecoveryStore::Find() const {
    QFile File(SidecarName());
    if (!File.open(QIODevice::ReadOnly) || File.size() > MaxSidecarSize) {
        return std::nullopt;
    }
    const QJsonObject Sidecar = QJsonDocument::fromJson(File.readAll()).object();
    TRecoveryInfo Info;
    Info.OriginalFileName = Sidecar.value(QStringLiteral("FileName")).toString();
    // Only a plain name inside the folder is taken: the sidecar never points elsewhere.
    const QString Copy = Sidecar.value(QStringLiteral("Copy")).toString();
    Info.CopyFileName = QDir(FFolder).filePath(Copy);
    Info.SavedAt =
        QDateTime::fromString(Sidecar.value(QStringLiteral("SavedAt")).toString(), Qt::ISODateWithMs);
    if (Info.OriginalFileName.isEmpty() || Copy.isEmpty() || Copy != QFileInfo(Copy).fileName() ||
        Copy != QFileInfo(CopyName()).fileName() || !QFileInfo(Info.CopyFileName).isFile() ||
        !Info.SavedAt.isValid()) {
        return std::nullopt;
    }
    return Info;
}

void TRecoveryStore::ReadInto(TMyAlbatrosProject& Project, const TRecoveryInfo& Info) {
    QFile File(Info.CopyFileName);
    if (!File.open(QIODevice::ReadOnly)) {
        throw EMyAlbatrosError(
            FormatResString(KestrelDataStorageConsts::SFileNotExists, {Info.CopyFileName}));
    }
    TKestrelMemoryStream Stream(File.readAll());
    Project.LoadFromBinStream(Stream);
}

void TRecoveryStore::Remove() const noexcept {
    try {
        // The sidecar goes first: once it is gone, Find no longer reports a copy that could not be
        // deleted.
        QFile::remove(SidecarName());
        const QDir Folder(FFolder);
        // The pattern takes in copies of whatever extension, but also the lock file, which must
        // outlive this call while claimed.
        const QStringList Copies =
            Folder.entryList({QString::fromLatin1(CopyBaseName) + QStringLiteral(".*")}, QDir::Files);
        for (const QString& Name : Copies) {
            if (Name != QLatin1String(ClaimFile)) {
                QFile::remove(Folder.filePath(Name));
            }
        }
    } catch (...) {
        // What cannot be removed is offered again and can be discarded then.
    }
}
