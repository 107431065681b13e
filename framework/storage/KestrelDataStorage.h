#pragma once

#include "KestrelClasses.h"
#include "KestrelCollections.h"
#include "KestrelDateTime.h"
#include "KestrelExtended.h"
#include "KestrelFileReplace.h"
#include "KestrelFileStreams.h"
#include "KestrelGraphics.h"
#include "KestrelGuid.h"
#include "KestrelLists.h"
#include "KestrelMethodList.h"
#include "KestrelShortCut.h"
#include "KestrelStreams.h"
#include "KestrelStringPool.h"

#include <QAnyStringView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class TKestrelStreamWriter;
class TKestrelStreamReader;
class TKestrelArrayList;
class TKestrelHashMap;

class TKestrelAbstractDataObject;
class TKestrelDataObject;
class TKestrelDataList;
class TKestrelDataProperty;
class TKestrelDataStorage;
class TKestrelDataObjectWriter;
class TKestrelDataObjectReader;

KESTREL_DECLARE_EXCEPTION(EKestrelDataObjectWriterError, EKestrelException);
KESTREL_DECLARE_EXCEPTION(EKestrelDataObjectReaderError, EKestrelException);
// A file operation the storage refuses, such as saving a tree that was not read completely.
KESTREL_DECLARE_EXCEPTION(EKestrelDataStorageError, EKestrelException);

enum class TKestrelDataStorageFormat { dsfBinary, dsfXml, dsfJson };

enum class TKestrelDataStorageState {
    dssNormal,
    dssCreating,
    dssDestroying,
    dssClearing,
    dssLoading,
    dssSaving
};

// The listener kinds of the observer; the receiver of each is the listening object.
using TKestrelDataListInsertEvent = KestrelMethod<void(
    TKestrelDataStorage* AStorage, TKestrelDataObject* AnObject, TKestrelDataList* AList, int AListIndex)>;
using TKestrelDataListDeleteEvent = TKestrelDataListInsertEvent;
using TKestrelDataListClearEvent =
    KestrelMethod<void(TKestrelDataStorage* AStorage, TKestrelDataList* AList)>;
using TKestrelDataListMoveEvent = KestrelMethod<void(TKestrelDataStorage* AStorage, TKestrelDataList* AList,
                                                     int CurListIndex, int NewListIndex)>;
using TKestrelDataListSortEvent = TKestrelDataListClearEvent;
using TKestrelDataObjectCreateEvent =
    KestrelMethod<void(TKestrelDataStorage* AStorage, TKestrelAbstractDataObject* AnObject)>;
using TKestrelDataObjectDestroyEvent = TKestrelDataObjectCreateEvent;
using TKestrelDataObjectUpdateEvent = TKestrelDataObjectCreateEvent;
using TKestrelDataStorageLoadEvent = KestrelMethod<void(TKestrelDataStorage* AStorage)>;
using TKestrelDataStorageSaveEvent = TKestrelDataStorageLoadEvent;
using TKestrelDataStorageSaveAsEvent = TKestrelDataStorageLoadEvent;
using TKestrelDataStorageClearEvent = TKestrelDataStorageLoadEvent;

// ---------------------------------------------------------------------------------------------
// Nodes

// A node of a data tree. Nodes are made with KestrelCreate (or a data class's Create) and freed
// with KestrelFree, so that CreateData, ClearData, DestroyData and DoDelete of the most derived
// class run after construction and before destruction.
class TKestrelAbstractDataObject : public TKestrelObject {
    KESTREL_CLASS(TKestrelAbstractDataObject, TKestrelObject)

public:
    TKestrelAbstractDataObject() = default;
    explicit TKestrelAbstractDataObject(TKestrelAbstractDataObject* AnOwner) : FOwner(AnOwner) {}

    // Does nothing; descendants that support copying override it.
    void Assign(const TKestrelObject* AnObject) override;
    // Marks the storage modified and announces the change of this node.
    virtual void Changed();
    // Resets the persisted fields to their defaults and clears the owned lists.
    virtual void ClearData() {}
    // Frees the children made in CreateData.
    virtual void DestroyData() {}
    // Makes the owned children and lists, then calls ClearData.
    virtual void CreateData() {}
    // Calls ClearData; descendants call the inherited version first, then read their fields.
    virtual void ReadData(TKestrelDataObjectReader& AReader);
    // Descendants call the inherited version first, then write their fields in ReadData's order.
    virtual void WriteData(TKestrelDataObjectWriter& AWriter) const;
    virtual QString GetClassDisplayName() const { return QString(); }

    void AfterConstruction() override;
    void BeforeDestruction() override;

    bool HasOwner() const { return FOwner != nullptr; }
    bool HasStorage() const { return Storage() != nullptr; }
    bool IsOwnerOf(const TKestrelAbstractDataObject* AnObject) const;
    bool IsOwnerOfOrHasSameOwner(const TKestrelAbstractDataObject* AnObject) const;

    QString ClassDisplayName() const { return GetClassDisplayName(); }
    TKestrelAbstractDataObject* Owner() const { return FOwner; }
    // The topmost owner, none for a node without owner.
    TKestrelAbstractDataObject* RootOwner() const;
    // The root owner when it is a storage.
    TKestrelDataStorage* Storage() const;

protected:
    // Only stores the pointer.
    void SetOwner(TKestrelAbstractDataObject* AnOwner) { FOwner = AnOwner; }
    // This node as a storage, none for any other node. Asked several times for every object a
    // load makes, where a dynamic_cast would cost more than the rest of the question.
    virtual TKestrelDataStorage* AsDataStorage() { return nullptr; }

private:
    friend class TKestrelDataList;

    TKestrelAbstractDataObject* FOwner = nullptr;
};

// A value group without identity, embedded in its owner.
class TKestrelDataProperty : public TKestrelAbstractDataObject {
    KESTREL_CLASS(TKestrelDataProperty, TKestrelAbstractDataObject)

public:
    using TKestrelAbstractDataObject::TKestrelAbstractDataObject;

    void Clear() { ClearData(); }
};

// A class reference to a data class: its stored class name and its three constructors, each of
// which runs the two-phase construction.
struct TKestrelDataClassInfo {
    using TCreate = TKestrelDataObject* (*)();
    using TCreateOwned = TKestrelDataObject* (*)(TKestrelAbstractDataObject* AnOwner);
    using TCreateWithID = TKestrelDataObject* (*)(TKestrelAbstractDataObject* AnOwner,
                                                  const TKestrelGuid& AnID);

    const TKestrelClassInfo* FClassInfo;
    QString (*FGetStorageClassName)();
    // None for an abstract class.
    TCreate FCreate;
    TCreateOwned FCreateOwned;
    TCreateWithID FCreateWithID;

    const TKestrelClassInfo& ClassInfo() const { return *FClassInfo; }
    QString GetStorageClassName() const { return FGetStorageClassName(); }
    bool IsAbstract() const { return FCreate == nullptr; }
    TKestrelDataObject* Create() const { return FCreate(); }
    TKestrelDataObject* Create(TKestrelAbstractDataObject* AnOwner) const { return FCreateOwned(AnOwner); }
    TKestrelDataObject* Create(TKestrelAbstractDataObject* AnOwner, const TKestrelGuid& AnID) const {
        return FCreateWithID(AnOwner, AnID);
    }
};
using TKestrelDataClass = const TKestrelDataClassInfo*;

