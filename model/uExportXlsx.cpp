/*
 * Turns export tables into an Excel workbook, one sheet per table, and puts it in place of the
 * chosen file. The workbook is built in a temporary folder, read back as bytes and written to the
 * target last, so a failure while building leaves the target untouched. For each sheet the column
 * widths are measured first, because the row heights and the choice of wrapped formats are
 * estimated from them. Library error codes become exceptions that name the teacher's file, not the
 * temporary one.
 */
#include "uExportXlsx.h"

#include "KestrelCodePage.h"
#include "KestrelExceptions.h"
#include "KestrelFileReplace.h"
#include "uMyAlbatrosConsts.h"
#include "uMyAlbatrosError.h"

#include <xlsxwriter.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <utility>

namespace {

// Excel's limits: characters in a cell, rows before the data, a row's height in points.
constexpr qsizetype MaxCellText = 32767;
// Zero-based: row 0 holds the title and row 1 the captions. The same number serves as the count of
// frozen rows.
constexpr lxw_row_t DataRow = 2;
// Points per text line: 27 lines give 405, while 28 would give 420 and are held at MaxRowHeight.
constexpr double LineHeight = 15.0;
constexpr double MaxRowHeight = 409.0;
// Column widths in characters.
constexpr int MinWidth = 4;
constexpr int MaxWidth = 60;

// The workbook's lines break with LF alone; Excel shows a CR as a character.
QString CellText(const QVariant& Cell) {
    // CRLF has to be replaced before the single CR, or "a\r\nb" would end up with two line breaks.
    // The cut comes last, so the limit applies to the text as it is written.
    QString Text = Cell.toString();
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return Text.left(MaxCellText);
}

QString NumberText(const QVariant& Cell) {
    const int Decimals = ExportDecimals(Cell);
    return Decimals >= 0 ? QString::number(ExportNumber(Cell), 'f', Decimals) : Cell.toString();
}

// Counts the characters of the longest piece between line feeds: "ab\nabcd" gives 4, an empty text
// 0.
int LongestLine(const QString& Text) {
    int Longest = 0;
    for (const QStringView Line : QStringView(Text).split(u'\n')) {
        Longest = std::max(Longest, static_cast<int>(Line.size()));
    }
    return Longest;
}

// Owns one workbook from construction to Close. Call AddSheet for each table, then Close once;
// after that the workbook is gone and no sheet can be added.
class TXlsxWriter {
public:
    // Writes to Made, its parts in TempFolder (both names as narrow file calls open them); errors name
    // Target, the file the teacher chose.
    TXlsxWriter(const QByteArray& Made, QByteArray TempFolder, const QString& Target) : FFileName(Target) {
        // Kept in memory, repeated texts (teachers, tokens, grades) are stored once.
        lxw_workbook_options Options{};
        Options.tmpdir = TempFolder.data();
        FWorkbook = workbook_new_opt(Made.constData(), &Options);
        // The library returns null without a code here, so a fixed one supplies the reason.
        // Nothing has to be released, as no workbook exists yet.
        if (FWorkbook == nullptr) {
            throw ExportWriteError(FFileName, QString::fromUtf8(lxw_strerror(LXW_ERROR_CREATING_XLSX_FILE)));
        }
        // The formats belong to the workbook, which frees them when it closes; they must not be
        // deleted here or used after Close.
        FTitle = workbook_add_format(FWorkbook);
        format_set_bold(FTitle);
        format_set_font_size(FTitle, 12);
        FHeader = workbook_add_format(FWorkbook);
        format_set_bold(FHeader);
        format_set_bg_color(FHeader, 0xE8E8E8);
        format_set_border(FHeader, LXW_BORDER_THIN);
        format_set_text_wrap(FHeader);
        format_set_align(FHeader, LXW_ALIGN_VERTICAL_TOP);
        FText = workbook_add_format(FWorkbook);
        format_set_text_wrap(FText);
        format_set_align(FText, LXW_ALIGN_VERTICAL_TOP);
        // A tall row's other cells take its format; single-line rows need none, which keeps the
        // sheets small.
        FTop = workbook_add_format(FWorkbook);
        format_set_align(FTop, LXW_ALIGN_VERTICAL_TOP);
        FDate = workbook_add_format(FWorkbook);
        // Excel stores a date as a day number, so without a date format the cell would show that
        // number.
        format_set_num_format(FDate, "dd.mm.yyyy");
        FTopDate = workbook_add_format(FWorkbook);
        format_set_num_format(FTopDate, "dd.mm.yyyy");
        format_set_align(FTopDate, LXW_ALIGN_VERTICAL_TOP);
    }
    // Reached with a workbook when an exception cut the work short. Closing is how the library
    // releases its memory; the result is dropped because a destructor must not throw while another
    // exception is under way.
    ~TXlsxWriter() {
        if (FWorkbook != nullptr) {
            workbook_close(FWorkbook);
        }
    }
    TXlsxWriter(const TXlsxWriter&) = delete;
    TXlsxWriter& operator=(const TXlsxWriter&) = delete;

