/*
 * Checks the spell check first as a bare walk over a document and then through the dialog that
 * shows it. A walk stands on one flagged word at a time. Skip, Change, IgnoreAll and Add each deal
 * with that word and move on by themselves, until the walk has wrapped round to where it began.
 * The dialog works on the editor's own document, so a replacement and the selection show up in the
 * editor at once. What is ignored or added is kept in the dictionary, which is new for each test.
 */
#include "fSpellCheckDialog.h"

#include "../forms/KestrelGuiTestEnv.h"
#include "SpellTestSettings.h"
#include "uSpellDictionary.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

class TSpellCheckWalkTest : public TSpellTest {
protected:
    void SetUp() override {
        TSpellTest::SetUp();
        // A skip inside the base SetUp only leaves that function and not this one. Without the
        // check the dictionary would be built although the test is not going to run.
        if (!IsSkipped()) {
            FDictionary = std::make_unique<TSpellDictionary>(
                FSettings.DictionaryFileName, FSettings.AffixFileName, FSettings.UserDictionaryFileName);
        }
    }

    // A walk over Text from the first occurrence of At (from the start when At is empty).
    TSpellCheckWalk Walk(const QString& Text, const QString& At = QString()) {
        // Replaces the text of the one shared document, so a test can use only one walk at a time.
        FDocument.setPlainText(Text);
        // At must occur in Text, as a missing one would give -1 for the start.
        return TSpellCheckWalk(&FDocument, *FDictionary, {}, At.isEmpty() ? 0 : int(Text.indexOf(At)));
    }

    // A member, because the walk keeps working on this document after the helper has returned.
    QTextDocument FDocument;
    std::unique_ptr<TSpellDictionary> FDictionary;
};

}  // namespace

// The walk starts at offset 18, inside "Fehlrr", and still reports that word whole. It goes on to
// "Schueler", wraps to "Fehlr" at the top and ends before it meets "Fehlrr" again.
TEST_F(TSpellCheckWalkTest, StartsAtTheWordUnderTheCursorAndWrapsOnce) {
    TSpellCheckWalk Walker =
        Walk(QStringLiteral("Fehlr eins.\nGut Fehlrr zwei. Schueler drei."), QStringLiteral("hlrr"));
    QStringList Visited;
    while (!Walker.Finished()) {
        Visited.append(Walker.Word());
        Walker.Skip();
    }
    EXPECT_EQ(Visited,
              (QStringList{QStringLiteral("Fehlrr"), QStringLiteral("Schueler"), QStringLiteral("Fehlr")}));
    Walker.Skip();  // nothing left to do
    EXPECT_TRUE(Walker.Finished());
}

TEST_F(TSpellCheckWalkTest, ChangeReplacesAndIgnoreAllSkipsLaterOccurrences) {
    TSpellCheckWalk Walker = Walk(QStringLiteral("Schueler Xqzyw\nSchueler Xqzyw"));
    ASSERT_EQ(Walker.Word(), QStringLiteral("Schueler"));
    Walker.Change(QStringLiteral("Schüler"));
    EXPECT_EQ(FDocument.toPlainText(), QStringLiteral("Schüler Xqzyw\nSchueler Xqzyw"));
    // Change has already moved on to the next word, so no Skip is needed here.
    ASSERT_EQ(Walker.Word(), QStringLiteral("Xqzyw"));
    Walker.IgnoreAll();
    ASSERT_EQ(Walker.Word(), QStringLiteral("Schueler"));
    // "Schüler", a blank, "Xqzyw" and the line break make 14 characters. Before the change it was
    // 15, so positions have to follow the edited text.
    EXPECT_EQ(Walker.Start(), 14);
    Walker.Skip();
    EXPECT_TRUE(Walker.Finished());  // the second "Xqzyw" is ignored
    EXPECT_TRUE(FDictionary->IsIgnored(QStringLiteral("Xqzyw")));
    // Ignoring a word must not write it to the user's own word list.
    EXPECT_TRUE(FDictionary->UserWords().isEmpty());
}

// A change after the wrap moves the place where the walk began; the walk still ends there.
TEST_F(TSpellCheckWalkTest, AChangeAfterTheWrapEndsTheWalkWhereItBegan) {
    TSpellCheckWalk Walker = Walk(QStringLiteral("Schueler und Fehlr"), QStringLiteral("Fehlr"));
    ASSERT_EQ(Walker.Word(), QStringLiteral("Fehlr"));
    Walker.Skip();
    ASSERT_EQ(Walker.Word(), QStringLiteral("Schueler"));
    // The walk began at offset 13, and the shorter word moves that place to 12. An end left at 13
    // would fall inside "Fehlr", and the word might come up again.
    Walker.Change(QStringLiteral("Schüler"));
    EXPECT_TRUE(Walker.Finished());
    EXPECT_EQ(FDocument.toPlainText(), QStringLiteral("Schüler und Fehlr"));
}

