#pragma once

#include "KestrelExceptions.h"

#include <QAnyStringView>
#include <QHash>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

KESTREL_DECLARE_EXCEPTION(EKestrelMemTableError, EKestrelException);

enum class TKestrelFieldType : uint8_t {
    ftInteger,
    ftSmallint,
    ftFloat,
    ftString,
    ftMemo,
    ftDateTime,
    ftGuid
};

// The definition of one column of a memory table. Size is a string field's width in characters; it
// only sizes the columns that show the field, values are kept whole.
struct TKestrelFieldDef {
    QString FieldName;
    TKestrelFieldType DataType = TKestrelFieldType::ftString;
    int Size = 0;
    QString DisplayLabel;

    // The display label, or the field name when there is none.
    QString DisplayName() const { return DisplayLabel.isEmpty() ? FieldName : DisplayLabel; }
};

// A field's value for Append.
struct TKestrelFieldValue {
    QAnyStringView FieldName;
    QVariant Value;
};

class TKestrelMemTable;

// A read-only view of one record, handed to record filters.
class TKestrelMemRecord {
public:
    TKestrelMemRecord(const TKestrelMemTable& ATable, int ARecNo) : FTable(&ATable), FRecNo(ARecNo) {}

    int RecNo() const { return FRecNo; }
    const TKestrelMemTable& Table() const { return *FTable; }
    QVariant Value(int FieldIndex) const;
    // A field the table does not have raises EKestrelMemTableError.
    QVariant Value(QAnyStringView FieldName) const;

private:
    const TKestrelMemTable* FTable;
    int FRecNo;
};

using TKestrelMemRecordFilter = std::function<bool(const TKestrelMemRecord& Record)>;

// Told about every change of a table's content, so that views of it can follow.
class TKestrelMemTableListener {
public:
    virtual ~TKestrelMemTableListener() = default;
    // Before and after a change that may touch any record or the visible order.
    virtual void MemTableResetting(const TKestrelMemTable& /*Table*/) {}
    virtual void MemTableReset(const TKestrelMemTable& /*Table*/) {}
    // One value of a visible record changed, the visible order did not.
    virtual void MemTableRecordChanged(const TKestrelMemTable& /*Table*/, int /*RecNo*/) {}
    // The table is being destroyed; the listener must not use it afterwards.
    virtual void MemTableDestroyed(const TKestrelMemTable& /*Table*/) {}
};

// An in-memory dataset: typed fields, records appended by field name and addressed by their record
// number (the order of appending), a key field, an optional sort field and a record filter. The view
// (visible records in sort order) is what lists and grids show.
//
// Values are held converted to the field's type: integers as int, floats and date-times (days since
// 30 December 1899) as double, strings, memos and GUIDs (braced, upper case) as QString; null for empty.
class TKestrelMemTable {
public:
    TKestrelMemTable() = default;
    ~TKestrelMemTable();
    TKestrelMemTable(const TKestrelMemTable&) = delete;
    TKestrelMemTable& operator=(const TKestrelMemTable&) = delete;

    // Field definitions; changing them on an open table raises EKestrelMemTableError.
    void AddField(const QString& FieldName, TKestrelFieldType DataType, int Size = 0,
                  const QString& DisplayLabel = QString());
    void ClearFields();
    int FieldCount() const { return static_cast<int>(FFields.size()); }
    const TKestrelFieldDef& Field(int FieldIndex) const;
    // -1 when the table has no such field (names compare exactly).
    int FieldIndex(QAnyStringView FieldName) const;
    // Raises EKestrelMemTableError for a field the table does not have.
    int FieldIndexOf(QAnyStringView FieldName) const;

    // Open makes the table usable with the defined fields and no records; Close drops every record.
    void Open();
    void Close();
    bool Active() const { return FActive; }

    // Appends a record; fields not given are null. Returns its record number. A closed table, an
    // unknown field or a value the field's type cannot hold raises.
    int Append(std::initializer_list<TKestrelFieldValue> Values);
    int RecordCount() const { return FRecordCount; }
    QVariant Value(int RecNo, int FieldIndex) const;
    QVariant Value(int RecNo, QAnyStringView FieldName) const;
    void SetValue(int RecNo, QAnyStringView FieldName, const QVariant& AValue);
    void SetValue(int RecNo, int FieldIndex, const QVariant& AValue);
    // The first record whose field holds exactly the value (after conversion to the field's type),
    // or -1. Null finds the first null.
    int Locate(QAnyStringView FieldName, const QVariant& AValue) const;

    const QString& KeyField() const { return FKeyField; }
    void SetKeyField(const QString& FieldName) { FKeyField = FieldName; }

    // The field the view stays sorted by (ascending, nulls first, texts without regard to case, ties
    // in record order); empty for the order of appending.
    const QString& SortField() const { return FSortField; }
    void SetSortField(const QString& FieldName);

    // The record filter decides which records the view shows while Filtered is set.
    void SetOnFilterRecord(TKestrelMemRecordFilter AFilter);
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool Value);
    // Evaluates the record filter again, after the facts it depends on changed.
    void Refresh();

    // The view: visible records in sort order.
    int ViewCount() const;
    int ViewRecNo(int Row) const;
    // The record's row in the view, or -1 when it is hidden by the filter.
    int ViewRow(int RecNo) const;

    // Batches changes into one reset notification; nests.
    void BeginUpdate();
    void EndUpdate();

    void AddListener(TKestrelMemTableListener* Listener);
    void RemoveListener(TKestrelMemTableListener* Listener);

private:
    void CheckActive() const;
    void CheckInactive() const;
    void CheckRecNo(int RecNo) const;
    QVariant Coerce(int FieldIndex, const QVariant& AValue) const;
    void StoreValue(int RecNo, int FieldIndex, QVariant AValue);
    void InvalidateView();
    void BuildView() const;
    bool LessInSortOrder(int SortIndex, int RecA, int RecB) const;
    const QHash<QString, int>& IndexOf(int FieldIndex) const;
    static QString IndexKey(const QVariant& AValue);
    static void AddToIndex(QHash<QString, int>& Index, const QVariant& AValue, int RecNo);
    void NotifyResetting();
    void NotifyReset();

    std::vector<TKestrelFieldDef> FFields;
    // Record-major: the values of record r are at r * FieldCount() ... + FieldCount() - 1.
    std::vector<QVariant> FValues;
    int FRecordCount = 0;
    bool FActive = false;
    QString FKeyField;
    QString FSortField;
    TKestrelMemRecordFilter FOnFilterRecord;
    bool FFiltered = false;
    int FUpdateDepth = 0;
    std::vector<TKestrelMemTableListener*> FListeners;

    // Built on demand.
    mutable bool FViewValid = false;
    mutable std::vector<int> FView;
    mutable std::vector<int> FRowOf;
    // Field index -> (value key -> first record number), for Locate.
    mutable std::vector<std::unique_ptr<QHash<QString, int>>> FIndexes;
};

// Holds a table's update for a scope.
class TKestrelMemTableUpdate {
public:
    explicit TKestrelMemTableUpdate(TKestrelMemTable& ATable) : FTable(ATable) { FTable.BeginUpdate(); }
    ~TKestrelMemTableUpdate() { FTable.EndUpdate(); }
    TKestrelMemTableUpdate(const TKestrelMemTableUpdate&) = delete;
    TKestrelMemTableUpdate& operator=(const TKestrelMemTableUpdate&) = delete;

private:
    TKestrelMemTable& FTable;
};
