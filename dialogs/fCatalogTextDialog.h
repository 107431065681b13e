#pragma once

#include "KestrelForms.h"
#include "mLookup.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QAbstractItemModel;
class QAction;
class QGroupBox;
class QPlainTextEdit;
class QTableView;
class QToolBar;
class TSpellChecker;

// A grid model over the current lookup module's table with the given fields as columns; none
// without a module.
std::unique_ptr<QAbstractItemModel> CreateCatalogModel(TLookupModule::TTable Table,
                                                       const QStringList& Fields);

// Frees a dialog form through its destruction steps.
struct TDialogFormDeleter {
    template <class T>
    void operator()(T* Form) const {
        KestrelFreeForm(Form);
    }
};
template <class T>
using TKestrelOwnedDialog = std::unique_ptr<T, TDialogFormDeleter>;

// A memo's text with CR LF line breaks, the form the teacher data file keeps. Lone CR and LF count as
// line breaks too.
QString MemoText(const QPlainTextEdit& Memo);
void SetMemoText(QPlainTextEdit& Memo, const QString& Text);
// A text as a list of lines: every CR LF, CR or LF ends a line, and a final break starts no new one.
QStringList TextToLines(const QString& Text);
// Every line followed by CR LF.
QString LinesToText(const QStringList& Lines);
// Addition after Text, with one CR LF between them unless Text is empty.
QString AppendLine(const QString& Text, const QString& Addition);

// The common frame of the dialogs that edit a free text with the help of a catalog of standard texts:
// a toolbar with "Speichern und Schließen", "Schließen", "Hinzufügen" and "Rechtschreibung prüfen...",
// a catalog grid on the left and the subclass's editors on the right. A read-only dialog shows
// everything and accepts no change: its saving and adding commands are disabled and it never closes
// with OK.
class TCatalogTextDialog : public TKestrelFormLifecycle<QDialog> {
public:
    // Catalog: the lookup table's list view, borrowed; none shows an empty grid.
    TCatalogTextDialog(QAbstractItemModel* Catalog, QWidget* AOwner = nullptr);
    ~TCatalogTextDialog() override;

    QAction* SaveAndCloseCommand() const { return FSaveAndCloseCommand; }
    QAction* CloseCommand() const { return FCloseCommand; }
    QAction* AddCommand() const { return FAddCommand; }
    QAction* CheckSpellingCommand() const { return FCheckSpellingCommand; }
    QTableView* CatalogGrid() const { return FCatalogGrid; }
    QPlainTextEdit* Memo() const { return FMemo; }

    bool ReadOnly() const { return FReadOnly; }
    virtual void SetReadOnly(bool Value);

    // The catalog rows the teacher selected, in the order of selection.
    QList<int> SelectedCatalogRows() const;
    // The value of the catalog's field (by its field name) in a row; null when there is none.
    QVariant CatalogValue(int Row, const QString& FieldName) const;

    // Appends the selected catalog rows to the editors (the "Hinzufügen" command).
    void AddSelectedCatalogTexts();
    // The read-only guard in front of accept().
    void accept() override;
    // Esc, "Schließen" and the close box: a changed text is not thrown away without asking
    // (Ja keeps it as OK would, Nein discards it, Abbrechen stays in the dialog).
    void reject() override;

protected:
    // Builds the window around the catalog group (captioned CatalogCaption) and the subclass's Editors.
    void BuildWindow(const QString& Caption, const QString& CatalogCaption, QGroupBox* Editors);
    // The subclass's append rule for the rows, in the order of selection.
    virtual void AppendCatalogRows(const QList<int>& Rows) = 0;
    // Everything the teacher can change, to tell whether anything was; by default the memo's text.
    virtual QString EditedState() const;
    void FormShow() override;

private:
    void CreateCommands();
    void CreateCatalogGrid(QAbstractItemModel* Catalog);
    void SetupSpellChecker();
    void CheckSpelling();
    void CentreOnScreen();

    QToolBar* FToolBar;
    QAction* FSaveAndCloseCommand = nullptr;
    QAction* FCloseCommand = nullptr;
    QAction* FAddCommand = nullptr;
    QAction* FCheckSpellingCommand = nullptr;
    QTableView* FCatalogGrid = nullptr;
    QPlainTextEdit* FMemo;
    std::unique_ptr<TSpellChecker> FSpellChecker;
    // EditedState when the dialog was shown.
    QString FShownState;
    bool FReadOnly = false;
    bool FCentred = false;
};
