/*
 * Drives the certificate comment dialog in two ways. Some tests create the form directly, fill it
 * with SetComment and read its widgets. Others go through Execute, which starts the modal function
 * and lets a callback play the teacher, then compares what came back with what was passed in. The
 * placement tests open dialogs one after another on one storage object, so each dialog has to be
 * destroyed before the stored values are read. The last test replaces the hand-made catalog with
 * the lookup module of a generated project.
 */
#include "fCertificateCommentDialog.h"

#include "../core/KestrelPreferencesTestEnv.h"
#include "../forms/KestrelGuiTestEnv.h"
#include "../forms/KestrelInput.h"
#include "DialogTestSupport.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>
#include "KestrelEditors.h"
#include "uProject.h"
#include "uSampleData.h"

namespace {

using TDialog = TKestrelOwnedDialog<TCertificateCommentDialog>;
using TAnswer = std::function<void(TCertificateCommentDialog&)>;

// The two rows differ in every column, so position and attribute reveal which row was taken last.
// The caller owns the model and must keep it alive while a dialog shows it.
std::unique_ptr<QStandardItemModel> StandardComments() {
    return CatalogModel({"Token", "Position", "Attribute", "Description"},
                        {{"B1", "2", "AG", "Nahm an der AG teil."}, {"B2", "5", "SOZ", "Engagiert."}});
}

// Carries the values into the dialog and back out again. An initialiser with three values, such as
// {3, "AG", "Text"}, leaves Result at false until Execute fills it.
struct TComment {
    int32_t Position;
    QString Attribute;
    QString Description;
    bool Result = false;
};

// Comment is a copy, and its fields are what the dialog function may overwrite. Returning that
// copy shows exactly what was written back, or that nothing was. Answer has to be handed over
// beforehand, because the modal call does not return until the dialog has closed.
TComment Execute(TComment Comment, const TAnswer& Answer, bool ReadOnly = false) {
    Comment.Result = RunModal<TCertificateCommentDialog>(
        [&] {
            return ExecuteCertificateCommentDialog(Comment.Position, Comment.Attribute, Comment.Description,
                                                   nullptr, ReadOnly);
        },
        Answer);
    return Comment;
}

}  // namespace

TEST(TCertificateCommentDialog, ShowsItsCaptionButtonsAndSizeLimits) {
    TDialog Dialog(KestrelCreateForm<TCertificateCommentDialog>(nullptr));
    EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("Zeugnisbemerkung"));
    EXPECT_EQ(Dialog->minimumSize(), QSize(800, 600));
    EXPECT_EQ(Dialog->maximumSize(), QSize(1024, 768));
    EXPECT_EQ(Dialog->OKButton()->text(), QStringLiteral("OK"));
    EXPECT_TRUE(Dialog->OKButton()->isDefault());
    EXPECT_EQ(Dialog->CancelButton()->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(Dialog->StorageKey(), QStringLiteral("Dialogs\\CertificateCommentsDialog"));
    EXPECT_TRUE(Dialog->StorePlacement());
}

TEST(TCertificateCommentDialog, TabLeadsThroughTheEditorsToTheButtonsAndTheCatalog) {
    TDialog Dialog(KestrelCreateForm<TCertificateCommentDialog>(nullptr));
    // Six widgets give five steps to compare. Where Tab leads from the catalog grid is not
    // checked.
    const QWidget* Chain[] = {Dialog->PositionEdit(), Dialog->AttributeEdit(), Dialog->DescriptionMemo(),
                              Dialog->OKButton(),     Dialog->CancelButton(),  Dialog->CatalogGrid()};
    for (size_t Index = 0; Index + 1 < std::size(Chain); ++Index) {
        const QWidget* Next = Chain[Index]->nextInFocusChain();
        // Qt's focus chain also holds widgets that take no focus and widgets that pass it on to a
        // proxy. They are stepped over, as the raw chain would not match the stops a teacher sees.
        while (Next->focusPolicy() == Qt::NoFocus || Next->focusProxy()) {
            Next = Next->nextInFocusChain();
        }
        EXPECT_EQ(Next, Chain[Index + 1]) << Index;
    }
}

