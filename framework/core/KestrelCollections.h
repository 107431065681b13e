#pragma once

#include "KestrelClasses.h"
#include "KestrelConsts.h"
#include "KestrelGuid.h"

#include <QString>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

class TKestrelAbstractIterator;
class TKestrelObjectReader;
class TKestrelObjectWriter;
class TKestrelAbstractListIterator;
class TKestrelAbstractMapIterator;

enum class TDuplicates { dupIgnore, dupAccept, dupError };

// The list's compare handler: a method of a receiver, as a (receiver, member function) pair.
// Two events are equal when both name the same method of the same receiver, so a handler can be
// compared with the one installed. Plain functions and lambdas are not accepted on purpose: they
// have no receiver to compare.
class TKestrelCompareEvent {
public:
    TKestrelCompareEvent() = default;

    template <class TReceiver>
    TKestrelCompareEvent(TReceiver* Receiver,
                         void (TReceiver::*Method)(const TKestrelObject* Sender,
                                                   const TKestrelObject* AnItem1,
                                                   const TKestrelObject* AnItem2, int& CompareResult))
        : FReceiver(Receiver), FThunk(&Invoke<TReceiver>) {
        static_assert(sizeof(Method) <= sizeof(FMethod));
        std::memcpy(FMethod, &Method, sizeof(Method));
    }

    explicit operator bool() const { return FThunk != nullptr; }
    void operator()(const TKestrelObject* Sender, const TKestrelObject* AnItem1,
                    const TKestrelObject* AnItem2, int& CompareResult) const {
        FThunk(FReceiver, FMethod, Sender, AnItem1, AnItem2, CompareResult);
    }

    friend bool operator==(const TKestrelCompareEvent&, const TKestrelCompareEvent&) = default;

private:
    using TThunk = void (*)(void* Receiver, const unsigned char* Method, const TKestrelObject* Sender,
                            const TKestrelObject* AnItem1, const TKestrelObject* AnItem2, int& CompareResult);

    template <class TReceiver>
    static void Invoke(void* Receiver, const unsigned char* Method, const TKestrelObject* Sender,
                       const TKestrelObject* AnItem1, const TKestrelObject* AnItem2, int& CompareResult) {
        void (TReceiver::*Member)(const TKestrelObject*, const TKestrelObject*, const TKestrelObject*, int&);
        std::memcpy(&Member, Method, sizeof(Member));
        (static_cast<TReceiver*>(Receiver)->*Member)(Sender, AnItem1, AnItem2, CompareResult);
    }

    void* FReceiver = nullptr;
    TThunk FThunk = nullptr;
    // Large enough for a member function pointer on every supported ABI.
    unsigned char FMethod[3 * sizeof(void*)] = {};
};

// Root of the collections: items are object references that the collection frees when it owns
// them (ItemOwner).
class TKestrelAbstractCollection : public TKestrelPersistent {
    KESTREL_CLASS(TKestrelAbstractCollection, TKestrelPersistent)

public:
    explicit TKestrelAbstractCollection(bool IsItemOwner = true) : FItemOwner(IsItemOwner) {}

    bool ItemOwner() const { return FItemOwner; }
    void SetItemOwner(bool Value) { FItemOwner = Value; }
    int Count() const { return GetCount(); }

    virtual int GetCount() const = 0;
    virtual void Clear(bool FreeObjects);
    virtual void Pack();
    virtual bool Add(TKestrelObject* AnItem) = 0;
    virtual TKestrelObject* Remove(const TKestrelObject* AnItem, bool FreeObject);
    virtual bool IsEmpty() const { return GetCount() == 0; }
    virtual bool Contains(const TKestrelObject* AnItem) const;
    virtual std::unique_ptr<TKestrelAbstractIterator> CreateIterator() = 0;

    // Stored form: packed first; the published properties, the count, then every item as an
    // object in iteration order. Reading clears, then passes every item to Add.
    void ReadProperties(TKestrelObjectReader& Reader) override;
    void WriteProperties(TKestrelObjectWriter& Writer) override;