namespace KestrelDetail {
template <class T>
TKestrelDataClassInfo DataClassOf() {
    if constexpr (std::is_abstract_v<T>) {
        return {&T::StaticClassInfo(), &T::GetStorageClassName, nullptr, nullptr, nullptr};
    } else {
        return {&T::StaticClassInfo(), &T::GetStorageClassName,
                []() -> TKestrelDataObject* { return KestrelCreate<T>(); },
                [](TKestrelAbstractDataObject* AnOwner) -> TKestrelDataObject* {
                    return KestrelCreate<T>(AnOwner);
                },
                [](TKestrelAbstractDataObject* AnOwner, const TKestrelGuid& AnID) -> TKestrelDataObject* {
                    return KestrelCreate<T>(AnOwner, AnID);
                }};
    }
}
}  // namespace KestrelDetail

// Gives a data class its class references and the data object's constructors. Put it first in the
// class body; the stored class name is the class's own name, or StoredName (a string literal).
#define KESTREL_DATA_CLASS_NAMED(Class, Base, StoredName)                              \
    KESTREL_CLASS(Class, Base)                                                         \
                                                                                       \
public:                                                                                \
    using Base::Base;                                                                  \
    static QString GetStorageClassName() {                                             \
        return QStringLiteral(StoredName);                                             \
    }                                                                                  \
    static const TKestrelDataClassInfo& StaticDataClass() {                            \
        static const TKestrelDataClassInfo Info = KestrelDetail::DataClassOf<Class>(); \
        return Info;                                                                   \
    }                                                                                  \
    TKestrelDataClass DataClass() const override {                                     \
        return &StaticDataClass();                                                     \
    }                                                                                  \
                                                                                       \
private:
#define KESTREL_DATA_CLASS(Class, Base) KESTREL_DATA_CLASS_NAMED(Class, Base, #Class)

// A record with an identity: a GUID that survives saving and loading and through which other
// objects refer to it.
class TKestrelDataObject : public TKestrelAbstractDataObject {
    KESTREL_CLASS(TKestrelDataObject, TKestrelAbstractDataObject)

public:
    // These three give the object a new random ID.
    TKestrelDataObject();
    explicit TKestrelDataObject(TKestrelAbstractDataObject* AnOwner);
    // The readers' constructor.
    TKestrelDataObject(TKestrelAbstractDataObject* AnOwner, const TKestrelGuid& AnID);
    explicit TKestrelDataObject(const TKestrelGuid& AnID);

    static QString GetStorageClassName() { return QStringLiteral("TKestrelDataObject"); }
    static const TKestrelDataClassInfo& StaticDataClass();
    // The class reference of the object's own class.
    virtual TKestrelDataClass DataClass() const { return &StaticDataClass(); }
    // The stored class name of the object's own class.
    QString StorageClassName() const { return DataClass()->GetStorageClassName(); }

    // Registers and announces the object when it has a storage, then runs CreateData.
    void AfterConstruction() override;
    // Unregisters and announces the object, calls DoDelete in normal work, then runs DestroyData.
    void BeforeDestruction() override;
    // The same ID, byte for byte.
    bool Equals(const TKestrelObject* AnObject) const override;
    // ElfHash of the ID's braced text.
    int GetHashCode() const override { return FID.HashCode(); }
    // Called while the object is destroyed in a storage in normal work (an individual deletion).
    virtual void DoDelete() {}

    const TKestrelGuid& ID() const { return FID; }
    // A new ownerless instance of the same class with a new ID, filled by Assign; the caller owns it.
    TKestrelDataObject* Clone() const;
    // Takes the object out of its owning list, if it has one; it keeps the list as its owner.
    void Extract();

protected:
    void NewID() { FID = TKestrelGuid::NewGuid(); }

private:
    friend class TKestrelDataStorage;

    TKestrelGuid FID;
    // Its place among its storage's placeholders, -1 for none: membership costs no lookup.
    int FPlaceholderIndex = -1;
};

// An ordered list of data objects that owns its items or only refers to them.
class TKestrelDataList : public TKestrelAbstractDataObject {
    KESTREL_CLASS(TKestrelDataList, TKestrelAbstractDataObject)

public:
    // A non-owning list.
    TKestrelDataList();
    explicit TKestrelDataList(bool IsItemOwner);
    TKestrelDataList(TKestrelAbstractDataObject* AnOwner, bool IsItemOwner);
    ~TKestrelDataList() override;

    // Copies the items of another data list (an owning list copies the objects, a non-owning
    // list the references); anything else changes nothing.
    void Assign(const TKestrelObject* AnObject) override;
    // An index outside the list raises EKestrelCollectionError.
    virtual TKestrelDataObject* GetItem(int Index) const;
    // No item: nothing, -1. Otherwise the index where the item went; no test for its ID.
    virtual int Add(TKestrelDataObject* AnItem);
    // Nothing for no item or when an item with the same ID is in the list.
    virtual void Insert(int Index, TKestrelDataObject* AnItem);
    // The class that every item must be of; readers refuse items of other classes.
    virtual const TKestrelClassInfo& GetItemClass() const;

    // Makes an object of the class owned by this list and adds it; frees it when Add raises.
    TKestrelDataObject* Add(const TKestrelDataClassInfo& AClass);
    bool AddAll(const TKestrelDataList* OtherItems);
    void Clear();
    bool Contains(const TKestrelDataObject* AnItem) const;
    bool Contains(const TKestrelGuid& AnID) const { return IndexOf(AnID) != -1; }
    void Delete(int Index);
    void Delete(const TKestrelGuid& AnID);
    void Exchange(int Index, TKestrelDataObject* NewItem);
    void Exchange(const TKestrelDataObject* OldItem, TKestrelDataObject* NewItem);
    // Takes the item out without freeing it and without a list event; it keeps its owner.
    TKestrelDataObject* Extract(int Index);
    TKestrelDataObject* Extract(const TKestrelDataObject* AnItem);
    TKestrelDataObject* Extract(const TKestrelGuid& AnID);
    TKestrelDataObject* Find(const TKestrelGuid& AnID) const;
    TKestrelDataObject* First() const;
    TKestrelDataObject* Last() const;
    int IndexOf(const TKestrelDataObject* AnItem) const;
    int IndexOf(const TKestrelGuid& AnID) const;
    bool InsertAll(int Index, const TKestrelDataList* OtherItems);
    // Room for Capacity items without growing; never less than the items there are.
    void Reserve(int Capacity);
    bool IsEmpty() const { return Count() == 0; }
    bool Merge(const TKestrelDataList* OtherItems);
    void Move(int CurIndex, int NewIndex);
    void Move(const TKestrelDataObject* AnItem, int NewIndex);
    void MoveToFirstIndex(int Index) { Move(Index, 0); }
    void MoveToFirstIndex(const TKestrelDataObject* AnItem) { Move(AnItem, 0); }
    void MoveToLastIndex(int Index) { Move(Index, Count() - 1); }
    void MoveToLastIndex(const TKestrelDataObject* AnItem) { Move(AnItem, Count() - 1); }
    void MoveToPrevIndex(int Index) { Move(Index, Index - 1); }
    void MoveToPrevIndex(const TKestrelDataObject* AnItem);
    void MoveToNextIndex(int Index) { Move(Index, Index + 1); }
    void MoveToNextIndex(const TKestrelDataObject* AnItem);
    void Remove(const TKestrelDataObject* AnItem);
    bool RemoveAll(const TKestrelDataList* OtherItems);
    bool RetainAll(const TKestrelDataList* OtherItems);
    void Sort();
    void Swap(int FirstIndex, int SecondIndex);

