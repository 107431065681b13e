/*
 * Pins down a hash map's growth, iteration order, key forms and ownership of keys and items.
 * Objects passed to Put belong to the map while its owner flags are set, and a replaced or removed
 * item goes back to the caller unless the call asks for it to be freed. Counted items make this
 * visible, since the number of live objects is compared after each step. Tests of size and order
 * store null items and need no counting.
 */
#include "KestrelMaps.h"
#include "KestrelTestItems.h"
#include "KestrelTypes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using KestrelTypes::TKestrelLongInt;
using KestrelTypes::TKestrelString;

// Gives the tests that count live items a suite of their own, because GoogleTest does not allow
// TEST and TEST_F to share a suite name.
class KestrelHashMapTest : public TCountedItemTest {};

// Lists integer keys in the order the iterator delivers them. Next advances the iterator, so the
// loop has no step of its own. A key of another kind would leave -1 in the list.
std::vector<int> KeyOrder(TKestrelHashMap& Map) {
    std::vector<int> Keys;
    for (auto It = Map.CreateIterator(); It->HasNext();) {
        int Key = -1;
        TKestrelObject* AnItem = nullptr;
        It->Next(Key, AnItem);
        Keys.push_back(Key);
    }
    return Keys;
}

TEST(KestrelHashMap, BucketsAndThreshold) {
    struct {
        int InitialCapacity;
        double LoadFactor;
        int Capacity;
        int Threshold;
    } const Cases[] = {
        {0, 0.75, 1, 0},    {1, 0.75, 1, 0},   {16, 0.75, 16, 12},
        {20, 0.75, 32, 24}, {17, 2.0, 32, 64}, {17, 1e12, 32, INT_MAX},
    };
    for (const auto& Case : Cases) {
        const TKestrelHashMap Map(Case.InitialCapacity, Case.LoadFactor);
        EXPECT_EQ(Map.Capacity(), Case.Capacity) << Case.InitialCapacity;
        EXPECT_EQ(Map.Threshold(), Case.Threshold) << Case.InitialCapacity;
    }
    const TKestrelHashMap Default;
    EXPECT_EQ(Default.Capacity(), 16);
    EXPECT_EQ(Default.Threshold(), 12);
}

TEST(KestrelHashMap, DoublesOnTheInsertionThatReachesTheThreshold) {
    // 20 is rounded up to 32 buckets, which puts the threshold at 24. The loop stores 23 entries,
    // one short of it.
    TKestrelHashMap Map(20, 0.75);
    for (int Key = 0; Key < 23; ++Key) {
        Map.Put(Key, nullptr);
    }
    EXPECT_EQ(Map.Capacity(), 32);
    Map.Put(23, nullptr);
    EXPECT_EQ(Map.Capacity(), 64);
    EXPECT_EQ(Map.Threshold(), 48);
    // With 24 entries already stored, the count shows that an equal key takes over the existing
    // entry.
    Map.Put(23, nullptr);  // a replacement is no insertion
    EXPECT_EQ(Map.Count(), 24);
}

TEST(KestrelHashMap, ArgumentErrors) {
    ExpectError<EKestrelMapError>([] { TKestrelHashMap(-1, 0.75); },
                                  "InitialCapacity muss größer oder gleich 0 sein.");
    ExpectError<EKestrelMapError>([] { TKestrelHashMap(16, 0.0); }, "LoadFactor muss größer 0 sein.");
    // Each ordered comparison with NaN is false, so a test for "less than or equal to 0" would let
    // it through. The factor has to be refused unless it is greater than 0.
    ExpectError<EKestrelMapError>([] { TKestrelHashMap(16, std::nan("")); },
                                  "LoadFactor muss größer 0 sein.");
}

