/*
 * Checks CRC-32 against known results, fed from memory in one or several pieces and from a stream.
 * Value gives the raw register, which starts with all bits set, so the tests invert it to get the
 * customary checksum.
 */
#include "KestrelCheckSum.h"

#include "KestrelExceptions.h"
#include "KestrelStreams.h"

#include <gtest/gtest.h>

namespace {

// Flips all 32 bits: 0xCADBBE3D becomes 0x352441C2 for abc.
uint32_t ConventionalCrc(const TKestrelCRC32& Crc) {
    return Crc.Value() ^ 0xFFFFFFFFu;
}

}  // namespace

TEST(KestrelCRC32, RegisterAndConventionalValue) {
    TKestrelCRC32 Crc;
    EXPECT_EQ(Crc.Value(), 0xFFFFFFFFu);
    Crc.Update("abc", 3);
    EXPECT_EQ(Crc.Value(), 0xCADBBE3Du);
    EXPECT_EQ(ConventionalCrc(Crc), 0x352441C2u);

    Crc.Reset();
    Crc.Update("123456789", 9);
    EXPECT_EQ(ConventionalCrc(Crc), 0xCBF43926u);
}

TEST(KestrelCRC32, UpdatesContinueTheRegisterUntilReset) {
    TKestrelCRC32 Crc;
    Crc.Update("1234", 4);
    Crc.Update("", 0);
    Crc.Update("56789", 5);
    EXPECT_EQ(ConventionalCrc(Crc), 0xCBF43926u);
    // Calculate receives the start register as an argument, so what this object has taken in
    // before does not matter.
    EXPECT_EQ(Crc.Calculate("abc", 3, 0xFFFFFFFFu), 0xCADBBE3Du);
}

TEST(KestrelCRC32, UpdateFromStreamReadsFromPositionInChunks) {
    // 9 bytes of data after a 3-byte prefix; chunk sizes ending short, exactly and past the end.
    for (const int BufSize : {1, 2, 4, 9, 100}) {
        SCOPED_TRACE(BufSize);
        TKestrelMemoryStream Stream(QByteArray("xyz123456789"));
        Stream.SetPosition(3);
        TKestrelCRC32 Crc;
        Crc.Update(Stream, BufSize);
        EXPECT_EQ(ConventionalCrc(Crc), 0xCBF43926u);
        // 3 + 9: reading goes on to the end of the stream, also when the last chunk is short, as
        // with 4, 4 and 1 bytes.
        EXPECT_EQ(Stream.GetPosition(), 12);
    }
}

TEST(KestrelCRC32, UpdateFromStreamRejectsEmptyBuffer) {
    TKestrelMemoryStream Stream(QByteArray("abc"));
    TKestrelCRC32 Crc;
    EXPECT_THROW(Crc.Update(Stream, 0), EArgumentOutOfRangeException);
    EXPECT_EQ(Crc.Value(), 0xFFFFFFFFu);
}