    int Count() const;
    bool ItemOwner() const;
    bool Sorted() const;
    // true sorts the items once, without list-sort event and without Changed.
    void SetSorted(bool Value);
    const TKestrelCompareEvent& OnCompare() const;
    void SetOnCompare(const TKestrelCompareEvent& Value);

private:
    void Adopt(TKestrelDataObject* AnItem);

    // Held in place: one allocation less for every list of every object.
    TKestrelArrayList FItems;
};

// ---------------------------------------------------------------------------------------------
// Registries and observer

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

// ---------------------------------------------------------------------------------------------
// Storage

// The root of a data tree and the unit that is loaded and saved.
class TKestrelDataStorage : public TKestrelAbstractDataObject {
    KESTREL_CLASS(TKestrelDataStorage, TKestrelAbstractDataObject)

public:
    TKestrelDataStorage();
    ~TKestrelDataStorage() override;

    // Only marks the storage modified; no event.
    void Changed() override;
    // Takes the file name from GetDefaultFileName, then runs CreateData in dssCreating.
    void AfterConstruction() override;
    // Runs DestroyData in dssDestroying, then frees the placeholders no object adopted.
    void BeforeDestruction() override;

    // The version that the XML and JSON forms store; a class-level value.
    virtual int GetStorageVersion() const { return 1; }
    virtual void AfterNewFile() {}
    virtual void AfterOpenFile() {}
    virtual void AfterSaveFile() {}
    virtual void BeforeNewFile() {}
    virtual void BeforeOpenFile() {}
    virtual void BeforeSaveFile() {}
    virtual QString GetDefaultFileName() const { return QString(); }
    virtual QString GetAlternativeFileName() const { return QString(); }

    // ClearData in dssClearing, then storage-clear.
    void Clear();

    // Reads or writes the whole tree in one format from the stream's current position.
    void LoadFromBinStream(TKestrelStream& AStream);
    void SaveToBinStream(TKestrelStream& AStream);
    void LoadFromXmlStream(TKestrelStream& AStream);
    void SaveToXmlStream(TKestrelStream& AStream);
    void LoadFromJsonStream(TKestrelStream& AStream);
    void SaveToJsonStream(TKestrelStream& AStream);

    // The stream load and save of every format around the format's own reader or writer: ReadData
    // (WriteData) in dssLoading (dssSaving); on success Modified false and storage-load (only
    // storage-save). The state returns to dssNormal in every case; errors pass on.
    void LoadFromReader(TKestrelDataObjectReader& AReader);
    void SaveToWriter(TKestrelDataObjectWriter& AWriter);

    // Files (KestrelDataStorage_Files.cpp). The forms without a file name use FileName. A format
    // outside the three does nothing. Every save renders the whole document first, writes it to a
    // new file beside the target and puts that in the target's place, so a failed save leaves the
    // old file as it was and Modified unchanged. A load that fails part-way marks the tree as
    // incomplete (LoadFailed); such a tree is never saved to a file, until NewFile or a load succeeds.

    // Closes the file and makes an empty, unnamed document.
    void NewFile();
    // Releases the held file; nothing else changes.
    void CloseFile();
    // Reads a file without keeping it open; a failed load empties the document and passes on.
    void LoadFromFile(TKestrelDataStorageFormat AFormat) { LoadFromFile(FFileName, AFormat); }
    virtual void LoadFromFile(const QString& AFileName, TKestrelDataStorageFormat AFormat);
    // LoadFromFile, showing an error through ShowFileError and returning false instead of raising.
    bool TryLoadFromFile(TKestrelDataStorageFormat AFormat) { return TryLoadFromFile(FFileName, AFormat); }
    bool TryLoadFromFile(const QString& AFileName, TKestrelDataStorageFormat AFormat);
    // Read a file and hold it: writable by the storage and readable by others (read-only, fully
    // shared when that fails); read-only and fully shared; for the storage alone. A failed load
    // releases the file and passes on.
    void OpenFile(TKestrelDataStorageFormat AFormat) { OpenFile(FFileName, AFormat); }
    void OpenFile(const QString& AFileName, TKestrelDataStorageFormat AFormat);
    void OpenFileReadOnly(TKestrelDataStorageFormat AFormat) { OpenFileReadOnly(FFileName, AFormat); }
    void OpenFileReadOnly(const QString& AFileName, TKestrelDataStorageFormat AFormat);
    void OpenFileExclusive(const QString& AFileName, TKestrelDataStorageFormat AFormat);
    // Reads a file and holds it for reading only, readable but not writable by others meanwhile: for
    // files that are only looked at, and files the user may not write.
    void OpenFileReadShared(const QString& AFileName, TKestrelDataStorageFormat AFormat);
    // Writes the tree to a file that is not kept open (to the held file's name while one is held).
    void SaveToFile(TKestrelDataStorageFormat AFormat) { SaveToFile(FFileName, AFormat); }
    virtual void SaveToFile(const QString& AFileName, TKestrelDataStorageFormat AFormat);
    bool TrySaveToFile(TKestrelDataStorageFormat AFormat) { return TrySaveToFile(FFileName, AFormat); }
    bool TrySaveToFile(const QString& AFileName, TKestrelDataStorageFormat AFormat);
    // Replaces the content of the held file and holds it again as before; nothing without one.
    void StoreFile(TKestrelDataStorageFormat AFormat);
    // Writes the tree to the named file and holds it, readable by others.
    void StoreFile(const QString& AFileName, TKestrelDataStorageFormat AFormat);

    // The binary form inside a zlib stream (best compression, 32 KiB window).
    void LoadFromZipStream(TKestrelStream& AStream);
    void SaveToZipStream(TKestrelStream& AStream);
    // The stream load or save of a format.
    void LoadFromStream(TKestrelStream& AStream, TKestrelDataStorageFormat AFormat);
    void SaveToStream(TKestrelStream& AStream, TKestrelDataStorageFormat AFormat);

    // Whether a save keeps the replaced file's previous content as "NAME.bak" beside it, and whether
    // the last save could not write that backup (the save itself went through).
    bool KeepBackup() const { return FKeepBackup; }
    void SetKeepBackup(bool Value) { FKeepBackup = Value; }
    bool BackupFailed() const { return FBackupFailed; }
    // Where the last save kept the replaced content: beside the file, or in the fallback backup folder
    // when the file had to be written in place; empty when it kept none.
    const QString& BackupName() const { return FBackupName; }
    // Who may read a file the storage creates, and the folders it creates for it: the user's
    // documents by default (the umask decides), the program's own files for the user alone.
    TKestrelNewFileAccess NewFileAccess() const { return FNewFileAccess; }
    void SetNewFileAccess(TKestrelNewFileAccess Value) { FNewFileAccess = Value; }

