/*
 * Gives storage tests a small model whose path through creation, clearing, writing, reading and
 * destruction can be watched. The storage creates its list in CreateData and passes it to the
 * reader and writer, while the entries handle their own two strings. The class registration has to
 * run before a test relies on entries being created by class for this storage. A recorder hooks
 * itself to the storage's observer and turns each event into a line of text, so that a test can
 * compare whole sequences.
 */
#pragma once

// Small data classes for the storage tests: a catalog entry with two strings under a storage that
// holds one owning catalog list, and an observer that records every event it hears.

#include "KestrelDataStorage.h"

#include <QString>
#include <QStringList>

#include <utility>

#include <ostream>

// Readable test failures for texts.
inline void PrintTo(const QString& AText, std::ostream* AStream) {
    *AStream << '"' << AText.toStdString() << '"';
}

namespace KestrelStorageTest {

// Counts DoDelete calls over all catalog entries.
inline int& DoDeleteCount() {
    // A static in an inline function is one object for the whole program. Nothing here resets it,
    // so a test has to set it through the reference or compare against an earlier value.
    static int Count = 0;
    return Count;
}

class TCatalog : public TKestrelDataObject {
    KESTREL_DATA_CLASS(TCatalog, TKestrelDataObject)

public:
    QString FToken;
    QString FDescription;

    void ClearData() override {
        inherited::ClearData();
        FToken.clear();
        FDescription.clear();
    }
    // The names must match those in ReadData, or a saved value is not found again.
    void WriteData(TKestrelDataObjectWriter& AWriter) const override {
        inherited::WriteData(AWriter);
        AWriter.WriteString("Token", FToken);
        AWriter.WriteString("Description", FDescription);
    }
    void ReadData(TKestrelDataObjectReader& AReader) override {
        inherited::ReadData(AReader);
        FToken = AReader.ReadString("Token", FToken);
        FDescription = AReader.ReadString("Description", FDescription);
    }
    // A null or an object of an unrelated class leaves the entry unchanged, since the cast yields
    // null. A TOtherCatalog is accepted, being derived from TCatalog. Just the two strings are
    // copied here.
    void Assign(const TKestrelObject* AnObject) override {
        if (const auto* Source = dynamic_cast<const TCatalog*>(AnObject)) {
            FToken = Source->FToken;
            FDescription = Source->FDescription;
        }
    }
    // Counts the call and does nothing else, so a test can tell that the hook ran and how often.
    void DoDelete() override { ++DoDeleteCount(); }
};

// A catalog entry of another class, for the class checks of the readers.
class TOtherCatalog : public TCatalog {
    // Adds no data of its own; it differs from its base by class information alone, and casts to
    // TCatalog still hold for it.
    KESTREL_DATA_CLASS(TOtherCatalog, TCatalog)
};

class TCatalogs : public TKestrelDataList {
    KESTREL_CLASS(TCatalogs, TKestrelDataList)

public:
    using TKestrelDataList::TKestrelDataList;

    // Item below casts without a check, so it relies on the list holding nothing but TCatalog and
    // classes derived from it.
    const TKestrelClassInfo& GetItemClass() const override { return TCatalog::StaticClassInfo(); }
    TCatalog* Item(int Index) const { return static_cast<TCatalog*>(GetItem(Index)); }
};

// A storage holding one owning catalog list; it notes the state its hooks ran in.
class TCatalogStorage : public TKestrelDataStorage {
    KESTREL_CLASS(TCatalogStorage, TKestrelDataStorage)

public:
    // Null until CreateData has run and again after DestroyData; the hooks in between use it
    // without a check.
    TCatalogs* FCatalogs = nullptr;
    // Both notes start as dssNormal, so any other state found in them was put there by a hook.
    TKestrelDataStorageState FCreateState = TKestrelDataStorageState::dssNormal;
    TKestrelDataStorageState FClearState = TKestrelDataStorageState::dssNormal;

    void CreateData() override {
        inherited::CreateData();
        // Read after the inherited call, so this is the state that the base class has set up by
        // then.
        FCreateState = State();
        // The flag true makes the list own its entries. The list must exist before ClearData,
        // which calls it.
        FCatalogs = KestrelCreate<TCatalogs>(this, true);
        ClearData();
    }
    // Undoes CreateData in reverse: first the list, then what the base class holds.
    void DestroyData() override {
        KestrelFree(FCatalogs);
        FCatalogs = nullptr;
        inherited::DestroyData();
    }
    void ClearData() override {
        inherited::ClearData();
        // Overwritten by each clear. As CreateData calls ClearData too, the value after creation
        // is the state seen during creation.
        FClearState = State();
        FCatalogs->Clear();
    }
    void WriteData(TKestrelDataObjectWriter& AWriter) const override {
        inherited::WriteData(AWriter);
        // Stored under the same name that ReadData asks for.
        AWriter.WriteDataList("Catalogs", FCatalogs);
    }
    void ReadData(TKestrelDataObjectReader& AReader) override {
        inherited::ReadData(AReader);
        AReader.ReadDataList("Catalogs", FCatalogs);
    }
    QString GetDefaultFileName() const override { return QStringLiteral("Katalog.qvb"); }

