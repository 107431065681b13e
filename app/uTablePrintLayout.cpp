/*
 * Lays a table out on the pages of a paged device and paints them. The constructor does all the
 * measuring, and its order matters: column widths from the cell texts, a smaller font if the words
 * need it, the fit to the page, row heights from the final widths, and page breaks from those
 * heights. PaintPage and Print only read the result, so a page can be painted repeatedly and in
 * any order. All sizes are in the pixels of the device given to the constructor, so a device
 * painted on must match it in resolution and page size.
 */
#include "uTablePrintLayout.h"

#include "uAppConsts.h"
#include "uExportHtml.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace {

constexpr qreal BodyPoints = 8;
constexpr qreal TitlePoints = 11;
// Smaller is not readable on paper.
constexpr qreal MinimumPoints = 5.5;
// A4 with 12 mm margins, portrait, in points: the width a list must fit to stay upright.
constexpr qreal PortraitWidthPoints = (210.0 - 24.0) / 25.4 * 72.0;

QString CellText(const QVariant& Cell) {
    QString Text = ExportCellText(Cell);
    // The pair is replaced first; otherwise "\r\n" would become two line breaks.
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return Text;
}

qreal Sum(const QList<qreal>& Values) {
    return std::accumulate(Values.begin(), Values.end(), 0.0);
}

// The widest line and the widest word of a text.
struct TTextWidths {
    qreal Line = 0;
    qreal Word = 0;
};

TTextWidths WidthsOf(const QFontMetricsF& Metrics, const QString& Text) {
    TTextWidths Widths;
    // A text without blanks or breaks is a single word, so one measurement serves both widths and
    // the splitting is spared.
    if (!Text.contains(u' ') && !Text.contains(u'\n')) {
        Widths.Line = Widths.Word = Metrics.horizontalAdvance(Text);
        return Widths;
    }
    static const QRegularExpression Blanks(QStringLiteral("\\s+"));
    for (const QString& Line : Text.split(u'\n')) {
        // For "ab cd\nefg" Line is the wider of "ab cd" and "efg", and Word the widest of "ab",
        // "cd" and "efg".
        Widths.Line = std::max(Widths.Line, Metrics.horizontalAdvance(Line));
        for (const QString& Word : Line.split(Blanks, Qt::SkipEmptyParts)) {
            Widths.Word = std::max(Widths.Word, Metrics.horizontalAdvance(Word));
        }
    }
    return Widths;
}

}  // namespace

TTablePrintLayout::TTablePrintLayout(const TExportTable& Table, const QDate& AsOf, QPagedPaintDevice& Device)
    : FTable(Table),
      FDateLine(FormatResString(uAppConsts::SPrintHeader, {AsOf.toString(QStringLiteral("dd.MM.yyyy"))})),
      FDevice(Device) {
    // Comes first because the title font is a copy of FBold; later changes of the body size leave
    // the title at its own size.
    SetBodyPoints(BodyPoints);
    FTitleFont = FBold;
    FTitleFont.setPointSizeF(TitlePoints);
    const QRect Paint = Device.pageLayout().paintRectPixels(Device.logicalDpiX());
    FPage = QRectF(0, 0, Paint.width(), Paint.height());
    // Must be set before MeasureColumns, which adds it to the widths. At 300 dpi it is about 11.8
    // pixels.
    FPadding = Device.logicalDpiX() * 1.0 / 25.4;  // 1 mm
    FLinePen = QPen(QColor(0x80, 0x80, 0x80));
    FLinePen.setWidthF(Device.logicalDpiX() * 0.2 / 25.4);
    MeasureColumns();
    // A list whose words alone are wider than the page is set smaller rather than cutting words.
    for (int Attempt = 0; Attempt < 4 && Sum(FLongestWord) > FPage.width(); ++Attempt) {
        // Words 1.2 times as wide as the page give 8 / 1.2 * 0.97, about 6.5 points. At 1.5 times
        // it would be about 5.2, below the minimum, so the size stays and FitColumnsToPage narrows
        // the columns. The padding does not shrink with the font, hence the 3 percent reserve and
        // the repeated tries.
        const qreal Points = FFont.pointSizeF() * FPage.width() / Sum(FLongestWord) * 0.97;
        if (Points < MinimumPoints) {
            break;
        }
        SetBodyPoints(Points);
        MeasureColumns();
    }
    FitColumnsToPage();
    MeasureRows();
    Paginate();
}

void TTablePrintLayout::SetBodyPoints(qreal Points) {
    FFont.setPointSizeF(Points);
    FBold = FFont;
    FBold.setBold(true);
}

bool TTablePrintLayout::WantsLandscape(const TExportTable& Table) {
    QBuffer Sink;
    Sink.open(QIODevice::WriteOnly);
    QPdfWriter Probe(&Sink);
    // At 72 dpi a pixel is a point, so the measured widths compare directly with
    // PortraitWidthPoints, about 527.
    Probe.setResolution(72);
    Probe.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                    QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
    const TTablePrintLayout Layout(Table, QDate(), Probe);
    return Sum(Layout.FNatural) > PortraitWidthPoints;
}