    bool FileIsOpen() const { return FFileStream != nullptr; }
    bool FileIsReadOnly() const;
    bool LoadFailed() const { return FLoadFailed; }
    // The file a load reads, for the readers' messages: the one a guarded load names, else FileName.
    const QString& LoadSourceName() const { return FLoadSourceName.isEmpty() ? FFileName : FLoadSourceName; }
    // The bytes that followed the tree in the last binary file loaded; the reader leaves them.
    qint64 TrailingBytes() const { return FTrailingBytes; }

    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& Value) { FFileName = Value; }
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    TKestrelDataStorageState State() const { return FState; }
    TKestrelDataObjectRegistry& ObjectRegistry() const { return *FObjectRegistry; }
    TKestrelDataObserver& Observer() const { return *FObserver; }

protected:
    // For storages that read and write a file of their own: a stream load that marks the tree
    // incomplete when it fails, and the refusal to save such a tree. A binary stream read from its
    // beginning must not hold zeros alone. A fault of the XML or JSON form names ASourceName as the
    // file, else FileName.
    void LoadGuarded(TKestrelStream& AStream, TKestrelDataStorageFormat AFormat,
                     const QString& ASourceName = {});
    void CheckComplete() const;
    // For storages that replace their file themselves.
    void SetBackupResult(const TKestrelFileReplacement& AReplacement) {
        FBackupFailed = AReplacement.BackupFailed();
        FBackupName = AReplacement.BackupName();
    }
    TKestrelDataStorage* AsDataStorage() override { return this; }

private:
    friend class TKestrelDataObjectReader;
    friend class TKestrelDataObject;

    class TStateScope;

    // Loads a file's content, refusing a foreign file from its beginning without reading it whole.
    void LoadFileContent(TKestrelStream& AFile, TKestrelDataStorageFormat AFormat);

    // Objects a reader made for references whose targets have not been read: the storage owns
    // them until a list or field adopts them, and frees the rest with itself.
    bool IsPlaceholder(const TKestrelDataObject* AnObject) const;
    void AddPlaceholder(TKestrelDataObject* AnObject);
    void RemovePlaceholder(TKestrelDataObject* AnObject);
    void FreePlaceholders();

    void LoadHeldFile(TKestrelFileOpenMode AOpenMode, TKestrelFileAccessMode AAccessMode, bool WithFallback,
                      const QString& AFileName, TKestrelDataStorageFormat AFormat);
    // A file held read-only is not written through.
    void CheckHeldWritable() const;
    QByteArray Render(TKestrelDataStorageFormat AFormat);
    // Replaces the held file's content and holds it again with AAccessMode.
    void ReplaceHeldFile(const QByteArray& AContent, TKestrelFileAccessMode AAccessMode);
    // Writes AContent over AFileName, which the storage does not hold.
    void ReplaceFile(const QString& AFileName, const QByteArray& AContent,
                     TKestrelFileAccessMode AAccessMode);
    bool HoldsFile(const QString& AFileName) const;
    // A held file as it was held, to hold it again after a failed save elsewhere.
    struct THeldFile {
        QString Name;
        TKestrelFileOpenMode OpenMode;
        TKestrelFileAccessMode AccessMode;
    };
    THeldFile HeldFile() const;
    void HoldAgain(const std::optional<THeldFile>& AFile) noexcept;

    QString FFileName;
    std::unique_ptr<TKestrelFileStream> FFileStream;
    bool FLoadFailed = false;
    qint64 FTrailingBytes = 0;
    QString FLoadSourceName;  // the file a guarded load reads, when it is not FileName
    bool FModified = false;
    bool FKeepBackup = false;
    bool FBackupFailed = false;
    QString FBackupName;
    TKestrelNewFileAccess FNewFileAccess = TKestrelNewFileAccess::nfaUserDefault;
    std::unique_ptr<TKestrelDataObjectRegistry> FObjectRegistry;
    std::unique_ptr<TKestrelDataObserver> FObserver;
    TKestrelDataStorageState FState = TKestrelDataStorageState::dssNormal;
    // In no order; each knows its index, so taking one out moves the last into its place.
    std::vector<TKestrelDataObject*> FPlaceholders;
};

// Shows a failed file operation of AStorage to the user: the caption "Fehler" and, for a missing
// file, a missing path or denied access, the storage's message naming its FileName, otherwise the
// error's own message. It goes to the handler the application installs, else to stderr.
void ShowFileError(const TKestrelDataStorage& AStorage, const std::exception& AnError);
// The message ShowFileError shows.
QString FileErrorMessage(const TKestrelDataStorage& AStorage, const std::exception& AnError);
using TKestrelFileErrorHandler = std::function<void(const QString& ACaption, const QString& AMessage)>;
// Installs the handler; an empty one restores stderr.
void SetFileErrorHandler(TKestrelFileErrorHandler AHandler);

// ---------------------------------------------------------------------------------------------
// Serializer protocol

// Writes a tree's fields, each under a field name. One writer serves one save of one storage.
// DateTime, Date and Time are days since 30 December 1899.
class TKestrelDataObjectWriter {
public:
    explicit TKestrelDataObjectWriter(TKestrelDataStorage* AStorage) : FStorage(AStorage) {}
    virtual ~TKestrelDataObjectWriter() = default;
    TKestrelDataObjectWriter(const TKestrelDataObjectWriter&) = delete;
    TKestrelDataObjectWriter& operator=(const TKestrelDataObjectWriter&) = delete;

    TKestrelDataStorage* Storage() const { return FStorage; }

