/*
 * Steps through the flagged places of a text document and lets the user decide on each one. FWalk
 * holds the current place and carries out the decisions; the buttons hand it one decision and then
 * call ShowCurrent, which rebuilds the display from the walk's state. When the walk is finished,
 * only Close stays enabled. Closing goes through reject at any time, and changes already made by
 * the walk are not taken back here.
 */
#include "fSpellCheckDialog.h"

#include "KestrelAccessibility.h"
#include "uDialogConsts.h"
#include "uSpellDictionary.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

using namespace uDialogConsts;

TSpellCheckDialog::TSpellCheckDialog(QTextDocument* Document, TSpellDictionary& Dictionary,
                                     const TSpellCheckRules& Rules, int From,
                                     std::optional<TSpellEditor> Editor, QWidget* Parent)
    : QDialog(Parent),
      FWalk(Document, Dictionary, Rules, From),
      FEditor(std::move(Editor)),
      FKindLabel(new QLabel(this)),
      FContextView(new QTextEdit(this)),
      FChangeToEdit(new QLineEdit(this)),
      FSuggestionList(new QListWidget(this)),
      FIgnoreButton(new QPushButton(LoadResString(SSpellIgnore), this)),
      FIgnoreAllButton(new QPushButton(LoadResString(SSpellIgnoreAll), this)),
      FAddButton(new QPushButton(LoadResString(SSpellAdd), this)),
      FChangeButton(new QPushButton(LoadResString(SSpellChange), this)),
      FCloseButton(new QPushButton(LoadResString(SSpellClose), this)) {
    setWindowTitle(LoadResString(SSpellCheckCaption));
    BuildLayout();
    connect(FIgnoreButton, &QPushButton::clicked, this, [this] {
        FWalk.Skip();
        ShowCurrent();
    });
    connect(FIgnoreAllButton, &QPushButton::clicked, this, [this] {
        FWalk.IgnoreAll();
        ShowCurrent();
    });
    connect(FAddButton, &QPushButton::clicked, this, &TSpellCheckDialog::Handle_Add);
    connect(FChangeButton, &QPushButton::clicked, this, [this] {
        FWalk.Change(FChangeToEdit->text());
        ShowCurrent();
    });
    connect(FCloseButton, &QPushButton::clicked, this, &QDialog::reject);
    // Selecting a suggestion only copies it into the edit; the document is untouched until Change
    // is clicked.
    connect(FSuggestionList, &QListWidget::currentTextChanged, FChangeToEdit, &QLineEdit::setText);
    // The first press of a double click has already made the item current, so its text is in the
    // edit when Change is triggered.
    connect(FSuggestionList, &QListWidget::itemDoubleClicked, FChangeButton, &QPushButton::click);
    // Shows the first flagged word. If the walk found none, the dialog opens directly in its
    // finished state.
    ShowCurrent();
}

void TSpellCheckDialog::BuildLayout() {
    FContextView->setReadOnly(true);
    FContextView->setFixedHeight(fontMetrics().lineSpacing() * 5);
    FSuggestionList->setMinimumHeight(fontMetrics().lineSpacing() * 6);
    auto* ChangeToLabel = new QLabel(LoadResString(SSpellChangeTo), this);
    ChangeToLabel->setBuddy(FChangeToEdit);
    auto* SuggestionsLabel = new QLabel(LoadResString(SSpellSuggestions), this);
    SuggestionsLabel->setBuddy(FSuggestionList);
    // Lists and text views take no name from a buddy.
    KestrelSetAccessible(FSuggestionList, SuggestionsLabel->text());
    KestrelSetAccessible(FContextView, LoadResString(SAccSpellContext));

    auto* Layout = new QGridLayout(this);
    Layout->addWidget(FKindLabel, 0, 0, 1, 2);
    // The context view spans three rows so that the three buttons for leaving or adding the word
    // stand beside it in the third column.
    Layout->addWidget(FContextView, 1, 0, 3, 2);
    Layout->addWidget(FIgnoreButton, 1, 2);
    Layout->addWidget(FIgnoreAllButton, 2, 2);
    Layout->addWidget(FAddButton, 3, 2, Qt::AlignTop);
    Layout->addWidget(ChangeToLabel, 4, 0);
    Layout->addWidget(FChangeToEdit, 4, 1);
    Layout->addWidget(FChangeButton, 4, 2);
    Layout->addWidget(SuggestionsLabel, 5, 0, 1, 2);
    Layout->addWidget(FSuggestionList, 6, 0, 1, 2);
    Layout->addWidget(FCloseButton, 6, 2, Qt::AlignBottom);
    Layout->setColumnStretch(1, 1);
    setMinimumWidth(520);
    for (QPushButton* Button : {FIgnoreButton, FIgnoreAllButton, FAddButton, FChangeButton, FCloseButton}) {
        // Inside a dialog, push buttons are auto-default unless told otherwise, and a focused one
        // would then take over Enter. Switched off, Enter stays with the button ShowCurrent makes
        // the default.
        Button->setAutoDefault(false);
    }
    setTabOrder(FChangeToEdit, FSuggestionList);
    setTabOrder(FSuggestionList, FChangeButton);
    setTabOrder(FChangeButton, FIgnoreButton);
    setTabOrder(FIgnoreButton, FIgnoreAllButton);
    setTabOrder(FIgnoreAllButton, FAddButton);
    setTabOrder(FAddButton, FCloseButton);
    setTabOrder(FCloseButton, FContextView);
}

