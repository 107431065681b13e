/*
 * Picks the reader for a spreadsheet by the file's extension and holds what the readers share: the
 * error form and the cell budget. The file is read into memory under the size limit first, then
 * passed on as bytes. Failures here are raised as errors naming the file.
 */
#include "uSpreadsheet.h"

#include "uCsvReader.h"
#include "uMyAlbatrosConsts.h"
#include "uMyAlbatrosError.h"
#include "uXlsxReader.h"

#include <QFile>
#include <QFileInfo>

namespace {

QByteArray ReadWholeFile(const QString& FileName, const TSpreadsheetLimits& Limits) {
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly)) {
        throw SpreadsheetError(FileName, File.errorString());
    }
    if (File.size() > Limits.FileBytes) {
        throw SpreadsheetError(FileName, LoadResString(uMyAlbatrosConsts::SImportTooLarge));
    }
    // Asks for one byte more than allowed, to catch a file that grew after the size check: with a
    // limit of 100, 101 bytes are refused and 100 pass.
    QByteArray Bytes = File.read(Limits.FileBytes + 1);
    if (Bytes.size() > Limits.FileBytes) {
        throw SpreadsheetError(FileName, LoadResString(uMyAlbatrosConsts::SImportTooLarge));
    }
    return Bytes;
}

}  // namespace

const TSpreadsheetSheet* TSpreadsheet::Sheet(const QString& Name) const {
    for (const TSpreadsheetSheet& Each : Sheets) {
        if (Each.Name.compare(Name, Qt::CaseInsensitive) == 0) {
            return &Each;
        }
    }
    return nullptr;
}

TSpreadsheet ReadSpreadsheetFile(const QString& FileName, const TSpreadsheetLimits& Limits) {
    const QString Extension = QFileInfo(FileName).suffix().toLower();
    if (Extension != u"xlsx" && Extension != u"csv") {
        throw SpreadsheetError(FileName, LoadResString(uMyAlbatrosConsts::SImportFileKind));
    }
    const QByteArray Bytes = ReadWholeFile(FileName, Limits);
    if (Extension == u"csv") {
        // The sheet is named without the last suffix only: "a.b.csv" gives "a.b".
        return ReadCsv(Bytes, FileName, QFileInfo(FileName).completeBaseName(), Limits);
    }
    return ReadXlsx(Bytes, FileName, Limits);
}

QString SpreadsheetFileFilter() {
    return LoadResString(uMyAlbatrosConsts::SImportFilter);
}

EMyAlbatrosError SpreadsheetError(const QString& FileName, const QString& Reason) {
    return EMyAlbatrosError(FormatResString(uMyAlbatrosConsts::SImportReadError, {FileName, Reason}));
}

void TSpreadsheetCellBudget::Resize(QVariantList& Row, qsizetype Count) {
    // Only growth is charged: going from 3 to 5 cells costs 2, and a smaller Count leaves the row
    // as it is.
    const qsizetype Added = Count - Row.size();
    if (Added <= 0) {
        return;
    }
    FLeft -= Added;
    // Checked before the row grows, so a refused size is never allocated; using the budget up
    // exactly is allowed.
    if (FLeft < 0) {
        throw SpreadsheetError(FFileName, LoadResString(uMyAlbatrosConsts::SImportTooLarge));
    }
    Row.resize(Count);
}
