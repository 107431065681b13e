/*
 * Exercises an in-memory stream with one position shared by reading and writing, so the tests move
 * it back before they read or overwrite. Writes grow the stream and fill gaps with zeros. Reading
 * past the end gives a short count from Read but an exception from ReadBuffer and from CopyFrom
 * with an explicit count.
 */
#include "KestrelStreams.h"
#include "KestrelClasses.h"

#include <gtest/gtest.h>

TEST(KestrelMemoryStream, WritesGrowReadsStopAtTheEnd) {
    TKestrelMemoryStream S;
    S.WriteBuffer("hello", 5);
    // Position 3 lies inside "hello", so the three bytes replace "lo" and add one: 3 + 3 = 6.
    S.SetPosition(3);
    S.WriteBuffer("p!!", 3);
    EXPECT_EQ(S.GetSize(), 6);
    S.SetPosition(0);
    char Buffer[10] = {};
    EXPECT_EQ(S.Read(Buffer, 10), 6);
    EXPECT_EQ(QByteArray(Buffer, 6), "help!!");
    EXPECT_EQ(S.Read(Buffer, 1), 0);
    EXPECT_THROW(S.ReadBuffer(Buffer, 1), EKestrelReaderError);
}

TEST(KestrelMemoryStream, SizeCapacityExtractAndZero) {
    TKestrelMemoryStream S(4, 100);
    EXPECT_EQ(S.GetSize(), 4);
    EXPECT_GE(S.Capacity(), 100);
    EXPECT_EQ(S.Bytes(), QByteArray(4, '\0'));  // grown bytes read as zero
    S.SetPosition(0);
    S.WriteBuffer("abcd", 4);
    S.Zero();
    EXPECT_EQ(S.Bytes(), QByteArray(4, '\0'));
    S.SetPosition(10);  // writing past the end fills the gap with zeros
    S.WriteBuffer("x", 1);
    const QByteArray Block = S.Extract();
    EXPECT_EQ(Block, QByteArray(10, '\0') + "x");
    EXPECT_EQ(S.GetSize(), 0);
    EXPECT_EQ(S.GetPosition(), 0);
}

TEST(KestrelStream, CopyFromWholeSourceWhenCountIsZero) {
    TKestrelMemoryStream Source(QByteArray("0123456789"));
    Source.SetPosition(7);
    TKestrelMemoryStream Target;
    // A count of 0 ignores the source's position 7 and copies from its start, hence 10 bytes
    // rather than 3.
    EXPECT_EQ(Target.CopyFrom(Source, 0), 10);
    EXPECT_EQ(Target.Bytes(), "0123456789");
    Source.SetPosition(2);
    // From position 2 just 8 bytes remain, so asking for 9 throws.
    EXPECT_THROW(Target.CopyFrom(Source, 9), EKestrelReaderError);
}

// A rendered document goes into an empty memory stream without a copy; anywhere else it is written.
TEST(KestrelMemoryStreamBytes, AnEmptyStreamTakesTheBlockOver) {
    QByteArray Block("document");
    // Taken before the move, since Block no longer owns the data afterwards.
    const char* Where = Block.constData();
    TKestrelMemoryStream Empty;
    Empty.WriteBytes(std::move(Block));
    EXPECT_EQ(Empty.Memory(), Where);
    EXPECT_EQ(Empty.Bytes(), "document");
    EXPECT_EQ(Empty.GetPosition(), 8);
    TKestrelMemoryStream Holding(QByteArray("head:"));
    Holding.Seek(0, TKestrelSeekOrigin::soEnd);
    Holding.WriteBytes(QByteArray("tail"));
    EXPECT_EQ(Holding.Bytes(), "head:tail");
}
