#include "uFileFingerprint.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray DigestOf(const QString& FileName) {
    QFile File(FileName);
    QCryptographicHash Hash(QCryptographicHash::Sha256);
    if (!File.open(QIODevice::ReadOnly) || !Hash.addData(&File)) {
        return {};
    }
    return Hash.result();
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
