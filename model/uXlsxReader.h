#pragma once

#include "uSpreadsheet.h"

#include <QByteArray>
#include <QDate>

// Reads the sheets of an Excel workbook (Office Open XML, ".xlsx") from its bytes: shared and inline
// strings, numbers, truth values, and numbers in a date format as dates in the workbook's date system
// (1900 or 1904). A formula's cell is its last computed value. The zip container is read in memory:
// names inside it are only ever looked up, never used as paths; every part is unpacked only up to the
// limits, whatever its header claims. Raises EMyAlbatrosError naming FileName for a damaged or
// foreign file, a missing part or a file over the limits.
TSpreadsheet ReadXlsx(const QByteArray& Bytes, const QString& FileName,
                      const TSpreadsheetLimits& Limits = {});

// The day an Excel serial number stands for in the 1900 or 1904 date system; an invalid date outside
// the years 1900 to 9999.
QDate XlsxSerialDate(double Serial, bool Date1904);
