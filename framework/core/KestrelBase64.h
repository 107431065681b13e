#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Base64 with the standard alphabet, "=" padding and no line breaks.

// The encoded length of Size bytes: (Size + 2) div 3 * 4.
qsizetype KestrelBase64EncodedLength(qsizetype Size);
QByteArray KestrelBase64Encode(QByteArrayView Data);

// Decodes tolerantly: every byte outside the alphabet ("=", blanks and line breaks included) is skipped; a
// final group of two or three characters gives one or two bytes. Writes at most Capacity bytes into Buffer
// and returns the number written.
qsizetype KestrelBase64Decode(QByteArrayView Encoded, char* Buffer, qsizetype Capacity);
QByteArray KestrelBase64Decode(QByteArrayView Encoded);
