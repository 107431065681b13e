/*
 * Checks a tree in which a storage owns a catalog list and the list owns its entries, by comparing
 * recorded events, the modified flag, the ID registry and the DoDelete count with exact
 * expectations. The fixture gives its tests a fresh storage with a recorder attached; Fill adds
 * entries and wipes the traces of doing so, then the test acts and takes the events that followed.
 * Taking empties the recorder, so a second take sees just what came later.
 */
#include "KestrelDataStorage.h"

#include "KestrelStorageTestClasses.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace KestrelStorageTest;

namespace {

class DataStorageTest : public ::testing::Test {
protected:
    // The fixture's members, FStorage among them, exist before SetUp runs. The DoDelete counter
    // outlives a single test and has to restart from zero.
    void SetUp() override {
        RegisterCatalogClasses();
        DoDeleteCount() = 0;
    }
    // The storage goes before the recorder that listens to it.
    void TearDown() override { FStorage.reset(); }

    // A storage whose list holds entries with the given tokens, unmodified, with a recorder.
    void Fill(std::initializer_list<const char*> Tokens) {
        for (const char* Token : Tokens) {
            FStorage->AddCatalog(QString::fromUtf8(Token));
        }
        // Adding has marked the storage modified and recorded create, insert and update events;
        // dropping both leaves a test with the effects of its own calls.
        FStorage->SetModified(false);
        FEvents.Take();
    }
    QStringList Tokens() const {
        QStringList Result;
        for (int Index = 0; Index < List().Count(); ++Index) {
            Result << List().Item(Index)->FToken;
        }
        return Result;
    }
    TCatalogs& List() const { return *FStorage->FCatalogs; }

