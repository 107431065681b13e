#pragma once

#include "KestrelExceptions.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

class TKestrelStream;
struct evp_cipher_ctx_st;

KESTREL_DECLARE_EXCEPTION(EKestrelAesCipherError, EKestrelException);

enum class TKestrelAesCipherMode { cmCBC, cmCFB8bit, cmCFBblock, cmOFB, cmCTR };

// AES with this framework's own chaining: every mode takes any size without padding and returns
// exactly as many bytes, and a final partial block is masked with a block derived from the
// chaining value (see the mode functions). Consecutive calls continue one chain; Reset restarts it.
// The block function and the full blocks of each call run through libcrypto.
class TKestrelAesCipher final {
public:
    using TBlock = std::array<uint8_t, 16>;

    TKestrelAesCipher();
    ~TKestrelAesCipher();
    TKestrelAesCipher(const TKestrelAesCipher&) = delete;
    TKestrelAesCipher& operator=(const TKestrelAesCipher&) = delete;

    static constexpr int GetBlockSize() { return 128; }   // bits
    static constexpr int GetMaxKeySize() { return 256; }  // bits
    // Runs the known-answer blocks for the three key sizes through both directions.
    static bool SelfTest();

    TKestrelAesCipherMode CipherMode() const { return FCipherMode; }
    void SetCipherMode(TKestrelAesCipherMode Value) { FCipherMode = Value; }
    bool Initialized() const { return FInitialized; }

    // Loads the first Size div 8 bytes of Key, zero-padded to the next AES key length. Size is in
    // bits: not 0, a multiple of 4, at most 256. Without InitVector the initial vector is the
    // encryption of the zero block under the new key.
    void Init(const void* Key, uint32_t Size, const void* InitVector = nullptr);
    // Loads a key derived from a text (the form of the encrypted teacher data file); InitVector is
    // not used.
    void Init(const QString& Key, const void* InitVector = nullptr);
    // Forgets the key: the key schedules are wiped and freed.
    void Burn();

    // Restarts the chain at the initial vector.
    void Reset();
    // Sets a new initial vector of 16 bytes and restarts the chain there.
    void SetIV(const void* Value);
    // Copies the current chaining value (not the initial vector) into 16 bytes at Value.
    void GetIV(void* Value) const;

    // The current CipherMode. Indata and Outdata may be the same buffer.
    void Encrypt(const void* Indata, void* Outdata, size_t Size);
    void Decrypt(const void* Indata, void* Outdata, size_t Size);

    // One 16-byte block, no chaining.
    void EncryptECB(const void* Indata, void* Outdata) const;
    void DecryptECB(const void* Indata, void* Outdata) const;

    void EncryptCBC(const void* Indata, void* Outdata, size_t Size);
    void DecryptCBC(const void* Indata, void* Outdata, size_t Size);
    void EncryptCFB8bit(const void* Indata, void* Outdata, size_t Size);
    void DecryptCFB8bit(const void* Indata, void* Outdata, size_t Size);
    void EncryptCFBblock(const void* Indata, void* Outdata, size_t Size);
    void DecryptCFBblock(const void* Indata, void* Outdata, size_t Size);
    void EncryptOFB(const void* Indata, void* Outdata, size_t Size);
    void DecryptOFB(const void* Indata, void* Outdata, size_t Size);
    void EncryptCTR(const void* Indata, void* Outdata, size_t Size);
    void DecryptCTR(const void* Indata, void* Outdata, size_t Size);

    // Process Size bytes from InStream's position to OutStream in 8192-byte chunks with the
    // current mode, writing nothing else; the result is the number of bytes processed, fewer than
    // Size when InStream ends early.
    qint64 EncryptStream(TKestrelStream& InStream, TKestrelStream& OutStream, qint64 Size);
    qint64 DecryptStream(TKestrelStream& InStream, TKestrelStream& OutStream, qint64 Size);

    // The UTF-16LE code units through CFB8, as Base64 text; both continue the current chain.
    QString EncryptString(const QString& Str);
    QString DecryptString(const QString& Str);

private:
    // One libcrypto context per mode and direction, keyed once in Init.
    enum TContextId {
        ctxEcbEncrypt,
        ctxEcbDecrypt,
        ctxCbcEncrypt,
        ctxCbcDecrypt,
        ctxCfb8Encrypt,
        ctxCfb8Decrypt,
        ctxCfbEncrypt,
        ctxCfbDecrypt,
        ctxOfb,
        ctxCtr,
        ctxCount
    };
    // How a final partial block is handled.
    enum class TFinalBlock {
        fbNone,      // byte-wise mode: there is no partial block
        fbMaskedCV,  // CV := E(CV), the bytes are XORed with CV
        fbCounter,   // the bytes are XORed with E(CV), then CV is incremented
    };
    struct TContextDeleter {
        void operator()(evp_cipher_ctx_st* Context) const noexcept;
    };
    using TContext = std::unique_ptr<evp_cipher_ctx_st, TContextDeleter>;
    using TModeFunction = void (TKestrelAesCipher::*)(const void*, void*, size_t);

    void CheckInitialized() const;
    void CreateContexts(const uint8_t* Key, int KeyBytes);
    void EncryptBlock(const uint8_t* In, uint8_t* Out) const;
    void Process(TContextId Id, TFinalBlock Final, const void* Indata, void* Outdata, size_t Size);
    void ProcessChain(TContextId Id, const uint8_t* In, uint8_t* Out, size_t Size);
    void ProcessFinalBlock(TFinalBlock Final, const uint8_t* In, uint8_t* Out, size_t Size);
    qint64 ProcessStream(TModeFunction Function, TKestrelStream& InStream, TKestrelStream& OutStream,
                         qint64 Size);

    TKestrelAesCipherMode FCipherMode = TKestrelAesCipherMode::cmCBC;
    bool FInitialized = false;
    std::array<TContext, ctxCount> FContexts;
    TBlock FIV{};
    TBlock FCV{};
};
