/*
 * Presents a record table to Qt views as a flat, read-only model. Rows are translated to record
 * numbers through the table's current view and columns to field indexes, either one to one or
 * through a chosen list of names. The model registers as a listener of the table, which it does
 * not own, and turns the table's notices into Qt's reset and change signals. Cell texts go through
 * DisplayValue, which the spoken text for accessibility uses as well.
 */
#include "KestrelMemTableModel.h"

#include "KestrelAccessibility.h"
#include "KestrelDateTime.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace {

// A date-time serial as the Qt value a view formats; the day alone when there is no time of day.
QVariant DateTimeDisplay(double Serial) {
    TKestrelDateTimeParts Parts;
    // A serial that cannot be decoded shows as an empty cell.
    if (!KestrelTryDecodeDateTime(Serial, Parts)) {
        return QVariant();
    }
    const QDate Day(Parts.Year, Parts.Month, Parts.Day);
    const QTime Time(Parts.Hour, Parts.Minute, Parts.Second, Parts.Millisecond);
    // Only exact midnight counts as having no time: 00:00:00.000 gives a QDate, 00:00:00.001
    // already a QDateTime. SpokenText picks its format by that type.
    if (Time == QTime(0, 0)) {
        return Day;
    }
    return QDateTime(Day, Time);
}

}  // namespace

TKestrelMemTableModel::TKestrelMemTableModel(TKestrelMemTable* ATable, QObject* Parent)
    : QAbstractTableModel(Parent), FTable(ATable) {
    if (FTable != nullptr) {
        FTable->AddListener(this);
    }
}

TKestrelMemTableModel::~TKestrelMemTableModel() {
    // The pointer is null if the table was destroyed first, and then there is nothing to sign off
    // from.
    if (FTable != nullptr) {
        FTable->RemoveListener(this);
    }
}

void TKestrelMemTableModel::SetColumns(const QStringList& FieldNames) {
    // The number and meaning of the columns change together, so views have to start over.
    beginResetModel();
    FColumns = FieldNames;
    endResetModel();
}

QStringList TKestrelMemTableModel::Columns() const {
    // An empty list stands for all fields of the table in their own order; columnCount and
    // FieldOfColumn follow the same rule.
    if (!FColumns.isEmpty() || FTable == nullptr) {
        return FColumns;
    }
    QStringList All;
    for (int Index = 0; Index < FTable->FieldCount(); ++Index) {
        All.append(FTable->Field(Index).FieldName);
    }
    return All;
}

QString TKestrelMemTableModel::ColumnField(int Column) const {
    const int Index = FieldOfColumn(Column);
    return Index >= 0 ? FTable->Field(Index).FieldName : QString();
}

int TKestrelMemTableModel::FieldColumn(const QString& FieldName) const {
    return static_cast<int>(Columns().indexOf(FieldName));
}

void TKestrelMemTableModel::SetDisplayText(const QString& FieldName, TDisplayText Function) {
    FDisplayTexts.insert(FieldName, std::move(Function));
    // The stored values stay the same, so only the display role is announced. An empty table has
    // no corner cells to name in the signal.
    if (rowCount() > 0 && columnCount() > 0) {
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
    }
}

int TKestrelMemTableModel::RecordOfRow(int Row) const {
    return FTable != nullptr ? FTable->ViewRecNo(Row) : -1;
}

int TKestrelMemTableModel::RowOfRecord(int RecNo) const {
    return FTable != nullptr ? FTable->ViewRow(RecNo) : -1;
}

int TKestrelMemTableModel::rowCount(const QModelIndex& Parent) const {
    // A cell has no children, so a valid parent has no rows; the same goes for columns.
    return Parent.isValid() || FTable == nullptr ? 0 : FTable->ViewCount();
}

int TKestrelMemTableModel::columnCount(const QModelIndex& Parent) const {
    if (Parent.isValid() || FTable == nullptr) {
        return 0;
    }
    return FColumns.isEmpty() ? FTable->FieldCount() : static_cast<int>(FColumns.size());
}

QVariant TKestrelMemTableModel::data(const QModelIndex& Index, int Role) const {
    // Either index is -1 when the cell is invalid or the table is gone, and the check below then
    // keeps FTable from being used.
    const int FieldIndex = Index.isValid() ? FieldOfColumn(Index.column()) : -1;
    const int RecNo = Index.isValid() ? RecordOfRow(Index.row()) : -1;
    if (FieldIndex < 0 || RecNo < 0) {
        return QVariant();
    }
    const QVariant Value = FTable->Value(RecNo, FieldIndex);
    switch (Role) {
        case Qt::DisplayRole:
            return DisplayValue(FieldIndex, Value);
        case Qt::EditRole:
        case Qt::UserRole:
            return Value;
        case Qt::AccessibleTextRole:
            return Announcement(RecNo, FieldIndex, Value);
        default:
            return QVariant();
    }
}

