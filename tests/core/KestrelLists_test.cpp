/*
 * Checks an array-backed and a linked list against one set of typed tests, then covers array
 * capacity and the iterators' error cases separately. Tests fill a list with integer-valued items,
 * act on it, and compare a snapshot of its values with the expected order. Ownership runs through
 * all of this: a list built without an argument frees what it still holds when destroyed, while
 * one built with false only borrows. The shared counter TCountedItem::Live makes frees and leaks
 * visible, and stack items or owning holders stand in for callers that keep their objects.
 */
#include "KestrelLists.h"
#include "KestrelSets.h"
#include "KestrelTestItems.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace {

// Absent entries show up as -1, so a snapshot tells an empty slot from an item as long as test
// values stay non-negative.
std::vector<int> Values(const TKestrelAbstractList& List) {
    std::vector<int> Result;
    for (int I = 0; I < List.Count(); ++I) {
        Result.push_back(List.GetItem(I) ? ValueOf(List.GetItem(I)) : -1);
    }
    return Result;
}

// Items go through Add, so on a sorted list they land in sort order rather than in the order
// given, and a duplicate mode set earlier applies to them.
template <class TList>
void Fill(TList& List, std::initializer_list<int> ItemValues) {
    for (const int V : ItemValues) {
        List.Add(Item(V));
    }
}

// The behaviour that every list shares, run on both kinds of storage.
template <class TList>
class KestrelListTest : public TCountedItemTest {};

using ListKinds = ::testing::Types<TKestrelArrayList, TKestrelLinkedList>;
// Runs each TYPED_TEST below once per storage kind, with TypeParam naming the list class, so those
// bodies must give the same result on both or branch on the type.
TYPED_TEST_SUITE(KestrelListTest, ListKinds);

