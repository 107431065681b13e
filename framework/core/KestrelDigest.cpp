#include "KestrelDigest.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

QByteArray KestrelDigest(TKestrelDigestKind Kind, QByteArrayView Data) {
    const EVP_MD* Md = nullptr;
    switch (Kind) {
        case TKestrelDigestKind::dkMD5:
            Md = EVP_md5();
            break;
        case TKestrelDigestKind::dkSHA1:
            Md = EVP_sha1();
            break;
        case TKestrelDigestKind::dkSHA256:
            Md = EVP_sha256();
            break;
    }
    QByteArray Digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int Length = 0;
    if (!Md || EVP_Digest(Data.data(), static_cast<size_t>(Data.size()),
                          reinterpret_cast<unsigned char*>(Digest.data()), &Length, Md, nullptr) != 1) {
        throw std::runtime_error("digest failed");
    }
    Digest.truncate(static_cast<qsizetype>(Length));
    return Digest;
}
