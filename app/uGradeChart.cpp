/*
 * Draws a bar chart from what a grid holds, reading the cells through the grid's model and not
 * from the project's courses. Signals from the model, the selection and the header only mark the
 * count stale and queue a single recount. The getters and the painting bring a stale count up to
 * date first, so a pending change is already in what they show. A recount picks the column, takes
 * one weighted sample per row, has GradeDistribution evaluate them and requests a repaint.
 */
#include "uGradeChart.h"

#include "KestrelVariant.h"
#include "uAppConsts.h"
#include "uCatalogs.h"
#include "uCourseGridColumns.h"
#include "uGlobals.h"
#include "uMissingGrades.h"
#include "uProject.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QTableView>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int BarAreaHeight = 90;
constexpr int Margin = 6;

bool IsChartColumn(const QAbstractItemModel& AModel, int AColumn) {
    // The model gives a column's field name under UserRole of its header; the caption under
    // DisplayRole serves only the title.
    return IsMissingGradeColumn(AModel.headerData(AColumn, Qt::Horizontal, Qt::UserRole).toString());
}

}  // namespace

TGradeChart::TGradeChart(QTableView* AGrid, QWidget* AParent) : QWidget(AParent), FGrid(AGrid) {
    setObjectName(QStringLiteral("GradeChart"));
    setMinimumHeight(sizeHint().height());
    // The grid needs its model before the chart is built: the connections go to this model and its
    // selection model, and a model set later would not be followed.
    QAbstractItemModel* Model = FGrid->model();
    const auto Recounts = [this] { ScheduleRecount(); };
    connect(Model, &QAbstractItemModel::modelReset, this, Recounts);
    connect(Model, &QAbstractItemModel::layoutChanged, this, Recounts);
    connect(Model, &QAbstractItemModel::rowsInserted, this, Recounts);
    connect(Model, &QAbstractItemModel::rowsRemoved, this, Recounts);
    connect(Model, &QAbstractItemModel::dataChanged, this, Recounts);
    connect(FGrid->selectionModel(), &QItemSelectionModel::currentColumnChanged, this, Recounts);
    connect(FGrid->horizontalHeader(), &QHeaderView::sectionMoved, this, Recounts);
    Recount();
}

QSize TGradeChart::sizeHint() const {
    // With a line height of 16 this is 90 + 48 + 18 = 156. Painting takes off three lines and two
    // margins, which leaves 96 pixels for the tallest bar.
    return {400, BarAreaHeight + 3 * fontMetrics().height() + 3 * Margin};
}

void TGradeChart::ScheduleRecount() {
    if (!FStale) {
        FStale = true;
        // The zero timer fires once control is back in the event loop; signals until then find the
        // flag set and queue nothing. If a getter has counted meanwhile, the timer finds nothing
        // to do.
        QTimer::singleShot(0, this, [this] { EnsureCounted(); });
    }
}

void TGradeChart::EnsureCounted() const {
    if (FStale) {
        const_cast<TGradeChart*>(this)->Recount();
    }
}

int TGradeChart::Column() const {
    EnsureCounted();
    return FColumn;
}

const TGradeDistribution& TGradeChart::Distribution() const {
    EnsureCounted();
    return FDistribution;
}

QString TGradeChart::Title() const {
    EnsureCounted();
    return FTitle;
}

void TGradeChart::SetClassToken(const QString& AToken) {
    if (FClassToken != AToken) {
        FClassToken = AToken;
        update();
    }
}

int TGradeChart::ChosenColumn() const {
    const QAbstractItemModel* Model = FGrid->model();
    const int Current = FGrid->currentIndex().column();
    // Without a current cell the column is -1; a hidden grade column is refused as well, and both
    // cases fall back to the leftmost shown one.
    if (Current >= 0 && IsChartColumn(*Model, Current) && !FGrid->isColumnHidden(Current)) {
        return Current;
    }
    const QList<int> Shown = ShownGradeColumns(*FGrid);
    return Shown.isEmpty() ? -1 : Shown.first();
}

int TGradeChart::FaktorColumn() const {
    const QAbstractItemModel* Model = FGrid->model();
    for (int Column = 0; Column < Model->columnCount(); ++Column) {
        if (Model->headerData(Column, Qt::Horizontal, Qt::UserRole).toString().endsWith(u"_faktor")) {
            return Column;
        }
    }
    return -1;
}

