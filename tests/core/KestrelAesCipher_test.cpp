/*
 * Tests an AES cipher class against known answers, against a second writing of its modes and
 * against its own inverse. The chaining value is the state that matters: each call starts where
 * the last one stopped, so the tests compare it as well as the output and use a fresh or reset
 * cipher where a chain must start over. A partial block at the end of a call is masked, which
 * keeps output as long as input. Streams, strings and text keys are checked by rebuilding their
 * result with the plainer calls. A cipher without a key must refuse the operations tried here.
 */
#include "KestrelAesCipher.h"

#include "KestrelStreams.h"

#include <QCryptographicHash>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using TBlock = TKestrelAesCipher::TBlock;
using TMode = TKestrelAesCipherMode;

namespace {

QByteArray Hex(const char* Text) {
    return QByteArray::fromHex(Text);
}

// A byte depends only on its position, so Pattern(a + b).mid(a) continues the data of Pattern(a).
// That lets a long input be cut into calls.
QByteArray Pattern(qsizetype Size) {
    QByteArray Data(Size, Qt::Uninitialized);
    for (qsizetype I = 0; I < Size; ++I) {
        // The second term breaks the period of 256 that I * 7 alone would have: byte 0 is 0, but
        // byte 256 is 1792 + 1, which is 1 after the cast.
        Data[I] = static_cast<char>(I * 7 + I / 251);
    }
    return Data;
}

TBlock ToBlock(const QByteArray& Data) {
    TBlock Block{};
    // Longer data is cut to 16 bytes and shorter data is filled up with the zeros of Block.
    std::copy_n(Data.constData(), std::min<qsizetype>(Data.size(), 16), Block.begin());
    return Block;
}

void InitHex(TKestrelAesCipher& Cipher, const char* KeyHex, const char* IVHex = nullptr) {
    const QByteArray Key = Hex(KeyHex);
    const QByteArray IV = IVHex ? Hex(IVHex) : QByteArray();
    // Init takes the key size in bits: 32 hex digits are 16 bytes and give 128. Without an IV text
    // it gets a null pointer, and the cipher derives the initial vector from the key.
    Cipher.Init(Key.constData(), static_cast<uint32_t>(Key.size() * 8), IVHex ? IV.constData() : nullptr);
}

TBlock ChainingValue(const TKestrelAesCipher& Cipher) {
    TBlock CV;
    // Writes 16 bytes, the value the next block will be chained to, which is the initial vector
    // only until data has been processed.
    Cipher.GetIV(CV.data());
    return CV;
}

// Advances the cipher's chain, so a second call with the same input normally gives other bytes.
QByteArray EncryptCopy(TKestrelAesCipher& Cipher, const QByteArray& In) {
    QByteArray Out(In.size(), '\0');
    Cipher.Encrypt(In.constData(), Out.data(), static_cast<size_t>(In.size()));
    return Out;
}

QByteArray DecryptCopy(TKestrelAesCipher& Cipher, const QByteArray& In) {
    QByteArray Out(In.size(), '\0');
    Cipher.Decrypt(In.constData(), Out.data(), static_cast<size_t>(In.size()));
    return Out;
}

// Both the error type and its exact text count. Reaching the line after Operation() is a failure
// too, as nothing was thrown.
void ExpectCipherError(const std::function<void()>& Operation, const char* Message) {
    try {
        Operation();
        ADD_FAILURE() << "no error, expected " << Message;
    } catch (const EKestrelAesCipherError& E) {
        EXPECT_EQ(E.Message(), QString::fromUtf8(Message));
    }
}

constexpr const char* Key128 = "2b7e151628aed2a6abf7158809cf4f3c";
constexpr const char* Key192 = "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b";
constexpr const char* Key256 = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
constexpr const char* StandardIV = "000102030405060708090a0b0c0d0e0f";
// The last byte is ff, so the first increment already carries: the block after ...fcfdfeff is
// ...fcfdff00.
constexpr const char* CounterIV = "f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff";
// Four blocks, 64 bytes. The tests take as many leading bytes as they need.
constexpr const char* VectorPlain =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";

}  // namespace

TEST(KestrelAesCipher, StartsUninitializedInCbcMode) {
    const TKestrelAesCipher Cipher;
    EXPECT_FALSE(Cipher.Initialized());
    EXPECT_EQ(Cipher.CipherMode(), TMode::cmCBC);
    // Both sizes are in bits, so 128 stands for a block of 16 bytes.
    EXPECT_EQ(TKestrelAesCipher::GetBlockSize(), 128);
    EXPECT_EQ(TKestrelAesCipher::GetMaxKeySize(), 256);
}

