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
    TFileFingerprint Result;
    QByteArray Digest = Info.isFile() ? DigestOf(AFileName) : QByteArray();
    if (Digest.isEmpty()) {
        return Result;
    }
    Result.FFileName = Info.absoluteFilePath();
    Result.FSize = Info.size();
    Result.FModified = Info.lastModified();
    Result.FDigest = std::move(Digest);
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
    return Info.lastModified() != FModified && DigestOf(FFileName) != FDigest;
}
