/*
 * Checks spell checking in text editors from the program's options to what the user sees. A
 * checker is built from settings, attached to an editor, and then observed in three places: the
 * underlining, the context menu that Attach hangs on the editor, and the modal check dialog. The
 * helpers at the top turn underlined words, menu entries and open message boxes into lists that
 * can be compared. The fixture supplies small test dictionaries, and settings without a dictionary
 * for the failure case.
 */
#include "uSpellChecker.h"

#include "../forms/KestrelGuiTestEnv.h"
#include "../forms/KestrelInput.h"
#include "SpellTestSettings.h"
#include "fSpellCheckDialog.h"
#include "uOptions.h"
#include "uSpellContextMenu.h"
#include "uSpellDictionary.h"

#include <QAbstractTextDocumentLayout>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

namespace {

// The words shown underlined, in text order.
QStringList Underlined(const QTextDocument* Document) {
    QCoreApplication::processEvents();  // a highlighter's first pass is queued
    QStringList Words;
    for (QTextBlock Block = Document->begin(); Block.isValid(); Block = Block.next()) {
        // A highlighter puts its formats into the block's layout and not into the document's
        // character formats, so this is where the underlining has to be read. Range.start counts
        // from the start of the block, which fits Block.text().
        for (const QTextLayout::FormatRange& Range : Block.layout()->formats()) {
            if (Range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline) {
                Words.append(Block.text().mid(Range.start, Range.length));
            }
        }
    }
    return Words;
}

// Inside the first word of the first occurrence of Text, in viewport coordinates.
QPoint PointOf(const QPlainTextEdit& Editor, const QString& Text) {
    // The added 1 puts the cursor behind the word's first letter instead of on its edge. A longer
    // Text picks a later occurrence: in "Er hat hat gut", searching "hat gut" finds index 7, so
    // the point lies in the second "hat".
    QTextCursor Cursor(Editor.document());
    Cursor.setPosition(int(Editor.toPlainText().indexOf(Text) + 1));
    return Editor.cursorRect(Cursor).center();
}

// Separators become "-" and keep their place, so an index in this list is also valid for
// Menu.actions().
QStringList Texts(const QMenu& Menu) {
    QStringList Result;
    for (const QAction* Action : Menu.actions()) {
        Result.append(Action->isSeparator() ? QStringLiteral("-") : Action->text());
    }
    return Result;
}

// Pending events are handled first, so that a box opened through the event loop is already there.
// Boxes that were closed but still exist are left out by the visibility check.
QList<QMessageBox*> MessageBoxes() {
    QCoreApplication::processEvents();
    QList<QMessageBox*> Boxes;
    for (QWidget* Widget : QApplication::topLevelWidgets()) {
        if (auto* Box = qobject_cast<QMessageBox*>(Widget); Box && Box->isVisible()) {
            Boxes.append(Box);
        }
    }
    return Boxes;
}

class TSpellCheckerTest : public TSpellTest {
protected:
    // Change is applied before FromOptions reads the options, and the file names are replaced
    // afterwards, so a test can switch any option and still use the fixture's dictionaries and
    // user word list.
    TSpellCheckSettings Settings(const std::function<void(TMyAlbatrosOptions&)>& Change = {}) const {
        TMyAlbatrosOptions Options;
        // Calling an empty std::function would throw; without Change the default options apply.
        if (Change) {
            Change(Options);
        }
        TSpellCheckSettings Result = TSpellCheckSettings::FromOptions(Options);
        Result.DictionaryFileName = FSettings.DictionaryFileName;
        Result.AffixFileName = FSettings.AffixFileName;
        Result.UserDictionaryFileName = FSettings.UserDictionaryFileName;
        return Result;
    }
};

}  // namespace