TYPED_TEST(KestrelListTest, PositionsAndIndexErrors) {
    TypeParam List;
    Fill(List, {10, 20, 30, 40, 50});
    // An index equal to Count is valid for Insert and appends: with five items, position 5 is the
    // new end.
    List.Insert(5, Item(60));
    List.Insert(0, Item(0));
    EXPECT_EQ(Values(List), (std::vector<int>{0, 10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(ValueOf(List.First()), 0);
    EXPECT_EQ(ValueOf(List.Last()), 60);

    // The number in the message is the rejected index, not the highest valid one: seven items
    // allow 0 to 6, and asking for 7 reports 7.
    const char* Message = "Listenindex überschreitet das Maximum (7)";
    ExpectError<EKestrelCollectionError>([&] { List.GetItem(7); }, Message);
    ExpectError<EKestrelCollectionError>([&] { List.Delete(7, true); }, Message);
    // An iterator position lies between items, so 7 would still be accepted here as the end, and 8
    // is the first one out of range.
    ExpectError<EKestrelCollectionError>([&] { List.CreateListIterator(8); },
                                         "Listenindex überschreitet das Maximum (8)");
    ExpectError<EKestrelCollectionError>([&] { List.Insert(-1, nullptr); },
                                         "Listenindex überschreitet das Maximum (-1)");
    EXPECT_EQ(List.Count(), 7);

    TypeParam Empty;
    EXPECT_EQ(Empty.First(), nullptr);
    EXPECT_EQ(Empty.Last(), nullptr);
}

TYPED_TEST(KestrelListTest, SearchesByEqualsAndAbsentEntries) {
    TypeParam List;
    Fill(List, {1, 2, 1});
    List.Insert(1, nullptr);
    List.Add(nullptr);  // 1, none, 2, 1, none
    // The probes are separate objects that were never added, so a hit proves that the search
    // compares by equality and not by address.
    const TCountedItem One(1);
    const TCountedItem Three(3);
    EXPECT_EQ(List.IndexOf(&One), 0);
    EXPECT_EQ(List.LastIndexOf(&One), 3);
    EXPECT_EQ(List.IndexOf(&Three), -1);
    EXPECT_EQ(List.IndexOf(nullptr), 1);
    EXPECT_EQ(List.LastIndexOf(nullptr), 4);
    EXPECT_TRUE(List.Contains(nullptr));

    // The returned null would look the same if nothing had been removed; the snapshot on the next
    // line is what proves that index 1 went and the later absent entry stayed.
    EXPECT_EQ(List.Remove(nullptr, false), nullptr);  // the first absent entry
    EXPECT_EQ(Values(List), (std::vector<int>{1, 2, 1, -1}));
    List.Pack();
    EXPECT_EQ(Values(List), (std::vector<int>{1, 2, 1}));
    EXPECT_FALSE(List.Contains(nullptr));
}

TYPED_TEST(KestrelListTest, SortedAddUnderTheDuplicateModes) {
    struct {
        TDuplicates Mode;
        bool Added;
        int Index;
    } const Cases[] = {
        {TDuplicates::dupAccept, true, 1},
        {TDuplicates::dupIgnore, false, 1},
    };
    for (const auto& Case : Cases) {
        TypeParam List;
        List.SetDuplicates(Case.Mode);
        Fill(List, {1, 2, 2, 3});  // A, B, B, C
        List.SetSorted(true);
        // The holder keeps the new item until the list has accepted it. When dupIgnore refuses it,
        // the caller still owns it and the holder frees it; Index then reports position 1, where
        // an equal item already sits.
        TKestrelOwned<TCountedItem> NewB(Item(2, "new"));
        int Index = -1;
        EXPECT_EQ(List.Add(NewB.get(), Index), Case.Added);
        EXPECT_EQ(Index, Case.Index);
        if (Case.Added) {
            EXPECT_EQ(List.GetItem(1), NewB.release());  // before the existing Bs
            EXPECT_EQ(List.Count(), 5);
        } else {
            EXPECT_EQ(List.Count(), 4);
        }
    }

    TypeParam List;
    List.SetDuplicates(TDuplicates::dupError);
    List.SetSorted(true);
    Fill(List, {3, 1, 2});
    // A refused item must stay with the caller: this one lives on the stack, so a list that kept
    // or freed it would break the test.
    TCountedItem Duplicate(2);
    ExpectError<EKestrelCollectionError>([&] { List.Add(&Duplicate); },
                                         "Keine Duplikate in der Liste erlaubt.");
    EXPECT_EQ(Values(List), (std::vector<int>{1, 2, 3}));
}

TYPED_TEST(KestrelListTest, SortIsTheUnstableQuicksort) {
    TypeParam List;
    // The three items are equal in value, so only their names can reveal how sorting reorders
    // them.
    List.Add(Item(1, "a"));
    List.Add(Item(1, "b"));
    List.Add(Item(1, "c"));
    List.Sort();  // every item equal: the outer pair is exchanged
    EXPECT_EQ(NameOf(List.GetItem(0)), "c");
    EXPECT_EQ(NameOf(List.GetItem(1)), "b");
    EXPECT_EQ(NameOf(List.GetItem(2)), "a");

    TypeParam Big;
    for (int I = 0; I < 200; ++I) {
        // Gives a scrambled but repeatable sequence, starting 0, 41, 82, 22. The 200 items share
        // 101 possible remainders, so the sort also meets many duplicates.
        Big.Add(Item((I * 7919) % 101));
    }
    Big.SetSorted(true);
    EXPECT_TRUE(Big.Sorted());
    const std::vector<int> Sorted = Values(Big);
    EXPECT_TRUE(std::is_sorted(Sorted.begin(), Sorted.end()));
}

TYPED_TEST(KestrelListTest, MoveToTheEndBothWays) {
    // Both 2, the last index, and 3, the count, are accepted as targets and mean the end.
    for (const int NewIndex : {2, 3}) {
        TypeParam List;
        Fill(List, {1, 2, 3});
        List.Move(0, NewIndex);
        EXPECT_EQ(Values(List), (std::vector<int>{2, 3, 1})) << NewIndex;
    }
    TypeParam List;
    Fill(List, {1, 2, 3});
    List.Move(2, 0);
    EXPECT_EQ(Values(List), (std::vector<int>{3, 1, 2}));
}

TYPED_TEST(KestrelListTest, MoveNeverLosesTheItem) {
    TypeParam List;
    Fill(List, {1, 2, 3});
    ExpectError<EKestrelCollectionError>([&] { List.Move(0, 4); },
                                         "Listenindex überschreitet das Maximum (4)");
    EXPECT_EQ(Values(List), (std::vector<int>{1, 2, 3}));

    // Appending to a sorted list that refuses the item as a duplicate leaves it where it was.
    TypeParam Sorted;
    Sorted.SetDuplicates(TDuplicates::dupIgnore);
    Sorted.SetSorted(true);
    Fill(Sorted, {1, 2, 3});
    // Insert places by index even on a sorted list and skips the duplicate check, which is how a
    // second 3 gets in. Moving it to index 4, the count, then takes the append route that refuses
    // it.
    Sorted.Insert(1, Item(3));  // 1, 3, 2, 3
    Sorted.Move(1, 4);
    EXPECT_EQ(Values(Sorted), (std::vector<int>{1, 3, 2, 3}));
}

TYPED_TEST(KestrelListTest, ExchangeSwapsWithoutFreeing) {
    TypeParam List;
    Fill(List, {1, 2, 3, 4});
    // The higher index is passed first to show that argument order does not matter; exchanging an
    // index with itself below must change nothing.
    List.Exchange(3, 0);
    List.Exchange(1, 1);
    EXPECT_EQ(Values(List), (std::vector<int>{4, 2, 3, 1}));
    EXPECT_EQ(TCountedItem::Live, 4);
    EXPECT_THROW(List.Exchange(0, 4), EKestrelCollectionError);
    EXPECT_EQ(Values(List), (std::vector<int>{4, 2, 3, 1}));
}

TYPED_TEST(KestrelListTest, OwnerFlagsDecideWhoFrees) {
    TKestrelOwned<TCountedItem> Kept(Item(2));
    {
        TypeParam List;
        Fill(List, {1, 3});
        // Holder and list both claim this item for a moment, so it has to leave the list through
        // Delete with false before the list is destroyed, or it would be freed twice.
        List.Insert(1, Kept.get());
        // Delete hands back the item when it was not freed and null when it was, so a caller never
        // receives a dangling pointer.
        EXPECT_EQ(List.Delete(1, false), Kept.get());
        EXPECT_EQ(List.Delete(0, true), nullptr);
        EXPECT_EQ(TCountedItem::Live, 2);
    }  // the owning list frees the remaining item
    EXPECT_EQ(TCountedItem::Live, 1);

    TypeParam Borrowing(false);
    Borrowing.Add(Kept.get());
    Borrowing.Clear();
    EXPECT_EQ(TCountedItem::Live, 1);
}

TYPED_TEST(KestrelListTest, FailedFreePutsTheItemBack) {
    TypeParam List;
    Fill(List, {1, 2, 3});
    // Makes freeing the middle item fail, so that both Delete and Clear stop with an exception on
    // it.
    static_cast<TCountedItem*>(List.GetItem(1))->RefuseFree = true;
    const TCountedItem Refused(2);
    EXPECT_THROW(List.Delete(1, true), EKestrelException);
    EXPECT_EQ(Values(List), (std::vector<int>{1, 2, 3}));
    EXPECT_THROW(List.Clear(), EKestrelException);
    // Items already handled stay handled: the array list clears from the last item, the linked
    // list through its iterator from the first.
    const std::vector<int> Left =
        std::is_same_v<TypeParam, TKestrelArrayList> ? std::vector<int>{1, 2} : std::vector<int>{2, 3};
    EXPECT_EQ(Values(List), Left);
    // The refusal must be lifted before the list goes out of scope, because its destructor frees
    // the remaining items. The search by value is needed since the item sits at index 1 or 0
    // depending on the storage.
    static_cast<TCountedItem*>(List.GetItem(List.IndexOf(&Refused)))->RefuseFree = false;
}

TYPED_TEST(KestrelListTest, IteratorRemoveAndAdd) {
    TypeParam List;
    Fill(List, {1, 2, 3, 4});
    // Positions traced: start 1, Next gives 2 and moves to 2, Remove returns to 1. Next and
    // Previous both yield 3 and end at 1, the second Remove leaves 1 and 4, and Add puts 9 before
    // the position and steps past it to 2.
    auto It = List.CreateListIterator(1);
    EXPECT_EQ(It->PreviousIndex(), 0);
    EXPECT_EQ(ValueOf(It->Next()), 2);
    EXPECT_EQ(It->Remove(true), nullptr);  // after Next the position moves back
    EXPECT_EQ(It->NextIndex(), 1);
    EXPECT_EQ(ValueOf(It->Next()), 3);
    EXPECT_EQ(ValueOf(It->Previous()), 3);
    TKestrelOwned<TKestrelObject> Three(It->Remove(false));  // after Previous it stays
    EXPECT_EQ(It->NextIndex(), 1);
    It->Add(Item(9));
    EXPECT_EQ(It->NextIndex(), 2);
    EXPECT_EQ(ValueOf(It->Next()), 4);
    EXPECT_FALSE(It->HasNext());
    EXPECT_EQ(Values(List), (std::vector<int>{1, 9, 4}));

    auto Walk = List.CreateListIterator(3);
    ASSERT_TRUE(Walk->HasPrevious());
    std::vector<int> Backwards;
    while (Walk->HasPrevious()) {
        Backwards.push_back(ValueOf(Walk->Previous()));
    }
    EXPECT_EQ(Backwards, (std::vector<int>{4, 9, 1}));
}

TYPED_TEST(KestrelListTest, AssignCopiesEveryItemThroughItsClass) {
    TypeParam Source;
    Source.Add(Item(1, "a"));
    Source.Add(Item(2, "b"));
    TypeParam Target;
    Fill(Target, {7});
    Target.Assign(&Source);
    ASSERT_EQ(Values(Target), (std::vector<int>{1, 2}));
    EXPECT_NE(Target.GetItem(0), Source.GetItem(0));
    EXPECT_EQ(NameOf(Target.GetItem(1)), "b");
    // Two source items plus two copies; the 7 that Target held before was freed by the assignment.
    EXPECT_EQ(TCountedItem::Live, 4);

    // Assigning a list to itself must not clear it first, or the items to copy would be gone.
    Target.Assign(&Target);
    EXPECT_EQ(Values(Target), (std::vector<int>{1, 2}));

    TKestrelHashSet NotAList;
    ExpectError<EKestrelAssignError>([&] { Target.Assign(&NotAList); },
                                     "Inhaltszweisung wird nicht unterstützt.");

    TypeParam Plain;
    Plain.Add(KestrelCreate<TKestrelPersistent>());
    EXPECT_THROW(Target.Assign(&Plain), EKestrelAssignError);  // no Assign of its own
}

TYPED_TEST(KestrelListTest, BulkOperations) {
    TypeParam List;
    Fill(List, {1, 2, 3, 4});
    TKestrelArrayList Other(false);
    TCountedItem Two(2);
    TCountedItem Four(4);
    Other.Add(&Two);
    Other.Add(&Four);
    EXPECT_TRUE(List.ContainsAll(&Other));

    TypeParam Removed;  // takes over what RemoveAll leaves unfreed
    // Both lists own items 2 and 4 until RemoveAll takes them out of List, so that call must come
    // before either list is cleared or destroyed.
    Removed.Add(List.GetItem(1));
    Removed.Add(List.GetItem(3));
    EXPECT_TRUE(List.RemoveAll(&Other));  // never frees
    EXPECT_EQ(Values(List), (std::vector<int>{1, 3}));
    // Four list items and the two on the stack are alive. RetainAll then frees 1 and 3, neither of
    // which is in Other, which brings the count to 4.
    EXPECT_EQ(TCountedItem::Live, 6);

    EXPECT_TRUE(List.RetainAll(&Other));  // frees what it removes
    EXPECT_TRUE(List.IsEmpty());
    EXPECT_EQ(TCountedItem::Live, 4);
    EXPECT_FALSE(List.ContainsAll(&Other));

    EXPECT_TRUE(List.MoveAll(&Removed));  // moves without freeing
    EXPECT_TRUE(Removed.IsEmpty());
    EXPECT_EQ(Values(List), (std::vector<int>{2, 4}));
    EXPECT_FALSE(List.MoveAll(&List));
    EXPECT_FALSE(List.AddAll(nullptr));

    // Borrowing is needed because InsertAll shares the pointers and List still owns the items.
    // Inserting 2, 4 into itself at index 1 gives 2, 2, 4, 4, so the source has to be read as it
    // was before the insertion.
    TypeParam Borrowed(false);
    EXPECT_TRUE(Borrowed.InsertAll(0, &List));
    EXPECT_TRUE(Borrowed.InsertAll(1, &Borrowed));  // a list combined with itself
    EXPECT_EQ(Values(Borrowed), (std::vector<int>{2, 2, 4, 4}));
    EXPECT_EQ(TCountedItem::Live, 4);
}

TYPED_TEST(KestrelListTest, CompareEventOrdersAndIsComparable) {
    struct TDescending {
        int Calls = 0;
        void Compare(const TKestrelObject*, const TKestrelObject* A, const TKestrelObject* B, int& Result) {
            ++Calls;
            // A negative result puts A first: for A = 3 and B = 1 it is -2, so larger values lead.
            // The subtraction cannot overflow with values this small.
            Result = ValueOf(B) - ValueOf(A);
        }
    } Receiver, OtherReceiver;

    TypeParam List;
    Fill(List, {1, 3, 2});
    const TKestrelCompareEvent Event(&Receiver, &TDescending::Compare);
    List.SetOnCompare(Event);
    EXPECT_TRUE(List.OnCompare() == Event);
    // Events are equal only if receiver and method both match; the same method on another object
    // differs.
    EXPECT_FALSE(List.OnCompare() == TKestrelCompareEvent(&OtherReceiver, &TDescending::Compare));
    List.SetSorted(true);
    List.Add(Item(5));
    EXPECT_EQ(Values(List), (std::vector<int>{5, 3, 2, 1}));
    EXPECT_GT(Receiver.Calls, 0);
}

// --- array storage ---

TEST(KestrelArrayList, GrowsInTheDescribedSteps) {
    TKestrelArrayList List(false);
    std::vector<int> Capacities{List.Capacity()};
    // The 77th item is the first that does not fit into 76 slots. Capacity grows by 4 up to 12, by
    // 16 up to 76, and then by 19, a quarter of 76.
    for (int I = 0; I < 77; ++I) {
        List.Add(nullptr);
        if (List.Capacity() != Capacities.back()) {
            Capacities.push_back(List.Capacity());
        }
    }
    EXPECT_EQ(Capacities, (std::vector<int>{0, 4, 8, 12, 28, 44, 60, 76, 95}));
    List.Clear();
    EXPECT_EQ(List.Capacity(), 0);
}

TEST(KestrelArrayList, SortedAddWithTheDefaultCompareGoesFirst) {
    // Every item compares equal, so the binary search ends before the first of them.
    TKestrelArrayList List;
    List.Add(KestrelCreate<TKestrelPersistent>());
    List.SetSorted(true);
    TKestrelPersistent* Added = KestrelCreate<TKestrelPersistent>();
    int Index = -1;
    EXPECT_TRUE(List.Add(Added, Index));
    EXPECT_EQ(Index, 0);
    EXPECT_EQ(List.First(), Added);
}

TEST(KestrelArrayList, CapacityLimits) {
    TKestrelArrayList List(false);
    List.Add(nullptr);
    List.Add(nullptr);
    ExpectError<EKestrelCollectionError>([&] { List.SetCapacity(1); },
                                         "Kapazität der Liste ist erschöpft (1)");
    // Hexadecimal 8000000 is 134217728, the figure in the message, which names the requested
    // capacity. The call before it fails for another reason: 1 is less than the two entries held,
    // while exactly 2 is allowed.
    ExpectError<EKestrelCollectionError>([&] { List.SetCapacity(0x8000000); },
                                         "Kapazität der Liste ist erschöpft (134217728)");
    List.SetCapacity(2);
    EXPECT_EQ(List.Count(), 2);
}

TEST(KestrelArrayList, SetItemReplacesWithoutFreeing) {
    // A plain TEST has no fixture, so the counter is set to a known start here.
    TCountedItem::Live = 0;
    TKestrelArrayList List;
    List.Add(Item(1));
    // SetItem does not free the item it replaces, so the holder takes it over beforehand; both
    // items are then still alive.
    TKestrelOwned<TKestrelObject> Old(List.GetItem(0));
    List.SetItem(0, Item(2));
    EXPECT_EQ(TCountedItem::Live, 2);
    ExpectError<EKestrelCollectionError>([&] { List.SetItem(1, nullptr); },
                                         "Listenindex überschreitet das Maximum (1)");
}

TEST(KestrelListIterators, RemoveWithoutReturnedElement) {
    TKestrelArrayList Array(false);
    TKestrelLinkedList Linked(false);
    for (TKestrelAbstractList* List : std::initializer_list<TKestrelAbstractList*>{&Array, &Linked}) {
        List->Add(nullptr);
        auto It = List->CreateListIterator(0);
        // Besides clearing the record, this gives each list a second entry, which is why position
        // 2 is the end of the linked list further down.
        It->Add(nullptr);  // clears the record
        // Without a recorded element both iterators refuse Remove but report it differently: the
        // array one as index -1, the linked one as an illegal call.
        if (List == &Array) {
            ExpectError<EKestrelCollectionError>([&] { It->Remove(false); },
                                                 "Listenindex überschreitet das Maximum (-1)");
        } else {
            ExpectError<EKestrelCollectionError>([&] { It->Remove(false); }, "Illegaler Befehlsaufruf.");
        }
    }
    auto End = Linked.CreateListIterator(2);
    ExpectError<EKestrelCollectionError>([&] { End->Next(); }, "Angefordertes Listenelement nicht gefunden.");
    auto Start = Linked.CreateListIterator(0);
    ExpectError<EKestrelCollectionError>([&] { Start->Previous(); },
                                         "Angefordertes Listenelement nicht gefunden.");
}

}  // namespace
