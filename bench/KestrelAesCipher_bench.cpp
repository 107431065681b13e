// Throughput of the cipher in CBC mode next to libcrypto's own aes-128-cbc on the same buffer.
#include "KestrelAesCipher.h"
#include "KestrelStreams.h"

#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace {

// 64 MiB, or 67,108,864 bytes: a multiple of the 16-byte AES block, so no pass needs padding, and
// small enough for the int length that EVP_CipherUpdate takes.
constexpr qint64 BufferSize = qint64{64} << 20;

// Fills the buffer with a repeatable pattern. The first term repeats every 256 bytes and the
// second adds one per 4096 bytes, so byte 0 is 0 and byte 4096 is 1.
QByteArray MakeBuffer() {
    QByteArray Buffer(BufferSize, Qt::Uninitialized);
    for (qint64 I = 0; I < BufferSize; ++I) {
        Buffer[I] = static_cast<char>(I * 31 + (I >> 12));
    }
    return Buffer;
}

void InitCipher(TKestrelAesCipher& Cipher) {
    Cipher.Init(QStringLiteral("Messsatz für den Durchsatz"));
    Cipher.SetCipherMode(TKestrelAesCipherMode::cmCBC);
}

// Call it after the timed loop, when the iteration count is final.
void ReportBytes(benchmark::State& State) {
    State.SetBytesProcessed(State.iterations() * BufferSize);
}

// Works in place, so each pass takes the previous pass's output as its input. Decrypting therefore
// starts from bytes that were never encrypted, which is fine because only the time counts and the
// result is not checked.
void BM_KestrelCbc(benchmark::State& State, bool Encrypting) {
    QByteArray Buffer = MakeBuffer();
    TKestrelAesCipher Cipher;
    InitCipher(Cipher);
    for (auto _ : State) {
        Cipher.Reset();
        if (Encrypting) {
            Cipher.Encrypt(Buffer.constData(), Buffer.data(), BufferSize);
        } else {
            Cipher.Decrypt(Buffer.constData(), Buffer.data(), BufferSize);
        }
        benchmark::ClobberMemory();
    }
    ReportBytes(State);
}

// The same work through streams. Both are rewound before each pass; otherwise the second pass
// would start where the first one stopped reading and writing.
void BM_KestrelCbcStream(benchmark::State& State, bool Encrypting) {
    TKestrelMemoryStream In(MakeBuffer());
    TKestrelMemoryStream Out(BufferSize);
    TKestrelAesCipher Cipher;
    InitCipher(Cipher);
    for (auto _ : State) {
        Cipher.Reset();
        In.SetPosition(0);
        Out.SetPosition(0);
        benchmark::DoNotOptimize(Encrypting ? Cipher.EncryptStream(In, Out, BufferSize)
                                            : Cipher.DecryptStream(In, Out, BufferSize));
    }
    ReportBytes(State);
}

// Lets unique_ptr free the context, also when the setup below throws.
struct TContextDeleter {
    void operator()(EVP_CIPHER_CTX* Context) const { EVP_CIPHER_CTX_free(Context); }
};

void BM_OpenSslCbc(benchmark::State& State, bool Encrypting) {
    QByteArray Buffer = MakeBuffer();
    const unsigned char Key[16] = {1, 2, 3, 4};
    const unsigned char IV[16] = {};
    std::unique_ptr<EVP_CIPHER_CTX, TContextDeleter> Context(EVP_CIPHER_CTX_new());
    // Padding is off because the loop never calls the final step: with padding on, decryption
    // would hold back the last block.
    if (!Context ||
        EVP_CipherInit_ex(Context.get(), EVP_aes_128_cbc(), nullptr, Key, IV, Encrypting ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(Context.get(), 0) != 1) {
        throw std::runtime_error("EVP init failed");
    }
    auto* Data = reinterpret_cast<unsigned char*>(Buffer.data());
    for (auto _ : State) {
        int OutLength = 0;
        // Null cipher and key keep those already set, and -1 keeps the direction. Only the IV is
        // set again, so each pass starts a new chain without repeating the key setup.
        EVP_CipherInit_ex(Context.get(), nullptr, nullptr, nullptr, IV, -1);
        EVP_CipherUpdate(Context.get(), Data, &OutLength, Data, static_cast<int>(BufferSize));
        benchmark::ClobberMemory();
    }
    ReportBytes(State);
}

}  // namespace

// The last argument becomes Encrypting. Each direction runs all three variants in a row, so their
// figures stand together in the report.
BENCHMARK_CAPTURE(BM_KestrelCbc, Encrypt, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenSslCbc, Encrypt, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KestrelCbcStream, Encrypt, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KestrelCbc, Decrypt, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenSslCbc, Decrypt, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KestrelCbcStream, Decrypt, false)->Unit(benchmark::kMillisecond);
