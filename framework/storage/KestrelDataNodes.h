#pragma once

// The nodes of a data tree: objects, properties and lists, their class records and events.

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
