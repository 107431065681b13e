#pragma once

#include "fCatalogTextDialog.h"

class QLabel;

// Edits the assessment text of one course, with the standard texts of the catalog
// "Zeugnisbeurteilungen" to append.
class TZeugnisbeurteilungDialog : public TCatalogTextDialog {
public:
    explicit TZeugnisbeurteilungDialog(QAbstractItemModel* Catalog, QWidget* AOwner = nullptr);

    const QString& Beurteilung() const { return FBeurteilung; }
    // Shown in the memo line by line.
    void SetBeurteilung(const QString& Value);
    QLabel* SubjectLabel() const { return FSubjectLabel; }
    void SetSubjectText(const QString& Value);
    QPlainTextEdit* BeurteilungEdit() const { return Memo(); }

    // Confirming joins the memo's lines, each followed by CR LF.
    void accept() override;

protected:
    void AppendCatalogRows(const QList<int>& Rows) override;

private:
    QString FBeurteilung;
    QLabel* FSubjectLabel;
};

// Shows the dialog modally for a course of the subject SubjectText. On OK the edited text is copied
// into Beurteilung and the result is true; otherwise Beurteilung stays as it was. A caller whose
// layout does not let the teacher edit the assessment passes ReadOnly: the text is shown and the
// result is false.
bool ExecuteZeugnisbeurteilungDialog(const QString& SubjectText, QString& Beurteilung, bool ReadOnly = false);
