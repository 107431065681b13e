/*
 * Implements the shared logic of collections, lists and maps on top of a few primitives that
 * concrete classes supply, chiefly iterators, GetItem, Insert and Delete. Bulk operations walk one
 * iterator and change the collection through it, or work from a snapshot of the source. Sorted
 * lists rely on Find for both the duplicate check and the insertion place, so their order must
 * agree with CompareItems. Storing writes the published properties, the count and then the items,
 * and reading follows the same order. Map overloads wrap plain keys in typed objects and pass them
 * to the object-key versions.
 */
#include "KestrelCollections.h"

#include "KestrelPersistence.h"
#include "KestrelRtti.h"
#include "KestrelTypes.h"

#include <algorithm>

// --- TKestrelAbstractCollection ---

std::vector<TKestrelObject*> TKestrelAbstractCollection::Snapshot(const TKestrelAbstractCollection& Items) {
    // Copies the pointers, not the objects. Callers can then change a collection while going
    // through its former items, even when source and target are the same.
    std::vector<TKestrelObject*> Result;
    Result.reserve(static_cast<size_t>(Items.GetCount()));
    for (auto It = Items.ReadIterator(); It->HasNext();) {
        Result.push_back(It->Next());
    }
    return Result;
}

std::unique_ptr<TKestrelAbstractIterator> TKestrelAbstractCollection::ReadIterator() const {
    // An iterator only changes its collection through Remove or Add, which the const operations
    // never call.
    return const_cast<TKestrelAbstractCollection*>(this)->CreateIterator();
}

void TKestrelAbstractCollection::Clear(bool FreeObjects) {
    for (auto It = CreateIterator(); It->HasNext();) {
        // Remove acts on the item Next returned last, so Next has to come first although its
        // result is unused.
        It->Next();
        It->Remove(FreeObjects);
    }
}

void TKestrelAbstractCollection::Pack() {
    for (auto It = CreateIterator(); It->HasNext();) {
        if (!It->Next()) {
            It->Remove(false);
        }
    }
}

TKestrelObject* TKestrelAbstractCollection::Remove(const TKestrelObject* AnItem, bool FreeObject) {
    for (auto It = CreateIterator(); It->HasNext();) {
        if (Matches(AnItem, It->Next())) {
            // Returns at once, so just the first match goes and further equal items stay.
            return It->Remove(FreeObject);
        }
    }
    return nullptr;
}

bool TKestrelAbstractCollection::Contains(const TKestrelObject* AnItem) const {
    for (auto It = ReadIterator(); It->HasNext();) {
        if (Matches(AnItem, It->Next())) {
            return true;
        }
    }
    return false;
}

bool TKestrelAbstractCollection::AddAll(const TKestrelAbstractCollection* OtherItems) {
    if (!OtherItems) {
        return false;
    }
    bool Changed = false;
    for (TKestrelObject* Item : Snapshot(*OtherItems)) {
        // Add stands left of the || so that it still runs for the remaining items once Changed is
        // true.
        Changed = Add(Item) || Changed;
    }
    return Changed;
}

bool TKestrelAbstractCollection::MoveAll(TKestrelAbstractCollection* OtherItems) {
    // Moving a collection into itself would end with it emptied and its items lost.
    if (!OtherItems || OtherItems == this) {
        return false;
    }
    const bool Changed = AddAll(OtherItems);
    OtherItems->Clear(false);
    return Changed;
}

bool TKestrelAbstractCollection::RemoveAll(const TKestrelAbstractCollection* OtherItems) {
    if (!OtherItems) {
        return false;
    }
    bool Changed = false;
    for (auto It = CreateIterator(); It->HasNext();) {
        if (OtherItems->Contains(It->Next())) {
            // Left alive even under ItemOwner: the other collection may hold this very object and
            // is still searched for the items that follow.
            It->Remove(false);
            Changed = true;
        }
    }
    return Changed;
}

bool TKestrelAbstractCollection::RetainAll(const TKestrelAbstractCollection* OtherItems) {
    if (!OtherItems) {
        return false;
    }
    bool Changed = false;
    for (auto It = CreateIterator(); It->HasNext();) {
        if (!OtherItems->Contains(It->Next())) {
            It->Remove(FItemOwner);
            Changed = true;
        }
    }
    return Changed;
}

