#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <vector>

class EMyAlbatrosError;

// One row of a sheet as read: its number (1 for the first line) and its cells from column A on. A
// cell is empty (an invalid variant), a text (QString), a number (double), a date (QDate) or a truth
// value (bool). Rows without any cell are not kept.
struct TSpreadsheetRow {
    int Number = 0;
    QVariantList Cells;
};

struct TSpreadsheetSheet {
    QString Name;
    std::vector<TSpreadsheetRow> Rows;
};

// What a spreadsheet file holds, in the order of its sheets; a CSV file is one sheet named after it.
struct TSpreadsheet {
    QList<TSpreadsheetSheet> Sheets;

    // The sheet of that name (case ignored), or none.
    const TSpreadsheetSheet* Sheet(const QString& Name) const;
};

// What a reader takes on before it refuses a file as too large: a file, a part of a workbook once
// unpacked, all parts together, and the cells of all sheets.
struct TSpreadsheetLimits {
    qint64 FileBytes = 256LL << 20;
    qint64 PartBytes = 128LL << 20;
    qint64 TotalBytes = 512LL << 20;
    qint64 Cells = 8'000'000;
};

// Reads a ".xlsx" or ".csv" file by its extension. Raises EMyAlbatrosError naming the file when it
// cannot be read, is damaged, too large or of another kind.
TSpreadsheet ReadSpreadsheetFile(const QString& FileName, const TSpreadsheetLimits& Limits = {});

// The file dialogs' filter of the kinds ReadSpreadsheetFile reads.
QString SpreadsheetFileFilter();

// The error of a spreadsheet file that cannot be read for Reason.
EMyAlbatrosError SpreadsheetError(const QString& FileName, const QString& Reason);

// Counts the cells a reader keeps and refuses the file once there are more than the limit allows.
class TSpreadsheetCellBudget {
public:
    TSpreadsheetCellBudget(const QString& FileName, qint64 Cells) : FFileName(FileName), FLeft(Cells) {}
    // Makes Row hold Count cells; raises when the budget is spent.
    void Resize(QVariantList& Row, qsizetype Count);

private:
    QString FFileName;
    qint64 FLeft;
};
