/*
 * Opens two dialogs under both values of one shared option and checks that each one's spell check
 * command is enabled to match.
 */
#include "fCatalogTextDialog.h"

#include "fCertificateCommentDialog.h"
#include "fZeugnisbeurteilungDialog.h"
#include "uOptions.h"

#include "../forms/KestrelGuiTestEnv.h"
#include "DialogTestSupport.h"

#include <QAction>

// Both dialogs derive from the catalog text dialog.
TEST(TCatalogTextDialog, TheSpellCheckCommandFollowsTheOptionsEachTimeADialogOpens) {
    TMyAlbatrosOptions& Options = MyAlbatrosOptions();
    const bool Old = Options.RechtschreibungAktiv();
    for (const bool Active : {false, true}) {
        Options.SetRechtschreibungAktiv(Active);
        // Created after the option is set, so a state fixed at creation would show here.
        TKestrelOwnedDialog<TZeugnisbeurteilungDialog> Assessment(
            KestrelCreateForm<TZeugnisbeurteilungDialog>(nullptr));
        TKestrelOwnedDialog<TCertificateCommentDialog> Comment(
            KestrelCreateForm<TCertificateCommentDialog>(nullptr));
        EXPECT_EQ(Assessment->CheckSpellingCommand()->isEnabled(), Active);
        EXPECT_EQ(Comment->CheckSpellingCommand()->isEnabled(), Active);
    }
    // The options object outlives this test, so the former value is put back.
    Options.SetRechtschreibungAktiv(Old);
}