    virtual void WriteBoolean(QAnyStringView TagName, bool Value) = 0;
    virtual void WriteBoolean(QAnyStringView TagName, bool Value, bool DefaultValue) = 0;
    virtual void WriteByte(QAnyStringView TagName, uint8_t Value) = 0;
    virtual void WriteByte(QAnyStringView TagName, uint8_t Value, uint8_t DefaultValue) = 0;
    virtual void WriteChar(QAnyStringView TagName, char16_t Value) = 0;
    virtual void WriteChar(QAnyStringView TagName, char16_t Value, char16_t DefaultValue) = 0;
    virtual void WriteComp(QAnyStringView TagName, TKestrelComp Value) = 0;
    virtual void WriteComp(QAnyStringView TagName, TKestrelComp Value, TKestrelComp DefaultValue) = 0;
    virtual void WriteCurrency(QAnyStringView TagName, const TKestrelCurrency& Value) = 0;
    virtual void WriteCurrency(QAnyStringView TagName, const TKestrelCurrency& Value,
                               const TKestrelCurrency& DefaultValue) = 0;
    virtual void WriteDateTime(QAnyStringView TagName, double Value) = 0;
    virtual void WriteDateTime(QAnyStringView TagName, double Value, double DefaultValue) = 0;
    virtual void WriteDate(QAnyStringView TagName, double Value) = 0;
    virtual void WriteDate(QAnyStringView TagName, double Value, double DefaultValue) = 0;
    // The list's own fields, then its items under "Item": objects for an owning list, references
    // otherwise.
    virtual void WriteDataList(QAnyStringView TagName, const TKestrelDataList* AList) = 0;
    // Stored class name, ID and fields; no object stores that the field is absent.
    virtual void WriteDataObject(QAnyStringView TagName, const TKestrelDataObject* AnObject) = 0;
    // Stored class name and ID only.
    virtual void WriteDataObjectRef(QAnyStringView TagName, const TKestrelDataObject* AnObject) = 0;
    // The fields without class name or ID; no property raises EKestrelDataObjectWriterError.
    virtual void WriteDataProperty(QAnyStringView TagName, const TKestrelDataProperty* AProperty) = 0;
    virtual void WriteDouble(QAnyStringView TagName, double Value) = 0;
    virtual void WriteDouble(QAnyStringView TagName, double Value, double DefaultValue) = 0;
    virtual void WriteExtended(QAnyStringView TagName, const TKestrelExtended& Value) = 0;
    virtual void WriteExtended(QAnyStringView TagName, const TKestrelExtended& Value,
                               const TKestrelExtended& DefaultValue) = 0;
    virtual void WriteGuid(QAnyStringView TagName, const TKestrelGuid& Value) = 0;
    virtual void WriteGuid(QAnyStringView TagName, const TKestrelGuid& Value,
                           const TKestrelGuid& DefaultValue) = 0;
    virtual void WriteInt64(QAnyStringView TagName, int64_t Value) = 0;
    virtual void WriteInt64(QAnyStringView TagName, int64_t Value, int64_t DefaultValue) = 0;
    virtual void WriteLongInt(QAnyStringView TagName, int32_t Value) = 0;
    virtual void WriteLongInt(QAnyStringView TagName, int32_t Value, int32_t DefaultValue) = 0;
    virtual void WriteLongWord(QAnyStringView TagName, uint32_t Value) = 0;
    virtual void WriteLongWord(QAnyStringView TagName, uint32_t Value, uint32_t DefaultValue) = 0;
    virtual void WriteShortCut(QAnyStringView TagName, const TKestrelShortCut& AShortCut) = 0;
    virtual void WriteShortInt(QAnyStringView TagName, int8_t Value) = 0;
    virtual void WriteShortInt(QAnyStringView TagName, int8_t Value, int8_t DefaultValue) = 0;
    virtual void WriteSingle(QAnyStringView TagName, float Value) = 0;
    virtual void WriteSingle(QAnyStringView TagName, float Value, float DefaultValue) = 0;
    virtual void WriteSmallInt(QAnyStringView TagName, int16_t Value) = 0;
    virtual void WriteSmallInt(QAnyStringView TagName, int16_t Value, int16_t DefaultValue) = 0;
    virtual void WriteString(QAnyStringView TagName, const QString& Value) = 0;
    virtual void WriteString(QAnyStringView TagName, const QString& Value, const QString& DefaultValue) = 0;
    virtual void WriteStringList(QAnyStringView TagName, const QStringList& AnArray) = 0;
    virtual void WriteTime(QAnyStringView TagName, double Value) = 0;
    virtual void WriteTime(QAnyStringView TagName, double Value, double DefaultValue) = 0;
    virtual void WriteTimeSpan(QAnyStringView TagName, const TKestrelTimeSpan& Value) = 0;
    virtual void WriteTimeSpan(QAnyStringView TagName, const TKestrelTimeSpan& Value,
                               const TKestrelTimeSpan& DefaultValue) = 0;
    virtual void WriteVCLBrush(QAnyStringView TagName, const TKestrelBrush& ABrush) = 0;
    virtual void WriteVCLColor(QAnyStringView TagName, const TKestrelColor& Value) = 0;
    virtual void WriteVCLColor(QAnyStringView TagName, const TKestrelColor& Value,
                               const TKestrelColor& DefaultValue) = 0;
    virtual void WriteVCLFont(QAnyStringView TagName, const TKestrelFont& AFont) = 0;
    // None stands for no graphic.
    virtual void WriteVCLGraphic(QAnyStringView TagName, const std::optional<TKestrelGraphic>& AGraphic) = 0;
    virtual void WriteVCLPen(QAnyStringView TagName, const TKestrelPen& APen) = 0;
    virtual void WriteWord(QAnyStringView TagName, uint16_t Value) = 0;
    virtual void WriteWord(QAnyStringView TagName, uint16_t Value, uint16_t DefaultValue) = 0;

private:
    TKestrelDataStorage* FStorage;
};

// The writing operations of a concrete writer, declared once for every form.
#define KESTREL_DATA_OBJECT_WRITER_OVERRIDES                                                               \
    void WriteBoolean(QAnyStringView TagName, bool Value) override;                                        \
    void WriteBoolean(QAnyStringView TagName, bool Value, bool DefaultValue) override;                     \
    void WriteByte(QAnyStringView TagName, uint8_t Value) override;                                        \
    void WriteByte(QAnyStringView TagName, uint8_t Value, uint8_t DefaultValue) override;                  \
    void WriteChar(QAnyStringView TagName, char16_t Value) override;                                       \
    void WriteChar(QAnyStringView TagName, char16_t Value, char16_t DefaultValue) override;                \
    void WriteComp(QAnyStringView TagName, TKestrelComp Value) override;                                   \
    void WriteComp(QAnyStringView TagName, TKestrelComp Value, TKestrelComp DefaultValue) override;        \
    void WriteCurrency(QAnyStringView TagName, const TKestrelCurrency& Value) override;                    \
    void WriteCurrency(QAnyStringView TagName, const TKestrelCurrency& Value,                              \
                       const TKestrelCurrency& DefaultValue) override;                                     \
    void WriteDateTime(QAnyStringView TagName, double Value) override;                                     \
    void WriteDateTime(QAnyStringView TagName, double Value, double DefaultValue) override;                \
    void WriteDate(QAnyStringView TagName, double Value) override;                                         \
    void WriteDate(QAnyStringView TagName, double Value, double DefaultValue) override;                    \
    void WriteDataList(QAnyStringView TagName, const TKestrelDataList* AList) override;                    \
    void WriteDataObject(QAnyStringView TagName, const TKestrelDataObject* AnObject) override;             \
    void WriteDataObjectRef(QAnyStringView TagName, const TKestrelDataObject* AnObject) override;          \
    void WriteDataProperty(QAnyStringView TagName, const TKestrelDataProperty* AProperty) override;        \
    void WriteDouble(QAnyStringView TagName, double Value) override;                                       \
    void WriteDouble(QAnyStringView TagName, double Value, double DefaultValue) override;                  \
    void WriteExtended(QAnyStringView TagName, const TKestrelExtended& Value) override;                    \
    void WriteExtended(QAnyStringView TagName, const TKestrelExtended& Value,                              \
                       const TKestrelExtended& DefaultValue) override;                                     \
    void WriteGuid(QAnyStringView TagName, const TKestrelGuid& Value) override;                            \
    void WriteGuid(QAnyStringView TagName, const TKestrelGuid& Value, const TKestrelGuid& DefaultValue)    \
        override;                                                                                          \
    void WriteInt64(QAnyStringView TagName, int64_t Value) override;                                       \
    void WriteInt64(QAnyStringView TagName, int64_t Value, int64_t DefaultValue) override;                 \
    void WriteLongInt(QAnyStringView TagName, int32_t Value) override;                                     \
    void WriteLongInt(QAnyStringView TagName, int32_t Value, int32_t DefaultValue) override;               \
    void WriteLongWord(QAnyStringView TagName, uint32_t Value) override;                                   \
    void WriteLongWord(QAnyStringView TagName, uint32_t Value, uint32_t DefaultValue) override;            \
    void WriteShortCut(QAnyStringView TagName, const TKestrelShortCut& AShortCut) override;                \
    void WriteShortInt(QAnyStringView TagName, int8_t Value) override;                                     \
    void WriteShortInt(QAnyStringView TagName, int8_t Value, int8_t DefaultValue) override;                \
    void WriteSingle(QAnyStringView TagName, float Value) override;                                        \
    void WriteSingle(QAnyStringView TagName, float Value, float DefaultValue) override;                    \
    void WriteSmallInt(QAnyStringView TagName, int16_t Value) override;                                    \
    void WriteSmallInt(QAnyStringView TagName, int16_t Value, int16_t DefaultValue) override;              \
    void WriteString(QAnyStringView TagName, const QString& Value) override;                               \
    void WriteString(QAnyStringView TagName, const QString& Value, const QString& DefaultValue) override;  \
    void WriteStringList(QAnyStringView TagName, const QStringList& AnArray) override;                     \
    void WriteTime(QAnyStringView TagName, double Value) override;                                         \
    void WriteTime(QAnyStringView TagName, double Value, double DefaultValue) override;                    \
    void WriteTimeSpan(QAnyStringView TagName, const TKestrelTimeSpan& Value) override;                    \
    void WriteTimeSpan(QAnyStringView TagName, const TKestrelTimeSpan& Value,                              \
                       const TKestrelTimeSpan& DefaultValue) override;                                     \
    void WriteVCLBrush(QAnyStringView TagName, const TKestrelBrush& ABrush) override;                      \
    void WriteVCLColor(QAnyStringView TagName, const TKestrelColor& Value) override;                       \
    void WriteVCLColor(QAnyStringView TagName, const TKestrelColor& Value,                                 \
                       const TKestrelColor& DefaultValue) override;                                        \
    void WriteVCLFont(QAnyStringView TagName, const TKestrelFont& AFont) override;                         \
    void WriteVCLGraphic(QAnyStringView TagName, const std::optional<TKestrelGraphic>& AGraphic) override; \
    void WriteVCLPen(QAnyStringView TagName, const TKestrelPen& APen) override;                            \
    void WriteWord(QAnyStringView TagName, uint16_t Value) override;                                       \
    void WriteWord(QAnyStringView TagName, uint16_t Value, uint16_t DefaultValue) override;

