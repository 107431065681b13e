/*
 * Keeps typed records in one flat array and shows them through a filtered, sorted view. Values
 * enter through Coerce, which converts them to the field's type or raises, so sorting and lookup
 * can rely on one representation per column. Changes run inside nested updates: the outermost one
 * tells listeners before it starts, then marks the view stale and tells them again. A single value
 * that cannot move records in the view takes a shorter path with its own notification. The view
 * and the lookup indexes are caches, built when first asked for. Fields can be defined only while
 * the table is closed.
 */
#include "KestrelMemTable.h"

#include "KestrelConsts.h"
#include "KestrelDateTime.h"
#include "KestrelGuid.h"
#include "KestrelVariant.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// The finite number a variant stands for.
std::optional<double> NumberOf(const QVariant& AValue) {
    const std::optional<double> Number = KestrelVarToNumber(AValue);
    // NaN has to be stopped here: it compares false with everything, so it would slip past the
    // range test in IntegerOf and upset the sort order.
    return Number && std::isfinite(*Number) ? Number : std::nullopt;
}

[[noreturn]] void RaiseConvert(const TKestrelResString& Text, const QVariant& AValue) {
    throw EConvertError(FormatResString(Text, {AValue.toString()}));
}

QVariant IntegerOf(const QVariant& AValue, double Lowest, double Highest) {
    const std::optional<double> Number = NumberOf(AValue);
    // Halves go to the even neighbour in the default rounding mode, so 2.5 gives 2 and 3.5 gives
    // 4. The range is tested after rounding: a smallint takes 32767.4 as 32767 but refuses
    // 32767.5, which becomes 32768.
    const double Rounded = Number ? std::nearbyint(*Number) : 0.0;
    if (!Number || Rounded < Lowest || Rounded > Highest) {
        RaiseConvert(KestrelConsts::SInvalidInteger, AValue);
    }
    return QVariant(static_cast<int>(Rounded));
}

QVariant DateTimeOf(const QVariant& AValue) {
    if (AValue.typeId() == QMetaType::QDate || AValue.typeId() == QMetaType::QDateTime) {
        // The date and time are taken as the value shows them, with no conversion between time
        // zones.
        const QDateTime Moment = AValue.toDateTime();
        const QDate Day = Moment.date();
        const QTime Time = Moment.time();
        TKestrelDateTimeParts Parts;
        Parts.Year = Day.year();
        Parts.Month = Day.month();
        Parts.Day = Day.day();
        Parts.Hour = Time.hour();
        Parts.Minute = Time.minute();
        Parts.Second = Time.second();
        Parts.Millisecond = Time.msec();
        double Result = 0.0;
        if (Day.isValid() && Day.year() > 0 && KestrelTryEncodeDateTime(Parts, Result)) {
            return QVariant(Result);
        }
    } else if (const std::optional<double> Number = NumberOf(AValue)) {
        // A number is taken as a day count with the time in its fraction; the added 1.0 admits
        // every time of day on the last date.
        if (*Number >= KestrelMinDate && *Number < KestrelMaxDate + 1.0) {
            return QVariant(*Number);
        }
    }
    RaiseConvert(KestrelConsts::SInvalidDateTime, AValue);
}

QVariant GuidOf(const QVariant& AValue) {
    TKestrelGuid Guid;
    if (!TKestrelGuid::TryFromString(AValue.toString().trimmed(), Guid)) {
        RaiseConvert(KestrelConsts::SInvalidGuid, AValue);
    }
    // Storing the re-formatted text gives different spellings of one GUID the same value, which
    // Locate needs because it compares texts exactly.
    return QVariant(Guid.ToString());
}