TEST(KestrelAesCipher, EcbKnownAnswersOfTheStandard) {
    // One case per AES key length; all three encrypt the same plain block.
    const struct {
        const char* Key;
        const char* Cipher;
    } Cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "8ea2b7ca516745bfeafc49904b496089"},
    };
    const QByteArray Plain = Hex("00112233445566778899aabbccddeeff");
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Key);
        TKestrelAesCipher Cipher;
        InitHex(Cipher, Case.Key);
        QByteArray Block(16, '\0');
        Cipher.EncryptECB(Plain.constData(), Block.data());
        EXPECT_EQ(Block.toHex(), QByteArray(Case.Cipher));
        // Source and target are the same buffer, so this also shows that a block can be decrypted
        // in place.
        Cipher.DecryptECB(Block.constData(), Block.data());
        EXPECT_EQ(Block, Plain);
    }
    EXPECT_TRUE(TKestrelAesCipher::SelfTest());
}

// The mode examples of the block-cipher modes recommendation, run through the named mode functions.
struct TModeVector {
    const char* Name;
    // Pointers to the named mode functions, which run their mode whatever cipher mode is set on
    // the object.
    void (TKestrelAesCipher::*Encrypt)(const void*, void*, size_t);
    void (TKestrelAesCipher::*Decrypt)(const void*, void*, size_t);
    const char* Key;
    const char* IV;
    // At most 64, the length of VectorPlain. It has to match the length of the expected cipher
    // text, which the test asserts first.
    int PlainBytes;
    const char* Cipher;
};

// Found by googletest through the argument's type. Without it a failing case would be printed as
// the raw bytes of the struct.
void PrintTo(const TModeVector& V, std::ostream* Out) {
    *Out << V.Name;
}

class KestrelAesModeVectors : public testing::TestWithParam<TModeVector> {};

TEST_P(KestrelAesModeVectors, EncryptAndDecrypt) {
    const TModeVector& V = GetParam();
    const QByteArray Plain = Hex(VectorPlain).left(V.PlainBytes);
    const QByteArray Expected = Hex(V.Cipher);
    ASSERT_EQ(Expected.size(), Plain.size());

    TKestrelAesCipher Cipher;
    InitHex(Cipher, V.Key, V.IV);
    QByteArray Out(Plain.size(), '\0');
    (Cipher.*V.Encrypt)(Plain.constData(), Out.data(), static_cast<size_t>(Plain.size()));
    EXPECT_EQ(Out.toHex(), Expected.toHex());

    // A second cipher with the same key and initial vector is needed because the first one's chain
    // has moved on while encrypting.
    TKestrelAesCipher Fresh;
    InitHex(Fresh, V.Key, V.IV);
    (Fresh.*V.Decrypt)(Expected.constData(), Out.data(), static_cast<size_t>(Expected.size()));
    EXPECT_EQ(Out.toHex(), Plain.toHex());
}