// Text present before Attach is checked as well as text typed later. The last word typed is
// flagged although no space or full stop follows it.
TEST_F(TSpellCheckerTest, UnderlinesMisspeltWordsInEitherEditorAsTheTeacherTypes) {
    TSpellChecker Checker(Settings());
    EXPECT_TRUE(Checker.Active());
    EXPECT_TRUE(Checker.DictionaryLoaded());
    QPlainTextEdit Plain(QStringLiteral("Der Schueler lernt Mathematik."));
    QTextEdit Rich;
    Rich.setPlainText(QStringLiteral("Gute Mitarbiet"));
    Checker.Attach(&Plain);
    Checker.Attach(&Rich);
    EXPECT_EQ(Underlined(Plain.document()), QStringList{QStringLiteral("Schueler")});
    EXPECT_EQ(Underlined(Rich.document()), QStringList{QStringLiteral("Mitarbiet")});
    EXPECT_FALSE(Plain.document()->isModified());  // underlining is no change of the text
    // Formats set by the highlighter bypass the undo stack; otherwise the first Ctrl+Z would take
    // back an underline instead of typing.
    EXPECT_FALSE(Plain.document()->isUndoAvailable());
    Plain.moveCursor(QTextCursor::End);
    QTest::keyClicks(&Plain, QStringLiteral(" Er rechnet fleisig"));
    EXPECT_EQ(Underlined(Plain.document()),
              (QStringList{QStringLiteral("Schueler"), QStringLiteral("fleisig")}));
}

// Each option of the program reaches the underlining, on and off.
TEST_F(TSpellCheckerTest, EachIgnoreOptionSwitchesItsCase) {
    using TSetter = void (TMyAlbatrosOptions::*)(bool);
    struct TCase {
        TSetter Set;
        const char16_t* Text;
        const char16_t* FlaggedWhenChecked;
    };
    // The made-up "xqz" words make sure that an address is flagged for its content once it is
    // checked. In the last row "hat" is spelt correctly, so only the repetition can flag it.
    const TCase Cases[] = {
        {&TMyAlbatrosOptions::SetRechtschreibungGross, u"Das ist GROSSS", u"GROSSS"},
        {&TMyAlbatrosOptions::SetRechtschreibungZahl, u"Die Klasse5a", u"Klasse5a"},
        {&TMyAlbatrosOptions::SetRechtschreibungMischfaelle, u"Ein MiScHfAlL", u"MiScHfAlL"},
        {&TMyAlbatrosOptions::SetRechtschreibungEmail, u"An xqzlehrer@schule.de", u"xqzlehrer"},
        {&TMyAlbatrosOptions::SetRechtschreibungURL, u"Auf www.xqzschule.de", u"xqzschule"},
        {&TMyAlbatrosOptions::SetRechtschreibungWiederholt, u"Er hat hat gut gearbeitet", u"hat"},
    };
    for (const TCase& Case : Cases) {
        // True means the option ignores the case, so the word must be missing from the underlined
        // ones; false means it must be among them.
        for (const bool Ignore : {true, false}) {
            TSpellChecker Checker(
                Settings([&](TMyAlbatrosOptions& Options) { (Options.*Case.Set)(Ignore); }));
            QPlainTextEdit Editor(QString::fromUtf16(Case.Text));
            Checker.Attach(&Editor);
            EXPECT_EQ(Underlined(Editor.document()).contains(QString::fromUtf16(Case.FlaggedWhenChecked)),
                      !Ignore)
                << Editor.toPlainText().toStdString() << (Ignore ? " ignoring" : " checking");
        }
    }
}

TEST_F(TSpellCheckerTest, SwitchedOffItNeitherUnderlinesNorChecks) {
    TSpellChecker Checker(
        Settings([](TMyAlbatrosOptions& Options) { Options.SetRechtschreibungAktiv(false); }));
    EXPECT_FALSE(Checker.Active());
    EXPECT_FALSE(Checker.DictionaryLoaded());
    QPlainTextEdit Editor(QStringLiteral("Der Schueler"));
    Checker.Attach(&Editor);
    EXPECT_TRUE(Underlined(Editor.document()).isEmpty());
    Checker.CheckDialog(&Editor, nullptr);  // returns at once: no dialog to close
    // A dialog or message box opened in spite of the switch would show up in these two checks.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(MessageBoxes().isEmpty());
}