// Each case: the position passed in and the position the editor opens with.
TEST(ExecuteCertificateCommentDialog, OpensWithThePositionWhenAboveZeroElseWithZero) {
    const int32_t Cases[][2] = {{-1, 0}, {0, 0}, {3, 3}};
    for (const auto& Case : Cases) {
        const TComment Result = Execute({Case[0], "AG", "Text"}, [&](TCertificateCommentDialog& Dialog) {
            EXPECT_EQ(Dialog.PositionEdit()->Value().toInt(), Case[1]);
            EXPECT_EQ(Dialog.AttributeEdit()->text(), QStringLiteral("AG"));
            EXPECT_EQ(Dialog.DescriptionMemo()->toPlainText(), QStringLiteral("Text"));
            KestrelInput::Click(Dialog.OKButton());
        });
        EXPECT_TRUE(Result.Result);
        // For -1 the editor opens with 0 and OK writes that 0 back, so confirming without an edit
        // still changes a negative position.
        EXPECT_EQ(Result.Position, Case[1]);
    }
}

TEST(ExecuteCertificateCommentDialog, OKReturnsTheEditedValuesAndTheTextAsTyped) {
    // The button and the command are separate ways to confirm, and both must give the same
    // results.
    const TAnswer Answers[] = {
        [](TCertificateCommentDialog& Dialog) { KestrelInput::Click(Dialog.OKButton()); },
        [](TCertificateCommentDialog& Dialog) { KestrelInput::Click(Dialog.SaveAndCloseCommand()); },
    };
    for (const TAnswer& Confirm : Answers) {
        const TComment Result = Execute({-1, "", ""}, [&](TCertificateCommentDialog& Dialog) {
            // The editor already shows 0 for the -1 passed in, so the 4 has to replace that digit,
            // not join it.
            KestrelInput::TypeOver(Dialog.PositionEdit(), QStringLiteral("4"));
            // Twelve keys go in. The first eight stay and the last four, 2345, are refused.
            QTest::keyClicks(Dialog.AttributeEdit(), QStringLiteral("MERKMAL12345"));
            QTest::keyClicks(Dialog.DescriptionMemo(), QStringLiteral("Zeile"));
            // Return inside the memo adds a line instead of confirming the dialog. The trailing
            // break is kept and comes back as CR LF, not as the single line feed Qt uses
            // internally.
            QTest::keyClick(Dialog.DescriptionMemo(), Qt::Key_Return);
            Confirm(Dialog);
        });
        EXPECT_TRUE(Result.Result);
        EXPECT_EQ(Result.Position, 4);
        EXPECT_EQ(Result.Attribute, QStringLiteral("MERKMAL1"));  // at most eight characters
        EXPECT_EQ(Result.Description, QStringLiteral("Zeile\r\n"));
    }
}

TEST(ExecuteCertificateCommentDialog, CancellingKeepsTheArguments) {
    const TAnswer Answers[] = {
        [](TCertificateCommentDialog& Dialog) { KestrelInput::Click(Dialog.CancelButton()); },
        [](TCertificateCommentDialog& Dialog) { KestrelInput::Click(Dialog.CloseCommand()); },
    };
    for (const TAnswer& Cancel : Answers) {
        // Text and position are both edited before cancelling, so finding 7 and "Alt" afterwards
        // shows that edits never reach the arguments before a confirmation.
        const TComment Result = Execute({7, "AG", "Alt"}, [&](TCertificateCommentDialog& Dialog) {
            QTest::keyClicks(Dialog.DescriptionMemo(), QStringLiteral("neu"));
            KestrelInput::TypeOver(Dialog.PositionEdit(), QStringLiteral("1"));
            // The changes are given up on purpose.
            PressInNextMessageBox(QMessageBox::No);
            // The answer has to be arranged before this call. A question raised while cancelling
            // runs its own event loop, so code after this line could not answer it.
            Cancel(Dialog);
        });
        EXPECT_FALSE(Result.Result);
        EXPECT_EQ(Result.Position, 7);
        EXPECT_EQ(Result.Attribute, QStringLiteral("AG"));
        EXPECT_EQ(Result.Description, QStringLiteral("Alt"));
    }
}

