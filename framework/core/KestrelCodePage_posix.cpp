/*
 * Outside Windows, both ANSI conversions forward to fixed Windows-1252.
 */
#include "KestrelCodePage.h"

QByteArray KestrelToAnsi(QStringView Text) {
    return KestrelToWindows1252(Text);
}

QString KestrelFromAnsi(QByteArrayView Bytes) {
    return KestrelFromWindows1252(Bytes);
}
