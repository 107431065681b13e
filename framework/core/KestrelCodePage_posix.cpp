#include "KestrelCodePage.h"

#include <QFile>

QByteArray KestrelToAnsi(QStringView Text) {
    return KestrelToWindows1252(Text);
}

QString KestrelFromAnsi(QByteArrayView Bytes) {
    return KestrelFromWindows1252(Bytes);
}

QByteArray KestrelNarrowFileName(const QString& APath) {
    return QFile::encodeName(APath);
}