// Texts are joined in the order the rows are listed, with CR LF between them and none in front
// when the memo was empty. Rows {1, 0} therefore start with "Engagiert." and end with row 0, whose
// position 2 and attribute AG win. With no row selected, the dialog keeps what it had.
TEST(TCertificateCommentDialog, PickingCatalogCommentsAppendsTheirTextsAndTakesTheLastOnesPosition) {
    const struct {
        const char* Memo;
        std::initializer_list<int> Rows;
        const char* Text;
        int Position;
        const char* Attribute;
    } Cases[] = {
        {"", {0, 1}, "Nahm an der AG teil.\r\nEngagiert.", 5, "SOZ"},
        {"", {1, 0}, "Engagiert.\r\nNahm an der AG teil.", 2, "AG"},
        {"Eigenes", {1}, "Eigenes\r\nEngagiert.", 5, "SOZ"},
        {"Eigenes", {}, "Eigenes", 9, "X"},
    };
    // Declared outside the loop so that the model outlives each dialog that shows it.
    const auto Catalog = StandardComments();
    for (const auto& Case : Cases) {
        TDialog Dialog(KestrelCreateForm<TCertificateCommentDialog>(Catalog.get()));
        // 9 and X occur in no catalog row, so it is plain afterwards whether a pick replaced them.
        Dialog->SetComment(9, QStringLiteral("X"), QString::fromUtf8(Case.Memo));
        Dialog->show();
        SelectRows(*Dialog->CatalogGrid(), Case.Rows);
        KestrelInput::Click(Dialog->AddCommand());
        EXPECT_EQ(MemoText(*Dialog->DescriptionMemo()), QString::fromUtf8(Case.Text)) << Case.Memo;
        EXPECT_EQ(Dialog->PositionEdit()->Value().toInt(), Case.Position);
        EXPECT_EQ(Dialog->AttributeEdit()->text(), QString::fromUtf8(Case.Attribute));
    }
}

// Tries the editors, the buttons, the keys and a direct accept in turn, since each is a separate
// way by which a change could get through.
TEST(ExecuteCertificateCommentDialog, AReadOnlyDialogRefusesChanges) {
    const TComment Result = Execute(
        {3, "AG", "Alt"},
        [](TCertificateCommentDialog& Dialog) {
            EXPECT_TRUE(Dialog.PositionEdit()->isReadOnly());
            EXPECT_TRUE(Dialog.AttributeEdit()->isReadOnly());
            EXPECT_TRUE(Dialog.DescriptionMemo()->isReadOnly());
            EXPECT_FALSE(Dialog.OKButton()->isEnabled());
            EXPECT_FALSE(Dialog.AddCommand()->isEnabled());
            // Neither the keys that save nor an accept from the program take the text.
            QTest::keyClick(&Dialog, Qt::Key_Return, Qt::ControlModifier);
            QTest::keyClick(Dialog.DescriptionMemo(), Qt::Key_Return);
            EXPECT_TRUE(Dialog.isVisible());
            // Called directly, past the disabled button. The function must still report false, so
            // the read-only rule cannot rest on the button's state alone.
            Dialog.accept();
        },
        true);
    EXPECT_FALSE(Result.Result);
    EXPECT_EQ(Result.Description, QStringLiteral("Alt"));
}

TEST(ExecuteCertificateCommentDialog, APositionClearedWithDeleteIsConfirmedAsZero) {
    const TComment Result = Execute({3, "AG", "Text"}, [](TCertificateCommentDialog& Dialog) {
        Dialog.PositionEdit()->setFocus();
        QTest::keyClick(Dialog.PositionEdit(), Qt::Key_Delete);
        // The editor tells an empty value from zero. Only the confirmed result turns empty into 0,
        // and the 3 passed in must not survive.
        EXPECT_TRUE(Dialog.PositionEdit()->IsNull());
        KestrelInput::Click(Dialog.OKButton());
    });
    EXPECT_TRUE(Result.Result);
    EXPECT_EQ(Result.Position, 0);
}

