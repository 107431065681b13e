/*
 * Turns the bytes of an .xlsx workbook, a zip archive of XML parts, into sheets of rows with typed
 * cells. ReadXlsx builds a TWorkbookReader and calls Read, which follows the relationships to the
 * workbook, the shared strings and the styles before it reads the sheets, since a cell's meaning
 * depends on them. The parts pass through Unpack, which enforces the byte limits, and Parse, which
 * feeds XML events to a handler. Faults end in an exception naming the file. XlsxSerialDate
 * converts Excel's day numbers.
 */
#include "uXlsxReader.h"

#include "KestrelStreams.h"
#include "KestrelXmlParser.h"
#include "uMyAlbatrosConsts.h"
#include "uMyAlbatrosError.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>

#include <zip.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using TEvent = TKestrelXmlParser::TEvent;
using TEventKind = TKestrelXmlParser::TEventKind;

// Excel's own bounds of a sheet.
constexpr int MaxColumns = 16384;
// ParseReference and ReadSheet rely on these bounds, also to keep their int arithmetic from
// overflowing.
constexpr int MaxRows = 1048576;

// Discarding closes the archive without writing anything back, which suits one opened read-only.
// The unique_ptr calls this only for a pointer that is not null.
struct TZipCloser {
    void operator()(zip_t* Archive) const { zip_discard(Archive); }
};
struct TZipFileCloser {
    void operator()(zip_file_t* File) const { zip_fclose(File); }
};

// The element's name without its namespace prefix: writers differ in the prefixes they choose.
std::string_view LocalName(const char* Name) {
    const std::string_view View(Name);
    const size_t Colon = View.rfind(':');
    return Colon == std::string_view::npos ? View : View.substr(Colon + 1);
}

QString Utf8(std::string_view Text) {
    return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
}

// A missing attribute gives the same empty text as an empty one, so callers that go on with toInt
// get 0 for it.
QString AttributeText(const TEvent& Event, std::string_view Name) {
    const std::string_view* Value = Event.Attribute(Name);
    return Value != nullptr ? Utf8(*Value) : QString();
}

// The value of an attribute whatever prefix its name carries ("r:id" of the relationships' namespace).
QString AttributeByLocalName(const TEvent& Event, std::string_view Name) {
    for (uint32_t I = 0; I < Event.AttributeCount; ++I) {
        if (LocalName(Event.Attributes[I].Name) == Name) {
            return Utf8(Event.Attributes[I].Value);
        }
    }
    return QString();
}

// XML allows both spellings of a boolean. An absent attribute arrives as empty text and counts as
// false.
bool IsTrue(const QString& Value) {
    return Value == u"1" || Value.compare(u"true", Qt::CaseInsensitive) == 0;
}

// Whether a number format shows a date: one of Excel's built-in date formats, or a format code with
// day, month or year outside quotes, escapes and brackets (colours, conditions, elapsed times).
bool IsDateFormat(int Id, const QString& Code) {
    // Built-in formats usually have no code in the styles part, so they must be known by number.
    // The ids 18 to 21 between the ranges show a time alone and are left out.
    if ((Id >= 14 && Id <= 17) || Id == 22 || (Id >= 27 && Id <= 36) || (Id >= 50 && Id <= 58)) {
        return true;
    }
    // Collects the characters of the code that really format the value. For [Red]0.00" day" that
    // is "0.00": the d in the colour and the one in the quoted text do not count.
    QString Plain;
    bool Quoted = false;
    int Bracket = 0;
    for (qsizetype I = 0; I < Code.size(); ++I) {
        const QChar C = Code[I];
        if (C == u'"') {
            Quoted = !Quoted;
        } else if (Quoted) {
            continue;
        } else if (C == u'\\' || C == u'_' || C == u'*') {
            // Each of these takes the next character as its operand: a literal, the width of a
            // blank or a fill character. Skipping it keeps, for example, an escaped d from passing
            // for a day.
            ++I;
        } else if (C == u'[') {
            ++Bracket;
        } else if (C == u']') {
            // Held at zero, because a stray closing bracket would otherwise make the depth
            // negative and hide the rest of the code.
            Bracket = std::max(0, Bracket - 1);
        } else if (Bracket == 0) {
            Plain += C.toLower();
        }
    }
    // "General" holds an "e"; only d, m (without h or s beside it, which would be minutes) and y count.
    if (Plain.contains(u"general")) {
        return false;
    }
    return Plain.contains(u'd') || Plain.contains(u'y') || (Plain.contains(u'm') && !Plain.contains(u'h'));
}

