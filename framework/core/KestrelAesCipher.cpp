/*
 * Encrypts and decrypts buffers, streams and strings with AES through libcrypto contexts that Init
 * keys once per mode and direction. The mode functions differ only in the context and tail rule
 * they hand to Process, which sends whole blocks through ProcessChain and the rest through
 * ProcessFinalBlock. The state they share is the chaining value FCV: each call starts from it and
 * leaves it ready for the next, whatever the mode, while FIV keeps the start that Reset returns
 * to. Init must come before any other cryptographic call, and Burn returns the object to the
 * unkeyed state.
 */
#include "KestrelAesCipher.h"

#include "KestrelConsts.h"
#include "KestrelDigest.h"
#include "KestrelStreams.h"

#include <QByteArray>
#include <QtEndian>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

constexpr size_t BlockBytes = 16;
constexpr qint64 StreamChunkSize = 8192;
// EVP takes int lengths; slices stay whole blocks.
constexpr size_t MaxUpdateBytes = size_t{1} << 30;

using TCipherGetter = const EVP_CIPHER* (*)();

// One row per context. OFB and CTR have a single row each, because both directions XOR the data
// with the same key stream.
struct TContextKind {
    TCipherGetter Cipher[3];  // AES-128, AES-192, AES-256
    bool Encrypting;
    bool BlockMode;  // ECB and CBC: libcrypto's padding is switched off
};

// Indexed by TContextId.
constexpr TContextKind ContextKinds[] = {
    {{EVP_aes_128_ecb, EVP_aes_192_ecb, EVP_aes_256_ecb}, true, true},
    {{EVP_aes_128_ecb, EVP_aes_192_ecb, EVP_aes_256_ecb}, false, true},
    {{EVP_aes_128_cbc, EVP_aes_192_cbc, EVP_aes_256_cbc}, true, true},
    {{EVP_aes_128_cbc, EVP_aes_192_cbc, EVP_aes_256_cbc}, false, true},
    {{EVP_aes_128_cfb8, EVP_aes_192_cfb8, EVP_aes_256_cfb8}, true, false},
    {{EVP_aes_128_cfb8, EVP_aes_192_cfb8, EVP_aes_256_cfb8}, false, false},
    {{EVP_aes_128_cfb128, EVP_aes_192_cfb128, EVP_aes_256_cfb128}, true, false},
    {{EVP_aes_128_cfb128, EVP_aes_192_cfb128, EVP_aes_256_cfb128}, false, false},
    {{EVP_aes_128_ofb, EVP_aes_192_ofb, EVP_aes_256_ofb}, true, false},
    {{EVP_aes_128_ctr, EVP_aes_192_ctr, EVP_aes_256_ctr}, true, false},
};

// EVP calls return 1 on success. A libcrypto failure surfaces as std::runtime_error, while wrong
// use of the class raises EKestrelAesCipherError.
void CheckEvp(int Result) {
    if (Result != 1) {
        throw std::runtime_error("AES operation failed");
    }
}

[[noreturn]] void RaiseCipherError(const TKestrelResString& Message) {
    throw EKestrelAesCipherError(LoadResString(Message));
}

// The 128-bit big-endian counter of CTR mode.
void IncrementCounter(TKestrelAesCipher::TBlock& Counter) {
    // The last byte is the lowest. The carry moves left only while a byte wraps to 0, so an ending
    // of 00 FF becomes 01 00, and a counter of all FF goes back to zero.
    for (size_t I = Counter.size(); I-- > 0;) {
        if (++Counter[I] != 0) {
            break;
        }
    }
}

// In and Out may be the same buffer, since each byte is read before it is written.
void XorBytes(const uint8_t* In, const uint8_t* Mask, uint8_t* Out, size_t Size) {
    for (size_t I = 0; I < Size; ++I) {
        Out[I] = In[I] ^ Mask[I];
    }
}

