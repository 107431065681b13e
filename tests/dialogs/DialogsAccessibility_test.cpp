/*
 * Checks what a screen reader is told about the dialogs. The walk functions collect controls
 * without a name and labels without a linked editor, and both lists have to come back empty. The
 * password test types into the editor and reads it back through Qt's accessibility interface
 * instead. The spell-check dialog has a fixture of its own because it needs an installed
 * dictionary.
 */
#include "../forms/KestrelAccessibilityWalk.h"
#include "../forms/KestrelGuiTestEnv.h"
#include "DialogTestSupport.h"
#include "SpellTestSettings.h"
#include "fBatchCertificateDataDialog.h"
#include "fCertificateCommentDialog.h"
#include "fPasswordDialog.h"
#include "fRechtschreibungDialog.h"
#include "fSpellCheckDialog.h"
#include "fZeugnisbeurteilungDialog.h"
#include "mLookup.h"
#include "uOptions.h"
#include "uProject.h"
#include "uSampleData.h"
#include "uSpellDictionary.h"
#include "uSpellEditor.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// Everything a screen reader meets in a shown dialog has a name, and every label names its editor.
void ExpectAccessible(QWidget& Dialog, const char* What) {
    Dialog.show();
    EXPECT_FALSE(KestrelAccessibleName(&Dialog).isEmpty()) << What;
    // Joining the findings and comparing them with an empty string makes a failure print the
    // offending controls themselves, two of them as "a|b", rather than a bare count.
    EXPECT_EQ(KestrelUnnamedControls(&Dialog).join(u'|').toStdString(), "") << What;
    EXPECT_EQ(KestrelUnlinkedLabels(&Dialog).join(u'|').toStdString(), "") << What;
    Dialog.hide();
}

TEST(DialogsAccessibility, EveryDialogNamesAllItsControls) {
    const auto Texts = CatalogModel({"Token", "Description"}, {{"A1", "Erster Satz."}});
    const auto Comments =
        CatalogModel({"Token", "Position", "Attribute", "Description"}, {{"B1", "2", "AG", "AG."}});
    {
        TKestrelOwnedDialog<TZeugnisbeurteilungDialog> Dialog(
            KestrelCreateForm<TZeugnisbeurteilungDialog>(Texts.get()));
        ExpectAccessible(*Dialog, "Zeugnisbeurteilung");
    }
    {
        TKestrelOwnedDialog<TCertificateCommentDialog> Dialog(
            KestrelCreateForm<TCertificateCommentDialog>(Comments.get()));
        ExpectAccessible(*Dialog, "Zeugnisbemerkung");
    }
    {
        TPasswordDialog Dialog;
        ExpectAccessible(Dialog, "Kennwort");
    }
    {
        TMyAlbatrosOptions Options;
        TRechtschreibungDlg Dialog(Options);
        ExpectAccessible(Dialog, "Rechtschreibung");
    }
    // The lookup module is created on the project, so the project is declared first and the module
    // is freed before the test ends and the project goes.
    const TKestrelOwned<TMyAlbatrosProject> Project = KestrelMakeOwned<TMyAlbatrosProject>();
    GenerateSampleData(*Project, 5, 3);
    CreateLookupModule(Project.get());
    {
        TBatchCertificateDataDialog Dialog(*Project);
        Dialog.ConfigureDataPage();
        ExpectAccessible(Dialog, "Sammelzuweisung, Schüler");
        // ExpectAccessible has hidden the dialog, so it is shown again before the wizard moves on
        // to its second page.
        Dialog.show();
        Dialog.next();
        ExpectAccessible(Dialog, "Sammelzuweisung, Daten");
    }
    FreeLookupModule();
}

// The password never reaches a screen reader: neither as the editor's value nor through its text.
TEST(DialogsAccessibility, ThePasswordIsNeverExposed) {
    TPasswordDialog Dialog;
    Dialog.show();
    QTest::keyClicks(Dialog.PasswordEdit(), QStringLiteral("Geheim42"));
    QAccessibleInterface* Editor = QAccessible::queryAccessibleInterface(Dialog.PasswordEdit());
    ASSERT_NE(Editor, nullptr);
    EXPECT_FALSE(Editor->text(QAccessible::Name).isEmpty());
    for (const QAccessible::Text Kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value}) {
        // Looking for the first six letters catches a partly exposed password as well as the full
        // "Geheim42".
        EXPECT_FALSE(Editor->text(Kind).contains(QStringLiteral("Geheim"))) << Kind;
    }
    QAccessibleTextInterface* Text = Editor->textInterface();
    ASSERT_NE(Text, nullptr);
    EXPECT_FALSE(Text->text(0, Text->characterCount()).contains(QStringLiteral("Geheim")));
    EXPECT_TRUE(Editor->state().passwordEdit);
}

// Gives the test a suite name of its own and inherits the SetUp of TSpellTest, which skips it
// where the dictionary is missing.
class DialogsSpellAccessibility : public TSpellTest {};

TEST_F(DialogsSpellAccessibility, TheSpellCheckDialogNamesAllItsControls) {
    TSpellDictionary Dictionary(FSettings.DictionaryFileName, FSettings.AffixFileName,
                                FSettings.UserDictionaryFileName);
    QPlainTextEdit Editor(QStringLiteral("Der Schueler lernt."));
    TSpellCheckDialog Dialog(Editor.document(), Dictionary, {}, 0, TSpellEditor(&Editor));
    ExpectAccessible(Dialog, "Rechtschreibprüfung");
}

}  // namespace
