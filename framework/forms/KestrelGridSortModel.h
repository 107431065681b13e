#pragma once

#include <QCollator>
#include <QSortFilterProxyModel>

// The sort role a grid model answers for a cell: what the column sorts by (a grade's place in its
// catalog, a date's day), when that differs from what it shows.
inline constexpr int KestrelGridSortRole = Qt::UserRole + 66;

// How the lists order texts: German, ignoring case, numbers by value ("9a" before "10a").
QCollator KestrelListCollator();

// The order of a grid's rows after a header click: by the source's sort role where it answers one,
// else by what the cell shows; numbers and dates by value, texts ignoring case in German order
// ("Müller" beside "Muller", "9a" before "10a"). Empty cells come first in ascending order. Rows of
// equal keys keep the source's order. A row is shown when every column filter holds for it.
class TKestrelGridSortModel : public QSortFilterProxyModel {
public:
    explicit TKestrelGridSortModel(QObject* AParent = nullptr);

    // Shows only the rows whose cell of AColumn equals AValue in ARole; a null value lifts the
    // column's filter. Filtering again costs one pass over the rows.
    void SetColumnFilter(int AColumn, const QVariant& AValue, int ARole = Qt::EditRole);
    QVariant ColumnFilter(int AColumn) const;

protected:
    bool lessThan(const QModelIndex& ALeft, const QModelIndex& ARight) const override;
    bool filterAcceptsRow(int ASourceRow, const QModelIndex& ASourceParent) const override;

private:
    struct TColumnFilter {
        int Column;
        QVariant Value;
        int Role;
    };

    QVariant SortKey(const QModelIndex& AIndex) const;

    QCollator FCollator;
    QList<TColumnFilter> FFilters;
};