// Wipes a buffer of secret bytes when it goes out of scope.
class TCleansingGuard {
public:
    TCleansingGuard(void* Data, size_t Size) : FData(Data), FSize(Size) {}
    // OPENSSL_cleanse is used because the compiler may drop a plain memset on memory that is about
    // to die. A guard has to be declared after its buffer, so that it is destroyed first and the
    // memory is still there.
    ~TCleansingGuard() { OPENSSL_cleanse(FData, FSize); }
    TCleansingGuard(const TCleansingGuard&) = delete;
    TCleansingGuard& operator=(const TCleansingGuard&) = delete;

private:
    void* FData;
    size_t FSize;
};

// Fills Buffer with up to Count bytes, reading again after a short read until the stream ends.
qint64 ReadChunk(TKestrelStream& Stream, uint8_t* Buffer, qint64 Count) {
    qint64 Done = 0;
    while (Done < Count) {
        const qint64 N = Stream.Read(Buffer + Done, Count - Done);
        // Zero and negative results both count as the end, so the caller sees only a shorter
        // count.
        if (N <= 0) {
            break;
        }
        Done += N;
    }
    return Done;
}

}  // namespace

void TKestrelAesCipher::TContextDeleter::operator()(evp_cipher_ctx_st* Context) const noexcept {
    // Freeing a context wipes its key schedule.
    EVP_CIPHER_CTX_free(Context);
}

TKestrelAesCipher::TKestrelAesCipher() {
    Burn();
}

TKestrelAesCipher::~TKestrelAesCipher() {
    if (FInitialized) {
        Burn();
    }
}

void TKestrelAesCipher::Init(const void* Key, uint32_t Size, const void* InitVector) {
    // The old key goes before the new size is checked, so a rejected size leaves the cipher
    // without a key.
    if (FInitialized) {
        Burn();
    }
    if (Size == 0 || Size % 4 != 0 || Size > static_cast<uint32_t>(GetMaxKeySize())) {
        RaiseCipherError(KestrelConsts::SInvalidKeySize);
    }
    std::array<uint8_t, 32> Material{};
    const TCleansingGuard MaterialGuard(Material.data(), Material.size());
    // The key bytes are rounded up to the next AES length and the gap stays zero from the
    // initialisation above. A Size of 160 gives 20 bytes, so AES-192 is chosen and the last 4 of
    // its 24 key bytes are zero.
    const size_t KeyBytes = Size / 8;
    std::memcpy(Material.data(), Key, KeyBytes);
    const int AesKeyBytes = KeyBytes <= 16 ? 16 : KeyBytes <= 24 ? 24 : 32;
    CreateContexts(Material.data(), AesKeyBytes);
    // Set only once all contexts exist, so a throw in CreateContexts leaves the cipher unkeyed. It
    // must come before Reset, which refuses to run without it.
    FInitialized = true;
    if (InitVector) {
        std::memcpy(FIV.data(), InitVector, FIV.size());
    } else {
        const TBlock Zero{};
        EncryptBlock(Zero.data(), FIV.data());
    }
    Reset();
}

void TKestrelAesCipher::Init(const QString& Key, const void* /*InitVector*/) {
    // Burned here as well as in the inner Init, so that a failure while hashing does not leave the
    // previous key loaded.
    if (FInitialized) {
        Burn();
    }
    // Any failure in this block, one from the inner Init included, reaches the caller as the hash
    // digest error. The guards have wiped both buffers by the time the handler runs.
    try {
        QByteArray Utf8 = Key.toUtf8();
        const TCleansingGuard Utf8Guard(Utf8.data(), static_cast<size_t>(Utf8.size()));
        QByteArray Digest = KestrelDigest(TKestrelDigestKind::dkSHA256, Utf8);
        const TCleansingGuard DigestGuard(Digest.data(), static_cast<size_t>(Digest.size()));
        // The digest's byte count is passed as the size in bits, so only its first 4 bytes become
        // the key. Every encrypted teacher data file depends on exactly this key.
        Init(Digest.constData(), static_cast<uint32_t>(Digest.size()), nullptr);
    } catch (...) {
        RaiseCipherError(KestrelConsts::SHashDigestError);
    }
}

