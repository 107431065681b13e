/*
 * Lays out a table of 300 rows for a PDF page held in memory and checks the page breaks and column
 * widths without painting anything. The layout measures with the writer's metrics, so the test
 * measures its words on the same writer to compare equal units. The choice of landscape is checked
 * separately on two small tables.
 */
#include "uTablePrintLayout.h"

#include "PrintTestTables.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <numeric>

using PrintTest::LongList;

TEST(TablePrintLayout, RowsAreNeverSplitNoWordIsBrokenAndWideListsGoLandscape) {
    const TExportTable Table = LongList(300);
    QBuffer Sink;
    Sink.open(QIODevice::WriteOnly);
    QPdfWriter Writer(&Sink);
    Writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
    const TTablePrintLayout Layout(Table, QDate(2026, 12, 18), Writer);
    // Every row on exactly one page, in order.
    QList<int> Rows;
    // Joining the pages' rows and comparing them with 0 to 299 finds a lost, repeated or misplaced
    // row in one go.
    for (int Page = 0; Page < Layout.PageCount(); ++Page) {
        const QList<int> OnPage = Layout.RowsOfPage(Page);
        ASSERT_FALSE(OnPage.isEmpty()) << Page;
        Rows << OnPage;
    }
    QList<int> Expected(300);
    std::iota(Expected.begin(), Expected.end(), 0);
    EXPECT_EQ(Rows, Expected);
    // At most 15 pages for 300 rows means at least 20 rows per page on average, so the layout
    // can't pass by putting few rows on each page.
    EXPECT_LE(Layout.PageCount(), 15);
    // No column narrower than its longest word ("zuverlässig", "Halbjahresnote").
    QFont Font;
    Font.setPointSizeF(8);
    const QFontMetricsF Metrics(Font, &Writer);
    EXPECT_GT(Layout.ColumnWidths()[3], Metrics.horizontalAdvance(u"zuverlässig"_s));
    // The heading is measured in bold, which usually runs wider than the normal text.
    QFont Bold = Font;
    Bold.setBold(true);
    EXPECT_GT(Layout.ColumnWidths()[2], QFontMetricsF(Bold, &Writer).horizontalAdvance(u"Halbjahresnote"_s));
    qreal Total = 0;
    for (const qreal Width : Layout.ColumnWidths()) {
        Total += Width;
    }
    // The widths together must fit between the margins; the extra 1 allows for rounding to whole
    // pixels.
    EXPECT_LE(Total, Writer.pageLayout().paintRectPixels(Writer.logicalDpiX()).width() + 1);

    TExportTable Narrow;
    Narrow.Headers = {u"Fach"_s, u"Note"_s};
    Narrow.Rows = {{u"D"_s, 2}};
    EXPECT_FALSE(TTablePrintLayout::WantsLandscape(Narrow));
    TExportTable Wide = Narrow;
    // Adds 20 columns to the two copied from Narrow, with a cell for each heading so that the row
    // keeps the table's length.
    for (int Column = 0; Column < 20; ++Column) {
        Wide.Headers << u"Zusatznote %1"_s.arg(Column);
        Wide.Rows[0] << 3;
    }
    EXPECT_TRUE(TTablePrintLayout::WantsLandscape(Wide));
}
