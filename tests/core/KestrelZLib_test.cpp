/*
 * Checks the compression and decompression streams against each other and against zlib's own
 * functions, in both directions. The helpers push data through in chunks of a chosen size, so that
 * chunk borders fall at many places in it. The remaining tests cover how the streams fail on
 * unfinished, truncated or damaged data, how far a read may go, and where the source stands
 * afterwards.
 */
#include "KestrelZLib.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QRandomGenerator>

namespace {

// Empty data skips the loop, so Finish alone has to produce a complete stream. With 2500 bytes and
// the default size the writes are 1000, 1000 and 500.
QByteArray Compress(const QByteArray& Data, qsizetype ChunkSize = 1000) {
    TKestrelMemoryStream Out;
    TKestrelZCompressionStream Z(Out);
    for (qsizetype I = 0; I < Data.size(); I += ChunkSize) {
        Z.WriteBuffer(Data.constData() + I, std::min(ChunkSize, Data.size() - I));
    }
    Z.Finish();
    return Out.Bytes();
}

QByteArray DecompressAll(TKestrelStream& Source, qint64 ChunkSize = 777) {
    TKestrelZDecompressionStream Z(Source);
    QByteArray Result;
    QByteArray Chunk(ChunkSize, Qt::Uninitialized);
    // A read of 0 bytes ends the loop. AtEnd then confirms that the compressed stream really was
    // complete; broken input is expected to throw from within Read instead.
    while (const qint64 N = Z.Read(Chunk.data(), ChunkSize)) {
        Result.append(Chunk.constData(), N);
    }
    EXPECT_TRUE(Z.AtEnd());
    return Result;
}

QByteArray Decompress(const QByteArray& Data) {
    TKestrelMemoryStream In(Data);
    return DecompressAll(In);
}

// Text-like data that compresses, and noise that does not.
QByteArray SampleData(qsizetype Size, bool Noise) {
    QByteArray Data(Size, Qt::Uninitialized);
    // The fixed seed yields the same noise in each run, so a failure can be repeated.
    QRandomGenerator Random(42);
    for (qsizetype I = 0; I < Size; ++I) {
        // The literal has 17 characters, so the index wraps before reaching its terminating null.
        Data[I] = Noise ? static_cast<char>(Random.bounded(256)) : "Albatros Zeugnis "[I % 17];
    }
    return Data;
}

}  // namespace

TEST(KestrelZLib, WritesZlibFormatThatZlibItselfReads) {
    // The sizes run from nothing to several hundred thousand bytes. In the last case a chunk of
    // 196608 is followed by one of 3392.
    struct {
        qsizetype Size;
        bool Noise;
        qsizetype Chunk;
    } const Cases[] = {
        {0, false, 1}, {1, false, 1}, {5000, false, 1}, {300000, false, 4096}, {200000, true, 65536 * 3}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Size);
        const QByteArray Data = SampleData(Case.Size, Case.Noise);
        const QByteArray Packed = Compress(Data, Case.Chunk);
        ASSERT_GE(Packed.size(), 2);
        // These two bytes are the zlib header: deflate with a 32 KB window, marked as compressed
        // at the highest level.
        EXPECT_EQ(static_cast<unsigned char>(Packed[0]), 0x78);
        EXPECT_EQ(static_cast<unsigned char>(Packed[1]), 0xDA);

        // At least one byte is allocated so that uncompress gets a real buffer even for the empty
        // case, where Length comes back as 0.
        QByteArray Unpacked(std::max<qsizetype>(Data.size(), 1), Qt::Uninitialized);
        uLongf Length = static_cast<uLongf>(Unpacked.size());
        ASSERT_EQ(
            uncompress(reinterpret_cast<Bytef*>(Unpacked.data()), &Length,
                       reinterpret_cast<const Bytef*>(Packed.constData()), static_cast<uLong>(Packed.size())),
            Z_OK);
        EXPECT_EQ(Unpacked.left(static_cast<qsizetype>(Length)), Data);
        EXPECT_EQ(Decompress(Packed), Data);
    }
}

TEST(KestrelZLib, ReadsWhatZlibItselfWrites) {
    const QByteArray Data = SampleData(100000, false);
    QByteArray Packed(static_cast<qsizetype>(compressBound(static_cast<uLong>(Data.size()))),
                      Qt::Uninitialized);
    // Length goes in as the capacity and comes out as the number of bytes written, hence the cut
    // with left below.
    uLongf Length = static_cast<uLongf>(Packed.size());
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(Packed.data()), &Length,
                        reinterpret_cast<const Bytef*>(Data.constData()), static_cast<uLong>(Data.size()), 1),
              Z_OK);
    EXPECT_EQ(Decompress(Packed.left(static_cast<qsizetype>(Length))), Data);
}