    void AddSheet(const TExportTable& Table, const QString& Name) {
        lxw_worksheet* Sheet = workbook_add_worksheet(FWorkbook, Name.toUtf8().constData());
        if (Sheet == nullptr) {
            throw ExportWriteError(FFileName,
                                   QString::fromUtf8(lxw_strerror(LXW_ERROR_SHEETNAME_ALREADY_USED)));
        }
        // The title takes no part in the column widths, so a long one does not stretch the first
        // column.
        Check(worksheet_write_string(Sheet, 0, 0, CellText(Table.Title).toUtf8().constData(), FTitle));
        for (qsizetype Column = 0; Column < Table.Headers.size(); ++Column) {
            Check(worksheet_write_string(Sheet, 1, Col(Column),
                                         CellText(Table.Headers[Column]).toUtf8().constData(), FHeader));
        }
        const std::vector<int> Widths = ColumnWidths(Table);
        for (size_t Column = 0; Column < Widths.size(); ++Column) {
            // The two extra characters are room at the cell's edges; WrappedLines adds the same
            // two, so change both together.
            Check(worksheet_set_column(Sheet, static_cast<lxw_col_t>(Column), static_cast<lxw_col_t>(Column),
                                       Widths[Column] + 2, nullptr));
        }
        for (qsizetype Row = 0; Row < Table.Rows.size(); ++Row) {
            WriteRow(Sheet, DataRow + static_cast<lxw_row_t>(Row), Table.Rows[Row], Widths);
        }
        worksheet_freeze_panes(Sheet, DataRow, 0);
        // Printed across the page's width, the captions on every page.
        worksheet_set_landscape(Sheet);
        // One page wide, and 0 for as many pages down as the rows need.
        worksheet_fit_to_pages(Sheet, 1, 0);
        Check(worksheet_repeat_rows(Sheet, 1, 1));
    }

    void Close() {
        // The member is emptied before closing because workbook_close frees the workbook even when
        // it fails. If Check then throws, the destructor finds null and does not close it a second
        // time.
        lxw_workbook* Workbook = std::exchange(FWorkbook, nullptr);
        Check(workbook_close(Workbook));
    }

private:
    static lxw_col_t Col(qsizetype Column) { return static_cast<lxw_col_t>(Column); }

    void Check(lxw_error Error) const {
        if (Error != LXW_NO_ERROR) {
            throw ExportWriteError(FFileName, QString::fromUtf8(lxw_strerror(Error)));
        }
    }