TEST_F(TSpellCheckWalkTest, AddTakesTheWordIntoTheUserDictionaryAndAnEmptyChangeDeletesARepeat) {
    TSpellCheckWalk Walker = Walk(QStringLiteral("Er hat hat Xqzyw, Xqzyw"));
    ASSERT_TRUE(Walker.Repeated());
    EXPECT_EQ(Walker.Word(), QStringLiteral("hat"));
    // Deleting the repeat also takes one blank, so that no double space stays behind.
    Walker.Change(QString());
    EXPECT_EQ(FDocument.toPlainText(), QStringLiteral("Er hat Xqzyw, Xqzyw"));
    ASSERT_EQ(Walker.Word(), QStringLiteral("Xqzyw"));
    EXPECT_TRUE(Walker.Add());
    // The second "Xqzyw" is now a known word, so adding the first one leaves nothing to visit.
    EXPECT_TRUE(Walker.Finished());
    EXPECT_EQ(FDictionary->UserWords(), QStringList{QStringLiteral("Xqzyw")});
}

TEST_F(TSpellCheckWalkTest, TheDialogShowsTheWordItsSuggestionsAndFollowsInTheEditor) {
    QPlainTextEdit Editor(QStringLiteral("Der Schueler lernt."));
    TSpellCheckDialog Dialog(Editor.document(), *FDictionary, {}, 0, TSpellEditor(&Editor));
    EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("Rechtschreibprüfung"));
    EXPECT_EQ(Dialog.KindLabel()->text(), QStringLiteral("Nicht im Wörterbuch:"));
    EXPECT_EQ(Dialog.ContextView()->toPlainText(), QStringLiteral("Der Schueler lernt."));
    EXPECT_EQ(Dialog.SuggestionList()->item(0)->text(), QStringLiteral("Schüler"));
    // Nothing is chosen for the teacher: the word as typed, and Enter would ignore it.
    EXPECT_EQ(Dialog.SuggestionList()->currentRow(), -1);
    EXPECT_EQ(Dialog.ChangeToEdit()->text(), QStringLiteral("Schueler"));
    EXPECT_EQ(Editor.textCursor().selectedText(), QStringLiteral("Schueler"));
    EXPECT_TRUE(Dialog.IgnoreButton()->isDefault());
    EXPECT_FALSE(Dialog.ChangeButton()->isDefault());
    // Choosing a suggestion only fills the edit field. The text changes with the button below.
    Dialog.SuggestionList()->setCurrentRow(0);
    EXPECT_EQ(Dialog.ChangeToEdit()->text(), QStringLiteral("Schüler"));
    Dialog.ChangeButton()->click();
    EXPECT_EQ(Editor.toPlainText(), QStringLiteral("Der Schüler lernt."));
    EXPECT_EQ(Dialog.KindLabel()->text(), QStringLiteral("Die Rechtschreibprüfung ist abgeschlossen."));
    for (const QPushButton* Button :
         {Dialog.ChangeButton(), Dialog.IgnoreButton(), Dialog.IgnoreAllButton(), Dialog.AddButton()}) {
        EXPECT_FALSE(Button->isEnabled()) << Button->text().toStdString();
    }
    EXPECT_TRUE(Dialog.CloseButton()->isEnabled());
    // With nothing left to check, Enter has to close the dialog instead of pressing a disabled
    // button.
    EXPECT_TRUE(Dialog.CloseButton()->isDefault());
}

// Enter goes on without changing a word the teacher did not choose, and the paragraph shown marks
// each flagged word alone.
TEST_F(TSpellCheckWalkTest, EnterIgnoresTheWordAndEachFlaggedWordAloneIsMarked) {
    QPlainTextEdit Editor(QStringLiteral("Mia und Schueler lernen mit Lehrerinnn."));
    TSpellCheckDialog Dialog(Editor.document(), *FDictionary, {}, 0, TSpellEditor(&Editor));
    Dialog.show();
    QStringList Marked;
    // The bound ends the loop even if Enter fails to move the walk on.
    for (int Word = 0; Word < 3 && !Dialog.Walk().Finished(); ++Word) {
        const QTextDocument* Context = Dialog.ContextView()->document();
        QString Bold;
        for (QTextBlock Block = Context->begin(); Block.isValid(); Block = Block.next()) {
            for (auto Fragment = Block.begin(); !Fragment.atEnd(); ++Fragment) {
                if (Fragment.fragment().charFormat().fontWeight() == QFont::Bold) {
                    // Joins all bold pieces of the paragraph, so a second marked word would make
                    // the text longer than the current word and fail the comparison.
                    Bold += Fragment.fragment().text();
                }
            }
        }
        Marked << Bold;
        EXPECT_EQ(Bold, Dialog.Walk().Word());
        // Return in the edit field presses the default button, which is Ignore, although the field
        // holds text.
        QTest::keyClick(Dialog.ChangeToEdit(), Qt::Key_Return);
    }
    // The two misspelt words must come up, and the loop leaves room for a third.
    EXPECT_GE(Marked.size(), 2);
    EXPECT_EQ(Editor.toPlainText(), QStringLiteral("Mia und Schueler lernen mit Lehrerinnn."));
}
