#include "KestrelStringPool.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

QByteArray Utf8Of(const QString& Text) {
    return Text.toUtf8();
}

}  // namespace

// A repeated text comes back as the same shared string, in either form; what it hands out is always
// the text asked for, also when many different texts compete for the slots.
TEST(KestrelStringPool, RepeatsAreSharedAndEveryResultIsTheTextAskedFor) {
    TKestrelStringPool Pool;
    const QString Subject = QStringLiteral("Mathematik für Anfänger");
    const QString First = Pool.FromUtf16(Subject);
    EXPECT_EQ(First, Subject);
    EXPECT_TRUE(First.isSharedWith(Pool.FromUtf16(QStringView(Subject))));
    const QString FromBytes = Pool.FromUtf8(Utf8Of(Subject));
    EXPECT_EQ(FromBytes, Subject);
    EXPECT_TRUE(FromBytes.isSharedWith(Pool.FromUtf8(Utf8Of(Subject))));

    QList<QString> Texts;
    for (int Index = 0; Index < 20000; ++Index) {
        Texts.append(QStringLiteral("Schüler %1").arg(Index));
    }
    for (int Round = 0; Round < 2; ++Round) {
        for (const QString& Text : Texts) {
            ASSERT_EQ(Pool.FromUtf16(Text), Text);
            ASSERT_EQ(Pool.FromUtf8(Utf8Of(Text)), Text);
        }
    }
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
