#pragma once

#include "KestrelCollections.h"

#include <memory>

struct TKestrelHashSetEntry {
    int FHash;
    TKestrelObject* FItem;
    TKestrelHashSetEntry* FNext;
};

// A set of instances in chained buckets. Presence is the very instance, not Equals; Contains
// asks the stored items' Equals.
class TKestrelHashSet : public TKestrelAbstractSet {
    KESTREL_CLASS(TKestrelHashSet, TKestrelAbstractSet)

public:
    static constexpr int DefaultCapacity = 16;
    static constexpr double DefaultLoadFactor = 0.75;

    TKestrelHashSet() : TKestrelHashSet(DefaultCapacity, DefaultLoadFactor) {}
    explicit TKestrelHashSet(bool IsItemOwner);
    // InitialCapacity below 0 or LoadFactor not above 0 raises EKestrelCollectionError.
    TKestrelHashSet(int InitialCapacity, double LoadFactor, bool IsItemOwner = true);
    ~TKestrelHashSet() override;

    int Capacity() const { return FTable.Capacity(); }
    double LoadFactor() const { return FTable.LoadFactor(); }
    int Threshold() const { return FTable.Threshold(); }

    int GetCount() const override { return FTable.Count(); }
    // No item and an instance already present are refused (false).
    bool Add(TKestrelObject* AnItem) override;
    TKestrelObject* Remove(const TKestrelObject* AnItem, bool FreeObject) override;
    bool Contains(const TKestrelObject* AnItem) const override;
    std::unique_ptr<TKestrelAbstractIterator> CreateIterator() override;
    // The bucket count and load factor, then the collection form.
    void ReadProperties(TKestrelObjectReader& Reader) override;
    void WriteProperties(TKestrelObjectWriter& Writer) override;

private:
    friend class TKestrelHashSetIterator;
    using TTable = KestrelDetail::THashTable<TKestrelHashSetEntry>;

    static TTable CheckedTable(int InitialCapacity, double LoadFactor);
    // Unlinks the entry and frees its item when asked; a failed free leaves the set as it was.
    TKestrelObject* RemoveEntry(TKestrelHashSetEntry* Entry, bool FreeObject);

    TTable FTable;
};

class TKestrelHashSetIterator : public TKestrelAbstractIterator {
    KESTREL_CLASS(TKestrelHashSetIterator, TKestrelAbstractIterator)

public:
    explicit TKestrelHashSetIterator(TKestrelHashSet& ASet) : FHashSet(ASet), FCursor(ASet.FTable) {}

    bool HasNext() const override { return FCursor.HasNext(); }
    // At the end: EKestrelMapError.
    TKestrelObject* Next() override;
    // With no current entry: EKestrelMapError.
    TKestrelObject* Remove(bool FreeObject) override;

private:
    TKestrelHashSet& FHashSet;
    KestrelDetail::THashCursor<TKestrelHashSetEntry> FCursor;
};