    TCatalog* AddCatalog(const QString& AToken) {
        // The list creates the entry from the class it is given, which is why the cast holds. The
        // token is set after Add returns, so a listener called during Add sees an entry with an
        // empty token.
        auto* Catalog = static_cast<TCatalog*>(FCatalogs->Add(TCatalog::StaticDataClass()));
        Catalog->FToken = AToken;
        return Catalog;
    }
};

// A second storage class: classes registered for the first are unknown to it.
class TOtherStorage : public TCatalogStorage {
    // Inherits the data and hooks unchanged; what matters is that the registry gets a different
    // storage class to look up.
    KESTREL_CLASS(TOtherStorage, TCatalogStorage)
};

inline void RegisterCatalogClasses() {
    // Both entry classes are registered for TCatalogStorage and none for TOtherStorage, which its
    // tests depend on.
    DataClassRegistry().AddClass(TCatalogStorage::StaticClassInfo(), TCatalog::StaticDataClass());
    DataClassRegistry().AddClass(TCatalogStorage::StaticClassInfo(), TOtherCatalog::StaticDataClass());
}

// The name of a node in the event log: a catalog entry's token, otherwise its class name.
inline QString NameOf(const TKestrelAbstractDataObject* AnObject) {
    // The cast of a null pointer gives null, so "none" is reached safely at the end. Entries of
    // derived classes are named by token too.
    if (const auto* Catalog = dynamic_cast<const TCatalog*>(AnObject)) {
        return Catalog->FToken;
    }
    return AnObject ? AnObject->ClassName() : QStringLiteral("none");
}

// Listens to every kind of a storage's observer and logs what it hears.
class TEventRecorder {
public:
    QStringList FLog;

    // The events are bound to this object's address and nothing here removes them, so the recorder
    // must stay where it is and outlive the last event of the storage.
    explicit TEventRecorder(TKestrelDataStorage& AStorage) : FStorage(AStorage) {
        TKestrelDataObserver& Observer = AStorage.Observer();
        Observer.AddListInsertListener(TKestrelDataListInsertEvent::Bind<&TEventRecorder::ListInsert>(this));
        Observer.AddListDeleteListener(TKestrelDataListDeleteEvent::Bind<&TEventRecorder::ListDelete>(this));
        Observer.AddListClearListener(TKestrelDataListClearEvent::Bind<&TEventRecorder::ListClear>(this));
        Observer.AddListMoveListener(TKestrelDataListMoveEvent::Bind<&TEventRecorder::ListMove>(this));
        Observer.AddListSortListener(TKestrelDataListSortEvent::Bind<&TEventRecorder::ListSort>(this));
        Observer.AddObjectCreateListener(
            TKestrelDataObjectCreateEvent::Bind<&TEventRecorder::ObjectCreate>(this));
        Observer.AddObjectDestroyListener(
            TKestrelDataObjectDestroyEvent::Bind<&TEventRecorder::ObjectDestroy>(this));
        Observer.AddObjectUpdateListener(
            TKestrelDataObjectUpdateEvent::Bind<&TEventRecorder::ObjectUpdate>(this));
        Observer.AddStorageClearListener(
            TKestrelDataStorageClearEvent::Bind<&TEventRecorder::StorageClear>(this));
        Observer.AddStorageLoadListener(
            TKestrelDataStorageLoadEvent::Bind<&TEventRecorder::StorageLoad>(this));
        Observer.AddStorageSaveListener(
            TKestrelDataStorageSaveEvent::Bind<&TEventRecorder::StorageSave>(this));
        Observer.AddStorageSaveAsListener(
            TKestrelDataStorageSaveAsEvent::Bind<&TEventRecorder::StorageSaveAs>(this));
    }

    // The log so far, emptied.
    QStringList Take() { return std::exchange(FLog, {}); }

private:
    void Log(TKestrelDataStorage* AStorage, const QString& Entry) {
        // An event from another storage gets a prefix, so a test comparing the log with the
        // expected lines fails instead of accepting it.
        FLog << (AStorage == &FStorage ? Entry : QStringLiteral("wrong storage: ") + Entry);
    }
    void ListInsert(TKestrelDataStorage* S, TKestrelDataObject* O, TKestrelDataList*, int I) {
        // An entry with token "a" added to an empty list is logged as "insert a at 0".
        Log(S, QStringLiteral("insert %1 at %2").arg(NameOf(O)).arg(I));
    }
    void ListDelete(TKestrelDataStorage* S, TKestrelDataObject* O, TKestrelDataList*, int I) {
        Log(S, QStringLiteral("delete %1 at %2").arg(NameOf(O)).arg(I));
    }
    // A list is no catalog entry, so NameOf gives its class name here.
    void ListClear(TKestrelDataStorage* S, TKestrelDataList* L) { Log(S, "clear " + NameOf(L)); }
    void ListMove(TKestrelDataStorage* S, TKestrelDataList*, int Cur, int New) {
        Log(S, QStringLiteral("move %1 to %2").arg(Cur).arg(New));
    }
    void ListSort(TKestrelDataStorage* S, TKestrelDataList* L) { Log(S, "sort " + NameOf(L)); }
    void ObjectCreate(TKestrelDataStorage* S, TKestrelAbstractDataObject* O) {
        Log(S, "create " + NameOf(O));
    }
    void ObjectDestroy(TKestrelDataStorage* S, TKestrelAbstractDataObject* O) {
        Log(S, "destroy " + NameOf(O));
    }
    void ObjectUpdate(TKestrelDataStorage* S, TKestrelAbstractDataObject* O) {
        Log(S, "update " + NameOf(O));
    }
    void StorageClear(TKestrelDataStorage* S) { Log(S, QStringLiteral("storage clear")); }
    void StorageLoad(TKestrelDataStorage* S) { Log(S, QStringLiteral("storage load")); }
    void StorageSave(TKestrelDataStorage* S) { Log(S, QStringLiteral("storage save")); }
    void StorageSaveAs(TKestrelDataStorage* S) { Log(S, QStringLiteral("storage save as")); }

    // Kept as a reference for comparing addresses in Log; the recorder does not own the storage.
    TKestrelDataStorage& FStorage;
};

}  // namespace KestrelStorageTest
