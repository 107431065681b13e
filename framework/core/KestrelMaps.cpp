/*
 * Maps object keys to object items over a shared hash table template, with optional ownership of
 * either side. Lookups, replacements and removals by key all go through FindEntry, and removals by
 * key or iterator end in RemoveEntry, the one place that unlinks and deletes a single entry. The
 * iterator walks the same table with a cursor and removes through the map, so both free objects by
 * the same rules. Storing writes the bucket settings, the count and the pairs; reading expects
 * exactly that order.
 */
#include "KestrelMaps.h"

#include "KestrelPersistence.h"

#include "KestrelConsts.h"

TKestrelHashMap::TKestrelHashMap(int InitialCapacity, double LoadFactor)
    : FTable(CheckedTable(InitialCapacity, LoadFactor)) {}

TKestrelHashMap::TTable TKestrelHashMap::CheckedTable(int InitialCapacity, double LoadFactor) {
    // Runs before the table is built, so bad arguments raise this map's own exception type.
    TTable::CheckArguments<EKestrelMapError>(InitialCapacity, LoadFactor);
    return TTable(InitialCapacity, LoadFactor);
}

TKestrelHashMap::~TKestrelHashMap() {
    // The owner flags are read at this moment, so their value at destruction decides what is
    // freed, not their value at insertion.
    FTable.DeleteEntries([this](TKestrelHashMapEntry& Entry) {
        if (ItemOwner()) {
            TKestrelObjectDeleter{}(Entry.FItem);
        }
        if (KeyOwner()) {
            TKestrelObjectDeleter{}(Entry.FKey);
        }
    });
}

TKestrelHashMapEntry* TKestrelHashMap::FindEntry(const TKestrelObject* Key) const {
    // An empty map answers without calling the key's GetHashCode.
    if (FTable.Count() == 0) {
        return nullptr;
    }
    return FTable.Find(HashOf(Key), [this, Key](const TKestrelHashMapEntry& Entry) {
        if (FIgnoreEquals && Entry.FKey == Key) {
            return true;
        }
        // A null key is legal: it hashes to 0 and matches only an entry whose key is null.
        return Key ? Key->Equals(Entry.FKey) : Entry.FKey == nullptr;
    });
}

TKestrelObject* TKestrelHashMap::Get(const TKestrelObject* Key) const {
    const TKestrelHashMapEntry* Entry = FindEntry(Key);
    return Entry ? Entry->FItem : nullptr;
}

TKestrelObject* TKestrelHashMap::Put(TKestrelObject* Key, TKestrelObject* AnItem) {
    if (TKestrelHashMapEntry* Entry = FindEntry(Key)) {
        // The stored key stays; the passed one is not kept. It is freed only when it is not the
        // stored instance itself, which would leave the entry with a dangling key.
        if (KeyOwner() && Key != Entry->FKey) {
            KestrelFree(Key);
        }
        TKestrelObject* OldItem = Entry->FItem;
        Entry->FItem = AnItem;
        return OldItem;
    }
    FTable.Insert(new TKestrelHashMapEntry{HashOf(Key), AnItem, Key, nullptr});
    return nullptr;
}

TKestrelObject* TKestrelHashMap::RemoveEntry(TKestrelHashMapEntry* Entry, bool FreeObject) {
    // Must come first: if freeing the item fails, the exception leaves before the key or the entry
    // is touched.
    TKestrelObject* Item = FTable.UnlinkTakingItem(Entry, FreeObject);
    if (KeyOwner()) {
        // The entry is gone at this point; a key that refuses to go cannot bring it back.
        TKestrelObjectDeleter{}(Entry->FKey);
    }
    delete Entry;
    return Item;
}

TKestrelObject* TKestrelHashMap::Remove(const TKestrelObject* Key, bool FreeObject) {
    TKestrelHashMapEntry* Entry = FindEntry(Key);
    return Entry ? RemoveEntry(Entry, FreeObject) : nullptr;
}

bool TKestrelHashMap::ContainsItem(const TKestrelObject* AnItem) const {
    // Items are not hashed, so this looks through the whole table; a null item matches a stored
    // null.
    return FTable.FindAnywhere([AnItem](const TKestrelHashMapEntry& Entry) {
        return Entry.FItem ? Entry.FItem->Equals(AnItem) : AnItem == nullptr;
    }) != nullptr;
}