bool TKestrelAbstractCollection::ContainsAll(const TKestrelAbstractCollection* OtherItems) const {
    if (!OtherItems) {
        return false;
    }
    // Occurrences are not counted: one match here satisfies several equal items there. An empty
    // collection is contained in any other, while a null one gives false.
    for (auto It = OtherItems->ReadIterator(); It->HasNext();) {
        if (!Contains(It->Next())) {
            return false;
        }
    }
    return true;
}

void TKestrelAbstractCollection::WriteProperties(TKestrelObjectWriter& Writer) {
    // Absent entries are dropped from the live collection itself, before the count is taken, so
    // storing can shorten it and shift indexes.
    Pack();
    inherited::WriteProperties(Writer);
    Writer.WriteLongInt(GetCount());
    for (TKestrelObject* AnItem : Snapshot(*this)) {
        Writer.WriteObject(KestrelCheckedCast<TKestrelPersistent>(AnItem));
    }
}

void TKestrelAbstractCollection::ReadProperties(TKestrelObjectReader& Reader) {
    Clear();
    // Restores ItemOwner, and for lists the duplicate rule and sorting, before the first item
    // arrives, because the loop below and Add depend on them.
    inherited::ReadProperties(Reader);
    // No memory is reserved from the count: every item needs bytes that must arrive.
    const int32_t Count = Reader.ReadLongInt();
    for (int32_t I = 0; I < Count; ++I) {
        TKestrelPersistent* const AnItem = Reader.ReadObject();
        if (!FItemOwner) {
            Add(AnItem);
            continue;
        }
        // Claimed before Add. Both ways in which the item fails to enter the collection, a refusal
        // and an exception, call ReleaseOwnership again.
        Reader.TakeOwnership(AnItem);
        try {
            if (!Add(AnItem)) {
                Reader.ReleaseOwnership(AnItem);  // dropped: a dupIgnore list keeps no equal item
            }
        } catch (...) {
            Reader.ReleaseOwnership(AnItem);
            throw;
        }
    }
}

namespace KestrelDetail {

void WriteStoredBuckets(TKestrelObjectWriter& Writer, const TStoredBuckets& Buckets) {
    Writer.WriteLongInt(Buckets.Capacity);
    Writer.WriteDouble(Buckets.LoadFactor);
}

TStoredBuckets ReadStoredBuckets(TKestrelObjectReader& Reader) {
    constexpr int UnknownSourceBound = 1 << 20;
    constexpr double SmallestLoadFactor = 1.0 / 16;
    // Braces guarantee evaluation from left to right, so the capacity is read before the load
    // factor, as written. Function arguments would not give that order.
    TStoredBuckets Buckets{Reader.ReadLongInt(), Reader.ReadDouble()};
    const qint64 Left = Reader.BytesLeft();
    // Keeps a damaged capacity from asking for a huge table. With 40 bytes left, a stored 1000000
    // becomes 40; with 5 left, up to 16 is accepted; when the length is unknown (negative), the
    // limit is 1048576.
    const qint64 Bound = Left >= 0 ? std::max<qint64>(16, Left) : UnknownSourceBound;
    Buckets.Capacity = static_cast<int>(std::min<qint64>(Buckets.Capacity, Bound));
    // A stored 0.001 is raised to 0.0625. Zero and negative factors pass through unchanged.
    if (Buckets.LoadFactor > 0 && Buckets.LoadFactor < SmallestLoadFactor) {
        Buckets.LoadFactor = SmallestLoadFactor;
    }
    return Buckets;
}

}  // namespace KestrelDetail

// --- TKestrelAbstractList ---

void TKestrelAbstractList::RaiseIndexError(int Index) {
    throw EKestrelCollectionError(FormatResString(KestrelConsts::SListIndexError, {Index}));
}

void TKestrelAbstractList::CheckIndex(int Index, bool AllowEnd) const {
    const int Count = GetCount();
    // With three items, 0 to 2 are valid, and 3 as well when AllowEnd is set, as the position
    // behind the last item.
    if (Index < 0 || Index > Count || (Index == Count && !AllowEnd)) {
        RaiseIndexError(Index);
    }
}

void TKestrelAbstractList::SetSorted(bool Value) {
    if (Value) {
        // Sorting precedes the flag, so Find is not used on unsorted items, and a comparison that
        // throws leaves the flag as it was.
        Sort();
    }
    FSorted = Value;
}