void TKestrelAesCipher::CreateContexts(const uint8_t* Key, int KeyBytes) {
    // Key lengths of 16, 24 and 32 bytes give the columns 0, 1 and 2 of the cipher table.
    const int KeyIndex = (KeyBytes - 16) / 8;
    for (size_t Id = 0; Id < ctxCount; ++Id) {
        const TContextKind& Kind = ContextKinds[Id];
        TContext Context(EVP_CIPHER_CTX_new());
        if (!Context) {
            throw std::bad_alloc();
        }
        // Only the key and the direction are fixed here. The initial vector stays null because
        // ProcessChain loads the chaining value before each run.
        CheckEvp(EVP_CipherInit_ex(Context.get(), Kind.Cipher[KeyIndex](), nullptr, Key, nullptr,
                                   Kind.Encrypting ? 1 : 0));
        // With padding on, decryption would hold back the last block until a final call, which
        // this class does not make. With it off, each update returns as many bytes as it takes.
        if (Kind.BlockMode) {
            CheckEvp(EVP_CIPHER_CTX_set_padding(Context.get(), 0));
        }
        FContexts[Id] = std::move(Context);
    }
}

// The cipher mode survives, so a later Init goes on with the mode set before. Calling this on an
// unkeyed cipher is harmless.
void TKestrelAesCipher::Burn() {
    for (TContext& Context : FContexts) {
        Context.reset();
    }
    FIV.fill(0xFF);
    FCV.fill(0xFF);
    FInitialized = false;
}

void TKestrelAesCipher::CheckInitialized() const {
    if (!FInitialized) {
        RaiseCipherError(KestrelConsts::SCipherNotInitialized);
    }
}

void TKestrelAesCipher::Reset() {
    CheckInitialized();
    // No context needs a reset of its own, because ProcessChain loads FCV into the context on each
    // run.
    FCV = FIV;
}

void TKestrelAesCipher::SetIV(const void* Value) {
    CheckInitialized();
    std::memcpy(FIV.data(), Value, FIV.size());
    Reset();
}

void TKestrelAesCipher::GetIV(void* Value) const {
    CheckInitialized();
    // Given to SetIV of a cipher with the same key, this value continues the chain at this point;
    // a Reset there then returns to this point and not to the original start.
    std::memcpy(Value, FCV.data(), FCV.size());
}

void TKestrelAesCipher::Encrypt(const void* Indata, void* Outdata, size_t Size) {
    // The mode is read on each call. Changing it between calls does not restart the chain: the new
    // mode goes on from the chaining value the old one left.
    switch (FCipherMode) {
        case TKestrelAesCipherMode::cmCBC:
            return EncryptCBC(Indata, Outdata, Size);
        case TKestrelAesCipherMode::cmCFB8bit:
            return EncryptCFB8bit(Indata, Outdata, Size);
        case TKestrelAesCipherMode::cmCFBblock:
            return EncryptCFBblock(Indata, Outdata, Size);
        case TKestrelAesCipherMode::cmOFB:
            return EncryptOFB(Indata, Outdata, Size);
        case TKestrelAesCipherMode::cmCTR:
            return EncryptCTR(Indata, Outdata, Size);
    }
}

void TKestrelAesCipher::Decrypt(const void* Indata, void* Outdata, size_t Size) {
    switch (FCipherMode) {
        case TKestrelAesCipherMode::cmCBC:
            return DecryptCBC(Indata, Outdata, Size);
        case TKestrelAesCipherMode::cmCFB8bit:
            return DecryptCFB8bit(Indata, Outdata, Size);
        case TKestrelAesCipherMode::cmCFBblock:
            return DecryptCFBblock(Indata, Outdata, Size);
        case TKestrelAesCipherMode::cmOFB:
            return DecryptOFB(Indata, Outdata, Size);
        case TKestrelAesCipherMode::cmCTR:
            return DecryptCTR(Indata, Outdata, Size);
    }
}