TEST(KestrelZLib, CompressionNeedsFinish) {
    TKestrelMemoryStream Out;
    {
        // The inner scope destroys the stream before Out is read, so the test also covers what the
        // destructor leaves behind.
        TKestrelZCompressionStream Z(Out);
        Z.WriteBuffer("abc", 3);
        // The position counts uncompressed bytes taken in, not bytes written to Out.
        EXPECT_EQ(Z.GetPosition(), 3);
        EXPECT_THROW(Z.Read(nullptr, 1), EKestrelZLibError);
        EXPECT_EQ(Z.GetSize(), -1);
    }
    // Without Finish the trailer is missing, so the output is no complete stream.
    TKestrelMemoryStream In(Out.Bytes());
    EXPECT_THROW(DecompressAll(In), EKestrelZLibError);

    TKestrelMemoryStream Finished;
    TKestrelZCompressionStream Z(Finished);
    Z.Finish();
    // A repeated Finish must be accepted, whereas writing after it must raise.
    Z.Finish();
    EXPECT_THROW(Z.WriteBuffer("x", 1), EKestrelZLibError);
    EXPECT_EQ(Decompress(Finished.Bytes()), QByteArray());
}

TEST(KestrelZLib, TruncatedDataRaisesAtEveryLength) {
    const QByteArray Packed = Compress(SampleData(3000, true));
    // Runs from no data at all up to one byte short, where just the last byte of the checksum is
    // missing.
    for (qsizetype Length = 0; Length < Packed.size(); ++Length) {
        SCOPED_TRACE(Length);
        TKestrelMemoryStream In(Packed.left(Length));
        EXPECT_THROW(DecompressAll(In), EKestrelZLibError);
    }
}

TEST(KestrelZLib, CorruptDataRaises) {
    const QByteArray Data = SampleData(2000, false);
    const QByteArray Packed = Compress(Data);
    for (qsizetype Position = 0; Position < Packed.size(); ++Position) {
        SCOPED_TRACE(Position);
        QByteArray Damaged = Packed;
        // Inverting all eight bits guarantees a changed byte. Damaged is a fresh copy per round,
        // so exactly one byte is wrong, be it in the header, the data or the checksum.
        Damaged[Position] = static_cast<char>(Damaged[Position] ^ 0xFF);
        TKestrelMemoryStream In(Damaged);
        EXPECT_THROW(DecompressAll(In), EKestrelZLibError);
    }
}

// A small stream that claims a lot: each read yields exactly what was asked, and nothing beyond it.
TEST(KestrelZLib, ReadsOfABombStayWithinTheBuffer) {
    const QByteArray Packed = Compress(QByteArray(20 * 1024 * 1024, '\0'), 1 << 20);
    ASSERT_LT(Packed.size(), 64 * 1024);
    TKestrelMemoryStream In(Packed);
    TKestrelZDecompressionStream Z(In);
    char Buffer[20];
    // The last four bytes act as a guard: the read asks for 16, so they must still be "x"
    // afterwards.
    std::fill(std::begin(Buffer), std::end(Buffer), 'x');
    EXPECT_EQ(Z.Read(Buffer, 16), 16);
    EXPECT_EQ(std::string(Buffer + 16, 4), "xxxx");
    // Seeking forward from 16 works, but going back to the start raises, and the total size is
    // reported as -1.
    EXPECT_EQ(Z.Seek(10 * 1024 * 1024, TKestrelSeekOrigin::soBeginning), 10 * 1024 * 1024);
    EXPECT_THROW(Z.Seek(0, TKestrelSeekOrigin::soBeginning), EKestrelZLibError);
    EXPECT_EQ(Z.GetSize(), -1);
    EXPECT_FALSE(Z.AtEnd());
}

TEST(KestrelZLib, LeavesTheSourceAfterTheCompressedData) {
    TKestrelMemoryStream In(Compress("payload") + "TAIL");
    // Reads of 3 take the seven bytes as 3, 3 and 1. Once the decompressor is gone, the source
    // must stand right behind the checksum, whatever was read ahead.
    EXPECT_EQ(DecompressAll(In, 3), "payload");
    char Tail[4];
    In.ReadBuffer(Tail, 4);
    EXPECT_EQ(std::string(Tail, 4), "TAIL");
}
