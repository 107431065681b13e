#pragma once

#include "uExportTables.h"

// Exported lists as an Excel workbook (.xlsx): one sheet per table with the title in the first row,
// the captions in a frozen second row and the cells by their kind: texts always as texts (never as
// formulas), numbers as numbers, dates as dates shown dd.mm.yyyy. Columns are as wide as their
// longest line (within bounds). Raises EMyAlbatrosError when the file cannot be written; an old file
// stays whole then.
void WriteXlsxFile(const QList<TExportTable>& Tables, const QString& FileName);
