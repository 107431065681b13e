#pragma once

#include "uExportTables.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

class QTextDocument;
class QWidget;
class TMyAlbatrosProject;
class TStudent;

// Printed lists and texts: documents laid out for A4 pages, printed through the system's print
// dialog or written as PDF files.

// Told after each page (page, pages); answering false stops the output.
using TPrintProgress = std::function<bool(int Page, int Pages)>;

// A list as a grid shows it (GridExportTable), laid out by TTablePrintLayout: landscape when its
// columns need it. The PDF is written only when every page was; false when Progress stopped it.
// Raises EMyAlbatrosError with the reason when the file cannot be written.
bool WriteTablePdf(const TExportTable& Table, const QDate& AsOf, const QString& FileName,
                   const TPrintProgress& Progress = {});
// The list's pages in a preview window, printable from there through the system's print dialog.
void PreviewTable(const TExportTable& Table, const QDate& AsOf, QWidget* Parent);

// The assessment texts, course by course, and certificate comments in their order of each of the
// students, each from a new page under the file's teacher and term.
std::unique_ptr<QTextDocument> StudentTextsDocument(const TMyAlbatrosProject& Project,
                                                    const QList<const TStudent*>& Students,
                                                    const QDate& AsOf);

// Writes the document as a PDF file, landscape for wide lists. Raises EMyAlbatrosError with the
// reason when the file cannot be written; an old file stays whole then.
void WritePdfFile(QTextDocument& Document, const QString& FileName, bool Landscape);
