/*
 * Tests the dialog that edits a report text in two ways. One group builds it with CreateDialog
 * around a small catalog model and inspects its widgets directly. The other runs it modally
 * through Execute, where a callback plays the user while the dialog is open, and the caller's
 * string and the returned bool are checked afterwards. Catalog texts travel from the selected grid
 * rows through the add command into the memo, and on OK from the memo to the caller. The
 * sample-data test must create the lookup module before the dialog runs and free it after its last
 * use.
 */
#include "fZeugnisbeurteilungDialog.h"

#include "uOptions.h"
#include "uProject.h"
#include "uSampleData.h"
#include "uSpellEditor.h"

#include "../forms/KestrelGuiTestEnv.h"
#include "../forms/KestrelInput.h"
#include "DialogTestSupport.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QtTest/QTest>

namespace {

using TDialog = TKestrelOwnedDialog<TZeugnisbeurteilungDialog>;

// The rows in StandardTexts give their values in this order, so column 1 holds the sentence that
// ends up in the memo.
const QStringList Fields = {QStringLiteral("Token"), QStringLiteral("Description")};

// The dialog is handed a raw pointer to this model; callers keep the result in a variable declared
// before the dialog, so that it is destroyed after it.
std::unique_ptr<QStandardItemModel> StandardTexts() {
    return CatalogModel(Fields, {{"A1", "Erster Satz."}, {"A2", "Zweiter Satz."}, {"A3", "Dritter Satz."}});
}

TDialog CreateDialog(QAbstractItemModel* Catalog) {
    return TDialog(KestrelCreateForm<TZeugnisbeurteilungDialog>(Catalog));
}

// Text is passed by reference in both directions: it fills the memo and receives the accepted
// text, while the returned bool tells whether the caller has something to take over. Answer runs
// against the open dialog.
bool Execute(QString& Text, bool ReadOnly, const std::function<void(TZeugnisbeurteilungDialog&)>& Answer) {
    return RunModal<TZeugnisbeurteilungDialog>(
        [&] { return ExecuteZeugnisbeurteilungDialog(QStringLiteral("Deutsch"), Text, ReadOnly); }, Answer);
}

}  // namespace

