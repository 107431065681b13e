#include "KestrelStringPool.h"

#include <gtest/gtest.h>

namespace {

QByteArray Utf8Of(const QString& Text) {
    return Text.toUtf8();
}

}  // namespace

// A text that comes again is handed out as one shared string from then on, in either form; texts
// met once, however many, do not push it out; and every result is the text asked for.
TEST(KestrelStringPool, RepeatsAreSharedAndEveryResultIsTheTextAskedFor) {
    TKestrelStringPool Pool;
    const QString Subject = QStringLiteral("Mathematik für Anfänger");
    EXPECT_EQ(Pool.FromUtf16(Subject), Subject);
    const QString Shared = Pool.FromUtf16(QStringView(Subject));
    EXPECT_EQ(Shared, Subject);
    EXPECT_TRUE(Shared.isSharedWith(Pool.FromUtf16(Subject)));
    EXPECT_EQ(Pool.FromUtf8(Utf8Of(Subject)), Subject);
    const QString SharedFromBytes = Pool.FromUtf8(Utf8Of(Subject));
    EXPECT_TRUE(SharedFromBytes.isSharedWith(Pool.FromUtf8(Utf8Of(Subject))));

    for (int Index = 0; Index < 50000; ++Index) {
        const QString Text = QStringLiteral("Schüler %1").arg(Index);
        ASSERT_EQ(Pool.FromUtf16(Text), Text);
        ASSERT_EQ(Pool.FromUtf8(Utf8Of(Text)), Text);
    }
    EXPECT_TRUE(Shared.isSharedWith(Pool.FromUtf16(Subject)));
    EXPECT_TRUE(SharedFromBytes.isSharedWith(Pool.FromUtf8(Utf8Of(Subject))));
}

// Empty and long texts bypass the slots; malformed UTF-8 decodes as without the pool, and bytes
// that decode alike but differ are not mistaken for each other.
TEST(KestrelStringPool, EdgeTextsComeBackAsWithoutThePool) {
    TKestrelStringPool Pool;
    EXPECT_TRUE(Pool.FromUtf16(QStringView()).isEmpty());
    EXPECT_TRUE(Pool.FromUtf8(QByteArrayView()).isEmpty());

    const QString Long(TKestrelStringPool::MaxPooledLength + 1, u'x');
    EXPECT_EQ(Pool.FromUtf16(Long), Long);
    EXPECT_FALSE(Pool.FromUtf16(Long).isSharedWith(Pool.FromUtf16(Long)));

    for (const QByteArray& Bytes :
         {QByteArray("\xC3"), QByteArray("\xFF"), QByteArray("a\xC3\x28"), QByteArray("\xED\xA0\x80")}) {
        EXPECT_EQ(Pool.FromUtf8(Bytes), QString::fromUtf8(Bytes)) << Bytes.toHex().constData();
        EXPECT_EQ(Pool.FromUtf8(Bytes), QString::fromUtf8(Bytes)) << Bytes.toHex().constData();
    }
}