void TTablePrintLayout::MeasureColumns() {
    const QFontMetricsF Metrics(FFont, &FDevice);
    const QFontMetricsF Captions(FBold, &FDevice);
    const qsizetype Columns = FTable.Headers.size();
    FNatural = QList<qreal>(Columns, 0);
    FLongestWord = QList<qreal>(Columns, 0);
    FNumeric = QList<bool>(Columns, false);
    for (qsizetype Column = 0; Column < Columns; ++Column) {
        // The captions set the starting widths, in bold as they are painted, so a column of short
        // cells still has room for its heading.
        const TTextWidths Widths = WidthsOf(Captions, FTable.Headers[Column]);
        FNatural[Column] = Widths.Line;
        FLongestWord[Column] = Widths.Word;
    }
    FTexts.clear();
    FTexts.reserve(FTable.Rows.size());
    for (const QVariantList& Row : FTable.Rows) {
        QStringList Texts;
        Texts.reserve(Columns);
        for (qsizetype Column = 0; Column < Columns; ++Column) {
            // A short row is filled up with empty cells, and cells beyond the headers are left
            // out. Each entry of FTexts thus has one text per column, which MeasureRows relies on
            // when it indexes FWidths.
            const QVariant Cell = Column < Row.size() ? Row[Column] : QVariant();
            Texts << CellText(Cell);
            if (IsExportNumber(Cell)) {
                // One number is enough to align the whole column to the right.
                FNumeric[Column] = true;
            }
            const TTextWidths Widths = WidthsOf(Metrics, Texts.last());
            FNatural[Column] = std::max(FNatural[Column], Widths.Line);
            FLongestWord[Column] = std::max(FLongestWord[Column], Widths.Word);
        }
        FTexts << Texts;
    }
    for (qsizetype Column = 0; Column < Columns; ++Column) {
        // Room for the padding on both sides; MeasureRows takes it off again to get the width for
        // the text.
        FNatural[Column] += 2 * FPadding;
        FLongestWord[Column] += 2 * FPadding;
    }
}

// Natural widths when they fit; else every column keeps its longest word and the room left goes to
// the columns by how much more they would like. Only a page too narrow for the words themselves
// narrows them all alike.
void TTablePrintLayout::FitColumnsToPage() {
    const qreal Room = FPage.width();
    const qreal Natural = Sum(FNatural);
    if (Natural <= Room) {
        FWidths = FNatural;
        return;
    }
    const qreal Words = Sum(FLongestWord);
    FWidths = FLongestWord;
    if (Words >= Room) {
        for (qreal& Width : FWidths) {
            // With a room of 500 and words of 600, each column shrinks to five sixths.
            Width *= Room / Words;
        }
        return;
    }
    const qreal Wanted = Natural - Words;
    for (qsizetype Column = 0; Column < FWidths.size(); ++Column) {
        // Wanted is above zero here, as Natural exceeds Room and Words is below it. Example: room
        // 500, longest words 100 and 200, natural widths 150 and 500. The 200 left are shared 50
        // to 300, giving about 129 and 371, which fill the page exactly.
        FWidths[Column] += (Room - Words) * (FNatural[Column] - FLongestWord[Column]) / Wanted;
    }
}

qreal TTablePrintLayout::CellHeight(const QString& Text, qreal Width) const {
    const QFontMetricsF Metrics(FFont, &FDevice);
    // Skips the costlier word wrapping for text that fits on one line; an empty cell still counts
    // as one line high.
    if (Text.isEmpty() || (!Text.contains(u'\n') && Metrics.horizontalAdvance(Text) <= Width)) {
        return Metrics.lineSpacing();
    }
    // The huge height keeps the rectangle from limiting the text, so the result is the full height
    // after wrapping at Width.
    return Metrics.boundingRect(QRectF(0, 0, Width, 1e9), Qt::TextWordWrap, Text).height();
}

void TTablePrintLayout::MeasureRows() {
    const QFontMetricsF Captions(FBold, &FDevice);
    FCaptionHeight = 0;
    for (qsizetype Column = 0; Column < FWidths.size(); ++Column) {
        const qreal Inner = FWidths[Column] - 2 * FPadding;
        FCaptionHeight =
            std::max(FCaptionHeight,
                     Captions.boundingRect(QRectF(0, 0, Inner, 1e9), Qt::TextWordWrap, FTable.Headers[Column])
                         .height());
    }
    FCaptionHeight += 2 * FPadding;
    FRowHeights.clear();
    FRowHeights.reserve(FTexts.size());
    for (const QStringList& Texts : std::as_const(FTexts)) {
        qreal Height = 0;
        for (qsizetype Column = 0; Column < Texts.size(); ++Column) {
            Height = std::max(Height, CellHeight(Texts[Column], FWidths[Column] - 2 * FPadding));
        }
        FRowHeights << Height + 2 * FPadding;
    }
    const QFontMetricsF Title(FTitleFont, &FDevice);
    const QFontMetricsF Body(FFont, &FDevice);
    // The two body lines are for the date line and a gap before the table.
    FHeaderHeight =
        Title.boundingRect(QRectF(0, 0, FPage.width(), 1e9), Qt::TextWordWrap, FTable.Title).height() +
        Body.lineSpacing() * 2;
    // The page number takes the lower of these two lines; the upper one keeps it apart from the
    // rows.
    FFooterHeight = Body.lineSpacing() * 2;
}

