/*
 * Builds small xlsx files in memory, so that a test states just the XML it cares about. The XML
 * helpers wrap fragments in root elements with their namespaces, OneSheet combines them into a
 * list of named parts, and ZipOf packs such a list into bytes. A test can alter the list between
 * those two steps. Fragments go in verbatim, so they must be well-formed and already escaped.
 */
#pragma once

// Workbooks put together part by part, for the reader's tests.
#include <QByteArray>
#include <QList>
#include <QString>

#include <zip.h>

#include <utility>

namespace SpreadsheetTest {

using TParts = QList<std::pair<QString, QByteArray>>;

// A zip archive of the parts, deflated, in memory.
inline QByteArray ZipOf(const TParts& Parts) {
    zip_error_t Error;
    zip_error_init(&Error);
    zip_source_t* Target = zip_source_buffer_create(nullptr, 0, 0, &Error);
    // zip_close gives up the archive's reference to the target; this extra one keeps the buffer
    // readable until zip_source_free.
    zip_source_keep(Target);
    zip_t* Archive = zip_open_from_source(Target, ZIP_TRUNCATE, &Error);
    for (const auto& [Name, Bytes] : Parts) {
        // The final 0 leaves the bytes owned by Parts; libzip reads them in zip_close, so they
        // must live until then.
        zip_source_t* Source =
            zip_source_buffer(Archive, Bytes.constData(), static_cast<zip_uint64_t>(Bytes.size()), 0);
        // With a repeated name the later bytes win, so appending a part to a list replaces the
        // earlier one.
        zip_file_add(Archive, Name.toUtf8().constData(), Source, ZIP_FL_OVERWRITE);
    }
    zip_close(Archive);
    zip_source_open(Target);
    zip_source_seek(Target, 0, SEEK_END);
    const zip_int64_t Size = zip_source_tell(Target);
    zip_source_seek(Target, 0, SEEK_SET);
    QByteArray Result(static_cast<qsizetype>(Size), '\0');
    zip_source_read(Target, Result.data(), static_cast<zip_uint64_t>(Size));
    zip_source_close(Target);
    zip_source_free(Target);
    zip_error_fini(&Error);
    return Result;
}

// Properties come before the sheets, where the schema wants elements such as workbookPr. The r
// prefix is declared for the r:id in Sheets.
inline QByteArray Workbook(const QByteArray& Sheets, const QByteArray& Properties = {}) {
    return "<?xml version=\"1.0\"?><workbook "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
           Properties + "<sheets>" + Sheets + "</sheets></workbook>";
}

inline QByteArray Relationships(const QByteArray& Items) {
    return "<?xml version=\"1.0\"?><Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
           Items + "</Relationships>";
}

inline QByteArray Sheet(const QByteArray& Rows) {
    return "<?xml version=\"1.0\"?><worksheet "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetData>" +
           Rows + "</sheetData></worksheet>";
}

// A workbook of one sheet "Tabelle1" with the rows given, a shared string table and a date style (1).
inline TParts OneSheet(const QByteArray& Rows, const QByteArray& Properties = {}) {
    const QByteArray Type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // Shared strings count from 0: 1 is "Müller", joined from two runs without the phonetic "x",
    // and 2 is "a&b". A cell's style indexes cellXfs, not cellStyleXfs, so style 0 is no date
    // despite the 14 there. The styles target is absolute, the others relative to xl/.
    return {
        {QStringLiteral("xl/workbook.xml"),
         Workbook("<sheet name=\"Tabelle1\" sheetId=\"1\" r:id=\"rId1\"/>", Properties)},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         Relationships("<Relationship Id=\"rId1\" Type=\"" + Type +
                       "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                       "<Relationship Id=\"rId2\" Type=\"" +
                       Type +
                       "sharedStrings\" Target=\"sharedStrings.xml\"/>"
                       "<Relationship Id=\"rId3\" Type=\"" +
                       Type + "styles\" Target=\"/xl/styles.xml\"/>")},
        {QStringLiteral("xl/sharedStrings.xml"),
         "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>Nachname</t></si>"
         "<si><r><t>Mül</t></r><r><rPr><b/></rPr><t>ler</t></r><rPh><t>x</t></rPh></si><si><t>a&amp;b</t></"
         "si></sst>"},
        {QStringLiteral("xl/styles.xml"),
         "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts "
         "count=\"1\">"
         "<numFmt numFmtId=\"164\" formatCode=\"DD.MM.YYYY\"/></numFmts><cellStyleXfs><xf numFmtId=\"14\"/>"
         "</cellStyleXfs><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf "
         "numFmtId=\"2\"/></cellXfs></styleSheet>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), Sheet(Rows)},
    };
}

}  // namespace SpreadsheetTest
