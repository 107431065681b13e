#pragma once

#include "KestrelMemTable.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>

#include <functional>

// A read-only table model over the view of a memory table: one row per visible record, one column
// per chosen field. The header shows the field's display label and carries the field name as
// Qt::UserRole. Cells give the display text as Qt::DisplayRole (dates as QDate, date-times as
// QDateTime, or the field's display-text function) and the stored value as Qt::EditRole and
// Qt::UserRole.
class TKestrelMemTableModel : public QAbstractTableModel, private TKestrelMemTableListener {
    Q_OBJECT

public:
    // Turns a stored value into the text a cell shows, e.g. a class number into its token.
    using TDisplayText = std::function<QString(const QVariant& Value)>;

    explicit TKestrelMemTableModel(TKestrelMemTable* ATable, QObject* Parent = nullptr);
    ~TKestrelMemTableModel() override;

    // None once the table was destroyed.
    TKestrelMemTable* Table() const { return FTable; }
    // The fields shown as columns, in order; every field of the table when empty (the default).
    void SetColumns(const QStringList& FieldNames);
    QStringList Columns() const;
    // The field of a column, empty outside; the column of a field, -1 when not shown.
    QString ColumnField(int Column) const;
    int FieldColumn(const QString& FieldName) const;
    void SetDisplayText(const QString& FieldName, TDisplayText Function);
    // The fields whose texts name a row for a screen reader ("Vorname", "Nachname"): a cell is
    // announced as "row – column: value" (Qt::AccessibleTextRole), an empty one as "leer".
    void SetRowNameFields(const QStringList& FieldNames) { FRowNameFields = FieldNames; }

    // The record number of a row and the row of a record number; -1 when there is none.
    int RecordOfRow(int Row) const;
    int RowOfRecord(int RecNo) const;

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;

private:
    void MemTableResetting(const TKestrelMemTable& Table) override;
    void MemTableReset(const TKestrelMemTable& Table) override;
    void MemTableRecordChanged(const TKestrelMemTable& Table, int RecNo) override;
    void MemTableDestroyed(const TKestrelMemTable& Table) override;
    // The table's field index of a column, -1 outside.
    int FieldOfColumn(int Column) const;
    QVariant DisplayValue(int FieldIndex, const QVariant& Value) const;
    QString SpokenText(int FieldIndex, const QVariant& Value) const;
    QString Announcement(int RecNo, int FieldIndex, const QVariant& Value) const;

    TKestrelMemTable* FTable;
    QStringList FColumns;
    QHash<QString, TDisplayText> FDisplayTexts;
    QStringList FRowNameFields;
};