    void Clear() { Clear(FItemOwner); }
    bool AddAll(const TKestrelAbstractCollection* OtherItems);
    bool MoveAll(TKestrelAbstractCollection* OtherItems);
    bool RemoveAll(const TKestrelAbstractCollection* OtherItems);
    bool RetainAll(const TKestrelAbstractCollection* OtherItems);
    bool ContainsAll(const TKestrelAbstractCollection* OtherItems) const;

protected:
    // The items of a collection in iteration order. Multi-item operations work on this copy so
    // that a collection can be combined with itself.
    static std::vector<TKestrelObject*> Snapshot(const TKestrelAbstractCollection& Items);
    // A walk that changes nothing, for the const operations.
    std::unique_ptr<TKestrelAbstractIterator> ReadIterator() const;
    // Whether a search for AnItem accepts Stored: AnItem's Equals, or for no AnItem an absent entry.
    static bool Matches(const TKestrelObject* AnItem, const TKestrelObject* Stored) {
        return AnItem ? AnItem->Equals(Stored) : Stored == nullptr;
    }
    // Frees without raising: for destructors.
    static void FreeQuietly(TKestrelObject* AnItem) { TKestrelObjectDeleter{}(AnItem); }

private:
    bool FItemOwner;
};

// An ordered collection with positions, optional sorted insertion and a duplicate policy.
class TKestrelAbstractList : public TKestrelAbstractCollection {
    KESTREL_CLASS(TKestrelAbstractList, TKestrelAbstractCollection)

public:
    explicit TKestrelAbstractList(bool IsItemOwner = true) : TKestrelAbstractCollection(IsItemOwner) {}

    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    bool Sorted() const { return FSorted; }
    // true sorts first; the flag does not keep later Insert, SetItem, Exchange or Move in order.
    void SetSorted(bool Value);
    const TKestrelCompareEvent& OnCompare() const { return FOnCompare; }
    void SetOnCompare(const TKestrelCompareEvent& Value) { FOnCompare = Value; }

    void Assign(const TKestrelObject* AnObject) override;
    using TKestrelAbstractCollection::Add;
    bool Add(TKestrelObject* AnItem) override;
    TKestrelObject* Remove(const TKestrelObject* AnItem, bool FreeObject) override;
    bool Contains(const TKestrelObject* AnItem) const override { return IndexOf(AnItem) >= 0; }
    std::unique_ptr<TKestrelAbstractIterator> CreateIterator() override;

    virtual int CompareItems(const TKestrelObject* AnItem1, const TKestrelObject* AnItem2) const;
    // Binary search of a sorted list: true when an equal item exists; Index is where AnItem
    // belongs (with dupAccept before the first of several equal items).
    virtual bool Find(const TKestrelObject* AnItem, int& Index) const;
    virtual TKestrelObject* GetItem(int Index) const = 0;
    virtual std::unique_ptr<TKestrelAbstractListIterator> CreateListIterator(int Index) = 0;
    virtual TKestrelObject* Delete(int Index, bool FreeObject) = 0;
    virtual void Exchange(int FirstIndex, int SecondIndex);
    virtual void Insert(int Index, TKestrelObject* AnItem) = 0;
    // Virtual so that array storage can search without an iterator; the result is the walk's.
    virtual int IndexOf(const TKestrelObject* AnItem) const;
    virtual int LastIndexOf(const TKestrelObject* AnItem) const;

    bool Add(TKestrelObject* AnItem, int& Index);
    bool InsertAll(int Index, const TKestrelAbstractCollection* OtherItems);
    void Move(int CurIndex, int NewIndex);
    void Sort();
    TKestrelObject* First() const { return IsEmpty() ? nullptr : GetItem(0); }
    TKestrelObject* Last() const { return IsEmpty() ? nullptr : GetItem(GetCount() - 1); }

protected:
    [[noreturn]] static void RaiseIndexError(int Index);
    // Raises the index error unless 0 <= Index < Count (AllowEnd: <= Count).
    void CheckIndex(int Index, bool AllowEnd = false) const;

private:
    void QuickSort(int L, int R);

    TDuplicates FDuplicates = TDuplicates::dupAccept;
    bool FSorted = false;
    TKestrelCompareEvent FOnCompare;
};

