/*
 * Pins the storage's German message texts to their exact bytes, a few against literals written
 * here and the whole set that All() returns against a golden file.
 */
#include "KestrelDataStorageConsts.h"

#include "../golden/KestrelGolden.h"

#include <gtest/gtest.h>

// The texts the storage shows, byte for byte.
TEST(KestrelDataStorageConsts, TextsAreExact) {
    using namespace KestrelDataStorageConsts;
    // The umlauts are spelled as UTF-8 bytes, C3 B6 for ö, so the source encoding cannot alter the
    // comparison.
    EXPECT_EQ(
        QByteArray(SFileAccessDenied.Text),
        "Der Zugriff auf die Datei \"%s\" ist nicht m\xC3\xB6glich.\r\n\r\nEntweder Sie haben nicht die "
        "n\xC3\xB6tige Berechtigung oder auf die Datei wird durch einen anderen Prozess zugegriffen.");
    EXPECT_EQ(QByteArray(SXmlTagExpected.Text),
              "Knoten %s konnte nicht gelesen werden: XML-Tag \"%s\" erwartet.");
    EXPECT_EQ(QByteArray(SPathInvalid.Text), "Der Pfad \"%s\" ist ung\xC3\xBCltig.");
}

TEST(KestrelDataStorageConsts, EveryTextMatchesTheGoldenFile) {
    ExpectTextsMatchGolden(KestrelDataStorageConsts::All(),
                           QStringLiteral(KESTREL_GOLDEN_DIR "/storage_texts.txt"));
}
