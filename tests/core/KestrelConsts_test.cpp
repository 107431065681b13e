#include "KestrelConsts.h"

#include <gtest/gtest.h>

TEST(KestrelFormat, ReplacesPlaceholdersInOrder) {
    EXPECT_EQ(KestrelFormat(QStringLiteral("Systemfehler (Fehlercode: %d).\r\n%s"), {5, QStringLiteral("x")}),
              QStringLiteral("Systemfehler (Fehlercode: 5).\r\nx"));
    EXPECT_EQ(KestrelFormat(QStringLiteral("100%% %s %d"), {QStringLiteral("a")}), QStringLiteral("100% a %d"));
    EXPECT_EQ(KestrelFormat(QStringLiteral("%x"), {255}), QStringLiteral("FF"));
}
