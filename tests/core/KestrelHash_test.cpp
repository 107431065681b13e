#include "KestrelHash.h"

#include <gtest/gtest.h>

// Expected values from an independent calculation of the System V symbol hash.
TEST(KestrelElfHash, KnownValues) {
    const struct {
        QString Text;
        int Hash;
    } Cases[] = {
        {QString(), 0},
        {QStringLiteral("A"), 65},
        // Long enough that high nibbles are folded back many times.
        {QStringLiteral("abcdefghijklmnopqrstuvwxyz"), 0x08d1e00a},
        {QStringLiteral("TMyAlbatrosProject.TStudent"), 0x0ceb7374},
        {QStringLiteral("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"), 0x029bd8ad},
        // Hashed over UTF-8, not Latin-1 or UTF-16.
        {QStringLiteral("Größe ändern"), 0x0299b5ae},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text.toStdString());
        EXPECT_EQ(ElfHash(Case.Text), Case.Hash);
        EXPECT_EQ(HashString<TKestrelELFHash>(Case.Text), Case.Hash);
    }
}
