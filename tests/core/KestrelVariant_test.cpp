/*
 * Checks when variants count as null, as numbers or as the same value, including pairs of
 * different types.
 */
#include "KestrelVariant.h"

#include <gtest/gtest.h>

TEST(KestrelVariant, NullAndSamenessFollowTheGridsRules) {
    EXPECT_TRUE(KestrelVarIsNull(QVariant()));
    // An empty text is a value, not null, just as the 0 further down differs from null.
    EXPECT_FALSE(KestrelVarIsNull(QVariant(QStringLiteral(""))));
    EXPECT_TRUE(KestrelVarSame(QVariant(), QVariant()));
    EXPECT_TRUE(KestrelVarSame(QVariant(3), QVariant(3.0)));
    EXPECT_TRUE(KestrelVarSame(QVariant(QStringLiteral("J")), QVariant(QStringLiteral("J"))));
    EXPECT_FALSE(KestrelVarSame(QVariant(0), QVariant()));
    EXPECT_FALSE(KestrelVarSame(QVariant(3), QVariant(4)));
    EXPECT_TRUE(KestrelVarIsNumber(QVariant(2.5f)));
    EXPECT_FALSE(KestrelVarIsNumber(QVariant(QStringLiteral("3"))));
    // A text and a number compare as texts.
    EXPECT_TRUE(KestrelVarSame(QVariant(QStringLiteral("3")), QVariant(3)));
    // The number 3 becomes the text 3, which is not 3.0, although the numbers would be equal.
    EXPECT_FALSE(KestrelVarSame(QVariant(QStringLiteral("3.0")), QVariant(3)));
}
