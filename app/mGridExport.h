#pragma once

#include "uExportTables.h"

#include <QObject>
#include <QString>

class QFileDialog;
class QTableView;
class QWidget;

// What a grid shows, as a table to export: its visible columns in their on-screen order with their
// captions, its rows in the order they are shown (a sort proxy's order), each cell as the grid draws
// it (a lookup's text) but numbers and dates kept as such unless the grid shows them as other text.
TExportTable GridExportTable(const QTableView& Grid, const QString& Title, const QString& Name);

// The export of one grid to an Excel workbook or a web page: a data module made for one export. It
// owns the save dialog; after a successful write the file opens in the desktop's program for it,
// and a failure to open it shows nothing. A failure to write shows the reason in a message box.
class TGridExportModule : public QObject {
    Q_OBJECT

public:
    explicit TGridExportModule(QWidget* Parent);

    QFileDialog* SaveDialog() const { return FSaveDialog; }
    // Asks for the file, preselecting the Excel format and offering Suggested (folder and name,
    // without extension; none: the dialog's own choice), then writes what Grid shows and opens it.
    // Returns the file written; empty when cancelled or when writing failed.
    QString Execute(const QTableView& Grid, const QString& Title, const QString& Name,
                    const QString& Suggested = QString());
    // The steps after the choice: writes under the wait cursor and opens the file. False when
    // writing failed (after the message was shown).
    bool WriteAndOpen(const TExportTable& Table, const QString& FileName, TExportFormat Format);

private:
    // The format the dialog's choice stands for: a typed known extension, else the chosen filter.
    TExportFormat ChosenFormat(const QString& FileName) const;

    QWidget* FParent;
    QFileDialog* FSaveDialog;
};

// The file an export of a view's list suggests, without extension: "Fächer - D" beside the teacher
// file ProjectFile (the home folder for a file not yet saved), characters no file name may hold
// replaced.
QString SuggestedExportFile(const QString& ProjectFile, const QString& ViewCaption, const QString& Name);

// What the views call: exports all rows of the grid under the title line, in a sheet named Name,
// suggesting the file Suggested.
void ExportGrid(const QTableView& Grid, const QString& Title, const QString& Name, const QString& Suggested);