namespace {

// A new instance of the item's own class with the item's contents; none stays none.
TKestrelOwned<TKestrelObject> CopyOf(const TKestrelObject* AnItem) {
    if (!AnItem) {
        return nullptr;
    }
    // Held by an owner at once, so the copy is freed if Assign throws. NewInstance gives null for
    // a class without a parameterless constructor.
    TKestrelOwned<TKestrelObject> Copy(AnItem->NewInstance());
    if (!Copy) {
        throw EKestrelAssignError(LoadResString(KestrelConsts::SAssignError));
    }
    Copy->Assign(AnItem);
    return Copy;
}

}  // namespace

void TKestrelAbstractList::Assign(const TKestrelObject* AnObject) {
    const auto* Source = dynamic_cast<const TKestrelAbstractList*>(AnObject);
    if (!Source) {
        inherited::Assign(AnObject);
        return;
    }
    if (Source == this) {
        return;  // clearing first would lose every item
    }
    Clear();
    for (TKestrelObject* SourceItem : Snapshot(*Source)) {
        TKestrelOwned<TKestrelObject> Copy = CopyOf(SourceItem);
        // The copy is released only once the list has it. If Add refuses it or throws, the owner
        // frees it.
        if (Add(Copy.get())) {
            Copy.release();
        }
    }
}

bool TKestrelAbstractList::Add(TKestrelObject* AnItem) {
    int Index;
    return Add(AnItem, Index);
}

bool TKestrelAbstractList::Add(TKestrelObject* AnItem, int& Index) {
    // Find also sets Index: to the insertion place, or to an equal item. With dupAccept an equal
    // item falls through to Insert and lands before its equals. When dupIgnore refuses, Index
    // tells the caller where the existing item is.
    if (FSorted && Find(AnItem, Index)) {
        if (FDuplicates == TDuplicates::dupIgnore) {
            return false;
        }
        if (FDuplicates == TDuplicates::dupError) {
            throw EKestrelCollectionError(LoadResString(KestrelConsts::SDuplicateError));
        }
    } else if (!FSorted) {
        // An unsorted list appends and does not look at Duplicates at all.
        Index = GetCount();
    }
    Insert(Index, AnItem);
    return true;
}

TKestrelObject* TKestrelAbstractList::Remove(const TKestrelObject* AnItem, bool FreeObject) {
    const int Index = IndexOf(AnItem);
    return Index >= 0 ? Delete(Index, FreeObject) : nullptr;
}

std::unique_ptr<TKestrelAbstractIterator> TKestrelAbstractList::CreateIterator() {
    return CreateListIterator(0);
}

int TKestrelAbstractList::CompareItems(const TKestrelObject* AnItem1, const TKestrelObject* AnItem2) const {
    if (FOnCompare) {
        // The handler also receives absent entries and must cope with null. A Result it leaves
        // untouched means equal.
        int Result = 0;
        FOnCompare(this, AnItem1, AnItem2, Result);
        return Result;
    }
    // Absent entries sort before every item instead of being dereferenced.
    if (!AnItem1 || !AnItem2) {
        return (AnItem1 != nullptr) - (AnItem2 != nullptr);
    }
    return AnItem1->Compare(AnItem2);
}

bool TKestrelAbstractList::Find(const TKestrelObject* AnItem, int& Index) const {
    int Lo = 0;
    int Hi = GetCount() - 1;
    bool Found = false;
    while (Lo <= Hi) {
        // Binary search that ends with Lo at the first place not below the item: 25 in 10, 20, 30
        // gives index 2 and false. Under dupAccept it goes on to the first equal item, so 20 in
        // 20, 20, 20 gives 0. Otherwise setting Lo to Mid stops it at the first hit, here 1.
        const int Mid = (Lo + Hi) / 2;
        const int C = CompareItems(GetItem(Mid), AnItem);
        if (C < 0) {
            Lo = Mid + 1;
        } else {
            Hi = Mid - 1;
            if (C == 0) {
                Found = true;
                if (FDuplicates != TDuplicates::dupAccept) {
                    Lo = Mid;
                }
            }
        }
    }
    Index = Lo;
    return Found;
}

void TKestrelAbstractList::Exchange(int FirstIndex, int SecondIndex) {
    if (FirstIndex == SecondIndex) {
        return;
    }
    CheckIndex(FirstIndex);
    CheckIndex(SecondIndex);
    const int Low = std::min(FirstIndex, SecondIndex);
    const int High = std::max(FirstIndex, SecondIndex);
    // The higher index goes first so that the lower stays valid, and insertion runs the other way
    // round. Exchanging 1 and 3 in a, b, c, d leaves a, c, then a, d, c, then a, d, c, b.
    TKestrelObject* HighItem = Delete(High, false);
    TKestrelObject* LowItem = Delete(Low, false);
    Insert(Low, HighItem);
    Insert(High, LowItem);
}

