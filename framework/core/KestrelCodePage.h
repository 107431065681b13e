#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The system's ANSI code page: the system's own conversion on Windows, Windows-1252 elsewhere.
// Characters the code page cannot represent become "?".
QByteArray KestrelToAnsi(QStringView Text);
QString KestrelFromAnsi(QByteArrayView Bytes);

// A name of the existing file or folder APath that narrow C library calls (fopen) open: on Windows
// the code page's form where it holds every character, else the short form the volume keeps; empty
// when neither reaches it. Elsewhere the file system's encoding of APath.
QByteArray KestrelNarrowFileName(const QString& APath);

// Windows-1252 on every platform. The five bytes the code page leaves undefined (81, 8D, 8F, 90,
// 9D) stand for the control characters of the same number, both ways, as on Windows.
QByteArray KestrelToWindows1252(QStringView Text);
QString KestrelFromWindows1252(QByteArrayView Bytes);

// Windows-1251 (Cyrillic) on every platform, for reading what was written in it. The byte the code
// page leaves undefined (98) stands for the control character of the same number, as on Windows.
QString KestrelFromWindows1251(QByteArrayView Bytes);
