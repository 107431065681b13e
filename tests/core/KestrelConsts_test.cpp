/*
 * Checks the printf-like formatter, then walks the list of resource strings for duplicate ids,
 * broken UTF-8 and differences from a golden file. One test installs a translation hook to see
 * which texts pass through it.
 */
#include "KestrelConsts.h"
#include "../golden/KestrelGolden.h"

#include <gtest/gtest.h>

#include <QSet>

TEST(KestrelFormat, ReplacesPlaceholdersInOrder) {
    EXPECT_EQ(KestrelFormat(QStringLiteral("Systemfehler (Fehlercode: %d).\r\n%s"), {5, QStringLiteral("x")}),
              QStringLiteral("Systemfehler (Fehlercode: 5).\r\nx"));
    // A placeholder without an argument stays in the text as it is.
    EXPECT_EQ(KestrelFormat(QStringLiteral("100%% %s %d"), {QStringLiteral("a")}),
              QStringLiteral("100% a %d"));
    EXPECT_EQ(KestrelFormat(QStringLiteral("%x"), {255}), QStringLiteral("FF"));
}

TEST(KestrelConsts, IdsAreUniqueAndTextsValidUtf8) {
    QSet<QString> Ids;
    for (const TKestrelResString* S : KestrelConsts::All()) {
        EXPECT_FALSE(Ids.contains(QString::fromLatin1(S->Id))) << S->Id;
        Ids.insert(QString::fromLatin1(S->Id));
        // Bad bytes would decode to replacement characters and come back different.
        EXPECT_EQ(QString::fromUtf8(S->Text).toUtf8(), QByteArray(S->Text)) << S->Id;
    }
}

namespace {
QString Shout(const QString& Text) {
    return Text.toUpper();
}
}  // namespace

TEST(KestrelConsts, OnlyResourceStringsPassTheTranslationHook) {
    SetResStringHook(&Shout);
    EXPECT_EQ(LoadResString(KestrelConsts::SUntitled), u"UNBENANNT");
    EXPECT_EQ(LoadResString(KestrelConsts::SCipherNotInitialized), u"Cipher not initialized");
    // The hook is global, so it must be removed or later tests would read upper-case texts.
    SetResStringHook(nullptr);
    EXPECT_EQ(LoadResString(KestrelConsts::SUntitled), u"Unbenannt");
}

TEST(KestrelConsts, EveryTextMatchesTheGoldenFile) {
    ExpectTextsMatchGolden(KestrelConsts::All(), QStringLiteral(KESTREL_GOLDEN_DIR "/core_texts.txt"));
}