TEST(KestrelHashMap, IterationOrder) {
    TKestrelHashMap Map;
    for (const int Key : {1, 2, 3, 17}) {
        Map.Put(Key, nullptr);
    }
    // The last bucket first; in a bucket the newest entry first (17 shares bucket 1 with 1).
    EXPECT_EQ(KeyOrder(Map), (std::vector<int>{3, 2, 17, 1}));

    // Doubling walks bucket 0 upwards and puts each entry at the head of its new bucket, which
    // reverses entries that stay together: 8 was ahead of 0 before, behind it after.
    TKestrelHashMap Small(4, 0.75);
    for (const int Key : {0, 8}) {
        Small.Put(Key, nullptr);
    }
    EXPECT_EQ(KeyOrder(Small), (std::vector<int>{8, 0}));
    // The threshold of four buckets is 3, so this third entry doubles them to 8. Keys 0 and 8
    // still share bucket 0, while 1 sits in bucket 1 and therefore comes first.
    Small.Put(1, nullptr);
    EXPECT_EQ(Small.Capacity(), 8);
    EXPECT_EQ(KeyOrder(Small), (std::vector<int>{1, 0, 8}));
}

TEST_F(KestrelHashMapTest, PutReplacesAndFreesThePassedKey) {
    TKestrelHashMap Map;
    TKestrelObject* StoredKey = Item(5);
    // Keeps the item owned until Put has returned; release then leaves it to the map, so it is not
    // freed twice.
    TKestrelOwned<TKestrelObject> First(Item(100));
    EXPECT_EQ(Map.Put(StoredKey, First.get()), nullptr);
    First.release();
    TKestrelObject* Old = Map.Put(Item(5), Item(200));  // an equal key: the passed one is freed
    // The replaced item no longer belongs to the map, so the caller must free it.
    TKestrelOwned<TKestrelObject> OldOwned(Old);
    EXPECT_EQ(ValueOf(Old), 100);
    // The stored key, the old item 100 and the new item 200. The second key with value 5 is
    // already gone.
    EXPECT_EQ(TCountedItem::Live, 3);
    EXPECT_EQ(ValueOf(Map.Get(StoredKey)), 200);

    // Putting the stored key instance itself must not free it.
    TKestrelOwned<TKestrelObject> Second(Map.Put(StoredKey, Item(300)));
    ASSERT_TRUE(Map.ContainsKey(StoredKey));
    auto It = Map.CreateIterator();
    EXPECT_EQ(It->NextKey(), StoredKey);

    Map.SetKeyOwner(false);
    TKestrelOwned<TKestrelObject> PassedKey(Item(5));
    TKestrelOwned<TKestrelObject> Third(Map.Put(PassedKey.get(), Item(400)));
    // Before this step the key and the items 100, 200 and 300 were alive; the passed key and item
    // 400 make six.
    EXPECT_EQ(TCountedItem::Live, 6);  // the passed key lives on
    // The map must own its stored key again, or nothing would free it when the map is destroyed.
    Map.SetKeyOwner(true);
}

TEST_F(KestrelHashMapTest, RemoveAndClearFollowTheOwnerFlags) {
    TKestrelHashMap Map;
    for (int I = 0; I < 4; ++I) {
        Map.Put(Item(I), Item(10 + I));
    }
    const TCountedItem Key0(0);
    const TCountedItem Key1(1);
    EXPECT_EQ(Map.Remove(&Key0, true), nullptr);
    // Four keys and four items were stored, and this removal freed one of each. The 2 stands for
    // the local lookup keys, which are counted too.
    EXPECT_EQ(TCountedItem::Live, 6 + 2);
    TKestrelOwned<TKestrelObject> Removed(Map.Remove(&Key1, false));
    EXPECT_EQ(ValueOf(Removed.get()), 11);
    // Null is returned both for a freed item and for a missing key, so the result alone does not
    // tell them apart.
    EXPECT_EQ(Map.Remove(&Key1, true), nullptr);  // no match
    EXPECT_EQ(TCountedItem::Live, 5 + 2);

    // A separate object with the same value is found, so items are compared by content and not by
    // address.
    const TCountedItem Item12(12);
    EXPECT_TRUE(Map.ContainsItem(&Item12));
    EXPECT_FALSE(Map.ContainsItem(&Key1));

    // Must come before the items are handed to the vector; otherwise Clear would free them and the
    // vector would free them again.
    Map.SetItemOwner(false);
    std::vector<TKestrelOwned<TKestrelObject>> Items;
    for (auto It = Map.CreateIterator(); It->HasNext();) {
        Items.emplace_back(It->NextItem());
    }
    Map.Clear();  // frees the keys only
    EXPECT_TRUE(Map.IsEmpty());
    // Two items in the vector, the removed item 11 and the three local objects.
    EXPECT_EQ(TCountedItem::Live, 2 + 1 + 3);
    Items.clear();
    Removed.reset();
    EXPECT_EQ(TCountedItem::Live, 3);
}

