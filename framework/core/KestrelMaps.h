#pragma once

#include "KestrelCollections.h"

#include <memory>

struct TKestrelHashMapEntry {
    int FHash;
    TKestrelObject* FItem;
    TKestrelObject* FKey;
    TKestrelHashMapEntry* FNext;
};

// Keys to items in chained buckets; a key matches when its hash is the same and the searched
// key's Equals accepts it.
class TKestrelHashMap : public TKestrelAbstractMap {
    KESTREL_CLASS(TKestrelHashMap, TKestrelAbstractMap)

public:
    static constexpr int DefaultCapacity = 16;
    static constexpr double DefaultLoadFactor = 0.75;

    TKestrelHashMap() : TKestrelHashMap(DefaultCapacity, DefaultLoadFactor) {}
    // InitialCapacity below 0 or LoadFactor not above 0 raises EKestrelMapError.
    TKestrelHashMap(int InitialCapacity, double LoadFactor);
    ~TKestrelHashMap() override;

    int Capacity() const { return FTable.Capacity(); }
    double LoadFactor() const { return FTable.LoadFactor(); }
    int Threshold() const { return FTable.Threshold(); }
    // When set, the very same key instance matches before Equals is asked.
    bool IgnoreEquals() const { return FIgnoreEquals; }
    void SetIgnoreEquals(bool Value) { FIgnoreEquals = Value; }

    using TKestrelAbstractMap::Clear;
    using TKestrelAbstractMap::ContainsKey;
    using TKestrelAbstractMap::Get;
    using TKestrelAbstractMap::Put;
    using TKestrelAbstractMap::Remove;
    int GetCount() const override { return FTable.Count(); }
    void Clear(bool FreeObjects) override;
    TKestrelObject* Get(const TKestrelObject* Key) const override;
    // Replacing returns the old item (not freed) and keeps the stored key; the passed key is then
    // freed when the map owns its keys.
    TKestrelObject* Put(TKestrelObject* Key, TKestrelObject* AnItem) override;
    TKestrelObject* Remove(const TKestrelObject* Key, bool FreeObject) override;
    bool ContainsKey(const TKestrelObject* Key) const override { return FindEntry(Key) != nullptr; }
    bool ContainsItem(const TKestrelObject* AnItem) const override;
    std::unique_ptr<TKestrelAbstractMapIterator> CreateIterator() override;
    // The bucket count and load factor, the entry count, then every key and item as objects in
    // iteration order. ItemOwner and KeyOwner are not stored.
    void ReadProperties(TKestrelObjectReader& Reader) override;
    void WriteProperties(TKestrelObjectWriter& Writer) override;

private:
    friend class TKestrelHashMapIterator;
    using TTable = KestrelDetail::THashTable<TKestrelHashMapEntry>;

    static TTable CheckedTable(int InitialCapacity, double LoadFactor);
    static int HashOf(const TKestrelObject* Key) { return Key ? Key->GetHashCode() : 0; }
    TKestrelHashMapEntry* FindEntry(const TKestrelObject* Key) const;
    // Unlinks the entry, frees its item when asked (a failed free leaves the map as it was) and
    // its key when the map owns its keys.
    TKestrelObject* RemoveEntry(TKestrelHashMapEntry* Entry, bool FreeObject);

    TTable FTable;
    bool FIgnoreEquals = false;
};

class TKestrelHashMapIterator : public TKestrelAbstractMapIterator {
    KESTREL_CLASS(TKestrelHashMapIterator, TKestrelAbstractMapIterator)

public:
    explicit TKestrelHashMapIterator(TKestrelHashMap& AMap) : FHashMap(AMap), FCursor(AMap.FTable) {}

    using TKestrelAbstractMapIterator::Next;
    bool HasNext() const override { return FCursor.HasNext(); }
    // At the end: EKestrelMapError.
    void Next(TKestrelObject*& Key, TKestrelObject*& AnItem) override;
    TKestrelObject* NextItem() override;
    TKestrelObject* NextKey() override;
    // With no current entry: EKestrelMapError.
    TKestrelObject* Remove(bool FreeObject) override;

private:
    const TKestrelHashMapEntry& Advance();

    TKestrelHashMap& FHashMap;
    KestrelDetail::THashCursor<TKestrelHashMapEntry> FCursor;
};