// Reads a tree's fields in the order they were written. One reader serves one load of one storage.
// A named format raises EKestrelDataObjectReaderError for a missing field in the plain Read<Kind>
// and returns DefaultValue in the other; the binary form returns the next value either way.
class TKestrelDataObjectReader {
public:
    explicit TKestrelDataObjectReader(TKestrelDataStorage* AStorage) : FStorage(AStorage) {}
    virtual ~TKestrelDataObjectReader() = default;
    TKestrelDataObjectReader(const TKestrelDataObjectReader&) = delete;
    TKestrelDataObjectReader& operator=(const TKestrelDataObjectReader&) = delete;

    TKestrelDataStorage* Storage() const { return FStorage; }
    // The version stored in the stream (the XML and JSON forms); 0 for the binary form.
    int StorageVersion() const { return FStorageVersion; }

    virtual bool ReadBoolean(QAnyStringView TagName) = 0;
    virtual bool ReadBoolean(QAnyStringView TagName, bool DefaultValue) = 0;
    virtual uint8_t ReadByte(QAnyStringView TagName) = 0;
    virtual uint8_t ReadByte(QAnyStringView TagName, uint8_t DefaultValue) = 0;
    virtual char16_t ReadChar(QAnyStringView TagName) = 0;
    virtual char16_t ReadChar(QAnyStringView TagName, char16_t DefaultValue) = 0;
    virtual TKestrelComp ReadComp(QAnyStringView TagName) = 0;
    virtual TKestrelComp ReadComp(QAnyStringView TagName, TKestrelComp DefaultValue) = 0;
    virtual TKestrelCurrency ReadCurrency(QAnyStringView TagName) = 0;
    virtual TKestrelCurrency ReadCurrency(QAnyStringView TagName, const TKestrelCurrency& DefaultValue) = 0;
    // Clears AList, reads its own fields and then its items, and returns AList. Items must be of
    // the list's GetItemClass.
    virtual TKestrelDataList* ReadDataList(QAnyStringView TagName, TKestrelDataList* AList) = 0;
    // The object read, which may be another than AnObject: store the result. An absent field
    // returns AnObject untouched. AFieldClass is the class the field holds; a stored object of
    // another class raises EKestrelDataObjectReaderError.
    virtual TKestrelDataObject* ReadDataObject(
        QAnyStringView TagName, TKestrelDataObject* AnObject,
        const TKestrelClassInfo& AFieldClass = TKestrelDataObject::StaticClassInfo()) = 0;
    // The object registered under the stored ID, or a new placeholder of the stored class; none
    // for an absent field.
    virtual TKestrelDataObject* ReadDataObjectRef(
        QAnyStringView TagName,
        const TKestrelClassInfo& AFieldClass = TKestrelDataObject::StaticClassInfo()) = 0;
    // Reads the fields into AProperty and returns it; no property raises EKestrelDataObjectReaderError.
    virtual TKestrelDataProperty* ReadDataProperty(QAnyStringView TagName,
                                                   TKestrelDataProperty* AProperty) = 0;
    virtual double ReadDate(QAnyStringView TagName) = 0;
    virtual double ReadDate(QAnyStringView TagName, double DefaultValue) = 0;
    virtual double ReadDateTime(QAnyStringView TagName) = 0;
    virtual double ReadDateTime(QAnyStringView TagName, double DefaultValue) = 0;
    virtual double ReadDouble(QAnyStringView TagName) = 0;
    virtual double ReadDouble(QAnyStringView TagName, double DefaultValue) = 0;
    virtual TKestrelExtended ReadExtended(QAnyStringView TagName) = 0;
    virtual TKestrelExtended ReadExtended(QAnyStringView TagName, const TKestrelExtended& DefaultValue) = 0;
    virtual TKestrelGuid ReadGuid(QAnyStringView TagName) = 0;
    virtual TKestrelGuid ReadGuid(QAnyStringView TagName, const TKestrelGuid& DefaultValue) = 0;
    virtual int64_t ReadInt64(QAnyStringView TagName) = 0;
    virtual int64_t ReadInt64(QAnyStringView TagName, int64_t DefaultValue) = 0;
    virtual int32_t ReadLongInt(QAnyStringView TagName) = 0;
    virtual int32_t ReadLongInt(QAnyStringView TagName, int32_t DefaultValue) = 0;
    virtual uint32_t ReadLongWord(QAnyStringView TagName) = 0;
    virtual uint32_t ReadLongWord(QAnyStringView TagName, uint32_t DefaultValue) = 0;
    virtual TKestrelShortCut ReadShortCut(QAnyStringView TagName) = 0;
    virtual int8_t ReadShortInt(QAnyStringView TagName) = 0;
    virtual int8_t ReadShortInt(QAnyStringView TagName, int8_t DefaultValue) = 0;
    virtual float ReadSingle(QAnyStringView TagName) = 0;
    virtual float ReadSingle(QAnyStringView TagName, float DefaultValue) = 0;
    virtual int16_t ReadSmallInt(QAnyStringView TagName) = 0;
    virtual int16_t ReadSmallInt(QAnyStringView TagName, int16_t DefaultValue) = 0;
    virtual QString ReadString(QAnyStringView TagName) = 0;
    virtual QString ReadString(QAnyStringView TagName, const QString& DefaultValue) = 0;
    // Replaces the content of AnArray with the stored strings and returns it.
    virtual QStringList& ReadStringList(QAnyStringView TagName, QStringList& AnArray) = 0;
    virtual double ReadTime(QAnyStringView TagName) = 0;
    virtual double ReadTime(QAnyStringView TagName, double DefaultValue) = 0;
    virtual TKestrelTimeSpan ReadTimeSpan(QAnyStringView TagName) = 0;
    virtual TKestrelTimeSpan ReadTimeSpan(QAnyStringView TagName, const TKestrelTimeSpan& DefaultValue) = 0;
    virtual uint16_t ReadWord(QAnyStringView TagName) = 0;
    virtual uint16_t ReadWord(QAnyStringView TagName, uint16_t DefaultValue) = 0;
    // The drawing values to use from then on (the stored ones).
    virtual TKestrelBrush ReadVCLBrush(QAnyStringView TagName, const TKestrelBrush& ABrush) = 0;
    virtual TKestrelColor ReadVCLColor(QAnyStringView TagName) = 0;
    virtual TKestrelColor ReadVCLColor(QAnyStringView TagName, const TKestrelColor& DefaultValue) = 0;
    virtual TKestrelFont ReadVCLFont(QAnyStringView TagName, const TKestrelFont& AFont) = 0;
    // A graphic of the class AGraphicClass with the stored bytes; none when none is stored.
    virtual std::optional<TKestrelGraphic> ReadVCLGraphic(QAnyStringView TagName,
                                                          const QString& AGraphicClass,
                                                          const std::optional<TKestrelGraphic>& AGraphic) = 0;
    virtual TKestrelPen ReadVCLPen(QAnyStringView TagName, const TKestrelPen& APen) = 0;

