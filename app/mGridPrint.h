#pragma once

#include "uExportTables.h"

#include <QDate>
#include <QString>

#include <memory>

class QTextDocument;
class QWidget;
class TMyAlbatrosProject;
class TStudent;

// Printed lists and texts: documents laid out for A4 pages, printed through the system's print
// dialog or written as PDF files.

// A list as a grid shows it (GridExportTable): its title line, the date it was printed and the
// table, whose caption row repeats on every page.
std::unique_ptr<QTextDocument> TablePrintDocument(const TExportTable& Table, const QDate& AsOf);
// A student's assessment texts, course by course, and certificate comments in their order, under
// the file's teacher and term.
std::unique_ptr<QTextDocument> StudentTextsDocument(const TMyAlbatrosProject& Project,
                                                    const TStudent& Student, const QDate& AsOf);

// Writes the document as a PDF file, landscape for wide lists. Raises EMyAlbatrosError with the
// reason when the file cannot be written; an old file stays whole then.
void WritePdfFile(QTextDocument& Document, const QString& FileName, bool Landscape);
// Asks for a printer in the system's dialog and prints there; false when cancelled.
bool PrintDocument(QTextDocument& Document, QWidget* Parent, bool Landscape);
