#pragma once

#include "uDocument.h"
#include "uGradeImport.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TKestrelStorage;

// "Aus Tabelle importieren": the columns of a spreadsheet with what each stands for (mapped by their
// captions, as the teacher last mapped a sheet of these captions, or as the program's own export
// names them), the preview of every change, conflict and refusal, and whether conflicts are
// overwritten. "Übernehmen" writes the changes as one step of the undo stack. The preview's rows
// are text; the plan behind them is made anew from the document's project for every change of the
// mapping, and the dialog closes when the document gets another project.
class TImportDialog : public QDialog {
    Q_OBJECT

public:
    TImportDialog(TMyAlbatrosDocument& Document, TSpreadsheet Spreadsheet, const QString& FileName,
                  TKestrelStorage* Storage, QWidget* Parent);
    ~TImportDialog() override;

    QComboBox* SheetBox() const { return FSheet; }
    QTableWidget* Columns() const { return FColumns; }
    // The box of the column's target.
    QComboBox* TargetBox(int Column) const;
    QTableWidget* Preview() const { return FPreview; }
    QLabel* Summary() const { return FSummary; }
    QCheckBox* OverwriteBox() const { return FOverwrite; }
    QPushButton* ApplyButton() const { return FApply; }

private:
    void LoadSheets();
    void FillColumns();
    TImportMapping Mapping() const;
    void Replan();
    void ShowPlan();
    void ApplyImport();
    QString LayoutKey() const;

    TMyAlbatrosDocument& FDocument;
    const TSpreadsheet FSpreadsheet;
    const QString FFileName;
    TKestrelStorage* FStorage;
    QList<const TSpreadsheetSheet*> FSheets;
    QStringList FCaptions;
    TImportPlan FPlan;
    QComboBox* FSheet;
    QTableWidget* FColumns;
    QTableWidget* FPreview;
    QLabel* FSummary;
    QCheckBox* FOverwrite;
    QPushButton* FApply;
};
