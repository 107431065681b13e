/*
 * Checks the text side of the HTML export: HtmlEscape for markup and line breaks, ExportCellText
 * for the German display of a cell, and HtmlDocument for a page whose numeric cells carry the
 * class that aligns them right.
 */
#include "uExportHtml.h"

#include <gtest/gtest.h>

#include <QDate>

TEST(uExportHtml, EscapesMarkupQuotesAndLineBreaks) {
    // An "&amp;" in the input is escaped again, since the input is plain text and not markup. A CR
    // LF pair gives one break, just as a lone CR or LF does.
    const struct {
        const char* Text;
        const char* Escaped;
    } Cases[] = {
        {"", ""},
        {"Müller", "Müller"},
        {"a < b > c", "a &lt; b &gt; c"},
        {"Fritz & Söhne", "Fritz &amp; Söhne"},
        {"&amp;", "&amp;amp;"},
        {"\"gut\" und 'sehr gut'", "&quot;gut&quot; und &#39;sehr gut&#39;"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"eins\r\nzwei\ndrei\rvier", "eins<br/>zwei<br/>drei<br/>vier"},
        {"\r\n\r\n", "<br/><br/>"},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(HtmlEscape(QString::fromUtf8(Case.Text)), QString::fromUtf8(Case.Escaped)) << Case.Text;
    }
}

TEST(uExportHtml, CellsShowGermanNumbersAndDates) {
    // Numbers get a decimal comma but no thousands separator. A TExportDecimal also keeps its
    // trailing zeros, so 3.0 with two decimals is "3,00".
    EXPECT_EQ(ExportCellText(1.5), u"1,5");
    EXPECT_EQ(ExportCellText(12345), u"12345");
    EXPECT_EQ(ExportCellText(1234.25), u"1234,25");
    EXPECT_EQ(ExportCellText(QDate(2011, 3, 9)), u"09.03.2011");
    EXPECT_EQ(ExportCellText(QVariant()), u"");
    EXPECT_EQ(ExportCellText(QVariant::fromValue(TExportDecimal{3.0, 2})), u"3,00");
}

TEST(uExportHtml, NumbersAreRightAlignedByThePagesNumberStyle) {
    const TExportTable Table{u"D"_qs,
                             u"Fach: D"_qs,
                             {u"Note"_qs, u"Text"_qs},
                             {{QVariant::fromValue(TExportDecimal{3.0, 2}), u"2+"_qs}, {15, QVariant()}}};
    const QString Page = QString::fromUtf8(HtmlDocument({Table}));
    EXPECT_TRUE(Page.contains(u"td.num{text-align:right}"_qs));
    EXPECT_TRUE(Page.contains(u"<td class=\"num\">3,00</td><td>2+</td>"_qs)) << Page.toStdString();
    EXPECT_TRUE(Page.contains(u"<td class=\"num\">15</td>"_qs));
}