int TKestrelAbstractList::IndexOf(const TKestrelObject* AnItem) const {
    auto It = const_cast<TKestrelAbstractList*>(this)->CreateListIterator(0);
    while (It->HasNext()) {
        // Taken before Next, which moves the iterator past the item.
        const int Index = It->NextIndex();
        if (Matches(AnItem, It->Next())) {
            return Index;
        }
    }
    return -1;
}

int TKestrelAbstractList::LastIndexOf(const TKestrelObject* AnItem) const {
    auto It = const_cast<TKestrelAbstractList*>(this)->CreateListIterator(GetCount());
    while (It->HasPrevious()) {
        const int Index = It->PreviousIndex();
        if (Matches(AnItem, It->Previous())) {
            return Index;
        }
    }
    return -1;
}

bool TKestrelAbstractList::InsertAll(int Index, const TKestrelAbstractCollection* OtherItems) {
    if (!OtherItems) {
        return false;
    }
    bool Changed = false;
    for (TKestrelObject* Item : Snapshot(*OtherItems)) {
        // Advancing Index keeps the source order: x, y inserted at 0 into a, b gives x, y, a, b.
        Insert(Index++, Item);
        Changed = true;
    }
    return Changed;
}

void TKestrelAbstractList::Move(int CurIndex, int NewIndex) {
    const int OldCount = GetCount();
    // Checked before the item leaves its place, so that a bad target cannot lose it.
    if (NewIndex < 0 || NewIndex > OldCount) {
        RaiseIndexError(NewIndex);
    }
    // NewIndex refers to the list without the item: moving 0 to 2 in a, b, c, d gives b, c, a, d,
    // and moving it to 3 puts it last. Only 4, the old count, goes through Add.
    TKestrelObject* Item = Delete(CurIndex, false);
    if (NewIndex < OldCount) {
        Insert(NewIndex, Item);
        return;
    }
    // Appended, or at its sorted place. An Add that refuses the item puts it back.
    bool Taken = false;
    try {
        Taken = Add(Item);
    } catch (...) {
        Insert(CurIndex, Item);
        throw;
    }
    if (!Taken) {
        Insert(CurIndex, Item);
    }
}

void TKestrelAbstractList::Sort() {
    if (GetCount() > 1) {
        QuickSort(0, GetCount() - 1);
    }
}

void TKestrelAbstractList::QuickSort(int L, int R) {
    int I;
    do {
        I = L;
        int J = R;
        int P = (L + R) / 2;  // the pivot is followed by index, not copied
        do {
            while (CompareItems(GetItem(I), GetItem(P)) < 0) {
                ++I;
            }
            while (CompareItems(GetItem(J), GetItem(P)) > 0) {
                --J;
            }
            if (I <= J) {
                Exchange(I, J);
                // The exchange may have moved the pivot itself, so P follows it. In 3, 1, 2 the
                // pivot 1 at index 1 changes places with 3, and P becomes 0. Without this, later
                // comparisons would use another item.
                if (P == I) {
                    P = J;
                } else if (P == J) {
                    P = I;
                }
                // Both scans stop at items equal to the pivot and these are exchanged too, so
                // equal items can change their order.
                ++I;
                --J;
            }
        } while (I <= J);
        if (L < J) {
            QuickSort(L, J);
        }
        // The right part is sorted by another round of the loop; recursion is used just for the
        // left part.
        L = I;
    } while (I < R);
}

// --- TKestrelAbstractSequencedList ---

TKestrelObject* TKestrelAbstractSequencedList::GetItem(int Index) const {
    CheckIndex(Index);
    // Each access creates an iterator at the index, so loops by index, including Find and Sort,
    // pay for that positioning every time.
    return const_cast<TKestrelAbstractSequencedList*>(this)->CreateListIterator(Index)->Next();
}

TKestrelObject* TKestrelAbstractSequencedList::Delete(int Index, bool FreeObject) {
    CheckIndex(Index);
    auto It = CreateListIterator(Index);
    // Steps over the item so that Remove has one to act on.
    It->Next();
    return It->Remove(FreeObject);
}

void TKestrelAbstractSequencedList::Insert(int Index, TKestrelObject* AnItem) {
    CreateListIterator(Index)->Add(AnItem);
}

// --- TKestrelAbstractMap ---