void TGradeChart::Recount() {
    FStale = false;
    ++FRecounts;
    const QAbstractItemModel* Model = FGrid->model();
    const TMyAlbatrosProject* Project = CurrentProject();
    FColumn = ChosenColumn();
    // Cleared before the test below, so that without a project or a grade column no old figures
    // remain.
    FDistribution = {};
    FTitle.clear();
    if (Project != nullptr && FColumn >= 0) {
        FTitle = FormatResString(uAppConsts::SChartTitle,
                                 {Model->headerData(FColumn, Qt::Horizontal, Qt::DisplayRole).toString()});
        const int Faktor = FaktorColumn();
        QList<TGradeSample> Samples;
        for (int Row = 0; Row < Model->rowCount(); ++Row) {
            const QVariant Grade = Model->index(Row, FColumn).data(Qt::EditRole);
            const QVariant Weight = Faktor >= 0 ? Model->index(Row, Faktor).data(Qt::EditRole) : QVariant();
            // A row weighs 1 when there is no Faktor column, when its cell is empty, or when the
            // value is zero or negative.
            const double Factor = KestrelVarIsNull(Weight) ? 1.0 : Weight.toDouble();
            Samples.append({KestrelVarIsNull(Grade) ? -1 : Grade.toInt(), Factor > 0 ? Factor : 1.0});
        }
        FDistribution = GradeDistribution(*Project->Noten(), Samples);
    }
    // Requests a repaint only. When the painting itself caused this recount, the next one finds
    // the flag clear, so the two do not chase each other.
    update();
}

QString TGradeChart::AverageText() const {
    EnsureCounted();
    if (!FDistribution.HasMean) {
        return QString();
    }
    const QString Mean = GradeNumberText(FDistribution.Mean);
    return FClassToken.isEmpty() ? FormatResString(uAppConsts::SChartAverageAll, {Mean})
                                 : FormatResString(uAppConsts::SChartAverage, {FClassToken, Mean});
}

void TGradeChart::paintEvent(QPaintEvent* /*AEvent*/) {
    EnsureCounted();
    QPainter Painter(this);
    Painter.fillRect(rect(), palette().color(QPalette::Base));
    const int Line = fontMetrics().height();
    Painter.setPen(palette().color(QPalette::Text));
    QFont Bold = font();
    Bold.setBold(true);
    Painter.setFont(Bold);
    Painter.drawText(QRect(Margin, Margin, width() / 2, Line), Qt::AlignLeft | Qt::AlignVCenter, FTitle);
    Painter.setFont(font());
    Painter.drawText(QRect(width() / 2, Margin, width() / 2 - Margin, Line),
                     Qt::AlignRight | Qt::AlignVCenter, AverageText());
    if (FDistribution.Total == 0) {
        Painter.drawText(rect(), Qt::AlignCenter, LoadResString(uAppConsts::SChartEmpty));
        return;
    }
    const int Bars = static_cast<int>(FDistribution.Bars.size());
    // At a width of 400 with 15 bars a slot is 388 / 15 = 25 pixels: the bar is 16 wide and starts
    // 4 into it.
    const int Slot = std::max(1, (width() - 2 * Margin) / std::max(1, Bars));
    // One line for the title and one for the number above the tallest bar.
    const int Top = Margin + Line + Line;
    const int Baseline = height() - Margin - Line;
    const int Tallest = std::max_element(FDistribution.Bars.begin(), FDistribution.Bars.end(),
                                         [](const auto& A, const auto& B) { return A.Count < B.Count; })
                            ->Count;
    const QColor Fill = palette().color(QPalette::Highlight);
    for (int Index = 0; Index < Bars; ++Index) {
        const TGradeBar& Bar = FDistribution.Bars[Index];
        const int Left = Margin + Index * Slot;
        // Multiplies before dividing, as integer division would otherwise give 0 for every bar but
        // the tallest. With 96 pixels, a count of 3 and a tallest of 8 the bar is 36 high.
        const int Height = Tallest > 0 ? (Baseline - Top) * Bar.Count / Tallest : 0;
        const QRect Column(Left + Slot / 6, Baseline - Height, std::max(2, Slot * 2 / 3), Height);
        Painter.fillRect(Column, Fill);
        if (Bar.Count > 0) {
            Painter.drawText(QRect(Left, Baseline - Height - Line, Slot, Line), Qt::AlignCenter,
                             QString::number(Bar.Count));
        }
        Painter.drawText(QRect(Left, Baseline, Slot, Line), Qt::AlignCenter, Bar.Grade->Token());
    }
    Painter.drawLine(Margin, Baseline, width() - Margin, Baseline);
}
