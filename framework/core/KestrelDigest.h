#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

enum class TKestrelDigestKind { dkMD5, dkSHA1, dkSHA256 };

// A message digest computed by libcrypto, over data that arrives in parts (a file read piece by
// piece, say).
class TKestrelDigestBuilder {
public:
    explicit TKestrelDigestBuilder(TKestrelDigestKind Kind);
    ~TKestrelDigestBuilder();
    TKestrelDigestBuilder(const TKestrelDigestBuilder&) = delete;
    TKestrelDigestBuilder& operator=(const TKestrelDigestBuilder&) = delete;

    void Add(QByteArrayView Data);
    // The digest of all data added; the builder is done then.
    QByteArray Result();

private:
    struct TContext;
    std::unique_ptr<TContext> FContext;
};

// The digest of Data in one piece.
QByteArray KestrelDigest(TKestrelDigestKind Kind, QByteArrayView Data);