// A list reached only through list iterators: positions are found by walking.
class TKestrelAbstractSequencedList : public TKestrelAbstractList {
    KESTREL_CLASS(TKestrelAbstractSequencedList, TKestrelAbstractList)

public:
    using TKestrelAbstractList::TKestrelAbstractList;

    TKestrelObject* GetItem(int Index) const override;
    TKestrelObject* Delete(int Index, bool FreeObject) override;
    void Insert(int Index, TKestrelObject* AnItem) override;
};

// A collection without order or positions.
class TKestrelAbstractSet : public TKestrelAbstractCollection {
    KESTREL_CLASS(TKestrelAbstractSet, TKestrelAbstractCollection)

public:
    using TKestrelAbstractCollection::TKestrelAbstractCollection;
};

// Key to item references. ItemOwner and KeyOwner decide who frees.
class TKestrelAbstractMap : public TKestrelPersistent {
    KESTREL_CLASS(TKestrelAbstractMap, TKestrelPersistent)

public:
    TKestrelAbstractMap() = default;

    bool ItemOwner() const { return FItemOwner; }
    void SetItemOwner(bool Value) { FItemOwner = Value; }
    bool KeyOwner() const { return FKeyOwner; }
    void SetKeyOwner(bool Value) { FKeyOwner = Value; }
    int Count() const { return GetCount(); }

    virtual int GetCount() const = 0;
    virtual void Clear(bool FreeObjects) = 0;
    virtual TKestrelObject* Get(const TKestrelObject* Key) const = 0;
    virtual TKestrelObject* Put(TKestrelObject* Key, TKestrelObject* AnItem) = 0;
    virtual TKestrelObject* Remove(const TKestrelObject* Key, bool FreeObject) = 0;
    virtual bool ContainsKey(const TKestrelObject* Key) const = 0;
    virtual bool ContainsItem(const TKestrelObject* AnItem) const = 0;
    virtual bool IsEmpty() const { return GetCount() == 0; }
    virtual std::unique_ptr<TKestrelAbstractMapIterator> CreateIterator() = 0;

    void Clear() { Clear(FItemOwner); }
    // Keys wrapped in a new TKestrelLongInt, TKestrelString or TKestrelGuid: Get, Remove and
    // ContainsKey free the wrapper afterwards, Put hands it to the map as the key.
    TKestrelObject* Get(int Key) const;
    TKestrelObject* Get(const QString& Key) const;
    TKestrelObject* Get(const TKestrelGuid& Key) const;
    TKestrelObject* Put(int Key, TKestrelObject* AnItem);
    TKestrelObject* Put(const QString& Key, TKestrelObject* AnItem);
    TKestrelObject* Put(const TKestrelGuid& Key, TKestrelObject* AnItem);
    TKestrelObject* Remove(int Key, bool FreeObject);
    TKestrelObject* Remove(const QString& Key, bool FreeObject);
    TKestrelObject* Remove(const TKestrelGuid& Key, bool FreeObject);
    bool ContainsKey(int Key) const;
    bool ContainsKey(const QString& Key) const;
    bool ContainsKey(const TKestrelGuid& Key) const;

private:
    bool FItemOwner = true;
    bool FKeyOwner = true;
};

// Iterators are created by their collection and freed by the caller. A collection must not be
// changed while one of its iterators is in use, except through that iterator.
class TKestrelAbstractIterator : public TKestrelObject {
    KESTREL_CLASS(TKestrelAbstractIterator, TKestrelObject)

public:
    virtual bool HasNext() const = 0;
    virtual TKestrelObject* Next() = 0;
    // Removes the element last returned; returns it, or none when it was freed.
    virtual TKestrelObject* Remove(bool FreeObject) = 0;
};

// Stands between two elements: NextIndex is the index of the element that Next returns.
class TKestrelAbstractListIterator : public TKestrelAbstractIterator {
    KESTREL_CLASS(TKestrelAbstractListIterator, TKestrelAbstractIterator)

public:
    // Inserts before the element that Next would return and moves past it.
    virtual void Add(TKestrelObject* AnItem) = 0;
    virtual bool HasPrevious() const = 0;
    virtual int NextIndex() const = 0;
    virtual TKestrelObject* Previous() = 0;
    virtual int PreviousIndex() const = 0;
};

