#pragma once

#include "KestrelDataNodes.h"

// The registries of data classes and objects, and the observer of a storage's changes.

class TKestrelDataClassRegistryEntry : public TKestrelObject {
    KESTREL_CLASS(TKestrelDataClassRegistryEntry, TKestrelObject)

public:
    explicit TKestrelDataClassRegistryEntry(TKestrelDataClass ADataClass = nullptr)
        : FDataClass(ADataClass) {}

    TKestrelDataClass DataClass() const { return FDataClass; }

private:
    TKestrelDataClass FDataClass;
};

// The process-wide map from "<storage class>.<stored class name>" to data classes.
class TKestrelDataClassRegistry : public TKestrelObject {
    KESTREL_CLASS(TKestrelDataClassRegistry, TKestrelObject)

public:
    ~TKestrelDataClassRegistry() override;

    // A second registration of the same key is ignored.
    void AddClass(const TKestrelClassInfo& AStorageClass, const TKestrelDataClassInfo& ADataClass);
    void RemoveClass(const TKestrelClassInfo& AStorageClass, const TKestrelDataClassInfo& ADataClass);
    bool ContainsClass(const TKestrelClassInfo& AStorageClass, const TKestrelDataClassInfo& ADataClass) const;
    // None when nothing is registered under the key.
    TKestrelDataClass GetClass(const TKestrelClassInfo& AStorageClass, const QString& AClassName) const;

private:
    friend TKestrelDataClassRegistry& DataClassRegistry();
    TKestrelDataClassRegistry();

    std::unique_ptr<TKestrelHashMap> FClassMap;
};

// The one class registry of the process, made on first use (before the first registration).
TKestrelDataClassRegistry& DataClassRegistry();

// A tree's map from ID to data object; it owns none of them.
class TKestrelDataObjectRegistry : public TKestrelObject {
    KESTREL_CLASS(TKestrelDataObjectRegistry, TKestrelObject)

public:
    TKestrelDataObjectRegistry();

    // Nothing changes when the ID is registered already.
    void AddObject(TKestrelDataObject* ADataObject);
    // Removes whatever is registered under the object's ID.
    void RemoveObject(const TKestrelDataObject* ADataObject);
    bool ContainsObject(const TKestrelDataObject* ADataObject) const;
    TKestrelDataObject* GetObject(const TKestrelGuid& AnID) const;
    int Count() const;
    // Room for Additional more objects without growing; a reader passes what the bytes left can hold.
    void Reserve(int Additional);
    // Forgets every object at once, for a tree that is freed whole.
    void Clear();

private:
    struct TSlot {
        uint64_t Hash = 0;
        TKestrelDataObject* Object = nullptr;  // none: the slot is free
    };

    uint64_t HashOf(const TKestrelGuid& AnID) const;
    // The slot holding AnID, or the free slot where it would go.
    size_t Probe(const TKestrelGuid& AnID, uint64_t Hash) const;
    void Rehash(size_t Capacity);

    // Every object of a tree passes through here on a load: open addressing with linear probing
    // over one array of 16-byte (hash, object) slots, so a lookup reads consecutive memory and
    // inserting allocates nothing until the table grows. Removal shifts the following run back, so
    // no deleted markers pile up. A registered object's ID must not change.
    std::vector<TSlot> FSlots;  // empty or a power of two
    int FCount = 0;
    size_t FSeed;
};

// The listeners of one tree. Add appends without a duplicate test, Remove takes out the first
// equal entry; the Notify operations call a kind's listeners in the order they were added.
class TKestrelDataObserver : public TKestrelObject {
    KESTREL_CLASS(TKestrelDataObserver, TKestrelObject)

public:
    explicit TKestrelDataObserver(TKestrelDataStorage* AStorage) : FStorage(AStorage) {}

    TKestrelDataStorage* Storage() const { return FStorage; }