TEST_F(KestrelHashMapTest, KeyOverloads) {
    TKestrelHashMap Map;
    const TKestrelGuid Id =
        TKestrelGuid::FromString(QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}"));
    Map.Put(42, Item(1));
    Map.Put(QStringLiteral("Schüler"), Item(2));
    Map.Put(Id, Item(3));
    EXPECT_EQ(ValueOf(Map.Get(42)), 1);
    EXPECT_EQ(ValueOf(Map.Get(QStringLiteral("Schüler"))), 2);
    EXPECT_EQ(Map.Get(QStringLiteral("schüler")), nullptr);
    EXPECT_EQ(ValueOf(Map.Get(Id)), 3);
    EXPECT_TRUE(Map.ContainsKey(Id));
    EXPECT_FALSE(Map.ContainsKey(43));
    // The same key through the object form.
    const TKestrelLongInt Key42(42);
    EXPECT_EQ(Map.Get(&Key42), Map.Get(42));

    EXPECT_EQ(ValueOf(Map.Get(QStringLiteral("Schüler"))), 2);
    TKestrelOwned<TKestrelObject> Old(Map.Put(QStringLiteral("Schüler"), Item(4)));
    EXPECT_EQ(ValueOf(Old.get()), 2);
    EXPECT_EQ(Map.Remove(42, true), nullptr);
    EXPECT_EQ(Map.Count(), 2);

    // Next with an Integer or string key sets it only for keys of that kind.
    std::vector<QString> Strings;
    // The string and the GUID key are left. Next leaves the variable untouched for the GUID key,
    // which is why it gets a known text in each round.
    for (auto It = Map.CreateIterator(); It->HasNext();) {
        QString Key = QStringLiteral("unchanged");
        TKestrelObject* AnItem = nullptr;
        It->Next(Key, AnItem);
        Strings.push_back(Key);
    }
    // Removes the dependence on bucket order.
    std::sort(Strings.begin(), Strings.end());
    EXPECT_EQ(Strings, (std::vector<QString>{QStringLiteral("Schüler"), QStringLiteral("unchanged")}));
}

TEST(KestrelHashMap, IgnoreEqualsMatchesTheSameInstance) {
    // Denies being equal even to itself, so only a comparison by address can find it. The fixed
    // hash code still leads to the right bucket.
    struct TNeverEqual : TKestrelObject {
        bool Equals(const TKestrelObject*) const override { return false; }
        int GetHashCode() const override { return 7; }
    } Key;
    TKestrelHashMap Map;
    // The key is a local object used as both key and item; an owning map would delete it.
    Map.SetKeyOwner(false);
    Map.SetItemOwner(false);
    Map.Put(&Key, &Key);
    EXPECT_EQ(Map.Get(&Key), nullptr);
    Map.SetIgnoreEquals(true);
    EXPECT_EQ(Map.Get(&Key), &Key);
}

TEST_F(KestrelHashMapTest, IteratorRemovesSafelyAndReportsMisuse) {
    TKestrelHashMap Map;
    for (int I = 0; I < 40; ++I) {
        Map.Put(I, Item(I));
    }
    auto It = Map.CreateIterator();
    // Nothing has been returned yet, so there is no current entry to remove.
    ExpectError<EKestrelMapError>([&] { It->Remove(true); }, "Angefordertes Listenelement nicht gefunden.");
    int Seen = 0;
    while (It->HasNext()) {
        It->NextItem();
        // Removes the entry that NextItem has just returned. All 40 must still be visited, so
        // removing must not disturb the iterator's position.
        EXPECT_EQ(It->Remove(true), nullptr);
        ++Seen;
    }
    EXPECT_EQ(Seen, 40);
    EXPECT_TRUE(Map.IsEmpty());
    ExpectError<EKestrelMapError>([&] { It->NextKey(); }, "Angefordertes Listenelement nicht gefunden.");
    // The last entry returned is already removed, so a second removal has no target.
    ExpectError<EKestrelMapError>([&] { It->Remove(true); }, "Angefordertes Listenelement nicht gefunden.");
}

}  // namespace
