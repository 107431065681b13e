/*
 * ReadXlsx first loads the shared strings and the cell styles, because the cells refer to both by
 * index, and then resolves the cells of each sheet into TXlsxCell values. ZipMember fetches each
 * part of the workbook and ParseXml turns it into a tree; an absent part becomes an empty document
 * that contributes nothing. A damaged archive throws std::runtime_error. ReadHtml works on its own
 * from the bytes of a page and uses none of the zip code.
 */
#pragma once

// Reads exported lists back for the tests: the sheets of an .xlsx workbook (unpacked here,
// parsed with pugixml) and the sections of an exported web page.

#include <QDate>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

#include <zlib.h>
#include <pugixml.hpp>

#include <cstdint>
#include <stdexcept>
#include <utility>

namespace ExportTest {

struct TXlsxCell {
    enum TKind { String, Numeric, Date } Kind = String;
    QString Text;
    double Number = 0.0;
    // The number format's code ("0.00", "dd.mm.yyyy"); empty for the general one.
    QString Format;

    // Serial 0 is 30 December 1899, so 46218 gives 15 July 2026. The cast drops the time of day:
    // 46218.75 is the same date. Only meaningful when Kind is Date, since a text cell keeps Number
    // at 0.
    QDate AsDate() const { return QDate(1899, 12, 30).addDays(static_cast<qint64>(Number)); }
};

struct TXlsxSheet {
    QString Name;
    // By (row, column), both from 0.
    QMap<std::pair<int, int>, TXlsxCell> Cells;
    bool HasFormula = false;
    QString Pane;  // "ySplit=... topLeftCell=... state=..." of the sheet's pane, empty without one
    // One entry per col element in file order; an element that spans several columns still adds a
    // single width.
    QList<double> Widths;
};

// A member of a zip archive (stored or deflated), read here rather than by a program the test starts,
// so it runs alike on every system; empty when the archive lacks it.
inline QByteArray ZipMember(const QString& Zip, const QString& Member) {
    QFile File(Zip);
    if (!File.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read " + Zip.toStdString());
    }
    const QByteArray Archive = File.readAll();
    // Reads a little-endian number of Size bytes, starting with the last byte: 34 12 in the
    // archive gives 0x1234. The range check turns an offset outside the archive into an exception
    // instead of a read past the buffer.
    const auto At = [&Archive](qsizetype Offset, int Size) -> uint32_t {
        if (Offset < 0 || Offset + Size > Archive.size()) {
            throw std::runtime_error("damaged zip archive");
        }
        uint32_t Value = 0;
        for (int I = Size - 1; I >= 0; --I) {
            Value = Value << 8 | static_cast<uint8_t>(Archive[Offset + I]);
        }
        return Value;
    };
    // The end record sits at the tail of a zip file, hence the search from the back. Without one
    // the count below is 0, so the loop is skipped and the member counts as absent.
    const qsizetype End = Archive.lastIndexOf(QByteArray("PK\x05\x06", 4));
    qsizetype Entry = End < 0 ? Archive.size() : At(End + 16, 4);
    for (uint32_t Count = End < 0 ? 0 : At(End + 10, 2); Count > 0; --Count) {
        if (At(Entry, 4) != 0x02014b50) {
            throw std::runtime_error("damaged zip archive");
        }
        const uint32_t Method = At(Entry + 10, 2);
        // Both sizes come from the central directory, because a local header may hold zeros when
        // the writer appended the sizes after the data.
        const uint32_t Packed = At(Entry + 20, 4);
        const uint32_t Size = At(Entry + 24, 4);
        const uint32_t NameLength = At(Entry + 28, 2);
        const qsizetype Local = At(Entry + 42, 4);
        const QByteArray Name = Archive.mid(Entry + 46, NameLength);
        // Moves on before the name is compared, so that the continue below already stands at the
        // next entry. An entry is 46 fixed bytes followed by its name, extra field and comment,
        // whose lengths are all needed to find the next one.
        Entry += 46 + NameLength + At(Entry + 30, 2) + At(Entry + 32, 2);
        if (Name != Member.toUtf8()) {
            continue;
        }
        // The local header repeats the name and has an extra field of its own, whose length can
        // differ from the central one, so both lengths are read again here. With Local 0, a
        // 19-byte name and no extra field, the data starts at 49.
        const qsizetype Data = Local + 30 + At(Local + 26, 2) + At(Local + 28, 2);
        const QByteArray Bytes = Archive.mid(Data, Packed);
        if (Method == 0) {
            return Bytes;
        }
        QByteArray Unpacked(static_cast<qsizetype>(Size), Qt::Uninitialized);
        z_stream Stream{};
        Stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Bytes.constData()));
        Stream.avail_in = static_cast<uInt>(Bytes.size());
        Stream.next_out = reinterpret_cast<Bytef*>(Unpacked.data());
        Stream.avail_out = static_cast<uInt>(Unpacked.size());
        // Negative window bits select raw deflate, since zip members carry no zlib header. The
        // output buffer has exactly the declared size, so a single call must reach the end of the
        // stream and fill it completely; a shorter or longer result, or a method other than 8, is
        // refused.
        const bool Whole = Method == 8 && inflateInit2(&Stream, -MAX_WBITS) == Z_OK &&
                           inflate(&Stream, Z_FINISH) == Z_STREAM_END && Stream.total_out == Size;
        inflateEnd(&Stream);
        if (!Whole) {
            throw std::runtime_error("cannot unpack " + Member.toStdString());
        }
        return Unpacked;
    }
    return {};
}