// The last argument turns each case's name into the test name, so names may hold only letters,
// digits and underscores. CFB by blocks and OFB share their first 16 bytes for the same key, since
// both mask the first block with the encrypted initial vector; they part from the second block on.
INSTANTIATE_TEST_SUITE_P(
    Published, KestrelAesModeVectors,
    testing::Values(TModeVector{"Cbc128", &TKestrelAesCipher::EncryptCBC, &TKestrelAesCipher::DecryptCBC,
                                Key128, StandardIV, 64,
                                "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
                                "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
                    TModeVector{"Cbc192", &TKestrelAesCipher::EncryptCBC, &TKestrelAesCipher::DecryptCBC,
                                Key192, StandardIV, 64,
                                "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
                                "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
                    TModeVector{"Cbc256", &TKestrelAesCipher::EncryptCBC, &TKestrelAesCipher::DecryptCBC,
                                Key256, StandardIV, 64,
                                "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
                                "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
                    TModeVector{"Cfb8_128", &TKestrelAesCipher::EncryptCFB8bit,
                                &TKestrelAesCipher::DecryptCFB8bit, Key128, StandardIV, 18,
                                "3b79424c9c0dd436bace9e0ed4586a4f32b9"},
                    TModeVector{"Cfb8_256", &TKestrelAesCipher::EncryptCFB8bit,
                                &TKestrelAesCipher::DecryptCFB8bit, Key256, StandardIV, 18,
                                "dc1f1a8520a64db55fcc8ac554844e889700"},
                    TModeVector{"Cfb128_128", &TKestrelAesCipher::EncryptCFBblock,
                                &TKestrelAesCipher::DecryptCFBblock, Key128, StandardIV, 64,
                                "3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b"
                                "26751f67a3cbb140b1808cf187a4f4dfc04b05357c5d1c0eeac4c66f9ff7f2e6"},
                    TModeVector{"Cfb128_256", &TKestrelAesCipher::EncryptCFBblock,
                                &TKestrelAesCipher::DecryptCFBblock, Key256, StandardIV, 64,
                                "dc7e84bfda79164b7ecd8486985d386039ffed143b28b1c832113c6331e5407b"
                                "df10132415e54b92a13ed0a8267ae2f975a385741ab9cef82031623d55b1e471"},
                    TModeVector{"Ofb128", &TKestrelAesCipher::EncryptOFB, &TKestrelAesCipher::DecryptOFB,
                                Key128, StandardIV, 64,
                                "3b3fd92eb72dad20333449f8e83cfb4a7789508d16918f03f53c52dac54ed825"
                                "9740051e9c5fecf64344f7a82260edcc304c6528f659c77866a510d9c1d6ae5e"},
                    TModeVector{"Ofb256", &TKestrelAesCipher::EncryptOFB, &TKestrelAesCipher::DecryptOFB,
                                Key256, StandardIV, 64,
                                "dc7e84bfda79164b7ecd8486985d38604febdc6740d20b3ac88f6ad82a4fb08d"
                                "71ab47a086e86eedf39d1c5bba97c4080126141d67f37be8538f5a8be740e484"},
                    TModeVector{"Ctr128", &TKestrelAesCipher::EncryptCTR, &TKestrelAesCipher::DecryptCTR,
                                Key128, CounterIV, 64,
                                "874d6191b620e3261bef6864990db6ce9806f66b7970fdff8617187bb9fffdff"
                                "5ae4df3edbd5d35e5b4f09020db03eab1e031dda2fbe03d1792170a0f3009cee"},
                    TModeVector{"Ctr256", &TKestrelAesCipher::EncryptCTR, &TKestrelAesCipher::DecryptCTR,
                                Key256, CounterIV, 64,
                                "601ec313775789a5b7a7f504bbf3d228f443e3ca4d62b59aca84e990cacaf5c5"
                                "2b0930daa23de94ce87017ba2d84988ddfc9c58db67aada613c2dd08457941a6"}),
    [](const testing::TestParamInfo<TModeVector>& Info) { return std::string(Info.param.Name); });

namespace {

// The modes written out block by block on top of the ECB functions, the partial-block rule included.
class TReferenceModes {
public:
    // FEcb is a reference, so the cipher passed in must live as long as this object. The initial
    // vector is copied into CV and changes from there.
    TReferenceModes(const TKestrelAesCipher& Ecb, TMode Mode, const TBlock& IV)
        : CV(IV), FEcb(Ecb), FMode(Mode) {}

    QByteArray Run(const QByteArray& In, bool Encrypting) {
        QByteArray Out(In.size(), '\0');
        const auto* Src = reinterpret_cast<const uint8_t*>(In.constData());
        auto* Dst = reinterpret_cast<uint8_t*>(Out.data());
        const qsizetype Size = In.size();
        // This mode works byte by byte and has no partial blocks, so it is finished before the
        // block loop.
        if (FMode == TMode::cmCFB8bit) {
            for (qsizetype I = 0; I < Size; ++I) {
                Dst[I] = Src[I] ^ E(CV)[0];
                // Moves the register left by one byte; the freed last place then takes the cipher
                // text byte, which is the output when encrypting and the input when decrypting.
                std::rotate(CV.begin(), CV.begin() + 1, CV.end());
                CV[15] = Encrypting ? Dst[I] : Src[I];
            }
            return Out;
        }
        qsizetype Pos = 0;
        for (; Pos + 16 <= Size; Pos += 16) {
            FullBlock(Src + Pos, Dst + Pos, Encrypting);
        }
        // Bytes left after the full blocks: a call with 20 bytes runs one block above and masks 4
        // here.
        if (Pos < Size) {
            // CBC is masked like the others, with the encrypted chaining value, which becomes the
            // new chaining value. CTR uses up a counter instead. The unused part of the mask is
            // dropped: after a call of 5 bytes the next call starts a new block and not at mask
            // byte 5.
            const TBlock Mask = FMode == TMode::cmCTR ? NextCounterBlock() : (CV = E(CV));
            for (qsizetype I = Pos; I < Size; ++I) {
                Dst[I] = Src[I] ^ Mask[I - Pos];
            }
        }
        return Out;
    }

    // Public so that the test can compare it with the cipher's chaining value after each call.
    TBlock CV;

private:
    TBlock E(const TBlock& B) const {
        TBlock R;
        FEcb.EncryptECB(B.data(), R.data());
        return R;
    }
    TBlock D(const TBlock& B) const {
        TBlock R;
        FEcb.DecryptECB(B.data(), R.data());
        return R;
    }
    static TBlock Xor(const uint8_t* A, const TBlock& B) {
        TBlock R;
        for (int I = 0; I < 16; ++I) {
            R[I] = A[I] ^ B[I];
        }
        return R;
    }
    TBlock NextCounterBlock() {
        const TBlock T = E(CV);
        // Counts up as one 128-bit number with the lowest byte at index 15. The loop goes on only
        // while a byte rolls over to 0: ...00ff becomes ...0100 after two rounds, and sixteen ff
        // bytes become zero. The mask was made from the value before the increment.
        for (int I = 15; I >= 0 && ++CV[I] == 0; --I) {
        }
        return T;
    }
    void FullBlock(const uint8_t* In, uint8_t* Out, bool Encrypting) {
        TBlock Result;
        TBlock InBlock;
        std::copy_n(In, 16, InBlock.begin());
        switch (FMode) {
            case TMode::cmCBC:
                // Decrypting undoes the block first and then the xor with the previous cipher
                // block. CV may be replaced only after that, in the next line.
                Result = Encrypting ? E(Xor(In, CV)) : Xor(D(InBlock).data(), CV);
                // The chain carries cipher text in both directions, so it is the result when
                // encrypting and the input when decrypting.
                CV = Encrypting ? Result : InBlock;
                break;
            case TMode::cmCFBblock:
                // Encrypts the chaining value for both directions; the inverse cipher is not used
                // in this mode.
                Result = Xor(In, E(CV));
                CV = Encrypting ? Result : InBlock;
                break;
            case TMode::cmOFB:
                // The chain feeds on its own output and never on the data, so encrypting and
                // decrypting are the same here.
                CV = E(CV);
                Result = Xor(In, CV);
                break;
            case TMode::cmCTR:
                Result = Xor(In, NextCounterBlock());
                break;
            // Run has dealt with this mode before any full block is reached.
            case TMode::cmCFB8bit:
                break;
        }
        std::copy(Result.begin(), Result.end(), Out);
    }

    const TKestrelAesCipher& FEcb;
    TMode FMode;
};

struct TModeCase {
    const char* Name;
    TMode Mode;
    const char* IV;
};

void PrintTo(const TModeCase& C, std::ostream* Out) {
    *Out << C.Name;
}

}  // namespace

// Consecutive calls of mixed sizes, partial blocks in the middle of the chain included, in place,
// against the reference; the chaining value is compared after every call.
class KestrelAesModes : public testing::TestWithParam<TModeCase> {};

TEST_P(KestrelAesModes, FollowTheReferenceAcrossCalls) {
    const TModeCase& Case = GetParam();
    // Chosen so that partial blocks fall inside the chain: 5 leaves one at the start, 33 is two
    // blocks and one byte, 0 must change nothing, and the full blocks that follow have to start
    // from the right chaining value.
    const qsizetype CallSizes[] = {5, 16, 33, 0, 48, 7, 1, 64, 15};
    // Serves the reference with single blocks. It has the same key but its own chain, so it cannot
    // disturb the cipher under test.
    TKestrelAesCipher Ecb;
    InitHex(Ecb, Key192);

    for (const bool Encrypting : {true, false}) {
        SCOPED_TRACE(Encrypting ? "encrypt" : "decrypt");
        TKestrelAesCipher Cipher;
        InitHex(Cipher, Key192, Case.IV);
        Cipher.SetCipherMode(Case.Mode);
        TReferenceModes Reference(Ecb, Case.Mode, ToBlock(Hex(Case.IV)));
        qsizetype Offset = 0;
        for (const qsizetype Size : CallSizes) {
            // The input goes on where the last call stopped. When decrypting, the same bytes are
            // simply taken as cipher text.
            const QByteArray In = Pattern(Offset + Size).mid(Offset);
            // Shares its bytes with In until data() is called, which gives Buffer its own copy. In
            // therefore stays unchanged for the reference.
            QByteArray Buffer = In;
            if (Encrypting) {
                Cipher.Encrypt(Buffer.constData(), Buffer.data(), static_cast<size_t>(Size));
            } else {
                Cipher.Decrypt(Buffer.constData(), Buffer.data(), static_cast<size_t>(Size));
            }
            // Asserted, not just expected: once one call has gone wrong, the later ones would fail
            // too and hide where it began.
            ASSERT_EQ(Buffer.toHex(), Reference.Run(In, Encrypting).toHex()) << "call at " << Offset;
            ASSERT_EQ(ChainingValue(Cipher), Reference.CV) << "call at " << Offset;
            Offset += Size;
        }
    }
}

TEST_P(KestrelAesModes, FreshCipherDecryptsWhatWasEncrypted) {
    const TModeCase& Case = GetParam();
    // Sizes around the block borders, such as 15, 16 and 20. The vector comes from the text key
    // and not from the case, so the three CTR cases run alike here.
    for (const qsizetype Size : {0, 1, 15, 16, 20, 31, 100}) {
        SCOPED_TRACE(Size);
        const QByteArray Plain = Pattern(Size);
        TKestrelAesCipher Encrypter;
        Encrypter.Init(QStringLiteral("Testsatz eins"));
        Encrypter.SetCipherMode(Case.Mode);
        const QByteArray Encrypted = EncryptCopy(Encrypter, Plain);
        ASSERT_EQ(Encrypted.size(), Size);
        // With size 0 both arrays are empty and equal, so the difference can only be asked of real
        // data.
        if (Size > 0) {
            EXPECT_NE(Encrypted, Plain);
        }
        TKestrelAesCipher Decrypter;
        Decrypter.Init(QStringLiteral("Testsatz eins"));
        Decrypter.SetCipherMode(Case.Mode);
        EXPECT_EQ(DecryptCopy(Decrypter, Encrypted), Plain);
    }
}

// CtrCarry starts at ...0bfffffffd; the third increment turns the low word to zero and 0b into 0c.
// CtrWrap reaches all zeros with its second increment. Both carries fall inside the call sizes
// used by the comparison with the reference.
INSTANTIATE_TEST_SUITE_P(
    AllModes, KestrelAesModes,
    testing::Values(TModeCase{"Cbc", TMode::cmCBC, StandardIV},
                    TModeCase{"Cfb8", TMode::cmCFB8bit, StandardIV},
                    TModeCase{"CfbBlock", TMode::cmCFBblock, StandardIV},
                    TModeCase{"Ofb", TMode::cmOFB, StandardIV}, TModeCase{"Ctr", TMode::cmCTR, StandardIV},
                    // The counter carries out of its low word and wraps around at the top.
                    TModeCase{"CtrCarry", TMode::cmCTR, "000102030405060708090a0bfffffffd"},
                    TModeCase{"CtrWrap", TMode::cmCTR, "fffffffffffffffffffffffffffffffe"}),
    [](const testing::TestParamInfo<TModeCase>& Info) { return std::string(Info.param.Name); });

TEST(KestrelAesCipher, InitialVectorIsTheEncryptedZeroBlock) {
    TKestrelAesCipher Cipher;
    // No vector is given, so the cipher has to make its own, which must be the encryption of
    // sixteen zero bytes.
    InitHex(Cipher, Key128);
    TBlock Zero{};
    TBlock Expected;
    Cipher.EncryptECB(Zero.data(), Expected.data());
    EXPECT_EQ(ChainingValue(Cipher), Expected);
    // Encrypts in place, so Expected now holds E(E(0)), which is what CBC gives for a zero block
    // chained to E(0).
    Cipher.EncryptECB(Expected.data(), Expected.data());

    TBlock Encrypted;
    Cipher.Encrypt(Zero.data(), Encrypted.data(), Zero.size());
    EXPECT_EQ(Encrypted, Expected);  // E(E(0) xor 0)
}

TEST(KestrelAesCipher, GetIVReturnsTheChainingValue) {
    TKestrelAesCipher Cipher;
    InitHex(Cipher, Key128, StandardIV);
    const QByteArray Encrypted = EncryptCopy(Cipher, Hex(VectorPlain).left(32));
    // In CBC the chaining value is the last cipher block, here bytes 16 to 31 of the output.
    EXPECT_EQ(ChainingValue(Cipher), ToBlock(Encrypted.mid(16)));

    // Goes back to the vector given to Init, so the same plain text encrypts to the same bytes
    // again.
    Cipher.Reset();
    EXPECT_EQ(ChainingValue(Cipher), ToBlock(Hex(StandardIV)));
    EXPECT_EQ(EncryptCopy(Cipher, Hex(VectorPlain).left(32)), Encrypted);

    const TBlock Other = ToBlock(Hex(CounterIV));
    // Replaces the chaining value in the middle of a chain. From here on the cipher must behave
    // like one that was started with this vector.
    Cipher.SetIV(Other.data());
    EXPECT_EQ(ChainingValue(Cipher), Other);
    TKestrelAesCipher Expected;
    InitHex(Expected, Key128, CounterIV);
    // 40 bytes are two blocks and a partial one of 8, so both ways of chaining are covered.
    EXPECT_EQ(EncryptCopy(Cipher, Pattern(40)), EncryptCopy(Expected, Pattern(40)));
}

TEST(KestrelAesCipher, ZeroBytesWriteNothingAndKeepTheChain) {
    TKestrelAesCipher Cipher;
    InitHex(Cipher, Key128, StandardIV);
    // A marker that would be overwritten if a call with no bytes wrote anything.
    char Out = 'x';
    Cipher.Encrypt("", &Out, 0);
    EXPECT_EQ(Out, 'x');
    EXPECT_EQ(ChainingValue(Cipher), ToBlock(Hex(StandardIV)));
}

TEST(KestrelAesCipher, KeySizes) {
    const QByteArray Key = Pattern(33);  // one byte more than any key takes
    // Rejected are 0, the sizes 2, 30 and 130, which are no multiples of four, and 260 and 264,
    // which lie above 256.
    for (const uint32_t Size : {0u, 2u, 30u, 130u, 260u, 264u}) {
        SCOPED_TRACE(Size);
        TKestrelAesCipher Cipher;
        // Gives the cipher a working key first, so that the check after the failed Init can show
        // that it is gone.
        InitHex(Cipher, Key128);
        ExpectCipherError([&] { Cipher.Init(Key.constData(), Size); }, "Invalid key size");
        EXPECT_FALSE(Cipher.Initialized());  // the old key is gone as well
    }

    // Size div 8 bytes of key, zero-padded to the next AES key length.
    const struct {
        uint32_t Size;
        int KeyBytes;
        uint32_t EquivalentSize;
    } Accepted[] = {{4, 0, 128}, {36, 4, 32}, {36, 4, 128}, {132, 16, 128}, {136, 17, 192}, {200, 25, 256}};
    for (const auto& Case : Accepted) {
        SCOPED_TRACE(Case.Size);
        QByteArray Padded = Key.left(Case.KeyBytes);
        // Filled up to 32 bytes, enough for the largest equivalent size.
        Padded.append(32 - Padded.size(), '\0');
        TKestrelAesCipher Cipher;
        TKestrelAesCipher Equivalent;
        Cipher.Init(Key.constData(), Case.Size);
        Equivalent.Init(Padded.constData(), Case.EquivalentSize);
        EXPECT_TRUE(Cipher.Initialized());
        EXPECT_EQ(EncryptCopy(Cipher, Pattern(48)), EncryptCopy(Equivalent, Pattern(48)));
    }
}

TEST(KestrelAesCipher, TextKeyUsesFourDigestBytes) {
    const QString Phrase = QStringLiteral("Ein Testsatz, nicht der echte");
    const QByteArray Digest = QCryptographicHash::hash(Phrase.toUtf8(), QCryptographicHash::Sha256);
    const QByteArray Plain = Pattern(40);

    TKestrelAesCipher FromText;
    FromText.Init(Phrase);
    TKestrelAesCipher FromFourBytes;
    // 32 bits are the first four bytes of the digest; the cipher pads them with zeros like any
    // other short key.
    FromFourBytes.Init(Digest.left(4).constData(), 32);
    TKestrelAesCipher FromWholeDigest;
    FromWholeDigest.Init(Digest.constData(), 256);

    const QByteArray Encrypted = EncryptCopy(FromText, Plain);
    EXPECT_EQ(Encrypted, EncryptCopy(FromFourBytes, Plain));
    // Guards against a derivation that takes the whole digest, which would be the more obvious
    // reading of a SHA-256 key.
    EXPECT_NE(Encrypted, EncryptCopy(FromWholeDigest, Plain));
}

// The encrypted teacher data file: CBC over the whole document, no header, the last bytes masked.
// The expected bytes were computed independently from the derivation (SHA-256 of the UTF-8 text,
// 4 key bytes, the initial vector E(0)).
TEST(KestrelAesCipher, EncryptedDocumentIsBitExact) {
    // 47 bytes: two CBC blocks and 15 masked bytes, so the result is as long as the document.
    const QByteArray Document = R"(<?xml version="1.0" encoding="UTF-8"?><Lehrer/>)";
    const QByteArray Expected =
        Hex("9c0e24d8ec136ee9d734184e196326e7dd2a8ef2885c4eca75734a3b96692b56"
            "73277f8193430d5038134d6ab890d6");
    const QString Phrase = QStringLiteral("Prüfsatz für Tests");

    TKestrelAesCipher Encrypter;
    Encrypter.Init(Phrase);
    TKestrelMemoryStream Source(Document);
    TKestrelMemoryStream Encrypted;
    EXPECT_EQ(Encrypter.EncryptStream(Source, Encrypted, Document.size()), Document.size());
    EXPECT_EQ(Encrypted.Bytes().toHex(), Expected.toHex());

    TKestrelAesCipher Decrypter;
    Decrypter.Init(Phrase);
    // Writing left the position at the end; without going back there would be nothing to read.
    Encrypted.SetPosition(0);
    TKestrelMemoryStream Decrypted;
    EXPECT_EQ(Decrypter.DecryptStream(Encrypted, Decrypted, Encrypted.GetSize()), Document.size());
    EXPECT_EQ(Decrypted.Bytes(), Document);
}

namespace {

// Hands out at most a few bytes per read, as a pipe may.
class TTrickleStream : public TKestrelMemoryStream {
public:
    using TKestrelMemoryStream::TKestrelMemoryStream;
    // Makes short reads that do not mean the end of the data, so a caller has to keep reading
    // until it has what it asked for or gets nothing more.
    qint64 Read(void* Buffer, qint64 Count) override {
        return TKestrelMemoryStream::Read(Buffer, std::min<qint64>(Count, 1000));
    }
};

}  // namespace

TEST(KestrelAesCipher, StreamsEqualOneCallOverTheSameBytes) {
    const QByteArray Data = Pattern(8200);  // one whole chunk, then 8 bytes of partial block
    // Each mode must give the same bytes whether the data comes in one call or in chunks, which
    // holds only if the chunks before the last are whole blocks.
    for (const TMode Mode : {TMode::cmCBC, TMode::cmCFB8bit, TMode::cmCFBblock, TMode::cmOFB, TMode::cmCTR}) {
        SCOPED_TRACE(static_cast<int>(Mode));
        TKestrelAesCipher OneCall;
        OneCall.Init(QStringLiteral("Teststrom"));
        OneCall.SetCipherMode(Mode);
        const QByteArray Expected = EncryptCopy(OneCall, Data);

        TKestrelAesCipher Encrypter;
        Encrypter.Init(QStringLiteral("Teststrom"));
        Encrypter.SetCipherMode(Mode);
        TKestrelMemoryStream Source(Data);
        TKestrelMemoryStream Encrypted;
        EXPECT_EQ(Encrypter.EncryptStream(Source, Encrypted, Data.size()), Data.size());
        EXPECT_EQ(Encrypted.Bytes(), Expected);
        // The chain has to stand at the same place too, or a call after the stream would go wrong.
        EXPECT_EQ(ChainingValue(Encrypter), ChainingValue(OneCall));

        TKestrelAesCipher Decrypter;
        Decrypter.Init(QStringLiteral("Teststrom"));
        Decrypter.SetCipherMode(Mode);
        Encrypted.SetPosition(0);
        TKestrelMemoryStream Decrypted;
        EXPECT_EQ(Decrypter.DecryptStream(Encrypted, Decrypted, Data.size()), Data.size());
        EXPECT_EQ(Decrypted.Bytes(), Data);
    }
}

TEST(KestrelAesCipher, StreamsProcessWhatTheSourceDelivers) {
    const QByteArray Data = Pattern(20000);
    // Starts a new cipher each time, so the result is that of a chain beginning at Offset and not
    // at the start of the data.
    const auto EncryptedInOneCall = [&](qsizetype Offset, qsizetype Size) {
        TKestrelAesCipher Cipher;
        Cipher.Init(QStringLiteral("Teststrom"));
        return EncryptCopy(Cipher, Data.mid(Offset, Size));
    };
    TKestrelAesCipher Cipher;

    // From the stream's position; the stream ends before Size bytes.
    Cipher.Init(QStringLiteral("Teststrom"));
    TKestrelMemoryStream Short(Data);
    Short.SetPosition(15000);
    TKestrelMemoryStream Out;
    // 20000 bytes less the 15000 skipped leave 5000. The return value is the number of bytes
    // processed, not the number asked for, and a source that ends early is no error.
    EXPECT_EQ(Cipher.EncryptStream(Short, Out, 10000), 5000);
    EXPECT_EQ(Out.Bytes(), EncryptedInOneCall(15000, 5000));

    // Short reads in the middle of the data do not break the chain.
    Cipher.Init(QStringLiteral("Teststrom"));
    TTrickleStream Trickle(Data);
    TKestrelMemoryStream TrickleOut;
    // At 1000 bytes per read this takes at least 17 reads. 1000 is 62 blocks and 8 bytes, so
    // encrypting each read on its own would put a partial block into the chain every time and
    // change the output.
    EXPECT_EQ(Cipher.EncryptStream(Trickle, TrickleOut, 17000), 17000);
    EXPECT_EQ(TrickleOut.Bytes(), EncryptedInOneCall(0, 17000));

    // Nothing asked, nothing written.
    TKestrelMemoryStream Empty;
    // Comes right after a finished stream on the same cipher; a count of zero writes nothing.
    EXPECT_EQ(Cipher.EncryptStream(Short, Empty, 0), 0);
    EXPECT_EQ(Empty.GetSize(), 0);
}

TEST(KestrelAesCipher, StringsRoundTripAndContinueTheChain) {
    // The empty text comes first to show that it adds nothing to the chain. The surrogates would
    // be lost in a conversion to UTF-8, so they show that the UTF-16 units themselves are
    // encrypted.
    const QString Texts[] = {
        QString(),
        QStringLiteral("Zeugnisbemerkung: Äußerst fleißig €"),
        QString(QChar(0xD800)) + QStringLiteral("x") + QChar(0xDFFF),  // lone surrogates survive
        QStringLiteral("Zeugnisbemerkung: Äußerst fleißig €"),
    };
    TKestrelAesCipher Encrypter;
    Encrypter.Init(QStringLiteral("Textschlüssel"));
    QStringList Encrypted;
    for (const QString& Text : Texts) {
        Encrypted << Encrypter.EncryptString(Text);
    }
    EXPECT_TRUE(Encrypted[0].isEmpty());
    EXPECT_NE(Encrypted[1], Encrypted[3]);  // the same text later in the chain

    TKestrelAesCipher Decrypter;
    Decrypter.Init(QStringLiteral("Textschlüssel"));
    for (qsizetype I = 0; I < Encrypted.size(); ++I) {
        // The texts must be decrypted in the order they were encrypted, because each one is
        // chained to what came before it.
        EXPECT_EQ(Decrypter.DecryptString(Encrypted[I]), Texts[I]) << I;
    }
}

TEST(KestrelAesCipher, EncryptedStringIsBase64OfCfb8OverLittleEndianUnits) {
    const QString Text = QStringLiteral("Aß€");
    // The length is given because the data holds zero bytes. Each unit has its low byte first:
    // 0x20AC for the euro sign becomes ac 20.
    const QByteArray Units("\x41\x00\xdf\x00\xac\x20", 6);
    TKestrelAesCipher Cipher;
    Cipher.Init(QStringLiteral("Textschlüssel"));
    const QString Encrypted = Cipher.EncryptString(Text);

    TKestrelAesCipher Reference;
    Reference.Init(QStringLiteral("Textschlüssel"));
    QByteArray Expected(Units.size(), '\0');
    // The cipher is still in its CBC default here, so the match shows that EncryptString uses CFB8
    // whatever mode is set.
    Reference.EncryptCFB8bit(Units.constData(), Expected.data(), static_cast<size_t>(Units.size()));
    EXPECT_EQ(Encrypted, QString::fromLatin1(Expected.toBase64()));
}

namespace {

void ExpectEveryOperationNeedsAKey(TKestrelAesCipher& Cipher) {
    TBlock Block{};
    TKestrelMemoryStream In(QByteArray(32, 'a'));
    TKestrelMemoryStream Out;
    // One closure per operation, so the same check runs over all of them. The call with zero bytes
    // is included because the key is demanded even when there is nothing to do.
    const std::function<void()> Operations[] = {
        [&] { Cipher.Reset(); },
        [&] { Cipher.SetIV(Block.data()); },
        [&] { Cipher.GetIV(Block.data()); },
        [&] { Cipher.EncryptECB(Block.data(), Block.data()); },
        [&] { Cipher.DecryptECB(Block.data(), Block.data()); },
        [&] { Cipher.Encrypt(Block.data(), Block.data(), 16); },
        [&] { Cipher.Decrypt(Block.data(), Block.data(), 16); },
        [&] { Cipher.EncryptCFB8bit(Block.data(), Block.data(), 1); },
        [&] { Cipher.DecryptCTR(Block.data(), Block.data(), 0); },
        [&] { Cipher.EncryptStream(In, Out, 32); },
        [&] { Cipher.DecryptString(QStringLiteral("QUJD")); },
    };
    for (const auto& Operation : Operations) {
        ExpectCipherError(Operation, "Cipher not initialized");
    }
    // The check for a key comes before any output, so nothing may have reached the stream.
    EXPECT_EQ(Out.GetSize(), 0);
}

}  // namespace

TEST(KestrelAesCipher, OperationsNeedAKey) {
    TKestrelAesCipher Fresh;
    ExpectEveryOperationNeedsAKey(Fresh);

    TKestrelAesCipher Burnt;
    InitHex(Burnt, Key128);
    // Throws the key away; afterwards the object must answer like one that never had a key.
    Burnt.Burn();
    EXPECT_FALSE(Burnt.Initialized());
    ExpectEveryOperationNeedsAKey(Burnt);
}
