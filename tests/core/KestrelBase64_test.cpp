/*
 * Holds the Base64 encoder and decoder to the standard vectors in both directions, then to longer
 * runs of raw bytes. The remaining tests feed the decoder alone: text with foreign characters,
 * incomplete final groups, and a caller's buffer that may be too small for the result.
 */
#include "KestrelBase64.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct TBase64Case {
    const char* Plain;
    const char* Encoded;
};

// RFC 4648, section 10.
constexpr TBase64Case Rfc4648Vectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

TEST(KestrelBase64, EncodesAndDecodesTheStandardVectors) {
    for (const TBase64Case& Case : Rfc4648Vectors) {
        const QByteArray Plain(Case.Plain);
        EXPECT_EQ(KestrelBase64Encode(Plain), QByteArray(Case.Encoded)) << Case.Plain;
        EXPECT_EQ(KestrelBase64EncodedLength(Plain.size()), qstrlen(Case.Encoded)) << Case.Plain;
        EXPECT_EQ(KestrelBase64Decode(QByteArray(Case.Encoded)), Plain) << Case.Encoded;
    }
}

TEST(KestrelBase64, RoundTripsEveryByteValue) {
    QByteArray All;
    for (int I = 0; I < 256; ++I) {
        All += static_cast<char>(I);
    }
    // A step of 37 leaves remainder 1 on division by 3, so the sizes 0, 37, 74 and on walk through
    // the whole-group, one-byte and two-byte endings in turn.
    for (qsizetype Size = 0; Size <= All.size(); Size += 37) {
        const QByteArray Plain = All.left(Size);
        const QByteArray Encoded = KestrelBase64Encode(Plain);
        EXPECT_FALSE(Encoded.contains('\n'));
        EXPECT_EQ(KestrelBase64Decode(Encoded), Plain) << Size;
    }
}

TEST(KestrelBase64, DecodingSkipsBytesOutsideTheAlphabet) {
    EXPECT_EQ(KestrelBase64Decode("YW Jj"), QByteArray("abc"));
    EXPECT_EQ(KestrelBase64Decode("Zm9v\r\nYmFy\r\n"), QByteArray("foobar"));
    // Seven characters survive here, Zm9vYmE, which give three bytes and then two. The hyphen is
    // skipped, not read as a URL-safe digit.
    EXPECT_EQ(KestrelBase64Decode("\xC3\xA4Zm9v-YmE=!"), QByteArray("fooba"));
    // Padding in the middle is skipped like any other stranger: the groups run on.
    EXPECT_EQ(KestrelBase64Decode("Zg==Zm8="), QByteArray::fromHex("660666"));
}

TEST(KestrelBase64, FinalGroupsGiveOneOrTwoBytesAndALoneCharacterNothing) {
    EXPECT_EQ(KestrelBase64Decode("Zg"), QByteArray("f"));
    EXPECT_EQ(KestrelBase64Decode("Zm8"), QByteArray("fo"));
    // The lone Y carries six bits, too few for a byte.
    EXPECT_EQ(KestrelBase64Decode("Zm9vY"), QByteArray("foo"));
    EXPECT_EQ(KestrelBase64Decode("===="), QByteArray());
}

TEST(KestrelBase64, NeverWritesPastTheBuffer) {
    for (qsizetype Capacity = 0; Capacity <= 7; ++Capacity) {
        std::array<char, 8> Buffer;
        Buffer.fill('#');
        const qsizetype Written = KestrelBase64Decode("Zm9vYmFy", Buffer.data(), Capacity);
        EXPECT_EQ(Written, std::min<qsizetype>(Capacity, 6));
        EXPECT_EQ(QByteArray(Buffer.data(), Written), QByteArray("foobar").left(Written));
        // The byte after the last one written must still hold the fill character. Written is at
        // most 6, so the index stays inside the 8 bytes.
        EXPECT_EQ(Buffer[Written], '#') << Capacity;
    }
}

}  // namespace
