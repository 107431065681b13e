#pragma once

#include <QCollator>
#include <QSortFilterProxyModel>

// The sort role a grid model answers for a cell: what the column sorts by (a grade's place in its
// catalog, a date's day), when that differs from what it shows.
inline constexpr int KestrelGridSortRole = Qt::UserRole + 66;

// The order of a grid's rows after a header click: by the source's sort role where it answers one,
// else by what the cell shows; numbers and dates by value, texts ignoring case in German order
// ("Müller" beside "Muller", "9a" before "10a"). Empty cells come first in ascending order. Rows of
// equal keys keep the source's order. Filtering is QSortFilterProxyModel's own.
class TKestrelGridSortModel : public QSortFilterProxyModel {
public:
    explicit TKestrelGridSortModel(QObject* AParent = nullptr);

protected:
    bool lessThan(const QModelIndex& ALeft, const QModelIndex& ARight) const override;

private:
    QVariant SortKey(const QModelIndex& AIndex) const;

    QCollator FCollator;
};
