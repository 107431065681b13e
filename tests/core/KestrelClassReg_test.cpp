/*
 * Exercises the process-wide class registry: finding classes by name, adding and removing one, and
 * refusing a second registry. ClassRegistry hands out the same object each time, so a change made
 * in one test remains for the next unless it is undone.
 */
#include "KestrelClassReg.h"
#include "KestrelLists.h"
#include "KestrelTestItems.h"

#include <gtest/gtest.h>

namespace {

TEST(KestrelClassRegistry, KnowsTheFrameworkClassesByExactName) {
    const TKestrelClassRegistry& Registry = ClassRegistry();
    for (const char* Name : {"TKestrelHashMap", "TKestrelHashSet", "TKestrelArrayList", "TKestrelLinkedList",
                             "TKestrelLongInt", "TKestrelString", "TKestrelGuid"}) {
        const TKestrelClass Class = Registry.GetClass(QString::fromLatin1(Name));
        ASSERT_NE(Class, nullptr) << Name;
        EXPECT_EQ(Class->ClassName(), QString::fromLatin1(Name));
    }
    // Lookup is case-sensitive and gives null for an unknown name, so callers must check before
    // they use Create.
    EXPECT_EQ(Registry.GetClass(QStringLiteral("tkestrelarraylist")), nullptr);
    EXPECT_EQ(Registry.GetClass(QStringLiteral("TKestrelAbstractList")), nullptr);

    // A registered class makes new instances of itself.
    TKestrelOwned<TKestrelObject> List(Registry.GetClass(QStringLiteral("TKestrelArrayList"))->Create());
    EXPECT_NE(dynamic_cast<TKestrelArrayList*>(List.get()), nullptr);
}

TEST(KestrelClassRegistry, AddAndRemove) {
    TKestrelClassRegistry& Registry = ClassRegistry();
    const TKestrelClass Counted = &TCountedItem::StaticClassInfo();
    // Holds only while no earlier test leaves TCountedItem registered, which is why it is removed
    // again below.
    EXPECT_FALSE(Registry.ContainsClass(Counted));
    Registry.AddClass<TCountedItem>();
    Registry.AddClass(Counted);  // present: nothing happens
    EXPECT_TRUE(Registry.ContainsClass(Counted));
    EXPECT_EQ(Registry.GetClass(QStringLiteral("TCountedItem")), Counted);
    Registry.RemoveClass(Counted);
    EXPECT_FALSE(Registry.ContainsClass(Counted));

    // TKestrelObject itself cannot be registered; it is refused with the same error as null.
    EXPECT_THROW(Registry.AddClass(&TKestrelObject::StaticClassInfo()), EInvalidCast);
    EXPECT_THROW(Registry.AddClass(nullptr), EInvalidCast);
}

TEST(KestrelClassRegistry, IsASingleInstance) {
    EXPECT_TRUE(TKestrelClassRegistry::HasInstance());
    ExpectError<EKestrelSingletonError>(
        [] { TKestrelClassRegistry Second; },
        "Eine zweite Instanz der Klasse \"TKestrelClassRegistry\" ist nicht erlaubt.");
    // The failed attempt must leave the first instance in place, with its classes.
    EXPECT_EQ(&ClassRegistry(), &TKestrelClassRegistry::Instance());
    EXPECT_NE(ClassRegistry().GetClass(QStringLiteral("TKestrelHashMap")), nullptr);
}

}  // namespace
