#pragma once

#include <QPoint>
#include <QPointer>
#include <QTextCursor>

#include <memory>

class QMenu;
class QPlainTextEdit;
class QTextDocument;
class QTextEdit;
class QWidget;

// The two kinds of text editor the spell check works on, behind one face; gone once the editor is.
class TSpellEditor {
public:
    explicit TSpellEditor(QPlainTextEdit* Editor);
    explicit TSpellEditor(QTextEdit* Editor);

    QWidget* Widget() const;
    QWidget* Viewport() const;
    QTextDocument* Document() const;
    // A read-only editor is checked and underlined but never changed.
    bool ReadOnly() const;
    // The cursor at a point of the viewport.
    QTextCursor CursorAt(const QPoint& Position) const;
    // The editor's own context menu for a point of the viewport.
    std::unique_ptr<QMenu> StandardMenu(const QPoint& Position) const;
    QTextCursor TextCursor() const;
    void SetTextCursor(const QTextCursor& Cursor) const;

private:
    QPointer<QPlainTextEdit> FPlain;
    QPointer<QTextEdit> FRich;
};

// Puts With in place of the Length characters at Start as one undoable step. An empty With deletes
// the word together with the blanks before it, as a repeated word is removed.
void ReplaceSpellWord(QTextDocument* Document, int Start, int Length, const QString& With);
