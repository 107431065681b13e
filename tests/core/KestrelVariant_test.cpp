#include "KestrelVariant.h"

#include <gtest/gtest.h>

TEST(KestrelVariant, NullAndSamenessFollowTheGridsRules) {
    EXPECT_TRUE(KestrelIsNullValue(QVariant()));
    EXPECT_FALSE(KestrelIsNullValue(QVariant(QStringLiteral(""))));
    EXPECT_TRUE(KestrelSameValue(QVariant(), QVariant()));
    EXPECT_TRUE(KestrelSameValue(QVariant(3), QVariant(3.0)));
    EXPECT_TRUE(KestrelSameValue(QVariant(QStringLiteral("J")), QVariant(QStringLiteral("J"))));
    EXPECT_FALSE(KestrelSameValue(QVariant(0), QVariant()));
    EXPECT_FALSE(KestrelSameValue(QVariant(3), QVariant(4)));
    EXPECT_TRUE(KestrelIsNumberValue(QVariant(2.5f)));
    EXPECT_FALSE(KestrelIsNumberValue(QVariant(QStringLiteral("3"))));
    // A text and a number compare as texts.
    EXPECT_TRUE(KestrelSameValue(QVariant(QStringLiteral("3")), QVariant(3)));
    EXPECT_FALSE(KestrelSameValue(QVariant(QStringLiteral("3.0")), QVariant(3)));
}
