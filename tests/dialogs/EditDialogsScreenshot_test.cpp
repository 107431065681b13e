// Grabs the assessment, certificate comment and batch dialogs over a whole-school file as PNGs when
// MYALBATROS_SCREENSHOT_DIR names a folder; skipped otherwise.
#include "fBatchCertificateDataDialog.h"
#include "fCertificateCommentDialog.h"
#include "fZeugnisbeurteilungDialog.h"

#include "../forms/KestrelGuiTestEnv.h"
#include "DialogTestSupport.h"
#include "KestrelEditors.h"
#include "KestrelMemTableModel.h"
#include "uProject.h"
#include "uSampleData.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QtTest/QTest>

namespace {

class TEditDialogsScreenshot : public testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so a run without the folder does not generate the large
        // project. TearDown still runs after a skip, which means FreeLookupModule is then called
        // without a module having been created.
        FFolder = qEnvironmentVariable("MYALBATROS_SCREENSHOT_DIR");
        if (FFolder.isEmpty()) {
            GTEST_SKIP() << "MYALBATROS_SCREENSHOT_DIR not set";
        }
        GenerateSampleData(*FProject, 2000, 1);
        CreateLookupModule(FProject.get());
    }
    void TearDown() override { FreeLookupModule(); }

    // Waits until the window is on the screen and handles pending events, so that the grab has its
    // layout and content. A failed wait leaves only this function; the test itself goes on with
    // its next step.
    void Save(QWidget& Window, const char* Name) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
        QApplication::processEvents();
        EXPECT_TRUE(Window.grab().save(QDir(FFolder).filePath(QString::fromLatin1(Name))));
    }

    QString FFolder;
    TKestrelOwned<TMyAlbatrosProject> FProject = KestrelMakeOwned<TMyAlbatrosProject>();
};

}  // namespace

TEST_F(TEditDialogsScreenshot, AssessmentAndCommentDialogs) {
    // The catalog model is declared before the dialog that gets a pointer to it, so it is
    // destroyed after the dialog. The same order is kept for the comments below.
    const auto Texts = CreateCatalogModel(TLookupModule::tZeugnisbeurteilungen, {"Token", "Description"});
    TKestrelOwnedDialog<TZeugnisbeurteilungDialog> Assessment(
        KestrelCreateForm<TZeugnisbeurteilungDialog>(Texts.get()));
    Assessment->SetSubjectText(QStringLiteral("Deutsch"));
    Assessment->SetBeurteilung(QStringLiteral("Arbeitet im Unterricht aufmerksam mit.\r\n"));
    Assessment->show();
    SelectRows(*Assessment->CatalogGrid(), {0, 2});
    // Works on the current grid selection, so the rows have to be selected first, here the first
    // and the third.
    Assessment->AddSelectedCatalogTexts();
    Save(*Assessment, "assessment-dialog.png");

    const auto Comments = CreateCatalogModel(TLookupModule::tCertificateComments,
                                             {"Token", "Position", "Attribute", "Description"});
    TKestrelOwnedDialog<TCertificateCommentDialog> Comment(
        KestrelCreateForm<TCertificateCommentDialog>(Comments.get()));
    Comment->SetComment(0, QString(), QString());
    Comment->show();
    SelectRows(*Comment->CatalogGrid(), {1});
    Comment->AddSelectedCatalogTexts();
    Save(*Comment, "certificate-comment-dialog.png");
}

TEST_F(TEditDialogsScreenshot, BatchDialogPages) {
    TBatchCertificateDataDialog Dialog(*FProject);
    ASSERT_TRUE(Dialog.ConfigureDataPage());
    Dialog.show();
    SelectRows(*Dialog.StudentsGrid(), {0, 1, 2, 5});
    Save(Dialog, "batch-dialog-students.png");
    Dialog.next();
    // A field is ticked before it gets its value, since the editor of an unticked field is
    // disabled and unticking clears it.
    Dialog.FieldCheck(QStringLiteral("Versetzt"))->setChecked(true);
    Dialog.FieldValueEditor(QStringLiteral("Versetzt"))->SetValue(QStringLiteral("J"));
    Dialog.FieldCheck(QStringLiteral("Abschluss1"))->setChecked(true);
    Dialog.FieldValueEditor(QStringLiteral("Abschluss1"))
        ->SetValue(LookupModule()->Abschluesse().Value(0, u"Token"));
    Dialog.FieldCheck(QStringLiteral("Zeugnisdatum"))->setChecked(true);
    // Dates are passed as a day count: 46050.0 is 28 January 2026.
    Dialog.FieldValueEditor(QStringLiteral("Zeugnisdatum"))->SetValue(46050.0);
    Save(Dialog, "batch-dialog-data.png");
}
