/*
 * Feeds raw bytes to ReadCsv and checks the workbook it returns: separator and encoding are found
 * from the bytes alone, quoted cells may hold separators and line breaks, and rows carry their
 * record number. CellsOf reduces the book to the cells of its first sheet, and Texts builds the
 * expected rows in the same form. The last test checks that a refusal names the file.
 */
#include "uCsvReader.h"

#include "KestrelCodePage.h"
#include "uMyAlbatrosError.h"
#include "uProjectTestData.h"

#include <gtest/gtest.h>

namespace {

std::vector<QVariantList> CellsOf(const QByteArray& Bytes) {
    const TSpreadsheet Book = ReadCsv(Bytes, QStringLiteral("noten.csv"), QStringLiteral("noten"));
    std::vector<QVariantList> Rows;
    for (const TSpreadsheetRow& Row : Book.Sheets.first().Rows) {
        Rows.push_back(Row.Cells);
    }
    return Rows;
}

// An empty string becomes a null variant, because the reader gives null for an empty cell: the
// second cell of "a;;c;;" is null.
QVariantList Texts(std::initializer_list<const char*> Cells) {
    QVariantList Result;
    for (const char* Cell : Cells) {
        Result << (*Cell != '\0' ? QVariant(QString::fromUtf8(Cell)) : QVariant());
    }
    return Result;
}

TEST(CsvReader, DetectsSeparatorsQuotesAndEncodings) {
    const QByteArray Umlauts = QStringLiteral("Müller;Jürgen;Größe\r\n").toUtf8();
    struct TCase {
        const char* What;
        QByteArray Bytes;
        std::vector<QVariantList> Expected;
    };
    // Trailing empty cells are dropped, so "a;;c;;" has three cells, and lines that are blank or
    // hold only separators give no row. A separator inside quotes does not count towards the
    // choice: the comma case has a quoted semicolon.
    const TCase Cases[] = {
        {"semicolon", "a;b,c;d\r\n1;2;3", {Texts({"a", "b,c", "d"}), Texts({"1", "2", "3"})}},
        {"comma", "a,\"b;c\",d\n1,2,3\n", {Texts({"a", "b;c", "d"}), Texts({"1", "2", "3"})}},
        {"tab", "a\tb\n", {Texts({"a", "b"})}},
        {"quoted line breaks and quotes",
         "x;\"Zeile 1\nZeile \"\"2\"\"\";y\n\n;;\nz",
         {Texts({"x", "Zeile 1\nZeile \"2\"", "y"}), Texts({"z"})}},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + Umlauts, {Texts({"Müller", "Jürgen", "Größe"})}},
        {"UTF-8", Umlauts, {Texts({"Müller", "Jürgen", "Größe"})}},
        {"Windows-1252",
         KestrelToWindows1252(u"Müller;Jürgen;Größe €\r\n"),
         {Texts({"Müller", "Jürgen", "Größe €"})}},
        {"UTF-16",
         QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(u"a;ß"), 6),
         {Texts({"a", "ß"})}},
        {"empty cells inside", "a;;c;;\n", {Texts({"a", "", "c"})}},
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(CellsOf(Case.Bytes), Case.Expected) << Case.What;
    }
}

TEST(CsvReader, RowsAreNumberedByRecordAsSpreadsheetsShowThem) {
    const TSpreadsheet Book = ReadCsv("a;\"1\n2\"\n\nb;c\n", QStringLiteral("n.csv"), QStringLiteral("n"));
    ASSERT_EQ(Book.Sheets.first().Rows.size(), 2u);
    // The quoted line break stays within record 1 and the blank line is record 2, so "b;c" is 3
    // although it stands on the fourth line of text.
    EXPECT_EQ(Book.Sheets.first().Rows[1].Number, 3);
}

TEST(CsvReader, RefusesAnUnclosedQuoteAndTooManyCellsNamingTheFile) {
    TSpreadsheetLimits FewCells;
    FewCells.Cells = 2;
    for (const auto& [Bytes, Limits] : {std::pair<QByteArray, TSpreadsheetLimits>{"a;b\n\"offen;c\n", {}},
                                        std::pair<QByteArray, TSpreadsheetLimits>{"a;b;c\n", FewCells}}) {
        try {
            ReadCsv(Bytes, QStringLiteral("noten.csv"), QStringLiteral("noten"), Limits);
            ADD_FAILURE() << Bytes.constData();
        } catch (const EMyAlbatrosError& E) {
            EXPECT_TRUE(E.Message().contains(u"\"noten.csv\"")) << E.Message().toStdString();
        }
    }
}

}  // namespace