// "B12" → column 2 and row 12; false when the reference is not one.
bool ParseReference(const QString& Ref, int& Column, int& Row) {
    Column = 0;
    Row = 0;
    qsizetype I = 0;
    for (; I < Ref.size() && Ref[I].isLetter(); ++I) {
        const char16_t C = Ref[I].toUpper().unicode();
        // The bound is tested before the multiplication, so Column cannot overflow however many
        // letters come.
        if (C < u'A' || C > u'Z' || Column > MaxColumns) {
            return false;
        }
        // Letters count in base 26 with digits 1 to 26 and no zero: "AA" is 1 * 26 + 1 = 27, and
        // "XFD" is 24 * 676 + 6 * 26 + 4 = 16384, the last column.
        Column = Column * 26 + (C - u'A' + 1);
    }
    for (; I < Ref.size(); ++I) {
        if (!Ref[I].isDigit() || Row > MaxRows) {
            return false;
        }
        Row = Row * 10 + Ref[I].digitValue();
    }
    // A reference without letters leaves Column at 0 and one without digits leaves Row at 0, so
    // both are refused here.
    return Column >= 1 && Column <= MaxColumns && Row >= 1 && Row <= MaxRows;
}

// Reads one workbook in one call of Read. The unpacked bytes, the cell budget, the strings and the
// styles accumulate over the parts and are not reset, so a second file needs a new reader.
class TWorkbookReader {
public:
    TWorkbookReader(const QByteArray& Bytes, const QString& FileName, const TSpreadsheetLimits& Limits)
        : FFileName(FileName), FLimits(Limits), FBudget(FileName, Limits.Cells) {
        zip_error_t Error;
        zip_error_init(&Error);
        // The 0 tells libzip not to free the buffer. It is not copied either, so Bytes must stay
        // alive and unchanged as long as the reader.
        zip_source_t* Source =
            zip_source_buffer_create(Bytes.constData(), static_cast<zip_uint64_t>(Bytes.size()), 0, &Error);
        if (Source != nullptr) {
            FArchive.reset(zip_open_from_source(Source, ZIP_RDONLY, &Error));
            if (!FArchive) {
                // libzip takes over the source only when opening succeeds; after a failure it
                // still has to be freed here.
                zip_source_free(Source);
            }
        }
        zip_error_fini(&Error);
        if (!FArchive) {
            Fail(LoadResString(uMyAlbatrosConsts::SImportNoWorkbook));
        }
    }

    TSpreadsheet Read() {
        const QString Workbook = QStringLiteral("xl/workbook.xml");
        if (!Has(Workbook)) {
            Fail(LoadResString(uMyAlbatrosConsts::SImportNoWorkbook));
        }
        // This comes first because it fills FTargets, which ReadWorkbook needs to find the sheets,
        // and the names of the strings and styles parts. ReadWorkbook in turn sets the date system
        // before any cell is read.
        ReadRelationships(QStringLiteral("xl/_rels/workbook.xml.rels"));
        const QList<std::pair<QString, QString>> SheetParts = ReadWorkbook(Workbook);
        // Strings and styles are optional, unlike the sheets below. Without strings, cells that
        // refer to them come out empty; without styles, numbers stay numbers even if they were
        // meant as dates.
        if (!FSharedStringsPart.isEmpty() && Has(FSharedStringsPart)) {
            ReadSharedStrings(FSharedStringsPart);
        }
        if (!FStylesPart.isEmpty() && Has(FStylesPart)) {
            ReadStyles(FStylesPart);
        }
        TSpreadsheet Result;
        for (const auto& [Name, Part] : SheetParts) {
            if (!Has(Part)) {
                Fail(FormatResString(uMyAlbatrosConsts::SImportPartMissing, {Part}));
            }
            Result.Sheets.append({Name, ReadSheet(Part)});
        }
        if (Result.Sheets.isEmpty()) {
            Fail(LoadResString(uMyAlbatrosConsts::SImportNoSheets));
        }
        return Result;
    }

private:
    [[noreturn]] void Fail(const QString& Reason) const { throw SpreadsheetError(FFileName, Reason); }

    bool Has(const QString& Part) const {
        // With flags 0 the name must match the archive entry exactly, including upper and lower
        // case.
        return zip_name_locate(FArchive.get(), Part.toUtf8().constData(), 0) >= 0;
    }

