#include "KestrelDigest.h"

#include <gtest/gtest.h>

#include <algorithm>

// Data given in parts has the digest of the same data in one piece, for every kind; "abc" gives the
// published values.
TEST(KestrelDigest, PartsGiveTheDigestOfTheWhole) {
    const struct {
        TKestrelDigestKind Kind;
        const char* Abc;
    } Kinds[] = {
        {TKestrelDigestKind::dkMD5, "900150983cd24fb0d6963f7d28e17f72"},
        {TKestrelDigestKind::dkSHA1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {TKestrelDigestKind::dkSHA256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    };
    const QByteArray Data = QByteArray("Zeugnis ").repeated(100000);
    for (const auto& [Kind, Abc] : Kinds) {
        EXPECT_EQ(KestrelDigest(Kind, "abc").toHex(), Abc);
        TKestrelDigestBuilder Builder(Kind);
        for (qsizetype At = 0; At < Data.size(); At += 4099) {
            Builder.Add(QByteArrayView(Data).sliced(At, std::min<qsizetype>(4099, Data.size() - At)));
        }
        Builder.Add(QByteArrayView());
        EXPECT_EQ(Builder.Result(), KestrelDigest(Kind, Data));
    }
}