    void AddListInsertListener(const TKestrelDataListInsertEvent& AListener) {
        FListInsertListeners.Add(AListener);
    }
    void RemoveListInsertListener(const TKestrelDataListInsertEvent& AListener) {
        FListInsertListeners.Remove(AListener);
    }
    void AddListDeleteListener(const TKestrelDataListDeleteEvent& AListener) {
        FListDeleteListeners.Add(AListener);
    }
    void RemoveListDeleteListener(const TKestrelDataListDeleteEvent& AListener) {
        FListDeleteListeners.Remove(AListener);
    }
    void AddListClearListener(const TKestrelDataListClearEvent& AListener) {
        FListClearListeners.Add(AListener);
    }
    void RemoveListClearListener(const TKestrelDataListClearEvent& AListener) {
        FListClearListeners.Remove(AListener);
    }
    void AddListMoveListener(const TKestrelDataListMoveEvent& AListener) {
        FListMoveListeners.Add(AListener);
    }
    void RemoveListMoveListener(const TKestrelDataListMoveEvent& AListener) {
        FListMoveListeners.Remove(AListener);
    }
    void AddListSortListener(const TKestrelDataListSortEvent& AListener) {
        FListSortListeners.Add(AListener);
    }
    void RemoveListSortListener(const TKestrelDataListSortEvent& AListener) {
        FListSortListeners.Remove(AListener);
    }
    void AddObjectCreateListener(const TKestrelDataObjectCreateEvent& AListener) {
        FObjectCreateListeners.Add(AListener);
    }
    void RemoveObjectCreateListener(const TKestrelDataObjectCreateEvent& AListener) {
        FObjectCreateListeners.Remove(AListener);
    }
    void AddObjectDestroyListener(const TKestrelDataObjectDestroyEvent& AListener) {
        FObjectDestroyListeners.Add(AListener);
    }
    void RemoveObjectDestroyListener(const TKestrelDataObjectDestroyEvent& AListener) {
        FObjectDestroyListeners.Remove(AListener);
    }
    void AddObjectUpdateListener(const TKestrelDataObjectUpdateEvent& AListener) {
        FObjectUpdateListeners.Add(AListener);
    }
    void RemoveObjectUpdateListener(const TKestrelDataObjectUpdateEvent& AListener) {
        FObjectUpdateListeners.Remove(AListener);
    }
    void AddStorageClearListener(const TKestrelDataStorageClearEvent& AListener) {
        FStorageClearListeners.Add(AListener);
    }
    void RemoveStorageClearListener(const TKestrelDataStorageClearEvent& AListener) {
        FStorageClearListeners.Remove(AListener);
    }
    void AddStorageLoadListener(const TKestrelDataStorageLoadEvent& AListener) {
        FStorageLoadListeners.Add(AListener);
    }
    void RemoveStorageLoadListener(const TKestrelDataStorageLoadEvent& AListener) {
        FStorageLoadListeners.Remove(AListener);
    }
    void AddStorageSaveListener(const TKestrelDataStorageSaveEvent& AListener) {
        FStorageSaveListeners.Add(AListener);
    }
    void RemoveStorageSaveListener(const TKestrelDataStorageSaveEvent& AListener) {
        FStorageSaveListeners.Remove(AListener);
    }
    void AddStorageSaveAsListener(const TKestrelDataStorageSaveAsEvent& AListener) {
        FStorageSaveAsListeners.Add(AListener);
    }
    void RemoveStorageSaveAsListener(const TKestrelDataStorageSaveAsEvent& AListener) {
        FStorageSaveAsListeners.Remove(AListener);
    }

    void NotifyListInsert(TKestrelDataObject* AnObject, TKestrelDataList* AList, int AListIndex) const {
        FListInsertListeners.Notify<TKestrelDataListInsertEvent>(FStorage, AnObject, AList, AListIndex);
    }
    void NotifyListDelete(TKestrelDataObject* AnObject, TKestrelDataList* AList, int AListIndex) const {
        FListDeleteListeners.Notify<TKestrelDataListDeleteEvent>(FStorage, AnObject, AList, AListIndex);
    }
    void NotifyListClear(TKestrelDataList* AList) const {
        FListClearListeners.Notify<TKestrelDataListClearEvent>(FStorage, AList);
    }
    void NotifyListMove(TKestrelDataList* AList, int CurListIndex, int NewListIndex) const {
        FListMoveListeners.Notify<TKestrelDataListMoveEvent>(FStorage, AList, CurListIndex, NewListIndex);
    }
    void NotifyListSort(TKestrelDataList* AList) const {
        FListSortListeners.Notify<TKestrelDataListSortEvent>(FStorage, AList);
    }
    void NotifyObjectCreate(TKestrelAbstractDataObject* AnObject) const {
        FObjectCreateListeners.Notify<TKestrelDataObjectCreateEvent>(FStorage, AnObject);
    }
    void NotifyObjectDestroy(TKestrelAbstractDataObject* AnObject) const {
        FObjectDestroyListeners.Notify<TKestrelDataObjectDestroyEvent>(FStorage, AnObject);
    }
    void NotifyObjectUpdate(TKestrelAbstractDataObject* AnObject) const {
        FObjectUpdateListeners.Notify<TKestrelDataObjectUpdateEvent>(FStorage, AnObject);
    }
    void NotifyStorageLoad() const { FStorageLoadListeners.Notify<TKestrelDataStorageLoadEvent>(FStorage); }
    void NotifyStorageSave() const { FStorageSaveListeners.Notify<TKestrelDataStorageSaveEvent>(FStorage); }
    void NotifyStorageSaveAs() const {
        FStorageSaveAsListeners.Notify<TKestrelDataStorageSaveAsEvent>(FStorage);
    }
    void NotifyStorageClear() const {
        FStorageClearListeners.Notify<TKestrelDataStorageClearEvent>(FStorage);
    }

private:
    TKestrelDataStorage* FStorage;
    TKestrelMethodList FListInsertListeners;
    TKestrelMethodList FListDeleteListeners;
    TKestrelMethodList FListClearListeners;
    TKestrelMethodList FListMoveListeners;
    TKestrelMethodList FListSortListeners;
    TKestrelMethodList FObjectCreateListeners;
    TKestrelMethodList FObjectDestroyListeners;
    TKestrelMethodList FObjectUpdateListeners;
    TKestrelMethodList FStorageClearListeners;
    TKestrelMethodList FStorageLoadListeners;
    TKestrelMethodList FStorageSaveListeners;
    TKestrelMethodList FStorageSaveAsListeners;
};
