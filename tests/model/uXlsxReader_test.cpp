/*
 * Checks how Excel workbooks are read and refused. Most tests assemble the parts of a workbook in
 * memory, zip them and hand the bytes to the reader; two go through files on disk. Good input is
 * compared cell by cell, including gaps, types and both date systems. Bad input must raise the
 * program's own error, whose message is checked for the file name and the cause.
 */
#include "uXlsxReader.h"

#include "SpreadsheetTestFiles.h"
#include "uExportTables.h"
#include "uMyAlbatrosError.h"
#include "uProjectTestData.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

using namespace SpreadsheetTest;

namespace {

// The bytes are passed in, so "noten.xlsx" is never opened; it is the name that error messages
// quote. An exception is not caught here and fails the test.
TSpreadsheet Read(const TParts& Parts, const TSpreadsheetLimits& Limits = {}) {
    return ReadXlsx(ZipOf(Parts), QStringLiteral("noten.xlsx"), Limits);
}

// The message of the error the bytes raise; empty when they read.
QString ErrorOf(const QByteArray& Bytes, const TSpreadsheetLimits& Limits = {}) {
    // Only the program's own error becomes a message. Any other exception escapes and fails the
    // test, so a wrong error type is noticed too.
    try {
        ReadXlsx(Bytes, QStringLiteral("noten.xlsx"), Limits);
    } catch (const EMyAlbatrosError& E) {
        return E.Message();
    }
    return QString();
}

// Row 1 has no B1, and the gap is filled with an invalid QVariant so that C1 stays at index 2. Row
// 2 is absent and gets no entry: the second element of Rows carries Number 3. The formula cell E3
// yields its stored result, and style 1 turns 40179 into a date while style 2 leaves 3 a number.
TEST(XlsxReader, ReadsSharedInlineNumberDateAndTruthCells) {
    const TSpreadsheet Book =
        Read(OneSheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" "
                      "t=\"inlineStr\"><is><t>Klasse</t></is></c></row>"
                      "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>1</v></c><c r=\"B3\" s=\"1\"><v>40179</v></c><c "
                      "r=\"C3\"><v>2.5</v></c>"
                      "<c r=\"D3\" t=\"b\"><v>1</v></c><c r=\"E3\" t=\"str\"><f>A1</f><v>Nachname</v></c><c "
                      "r=\"F3\" t=\"s\"><v>2</v></c>"
                      "<c r=\"G3\" t=\"s\"><v>99</v></c><c r=\"H3\" s=\"2\"><v>3</v></c></row>"));
    ASSERT_EQ(Book.Sheets.size(), 1);
    const TSpreadsheetSheet& Sheet = Book.Sheets.first();
    EXPECT_EQ(Sheet.Name, u"Tabelle1");
    ASSERT_EQ(Sheet.Rows.size(), 2u);
    EXPECT_EQ(Sheet.Rows[0].Number, 1);
    EXPECT_EQ(Sheet.Rows[0].Cells,
              (QVariantList{QStringLiteral("Nachname"), QVariant(), QStringLiteral("Klasse")}));
    EXPECT_EQ(Sheet.Rows[1].Number, 3);
    // Rich text runs join; the phonetic guide is no part of the text; an index past the table is empty.
    EXPECT_EQ(Sheet.Rows[1].Cells,
              (QVariantList{QStringLiteral("Müller"), QDate(2010, 1, 1), 2.5, true,
                            QStringLiteral("Nachname"), QStringLiteral("a&b"), QVariant(), 3.0}));
}

