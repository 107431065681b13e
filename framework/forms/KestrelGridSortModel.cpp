/*
 * Orders and filters the rows of a source model as a proxy between it and a view. For sorting,
 * lessThan fetches a key for both cells and picks the comparison by their types; for filtering,
 * filterAcceptsRow tests a row against a list that holds at most one entry per column.
 * SetColumnFilter changes that list and makes the proxy filter again.
 */
#include "KestrelGridSortModel.h"

#include "KestrelVariant.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

QCollator KestrelListCollator() {
    QCollator Collator(QLocale(QLocale::German, QLocale::Germany));
    Collator.setCaseSensitivity(Qt::CaseInsensitive);
    Collator.setNumericMode(true);
    return Collator;
}

TKestrelGridSortModel::TKestrelGridSortModel(QObject* AParent)
    : QSortFilterProxyModel(AParent), FCollator(KestrelListCollator()) {
    setSortRole(KestrelGridSortRole);
}

// An invalid answer for the sort role means the source has no special key for the cell, so the
// shown value serves.
QVariant TKestrelGridSortModel::SortKey(const QModelIndex& AIndex) const {
    const QVariant Key = AIndex.data(KestrelGridSortRole);
    return Key.isValid() ? Key : AIndex.data(Qt::DisplayRole);
}

bool TKestrelGridSortModel::lessThan(const QModelIndex& ALeft, const QModelIndex& ARight) const {
    const QVariant Left = SortKey(ALeft);
    const QVariant Right = SortKey(ARight);
    const bool LeftEmpty =
        KestrelVarIsNull(Left) || (Left.typeId() == QMetaType::QString && Left.toString().isEmpty());
    const bool RightEmpty =
        KestrelVarIsNull(Right) || (Right.typeId() == QMetaType::QString && Right.toString().isEmpty());
    // Two empty keys give false in both directions and so count as equal; returning true there
    // would break the strict order that sorting relies on.
    if (LeftEmpty || RightEmpty) {
        return LeftEmpty && !RightEmpty;
    }
    if (KestrelVarIsNumber(Left) && KestrelVarIsNumber(Right)) {
        return Left.toDouble() < Right.toDouble();
    }
    if (Left.typeId() == QMetaType::QDate && Right.typeId() == QMetaType::QDate) {
        return Left.toDate() < Right.toDate();
    }
    if (Left.typeId() == QMetaType::QDateTime && Right.typeId() == QMetaType::QDateTime) {
        return Left.toDateTime() < Right.toDateTime();
    }
    // Keys of unlike types, such as a number against a text or a day against a date-time, also end
    // here and are compared as texts.
    return FCollator.compare(Left.toString(), Right.toString()) < 0;
}

void TKestrelGridSortModel::SetColumnFilter(int AColumn, const QVariant& AValue, int ARole) {
    const auto Same = [AColumn](const TColumnFilter& Filter) { return Filter.Column == AColumn; };
    const auto Found = std::find_if(FFilters.begin(), FFilters.end(), Same);
    const bool Lifted = KestrelVarIsNull(AValue);
    // Setting the same value and role again spares a new pass over the rows.
    if (Found != FFilters.end() && !Lifted && Found->Value == AValue && Found->Role == ARole) {
        return;
    }
    if (Found == FFilters.end() && Lifted) {
        return;
    }
    if (Found != FFilters.end()) {
        // The old entry goes before the new one is appended, which keeps a single filter per
        // column; ColumnFilter relies on that when it returns the first match.
        FFilters.erase(Found);
    }
    if (!Lifted) {
        FFilters.append({AColumn, AValue, ARole});
    }
    invalidateFilter();
}

QVariant TKestrelGridSortModel::ColumnFilter(int AColumn) const {
    for (const TColumnFilter& Filter : FFilters) {
        if (Filter.Column == AColumn) {
            return Filter.Value;
        }
    }
    return {};
}

bool TKestrelGridSortModel::filterAcceptsRow(int ASourceRow, const QModelIndex& ASourceParent) const {
    for (const TColumnFilter& Filter : FFilters) {
        const QVariant Cell =
            sourceModel()->index(ASourceRow, Filter.Column, ASourceParent).data(Filter.Role);
        // A null cell fails the filter whatever value is wanted.
        if (KestrelVarIsNull(Cell) || !KestrelVarSame(Cell, Filter.Value)) {
            return false;
        }
    }
    return QSortFilterProxyModel::filterAcceptsRow(ASourceRow, ASourceParent);
}