// The limit of eight holds for typing, not for loaded text. A plain maximum length on the line
// edit would cut these ten characters when the text is set, and a mere OK would then lose data.
TEST(TCertificateCommentDialog, AnAttributeFromTheFileLongerThanEightCharactersIsKeptWhole) {
    TDialog Dialog(KestrelCreateForm<TCertificateCommentDialog>(nullptr));
    Dialog->SetComment(1, QStringLiteral("ZEHNZEICHN"), QString());
    Dialog->show();
    KestrelInput::Click(Dialog->OKButton());
    EXPECT_EQ(Dialog->Attribute(), QStringLiteral("ZEHNZEICHN"));
}

// A key is refused while the text has eight or more characters. From the ten of "ZEHNZEICHN", one
// Backspace leaves nine, so X is refused. Three leave "ZEHNZEI" with seven, so X fits as the
// eighth and a following Y does not. Text that is already too long may shrink but is never cut by
// the refused key.
TEST(TCertificateCommentDialog, TypingNeverMakesTheAttributeLongerThanEightCharacters) {
    const struct {
        const char* Given;
        // Keys typed at the end of the text; '<' is Backspace.
        const char* Typed;
        const char* Shown;
    } Cases[] = {
        {"ACHTZEIC", "H", "ACHTZEIC"},      {"AG", "1234567", "AG123456"},
        {"ZEHNZEICHN", "X", "ZEHNZEICHN"},  {"ZEHNZEICHN", "<X", "ZEHNZEICH"},
        {"ZEHNZEICHN", "<<<X", "ZEHNZEIX"}, {"ZEHNZEICHN", "<<<XY", "ZEHNZEIX"},
    };
    for (const auto& Case : Cases) {
        TDialog Dialog(KestrelCreateForm<TCertificateCommentDialog>(nullptr));
        Dialog->SetComment(1, QString::fromUtf8(Case.Given), QString());
        Dialog->show();
        QLineEdit* Edit = Dialog->AttributeEdit();
        Edit->setFocus();
        // Puts the cursor at the end without a selection. Otherwise the first key could replace
        // selected text instead of adding to it.
        Edit->end(false);
        // Keys go in one by one because '<' has to become a real Backspace press between the
        // letters.
        for (const char Key : std::string(Case.Typed)) {
            if (Key == '<') {
                QTest::keyClick(Edit, Qt::Key_Backspace);
            } else {
                QTest::keyClicks(Edit, QString(QChar(Key)));
            }
        }
        EXPECT_EQ(Edit->text(), QString::fromUtf8(Case.Shown)) << Case.Given << " + " << Case.Typed;
    }
}

class TCertificateCommentPlacement : public KestrelPreferencesEnvironment {};

TEST_F(TCertificateCommentPlacement, IsStoredUnderTheDialogsKey) {
    // Declared before the dialogs because they are given a pointer to it.
    TKestrelStorage Storage;
    Storage.SetLocation(cslRegistry);
    Storage.SetStorageType(cstUser);
    Storage.SetStoragePath(QStringLiteral("Software\\Test"));
    Storage.SetActive(true);
    {
        // The inner scope destroys this dialog, so its placement has to be in the storage before
        // the reads below.
        TDialog Dialog(KestrelCreateForm<TCertificateCommentDialog>(nullptr));
        Dialog->SetStorage(&Storage);
        Dialog->show();
        // 900 by 650 lies between the dialog's limits of 800 by 600 and 1024 by 768, so the size
        // is not clamped and can be compared exactly.
        Dialog->setGeometry(QRect(40, 50, 900, 650));
    }
    const QString Key = QStringLiteral("Dialogs\\CertificateCommentsDialog");
    // -1 is the default for a missing entry, so any other number shows that the value was written.
    for (const char* Name : {"FormLeft", "FormTop", "FormRight", "FormBottom", "FormState"}) {
        EXPECT_NE(Storage.ReadInteger(Key, QString::fromLatin1(Name), -1), -1) << Name;
    }
    TDialog Dialog(KestrelCreateForm<TCertificateCommentDialog>(nullptr));
    // Set before show, so that the stored placement is known when the window opens. No geometry is
    // set on this dialog, so a match can come only from the storage.
    Dialog->SetStorage(&Storage);
    Dialog->show();
    EXPECT_EQ(Dialog->geometry(), QRect(40, 50, 900, 650));
}

