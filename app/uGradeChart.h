#pragma once

#include "uGradeInsight.h"

#include <QString>
#include <QWidget>

class QTableView;

// A small bar chart of one grade column of a course grid: how many shown rows hold each catalog
// entry, and the mean of the rows' numeric grades weighted by Faktor. It follows the grid: the
// column of the current cell when that is a grade column, else the first grade column shown, and it
// is redrawn whenever the grid's rows or cells change.
class TGradeChart : public QWidget {
public:
    explicit TGradeChart(QTableView* AGrid, QWidget* AParent = nullptr);

    // The model column the chart counts, or -1.
    int Column() const { return FColumn; }
    const TGradeDistribution& Distribution() const { return FDistribution; }
    QString Title() const { return FTitle; }
    QString AverageText() const;
    // Counts again from the grid.
    void Recount();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* AEvent) override;

private:
    int ChosenColumn() const;
    int FaktorColumn() const;

    QTableView* FGrid;
    int FColumn = -1;
    QString FTitle;
    TGradeDistribution FDistribution;
};
