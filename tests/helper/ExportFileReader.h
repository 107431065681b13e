#pragma once

// Reads exported lists back for the tests: the sheets of an .xlsx workbook (unpacked with unzip,
// parsed with pugixml) and the sections of an exported web page.

#include <QDate>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <stdexcept>
#include <utility>

namespace ExportTest {

struct TXlsxCell {
    enum TKind { String, Numeric, Date } Kind = String;
    QString Text;
    double Number = 0.0;
    // The number format's code ("0.00", "dd.mm.yyyy"); empty for the general one.
    QString Format;

    QDate AsDate() const { return QDate(1899, 12, 30).addDays(static_cast<qint64>(Number)); }
};

struct TXlsxSheet {
    QString Name;
    // By (row, column), both from 0.
    QMap<std::pair<int, int>, TXlsxCell> Cells;
    bool HasFormula = false;
    QString Pane;  // "ySplit=... topLeftCell=... state=..." of the sheet's pane, empty without one
    QList<double> Widths;
};

inline QByteArray ZipMember(const QString& Zip, const QString& Member) {
    QProcess Unzip;
    Unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), Zip, Member});
    if (!Unzip.waitForStarted(30000)) {
        throw std::runtime_error("unzip is missing (scripts/setup installs it)");
    }
    Unzip.waitForFinished(30000);
    return Unzip.readAllStandardOutput();
}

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
    for (const pugi::xpath_node& Run : Item.select_nodes(".//t")) {
        Text += Utf(Run.node().text().get());
    }
    return Text;
}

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
        Shared << ItemText(Item);
    }
    // The number format of each cell style, to tell dates from numbers.
    const pugi::xml_document Styles = ParseXml(ZipMember(File, QStringLiteral("xl/styles.xml")));
    // Excel's own numbered formats need no entry of their own.
    QMap<int, QString> Formats{{1, QStringLiteral("0")}, {2, QStringLiteral("0.00")}};
    for (const pugi::xml_node& Format : Styles.child("styleSheet").child("numFmts").children("numFmt")) {
        Formats[Format.attribute("numFmtId").as_int()] = Utf(Format.attribute("formatCode").value());
    }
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
        Sheet.HasFormula = !Root.select_nodes("//f").empty();
        for (const pugi::xml_node& Row : Root.child("sheetData").children("row")) {
            for (const pugi::xml_node& C : Row.children("c")) {
                TXlsxCell Cell;
                const QString Type = Utf(C.attribute("t").value());
                if (Type == u"s") {
                    Cell.Text = Shared.value(C.child("v").text().as_int());
                } else if (Type == u"inlineStr") {
                    Cell.Text = ItemText(C.child("is"));
                } else if (Type.isEmpty() || Type == u"n") {
                    Cell.Number = C.child("v").text().as_double();
                    Cell.Format = Formats.value(StyleFormats.value(C.attribute("s").as_int()));
                    Cell.Kind = Cell.Format.contains(u"yy") ? TXlsxCell::Date : TXlsxCell::Numeric;
                } else {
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
        Text += Part.type() == pugi::node_pcdata ? Utf(Part.value()) : QStringLiteral("\n");
    }
    return Text;
}

// The sections of an exported page; none when it is not well-formed.
inline QList<THtmlSection> ReadHtml(const QByteArray& Page) {
    pugi::xml_document Document;
    QList<THtmlSection> Sections;
    if (!Document.load_buffer(Page.constData(), static_cast<size_t>(Page.size()),
                              pugi::parse_default | pugi::parse_doctype)) {
        return Sections;
    }
    for (const pugi::xml_node& Node : Document.child("html").child("body").children("section")) {
        THtmlSection Section;
        Section.Title = Utf(Node.child("h1").text().get());
        const pugi::xml_node Table = Node.child("table");
        for (const pugi::xml_node& Header : Table.child("thead").child("tr").children("th")) {
            Section.Headers << CellText(Header);
        }
        for (const pugi::xml_node& Row : Table.child("tbody").children("tr")) {
            QStringList Cells;
            for (const pugi::xml_node& Cell : Row.children("td")) {
                Cells << CellText(Cell);
            }
            Section.Rows << Cells;
        }
        Sections << Section;
    }
    return Sections;
}

}  // namespace ExportTest