    void WriteRow(lxw_worksheet* Sheet, lxw_row_t Row, const QVariantList& Cells,
                  const std::vector<int>& Widths) {
        const int Lines = RowLines(Cells, Widths);
        // Single-line rows keep the default height. Three lines give 45 points.
        if (Lines > 1) {
            Check(worksheet_set_row(Sheet, Row, std::min(Lines * LineHeight, MaxRowHeight), FTop));
        }
        lxw_format* const Plain = Lines > 1 ? FTop : nullptr;
        for (qsizetype Column = 0; Column < Cells.size(); ++Column) {
            const QVariant& Cell = Cells[Column];
            // An empty cell is skipped but its column still counts, so later cells stay under
            // their own captions.
            if (!Cell.isValid() || Cell.isNull()) {
                continue;
            }
            if (Cell.typeId() == QMetaType::QDate) {
                const QDate Date = Cell.toDate();
                // With the time fields at zero the cell holds a plain day.
                lxw_datetime Value{Date.year(), Date.month(), Date.day(), 0, 0, 0.0};
                Check(
                    worksheet_write_datetime(Sheet, Row, Col(Column), &Value, Lines > 1 ? FTopDate : FDate));
            } else if (IsExportNumber(Cell)) {
                Check(worksheet_write_number(Sheet, Row, Col(Column), ExportNumber(Cell),
                                             NumberFormat(ExportDecimals(Cell), Lines > 1)));
            } else {
                const QString Text = CellText(Cell);
                // Wrapping is set for texts that themselves need several lines; a short "2+"
                // beside a long remark is just aligned to the top.
                lxw_format* const Format =
                    Lines > 1 && WrappedLines(Text, WidthOf(Widths, Column)) > 1 ? FText : Plain;
                Check(worksheet_write_string(Sheet, Row, Col(Column), Text.toUtf8().constData(), Format));
            }
        }
    }

    // A number shown with fixed decimals keeps them ("3,00"); others take the general format.
    lxw_format* NumberFormat(int Decimals, bool Top) {
        if (Decimals < 0) {
            return Top ? FTop : nullptr;
        }
        // The reference points into the map, where a new key starts as null, so the assignment
        // below also stores the format. Each pair of decimals and alignment thus gets one format
        // per workbook instead of one per cell.
        lxw_format*& Format = FDecimals[{Decimals, Top}];
        if (Format == nullptr) {
            Format = workbook_add_format(FWorkbook);
            // Two decimals give "0.00", none gives "0" without a point. The pattern always uses a
            // point; Excel shows the separator of the user's locale.
            const QByteArray Pattern = Decimals == 0 ? QByteArray("0") : "0." + QByteArray(Decimals, '0');
            format_set_num_format(Format, Pattern.constData());
            if (Top) {
                format_set_align(Format, LXW_ALIGN_VERTICAL_TOP);
            }
        }
        return Format;
    }

    static int WidthOf(const std::vector<int>& Widths, qsizetype Column) {
        // A row may have more cells than there are captions; those columns were not measured, and
        // MaxWidth stands in for them.
        return Column < static_cast<qsizetype>(Widths.size()) ? Widths[static_cast<size_t>(Column)]
                                                              : MaxWidth;
    }

    // The lines of the row's tallest text.
    static int RowLines(const QVariantList& Cells, const std::vector<int>& Widths) {
        // Starts at 1, so a row of numbers, dates or empty cells counts as a single line.
        int Lines = 1;
        for (qsizetype Column = 0; Column < Cells.size(); ++Column) {
            const QVariant& Cell = Cells[Column];
            if (Cell.typeId() == QMetaType::QString && Cell.toString().size() > MinWidth) {
                Lines = std::max(Lines, WrappedLines(Cell.toString(), WidthOf(Widths, Column)));
            }
        }
        return Lines;
    }

    // Each column as wide as its longest line, within bounds.
    static std::vector<int> ColumnWidths(const TExportTable& Table) {
        std::vector<int> Widths(static_cast<size_t>(Table.Headers.size()), MinWidth);
        const auto Widen = [&](qsizetype Column, int Length) {
            if (Column < static_cast<qsizetype>(Widths.size())) {
                int& Width = Widths[static_cast<size_t>(Column)];
                // The current width is the lower bound, so a column can grow but not shrink: at
                // width 12, a length of 8 leaves 12 and a length of 90 gives 60.
                Width = std::clamp(Length, Width, MaxWidth);
            }
        };
        for (qsizetype Column = 0; Column < Table.Headers.size(); ++Column) {
            Widen(Column, LongestLine(Table.Headers[Column]));
        }
        for (const QVariantList& Row : Table.Rows) {
            for (qsizetype Column = 0; Column < Row.size(); ++Column) {
                const QVariant& Cell = Row[Column];
                // A date takes the ten characters of dd.mm.yyyy. A plain double counts as 6, since
                // its full text may run to many digits; a number with fixed decimals is measured
                // as shown. An empty cell has length 0 and widens nothing.
                Widen(Column, Cell.typeId() == QMetaType::QString  ? LongestLine(Cell.toString())
                              : Cell.typeId() == QMetaType::QDate  ? 10
                              : Cell.typeId() == QMetaType::Double ? 6
                              : IsExportNumber(Cell)               ? static_cast<int>(NumberText(Cell).size())
                                                     : static_cast<int>(Cell.toString().size()));
            }
        }
        return Widths;
    }