    // The part's bytes, unpacked no further than the limits allow.
    QByteArray Unpack(const QString& Part) {
        const zip_int64_t Index = zip_name_locate(FArchive.get(), Part.toUtf8().constData(), 0);
        if (Index < 0) {
            Fail(FormatResString(uMyAlbatrosConsts::SImportPartMissing, {Part}));
        }
        const std::unique_ptr<zip_file_t, TZipFileCloser> File(
            zip_fopen_index(FArchive.get(), static_cast<zip_uint64_t>(Index), 0));
        if (!File) {
            Fail(FormatResString(uMyAlbatrosConsts::SImportPartDamaged,
                                 {Part, QString::fromUtf8(zip_strerror(FArchive.get()))}));
        }
        QByteArray Bytes;
        constexpr qint64 Chunk = 1 << 16;
        for (;;) {
            // What this part may still take: the smaller of its own limit and what earlier parts
            // left of the total, less the bytes already here. With a limit of 100 and 100 bytes
            // read, Allowed is 0 and Want is 1; reading 0 bytes then ends the part, while reading
            // 1 makes 101 and fails.
            const qint64 Allowed = std::min(FLimits.PartBytes, FLimits.TotalBytes - FUnpacked) - Bytes.size();
            if (Allowed < 0) {
                Fail(LoadResString(uMyAlbatrosConsts::SImportTooLarge));
            }
            const qsizetype Old = Bytes.size();
            // One byte beyond what is allowed tells a part over the limit from one just at it.
            const qint64 Want = std::min(Chunk, Allowed + 1);
            Bytes.resize(Old + Want);
            // The limits are checked against the bytes actually delivered, not against the size
            // the archive states for the entry.
            const zip_int64_t Read =
                zip_fread(File.get(), Bytes.data() + Old, static_cast<zip_uint64_t>(Want));
            if (Read < 0) {
                Fail(FormatResString(uMyAlbatrosConsts::SImportPartDamaged,
                                     {Part, QString::fromUtf8(zip_file_strerror(File.get()))}));
            }
            // A read may deliver less than was asked for; the unused end is cut off so the next
            // chunk follows on directly.
            Bytes.resize(Old + Read);
            if (Read == 0) {
                break;
            }
            if (Bytes.size() > std::min(FLimits.PartBytes, FLimits.TotalBytes - FUnpacked)) {
                Fail(LoadResString(uMyAlbatrosConsts::SImportTooLarge));
            }
        }
        // Added only once the part is complete, since the loop counts the current part through
        // Bytes.size(). A part read twice counts twice.
        FUnpacked += Bytes.size();
        return Bytes;
    }

    // Runs OnEvent for every event of the part's XML; a fault names the part.
    template <class TOnEvent>
    void Parse(const QString& Part, TOnEvent OnEvent) {
        // Unpacking happens outside the try block, so its own errors are not wrapped again.
        TKestrelMemoryStream Stream(Unpack(Part));
        try {
            TKestrelXmlParser Parser(Stream);
            while (const TEvent* Event = Parser.Next()) {
                OnEvent(*Event);
            }
        } catch (const EMyAlbatrosError&) {
            // Must come before the more general handler, so that errors of this kind raised inside
            // OnEvent keep their message and are not reported as damage to the part.
            throw;
        } catch (const EKestrelException& E) {
            Fail(FormatResString(uMyAlbatrosConsts::SImportPartDamaged, {Part, E.Message()}));
        }
    }

    // A target of the workbook's relationships as the name of a part: relative to "xl/", or from the
    // root with a leading slash; ".." steps are resolved in the name alone.
    static QString PartName(const QString& Target) {
        // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and "/xl/styles.xml" becomes
        // "xl/styles.xml". The result has no leading slash, as the names in the archive have none.
        QStringList Parts = Target.startsWith(u'/') ? QStringList() : QStringList{QStringLiteral("xl")};
        for (const QString& Step : Target.split(u'/', Qt::SkipEmptyParts)) {
            if (Step == u"..") {
                // A step above the root is ignored.
                if (!Parts.isEmpty()) {
                    Parts.removeLast();
                }
            } else if (Step != u".") {
                Parts << Step;
            }
        }
        return Parts.join(u'/');
    }