// Makes no key check, so callers must have a keyed cipher. In and Out may be the same block, which
// ProcessFinalBlock relies on.
void TKestrelAesCipher::EncryptBlock(const uint8_t* In, uint8_t* Out) const {
    int OutLength = 0;
    CheckEvp(EVP_CipherUpdate(FContexts[ctxEcbEncrypt].get(), Out, &OutLength, In, BlockBytes));
}

void TKestrelAesCipher::EncryptECB(const void* Indata, void* Outdata) const {
    CheckInitialized();
    EncryptBlock(static_cast<const uint8_t*>(Indata), static_cast<uint8_t*>(Outdata));
}

void TKestrelAesCipher::DecryptECB(const void* Indata, void* Outdata) const {
    CheckInitialized();
    int OutLength = 0;
    CheckEvp(EVP_CipherUpdate(FContexts[ctxEcbDecrypt].get(), static_cast<uint8_t*>(Outdata), &OutLength,
                              static_cast<const uint8_t*>(Indata), BlockBytes));
}

void TKestrelAesCipher::EncryptCBC(const void* Indata, void* Outdata, size_t Size) {
    Process(ctxCbcEncrypt, TFinalBlock::fbMaskedCV, Indata, Outdata, Size);
}

void TKestrelAesCipher::DecryptCBC(const void* Indata, void* Outdata, size_t Size) {
    Process(ctxCbcDecrypt, TFinalBlock::fbMaskedCV, Indata, Outdata, Size);
}

void TKestrelAesCipher::EncryptCFB8bit(const void* Indata, void* Outdata, size_t Size) {
    // CFB8 works byte by byte, so any size is a whole chain and no tail rule is needed.
    Process(ctxCfb8Encrypt, TFinalBlock::fbNone, Indata, Outdata, Size);
}

void TKestrelAesCipher::DecryptCFB8bit(const void* Indata, void* Outdata, size_t Size) {
    Process(ctxCfb8Decrypt, TFinalBlock::fbNone, Indata, Outdata, Size);
}

void TKestrelAesCipher::EncryptCFBblock(const void* Indata, void* Outdata, size_t Size) {
    Process(ctxCfbEncrypt, TFinalBlock::fbMaskedCV, Indata, Outdata, Size);
}

void TKestrelAesCipher::DecryptCFBblock(const void* Indata, void* Outdata, size_t Size) {
    Process(ctxCfbDecrypt, TFinalBlock::fbMaskedCV, Indata, Outdata, Size);
}

void TKestrelAesCipher::EncryptOFB(const void* Indata, void* Outdata, size_t Size) {
    Process(ctxOfb, TFinalBlock::fbMaskedCV, Indata, Outdata, Size);
}

void TKestrelAesCipher::DecryptOFB(const void* Indata, void* Outdata, size_t Size) {
    // The same call as in EncryptOFB: XOR with the same key stream undoes itself, provided the
    // chain starts from the same value.
    Process(ctxOfb, TFinalBlock::fbMaskedCV, Indata, Outdata, Size);
}

void TKestrelAesCipher::EncryptCTR(const void* Indata, void* Outdata, size_t Size) {
    Process(ctxCtr, TFinalBlock::fbCounter, Indata, Outdata, Size);
}

void TKestrelAesCipher::DecryptCTR(const void* Indata, void* Outdata, size_t Size) {
    Process(ctxCtr, TFinalBlock::fbCounter, Indata, Outdata, Size);
}

