#pragma once

#include "uExportTables.h"

#include <QDate>
#include <QFont>
#include <QList>
#include <QPen>
#include <QRectF>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPainter;

// A list laid out on the pages of one printer or PDF writer: each column as wide as its content
// needs, narrowed towards its longest word when the page is too narrow (so no word is ever broken),
// texts wrapped at word boundaries, rows never split across pages, and on every page the title
// (teacher, term, subject or student), the date, the caption row and "Seite n von m".
class TTablePrintLayout {
public:
    // Lays Table out for the device's page; call again after the device's page changes.
    TTablePrintLayout(const TExportTable& Table, const QDate& AsOf, QPagedPaintDevice& Device);

    // Whether the columns' content would need more than a portrait page's width: such a list is
    // printed in landscape.
    static bool WantsLandscape(const TExportTable& Table);

    int PageCount() const { return static_cast<int>(FPages.size()); }
    // The rows on a page, from 0.
    QList<int> RowsOfPage(int Page) const;
    // The columns' widths in device pixels.
    const QList<qreal>& ColumnWidths() const { return FWidths; }

    void PaintPage(QPainter& Painter, int Page) const;
    // Paints every page on the device, a new page between them. Progress is told after each page
    // (page, pages) and stops the output when it answers false; false then.
    bool Print(QPagedPaintDevice& Device, const std::function<bool(int, int)>& Progress = {}) const;

private:
    struct TPage {
        int First;
        int Last;
    };

    void SetBodyPoints(qreal Points);
    void MeasureColumns();
    void FitColumnsToPage();
    void MeasureRows();
    void Paginate();
    qreal CellHeight(const QString& Text, qreal Width) const;
    void PaintRow(QPainter& Painter, const QStringList& Cells, const QList<bool>& Right, qreal Top,
                  qreal Height, bool Caption) const;

    const TExportTable& FTable;
    QString FDateLine;
    QPagedPaintDevice& FDevice;
    QFont FFont;
    QFont FBold;
    QFont FTitleFont;
    QRectF FPage;
    qreal FPadding = 0;
    QPen FLinePen;
    QList<qreal> FNatural;
    QList<qreal> FLongestWord;
    QList<qreal> FWidths;
    QList<QStringList> FTexts;
    QList<bool> FNumeric;
    QList<qreal> FRowHeights;
    qreal FCaptionHeight = 0;
    qreal FHeaderHeight = 0;
    qreal FFooterHeight = 0;
    QList<TPage> FPages;
};
