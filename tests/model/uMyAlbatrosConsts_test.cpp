/*
 * Compares every text of uMyAlbatrosConsts with the expected wording in a golden file.
 */
#include "uMyAlbatrosConsts.h"

#include "../golden/KestrelGolden.h"

#include <gtest/gtest.h>

TEST(uMyAlbatrosConsts, EveryTextMatchesTheGoldenFile) {
    ExpectTextsMatchGolden(uMyAlbatrosConsts::All(), QStringLiteral(KESTREL_GOLDEN_DIR "/model_texts.txt"));
}