// Looks for drift: an error of a few pixels per opening, easily missed once, would move or resize
// the window a little further each time.
TEST_F(TCertificateCommentPlacement, TenOpeningsLeaveItWhereAndAsLargeAsItWas) {
    TKestrelStorage Storage;
    Storage.SetLocation(cslRegistry);
    Storage.SetStorageType(cstUser);
    Storage.SetStoragePath(QStringLiteral("Software\\Test"));
    Storage.SetActive(true);
    const QString Key = QStringLiteral("Dialogs\\CertificateCommentsDialog");
    // Reads the five values in a fixed order, which the test relies on when it takes First[0] as
    // left and First[1] as top.
    const auto Stored = [&] {
        QList<int> Values;
        for (const char* Name : {"FormLeft", "FormTop", "FormRight", "FormBottom", "FormState"}) {
            Values << Storage.ReadInteger(Key, QString::fromLatin1(Name), -1);
        }
        return Values;
    };
    {
        TDialog Dialog(KestrelCreateForm<TCertificateCommentDialog>(nullptr));
        Dialog->SetStorage(&Storage);
        Dialog->show();
        Dialog->setGeometry(QRect(60, 70, 880, 640));
    }
    const QList<int> First = Stored();
    for (int Opening = 0; Opening < 10; ++Opening) {
        TDialog Dialog(KestrelCreateForm<TCertificateCommentDialog>(nullptr));
        Dialog->SetStorage(&Storage);
        Dialog->show();
        // The window frame is known only once the window is on screen, so its position is not
        // compared before that.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Dialog.get()));
        // The stored corner is that of the frame, title bar included. Mixing it up with the corner
        // of the client area would shift the window at each opening.
        EXPECT_EQ(Dialog->frameGeometry().topLeft(), QPoint(First[0], First[1])) << Opening;
        QTest::keyClick(Dialog.get(), Qt::Key_Escape);
        EXPECT_FALSE(Dialog->isVisible());
        // Destroys the dialog now instead of at the end of the pass, so that anything it stores on
        // closing is included in the next comparison.
        Dialog.reset();
        // Compared with the first placement and not with the previous one, so small shifts cannot
        // add up unnoticed.
        EXPECT_EQ(Stored(), First) << Opening;
    }
}

TEST(ExecuteCertificateCommentDialog, OffersTheStandardCommentsOfTheCurrentLookupModule) {
    const TKestrelOwned<TMyAlbatrosProject> Project = KestrelMakeOwned<TMyAlbatrosProject>();
    GenerateSampleData(*Project, 3, 11, 2);
    CreateLookupModule(Project.get());
    const TKestrelMemTable& Comments = LookupModule()->CertificateComments();
    // Row 0 is picked and read below, so an empty table has to end the test here.
    ASSERT_GT(Comments.RecordCount(), 0);
    const TComment Result = Execute({-1, "", ""}, [&](TCertificateCommentDialog& Dialog) {
        const QAbstractItemModel& Grid = *Dialog.CatalogGrid()->model();
        ASSERT_EQ(Grid.columnCount(), 4);
        EXPECT_EQ(Grid.rowCount(), Comments.RecordCount());
        // Grid row 0 is later compared with table record 0, so the catalog has to keep the order
        // of the table.
        SelectRows(*Dialog.CatalogGrid(), {0});
        KestrelInput::Click(Dialog.AddCommand());
        KestrelInput::Click(Dialog.OKButton());
    });
    EXPECT_TRUE(Result.Result);
    EXPECT_EQ(Result.Description, Comments.Value(0, u"Description").toString());
    EXPECT_EQ(Result.Attribute, Comments.Value(0, u"Attribute").toString());
    EXPECT_EQ(Result.Position, Comments.Value(0, u"Position").toInt());
    // Released while the project it was created from still exists.
    FreeLookupModule();
}