    // ReadDataObject and ReadDataObjectRef typed by the field: the stored object must be a T.
    template <class T>
    T* ReadDataObject(QAnyStringView TagName, T* AnObject) {
        return static_cast<T*>(ReadDataObject(TagName, AnObject, T::StaticClassInfo()));
    }
    template <class T>
    T* ReadDataObjectRef(QAnyStringView TagName) {
        return static_cast<T*>(ReadDataObjectRef(TagName, T::StaticClassInfo()));
    }

protected:
    void SetStorageVersion(int Value) { FStorageVersion = Value; }

    // The shared steps of every format, used once a format has taken the stored class name and ID.

    // The class registered for the storage's class under the stored name; an empty or unregistered
    // name raises EKestrelDataObjectReaderError.
    TKestrelDataClass GetDataClass(const QString& AClassName) const;

    // Finds the object registered under AnID or creates it (with the storage as owner), and reads
    // its fields through ReadFields(object). AClass is the class a format looked up already, or
    // none to look it up only when the object must be created. A found object must be of the
    // stored class and either AnObject or an unadopted placeholder, else it would be owned twice.
    // If reading raises, an object created here is freed and AnObject is left as it was;
    // otherwise AnObject, when it is not the result, is freed.
    template <class TReadFields>
    TKestrelDataObject* ResolveDataObject(const QString& AClassName, TKestrelDataClass AClass,
                                          const TKestrelGuid& AnID, TKestrelDataObject* AnObject,
                                          const TKestrelClassInfo& AFieldClass, TReadFields&& ReadFields) {
        TKestrelDataObject* Result = FindOwnedObject(AClassName, AnID, AnObject, AFieldClass);
        TKestrelDataObject* Created = nullptr;
        // A placeholder is taken before its fields are read, so that none of them can claim it too.
        const bool Adopting = Result && TakePlaceholder(Result);
        if (!Result) {
            Created = Result = CreateObject(AClass ? *AClass : *GetDataClass(AClassName), AnID, AFieldClass);
        }
        try {
            const TNesting Nesting(*this);
            ReadFields(*Result);
        } catch (...) {
            Abandon(Created, Adopting ? Result : nullptr);
            throw;
        }
        if (AnObject && AnObject != Result) {
            KestrelFree(AnObject);
        }
        return Result;
    }

    // The object registered under AnID (of the stored class), or a new placeholder of AClass (or
    // of the class registered under AClassName) owned by the storage.
    TKestrelDataObject* ResolveDataObjectRef(const QString& AClassName, TKestrelDataClass AClass,
                                             const TKestrelGuid& AnID, const TKestrelClassInfo& AFieldClass);

    // Adds an item that was read to AList. If Add raises, an object that nothing owns yet goes back
    // to the storage's placeholders so that it is freed with the storage.
    void AddListItem(TKestrelDataList& AList, TKestrelDataObject* AnItem);

    // EKestrelDataObjectReaderError with the storage's "Objektinstanz darf nicht NIL sein."
    [[noreturn]] static void RaiseNilProperty();

private:
    // Objects inside objects, as deep as a file may nest them before the stack runs out.
    static constexpr int MaxNesting = 256;
    class TNesting {
    public:
        explicit TNesting(TKestrelDataObjectReader& AReader);
        ~TNesting() { --FReader.FNesting; }
        TNesting(const TNesting&) = delete;
        TNesting& operator=(const TNesting&) = delete;

    private:
        TKestrelDataObjectReader& FReader;
    };

    TKestrelDataObject* FindOwnedObject(const QString& AClassName, const TKestrelGuid& AnID,
                                        const TKestrelDataObject* AnObject,
                                        const TKestrelClassInfo& AFieldClass) const;
    TKestrelDataObject* FindObject(const QString& AClassName, const TKestrelGuid& AnID,
                                   const TKestrelClassInfo& AFieldClass) const;
    TKestrelDataObject* CreateObject(const TKestrelDataClassInfo& AClass, const TKestrelGuid& AnID,
                                     const TKestrelClassInfo& AFieldClass) const;
    // Takes a placeholder out of the storage's care; false for any other object.
    bool TakePlaceholder(TKestrelDataObject* AnObject);
    // After a failed read: frees the object made for it and gives a taken placeholder back.
    void Abandon(TKestrelDataObject* ACreated, TKestrelDataObject* APlaceholder);

    TKestrelDataStorage* FStorage;
    int FStorageVersion = 0;
    int FNesting = 0;
    // The classes found so far: a file names the same few classes over and over, in turns.
    mutable QHash<QString, TKestrelDataClass> FClasses;

protected:
    // Texts of one load that repeat are held once.
    TKestrelStringPool FStrings;
};

