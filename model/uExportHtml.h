#pragma once

#include "uExportTables.h"

#include <QByteArray>
#include <QString>

// Exported lists as a web page: one standalone UTF-8 document, each table in its own section under
// its title. The page is also well-formed XML, so any XML reader takes it apart.

// The text made safe for an element or attribute: &, <, >, " and ' as references, every line break
// (CR LF, LF or CR) as <br/>.
QString HtmlEscape(const QString& Text);
// A cell as the page shows it: numbers with a decimal comma, dates as dd.MM.yyyy, texts unchanged.
QString ExportCellText(const QVariant& Cell);
QByteArray HtmlDocument(const QList<TExportTable>& Tables);
// Raises EMyAlbatrosError when the file cannot be written; an old file stays whole then.
void WriteHtmlFile(const QList<TExportTable>& Tables, const QString& FileName);