TEST(TZeugnisbeurteilungDialog, ShowsItsCaptionsCommandsAndSizeLimits) {
    const auto Catalog = StandardTexts();
    TDialog Dialog = CreateDialog(Catalog.get());
    EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("Zeugnisbeurteilung editieren"));
    EXPECT_EQ(Dialog->minimumSize(), QSize(800, 600));
    EXPECT_EQ(Dialog->maximumSize(), QSize(1024, 768));
    EXPECT_TRUE(Dialog->isModal());
    QStringList Groups;
    for (const QGroupBox* Group : Dialog->findChildren<QGroupBox*>()) {
        Groups << Group->title();
    }
    // The comparison depends on order, so swapping the two group boxes in the dialog's object tree
    // fails here too.
    EXPECT_EQ(Groups, QStringList({"Zeugsnisbeurteilung des Schülers", "Katalog der Zeugnisbeurteilungen"}));
    // Text and hint are separate columns because they differ for the spelling command: its text
    // ends in "...", its hint does not.
    const struct {
        QAction* Command;
        const char* Text;
        const char* Hint;
    } Commands[] = {
        {Dialog->SaveAndCloseCommand(), "Speichern und Schließen", "Speichern und Schließen"},
        {Dialog->CloseCommand(), "Schließen", "Schließen"},
        {Dialog->AddCommand(), "Hinzufügen", "Hinzufügen"},
        {Dialog->CheckSpellingCommand(), "Rechtschreibung prüfen...", "Rechtschreibung prüfen"},
    };
    for (const auto& Command : Commands) {
        EXPECT_EQ(Command.Command->text(), QString::fromUtf8(Command.Text));
        EXPECT_EQ(Command.Command->toolTip(), QString::fromUtf8(Command.Hint));
    }
    EXPECT_EQ(Dialog->CatalogGrid()->selectionMode(), QAbstractItemView::ExtendedSelection);
    // With editing by double click switched on, the grid would open a cell editor on the gesture
    // that is meant to append the row.
    EXPECT_EQ(Dialog->CatalogGrid()->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// Each case: the memo's text, the catalog rows selected in order, the memo's text afterwards.
TEST(TZeugnisbeurteilungDialog, AppendsTheSelectedStandardTextsInSelectionOrder) {
    // Texts are joined by "\r\n" with no break before the first or after the last: rows {2, 0} on
    // an empty memo give the third sentence, a break, then the first. Selecting nothing leaves the
    // memo as it was.
    const struct {
        const char* Memo;
        std::initializer_list<int> Rows;
        const char* Expected;
    } Cases[] = {
        {"", {0, 1, 2}, "Erster Satz.\r\nZweiter Satz.\r\nDritter Satz."},
        {"", {2, 0}, "Dritter Satz.\r\nErster Satz."},
        {"Eigener Text", {1}, "Eigener Text\r\nZweiter Satz."},
        {"Zeile 1\r\nZeile 2", {0}, "Zeile 1\r\nZeile 2\r\nErster Satz."},
        {"Eigener Text", {}, "Eigener Text"},
    };
    const auto Catalog = StandardTexts();
    for (const auto& Case : Cases) {
        // A fresh dialog for each case keeps memo text and selection from leaking into the next
        // one; the catalog is only read and can be shared.
        TDialog Dialog = CreateDialog(Catalog.get());
        SetMemoText(*Dialog->BeurteilungEdit(), QString::fromUtf8(Case.Memo));
        Dialog->show();
        SelectRows(*Dialog->CatalogGrid(), Case.Rows);
        KestrelInput::Click(Dialog->AddCommand());
        // QPlainTextEdit itself returns "\n" between lines, so the memo is read through MemoText
        // to compare with the "\r\n" expected here.
        EXPECT_EQ(MemoText(*Dialog->BeurteilungEdit()), QString::fromUtf8(Case.Expected)) << Case.Memo;
    }
}

// The single click before the double click selects the row and must append nothing; the sentence
// may therefore appear exactly once.
TEST(TZeugnisbeurteilungDialog, ADoubleClickOnACatalogRowAppendsIt) {
    const auto Catalog = StandardTexts();
    TDialog Dialog = CreateDialog(Catalog.get());
    Dialog->show();
    QTableView* Grid = Dialog->CatalogGrid();
    // Row 1, column 1 is the cell with "Zweiter Satz.". Its rectangle is in viewport coordinates,
    // which is why the clicks go to the viewport and not to the grid.
    const QRect Cell = Grid->visualRect(Grid->model()->index(1, 1));
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Cell.center());
    QTest::mouseDClick(Grid->viewport(), Qt::LeftButton, {}, Cell.center());
    EXPECT_EQ(MemoText(*Dialog->BeurteilungEdit()), QStringLiteral("Zweiter Satz."));
}

// Each case: the course's text, the text the caller gets back after OK without changes.
TEST(ExecuteZeugnisbeurteilungDialog, OKEndsEveryLineWithOneLineBreak) {
    // A lone "\n" or "\r" becomes "\r\n", a missing final break is added and an existing one is
    // not doubled. Blank lines survive, and an empty text stays empty instead of turning into a
    // single break.
    const char* const Cases[][2] = {
        {"", ""},
        {"Gut.", "Gut.\r\n"},
        {"Gut.\r\n", "Gut.\r\n"},
        {"Gut.\r\nSehr gut.", "Gut.\r\nSehr gut.\r\n"},
        {"Gut.\nSehr gut.\r", "Gut.\r\nSehr gut.\r\n"},
        {"Gut.\r\n\r\n", "Gut.\r\n\r\n"},
    };
    for (const auto& Case : Cases) {
        QString Text = QString::fromUtf8(Case[0]);
        EXPECT_TRUE(Execute(Text, false, [](TZeugnisbeurteilungDialog& Dialog) {
            EXPECT_EQ(Dialog.SubjectLabel()->text(), QStringLiteral("Deutsch"));
            KestrelInput::Click(Dialog.SaveAndCloseCommand());
        }));
        EXPECT_EQ(Text, QString::fromUtf8(Case[1])) << Case[0];
        // Feeding the result back in must change nothing; otherwise a text would grow a little
        // with each opening and OK.
        const QString Once = Text;
        EXPECT_TRUE(
            Execute(Text, false, [](auto& Dialog) { KestrelInput::Click(Dialog.SaveAndCloseCommand()); }));
        EXPECT_EQ(Text, Once) << "second time: " << Case[0];
    }
}