TEST_F(TSpellCheckerTest, WithoutCheckingWhileTypingTheDialogStillChecks) {
    TSpellChecker Checker(
        Settings([](TMyAlbatrosOptions& Options) { Options.SetRechtschreibungEingabe(false); }));
    QPlainTextEdit Editor(QStringLiteral("Der Schueler lernt."));
    Checker.Attach(&Editor);
    EXPECT_TRUE(Underlined(Editor.document()).isEmpty());
    QString Shown;
    // CheckDialog returns only after its dialog is closed, so the user's part is queued beforehand
    // and runs inside the dialog's event loop. It has to end with the close button, or the call
    // below would not return.
    QTimer::singleShot(0, [&Shown] {
        auto* Dialog = dynamic_cast<TSpellCheckDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(Dialog, nullptr);
        // Read before the change, because replacing the word moves the walk on.
        Shown = Dialog->Walk().Word();
        QListWidget* Suggestions = Dialog->SuggestionList();
        // The first suggestion is clicked, which has to be "Schüler" for the final text to come
        // out right.
        QTest::mouseClick(Suggestions->viewport(), Qt::LeftButton, {},
                          Suggestions->visualItemRect(Suggestions->item(0)).center());
        KestrelInput::Click(Dialog->ChangeButton());
        KestrelInput::Click(Dialog->CloseButton());
    });
    Checker.CheckDialog(&Editor, nullptr);
    EXPECT_EQ(Shown, QStringLiteral("Schueler"));
    EXPECT_EQ(Editor.toPlainText(), QStringLiteral("Der Schüler lernt."));
}

TEST_F(TSpellCheckerTest, AMissingDictionaryIsToldOnceAndEditingGoesOn) {
    TSpellChecker Checker(WithoutDictionary());
    EXPECT_TRUE(Checker.Active());  // the command stays: it explains what is missing
    EXPECT_FALSE(Checker.DictionaryLoaded());
    QPlainTextEdit First;
    QPlainTextEdit Second;
    Checker.Attach(&First);
    // A second, independent checker with the same gap must stay silent: the one box counted below
    // covers both, so the message is given once across checkers and not once per object.
    TSpellChecker(WithoutDictionary()).Attach(&Second);
    QList<QMessageBox*> Boxes = MessageBoxes();
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_EQ(Boxes[0]->windowTitle(), QStringLiteral("Rechtschreibprüfung"));
    EXPECT_TRUE(Boxes[0]->text().contains(WithoutDictionary().DictionaryFileName));
    // The first box must be gone before the explicit check, or the later count of one could not
    // tell old from new.
    Boxes[0]->accept();
    QTest::keyClicks(&First, QStringLiteral("Der Schueler"));
    EXPECT_EQ(First.toPlainText(), QStringLiteral("Der Schueler"));
    EXPECT_TRUE(Underlined(First.document()).isEmpty());
    Checker.CheckDialog(&First, nullptr);  // asked for explicitly: told again
    Boxes = MessageBoxes();
    ASSERT_EQ(Boxes.size(), 1);
    Boxes[0]->accept();
}