// Parse errors are not reported. Empty bytes give an empty document, on which child lookups yield
// null nodes and loops over children run zero times, so callers need no check for an absent part.
inline pugi::xml_document ParseXml(const QByteArray& Bytes) {
    pugi::xml_document Document;
    Document.load_buffer(Bytes.constData(), static_cast<size_t>(Bytes.size()));
    return Document;
}

inline QString Utf(const pugi::char_t* Text) {
    return QString::fromUtf8(Text);
}

// Every text of a string item, rich text runs joined.
inline QString ItemText(const pugi::xml_node& Item) {
    QString Text;
    // Searches at any depth, which finds the text both directly in the item and inside its runs.
    for (const pugi::xpath_node& Run : Item.select_nodes(".//t")) {
        Text += Utf(Run.node().text().get());
    }
    return Text;
}

// Turns a reference into (row, column) from 0, the key order of Cells. The letters are a base-26
// number with A as 1: "AB12" gives 1 * 26 + 2 = 28, hence column 27 and row 11. Letters must be
// upper case.
inline std::pair<int, int> CellPosition(const QString& Reference) {
    int Column = 0;
    qsizetype I = 0;
    for (; I < Reference.size() && Reference[I].isLetter(); ++I) {
        Column = Column * 26 + (Reference[I].unicode() - u'A' + 1);
    }
    return {Reference.mid(I).toInt() - 1, Column - 1};
}