// Rows are never split: a row that does not fit starts the next page; one taller than a page has
// a page of its own.
void TTablePrintLayout::Paginate() {
    FPages.clear();
    // The caption row is repeated on every page, so its height is taken off each time.
    const qreal Body = FPage.height() - FHeaderHeight - FFooterHeight - FCaptionHeight;
    int First = 0;
    qreal Used = 0;
    for (int Row = 0; Row < FRowHeights.size(); ++Row) {
        // Row > First lets a page take its first row whatever its height, so no page is left
        // without rows before an oversized one. With a Body of 100 and three rows of 40, rows 0
        // and 1 share a page and row 2 starts the next.
        if (Row > First && Used + FRowHeights[Row] > Body) {
            FPages.append({First, Row - 1});
            First = Row;
            Used = 0;
        }
        Used += FRowHeights[Row];
    }
    // A table without rows gets the range 0 to -1: one page with title and captions, on which the
    // row loops do nothing.
    FPages.append({First, static_cast<int>(FRowHeights.size()) - 1});
}

QList<int> TTablePrintLayout::RowsOfPage(int Page) const {
    QList<int> Rows;
    if (Page >= 0 && Page < FPages.size()) {
        for (int Row = FPages[Page].First; Row <= FPages[Page].Last; ++Row) {
            Rows << Row;
        }
    }
    return Rows;
}

void TTablePrintLayout::PaintRow(QPainter& Painter, const QStringList& Cells, const QList<bool>& Right,
                                 qreal Top, qreal Height, bool Caption) const {
    qreal Left = 0;
    for (qsizetype Column = 0; Column < FWidths.size(); ++Column) {
        const QRectF Cell(Left, Top, FWidths[Column], Height);
        if (Caption) {
            Painter.fillRect(Cell, QColor(0xE8, 0xE8, 0xE8));
        }
        Painter.setPen(FLinePen);
        Painter.drawRect(Cell);
        Painter.setPen(Qt::black);
        const int Align =
            (Right.value(Column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::TextWordWrap;
        Painter.drawText(Cell.adjusted(FPadding, FPadding, -FPadding, -FPadding), Align, Cells.value(Column));
        Left += FWidths[Column];
    }
}

void TTablePrintLayout::PaintPage(QPainter& Painter, int Page) const {
    if (Page < 0 || Page >= FPages.size()) {
        return;
    }
    Painter.save();
    const QFontMetricsF Body(FFont, &FDevice);
    Painter.setFont(FTitleFont);
    Painter.setPen(Qt::black);
    const QRectF TitleRect = Painter.boundingRect(FPage, Qt::TextWordWrap, FTable.Title);
    Painter.drawText(FPage, Qt::TextWordWrap, FTable.Title);
    Painter.setFont(FFont);
    Painter.drawText(QRectF(0, TitleRect.height(), FPage.width(), Body.lineSpacing()), Qt::AlignLeft,
                     FDateLine);

    // The same height that Paginate subtracted; starting lower would push the last rows into the
    // footer.
    qreal Top = FHeaderHeight;
    Painter.setFont(FBold);
    PaintRow(Painter, FTable.Headers, {}, Top, FCaptionHeight, true);
    Top += FCaptionHeight;
    Painter.setFont(FFont);
    for (int Row = FPages[Page].First; Row <= FPages[Page].Last; ++Row) {
        PaintRow(Painter, FTexts[Row], FNumeric, Top, FRowHeights[Row], false);
        Top += FRowHeights[Row];
    }
    Painter.setPen(Qt::black);
    const QString Number = FormatResString(uAppConsts::SPrintPageNumber, {Page + 1, PageCount()});
    Painter.drawText(QRectF(0, FPage.height() - Body.lineSpacing(), FPage.width(), Body.lineSpacing()),
                     Qt::AlignRight, Number);
    Painter.restore();
}

bool TTablePrintLayout::Print(QPagedPaintDevice& Device,
                              const std::function<bool(int, int)>& Progress) const {
    QPainter Painter(&Device);
    for (int Page = 0; Page < PageCount(); ++Page) {
        if (Page > 0) {
            // The painter already begins on a first page, so a new one is needed only between
            // pages.
            Device.newPage();
        }
        PaintPage(Painter, Page);
        // Called after the page is painted, with pages counted from 1. A false answer ends the
        // printing with false, even after the last page.
        if (Progress && !Progress(Page + 1, PageCount())) {
            return false;
        }
    }
    return true;
}