void TKestrelHashMap::Clear(bool FreeObjects) {
    for (auto It = CreateIterator(); It->HasNext();) {
        // Remove acts on the entry last returned, so each entry has to be stepped onto first.
        It->NextItem();
        It->Remove(FreeObjects);
    }
}

std::unique_ptr<TKestrelAbstractMapIterator> TKestrelHashMap::CreateIterator() {
    return std::make_unique<TKestrelHashMapIterator>(*this);
}

// --- TKestrelHashMapIterator ---

namespace {

[[noreturn]] void RaiseElementNotFound() {
    throw EKestrelMapError(LoadResString(KestrelConsts::SElementNotFound));
}

}  // namespace

const TKestrelHashMapEntry& TKestrelHashMapIterator::Advance() {
    const TKestrelHashMapEntry* Entry = FCursor.Next();
    if (!Entry) {
        RaiseElementNotFound();
    }
    return *Entry;
}

void TKestrelHashMapIterator::Next(TKestrelObject*& Key, TKestrelObject*& AnItem) {
    const TKestrelHashMapEntry& Entry = Advance();
    Key = Entry.FKey;
    AnItem = Entry.FItem;
}

TKestrelObject* TKestrelHashMapIterator::NextItem() {
    return Advance().FItem;
}

TKestrelObject* TKestrelHashMapIterator::NextKey() {
    return Advance().FKey;
}

TKestrelObject* TKestrelHashMapIterator::Remove(bool FreeObject) {
    TKestrelHashMapEntry* Entry = FCursor.Current();
    if (!Entry) {
        RaiseElementNotFound();
    }
    TKestrelObject* Result = FHashMap.RemoveEntry(Entry, FreeObject);
    // RemoveEntry has deleted the entry, so the cursor must drop its pointer; a second Remove
    // without a step then raises. When the free fails this line is not reached and the entry stays
    // current.
    FCursor.ForgetCurrent();
    return Result;
}

void TKestrelHashMap::WriteProperties(TKestrelObjectWriter& Writer) {
    KestrelDetail::WriteStoredBuckets(Writer, {Capacity(), LoadFactor()});
    Writer.WriteLongInt(GetCount());
    // Yields as many pairs as the count just written, which is how ReadProperties knows where to
    // stop.
    for (KestrelDetail::THashCursor<TKestrelHashMapEntry> Cursor(FTable); Cursor.HasNext();) {
        const TKestrelHashMapEntry* Entry = Cursor.Next();
        Writer.WriteObject(KestrelCheckedCast<TKestrelPersistent>(Entry->FKey));
        Writer.WriteObject(KestrelCheckedCast<TKestrelPersistent>(Entry->FItem));
    }
}

void TKestrelHashMap::ReadProperties(TKestrelObjectReader& Reader) {
    const KestrelDetail::TStoredBuckets Buckets = KestrelDetail::ReadStoredBuckets(Reader);
    // Checked before Clear, so unusable stored settings raise while the old content is still in
    // place.
    TTable::CheckArguments<EKestrelMapError>(Buckets.Capacity, Buckets.LoadFactor);
    Clear();
    FTable.Reset(Buckets.Capacity, Buckets.LoadFactor);
    const int32_t Count = Reader.ReadLongInt();
    for (int32_t I = 0; I < Count; ++I) {
        TKestrelPersistent* const Key = Reader.ReadObject();
        TKestrelPersistent* const AnItem = Reader.ReadObject();
        // A stored map never holds equal keys; taking one would free a key that later tokens
        // of this read may still name.
        if (ContainsKey(Key)) {
            RaiseReaderError();
        }
        // The owner flags are not in the stream; the ones set on this map before reading decide
        // what it takes over.
        if (KeyOwner()) {
            Reader.TakeOwnership(Key);
        }
        if (ItemOwner()) {
            Reader.TakeOwnership(AnItem);
        }
        // The key is known to be new here, so Put inserts, and there is no old item to return.
        Put(Key, AnItem);
    }
}