int CompareValues(const QVariant& A, const QVariant& B) {
    const bool ANull = A.isNull();
    const bool BNull = B.isNull();
    if (ANull || BNull) {
        // Two nulls give 1 - 1 = 0; a null A against a set B gives 0 - 1 = -1, so nulls sort
        // first.
        return static_cast<int>(BNull) - static_cast<int>(ANull);
    }
    // Both values come from the same column, so A's type speaks for B as well.
    if (A.typeId() == QMetaType::QString) {
        return QString::compare(A.toString(), B.toString(), Qt::CaseInsensitive);
    }
    const double X = A.toDouble();
    const double Y = B.toDouble();
    return X < Y ? -1 : (Y < X ? 1 : 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------

QVariant TKestrelMemRecord::Value(int FieldIndex) const {
    // The record holds no values of its own; it reads the table at each call and must not outlive
    // it.
    return FTable->Value(FRecNo, FieldIndex);
}

QVariant TKestrelMemRecord::Value(QAnyStringView FieldName) const {
    return FTable->Value(FRecNo, FieldName);
}

// ---------------------------------------------------------------------------------------------------------

TKestrelMemTable::~TKestrelMemTable() {
    // Works on a copy of the list, since a listener may well remove itself during the call, which
    // would invalidate iterators into FListeners. The notification loops below do the same.
    const std::vector<TKestrelMemTableListener*> Listeners = FListeners;
    for (TKestrelMemTableListener* Listener : Listeners) {
        Listener->MemTableDestroyed(*this);
    }
}

void TKestrelMemTable::AddField(const QString& FieldName, TKestrelFieldType DataType, int Size,
                                const QString& DisplayLabel) {
    // Values are located by multiplying with the field count, so the fields must not change while
    // records exist.
    CheckInactive();
    FFields.push_back({FieldName, DataType, std::max(Size, 0), DisplayLabel});
}

void TKestrelMemTable::ClearFields() {
    CheckInactive();
    FFields.clear();
}

const TKestrelFieldDef& TKestrelMemTable::Field(int FieldIndex) const {
    if (FieldIndex < 0 || FieldIndex >= FieldCount()) {
        throw EKestrelMemTableError(FormatResString(KestrelConsts::SListIndexError, {FieldIndex}));
    }
    return FFields[static_cast<size_t>(FieldIndex)];
}

int TKestrelMemTable::FieldIndex(QAnyStringView FieldName) const {
    // Names are searched in order of definition, so the first of two equal names is found.
    for (int Index = 0; Index < FieldCount(); ++Index) {
        if (FFields[static_cast<size_t>(Index)].FieldName == FieldName) {
            return Index;
        }
    }
    return -1;
}

int TKestrelMemTable::FieldIndexOf(QAnyStringView FieldName) const {
    const int Index = FieldIndex(FieldName);
    if (Index < 0) {
        throw EKestrelMemTableError(
            FormatResString(KestrelConsts::SMemTableFieldNotFound, {FieldName.toString()}));
    }
    return Index;
}

void TKestrelMemTable::Open() {
    // Listeners hear of the change before the records go and again when this guard leaves scope.
    // Opening a table that is already open empties it.
    const TKestrelMemTableUpdate Update(*this);
    FValues.clear();
    FRecordCount = 0;
    FIndexes.clear();
    FActive = true;
}

void TKestrelMemTable::Close() {
    const TKestrelMemTableUpdate Update(*this);
    FValues.clear();
    // clear alone keeps the memory; this asks for its release. The field definitions stay for the
    // next Open.
    FValues.shrink_to_fit();
    FRecordCount = 0;
    FIndexes.clear();
    FActive = false;
}

int TKestrelMemTable::Append(std::initializer_list<TKestrelFieldValue> Values) {
    CheckActive();
    // Convert everything first, so that a refused value leaves no half record behind.
    std::vector<QVariant> Record(FFields.size());
    // Fields left out keep a null variant; when a field is named twice, the later value wins.
    for (const TKestrelFieldValue& Item : Values) {
        const int Index = FieldIndexOf(Item.FieldName);
        Record[static_cast<size_t>(Index)] = Coerce(Index, Item.Value);
    }
    const TKestrelMemTableUpdate Update(*this);
    const int RecNo = FRecordCount;
    FValues.insert(FValues.end(), std::make_move_iterator(Record.begin()),
                   std::make_move_iterator(Record.end()));
    // Has to precede the index loop, because Value checks the new record number against this
    // count.
    ++FRecordCount;
    // Only indexes already built are extended; the others will pick the record up when Locate
    // first needs them.
    for (size_t Index = 0; Index < FIndexes.size(); ++Index) {
        if (FIndexes[Index]) {
            AddToIndex(*FIndexes[Index], Value(RecNo, static_cast<int>(Index)), RecNo);
        }
    }
    return RecNo;
}

QVariant TKestrelMemTable::Value(int RecNo, int FieldIndex) const {
    CheckRecNo(RecNo);
    // Called only for its range check: a wrong field index would otherwise land in another
    // record's values.
    Field(FieldIndex);
    // With 3 fields, field 1 of record 2 is at 2 * 3 + 1 = 7.
    return FValues[static_cast<size_t>(RecNo) * FFields.size() + static_cast<size_t>(FieldIndex)];
}

QVariant TKestrelMemTable::Value(int RecNo, QAnyStringView FieldName) const {
    return Value(RecNo, FieldIndexOf(FieldName));
}

void TKestrelMemTable::SetValue(int RecNo, QAnyStringView FieldName, const QVariant& AValue) {
    SetValue(RecNo, FieldIndexOf(FieldName), AValue);
}

void TKestrelMemTable::SetValue(int RecNo, int FieldIndex, const QVariant& AValue) {
    CheckRecNo(RecNo);
    // Converted before anything is announced or stored, so a refused value changes nothing and
    // listeners hear nothing.
    QVariant Stored = Coerce(FieldIndex, AValue);
    // A filter may look at any field, so while filtering is on each change may show or hide the
    // record.
    const bool MovesInView = FFiltered || Field(FieldIndex).FieldName == FSortField;
    if (FUpdateDepth > 0 || MovesInView) {
        // Inside an outer update this only nests, and the outer end sends the single reset;
        // otherwise it sends a full reset itself.
        const TKestrelMemTableUpdate Update(*this);
        StoreValue(RecNo, FieldIndex, std::move(Stored));
        return;
    }
    StoreValue(RecNo, FieldIndex, std::move(Stored));
    const std::vector<TKestrelMemTableListener*> Listeners = FListeners;
    for (TKestrelMemTableListener* Listener : Listeners) {
        Listener->MemTableRecordChanged(*this, RecNo);
    }
}

int TKestrelMemTable::Locate(QAnyStringView FieldName, const QVariant& AValue) const {
    const int Index = FieldIndexOf(FieldName);
    QVariant Wanted;
    try {
        // The wanted value gets the same conversion as stored ones, so the text 5 finds the number
        // 5 in an integer field.
        Wanted = Coerce(Index, AValue);
    } catch (const EConvertError&) {
        return -1;  // a value the field cannot hold is in no record
    }
    // The first search on a field reads every record to build its index; later ones are hash
    // lookups. Texts match with regard to case here, unlike in the sort order.
    return IndexOf(Index).value(IndexKey(Wanted), -1);
}

void TKestrelMemTable::SetSortField(const QString& FieldName) {
    const TKestrelMemTableUpdate Update(*this);
    // The name is not checked: BuildView leaves the order of appending when no such field exists.
    FSortField = FieldName;
}

void TKestrelMemTable::SetOnFilterRecord(TKestrelMemRecordFilter AFilter) {
    const TKestrelMemTableUpdate Update(*this);
    FOnFilterRecord = std::move(AFilter);
}

void TKestrelMemTable::SetFiltered(bool Value) {
    const TKestrelMemTableUpdate Update(*this);
    FFiltered = Value;
}

void TKestrelMemTable::Refresh() {
    // The guard does all the work: its end marks the view stale and notifies, and the filter runs
    // when the view is next read.
    const TKestrelMemTableUpdate Update(*this);
}

int TKestrelMemTable::ViewCount() const {
    BuildView();
    return static_cast<int>(FView.size());
}

int TKestrelMemTable::ViewRecNo(int Row) const {
    BuildView();
    return Row >= 0 && Row < static_cast<int>(FView.size()) ? FView[static_cast<size_t>(Row)] : -1;
}

int TKestrelMemTable::ViewRow(int RecNo) const {
    BuildView();
    return RecNo >= 0 && RecNo < FRecordCount ? FRowOf[static_cast<size_t>(RecNo)] : -1;
}

void TKestrelMemTable::BeginUpdate() {
    // Only the step from 0 to 1 is announced, so listeners get one pair of calls however deep the
    // updates nest.
    if (FUpdateDepth++ == 0) {
        NotifyResetting();
    }
}

void TKestrelMemTable::EndUpdate() {
    // A surplus EndUpdate is ignored instead of driving the depth below zero.
    if (FUpdateDepth > 0 && --FUpdateDepth == 0) {
        // Comes before the notification, so listeners that read the view in MemTableReset get the
        // new one.
        InvalidateView();
        NotifyReset();
    }
}

void TKestrelMemTable::AddListener(TKestrelMemTableListener* Listener) {
    // Null and repeated registrations are dropped, so a listener is called once per event and one
    // RemoveListener is enough.
    if (Listener != nullptr &&
        std::find(FListeners.begin(), FListeners.end(), Listener) == FListeners.end()) {
        FListeners.push_back(Listener);
    }
}

void TKestrelMemTable::RemoveListener(TKestrelMemTableListener* Listener) {
    std::erase(FListeners, Listener);
}

void TKestrelMemTable::CheckActive() const {
    if (!FActive) {
        throw EKestrelMemTableError(LoadResString(KestrelConsts::SMemTableClosed));
    }
}

void TKestrelMemTable::CheckInactive() const {
    if (FActive) {
        throw EKestrelMemTableError(LoadResString(KestrelConsts::SMemTableOpen));
    }
}

void TKestrelMemTable::CheckRecNo(int RecNo) const {
    if (RecNo < 0 || RecNo >= FRecordCount) {
        throw EKestrelMemTableError(FormatResString(KestrelConsts::SListIndexError, {RecNo}));
    }
}

QVariant TKestrelMemTable::Coerce(int FieldIndex, const QVariant& AValue) const {
    const TKestrelFieldType DataType = Field(FieldIndex).DataType;
    // Tested before the type, so a field of any type can be empty.
    if (KestrelVarIsNull(AValue)) {
        return QVariant();
    }
    switch (DataType) {
        case TKestrelFieldType::ftInteger:
            return IntegerOf(AValue, std::numeric_limits<int32_t>::min(),
                             std::numeric_limits<int32_t>::max());
        case TKestrelFieldType::ftSmallint:
            return IntegerOf(AValue, std::numeric_limits<int16_t>::min(),
                             std::numeric_limits<int16_t>::max());
        case TKestrelFieldType::ftFloat:
            if (const std::optional<double> Number = NumberOf(AValue)) {
                return QVariant(*Number);
            }
            // Does not return, so control cannot run on into the next case.
            RaiseConvert(KestrelConsts::SInvalidFloat, AValue);
        case TKestrelFieldType::ftDateTime:
            return DateTimeOf(AValue);
        case TKestrelFieldType::ftGuid:
            return GuidOf(AValue);
        case TKestrelFieldType::ftString:
        case TKestrelFieldType::ftMemo:
            break;
    }
    return QVariant(AValue.toString());
}

void TKestrelMemTable::StoreValue(int RecNo, int FieldIndex, QVariant AValue) {
    FValues[static_cast<size_t>(RecNo) * FFields.size() + static_cast<size_t>(FieldIndex)] =
        std::move(AValue);
    if (static_cast<size_t>(FieldIndex) < FIndexes.size()) {
        // The index is dropped, not patched: if records 0 and 3 both hold the old value and record
        // 0 changes, record 3 becomes the first match, which the index does not know.
        FIndexes[static_cast<size_t>(FieldIndex)].reset();
    }
    InvalidateView();
}

void TKestrelMemTable::InvalidateView() {
    FViewValid = false;
}

void TKestrelMemTable::BuildView() const {
    if (FViewValid) {
        return;
    }
    FView.clear();
    FView.reserve(static_cast<size_t>(FRecordCount));
    // With filtering on but no filter function set, every record is visible.
    const bool UseFilter = FFiltered && FOnFilterRecord;
    for (int RecNo = 0; RecNo < FRecordCount; ++RecNo) {
        // The filter must not call the view functions: FViewValid is still false here, so they
        // would start this build again. If the filter throws, the flag stays false and the next
        // read starts over.
        if (!UseFilter || FOnFilterRecord(TKestrelMemRecord(*this, RecNo))) {
            FView.push_back(RecNo);
        }
    }
    const int SortIndex = FSortField.isEmpty() ? -1 : FieldIndex(FSortField);
    if (SortIndex >= 0) {
        // The stable sort is what keeps equal values in record order.
        std::stable_sort(FView.begin(), FView.end(),
                         [this, SortIndex](int A, int B) { return LessInSortOrder(SortIndex, A, B); });
    }
    // The reverse of FView: with 3 records and a view of 2, 0 it becomes 1, -1, 0, where -1 marks
    // hidden record 1.
    FRowOf.assign(static_cast<size_t>(FRecordCount), -1);
    for (size_t Row = 0; Row < FView.size(); ++Row) {
        FRowOf[static_cast<size_t>(FView[Row])] = static_cast<int>(Row);
    }
    FViewValid = true;
}

bool TKestrelMemTable::LessInSortOrder(int SortIndex, int RecA, int RecB) const {
    const size_t Width = FFields.size();
    // Reads the array directly, without the range checks of Value, since BuildView supplies only
    // existing records and a known field.
    return CompareValues(FValues[static_cast<size_t>(RecA) * Width + static_cast<size_t>(SortIndex)],
                         FValues[static_cast<size_t>(RecB) * Width + static_cast<size_t>(SortIndex)]) < 0;
}

const QHash<QString, int>& TKestrelMemTable::IndexOf(int FieldIndex) const {
    // Open and Close empty this list, so it is sized again at the first search; slots stay null
    // until their field is searched.
    if (FIndexes.size() < FFields.size()) {
        FIndexes.resize(FFields.size());
    }
    std::unique_ptr<QHash<QString, int>>& Index = FIndexes[static_cast<size_t>(FieldIndex)];
    if (!Index) {
        Index = std::make_unique<QHash<QString, int>>();
        Index->reserve(FRecordCount);
        for (int RecNo = 0; RecNo < FRecordCount; ++RecNo) {
            AddToIndex(*Index, Value(RecNo, FieldIndex), RecNo);
        }
    }
    return *Index;
}

// Callers add records in ascending order, so keeping the first entry for a key keeps the lowest
// record number.
void TKestrelMemTable::AddToIndex(QHash<QString, int>& Index, const QVariant& AValue, int RecNo) {
    const QString Key = IndexKey(AValue);
    if (!Index.contains(Key)) {
        Index.insert(Key, RecNo);  // Locate finds the first record
    }
}

QString TKestrelMemTable::IndexKey(const QVariant& AValue) {
    if (AValue.isNull()) {
        return QStringLiteral("N");
    }
    if (AValue.typeId() == QMetaType::QString) {
        return QLatin1Char('S') + AValue.toString();
    }
    // The leading letter keeps kinds apart: text 5 becomes S5, number 5 becomes D5, and neither
    // can equal the null key. 17 significant digits are enough to give different doubles different
    // keys.
    return QLatin1Char('D') + QString::number(AValue.toDouble(), 'g', 17);
}

void TKestrelMemTable::NotifyResetting() {
    const std::vector<TKestrelMemTableListener*> Listeners = FListeners;
    for (TKestrelMemTableListener* Listener : Listeners) {
        Listener->MemTableResetting(*this);
    }
}

void TKestrelMemTable::NotifyReset() {
    const std::vector<TKestrelMemTableListener*> Listeners = FListeners;
    for (TKestrelMemTableListener* Listener : Listeners) {
        Listener->MemTableReset(*this);
    }
}