TEST(XlsxReader, SerialDatesFollowTheWorkbooksDateSystem) {
    struct TCase {
        double Serial;
        bool Date1904;
        QDate Expected;
    };
    // In the 1900 system serial 59 is 28 February and 61 is 1 March; 60 is the 29 February 1900
    // that never existed, so it gives a null date. The 1904 system counts from 0 and lies 1462
    // days apart: 40179 and 38717 are both 1 January 2010. A fraction is the time of day and is
    // dropped; negative and huge serials give a null date.
    for (const TCase& Case :
         {TCase{1, false, QDate(1900, 1, 1)}, TCase{59, false, QDate(1900, 2, 28)},
          TCase{61, false, QDate(1900, 3, 1)}, TCase{40179.75, false, QDate(2010, 1, 1)},
          TCase{0, true, QDate(1904, 1, 1)}, TCase{38717, true, QDate(2010, 1, 1)}, TCase{60, false, QDate()},
          TCase{-1, false, QDate()}, TCase{1e300, false, QDate()}}) {
        EXPECT_EQ(XlsxSerialDate(Case.Serial, Case.Date1904), Case.Expected) << Case.Serial;
    }
    // The same conversion through a whole workbook: the date1904 attribute has to reach the cell.
    const TSpreadsheet Book = Read(
        OneSheet("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>38717</v></c></row>", "<workbookPr date1904=\"1\"/>"));
    EXPECT_EQ(Book.Sheets.first().Rows[0].Cells.value(0), QVariant(QDate(2010, 1, 1)));
}

// The round trip is not exact in type: the integer 15 returns as the double 15.0, TExportDecimal
// as a plain 3.0, and "\r\n" as "\n".
TEST(XlsxReader, ReadsTheProgramsOwnExportSheetBySheet) {
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("liste.xlsx"));
    const QList<TExportTable> Tables = {
        {QStringLiteral("D"),
         QStringLiteral("Titel"),
         {QStringLiteral("Nachname"), QStringLiteral("Note")},
         {{QStringLiteral("Groß\r\nzwei"), QVariant::fromValue(TExportDecimal{3.0, 2})},
          {QDate(2011, 3, 9), 15}}},
        {QStringLiteral("M"), QStringLiteral("Titel 2"), {QStringLiteral("A")}, {}}};
    WriteExportFile(Tables, Name, TExportFormat::efXlsx);
    const TSpreadsheet Book = ReadSpreadsheetFile(Name);
    ASSERT_EQ(Book.Sheets.size(), 2);
    // The lookup ignores case and returns a pointer into Book.Sheets, so it is valid only as long
    // as Book is.
    EXPECT_EQ(Book.Sheet(QStringLiteral("m")), &Book.Sheets[1]);
    const std::vector<TSpreadsheetRow>& Rows = Book.Sheets[0].Rows;
    // Four rows: the title, the column headings and two data rows, which is why the data starts at
    // index 2.
    ASSERT_EQ(Rows.size(), 4u);
    EXPECT_EQ(Rows[0].Cells, QVariantList{QStringLiteral("Titel")});
    EXPECT_EQ(Rows[2].Cells, (QVariantList{QStringLiteral("Groß\nzwei"), 3.0}));
    EXPECT_EQ(Rows[3].Cells, (QVariantList{QDate(2011, 3, 9), 15.0}));
}

