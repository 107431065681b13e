/*
 * Renders export tables as one HTML page and writes it to disk. The page is built completely in
 * memory, a section per table, before its bytes are written. Titles, headers and cell texts pass
 * through the escaping on their way in, and cells are first formatted by the type their variant
 * holds, so that numbers and dates appear in German notation.
 */
#include "uExportHtml.h"

#include "KestrelExceptions.h"
#include "KestrelFileReplace.h"
#include "uMyAlbatrosConsts.h"
#include "uMyAlbatrosError.h"

#include <QDate>
#include <QLocale>

namespace {

// Goes into the page unescaped, so it must stay free of characters that XML reserves. AppendTable
// gives the num class to number cells.
const char* const PageStyle =
    "body{font-family:sans-serif;font-size:10pt;margin:1em}"
    "h1{font-size:12pt;margin:1.5em 0 .5em}"
    "table{border-collapse:collapse}"
    "th,td{border:1px solid #999;padding:2px 6px;vertical-align:top;text-align:left}"
    "th{background:#e8e8e8}"
    "td.num{text-align:right}";

void AppendTable(QString& Page, const TExportTable& Table) {
    Page += QStringLiteral("<section>\n<h1>%1</h1>\n<table>\n<thead><tr>").arg(HtmlEscape(Table.Title));
    for (const QString& Header : Table.Headers) {
        Page += QStringLiteral("<th>%1</th>").arg(HtmlEscape(Header));
    }
    Page += QStringLiteral("</tr></thead>\n<tbody>\n");
    for (const QVariantList& Row : Table.Rows) {
        Page += QStringLiteral("<tr>");
        for (const QVariant& Cell : Row) {
            Page += IsExportNumber(Cell) ? QStringLiteral("<td class=\"num\">") : QStringLiteral("<td>");
            Page += HtmlEscape(ExportCellText(Cell));
            Page += QStringLiteral("</td>");
        }
        Page += QStringLiteral("</tr>\n");
    }
    Page += QStringLiteral("</tbody>\n</table>\n</section>\n");
}

}  // namespace

QString HtmlEscape(const QString& Text) {
    QString Result;
    Result.reserve(Text.size() + Text.size() / 8);
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const QChar C = Text[I];
        switch (C.unicode()) {
            case u'&':
                Result += u"&amp;";
                break;
            case u'<':
                Result += u"&lt;";
                break;
            case u'>':
                Result += u"&gt;";
                break;
            case u'"':
                Result += u"&quot;";
                break;
            case u'\'':
                Result += u"&#39;";
                break;
            case u'\r':
                // CR LF is one line break, so its LF is skipped here; otherwise the pair would
                // show as two.
                if (I + 1 < Text.size() && Text[I + 1] == u'\n') {
                    ++I;
                }
                Result += u"<br/>";
                break;
            case u'\n':
                Result += u"<br/>";
                break;
            default:
                Result += C;
        }
    }
    return Result;
}

QString ExportCellText(const QVariant& Cell) {
    static const QLocale German = [] {
        QLocale Locale(QLocale::German, QLocale::Germany);
        // Without the thousands separator 1234.5 reads 1234,5 and not 1.234,5.
        Locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return Locale;
    }();
    if (Cell.typeId() == QMetaType::QDate) {
        return Cell.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    }
    // A decimal keeps the places it was written with: 2,50 stays 2,50 and does not shrink to 2,5.
    if (const int Decimals = ExportDecimals(Cell); Decimals >= 0) {
        return German.toString(ExportNumber(Cell), 'f', Decimals);
    }
    if (Cell.typeId() == QMetaType::Double || Cell.typeId() == QMetaType::Float) {
        // Fifteen significant digits hide the rounding noise of binary fractions: the sum of 0.1
        // and 0.2 reads 0,3.
        return German.toString(Cell.toDouble(), 'g', 15);
    }
    return Cell.toString();
}

QByteArray HtmlDocument(const QList<TExportTable>& Tables) {
    // A single table lends the page its own title; none or several take the general one.
    const QString PageTitle =
        Tables.size() == 1 ? Tables.first().Title : LoadResString(uMyAlbatrosConsts::SExportPageTitle);
    // Both texts go in with one arg call. With two calls, a %2 inside the title would be taken for
    // the place of the style.
    QString Page = QStringLiteral(
                       "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\"/>\n"
                       "<title>%1</title>\n<style>%2</style>\n</head>\n<body>\n")
                       .arg(HtmlEscape(PageTitle), QString::fromLatin1(PageStyle));
    for (const TExportTable& Table : Tables) {
        AppendTable(Page, Table);
    }
    Page += QStringLiteral("</body>\n</html>\n");
    return Page.toUtf8();
}

void WriteHtmlFile(const QList<TExportTable>& Tables, const QString& FileName) {
    try {
        TKestrelFileReplacement File(FileName, TKestrelNewFileAccess::nfaUserDefault);
        File.Write(HtmlDocument(Tables));
        // Commit comes last, so a failure while rendering or writing leaves the old file as it
        // was.
        File.Commit();
    } catch (const EPlatformException& E) {
        throw ExportWriteError(FileName, E);
    }
}
