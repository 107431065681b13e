/*
 * Records a file's path, size, modification time and SHA-256, and later compares the disk with
 * that record. Both ways of taking a record end in the same kind of shared future: Take fills it
 * at once, TakeInBackground leaves that to a worker. ChangedOnDisk goes from cheap to costly,
 * first size, then time, then content, and only the last step needs the digest and may wait for
 * the worker.
 */
#include "uFileFingerprint.h"

#include "KestrelDigest.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Read in pieces, so that a large file costs no memory of its size; libcrypto's digest keeps
// pace with the disk.
QByteArray DigestOf(const QString& FileName) {
    constexpr qint64 PieceSize = 1 << 20;
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly)) {
        // Empty stands for a failed read; an empty file still has a digest, that of no data.
        return {};
    }
    TKestrelDigestBuilder Digest(TKestrelDigestKind::dkSHA256);
    QByteArray Piece(PieceSize, Qt::Uninitialized);
    for (;;) {
        const qint64 Count = File.read(Piece.data(), PieceSize);
        if (Count < 0) {
            return {};
        }
        if (Count == 0) {
            return Digest.Result();
        }
        Digest.Add(QByteArrayView(Piece.constData(), Count));
    }
}

}  // namespace

TFileFingerprint TFileFingerprint::Take(const QString& AFileName) {
    const QFileInfo Info(AFileName);
    QByteArray Digest = Info.isFile() ? DigestOf(AFileName) : QByteArray();
    if (Digest.isEmpty()) {
        return {};
    }
    TFileFingerprint Result;
    Result.FFileName = Info.absoluteFilePath();
    Result.FSize = Info.size();
    Result.FModified = Info.lastModified();
    std::promise<QByteArray> Ready;
    // A future that is already fulfilled lets readers use FDigest the same way as with a worker.
    Ready.set_value(std::move(Digest));
    Result.FDigest = Ready.get_future().share();
    return Result;
}

TFileFingerprint TFileFingerprint::TakeInBackground(const QString& AFileName) {
    const QFileInfo Info(AFileName);
    if (!Info.isFile()) {
        return {};
    }
    TFileFingerprint Result;
    Result.FFileName = Info.absoluteFilePath();
    Result.FSize = Info.size();
    Result.FModified = Info.lastModified();
    // The worker captures copies of the values, because Result leaves this function while the
    // worker may still be reading.
    Result.FDigest = std::async(std::launch::async, [Name = Result.FFileName, Size = Result.FSize,
                                                     Modified = Result.FModified] {
                         QByteArray Digest = DigestOf(Name);
                         const QFileInfo After(Name);
                         const bool Unchanged = After.size() == Size && After.lastModified() == Modified;
                         return Unchanged ? Digest : QByteArray();
                     }).share();
    return Result;
}

bool TFileFingerprint::ChangedOnDisk() const {
    if (IsEmpty()) {
        return false;
    }
    const QFileInfo Info(FFileName);
    if (!Info.exists()) {
        return false;
    }
    if (Info.size() != FSize) {
        return true;
    }
    // Reading the whole file again is needed only when its time says it may have changed.
    if (Info.lastModified() == FModified) {
        return false;
    }
    const QByteArray& Recorded = FDigest.get();
    // An empty record cannot vouch for the content, so the differing time decides. A file
    // unreadable now gives an empty digest, which differs from the record too.
    return Recorded.isEmpty() || DigestOf(FFileName) != Recorded;
}

void TFileFingerprint::WaitForDigest() const {
    if (FDigest.valid()) {
        FDigest.wait();
    }
}