inline QList<TXlsxSheet> ReadXlsx(const QString& File) {
    QStringList Shared;
    const pugi::xml_document Strings = ParseXml(ZipMember(File, QStringLiteral("xl/sharedStrings.xml")));
    for (const pugi::xml_node& Item : Strings.child("sst").children("si")) {
        // The position in the list is the index that cells store, so an item without text must
        // still be added.
        Shared << ItemText(Item);
    }
    // The number format of each cell style, to tell dates from numbers.
    const pugi::xml_document Styles = ParseXml(ZipMember(File, QStringLiteral("xl/styles.xml")));
    // Excel's own numbered formats need no entry of their own.
    QMap<int, QString> Formats{{1, QStringLiteral("0")}, {2, QStringLiteral("0.00")}};
    for (const pugi::xml_node& Format : Styles.child("styleSheet").child("numFmts").children("numFmt")) {
        Formats[Format.attribute("numFmtId").as_int()] = Utf(Format.attribute("formatCode").value());
    }
    // Holds the format id of each style by position. A cell's format takes two lookups: with ids
    // 0, 2 and 164, a cell of style 1 reaches id 2 and "0.00", and style 2 reaches whatever code
    // the file declares for 164.
    QList<int> StyleFormats;
    for (const pugi::xml_node& Style : Styles.child("styleSheet").child("cellXfs").children("xf")) {
        StyleFormats << Style.attribute("numFmtId").as_int();
    }

    QList<TXlsxSheet> Sheets;
    const pugi::xml_document Workbook = ParseXml(ZipMember(File, QStringLiteral("xl/workbook.xml")));
    int Number = 0;
    for (const pugi::xml_node& Entry : Workbook.child("workbook").child("sheets").children("sheet")) {
        TXlsxSheet Sheet;
        Sheet.Name = Utf(Entry.attribute("name").value());
        // Sheets are matched to their parts by position, the first entry to sheet1.xml and so on,
        // without consulting the workbook's relationships. The exporter must therefore number the
        // parts in the order it lists them.
        const pugi::xml_document Xml =
            ParseXml(ZipMember(File, QStringLiteral("xl/worksheets/sheet%1.xml").arg(++Number)));
        const pugi::xml_node Root = Xml.child("worksheet");
        const pugi::xml_node Pane = Root.child("sheetViews").child("sheetView").child("pane");
        if (Pane) {
            Sheet.Pane =
                QStringLiteral("ySplit=%1 topLeftCell=%2 state=%3")
                    .arg(Utf(Pane.attribute("ySplit").value()), Utf(Pane.attribute("topLeftCell").value()),
                         Utf(Pane.attribute("state").value()));
        }
        for (const pugi::xml_node& Col : Root.child("cols").children("col")) {
            Sheet.Widths << Col.attribute("width").as_double();
        }
        // The path starts at the document root, so one formula anywhere in this sheet's part is
        // enough.
        Sheet.HasFormula = !Root.select_nodes("//f").empty();
        for (const pugi::xml_node& Row : Root.child("sheetData").children("row")) {
            for (const pugi::xml_node& C : Row.children("c")) {
                TXlsxCell Cell;
                const QString Type = Utf(C.attribute("t").value());
                if (Type == u"s") {
                    // An index beyond the list gives an empty text.
                    Cell.Text = Shared.value(C.child("v").text().as_int());
                } else if (Type == u"inlineStr") {
                    Cell.Text = ItemText(C.child("is"));
                } else if (Type.isEmpty() || Type == u"n") {
                    Cell.Number = C.child("v").text().as_double();
                    // A cell without a style attribute reads as style 0. An id that has no entry
                    // in Formats leaves the format empty, and the cell is then numeric.
                    Cell.Format = Formats.value(StyleFormats.value(C.attribute("s").as_int()));
                    Cell.Kind = Cell.Format.contains(u"yy") ? TXlsxCell::Date : TXlsxCell::Numeric;
                } else {
                    // Other types, such as "b" for a boolean, leave a visible marker like "<t=b>"
                    // in the text, so a test that compares the cell shows what it met.
                    Cell.Text = QStringLiteral("<t=%1>").arg(Type);
                }
                Sheet.Cells[CellPosition(Utf(C.attribute("r").value()))] = Cell;
            }
        }
        Sheets << Sheet;
    }
    return Sheets;
}

struct THtmlSection {
    QString Title;
    QStringList Headers;
    QList<QStringList> Rows;
};

// A cell's text with each <br/> as a line break.
inline QString CellText(const pugi::xml_node& Cell) {
    QString Text;
    for (const pugi::xml_node& Part : Cell.children()) {
        // Any child that is not plain text counts as a line break and its own content is dropped,
        // so "A<br/>B" becomes A and B on two lines. Cells are expected to hold nothing but text
        // and breaks.
        Text += Part.type() == pugi::node_pcdata ? Utf(Part.value()) : QStringLiteral("\n");
    }
    return Text;
}

// The sections of an exported page; none when it is not well-formed.
inline QList<THtmlSection> ReadHtml(const QByteArray& Page) {
    pugi::xml_document Document;
    QList<THtmlSection> Sections;
    // The page is parsed as XML, so an unclosed tag or an undeclared structure error rejects the
    // whole page rather than one section.
    if (!Document.load_buffer(Page.constData(), static_cast<size_t>(Page.size()),
                              pugi::parse_default | pugi::parse_doctype)) {
        return Sections;
    }
    for (const pugi::xml_node& Node : Document.child("html").child("body").children("section")) {
        THtmlSection Section;
        Section.Title = Utf(Node.child("h1").text().get());
        const pugi::xml_node Table = Node.child("table");
        // Only the first row of the table head supplies headers.
        for (const pugi::xml_node& Header : Table.child("thead").child("tr").children("th")) {
            Section.Headers << CellText(Header);
        }
        for (const pugi::xml_node& Row : Table.child("tbody").children("tr")) {
            QStringList Cells;
            for (const pugi::xml_node& Cell : Row.children("td")) {
                Cells << CellText(Cell);
            }
            // Rows are kept as found, without padding to the number of headers; a section without
            // a table ends up with no headers and no rows.
            Section.Rows << Cells;
        }
        Sections << Section;
    }
    return Sections;
}

}  // namespace ExportTest