void TKestrelAesCipher::Process(TContextId Id, TFinalBlock Final, const void* Indata, void* Outdata,
                                size_t Size) {
    CheckInitialized();
    const auto* In = static_cast<const uint8_t*>(Indata);
    auto* Out = static_cast<uint8_t*>(Outdata);
    // In the block modes 20 bytes split into 16 chained and 4 for the tail. The split is made per
    // call, so CBC over 20 and then 12 bytes gives other output than one call over 32; data must
    // be decrypted with the same split. A Size of 0 leaves the chain as it is.
    const size_t Chained = Final == TFinalBlock::fbNone ? Size : Size - Size % BlockBytes;
    if (Chained > 0) {
        ProcessChain(Id, In, Out, Chained);
    }
    if (Chained < Size) {
        ProcessFinalBlock(Final, In + Chained, Out + Chained, Size - Chained);
    }
}

// The standard mode over whole data, started at CV; CV takes the mode's state afterwards.
void TKestrelAesCipher::ProcessChain(TContextId Id, const uint8_t* In, uint8_t* Out, size_t Size) {
    evp_cipher_ctx_st* Context = FContexts[Id].get();
    // Null cipher and key keep the key schedule from CreateContexts, and -1 keeps the direction;
    // only the vector is replaced. This is needed on each run, since the tail rule, Reset or
    // another mode may have moved FCV since.
    CheckEvp(EVP_CipherInit_ex(Context, nullptr, nullptr, nullptr, FCV.data(), -1));
    for (size_t Done = 0; Done < Size;) {
        const size_t N = std::min(Size - Done, MaxUpdateBytes);
        int OutLength = 0;
        CheckEvp(EVP_CipherUpdate(Context, Out + Done, &OutLength, In + Done, static_cast<int>(N)));
        Done += N;
    }
    // Reads the state back: the last ciphertext block for CBC and CFB, the last key stream block
    // for OFB, the next counter for CTR. Without it the next call would repeat the chain from the
    // old value.
    CheckEvp(EVP_CIPHER_CTX_get_updated_iv(Context, FCV.data(), FCV.size()));
}

void TKestrelAesCipher::ProcessFinalBlock(TFinalBlock Final, const uint8_t* In, uint8_t* Out, size_t Size) {
    // Both directions use the encrypting block function and the same mask, as the mask depends on
    // FCV and not on the tail bytes. In counter mode the unused rest of the mask is dropped, and
    // the next call starts with a fresh counter.
    if (Final == TFinalBlock::fbCounter) {
        TBlock Mask;
        EncryptBlock(FCV.data(), Mask.data());
        IncrementCounter(FCV);
        XorBytes(In, Mask.data(), Out, Size);
    } else {
        EncryptBlock(FCV.data(), FCV.data());
        XorBytes(In, FCV.data(), Out, Size);
    }
}

qint64 TKestrelAesCipher::EncryptStream(TKestrelStream& InStream, TKestrelStream& OutStream, qint64 Size) {
    return ProcessStream(&TKestrelAesCipher::Encrypt, InStream, OutStream, Size);
}

qint64 TKestrelAesCipher::DecryptStream(TKestrelStream& InStream, TKestrelStream& OutStream, qint64 Size) {
    return ProcessStream(&TKestrelAesCipher::Decrypt, InStream, OutStream, Size);
}

// Whole chunks are multiples of the block size, so a stream is one chain and only its last bytes
// take the partial-block rule. A chunk is refilled after a short read so that a stream delivering
// its data in pieces gives the same output as one delivering it at once.
qint64 TKestrelAesCipher::ProcessStream(TModeFunction Function, TKestrelStream& InStream,
                                        TKestrelStream& OutStream, qint64 Size) {
    // Checked before the first read, so an unkeyed cipher takes nothing from InStream.
    CheckInitialized();
    std::array<uint8_t, StreamChunkSize> Chunk;
    qint64 Done = 0;
    while (Done < Size) {
        // A Size of 20004 runs as 8192, 8192 and 3620 bytes; only the last chunk has a tail, of 4
        // bytes.
        const qint64 Wanted = std::min(Size - Done, StreamChunkSize);
        const qint64 Got = ReadChunk(InStream, Chunk.data(), Wanted);
        (this->*Function)(Chunk.data(), Chunk.data(), static_cast<size_t>(Got));
        OutStream.WriteBuffer(Chunk.data(), Got);
        Done += Got;
        // ReadChunk has already retried, so a short chunk means the input has ended.
        if (Got < Wanted) {
            break;
        }
    }
    return Done;
}