// Dates as the teacher reads them, not in the ISO form of their variant text.
QString TKestrelMemTableModel::SpokenText(int FieldIndex, const QVariant& Value) const {
    const QVariant Shown = DisplayValue(FieldIndex, Value);
    if (Shown.typeId() == QMetaType::QDate) {
        return QLocale().toString(Shown.toDate(), QStringLiteral("dd.MM.yyyy"));
    }
    if (Shown.typeId() == QMetaType::QDateTime) {
        return QLocale().toString(Shown.toDateTime(), QStringLiteral("dd.MM.yyyy HH:mm"));
    }
    return Shown.toString();
}

QString TKestrelMemTableModel::Announcement(int RecNo, int FieldIndex, const QVariant& Value) const {
    QStringList RowName;
    for (const QString& Name : FRowNameFields) {
        const int Field = FTable->FieldIndex(Name);
        if (Field >= 0) {
            RowName << SpokenText(Field, FTable->Value(RecNo, Field));
        }
    }
    // Empty parts are dropped so that joining leaves no double blanks: 7b, an empty text and Music
    // become "7b Music".
    RowName.removeAll(QString());
    return KestrelCellAnnouncement(RowName.join(u' '), FTable->Field(FieldIndex).DisplayName(),
                                   SpokenText(FieldIndex, Value));
}

QVariant TKestrelMemTableModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    if (Orientation != Qt::Horizontal) {
        // Row headers count from 1, so section 0 shows 1.
        return Role == Qt::DisplayRole ? QVariant(Section + 1) : QVariant();
    }
    const int FieldIndex = FieldOfColumn(Section);
    if (FieldIndex < 0) {
        return QVariant();
    }
    const TKestrelFieldDef& Field = FTable->Field(FieldIndex);
    switch (Role) {
        case Qt::DisplayRole:
            return Field.DisplayName();
        case Qt::UserRole:
            return Field.FieldName;
        default:
            return QVariant();
    }
}

Qt::ItemFlags TKestrelMemTableModel::flags(const QModelIndex& Index) const {
    // The editable flag is not among these, so views open no editor on the cells.
    return Index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

void TKestrelMemTableModel::MemTableResetting(const TKestrelMemTable& /*Table*/) {
    // Opens a reset that MemTableReset closes; the table has to send both notices, in this order,
    // around its change.
    beginResetModel();
}

void TKestrelMemTableModel::MemTableReset(const TKestrelMemTable& /*Table*/) {
    endResetModel();
}

void TKestrelMemTableModel::MemTableRecordChanged(const TKestrelMemTable& /*Table*/, int RecNo) {
    const int Row = RowOfRecord(RecNo);
    // A record outside the current view has no row, and its change needs no signal.
    if (Row >= 0 && columnCount() > 0) {
        Q_EMIT dataChanged(index(Row, 0), index(Row, columnCount() - 1));
    }
}

void TKestrelMemTableModel::MemTableDestroyed(const TKestrelMemTable& /*Table*/) {
    beginResetModel();
    // Cleared inside the reset, so views that read again find no rows, and the destructor does not
    // call the dead table.
    FTable = nullptr;
    endResetModel();
}

int TKestrelMemTableModel::FieldOfColumn(int Column) const {
    if (FTable == nullptr || Column < 0 || Column >= columnCount()) {
        return -1;
    }
    // With the chosen columns B and A, column 1 leads to the index of field A. A name the table
    // lacks gives a negative index, which callers must check.
    return FColumns.isEmpty() ? Column : FTable->FieldIndex(FColumns[Column]);
}

QVariant TKestrelMemTableModel::DisplayValue(int FieldIndex, const QVariant& Value) const {
    const TKestrelFieldDef& Field = FTable->Field(FieldIndex);
    const auto Function = FDisplayTexts.constFind(Field.FieldName);
    // A registered text function comes before the date handling and also receives null values; an
    // empty function counts as none.
    if (Function != FDisplayTexts.constEnd() && *Function) {
        return (*Function)(Value);
    }
    if (Field.DataType == TKestrelFieldType::ftDateTime && !Value.isNull()) {
        return DateTimeDisplay(Value.toDouble());
    }
    return Value;
}