    void ReadRelationships(const QString& Part) {
        if (!Has(Part)) {
            Fail(FormatResString(uMyAlbatrosConsts::SImportPartMissing, {Part}));
        }
        Parse(Part, [this](const TEvent& Event) {
            if (Event.Kind != TEventKind::StartElement || LocalName(Event.Name) != "Relationship") {
                return;
            }
            const QString Type = AttributeText(Event, "Type");
            const QString Target = PartName(AttributeText(Event, "Target"));
            FTargets.insert(AttributeText(Event, "Id"), Target);
            // Only the end of the type is compared, because the address before it differs between
            // the transitional and the strict form of the format.
            if (Type.endsWith(u"/sharedStrings")) {
                FSharedStringsPart = Target;
            } else if (Type.endsWith(u"/styles")) {
                FStylesPart = Target;
            }
        });
    }

    // The sheets' names and parts, in the workbook's order; the date system.
    QList<std::pair<QString, QString>> ReadWorkbook(const QString& Part) {
        QList<std::pair<QString, QString>> Sheets;
        Parse(Part, [&](const TEvent& Event) {
            if (Event.Kind != TEventKind::StartElement) {
                return;
            }
            const std::string_view Name = LocalName(Event.Name);
            if (Name == "workbookPr") {
                FDate1904 = IsTrue(AttributeText(Event, "date1904"));
            } else if (Name == "sheet") {
                // The relationship's id is meant here. The element's sheetId attribute has a
                // different local name and does not match.
                const QString Id = AttributeByLocalName(Event, "id");
                if (!FTargets.contains(Id)) {
                    // The id comes from the file and may be of any length, so the message shows at
                    // most 40 characters.
                    Fail(FormatResString(uMyAlbatrosConsts::SImportPartMissing, {Id.left(40)}));
                }
                Sheets.append({AttributeText(Event, "name"), FTargets.value(Id)});
            }
        });
        return Sheets;
    }

    void ReadSharedStrings(const QString& Part) {
        // One si element is one shared string. Formatted text is split over several t elements,
        // whose contents are joined: runs "Ab" and "c" give "Abc". Text inside rPh is a reading
        // aid for the string and is left out.
        int Depth = 0;
        int PhoneticDepth = 0;
        bool InText = false;
        QString Current;
        Parse(Part, [&](const TEvent& Event) {
            const std::string_view Name =
                Event.Kind == TEventKind::Text ? std::string_view() : LocalName(Event.Name);
            if (Event.Kind == TEventKind::StartElement) {
                if (Name == "si") {
                    ++Depth;
                    Current.clear();
                } else if (Name == "rPh") {
                    ++PhoneticDepth;
                } else if (Name == "t") {
                    InText = true;
                }
            } else if (Event.Kind == TEventKind::EndElement) {
                if (Name == "si") {
                    --Depth;
                    // The table of strings is held to the same number as the cells, before the
                    // next string is stored.
                    if (FSharedStrings.size() >= FLimits.Cells) {
                        Fail(LoadResString(uMyAlbatrosConsts::SImportTooLarge));
                    }
                    // Empty strings are appended too, because cells refer to a string by its
                    // position and a gap would shift all that follow.
                    FSharedStrings.append(Current);
                } else if (Name == "rPh") {
                    --PhoneticDepth;
                } else if (Name == "t") {
                    InText = false;
                }
            } else if (InText && Depth > 0 && PhoneticDepth == 0) {
                Current += Utf8(Event.Text);
            }
        });
    }

    void ReadStyles(const QString& Part) {
        // Filled from the numFmt elements, which the format places before the cell formats, so the
        // codes are known when an xf needs them.
        QHash<int, QString> Codes;
        bool InCellFormats = false;
        Parse(Part, [&](const TEvent& Event) {
            const std::string_view Name =
                Event.Kind == TEventKind::Text ? std::string_view() : LocalName(Event.Name);
            if (Event.Kind == TEventKind::StartElement && Name == "numFmt") {
                Codes.insert(AttributeText(Event, "numFmtId").toInt(), AttributeText(Event, "formatCode"));
            } else if (Name == "cellXfs") {
                // Elements named xf also occur in the list of named styles. Only those within
                // cellXfs are what a cell's style number counts.
                InCellFormats = Event.Kind == TEventKind::StartElement;
            } else if (Event.Kind == TEventKind::StartElement && Name == "xf" && InCellFormats) {
                const int Id = AttributeText(Event, "numFmtId").toInt();
                // Each xf adds an entry, date or not, so that the position in FDateStyles equals
                // the style number.
                FDateStyles.push_back(IsDateFormat(Id, Codes.value(Id)));
            }
        });
    }

