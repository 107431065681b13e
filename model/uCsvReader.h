#pragma once

#include "uSpreadsheet.h"

#include <QByteArray>

// Reads a CSV file as German spreadsheet programs write it: fields separated by semicolons, commas or
// tabs (whichever the first record has most of outside quotes), fields in double quotes holding
// separators, doubled quotes and line breaks; UTF-8 with or without byte-order mark, UTF-16 with
// one, else Windows-1252. Every cell is a text. One sheet named SheetName. Raises EMyAlbatrosError
// naming FileName for an unclosed quote or a file over the limits.
TSpreadsheet ReadCsv(const QByteArray& Bytes, const QString& FileName, const QString& SheetName,
                     const TSpreadsheetLimits& Limits = {});

// The text of a CSV file's bytes by the rules above.
QString DecodeCsvText(const QByteArray& Bytes);
