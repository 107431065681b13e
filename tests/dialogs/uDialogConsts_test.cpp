/*
 * Compares the texts from uDialogConsts::All() with the golden file dialogs_texts.txt.
 */
#include "uDialogConsts.h"

#include "../golden/KestrelGolden.h"

TEST(uDialogConsts, EveryTextMatchesTheGoldenFile) {
    ExpectTextsMatchGolden(uDialogConsts::All(), QStringLiteral(KESTREL_GOLDEN_DIR "/dialogs_texts.txt"));
}
