/*
 * Checks the base behaviour of the Kestrel object classes with a few small classes made for it:
 * hooks after construction and before destruction, class information, default comparisons and
 * forbidden instances. KestrelCreate and KestrelFree run the hooks, which write to a shared event
 * list that the test clears first. Where a message matters, the exception is caught by hand so
 * that its text can be compared.
 */
#include "KestrelClasses.h"
#include "KestrelConsts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the two-phase hooks, so the test sees that they reach the most derived class.
std::vector<QString> GEvents;

class TBase : public TKestrelPersistent {
    KESTREL_CLASS(TBase, TKestrelPersistent)
public:
    // In a constructor of TBase the object would still count as a TBase. The hook runs once the
    // object is complete, so ClassName() gives the derived name.
    void AfterConstruction() override { GEvents.push_back(QStringLiteral("after ") + ClassName()); }
    void BeforeDestruction() override { GEvents.push_back(QStringLiteral("before ") + ClassName()); }
};

// Overrides nothing, so both hooks come from TBase and still have to report TDerived.
class TDerived : public TBase {
    KESTREL_CLASS(TDerived, TBase)
};

// Its hook throws before the destructor has started, which is the only point where destruction can
// still be called off.
class TRefusesToDie : public TKestrelObject {
    KESTREL_CLASS(TRefusesToDie, TKestrelObject)
public:
    void BeforeDestruction() override { throw EKestrelException(QStringLiteral("busy")); }
};

// Declaring a constructor with a parameter removes the implicit default one, so the class
// information has nothing to create it with.
class TNoDefault : public TKestrelObject {
    KESTREL_CLASS(TNoDefault, TKestrelObject)
public:
    explicit TNoDefault(int) {}
};

// Hands its name to the base constructor, which raises the error and puts that name in the
// message.
class TStatic : public TKestrelStaticClass {
public:
    TStatic() : TKestrelStaticClass("TStatic") {}
};

}  // namespace

TEST(KestrelObject, TwoPhaseHooksReachTheMostDerivedClass) {
    GEvents.clear();
    KestrelFree(KestrelCreate<TDerived>());
    EXPECT_EQ(GEvents,
              (std::vector<QString>{QStringLiteral("after TDerived"), QStringLiteral("before TDerived")}));
}

TEST(KestrelObject, FailedBeforeDestructionKeepsTheObjectAlive) {
    TRefusesToDie* Object = KestrelCreate<TRefusesToDie>();
    EXPECT_THROW(KestrelFree(Object), EKestrelException);
    EXPECT_EQ(Object->ClassName(), u"TRefusesToDie");  // still usable: the error left it intact
    TKestrelOwned<TRefusesToDie> Owner(Object);        // the deleter frees it regardless
}

TEST(KestrelObject, ClassInfoNamesAncestryAndFactory) {
    TKestrelOwned<TDerived> Object = KestrelMakeOwned<TDerived>();
    EXPECT_EQ(Object->ClassName(), u"TDerived");
    EXPECT_TRUE(Object->InheritsFrom(TBase::StaticClassInfo()));
    EXPECT_TRUE(Object->InheritsFrom(TKestrelPersistent::StaticClassInfo()));
    EXPECT_FALSE(TBase::StaticClassInfo().InheritsFrom(TDerived::StaticClassInfo()));

    // The new object belongs to the caller. It has the type of the object asked, although the
    // result is held as a TKestrelObject.
    TKestrelOwned<TKestrelObject> Copy(Object->NewInstance());
    ASSERT_TRUE(Copy);
    EXPECT_EQ(Copy->ClassName(), u"TDerived");
    EXPECT_EQ(TNoDefault::StaticClassInfo().Create, nullptr);
}

TEST(KestrelObject, DefaultsAreIdentityEqualityAndZeroOrder) {
    TKestrelObject A;
    TKestrelObject B;
    EXPECT_TRUE(A.Equals(&A));
    EXPECT_FALSE(A.Equals(&B));
    EXPECT_EQ(A.Compare(&B), 0);
    EXPECT_EQ(A.GetHashCode(), A.GetHashCode());
    try {
        A.Assign(&B);
        // Reached only when Assign returns without an error; a different exception type would pass
        // the handler and fail the test as well.
        FAIL() << "Assign must raise";
    } catch (const EKestrelAssignError& E) {
        EXPECT_EQ(E.Message(), u"Inhaltszweisung wird nicht unterstützt.");
    }
}

TEST(KestrelObject, StaticClassCannotBeMade) {
    try {
        TStatic S;
        FAIL() << "a static class must not be made";
    } catch (const EKestrelStaticClassError& E) {
        EXPECT_EQ(E.Message(), u"Eine Instanz der Klasse \"TStatic\" darf nicht abgelegt werden.");
    }
}