    // How many lines a wrapped text takes in a column of that width, for the row's height.
    // A width counts digits; running text of that many characters is a fifth narrower.
    static int WrappedLines(const QString& Text, int Width) {
        // Multiplied before dividing to keep the integer result close: width 60 gives 62 * 6 / 5 =
        // 74 characters per line.
        const qsizetype PerLine = std::max<qsizetype>(1, (Width + 2) * 6 / 5);
        int Lines = 0;
        for (const QStringView Line : QStringView(Text).split(u'\n')) {
            // Rounds up: at 74 per line, 74 characters take one line and 75 take two. An empty
            // line still takes up one.
            Lines += std::max(1, static_cast<int>((Line.size() + PerLine - 1) / PerLine));
        }
        return Lines;
    }

    QString FFileName;
    // Null once Close has taken the workbook over.
    lxw_workbook* FWorkbook = nullptr;
    lxw_format* FTitle = nullptr;
    lxw_format* FHeader = nullptr;
    lxw_format* FText = nullptr;
    lxw_format* FTop = nullptr;
    lxw_format* FDate = nullptr;
    lxw_format* FTopDate = nullptr;
    // By decimals and whether the cell sits at the top of a tall row.
    std::map<std::pair<int, bool>, lxw_format*> FDecimals;
};

// Target serves the error message alone, as the temporary file's name would mean nothing to the
// teacher.
QByteArray ReadAll(const QString& FileName, const QString& Target) {
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly)) {
        throw ExportWriteError(Target, File.errorString());
    }
    return File.readAll();
}

}  // namespace

// The temporary folder outlives the writer and is removed on every way out, including exceptions.
void WriteXlsxFile(const QList<TExportTable>& Tables, const QString& FileName) {
    // The workbook is made aside and then put in place whole.
    const QTemporaryDir Folder;
    if (!Folder.isValid()) {
        throw ExportWriteError(FileName, Folder.errorString());
    }
    // The library opens its files by narrow names, which on Windows reach only the code page.
    const QByteArray NarrowFolder = KestrelNarrowFileName(Folder.path());
    if (NarrowFolder.isEmpty()) {
        throw ExportWriteError(FileName, FormatResString(uMyAlbatrosConsts::SExportTempFolderName,
                                                         {QDir::toNativeSeparators(Folder.path())}));
    }
    // The same file the writer creates below under its narrow name; the two spellings of
    // "export.xlsx" must stay alike.
    const QString Made = Folder.filePath(QStringLiteral("export.xlsx"));
    {
        TXlsxWriter Writer(NarrowFolder + QDir::separator().toLatin1() + "export.xlsx", NarrowFolder,
                           FileName);
        // A workbook needs a sheet; an empty export gets one of our name rather than the library's.
        const QList<TExportTable> Sheets = Tables.isEmpty() ? QList<TExportTable>{TExportTable{}} : Tables;
        // Names are made for the whole list at once, since they must differ from each other;
        // Names[I] belongs to Sheets[I].
        const QStringList Names = ExportSheetNames(Sheets);
        for (qsizetype I = 0; I < Sheets.size(); ++I) {
            Writer.AddSheet(Sheets[I], Names[I]);
        }
        // The library writes the file on closing, so this must come before ReadAll. Leaving it to
        // the destructor would lose the error.
        Writer.Close();
    }
    const QByteArray Workbook = ReadAll(Made, FileName);
    try {
        TKestrelFileReplacement File(FileName, TKestrelNewFileAccess::nfaUserDefault);
        File.Write(Workbook);
        File.Commit();
    } catch (const EKestrelException& E) {
        // Gives a failed replacement the same kind of error as a failed build, naming the target.
        throw ExportWriteError(FileName, E);
    }
}