// Must run after every step of the walk, since nothing else brings the buttons, the suggestions,
// the context and the editor's selection in line with it.
void TSpellCheckDialog::ShowCurrent() {
    const bool Finished = FWalk.Finished();
    for (QWidget* Widget : std::initializer_list<QWidget*>{FIgnoreButton, FIgnoreAllButton, FAddButton,
                                                           FChangeButton, FChangeToEdit, FSuggestionList}) {
        Widget->setEnabled(!Finished);
    }
    // Overrides the loop above for one button: a repeated word is flagged for standing twice, not
    // for being unknown, so adding it to the dictionary is not offered.
    FAddButton->setEnabled(!Finished && !FWalk.Repeated());
    // The list is cleared and refilled before the edit gets its final text, because a change of
    // the list's current item writes into the edit as well.
    FSuggestionList->clear();
    FChangeToEdit->clear();
    // Called before the early return below, so that the last word's paragraph disappears once the
    // walk is finished.
    ShowContext();
    if (Finished) {
        FKindLabel->setText(LoadResString(SSpellFinished));
        // Enter now closes the dialog; the previous default, Ignore, has just been disabled.
        FCloseButton->setDefault(true);
        FCloseButton->setFocus();
        return;
    }
    FKindLabel->setText(LoadResString(FWalk.Repeated() ? SSpellRepeatedWord : SSpellNotInDictionary));
    if (!FWalk.Repeated()) {
        FSuggestionList->addItems(FWalk.Dictionary().Suggestions(FWalk.Word(), MaxSuggestions));
    }
    // Nothing is chosen for the teacher: the word stays as typed until a suggestion is picked or a
    // change typed, and Enter ignores it. A repeated word is deleted by an empty change.
    FChangeToEdit->setText(FWalk.Repeated() ? QString() : FWalk.Word());
    FIgnoreButton->setDefault(true);
    FChangeToEdit->setFocus();
    FChangeToEdit->selectAll();
    if (FEditor) {
        QTextCursor Cursor = FEditor->TextCursor();
        // The first call sets the anchor, the second drags the cursor along: start 20 and length 5
        // select positions 20 to 25. The walk's positions are used unchanged, so the editor has to
        // show the document being walked.
        Cursor.setPosition(FWalk.Start());
        Cursor.setPosition(FWalk.Start() + FWalk.Length(), QTextCursor::KeepAnchor);
        FEditor->SetTextCursor(Cursor);
    }
}

// The paragraph of the flagged word, the word in bold red.
void TSpellCheckDialog::ShowContext() {
    FContextView->clear();
    // The marking of the last word must not become the format of the new text.
    FContextView->setCurrentCharFormat(QTextCharFormat());
    if (FWalk.Finished()) {
        return;
    }
    const QTextBlock Block = FWalk.Document()->findBlock(FWalk.Start());
    // The view holds only this one paragraph, so the document position is turned into a position
    // within it. A word at 57 in a paragraph starting at 50 is marked from 7 on.
    const int Offset = FWalk.Start() - Block.position();
    FContextView->setPlainText(Block.text());
    QTextCursor Cursor(FContextView->document());
    Cursor.setPosition(Offset);
    Cursor.setPosition(Offset + FWalk.Length(), QTextCursor::KeepAnchor);
    QTextCharFormat Format;
    Format.setFontWeight(QFont::Bold);
    Format.setForeground(Qt::red);
    // Merging changes only weight and colour and leaves the other properties of the text as they
    // are.
    Cursor.mergeCharFormat(Format);
    Cursor.clearSelection();  // a selection would hide the marking
    FContextView->setTextCursor(Cursor);
    FContextView->ensureCursorVisible();
}

void TSpellCheckDialog::Handle_Add() {
    // Copied before Add runs, so the warning names the word that was to be added, whatever Add
    // does to the walk.
    const QString Word = FWalk.Word();
    if (!FWalk.Add()) {
        QMessageBox::warning(
            this, LoadResString(SSpellCheckCaption),
            FormatResString(SSpellUserDictionaryError, {Word, FWalk.Dictionary().UserDictionaryFileName()}));
    }
    // Runs after success and failure alike, in the latter case once the warning is closed.
    ShowCurrent();
}
