#pragma once

#include "uGradeInsight.h"

#include <QString>
#include <QWidget>

class QTableView;

// A small bar chart of one grade column of a course grid: how many shown rows hold each catalog
// entry, and the mean of the rows' numeric grades weighted by Faktor. It follows the grid: the
// column of the current cell when that is a grade column, else the first grade column shown, and it
// is redrawn whenever the grid's rows or cells change: once for a burst of changes (a filter that
// hides hundreds of rows), and at the latest when it is asked what it shows.
class TGradeChart : public QWidget {
public:
    explicit TGradeChart(QTableView* AGrid, QWidget* AParent = nullptr);

    // The model column the chart counts, or -1.
    int Column() const;
    const TGradeDistribution& Distribution() const;
    QString Title() const;
    QString AverageText() const;
    // The class whose rows the grid shows, named in the mean's caption; empty for all classes.
    void SetClassToken(const QString& AToken);
    // Counts again from the grid, now.
    void Recount();
    // How often it counted, for the speed checks.
    int RecountCount() const { return FRecounts; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* AEvent) override;

private:
    int ChosenColumn() const;
    int FaktorColumn() const;
    // Marks the count stale and counts once the current burst of changes is over.
    void ScheduleRecount();
    void EnsureCounted() const;

    QTableView* FGrid;
    int FColumn = -1;
    QString FTitle;
    QString FClassToken;
    TGradeDistribution FDistribution;
    bool FStale = false;
    int FRecounts = 0;
};
