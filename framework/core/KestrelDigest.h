#pragma once

#include <QByteArray>
#include <QByteArrayView>

enum class TKestrelDigestKind { dkMD5, dkSHA1, dkSHA256 };

// A message digest computed by libcrypto.
QByteArray KestrelDigest(TKestrelDigestKind Kind, QByteArrayView Data);