class TKestrelAbstractMapIterator : public TKestrelObject {
    KESTREL_CLASS(TKestrelAbstractMapIterator, TKestrelObject)

public:
    virtual bool HasNext() const = 0;
    virtual void Next(TKestrelObject*& Key, TKestrelObject*& AnItem) = 0;
    virtual TKestrelObject* NextItem() = 0;
    virtual TKestrelObject* NextKey() = 0;
    // Removes the current entry: frees its item when asked (and returns none, else the item) and
    // its key when the map owns its keys.
    virtual TKestrelObject* Remove(bool FreeObject) = 0;

    // Key is set only when the entry's key is a TKestrelLongInt / TKestrelString.
    void Next(int& Key, TKestrelObject*& AnItem);
    void Next(QString& Key, TKestrelObject*& AnItem);
};

namespace KestrelDetail {

inline constexpr int MaximumHashCapacity = 1 << 30;

// The bucket count and load factor that a hashed collection stores before its entries.
struct TStoredBuckets {
    int Capacity;
    double LoadFactor;
};
void WriteStoredBuckets(TKestrelObjectWriter& Writer, const TStoredBuckets& Buckets);
// Stored data is not trusted with memory: the bucket count is bounded by the bytes left (or a
// fixed bound when the source cannot tell) and the load factor is raised to at least 1/16, so
// that no table grows beyond what its entries need. The caller checks the arguments.
TStoredBuckets ReadStoredBuckets(TKestrelObjectReader& Reader);

// Chained buckets of power-of-two size, shared by the hash set and the hash map. Entries carry
// FHash and FNext; the table owns them. New entries go to the head of their bucket's chain.
template <class TEntry>
class THashTable {
public:
    // The caller has checked InitialCapacity >= 0 and LoadFactor > 0.
    THashTable(int InitialCapacity, double LoadFactor)
        : FBuckets(CapacityFor(InitialCapacity), nullptr),
          FLoadFactor(LoadFactor),
          FThreshold(ThresholdFor(Capacity(), LoadFactor)) {}
    ~THashTable() { DeleteEntries(); }
    THashTable(const THashTable&) = delete;
    THashTable& operator=(const THashTable&) = delete;

    int Count() const { return FCount; }
    int Capacity() const { return static_cast<int>(FBuckets.size()); }
    double LoadFactor() const { return FLoadFactor; }
    int Threshold() const { return FThreshold; }
    TEntry* Head(int Bucket) const { return FBuckets[Bucket]; }
    int BucketOf(int Hash) const {
        return static_cast<int>(static_cast<uint32_t>(Hash) & (FBuckets.size() - 1));
    }

    template <class TMatch>
    TEntry* Find(int Hash, TMatch Match) const {
        for (TEntry* Entry = FBuckets[BucketOf(Hash)]; Entry; Entry = Entry->FNext) {
            if (Entry->FHash == Hash && Match(*Entry)) {
                return Entry;
            }
        }
        return nullptr;
    }

    template <class TMatch>
    TEntry* FindAnywhere(TMatch Match) const {
        for (TEntry* Head : FBuckets) {
            for (TEntry* Entry = Head; Entry; Entry = Entry->FNext) {
                if (Match(*Entry)) {
                    return Entry;
                }
            }
        }
        return nullptr;
    }

    // Takes ownership; doubles the table when the count reaches the threshold.
    void Insert(TEntry* Entry) {
        TEntry*& Head = FBuckets[BucketOf(Entry->FHash)];
        Entry->FNext = Head;
        Head = Entry;
        if (++FCount >= FThreshold) {
            Resize(2 * Capacity());
        }
    }

    // Takes the entry out of its chain (ownership passes to the caller); returns its predecessor
    // so that Relink can put it back where it was.
    TEntry* Unlink(TEntry* Entry) {
        TEntry** Link = &FBuckets[BucketOf(Entry->FHash)];
        TEntry* Previous = nullptr;
        while (*Link != Entry) {
            Previous = *Link;
            Link = &(*Link)->FNext;
        }
        *Link = Entry->FNext;
        --FCount;
        return Previous;
    }