// Every damaged, foreign or oversized file is refused with a message that names it; none crashes.
TEST(XlsxReader, RefusesDamagedForeignAndOversizedFiles) {
    TParts NoSheetPart = OneSheet("");
    // These edits rely on the order in which OneSheet lists its parts: relationships at index 1,
    // the sheet last.
    NoSheetPart.removeLast();
    TParts NoRelationships = OneSheet("");
    NoRelationships.removeAt(1);
    TParts BadXml = OneSheet("<row><c><v>1</v></row>");
    TParts Doctype = OneSheet("");
    Doctype.last().second = "<!DOCTYPE x [<!ENTITY a \"b\">]><worksheet/>";
    // A bomb: a megabyte of one cell's zeros, packed to a few kilobytes.
    const QByteArray Zeros(1 << 20, '0');
    const TParts Bomb = OneSheet("<row><c><v>" + Zeros + "</v></c></row>");
    QByteArray Truncated = ZipOf(OneSheet("<row><c><v>1</v></c></row>"));
    // A zip keeps its directory at the end, so cutting off half the bytes loses it.
    Truncated.chop(Truncated.size() / 2);
    QByteArray Flipped = ZipOf(OneSheet("<row><c><v>" + QByteArray(4000, '7') + "</v></c></row>"));
    // A byte of the packed sheet: the check sum no longer fits, or the stream breaks.
    Flipped[Flipped.indexOf("sheet1.xml") + 40] =
        static_cast<char>(Flipped[Flipped.indexOf("sheet1.xml") + 40] ^ 0x55);
    TSpreadsheetLimits Small;
    // 1 << 19 is half of the 1 << 20 zeros, so the limit must apply to the unpacked size; the
    // packed part is far smaller.
    Small.PartBytes = 1 << 19;
    TSpreadsheetLimits FewCells;
    FewCells.Cells = 3;
    // A single cell, but XFD is column 16384. Filling the gap before it would far exceed the limit
    // of 3, so the position has to count and not just the cells written.
    const TParts FarCell = OneSheet("<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>");

    struct TCase {
        const char* What;
        QByteArray Bytes;
        TSpreadsheetLimits Limits;
        const char* Says;
    };
    const TCase Cases[] = {
        {"not a zip", "Nachname;Vorname\n", {}, "keine Excel-Arbeitsmappe"},
        {"empty", QByteArray(), {}, "keine Excel-Arbeitsmappe"},
        {"zip without workbook", ZipOf({{QStringLiteral("a.txt"), "x"}}), {}, "keine Excel-Arbeitsmappe"},
        {"sheet part missing", ZipOf(NoSheetPart), {}, "xl/worksheets/sheet1.xml"},
        {"relationships missing", ZipOf(NoRelationships), {}, "xl/_rels/workbook.xml.rels"},
        {"bad XML", ZipOf(BadXml), {}, "xl/worksheets/sheet1.xml"},
        {"DTD", ZipOf(Doctype), {}, "xl/worksheets/sheet1.xml"},
        {"bomb", ZipOf(Bomb), Small, "zu groß"},
        {"too many cells",
         ZipOf(OneSheet("<row><c><v>1</v></c><c><v>2</v></c><c><v>3</v></c><c><v>4</v></c></row>")), FewCells,
         "zu groß"},
        {"far cell", ZipOf(FarCell), FewCells, "zu groß"},
        {"truncated", Truncated, {}, "noten.xlsx"},
        {"flipped byte", Flipped, {}, "noten.xlsx"},
    };
    for (const TCase& Case : Cases) {
        const QString Message = ErrorOf(Case.Bytes, Case.Limits);
        // If the bytes were read after all, the message is empty and both checks fail. Says adds
        // the cause: the damaged part, the size, or that it is no workbook.
        EXPECT_TRUE(Message.contains(u"\"noten.xlsx\"")) << Case.What << ": " << Message.toStdString();
        EXPECT_TRUE(Message.contains(QString::fromUtf8(Case.Says)))
            << Case.What << ": " << Message.toStdString();
    }
}

TEST(XlsxReader, NamesInTheArchiveAreNeverPaths) {
    // A sheet target that climbs out of the archive is only a name to look up, which it does not hold.
    TParts Parts = OneSheet("");
    // The target is resolved inside the archive, and steps above its root are dropped, which
    // leaves "etc/passwd" as the part that the message names.
    Parts[1].second =
        Relationships("<Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"../../../../etc/passwd\"/>");
    const QString Message = ErrorOf(ZipOf(Parts));
    EXPECT_TRUE(Message.contains(u"\"etc/passwd\"")) << Message.toStdString();
}

TEST(SpreadsheetFile, RefusesOtherKindsAndMissingFilesNamingThem) {
    QTemporaryDir Dir;
    const QString Missing = Dir.filePath(QStringLiteral("fehlt.xlsx"));
    const QString Other = Dir.filePath(QStringLiteral("noten.ods"));
    for (const QString& Name : {Missing, Other}) {
        try {
            ReadSpreadsheetFile(Name);
            // Reached only if no error was raised.
            ADD_FAILURE() << Name.toStdString();
        } catch (const EMyAlbatrosError& E) {
            EXPECT_TRUE(E.Message().contains(Name)) << E.Message().toStdString();
        }
    }
}

}  // namespace
