/*
 * Keeps object instances in a hash table and hands out iterators that walk and remove them. Adding
 * and removing look an entry up by the item's hash code and its address, so the hash must not
 * change while the item is in the set. The iterator shares the set's table and removes through the
 * set's own RemoveEntry. Reading from a stream empties the set and rebuilds the table from the
 * stored bucket settings before the inherited part is read.
 */
#include "KestrelSets.h"

#include "KestrelPersistence.h"

#include "KestrelConsts.h"

TKestrelHashSet::TKestrelHashSet(bool IsItemOwner)
    : TKestrelHashSet(DefaultCapacity, DefaultLoadFactor, IsItemOwner) {}

TKestrelHashSet::TKestrelHashSet(int InitialCapacity, double LoadFactor, bool IsItemOwner)
    : TKestrelAbstractSet(IsItemOwner), FTable(CheckedTable(InitialCapacity, LoadFactor)) {}

TKestrelHashSet::TTable TKestrelHashSet::CheckedTable(int InitialCapacity, double LoadFactor) {
    // Runs inside the constructor's initialiser list, so bad arguments raise before a table is
    // built from them.
    TTable::CheckArguments<EKestrelCollectionError>(InitialCapacity, LoadFactor);
    return TTable(InitialCapacity, LoadFactor);
}

TKestrelHashSet::~TKestrelHashSet() {
    FTable.DeleteEntries([this](TKestrelHashSetEntry& Entry) {
        if (ItemOwner()) {
            FreeQuietly(Entry.FItem);
        }
    });
}

bool TKestrelHashSet::Add(TKestrelObject* AnItem) {
    if (!AnItem) {
        return false;
    }
    const int Hash = AnItem->GetHashCode();
    if (FTable.Find(Hash, [AnItem](const TKestrelHashSetEntry& Entry) { return Entry.FItem == AnItem; })) {
        return false;
    }
    FTable.Insert(new TKestrelHashSetEntry{Hash, AnItem, nullptr});
    return true;
}

TKestrelObject* TKestrelHashSet::RemoveEntry(TKestrelHashSetEntry* Entry, bool FreeObject) {
    TKestrelObject* Item = FTable.UnlinkTakingItem(Entry, FreeObject);
    // Reached only when unlinking succeeded; if it throws, the entry is still in the table and
    // must not be deleted.
    delete Entry;
    return Item;
}

TKestrelObject* TKestrelHashSet::Remove(const TKestrelObject* AnItem, bool FreeObject) {
    if (!AnItem) {
        return nullptr;
    }
    TKestrelHashSetEntry* Entry =
        FTable.Find(AnItem->GetHashCode(),
                    [AnItem](const TKestrelHashSetEntry& Candidate) { return Candidate.FItem == AnItem; });
    return Entry ? RemoveEntry(Entry, FreeObject) : nullptr;
}

bool TKestrelHashSet::Contains(const TKestrelObject* AnItem) const {
    // Equal objects may be distinct instances with different hash codes, so the search is not
    // narrowed to AnItem's hash.
    return AnItem && FTable.FindAnywhere([AnItem](const TKestrelHashSetEntry& Entry) {
        return Entry.FItem->Equals(AnItem);
    }) != nullptr;
}

std::unique_ptr<TKestrelAbstractIterator> TKestrelHashSet::CreateIterator() {
    return std::make_unique<TKestrelHashSetIterator>(*this);
}

// --- TKestrelHashSetIterator ---

namespace {

[[noreturn]] void RaiseElementNotFound() {
    throw EKestrelMapError(LoadResString(KestrelConsts::SElementNotFound));
}

}  // namespace

TKestrelObject* TKestrelHashSetIterator::Next() {
    const TKestrelHashSetEntry* Entry = FCursor.Next();
    if (!Entry) {
        RaiseElementNotFound();
    }
    return Entry->FItem;
}

TKestrelObject* TKestrelHashSetIterator::Remove(bool FreeObject) {
    TKestrelHashSetEntry* Entry = FCursor.Current();
    if (!Entry) {
        RaiseElementNotFound();
    }
    TKestrelObject* Result = FHashSet.RemoveEntry(Entry, FreeObject);
    // The current entry has just been deleted, so the cursor must drop its pointer to it.
    FCursor.ForgetCurrent();
    return Result;
}

void TKestrelHashSet::WriteProperties(TKestrelObjectWriter& Writer) {
    KestrelDetail::WriteStoredBuckets(Writer, {Capacity(), LoadFactor()});
    inherited::WriteProperties(Writer);
}

void TKestrelHashSet::ReadProperties(TKestrelObjectReader& Reader) {
    const KestrelDetail::TStoredBuckets Buckets = KestrelDetail::ReadStoredBuckets(Reader);
    // Checked before Clear, so bad stored values raise while the present items are still in place.
    TTable::CheckArguments<EKestrelCollectionError>(Buckets.Capacity, Buckets.LoadFactor);
    Clear();
    FTable.Reset(Buckets.Capacity, Buckets.LoadFactor);
    inherited::ReadProperties(Reader);
}
