/*
 * Compares all texts of uAppConsts with the golden file app_texts.txt.
 */
#include "uAppConsts.h"

#include "../golden/KestrelGolden.h"

TEST(uAppConsts, EveryTextMatchesTheGoldenFile) {
    ExpectTextsMatchGolden(uAppConsts::All(), QStringLiteral(KESTREL_GOLDEN_DIR "/app_texts.txt"));
}