TEST_F(TSpellCheckerTest, TheContextMenuOffersSuggestionsAddAndIgnoreAboveTheEditorsOwn) {
    TSpellChecker Checker(Settings());
    QPlainTextEdit Editor(QStringLiteral("Der Schueler lernt, lernt Xqzyw."));
    // The editor is not shown, so it gets a size here for the points computed from its text.
    Editor.resize(400, 200);
    Checker.Attach(&Editor);
    // Attach makes the menu hook a child of the editor, where it can be found by type.
    const auto* Hook = Editor.findChild<TSpellContextMenu*>();
    ASSERT_NE(Hook, nullptr);
    EXPECT_EQ(Hook->CreateMenu(PointOf(Editor, QStringLiteral("Der"))),
              nullptr);  // the editor's own menu then

    std::unique_ptr<QMenu> Menu = Hook->CreateMenu(PointOf(Editor, QStringLiteral("Schueler")));
    ASSERT_NE(Menu, nullptr);
    const QStringList Items = Texts(*Menu);
    EXPECT_EQ(Items.value(0), QStringLiteral("Schüler"));
    const qsizetype Add = Items.indexOf(QStringLiteral("Hinzufügen zum Wörterbuch"));
    // At least one suggestion and a separator stand before the add entry, so its index is 2 or
    // more. With the full number of suggestions the separator sits at MaxSuggestions and the add
    // entry one behind it, the upper bound checked next.
    ASSERT_GT(Add, 1);
    EXPECT_LE(Add, TSpellContextMenu::MaxSuggestions + 1);
    EXPECT_EQ(Items.value(Add - 1), QStringLiteral("-"));
    EXPECT_EQ(Items.value(Add + 1), QStringLiteral("Ignorieren"));
    EXPECT_EQ(Items.value(Add + 2), QStringLiteral("-"));
    EXPECT_GT(Items.size(), Add + 3);  // the editor's own entries follow
    Menu->actions().value(0)->trigger();
    EXPECT_EQ(Editor.toPlainText(), QStringLiteral("Der Schüler lernt, lernt Xqzyw."));

    Menu = Hook->CreateMenu(PointOf(Editor, QStringLiteral("Xqzyw")));
    ASSERT_NE(Menu, nullptr);
    // Without suggestions a disabled line takes their place, so the menu keeps its shape and the
    // line cannot replace the word.
    EXPECT_EQ(Texts(*Menu).value(0), QStringLiteral("(Keine Vorschläge)"));
    EXPECT_FALSE(Menu->actions().value(0)->isEnabled());
    Menu->actions()[Texts(*Menu).indexOf(QStringLiteral("Hinzufügen zum Wörterbuch"))]->trigger();
    // Nothing may be left after adding "Xqzyw". This also shows that "lernt, lernt" does not count
    // as a repetition, since a comma stands between the words.
    EXPECT_TRUE(Underlined(Editor.document()).isEmpty());
    EXPECT_EQ(Checker.Dictionary()->UserWords(), QStringList{QStringLiteral("Xqzyw")});
}

TEST_F(TSpellCheckerTest, ARepeatedWordIsDeletedOrIgnoredFromTheMenu) {
    TSpellChecker Checker(Settings());
    QPlainTextEdit Editor(QStringLiteral("Er hat hat gut und und gern gelernt."));
    Editor.resize(400, 200);
    Checker.Attach(&Editor);
    // Of each pair only one word is flagged, the second, as the menus opened below on "hat gut"
    // and "und gern" show.
    EXPECT_EQ(Underlined(Editor.document()), (QStringList{QStringLiteral("hat"), QStringLiteral("und")}));
    const auto* Hook = Editor.findChild<TSpellContextMenu*>();
    std::unique_ptr<QMenu> Menu = Hook->CreateMenu(PointOf(Editor, QStringLiteral("hat gut")));
    ASSERT_NE(Menu, nullptr);
    EXPECT_EQ(Texts(*Menu).mid(0, 3), (QStringList{QStringLiteral("Wort löschen"),
                                                   QStringLiteral("Ignorieren"), QStringLiteral("-")}));
    Menu->actions()[0]->trigger();
    // Deleting the word takes one of the spaces around it along, so no double space remains.
    EXPECT_EQ(Editor.toPlainText(), QStringLiteral("Er hat gut und und gern gelernt."));
    Menu = Hook->CreateMenu(PointOf(Editor, QStringLiteral("und gern")));
    ASSERT_NE(Menu, nullptr);
    // Index 1 is the ignore entry: the text keeps both "und", only the underline goes.
    Menu->actions()[1]->trigger();
    EXPECT_TRUE(Underlined(Editor.document()).isEmpty());
}

// Checking is allowed to show errors here, but the two ways of changing the text are closed: the
// hook returns no menu of its own, and the dialog does not open.
TEST_F(TSpellCheckerTest, AReadOnlyEditorIsUnderlinedButNeverChanged) {
    TSpellChecker Checker(Settings());
    QPlainTextEdit Editor(QStringLiteral("Der Schueler"));
    Editor.setReadOnly(true);
    Editor.resize(400, 200);
    Checker.Attach(&Editor);
    EXPECT_EQ(Underlined(Editor.document()), QStringList{QStringLiteral("Schueler")});
    EXPECT_EQ(Editor.findChild<TSpellContextMenu*>()->CreateMenu(PointOf(Editor, QStringLiteral("Schueler"))),
              nullptr);
    Checker.CheckDialog(&Editor, nullptr);  // returns at once: no dialog to close
    EXPECT_EQ(Editor.toPlainText(), QStringLiteral("Der Schueler"));
}