// Runs three ways of closing against three answers, nine combinations, with a fresh text and a
// fresh dialog for each.
TEST(ExecuteZeugnisbeurteilungDialog, ClosingAChangedTextAsksBeforeThrowingItAway) {
    const std::function<void(TZeugnisbeurteilungDialog&)> Closes[] = {
        [](TZeugnisbeurteilungDialog& Dialog) { KestrelInput::Click(Dialog.CloseCommand()); },
        [](TZeugnisbeurteilungDialog& Dialog) { Dialog.close(); },
        [](TZeugnisbeurteilungDialog& Dialog) { QTest::keyClick(&Dialog, Qt::Key_Escape); },
    };
    const struct {
        QMessageBox::StandardButton Answer;
        bool Confirmed;
        // The typed words land in front of "Alt" because the cursor of a newly filled memo stands
        // at the start. Only Yes hands the text over, with its final line break added; the other
        // two leave the caller's "Alt" untouched.
        const char* Text;
    } Answers[] = {{QMessageBox::No, false, "Alt"},
                   {QMessageBox::Yes, true, " und mehrAlt\r\n"},
                   {QMessageBox::Cancel, false, "Alt"}};
    for (const auto& Close : Closes) {
        for (const auto& Answer : Answers) {
            QString Text = QStringLiteral("Alt");
            QString Question;
            bool StayedOpen = false;
            const bool Confirmed = Execute(Text, false, [&](TZeugnisbeurteilungDialog& Dialog) {
                QTest::keyClicks(Dialog.BeurteilungEdit(), QStringLiteral(" und mehr"));
                // The answer has to be arranged before Close, since the question appears during
                // that call.
                PressInNextMessageBox(Answer.Answer, &Question);
                Close(Dialog);
                StayedOpen = Dialog.isVisible();
                // After Cancel the changed text is still in the dialog, so closing it asks once
                // more. The No given then yields the false and the "Alt" of the Cancel row, and
                // Question keeps the first text because it is not passed again.
                if (StayedOpen) {
                    PressInNextMessageBox(QMessageBox::No);  // for the closing that follows
                }
            });
            EXPECT_EQ(Question,
                      QStringLiteral("Der Text wurde geändert.\nMöchten Sie die Änderungen übernehmen?"));
            EXPECT_EQ(Confirmed, Answer.Confirmed);
            EXPECT_EQ(StayedOpen, Answer.Answer == QMessageBox::Cancel);
            EXPECT_EQ(Text, QString::fromUtf8(Answer.Text));
        }
    }
    // An unchanged text closes without a question.
    QString Text = QStringLiteral("Alt");
    EXPECT_FALSE(Execute(
        Text, false, [](TZeugnisbeurteilungDialog& Dialog) { QTest::keyClick(&Dialog, Qt::Key_Escape); }));
    // A question wrongly shown for the unchanged text would still be the active modal widget here.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(ExecuteZeugnisbeurteilungDialog, TypedTextReachesTheCaller) {
    QString Text = QStringLiteral("Alt");
    EXPECT_TRUE(Execute(Text, false, [](TZeugnisbeurteilungDialog& Dialog) {
        // Without this move the typed words would go in front of "Alt", as in the closing test.
        Dialog.BeurteilungEdit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(Dialog.BeurteilungEdit(), QStringLiteral(" und neu"));
        KestrelInput::Click(Dialog.SaveAndCloseCommand());
    }));
    EXPECT_EQ(Text, QStringLiteral("Alt und neu\r\n"));
}

