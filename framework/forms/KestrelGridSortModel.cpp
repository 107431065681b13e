#include "KestrelGridSortModel.h"

#include "KestrelVariant.h"

#include <QDate>
#include <QDateTime>

TKestrelGridSortModel::TKestrelGridSortModel(QObject* AParent)
    : QSortFilterProxyModel(AParent), FCollator(QLocale(QLocale::German, QLocale::Germany)) {
    FCollator.setCaseSensitivity(Qt::CaseInsensitive);
    FCollator.setNumericMode(true);
    setSortRole(KestrelGridSortRole);
}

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
    return FCollator.compare(Left.toString(), Right.toString()) < 0;
}