// The reading operations of a concrete reader, declared once for every form.
#define KESTREL_DATA_OBJECT_READER_OVERRIDES                                                                \
    bool ReadBoolean(QAnyStringView TagName) override;                                                      \
    bool ReadBoolean(QAnyStringView TagName, bool DefaultValue) override;                                   \
    uint8_t ReadByte(QAnyStringView TagName) override;                                                      \
    uint8_t ReadByte(QAnyStringView TagName, uint8_t DefaultValue) override;                                \
    char16_t ReadChar(QAnyStringView TagName) override;                                                     \
    char16_t ReadChar(QAnyStringView TagName, char16_t DefaultValue) override;                              \
    TKestrelComp ReadComp(QAnyStringView TagName) override;                                                 \
    TKestrelComp ReadComp(QAnyStringView TagName, TKestrelComp DefaultValue) override;                      \
    TKestrelCurrency ReadCurrency(QAnyStringView TagName) override;                                         \
    TKestrelCurrency ReadCurrency(QAnyStringView TagName, const TKestrelCurrency& DefaultValue) override;   \
    TKestrelDataList* ReadDataList(QAnyStringView TagName, TKestrelDataList* AList) override;               \
    TKestrelDataObject* ReadDataObject(QAnyStringView TagName, TKestrelDataObject* AnObject,                \
                                       const TKestrelClassInfo& AFieldClass) override;                      \
    TKestrelDataObject* ReadDataObjectRef(QAnyStringView TagName, const TKestrelClassInfo& AFieldClass)     \
        override;                                                                                           \
    TKestrelDataProperty* ReadDataProperty(QAnyStringView TagName, TKestrelDataProperty* AProperty)         \
        override;                                                                                           \
    double ReadDate(QAnyStringView TagName) override;                                                       \
    double ReadDate(QAnyStringView TagName, double DefaultValue) override;                                  \
    double ReadDateTime(QAnyStringView TagName) override;                                                   \
    double ReadDateTime(QAnyStringView TagName, double DefaultValue) override;                              \
    double ReadDouble(QAnyStringView TagName) override;                                                     \
    double ReadDouble(QAnyStringView TagName, double DefaultValue) override;                                \
    TKestrelExtended ReadExtended(QAnyStringView TagName) override;                                         \
    TKestrelExtended ReadExtended(QAnyStringView TagName, const TKestrelExtended& DefaultValue) override;   \
    TKestrelGuid ReadGuid(QAnyStringView TagName) override;                                                 \
    TKestrelGuid ReadGuid(QAnyStringView TagName, const TKestrelGuid& DefaultValue) override;               \
    int64_t ReadInt64(QAnyStringView TagName) override;                                                     \
    int64_t ReadInt64(QAnyStringView TagName, int64_t DefaultValue) override;                               \
    int32_t ReadLongInt(QAnyStringView TagName) override;                                                   \
    int32_t ReadLongInt(QAnyStringView TagName, int32_t DefaultValue) override;                             \
    uint32_t ReadLongWord(QAnyStringView TagName) override;                                                 \
    uint32_t ReadLongWord(QAnyStringView TagName, uint32_t DefaultValue) override;                          \
    TKestrelShortCut ReadShortCut(QAnyStringView TagName) override;                                         \
    int8_t ReadShortInt(QAnyStringView TagName) override;                                                   \
    int8_t ReadShortInt(QAnyStringView TagName, int8_t DefaultValue) override;                              \
    float ReadSingle(QAnyStringView TagName) override;                                                      \
    float ReadSingle(QAnyStringView TagName, float DefaultValue) override;                                  \
    int16_t ReadSmallInt(QAnyStringView TagName) override;                                                  \
    int16_t ReadSmallInt(QAnyStringView TagName, int16_t DefaultValue) override;                            \
    QString ReadString(QAnyStringView TagName) override;                                                    \
    QString ReadString(QAnyStringView TagName, const QString& DefaultValue) override;                       \
    QStringList& ReadStringList(QAnyStringView TagName, QStringList& AnArray) override;                     \
    double ReadTime(QAnyStringView TagName) override;                                                       \
    double ReadTime(QAnyStringView TagName, double DefaultValue) override;                                  \
    TKestrelTimeSpan ReadTimeSpan(QAnyStringView TagName) override;                                         \
    TKestrelTimeSpan ReadTimeSpan(QAnyStringView TagName, const TKestrelTimeSpan& DefaultValue) override;   \
    uint16_t ReadWord(QAnyStringView TagName) override;                                                     \
    uint16_t ReadWord(QAnyStringView TagName, uint16_t DefaultValue) override;                              \
    TKestrelBrush ReadVCLBrush(QAnyStringView TagName, const TKestrelBrush& ABrush) override;               \
    TKestrelColor ReadVCLColor(QAnyStringView TagName) override;                                            \
    TKestrelColor ReadVCLColor(QAnyStringView TagName, const TKestrelColor& DefaultValue) override;         \
    TKestrelFont ReadVCLFont(QAnyStringView TagName, const TKestrelFont& AFont) override;                   \
    std::optional<TKestrelGraphic> ReadVCLGraphic(QAnyStringView TagName, const QString& AGraphicClass,     \
                                                  const std::optional<TKestrelGraphic>& AGraphic) override; \
    TKestrelPen ReadVCLPen(QAnyStringView TagName, const TKestrelPen& APen) override;

// ---------------------------------------------------------------------------------------------
// Binary form: the values in WriteData order, little-endian, without names, tags or header.

class TKestrelDataObjectBinWriter : public TKestrelDataObjectWriter {
public:
    // Writes from the stream's current position; each value goes to the stream at once.
    TKestrelDataObjectBinWriter(TKestrelDataStorage* AStorage, TKestrelStream& AStream);
    ~TKestrelDataObjectBinWriter() override;

    KESTREL_DATA_OBJECT_WRITER_OVERRIDES

private:
    std::unique_ptr<TKestrelStreamWriter> FStreamWriter;
};

class TKestrelDataObjectBinReader : public TKestrelDataObjectReader {
public:
    // Reads from the stream's current position, each value straight from the stream; bytes after
    // the tree are left alone.
    TKestrelDataObjectBinReader(TKestrelDataStorage* AStorage, TKestrelStream& AStream);
    ~TKestrelDataObjectBinReader() override;

    using TKestrelDataObjectReader::ReadDataObject;
    using TKestrelDataObjectReader::ReadDataObjectRef;

    KESTREL_DATA_OBJECT_READER_OVERRIDES

private:
    // Presence, class name (checked against the registry) and ID of an object or reference; false
    // for an absent field.
    bool ReadObjectHeader(QString& AClassName, TKestrelDataClass& AClass, TKestrelGuid& AnID);
    // Makes room in the list (and for an owning list in the object registry) for the stored count.
    void ReserveForItems(TKestrelDataList& AList, int32_t Count);

    std::unique_ptr<TKestrelStreamReader> FStreamReader;
    // The registered class names met so far and their classes: every object stores its class
    // name, and comparing it in place with these spares a string and a lookup.
    static constexpr qsizetype MaxKnownClasses = 32;
    QStringList FKnownClassNames;
    std::vector<TKestrelDataClass> FKnownClasses;
};