    void Relink(TEntry* Entry, TEntry* Previous) {
        TEntry*& Link = Previous ? Previous->FNext : FBuckets[BucketOf(Entry->FHash)];
        Entry->FNext = Link;
        Link = Entry;
        ++FCount;
    }

    // Takes the entry out of its chain and returns its item, freed (and then none) when asked. When
    // freeing fails the entry goes back where it was and the error passes on.
    TKestrelObject* UnlinkTakingItem(TEntry* Entry, bool FreeObject) {
        TEntry* Previous = Unlink(Entry);
        TKestrelObject* Item = Entry->FItem;
        if (FreeObject) {
            try {
                KestrelFree(Item);
            } catch (...) {
                Relink(Entry, Previous);
                throw;
            }
            Item = nullptr;
        }
        return Item;
    }

    // A new capacity and load factor for an empty table (the caller has checked the arguments).
    void Reset(int InitialCapacity, double LoadFactor) {
        FBuckets.assign(static_cast<size_t>(CapacityFor(InitialCapacity)), nullptr);
        FLoadFactor = LoadFactor;
        FThreshold = ThresholdFor(Capacity(), LoadFactor);
    }

    // Re-buckets every chain from bucket 0 upwards, each entry to the head of its new bucket.
    void Resize(int NewCapacity) {
        if (Capacity() >= MaximumHashCapacity) {
            FThreshold = INT_MAX;
            return;
        }
        std::vector<TEntry*> Old(static_cast<size_t>(CapacityFor(NewCapacity)), nullptr);
        Old.swap(FBuckets);
        for (TEntry* Entry : Old) {
            while (Entry) {
                TEntry* Next = Entry->FNext;
                TEntry*& Head = FBuckets[BucketOf(Entry->FHash)];
                Entry->FNext = Head;
                Head = Entry;
                Entry = Next;
            }
        }
        FThreshold = ThresholdFor(Capacity(), FLoadFactor);
    }

    // Calls Visit for every entry and then deletes it, leaving the table empty.
    template <class TVisit>
    void DeleteEntries(TVisit Visit) {
        for (TEntry*& Head : FBuckets) {
            while (TEntry* Entry = Head) {
                Head = Entry->FNext;
                Visit(*Entry);
                delete Entry;
            }
        }
        FCount = 0;
    }
    void DeleteEntries() {
        DeleteEntries([](TEntry&) {});
    }

    template <class TError>
    static void CheckArguments(int InitialCapacity, double LoadFactor) {
        if (InitialCapacity < 0) {
            throw TError(LoadResString(KestrelConsts::SInitialCapacityError));
        }
        if (!(LoadFactor > 0)) {
            throw TError(LoadResString(KestrelConsts::SLoadFactorError));
        }
    }

private:
    static int CapacityFor(int InitialCapacity) {
        int Capacity = 1;
        while (Capacity < InitialCapacity && Capacity < MaximumHashCapacity) {
            Capacity <<= 1;
        }
        return Capacity;
    }
    static int ThresholdFor(int Capacity, double LoadFactor) {
        const double Threshold = std::trunc(Capacity * LoadFactor);
        return Threshold >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(Threshold);
    }

    std::vector<TEntry*> FBuckets;
    int FCount = 0;
    double FLoadFactor;
    int FThreshold;
};

// Walks a hash table from the last bucket down, each chain from its head (newest first). The next
// entry is found before the current one is handed out, so the current one may be removed.
template <class TEntry>
class THashCursor {
public:
    explicit THashCursor(const THashTable<TEntry>& Table) : FTable(Table), FIndex(Table.Capacity()) {
        Advance();
    }

    bool HasNext() const { return FNext != nullptr; }
    TEntry* Current() const { return FCurrent; }
    // The next entry, or none at the end.
    TEntry* Next() {
        FCurrent = FNext;
        if (FNext) {
            FNext = FNext->FNext;
            Advance();
        }
        return FCurrent;
    }
    void ForgetCurrent() { FCurrent = nullptr; }

private:
    void Advance() {
        while (!FNext && FIndex > 0) {
            FNext = FTable.Head(--FIndex);
        }
    }

    const THashTable<TEntry>& FTable;
    int FIndex;
    TEntry* FNext = nullptr;
    TEntry* FCurrent = nullptr;
};

}  // namespace KestrelDetail