using KestrelTypes::TKestrelLongInt;
using KestrelTypes::TKestrelString;
using TKestrelGuidValue = KestrelTypes::TKestrelGuid;

// The wrappers that are freed afterwards live on the stack: typed values have no destruction hooks,
// so this is the same as making and freeing them.
TKestrelObject* TKestrelAbstractMap::Get(int Key) const {
    const TKestrelLongInt Wrapper(Key);
    return Get(&Wrapper);
}
TKestrelObject* TKestrelAbstractMap::Get(const QString& Key) const {
    const TKestrelString Wrapper(Key);
    return Get(&Wrapper);
}
TKestrelObject* TKestrelAbstractMap::Get(const TKestrelGuid& Key) const {
    const TKestrelGuidValue Wrapper(Key);
    return Get(&Wrapper);
}

TKestrelObject* TKestrelAbstractMap::Put(int Key, TKestrelObject* AnItem) {
    // Unlike the lookups, the key is made on the heap, because a map entry outlives this call.
    return Put(KestrelCreate<TKestrelLongInt>(Key), AnItem);
}
TKestrelObject* TKestrelAbstractMap::Put(const QString& Key, TKestrelObject* AnItem) {
    return Put(KestrelCreate<TKestrelString>(Key), AnItem);
}
TKestrelObject* TKestrelAbstractMap::Put(const TKestrelGuid& Key, TKestrelObject* AnItem) {
    return Put(KestrelCreate<TKestrelGuidValue>(Key), AnItem);
}

TKestrelObject* TKestrelAbstractMap::Remove(int Key, bool FreeObject) {
    const TKestrelLongInt Wrapper(Key);
    return Remove(&Wrapper, FreeObject);
}
TKestrelObject* TKestrelAbstractMap::Remove(const QString& Key, bool FreeObject) {
    const TKestrelString Wrapper(Key);
    return Remove(&Wrapper, FreeObject);
}
TKestrelObject* TKestrelAbstractMap::Remove(const TKestrelGuid& Key, bool FreeObject) {
    const TKestrelGuidValue Wrapper(Key);
    return Remove(&Wrapper, FreeObject);
}

bool TKestrelAbstractMap::ContainsKey(int Key) const {
    const TKestrelLongInt Wrapper(Key);
    return ContainsKey(&Wrapper);
}
bool TKestrelAbstractMap::ContainsKey(const QString& Key) const {
    const TKestrelString Wrapper(Key);
    return ContainsKey(&Wrapper);
}
bool TKestrelAbstractMap::ContainsKey(const TKestrelGuid& Key) const {
    const TKestrelGuidValue Wrapper(Key);
    return ContainsKey(&Wrapper);
}

// --- TKestrelAbstractMapIterator ---

void TKestrelAbstractMapIterator::Next(int& Key, TKestrelObject*& AnItem) {
    TKestrelObject* EntryKey = nullptr;
    Next(EntryKey, AnItem);
    // A key of another type leaves Key unchanged without an error, though the iterator has moved
    // on and AnItem is set. Callers with mixed keys should not take Key as fresh.
    if (const auto* LongInt = dynamic_cast<const TKestrelLongInt*>(EntryKey)) {
        Key = LongInt->Value();
    }
}

void TKestrelAbstractMapIterator::Next(QString& Key, TKestrelObject*& AnItem) {
    TKestrelObject* EntryKey = nullptr;
    Next(EntryKey, AnItem);
    if (const auto* String = dynamic_cast<const TKestrelString*>(EntryKey)) {
        Key = String->Value();
    }
}

// --- Published properties ---

namespace {

const TKestrelEnumInfo DuplicatesInfo{
    QStringLiteral("TDuplicates"),
    {QStringLiteral("dupIgnore"), QStringLiteral("dupAccept"), QStringLiteral("dupError")}};

}  // namespace

KESTREL_PUBLISHED(TKestrelAbstractCollection, P.Boolean("ItemOwner", &TKestrelAbstractCollection::ItemOwner,
                                                        &TKestrelAbstractCollection::SetItemOwner));
// When a list is read, Sorted is set while it is still empty, so there is nothing to sort; Add
// then finds the place of each item.
KESTREL_PUBLISHED(TKestrelAbstractList,
                  P.Enumeration("Duplicates", DuplicatesInfo, &TKestrelAbstractList::Duplicates,
                                &TKestrelAbstractList::SetDuplicates)
                      .Boolean("Sorted", &TKestrelAbstractList::Sorted, &TKestrelAbstractList::SetSorted));
