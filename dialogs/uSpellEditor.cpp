/*
 * Forwards each call to a plain or a rich text editor, whichever constructor was used; the other
 * pointer stays null. Both are QPointers that clear themselves when the widget is destroyed, so
 * later calls fall through to a null or empty result. ReplaceSpellWord edits the document directly
 * and does not ask ReadOnly, which is left to its caller.
 */
#include "uSpellEditor.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextEdit>

TSpellEditor::TSpellEditor(QPlainTextEdit* Editor) : FPlain(Editor) {}

TSpellEditor::TSpellEditor(QTextEdit* Editor) : FRich(Editor) {}

QWidget* TSpellEditor::Widget() const {
    // With both pointers null the second cast yields null too.
    return FPlain ? static_cast<QWidget*>(FPlain) : static_cast<QWidget*>(FRich);
}

QWidget* TSpellEditor::Viewport() const {
    return FPlain ? FPlain->viewport() : FRich ? FRich->viewport() : nullptr;
}

QTextDocument* TSpellEditor::Document() const {
    return FPlain ? FPlain->document() : FRich ? FRich->document() : nullptr;
}

bool TSpellEditor::ReadOnly() const {
    // A destroyed editor counts as read-only.
    return FPlain ? FPlain->isReadOnly() : FRich ? FRich->isReadOnly() : true;
}

QTextCursor TSpellEditor::CursorAt(const QPoint& Position) const {
    return FPlain  ? FPlain->cursorForPosition(Position)
           : FRich ? FRich->cursorForPosition(Position)
                   : QTextCursor();
}

std::unique_ptr<QMenu> TSpellEditor::StandardMenu(const QPoint& Position) const {
    // The caller owns the menu; with no editor left it is empty, not null.
    std::unique_ptr<QMenu> Menu(FPlain  ? FPlain->createStandardContextMenu(Position)
                                : FRich ? FRich->createStandardContextMenu(Position)
                                        : new QMenu);
    // The program redoes with Ctrl+Y on every platform; the menu says so.
    for (QAction* Action : Menu->actions()) {
        if (Action->objectName() == QLatin1String("edit-redo")) {
            Action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
        }
    }
    return Menu;
}

QTextCursor TSpellEditor::TextCursor() const {
    return FPlain ? FPlain->textCursor() : FRich ? FRich->textCursor() : QTextCursor();
}

void TSpellEditor::SetTextCursor(const QTextCursor& Cursor) const {
    if (FPlain) {
        FPlain->setTextCursor(Cursor);
        FPlain->ensureCursorVisible();
    } else if (FRich) {
        FRich->setTextCursor(Cursor);
        FRich->ensureCursorVisible();
    }
}

void ReplaceSpellWord(QTextDocument* Document, int Start, int Length, const QString& With) {
    QTextCursor Cursor(Document);
    if (With.isEmpty()) {
        const QTextBlock Block = Document->findBlock(Start);
        const QString Text = Block.text();
        // Start is a document position, Text is indexed from the block's start; stopping there
        // keeps the paragraph break. In "die die", Start 4 and Length 3 become 3 and 4, leaving
        // "die".
        while (Start > Block.position() && Text[Start - Block.position() - 1].isSpace()) {
            --Start;
            ++Length;
        }
    }
    Cursor.setPosition(Start);
    Cursor.setPosition(Start + Length, QTextCursor::KeepAnchor);
    // insertText removes the selection first, so an empty With only deletes.
    Cursor.insertText(With);
}