QString TKestrelAesCipher::EncryptString(const QString& Str) {
    // Two bytes per code unit, in a fixed byte order whatever the host: "AB" becomes 41 00 42 00,
    // and CFB8 keeps the 4 bytes at 4, which makes 8 Base64 characters. CFB8 is used whatever the
    // current mode is.
    QByteArray Bytes(Str.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(Str.utf16(), Str.size(), Bytes.data());
    EncryptCFB8bit(Bytes.constData(), Bytes.data(), static_cast<size_t>(Bytes.size()));
    return QString::fromLatin1(Bytes.toBase64());
}

QString TKestrelAesCipher::DecryptString(const QString& Str) {
    // Characters outside the Base64 alphabet are skipped by fromBase64 and raise no error. Several
    // strings must be decrypted in the order they were encrypted, from the same starting value.
    QByteArray Bytes = QByteArray::fromBase64(Str.toLatin1());
    DecryptCFB8bit(Bytes.constData(), Bytes.data(), static_cast<size_t>(Bytes.size()));
    // A trailing odd byte cannot be a code unit of an encrypted string.
    QString Result(Bytes.size() / 2, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(Bytes.constData(), Result.size(), Result.data());
    return Result;
}

bool TKestrelAesCipher::SelfTest() {
    struct TKnownAnswer {
        uint32_t KeyBits;
        TBlock Cipher;
    };
    // The appendix C examples of the AES standard: key 00 01 02 ..., plaintext 00 11 22 ... ff.
    static constexpr TKnownAnswer KnownAnswers[] = {
        {128,
         {0x69, 0xc4, 0xe0, 0xd8, 0x6a, 0x7b, 0x04, 0x30, 0xd8, 0xcd, 0xb7, 0x80, 0x70, 0xb4, 0xc5, 0x5a}},
        {192,
         {0xdd, 0xa9, 0x7c, 0xa4, 0x86, 0x4c, 0xdf, 0xe0, 0x6e, 0xaf, 0x70, 0xa0, 0xec, 0x0d, 0x71, 0x91}},
        {256,
         {0x8e, 0xa2, 0xb7, 0xca, 0x51, 0x67, 0x45, 0xbf, 0xea, 0xfc, 0x49, 0x90, 0x4b, 0x49, 0x60, 0x89}},
    };
    std::array<uint8_t, 32> Key;
    TBlock Plain;
    // One 32-byte buffer serves the three key sizes, as Init reads only the first 16, 24 or 32
    // bytes.
    for (size_t I = 0; I < Key.size(); ++I) {
        Key[I] = static_cast<uint8_t>(I);
    }
    for (size_t I = 0; I < Plain.size(); ++I) {
        Plain[I] = static_cast<uint8_t>(I * 0x11);
    }
    TKestrelAesCipher Cipher;
    bool Passed = true;
    for (const TKnownAnswer& Answer : KnownAnswers) {
        TBlock Encrypted;
        TBlock Decrypted;
        Cipher.Init(Key.data(), Answer.KeyBits);
        Cipher.EncryptECB(Plain.data(), Encrypted.data());
        Cipher.DecryptECB(Encrypted.data(), Decrypted.data());
        // A wrong block gives false after all three sizes have run, whereas a libcrypto failure
        // leaves as an exception. The one cipher object also goes through repeated Init and Burn.
        Passed = Passed && Encrypted == Answer.Cipher && Decrypted == Plain;
        Cipher.Burn();
    }
    return Passed;
}
