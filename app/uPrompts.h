#pragma once

#include <QString>
#include <QStringList>

#include <exception>

class QWidget;

// What an open or save dialog is asked with, and what it leaves behind. Filter has the program's
// form "Text|Pattern|Text|Pattern"; FilterIndex counts its entries from 1 and holds the entry chosen
// last when the dialog returns.
struct TFileDialogRequest {
    QString Title;
    QString Filter;
    QString DefaultSuffix;
    QString Directory;
    QString FileName;
    int FilterIndex = 1;
};

// The entries of a filter of the program's form as Qt's dialogs show them: "Text (Pattern)". A
// text that already names its pattern in brackets is taken as it stands.
QStringList QtFileFilters(const QString& Filter);

// What an error box says for the error: its own message, else what the library told.
QString MessageOf(const std::exception& Error);

// The answers to "save the changes first?".
enum class TSaveAnswer { saSave, saDiscard, saCancel };

// Every message box and file dialog of the main window goes through this interface, so that the
// windows can be driven without a modal box blocking (tests install their own answers).
class TPrompts {
public:
    virtual ~TPrompts() = default;

    // An error box with the error icon and an OK button.
    virtual void ShowError(QWidget* Owner, const QString& Caption, const QString& Text);
    // A question with Yes and No, No preselected; true for Yes.
    virtual bool AskYesNo(QWidget* Owner, const QString& Caption, const QString& Text);
    // Whether to save changes first: Ja (preselected), Nein and Abbrechen; Esc and the close box
    // cancel, so that no key throws changes away by accident.
    virtual TSaveAnswer AskSaveChanges(QWidget* Owner, const QString& Caption, const QString& Text);
    // The chosen file, or empty when cancelled.
    virtual QString GetOpenFileName(QWidget* Owner, TFileDialogRequest& Request);
    virtual QString GetSaveFileName(QWidget* Owner, TFileDialogRequest& Request);
    // The password as typed, or empty when cancelled.
    virtual QString AskPassword();
    // Offers an autosaved copy after a crash with the buttons "Wiederherstellen" (preselected) and
    // "Verwerfen"; true to restore, false to discard. Closing the box restores: nothing is lost.
    virtual bool AskRestore(QWidget* Owner, const QString& Caption, const QString& Text);
};