    TKestrelOwned<TCatalogStorage> FStorage = KestrelMakeOwned<TCatalogStorage>();
    // Binds to *FStorage and so must be declared below it. Members die in reverse order, which
    // would take the recorder first; hence the explicit reset in TearDown.
    TEventRecorder FEvents{*FStorage};
};

TEST_F(DataStorageTest, ConstructionRunsTheMostDerivedHooksInCreatingState) {
    EXPECT_EQ(FStorage->FileName(), "Katalog.qvb");
    EXPECT_EQ(FStorage->FCreateState, TKestrelDataStorageState::dssCreating);
    EXPECT_EQ(FStorage->State(), TKestrelDataStorageState::dssNormal);
    EXPECT_FALSE(FStorage->Modified());
    EXPECT_FALSE(FStorage->HasStorage());
    EXPECT_EQ(FStorage->Storage(), nullptr);
    EXPECT_EQ(List().Storage(), FStorage.get());
}

TEST_F(DataStorageTest, AnObjectMadeInTheTreeIsRegisteredAndAnnouncedBeforeItsCreateData) {
    TCatalog* Catalog = FStorage->AddCatalog("A");
    EXPECT_EQ(FStorage->ObjectRegistry().GetObject(Catalog->ID()), Catalog);
    EXPECT_EQ(Catalog->Owner(), &List());
    // The token is blank in the first two events, hence the trailing and the double space: both
    // fire before the entry has its "A".
    EXPECT_EQ(FEvents.Take(), QStringList({"create ", "insert  at 0", "update TCatalogs"}));
    EXPECT_TRUE(FStorage->Modified());
}

// Registration happens on creation inside a storage, not on joining a list. The list owns this
// catalog, yet the registry does not know it.
TEST_F(DataStorageTest, AnObjectAdoptedLaterIsNotRegistered) {
    TCatalog* Catalog = KestrelCreate<TCatalog>();
    List().Add(Catalog);
    EXPECT_EQ(Catalog->Owner(), &List());
    EXPECT_FALSE(FStorage->ObjectRegistry().ContainsObject(Catalog));
}

TEST_F(DataStorageTest, ClearingAnEmptyListDoesNothing) {
    List().Clear();
    EXPECT_TRUE(FEvents.Take().isEmpty());
    EXPECT_FALSE(FStorage->Modified());
}

// Items go from the end backwards, B at index 1 before A at index 0, and one update closes the
// whole run.
TEST_F(DataStorageTest, ClearingAnOwningListFiresClearThenDestroyPerItemThenUpdate) {
    Fill({"A", "B"});
    List().Clear();
    EXPECT_EQ(FEvents.Take(), QStringList({"clear TCatalogs", "destroy B", "destroy A", "update TCatalogs"}));
    EXPECT_TRUE(FStorage->Modified());
    EXPECT_EQ(FStorage->ObjectRegistry().Count(), 0);
    // A list cleared in normal work deletes its items.
    EXPECT_EQ(DoDeleteCount(), 2);
}

TEST_F(DataStorageTest, DeletingInNormalWorkCallsDoDeleteAfterTheDestroyEvent) {
    Fill({"A", "B"});
    List().Delete(0);
    EXPECT_EQ(FEvents.Take(), QStringList({"delete A at 0", "destroy A", "update TCatalogs"}));
    EXPECT_EQ(DoDeleteCount(), 1);
    EXPECT_EQ(Tokens(), QStringList({"B"}));
}

// FClearState holds the state seen during Clear, which returns to dssNormal afterwards. Three
// objects are freed here, A and B by Clear and C with the storage itself, and the count stays 0,
// whereas clearing just the list counts each item.
TEST_F(DataStorageTest, ObjectsFreedByTheStorageGetNoDoDelete) {
    Fill({"A", "B"});
    FStorage->Clear();
    EXPECT_EQ(FStorage->FClearState, TKestrelDataStorageState::dssClearing);
    EXPECT_EQ(FEvents.Take().last(), "storage clear");
    EXPECT_EQ(FStorage->State(), TKestrelDataStorageState::dssNormal);
    FStorage->AddCatalog("C");
    FStorage.reset();
    EXPECT_EQ(DoDeleteCount(), 0);
}

// Changes to the list also send an update event; Changed on the storage itself sets the flag
// without telling any listener.
TEST_F(DataStorageTest, ChangedOnTheStorageOnlyMarksItModified) {
    FStorage->Changed();
    EXPECT_TRUE(FStorage->Modified());
    EXPECT_TRUE(FEvents.Take().isEmpty());
}

TEST_F(DataStorageTest, ChangedOnANodeWithoutStorageDoesNothing) {
    TKestrelOwned<TCatalog> Loose = KestrelMakeOwned<TCatalog>();
    Loose->Changed();
    EXPECT_FALSE(FStorage->Modified());
    EXPECT_TRUE(FEvents.Take().isEmpty());
}

TEST_F(DataStorageTest, ItemsWithTheSameIdAreOneItemToTheList) {
    TCatalog* First = FStorage->AddCatalog("A");
    TKestrelOwned<TCatalog> Twin(
        static_cast<TCatalog*>(TCatalog::StaticDataClass().Create(nullptr, First->ID())));
    EXPECT_TRUE(First->Equals(Twin.get()));
    EXPECT_EQ(First->GetHashCode(), Twin->GetHashCode());
    EXPECT_EQ(List().IndexOf(Twin.get()), 0);

    // Twin stays with its smart pointer because the list turns it down; had the list taken it,
    // both would free it.
    List().Insert(0, Twin.get());
    EXPECT_EQ(List().Count(), 1);  // Insert refuses a known ID
    // A list made on its own only refers to its items: First still belongs to the catalog list and
    // Twin to its pointer.
    TKestrelDataList References;
    References.Add(First);
    References.Add(Twin.get());
    EXPECT_EQ(References.Count(), 2);  // Add does not look
    EXPECT_EQ(References.IndexOf(Twin.get()), 0);
}

TEST_F(DataStorageTest, DestroyingAnObjectRemovesTheRegistryEntryOfItsId) {
    TCatalog* Registered = FStorage->AddCatalog("A");
    // The registry is keyed by ID alone. A second object with a known ID does not replace the
    // first, but destroying it removes the entry, so the first object, though still alive, can no
    // longer be looked up.
    TCatalog* Twin =
        static_cast<TCatalog*>(TCatalog::StaticDataClass().Create(FStorage.get(), Registered->ID()));
    EXPECT_EQ(FStorage->ObjectRegistry().GetObject(Registered->ID()), Registered);  // the first one stays
    KestrelFree(Twin);
    EXPECT_EQ(FStorage->ObjectRegistry().GetObject(Registered->ID()), nullptr);
}

// Removal closes the gap in a probe run; a slip would lose objects registered after the removed one.
TEST(DataObjectRegistry, KeepsFindingEveryObjectThroughGrowthReservationAndRemovals) {
    std::vector<TKestrelOwned<TKestrelDataObject>> Objects;
    TKestrelDataObjectRegistry Registry;
    for (int Index = 0; Index < 5000; ++Index) {
        Objects.emplace_back(KestrelCreate<TKestrelDataObject>());
        Registry.AddObject(Objects.back().get());
        if (Index == 1000) {
            // Runs with 1001 objects already inside: they must survive the enlargement, and the
            // additions that follow go past the reserved 3000 up to 5000.
            Registry.Reserve(3000);
        }
    }
    std::vector<bool> Removed(Objects.size());
    std::mt19937 Random(7);
    for (int Step = 0; Step < 3000; ++Step) {
        const size_t Index = Random() % Objects.size();
        // An index can be drawn twice, so removing an object that is already gone must do nothing.
        // Survivors are therefore counted from the flags: 3000 draws leave at least 2000 of the
        // 5000, not exactly 2000.
        Registry.RemoveObject(Objects[Index].get());
        Removed[Index] = true;
    }
    int Left = 0;
    for (size_t Index = 0; Index < Objects.size(); ++Index) {
        const TKestrelDataObject* Expected = Removed[Index] ? nullptr : Objects[Index].get();
        ASSERT_EQ(Registry.GetObject(Objects[Index]->ID()), Expected) << Index;
        Left += Removed[Index] ? 0 : 1;
    }
    EXPECT_EQ(Registry.Count(), Left);
    Registry.AddObject(Objects[0].get());
    EXPECT_EQ(Registry.GetObject(Objects[0]->ID()), Objects[0].get());
    Registry.Clear();
    EXPECT_EQ(Registry.Count(), 0);
    EXPECT_EQ(Registry.GetObject(Objects[0]->ID()), nullptr);
}

TEST_F(DataStorageTest, ExtractKeepsTheListAsOwner) {
    Fill({"A", "B"});
    TKestrelOwned<TKestrelDataObject> First(List().Extract(0));
    EXPECT_EQ(First->Owner(), &List());
    EXPECT_EQ(FEvents.Take(), QStringList({"update TCatalogs"}));
    // For a moment both the list and Second own the object. Extract, called on the object itself,
    // takes it out of the list before the pointer frees it.
    TKestrelOwned<TKestrelDataObject> Second(List().GetItem(0));
    Second->Extract();
    EXPECT_TRUE(List().IsEmpty());
}

TEST_F(DataStorageTest, SwapIsTwoMoves) {
    Fill({"A", "B", "C", "D"});
    List().Swap(1, 1);
    EXPECT_TRUE(FEvents.Take().isEmpty());
    // The lower entry moves first, to just before the upper one: A B C D becomes B C A D. Then D
    // goes from 3 to 0, which gives D B C A.
    List().Swap(0, 3);
    EXPECT_EQ(Tokens(), QStringList({"D", "B", "C", "A"}));
    EXPECT_EQ(FEvents.Take(),
              QStringList({"move 0 to 2", "update TCatalogs", "move 3 to 0", "update TCatalogs"}));
    List().Swap(3, 0);
    EXPECT_EQ(Tokens(), QStringList({"A", "B", "C", "D"}));
}

TEST_F(DataStorageTest, MovesByIndexAndByItem) {
    struct TCase {
        const char* Name;
        void (*Act)(TCatalogs&);
        QStringList Expected;
    };
    // Move accepts an index equal to the count as the end: with three entries, 0 to 3 leaves A at
    // index 2. A null item changes nothing.
    const TCase Cases[] = {
        {"to the end", [](TCatalogs& L) { L.Move(0, 3); }, {"B", "C", "A"}},
        {"first", [](TCatalogs& L) { L.MoveToFirstIndex(2); }, {"C", "A", "B"}},
        {"last", [](TCatalogs& L) { L.MoveToLastIndex(0); }, {"B", "C", "A"}},
        {"previous", [](TCatalogs& L) { L.MoveToPrevIndex(L.GetItem(1)); }, {"B", "A", "C"}},
        {"next", [](TCatalogs& L) { L.MoveToNextIndex(L.GetItem(1)); }, {"A", "C", "B"}},
        {"unknown item",
         [](TCatalogs& L) { L.MoveToFirstIndex(static_cast<TKestrelDataObject*>(nullptr)); },
         {"A", "B", "C"}},
    };
    for (const TCase& Case : Cases) {
        // Fill appends, so without this the second case would start with six entries.
        List().Clear();
        Fill({"A", "B", "C"});
        Case.Act(List());
        EXPECT_EQ(Tokens(), Case.Expected) << Case.Name;
    }
}

TEST_F(DataStorageTest, SortedIsAppliedAtOnceWithoutEvents) {
    Fill({"C", "A", "B"});
    struct TByToken {
        void Compare(const TKestrelObject*, const TKestrelObject* A, const TKestrelObject* B, int& Result) {
            Result = static_cast<const TCatalog*>(A)->FToken.compare(static_cast<const TCatalog*>(B)->FToken);
        }
    } ByToken;
    // The comparer has to be in place first, as SetSorted sorts at once. The event refers to
    // ByToken, which must live as long as the list compares.
    List().SetOnCompare(TKestrelCompareEvent(&ByToken, &TByToken::Compare));
    List().SetSorted(true);
    EXPECT_EQ(Tokens(), QStringList({"A", "B", "C"}));
    EXPECT_TRUE(FEvents.Take().isEmpty());
    EXPECT_FALSE(FStorage->Modified());

    // A sorted Add goes before the first equal item.
    auto* Second = KestrelCreate<TCatalog>();
    Second->FToken = "B";
    EXPECT_EQ(List().Add(Second), 1);
    // Unlike SetSorted, a direct Sort announces itself, even though A B B C is already in order.
    List().Sort();
    EXPECT_EQ(FEvents.Take(),
              QStringList({"insert B at 1", "update TCatalogs", "sort TCatalogs", "update TCatalogs"}));
}

TEST_F(DataStorageTest, SetOperationsCompareById) {
    Fill({"A", "B", "C"});
    TKestrelDataList Others;
    Others.Add(List().GetItem(0));
    Others.Add(List().GetItem(2));

    // Copy starts as A B C and shrinks to A C. Up to RemoveAll the results say whether the list
    // changed: Merge finds both entries present and returns false, RemoveAll empties the list and
    // returns true.
    TKestrelDataList Copy;
    EXPECT_TRUE(Copy.AddAll(&List()));
    EXPECT_TRUE(Copy.RetainAll(&Others));
    EXPECT_EQ(Copy.Count(), 2);
    EXPECT_FALSE(Copy.Merge(&Others));
    EXPECT_TRUE(Copy.RemoveAll(&Others));
    EXPECT_TRUE(Copy.IsEmpty());
    EXPECT_FALSE(Copy.AddAll(nullptr));
    EXPECT_TRUE(Copy.InsertAll(0, &Others));
    EXPECT_TRUE(Copy.InsertAll(0, &Others));  // true for a non-empty source, though nothing went in
    EXPECT_EQ(Copy.Count(), 2);
    EXPECT_EQ(Copy.Find(List().GetItem(2)->ID()), List().GetItem(2));
    EXPECT_EQ(Copy.Find(List().GetItem(1)->ID()), nullptr);
}

TEST_F(DataStorageTest, AnIndexOutsideTheListRaisesTheCollectionError) {
    Fill({"A"});
    try {
        List().GetItem(5);
        FAIL();
    } catch (const EKestrelCollectionError& E) {
        EXPECT_EQ(E.Message(), QString::fromUtf8("Listenindex überschreitet das Maximum (5)"));
    }
    // With one entry, index 1 is already too high for Delete. The refused Insert never takes the
    // catalog, so the temporary pointer frees it at the end of the statement.
    EXPECT_THROW(List().Delete(1), EKestrelCollectionError);
    EXPECT_THROW(List().Insert(3, KestrelMakeOwned<TCatalog>().get()), EKestrelCollectionError);
    EXPECT_EQ(Tokens(), QStringList({"A"}));
}

TEST_F(DataStorageTest, AddOfAClassFreesTheObjectWhenAListenerRaises) {
    struct TRaiser {
        void Raise(TKestrelDataStorage*, TKestrelDataObject*, TKestrelDataList*, int) {
            throw EKestrelException("no");
        }
    } Raiser;
    // Kept in a variable so that the same binding can be handed to the removal. It refers to the
    // local Raiser while the storage lives on until TearDown, so it has to go within the test.
    const auto Listener = TKestrelDataListInsertEvent::Bind<&TRaiser::Raise>(&Raiser);
    FStorage->Observer().AddListInsertListener(Listener);
    EXPECT_THROW(FStorage->AddCatalog("A"), EKestrelException);
    FStorage->Observer().RemoveListInsertListener(Listener);
    EXPECT_EQ(List().Count(), 0);
    EXPECT_EQ(FStorage->ObjectRegistry().Count(), 0);
}

TEST_F(DataStorageTest, AssignOfAnOwningListCopiesTheObjects) {
    Fill({"A", "B"});
    TKestrelOwned<TCatalogStorage> Target = KestrelMakeOwned<TCatalogStorage>();
    Target->AddCatalog("X");
    // X makes way for copies of A and B. An owning list cannot share the source's objects, so each
    // copy gets a new ID, the target list as owner and a registry entry there.
    Target->FCatalogs->Assign(&List());
    ASSERT_EQ(Target->FCatalogs->Count(), 2);
    EXPECT_EQ(Target->FCatalogs->Item(1)->FToken, "B");
    EXPECT_NE(Target->FCatalogs->GetItem(1)->ID(), List().GetItem(1)->ID());
    EXPECT_EQ(Target->FCatalogs->GetItem(1)->Owner(), Target->FCatalogs);
    EXPECT_TRUE(Target->ObjectRegistry().ContainsObject(Target->FCatalogs->GetItem(1)));

    Target->FCatalogs->Assign(nullptr);
    Target->FCatalogs->Assign(FStorage.get());
    EXPECT_EQ(Target->FCatalogs->Count(), 2);
}

TEST_F(DataStorageTest, AssignOfAReferencingListTakesTheSourceOrder) {
    Fill({"A", "B", "C", "D"});
    // The lists built here refer to the fixture's entries; this-> is needed because the local List
    // hides the method.
    const auto Refs = [this](const std::vector<int>& Indexes) {
        auto List = std::make_unique<TKestrelDataList>();
        for (const int Index : Indexes) {
            List->Add(this->List().GetItem(Index));
        }
        return List;
    };
    // Each pair is the target's start and the source, as indexes into A B C D. The cases drop and
    // add at once, shrink in reversed order, reorder, fill an empty list and empty a filled one.
    const std::pair<std::vector<int>, std::vector<int>> Cases[] = {
        {{0, 1}, {1, 2}}, {{0, 1, 2}, {2, 1}}, {{1, 2}, {2, 1}}, {{}, {3, 0, 2}}, {{3, 2}, {}}};
    for (const auto& [Start, Source] : Cases) {
        auto Target = Refs(Start);
        const auto Expected = Refs(Source);
        Target->Assign(Expected.get());
        ASSERT_EQ(Target->Count(), Expected->Count());
        for (int Index = 0; Index < Target->Count(); ++Index) {
            EXPECT_EQ(Target->GetItem(Index), Expected->GetItem(Index));
        }
    }
}

TEST_F(DataStorageTest, CloneIsAnUnregisteredCopyWithANewId) {
    TCatalog* Catalog = FStorage->AddCatalog("A");
    Catalog->FDescription = "Text";
    // The clone has no owner, so the smart pointer has to free it.
    TKestrelOwned<TCatalog> Copy(static_cast<TCatalog*>(Catalog->Clone()));
    EXPECT_NE(Copy->ID(), Catalog->ID());
    EXPECT_EQ(Copy->FDescription, "Text");
    EXPECT_EQ(Copy->Owner(), nullptr);
    EXPECT_FALSE(FStorage->ObjectRegistry().ContainsObject(Copy.get()));
    EXPECT_EQ(Copy->ClassInfo().Name, std::string_view("TCatalog"));
}

TEST_F(DataStorageTest, OwnershipQueries) {
    TCatalog* Catalog = FStorage->AddCatalog("A");
    // Ownership is followed upwards through the levels: the catalog's direct owner is the list,
    // and the storage above it counts too.
    EXPECT_TRUE(FStorage->IsOwnerOf(Catalog));
    EXPECT_TRUE(List().IsOwnerOf(Catalog));
    EXPECT_FALSE(Catalog->IsOwnerOf(Catalog));
    EXPECT_FALSE(Catalog->IsOwnerOf(nullptr));
    EXPECT_EQ(Catalog->RootOwner(), FStorage.get());
    EXPECT_TRUE(List().IsOwnerOfOrHasSameOwner(Catalog));

    TKestrelOwned<TCatalog> Loose1 = KestrelMakeOwned<TCatalog>();
    TKestrelOwned<TCatalog> Loose2 = KestrelMakeOwned<TCatalog>();
    // Two objects without an owner count as having the same one, while a null argument still gives
    // false.
    EXPECT_TRUE(Loose1->IsOwnerOfOrHasSameOwner(Loose2.get()));
    EXPECT_FALSE(Loose1->IsOwnerOfOrHasSameOwner(nullptr));
    EXPECT_EQ(Loose1->RootOwner(), nullptr);
}

TEST(DataClassRegistry, KeysAreTheStorageClassAndTheStoredName) {
    RegisterCatalogClasses();
    TKestrelDataClassRegistry& Registry = DataClassRegistry();
    EXPECT_EQ(Registry.GetClass(TCatalogStorage::StaticClassInfo(), "TCatalog"),
              &TCatalog::StaticDataClass());
    EXPECT_EQ(Registry.GetClass(TCatalogStorage::StaticClassInfo(), "tcatalog"), nullptr);
    // The exact class of the storage counts, not its ancestors.
    EXPECT_EQ(Registry.GetClass(TOtherStorage::StaticClassInfo(), "TCatalog"), nullptr);
    EXPECT_TRUE(Registry.ContainsClass(TCatalogStorage::StaticClassInfo(), TCatalog::StaticDataClass()));

    Registry.AddClass(TOtherStorage::StaticClassInfo(), TOtherCatalog::StaticDataClass());
    // Registering a pair again is allowed and does not stack: the single removal below is enough
    // to make it disappear.
    Registry.AddClass(TOtherStorage::StaticClassInfo(), TOtherCatalog::StaticDataClass());
    EXPECT_EQ(Registry.GetClass(TOtherStorage::StaticClassInfo(), "TOtherCatalog"),
              &TOtherCatalog::StaticDataClass());
    Registry.RemoveClass(TOtherStorage::StaticClassInfo(), TOtherCatalog::StaticDataClass());
    EXPECT_FALSE(Registry.ContainsClass(TOtherStorage::StaticClassInfo(), TOtherCatalog::StaticDataClass()));
}

TEST(DataClassInfo, MakesInstancesOfItsVeryClass) {
    const TKestrelGuid ID = TKestrelGuid::NewGuid();
    // The static type is just the base class; the class description decides what is built, and the
    // given ID is taken over unchanged.
    TKestrelOwned<TKestrelDataObject> Object(TOtherCatalog::StaticDataClass().Create(nullptr, ID));
    EXPECT_EQ(Object->ID(), ID);
    EXPECT_EQ(Object->StorageClassName(), "TOtherCatalog");
    EXPECT_EQ(Object->DataClass(), &TOtherCatalog::StaticDataClass());
    EXPECT_NE(dynamic_cast<TOtherCatalog*>(Object.get()), nullptr);
}

}  // namespace
