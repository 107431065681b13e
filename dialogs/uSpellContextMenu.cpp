/*
 * Catches context menu events on an editor's viewport and builds the menu shown in their place.
 * The text block under the pointer is checked anew for each event, so the entries match the
 * current text and the words accepted so far. Picking an entry either replaces the word in the
 * document or changes the shared dictionary, which then holds for every editor using it.
 */
#include "uSpellContextMenu.h"

#include "uDialogConsts.h"
#include "uSpellDictionary.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTextBlock>

using namespace uDialogConsts;

// The editor's widget becomes the QObject parent and so deletes this object. The filter goes on
// the viewport because a scrolling editor receives its mouse events there.
TSpellContextMenu::TSpellContextMenu(const TSpellEditor& Editor, std::shared_ptr<TSpellDictionary> Dictionary,
                                     const TSpellCheckRules& Rules)
    : QObject(Editor.Widget()), FEditor(Editor), FDictionary(std::move(Dictionary)), FRules(Rules) {
    FEditor.Viewport()->installEventFilter(this);
}

// On a flagged word the menu offers its suggestions above the editor's own entries: kept on purpose,
// since nothing changes unless the teacher picks one, and it spares opening the check dialog.
std::unique_ptr<QMenu> TSpellContextMenu::CreateMenu(const QPoint& Position) const {
    if (FEditor.ReadOnly()) {
        return nullptr;
    }
    const QTextCursor Cursor = FEditor.CursorAt(Position);
    const QTextBlock Block = Cursor.block();
    const int Offset = Cursor.positionInBlock();
    const QString Text = Block.text();
    for (const TSpellToken& Token : FDictionary->Errors(Text, FRules)) {
        // Both ends count, so a click just behind the last letter still hits the word. With Start
        // 4 and End 9, offsets 4 to 9 match.
        if (Offset < Token.Start || Offset > Token.End()) {
            continue;
        }
        std::unique_ptr<QMenu> Menu = FEditor.StandardMenu(Position);
        // Null if the standard menu is empty; insertAction then appends, so the entries still
        // appear.
        QAction* const First = Menu->actions().value(0);
        // Token positions count from the block's start, while replacing needs document positions:
        // a block at 100 and a token at 4 give 104.
        const int Start = Block.position() + int(Token.Start);
        const QString Word = Text.mid(Token.Start, Token.Length);
        if (Token.Kind == TSpellToken::stRepeated) {
            AddRepeatedActions(*Menu, First, Start, Word);
        } else {
            AddWordActions(*Menu, First, Start, Word);
        }
        Menu->insertSeparator(First);
        return Menu;
    }
    return nullptr;
}

// Each entry goes directly before the same action, so they keep the order in which they are
// inserted.
void TSpellContextMenu::AddWordActions(QMenu& Menu, QAction* Before, int Start, const QString& Word) const {
    const QStringList Suggestions = FDictionary->Suggestions(Word, MaxSuggestions);
    for (const QString& Suggestion : Suggestions) {
        auto* Action = new QAction(Suggestion, &Menu);
        QFont Font = Action->font();
        Font.setBold(true);
        Action->setFont(Font);
        QTextDocument* const Document = FEditor.Document();
        // The lambda holds copies, since Word and Suggestion end with their loops before the user
        // picks. The action is the connection's context, so the connection goes when the menu
        // does.
        connect(Action, &QAction::triggered, Action, [Document, Start, Word, Suggestion] {
            ReplaceSpellWord(Document, Start, int(Word.size()), Suggestion);
        });
        Menu.insertAction(Before, Action);
    }
    if (Suggestions.isEmpty()) {
        auto* None = new QAction(LoadResString(SSpellNoSuggestions), &Menu);
        None->setEnabled(false);
        Menu.insertAction(Before, None);
    }
    Menu.insertSeparator(Before);
    auto* Add = new QAction(LoadResString(SSpellAddToDictionary), &Menu);
    connect(Add, &QAction::triggered, this, [this, Word] { AddWord(Word); });
    Menu.insertAction(Before, Add);
    auto* Ignore = new QAction(LoadResString(SSpellIgnore), &Menu);
    connect(Ignore, &QAction::triggered, this, [this, Word] { FDictionary->Ignore(Word); });
    Menu.insertAction(Before, Ignore);
}

void TSpellContextMenu::AddRepeatedActions(QMenu& Menu, QAction* Before, int Start,
                                           const QString& Word) const {
    auto* Delete = new QAction(LoadResString(SSpellDeleteWord), &Menu);
    QTextDocument* const Document = FEditor.Document();
    connect(Delete, &QAction::triggered, Delete,
            [Document, Start, Word] { ReplaceSpellWord(Document, Start, int(Word.size()), QString()); });
    Menu.insertAction(Before, Delete);
    auto* Ignore = new QAction(LoadResString(SSpellIgnore), &Menu);
    connect(Ignore, &QAction::triggered, this, [this, Word] { FDictionary->Ignore(Word); });
    Menu.insertAction(Before, Ignore);
}

// A false result concerns only the file: the word is accepted for this run either way, which is
// why this is a warning and nothing is undone.
void TSpellContextMenu::AddWord(const QString& Word) const {
    if (!FDictionary->Add(Word)) {
        QMessageBox::warning(
            FEditor.Widget(), LoadResString(SSpellCheckCaption),
            FormatResString(SSpellUserDictionaryError, {Word, FDictionary->UserDictionaryFileName()}));
    }
}

bool TSpellContextMenu::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() != QEvent::ContextMenu || Watched != FEditor.Viewport()) {
        return false;
    }
    // The cast is valid only because the event type was tested above.
    auto* const MenuEvent = static_cast<QContextMenuEvent*>(Event);
    std::unique_ptr<QMenu> Menu = CreateMenu(MenuEvent->pos());
    if (!Menu) {
        // Off a flagged word the editor's own menu, with the program's keys.
        Menu = FEditor.StandardMenu(MenuEvent->pos());
    }
    // Blocks until the menu closes, so the menu outlives the action picked from it. Returning true
    // stops the editor from opening a second menu.
    Menu->exec(MenuEvent->globalPos());
    return true;
}