    // One cell as read, before its kind is decided.
    struct TCell {
        int Column = 0;
        QString Type;
        int Style = 0;
        QString Value;
        QString Inline;
        bool HasValue = false;
    };

    // Decides the kind of a finished cell. An invalid QVariant means an empty cell, which
    // ReadSheet does not store. Types without a branch of their own are tried as a number.
    QVariant CellValue(const TCell& Cell) const {
        if (Cell.Type == u"inlineStr") {
            return Cell.Inline.isEmpty() ? QVariant() : QVariant(Cell.Inline);
        }
        if (!Cell.HasValue) {
            return QVariant();
        }
        if (Cell.Type == u"s") {
            bool Ok = false;
            const qsizetype Index = Cell.Value.trimmed().toLongLong(&Ok);
            // An index that is no number or lies outside the table gives an empty cell, not an
            // error.
            return Ok && Index >= 0 && Index < FSharedStrings.size() && !FSharedStrings[Index].isEmpty()
                       ? QVariant(FSharedStrings[Index])
                       : QVariant();
        }
        // The text result of a formula, or an error such as #DIV/0!, which is kept as plain text.
        if (Cell.Type == u"str" || Cell.Type == u"e") {
            return Cell.Value.isEmpty() ? QVariant() : QVariant(Cell.Value);
        }
        if (Cell.Type == u"b") {
            return QVariant(IsTrue(Cell.Value.trimmed()));
        }
        if (Cell.Type == u"d") {
            // The first ten characters are the date, so a time after it is dropped:
            // "2024-03-01T12:30:00" gives 1 March 2024. Text that is no date is kept as it stands.
            const QDate Date = QDate::fromString(Cell.Value.left(10), Qt::ISODate);
            return Date.isValid() ? QVariant(Date) : QVariant(Cell.Value);
        }
        bool Ok = false;
        const double Number = Cell.Value.trimmed().toDouble(&Ok);
        if (!Ok || !std::isfinite(Number)) {
            // A value that cannot be read as a finite number is kept as text so that it is not
            // lost.
            return Cell.Value.isEmpty() ? QVariant() : QVariant(Cell.Value);
        }
        // A cell without a style attribute has style 0, and a number beyond the table counts as no
        // date.
        if (Cell.Style >= 0 && static_cast<size_t>(Cell.Style) < FDateStyles.size() &&
            FDateStyles[Cell.Style]) {
            const QDate Date = XlsxSerialDate(Number, FDate1904);
            // A serial without a date, such as 0.5 for a time alone in the 1900 system, falls
            // through and stays a number.
            if (Date.isValid()) {
                return Date;
            }
        }
        return Number;
    }

