#pragma once

#include "uSpellCheckWalk.h"
#include "uSpellEditor.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

// The check dialog: the flagged word in its paragraph, what to change it to, the suggestions, and
// the buttons "Ignorieren", "Alle ignorieren", "Hinzufügen", "Ändern" and "Schließen". The editor's
// selection follows the word the dialog stands on.
class TSpellCheckDialog : public QDialog {
public:
    TSpellCheckDialog(QTextDocument* Document, TSpellDictionary& Dictionary, const TSpellCheckRules& Rules,
                      int From, std::optional<TSpellEditor> Editor, QWidget* Parent = nullptr);

    const TSpellCheckWalk& Walk() const { return FWalk; }
    QLabel* KindLabel() const { return FKindLabel; }
    QTextEdit* ContextView() const { return FContextView; }
    QLineEdit* ChangeToEdit() const { return FChangeToEdit; }
    QListWidget* SuggestionList() const { return FSuggestionList; }
    QPushButton* IgnoreButton() const { return FIgnoreButton; }
    QPushButton* IgnoreAllButton() const { return FIgnoreAllButton; }
    QPushButton* AddButton() const { return FAddButton; }
    QPushButton* ChangeButton() const { return FChangeButton; }
    QPushButton* CloseButton() const { return FCloseButton; }

    // The most suggestions the list offers.
    static constexpr qsizetype MaxSuggestions = 10;

private:
    void BuildLayout();
    void ShowCurrent();
    void ShowContext();
    void Handle_Add();

    TSpellCheckWalk FWalk;
    std::optional<TSpellEditor> FEditor;
    QLabel* FKindLabel;
    QTextEdit* FContextView;
    QLineEdit* FChangeToEdit;
    QListWidget* FSuggestionList;
    QPushButton* FIgnoreButton;
    QPushButton* FIgnoreAllButton;
    QPushButton* FAddButton;
    QPushButton* FChangeButton;
    QPushButton* FCloseButton;
};
