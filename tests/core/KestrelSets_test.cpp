/*
 * Covers a hash set that tells its members apart by instance but answers Contains by equality. Two
 * equal items can therefore be stored side by side, while a separate equal object is enough to
 * find them. The set frees its items unless told otherwise, so the tests watch the count of live
 * items and say at each removal who owns the result.
 */
#include "KestrelSets.h"
#include "KestrelTestItems.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class KestrelHashSetTest : public TCountedItemTest {};

TEST_F(KestrelHashSetTest, PresenceIsTheInstanceContainsIsEquals) {
    TKestrelHashSet Set;
    TCountedItem* A = Item(1);
    TCountedItem* EqualToA = Item(1);
    EXPECT_FALSE(Set.Add(nullptr));
    EXPECT_TRUE(Set.Add(A));
    EXPECT_FALSE(Set.Add(A));
    EXPECT_TRUE(Set.Add(EqualToA));
    EXPECT_EQ(Set.Count(), 2);

    const TCountedItem Probe(1);
    EXPECT_TRUE(Set.Contains(&Probe));
    EXPECT_FALSE(Set.Contains(nullptr));
    EXPECT_EQ(Set.Remove(&Probe, true), nullptr);  // not the instance: nothing removed
    EXPECT_EQ(Set.Count(), 2);
    EXPECT_EQ(Set.Remove(A, false), A);
    EXPECT_EQ(Set.Remove(nullptr, true), nullptr);
    EXPECT_EQ(Set.Count(), 1);
    // Removing with false hands the item back unfreed, so the test has to free it.
    KestrelFree(A);
}

TEST_F(KestrelHashSetTest, IteratesLastBucketFirstNewestFirst) {
    TKestrelHashSet Set;
    for (const int V : {1, 2, 17, 33}) {
        Set.Add(Item(V));
    }
    std::vector<int> Order;
    for (auto It = Set.CreateIterator(); It->HasNext();) {
        Order.push_back(ValueOf(It->Next()));
    }
    // 1, 17 and 33 lie 16 apart and share a bucket, where the newest comes first; 2 sits in a
    // later bucket and so leads.
    EXPECT_EQ(Order, (std::vector<int>{2, 33, 17, 1}));
}

TEST_F(KestrelHashSetTest, OwnerFlagsInBulkOperations) {
    TKestrelHashSet Set;
    TCountedItem* Two = Item(2);
    for (TKestrelObject* AnItem :
         {static_cast<TKestrelObject*>(Item(1)), static_cast<TKestrelObject*>(Two)}) {
        Set.Add(AnItem);
    }
    // This set must not own its items, since ProbeTwo lives on the stack.
    TKestrelHashSet Probes(false);
    const TCountedItem ProbeTwo(2);
    Probes.Add(const_cast<TCountedItem*>(&ProbeTwo));

    EXPECT_TRUE(Set.RemoveAll(&Probes));  // never frees
    // The three are both items and ProbeTwo; Two left the set alive and can be added again.
    EXPECT_EQ(TCountedItem::Live, 3);
    Set.Add(Two);
    EXPECT_TRUE(Set.RetainAll(&Probes));  // frees item 1
    EXPECT_EQ(TCountedItem::Live, 2);
    EXPECT_EQ(Set.Count(), 1);
    EXPECT_FALSE(Set.RetainAll(nullptr));
}

TEST_F(KestrelHashSetTest, FailedFreeLeavesTheSetAsItWas) {
    TKestrelHashSet Set;
    TCountedItem* A = Item(1);
    Set.Add(A);
    Set.Add(Item(17));  // same bucket, ahead of A
    A->RefuseFree = true;
    EXPECT_THROW(Set.Remove(A, true), EKestrelException);
    EXPECT_EQ(Set.Count(), 2);
    auto It = Set.CreateIterator();
    EXPECT_EQ(ValueOf(It->Next()), 17);
    EXPECT_EQ(It->Next(), A);
    // Lets the set free A when it goes out of scope.
    A->RefuseFree = false;
}

TEST(KestrelHashSet, ErrorsAreCollectionErrors) {
    ExpectError<EKestrelCollectionError>([] { TKestrelHashSet(-1, 0.75); },
                                         "InitialCapacity muss größer oder gleich 0 sein.");
    ExpectError<EKestrelCollectionError>([] { TKestrelHashSet(1, -0.5); }, "LoadFactor muss größer 0 sein.");
    const TKestrelHashSet Set(20, 0.75);
    // The requested 20 is rounded up to 32, and 32 * 0.75 gives the threshold of 24.
    EXPECT_EQ(Set.Capacity(), 32);
    EXPECT_EQ(Set.Threshold(), 24);

    TKestrelHashSet Empty;
    auto It = Empty.CreateIterator();
    ExpectError<EKestrelMapError>([&] { It->Next(); }, "Angefordertes Listenelement nicht gefunden.");
    ExpectError<EKestrelMapError>([&] { It->Remove(false); }, "Angefordertes Listenelement nicht gefunden.");
}

}  // namespace
