/*
 * Computes MD5, SHA-1 or SHA-256 digests through libcrypto's EVP calls. The constructor prepares
 * the context, Add feeds it the data in order, and Result finishes it and returns the raw digest
 * bytes, not hex. KestrelDigest runs these three steps for data already in memory. A failing
 * libcrypto call ends in std::runtime_error.
 */
#include "KestrelDigest.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace {

const EVP_MD* MdOf(TKestrelDigestKind Kind) {
    switch (Kind) {
        case TKestrelDigestKind::dkMD5:
            return EVP_md5();
        case TKestrelDigestKind::dkSHA1:
            return EVP_sha1();
        case TKestrelDigestKind::dkSHA256:
            return EVP_sha256();
    }
    // Reached only for a value outside the enumeration; the constructor turns the null into an
    // exception.
    return nullptr;
}

[[noreturn]] void RaiseDigestFailed() {
    throw std::runtime_error("digest failed");
}

}  // namespace

struct TKestrelDigestBuilder::TContext {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> Md{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
};

TKestrelDigestBuilder::TKestrelDigestBuilder(TKestrelDigestKind Kind)
    : FContext(std::make_unique<TContext>()) {
    const EVP_MD* Md = MdOf(Kind);
    if (!FContext->Md || !Md || EVP_DigestInit_ex(FContext->Md.get(), Md, nullptr) != 1) {
        RaiseDigestFailed();
    }
}

TKestrelDigestBuilder::~TKestrelDigestBuilder() = default;

void TKestrelDigestBuilder::Add(QByteArrayView Data) {
    if (EVP_DigestUpdate(FContext->Md.get(), Data.data(), static_cast<size_t>(Data.size())) != 1) {
        RaiseDigestFailed();
    }
}

QByteArray TKestrelDigestBuilder::Result() {
    // Sized for the largest digest libcrypto knows, then cut to the length it reports, 32 bytes
    // for SHA-256.
    QByteArray Digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int Length = 0;
    if (EVP_DigestFinal_ex(FContext->Md.get(), reinterpret_cast<unsigned char*>(Digest.data()), &Length) !=
        1) {
        RaiseDigestFailed();
    }
    Digest.truncate(static_cast<qsizetype>(Length));
    return Digest;
}

QByteArray KestrelDigest(TKestrelDigestKind Kind, QByteArrayView Data) {
    TKestrelDigestBuilder Builder(Kind);
    Builder.Add(Data);
    return Builder.Result();
}