    std::vector<TSpreadsheetRow> ReadSheet(const QString& Part) {
        std::vector<TSpreadsheetRow> Rows;
        TSpreadsheetRow Row;
        TCell Cell;
        // The row and column that apply when an element does not give a position of its own.
        int NextRow = 1;
        int NextColumn = 1;
        bool InRow = false;
        bool InCell = false;
        enum class TText { None, Value, Inline } Text = TText::None;
        Parse(Part, [&](const TEvent& Event) {
            if (Event.Kind == TEventKind::Text) {
                if (Text == TText::Value) {
                    Cell.Value += Utf8(Event.Text);
                } else if (Text == TText::Inline) {
                    Cell.Inline += Utf8(Event.Text);
                }
                return;
            }
            const std::string_view Name = LocalName(Event.Name);
            const bool Start = Event.Kind == TEventKind::StartElement;
            if (Name == "row") {
                if (Start) {
                    int Number = AttributeText(Event, "r").toInt();
                    // A row number that is missing, too large or not beyond the last row is
                    // replaced by the next one, so rows come out in ascending order without
                    // duplicates. After row 5, r="3" becomes 6, while r="9" stays 9 and leaves a
                    // gap.
                    Number = Number >= NextRow && Number <= MaxRows ? Number : NextRow;
                    // Reached only when the row before was already the last one a sheet can have.
                    if (Number > MaxRows) {
                        Fail(LoadResString(uMyAlbatrosConsts::SImportTooLarge));
                    }
                    Row = {Number, {}};
                    NextColumn = 1;
                    InRow = true;
                } else if (InRow) {
                    // Taken before Row is moved into the result below.
                    NextRow = Row.Number + 1;
                    while (!Row.Cells.isEmpty() && !Row.Cells.back().isValid()) {
                        Row.Cells.removeLast();
                    }
                    // Rows without values are left out, so a row's place in the result is not its
                    // number; Row.Number holds that.
                    if (!Row.Cells.isEmpty()) {
                        Rows.push_back(std::move(Row));
                    }
                    InRow = false;
                }
            } else if (Name == "c" && InRow) {
                if (Start) {
                    // Clears type, style and texts, so nothing of the previous cell carries over.
                    Cell = {};
                    int Column = 0;
                    int RowNumber = 0;
                    // A cell without its reference follows the one before it.
                    const QString Ref = AttributeText(Event, "r");
                    // Only the column of the reference is used; the row comes from the enclosing
                    // element. A malformed reference is treated like a missing one.
                    Cell.Column =
                        !Ref.isEmpty() && ParseReference(Ref, Column, RowNumber) ? Column : NextColumn;
                    if (Cell.Column > MaxColumns) {
                        Fail(LoadResString(uMyAlbatrosConsts::SImportTooLarge));
                    }
                    Cell.Type = AttributeText(Event, "t");
                    Cell.Style = AttributeText(Event, "s").toInt();
                    InCell = true;
                } else if (InCell) {
                    // The kind can be decided only at the end of the cell, when both the
                    // attributes and the text have been collected.
                    const QVariant Value = CellValue(Cell);
                    if (Value.isValid()) {
                        // Resizing goes through the budget shared by all sheets and has to precede
                        // the write below. A lone value in column 5 takes five places, whereas
                        // cells without a value do not reach this point.
                        FBudget.Resize(Row.Cells, Cell.Column);
                        Row.Cells[Cell.Column - 1] = Value;
                    }
                    NextColumn = Cell.Column + 1;
                    InCell = false;
                }
            } else if (Name == "v" && InCell) {
                Text = Start ? TText::Value : TText::None;
                Cell.HasValue = true;
            } else if (Name == "t" && InCell) {
                Text = Start ? TText::Inline : TText::None;
            } else if (Name == "rPh" && InCell && Start) {
                Text = TText::None;
            }
        });
        return Rows;
    }

    QString FFileName;
    TSpreadsheetLimits FLimits;
    // One budget for the whole workbook, not one per sheet.
    TSpreadsheetCellBudget FBudget;
    std::unique_ptr<zip_t, TZipCloser> FArchive;
    // Bytes of all parts unpacked so far, counted against FLimits.TotalBytes.
    qint64 FUnpacked = 0;
    // Relationship id to part name, as PartName resolved it.
    QHash<QString, QString> FTargets;
    QString FSharedStringsPart;
    QString FStylesPart;
    QStringList FSharedStrings;
    // Indexed by a cell's style number; true where that style shows a date.
    std::vector<bool> FDateStyles;
    bool FDate1904 = false;
};

}  // namespace

QDate XlsxSerialDate(double Serial, bool Date1904) {
    // The last day of the year 9999 is serial 2958465, so the upper bound loses no valid date and
    // keeps the conversion to an integer in range.
    if (!std::isfinite(Serial) || Serial < 0 || Serial > 3e6) {
        return QDate();
    }
    // The fraction is the time of day and is dropped: 45292.75 gives day 45292, which is 1 January
    // 2024 in the 1900 system.
    const qint64 Days = static_cast<qint64>(std::floor(Serial));
    QDate Date;
    if (Date1904) {
        // This system counts from 0, so serial 0 is 1 January 1904 itself.
        Date = QDate(1904, 1, 1).addDays(Days);
    } else if (Days >= 61) {
        // Serial 61 is 1 March 1900. The base lies one day earlier than in the branch below to
        // make up for the extra day Excel counts.
        Date = QDate(1899, 12, 30).addDays(Days);
    } else if (Days >= 1 && Days != 60) {
        // Excel counts a 29 February 1900 that never was: the days before it are one off.
        Date = QDate(1899, 12, 31).addDays(Days);
    }
    return Date.isValid() && Date.year() <= 9999 ? Date : QDate();
}

// Bytes need to live only for this call, as the result holds its own copies of the texts. Errors
// come as exceptions, never as a partly filled result.
TSpreadsheet ReadXlsx(const QByteArray& Bytes, const QString& FileName, const TSpreadsheetLimits& Limits) {
    TWorkbookReader Reader(Bytes, FileName, Limits);
    return Reader.Read();
}