TEST(ExecuteZeugnisbeurteilungDialog, AReadOnlyDialogShowsTheTextAndChangesNothing) {
    QString Text = QStringLiteral("Alt");
    EXPECT_FALSE(Execute(Text, true, [](TZeugnisbeurteilungDialog& Dialog) {
        EXPECT_EQ(Dialog.BeurteilungEdit()->toPlainText(), QStringLiteral("Alt"));
        EXPECT_TRUE(Dialog.BeurteilungEdit()->isReadOnly());
        EXPECT_FALSE(Dialog.SaveAndCloseCommand()->isEnabled());
        EXPECT_FALSE(Dialog.AddCommand()->isEnabled());
        EXPECT_FALSE(Dialog.CheckSpellingCommand()->isEnabled());
        EXPECT_TRUE(Dialog.CloseCommand()->isEnabled());
        // Both methods are called directly, past the disabled commands, to show that the read-only
        // state does not rest on the commands alone. Even after accept() the caller gets false and
        // a text without the "\r\n" that a normal OK would append.
        Dialog.AddSelectedCatalogTexts();
        Dialog.accept();
    }));
    EXPECT_EQ(Text, QStringLiteral("Alt"));
}

TEST(ExecuteZeugnisbeurteilungDialog, OffersTheStandardTextsOfTheCurrentLookupModule) {
    const TKestrelOwned<TMyAlbatrosProject> Project = KestrelMakeOwned<TMyAlbatrosProject>();
    GenerateSampleData(*Project, 3, 11, 2);
    // Execute takes no catalog, so the dialog finds its standard texts through the current lookup
    // module, which must exist before the dialog is opened.
    CreateLookupModule(Project.get());
    const TCatalogs& Texts = *Project->Zeugnisbeurteilungen();
    // Row 1 is selected below, so at least two entries are needed.
    ASSERT_GT(Texts.Count(), 1);
    QString Text;
    EXPECT_TRUE(Execute(Text, false, [&](TZeugnisbeurteilungDialog& Dialog) {
        EXPECT_EQ(Dialog.CatalogGrid()->model()->rowCount(), Texts.Count());
        EXPECT_EQ(Dialog.CatalogGrid()->model()->columnCount(), 2);
        SelectRows(*Dialog.CatalogGrid(), {1});
        KestrelInput::Click(Dialog.AddCommand());
        KestrelInput::Click(Dialog.SaveAndCloseCommand());
    }));
    // The expected sentence is read from the module itself, which therefore may be freed only
    // after this check.
    EXPECT_EQ(Text, LookupModule()->Zeugnisbeurteilungen().Value(1, u"Description").toString() + "\r\n");
    FreeLookupModule();
}

// The program redoes with Ctrl+Y: in the memo, and its menu says so.
TEST(TZeugnisbeurteilungDialog, TheMemoRedoesWithCtrlYAndItsMenuShowsIt) {
    // A null catalog is enough here, as only the memo is used.
    TDialog Dialog(KestrelCreateForm<TZeugnisbeurteilungDialog>(nullptr));
    Dialog->show();
    // The memo gets keyboard focus only in an active window.
    QApplication::setActiveWindow(Dialog.get());
    QPlainTextEdit* Memo = Dialog->BeurteilungEdit();
    Memo->setFocus();
    QTest::keyClicks(Memo, QStringLiteral("fleißig"));
    QTest::keyClick(Memo, Qt::Key_Z, Qt::ControlModifier);
    // Typing without interruption forms one undo step, so a single Ctrl+Z removes the whole word.
    EXPECT_EQ(Memo->toPlainText(), QString());
    // Qt's own redo key on Linux is Ctrl+Shift+Z, so Ctrl+Y working there is not a given.
    QTest::keyClick(Memo, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Memo->toPlainText(), QStringLiteral("fleißig"));
    const std::unique_ptr<QMenu> Menu = TSpellEditor(Memo).StandardMenu(QPoint(2, 2));
    QAction* Redo = nullptr;
    for (QAction* Action : Menu->actions()) {
        // The entry is found by its object name because its visible text depends on the language
        // and carries the shortcut.
        if (Action->objectName() == QLatin1String("edit-redo")) {
            Redo = Action;
        }
    }
    ASSERT_NE(Redo, nullptr);
    EXPECT_EQ(Redo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));
}
