/*
 * Defines small classes at the edges of the object model and checks what creation, freeing, class
 * info and the default comparison methods do with them. KestrelCreate and KestrelFree surround
 * construction and destruction with virtual hooks, which the tests observe through a shared event
 * list or a thrown error. The rest checks the texts and codes that the framework's exceptions
 * carry.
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
    // ClassName resolves to the real class. If the hook ran inside a TBase constructor, the entry
    // would say TBase even for a TDerived.
    void AfterConstruction() override { GEvents.push_back(QStringLiteral("after ") + ClassName()); }
    void BeforeDestruction() override { GEvents.push_back(QStringLiteral("before ") + ClassName()); }
};

class TDerived : public TBase {
    KESTREL_CLASS(TDerived, TBase)
};

class TRefusesToDie : public TKestrelObject {
    KESTREL_CLASS(TRefusesToDie, TKestrelObject)
public:
    void BeforeDestruction() override { throw EKestrelException(QStringLiteral("busy")); }
};

class TNoDefault : public TKestrelObject {
    KESTREL_CLASS(TNoDefault, TKestrelObject)
public:
    // Suppresses the default constructor, so the class info has no factory and Create is null.
    explicit TNoDefault(int) {}
};

class TStatic : public TKestrelStaticClass {
public:
    TStatic() : TKestrelStaticClass("TStatic") {}
};

}  // namespace

TEST(KestrelObject, TwoPhaseHooksReachTheMostDerivedClass) {
    // The list is shared by the tests here; entries left from before would break the exact
    // comparison.
    GEvents.clear();
    KestrelFree(KestrelCreate<TDerived>());
    EXPECT_EQ(GEvents,
              (std::vector<QString>{QStringLiteral("after TDerived"), QStringLiteral("before TDerived")}));
}

TEST(KestrelObject, FailedBeforeDestructionKeepsTheObjectAlive) {
    TRefusesToDie* Object = KestrelCreate<TRefusesToDie>();
    // The hook runs before the destructor, so its error passes through KestrelFree with the object
    // still whole and still this test's to free.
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
    // Zero here means no defined order, not equality: A and B are different objects.
    EXPECT_EQ(A.Compare(&B), 0);
    EXPECT_EQ(A.GetHashCode(), A.GetHashCode());
    // Caught by hand because the message is checked too; FAIL ends the test if nothing is thrown.
    try {
        A.Assign(&B);
        FAIL() << "Assign must raise";
    } catch (const EKestrelAssignError& E) {
        EXPECT_EQ(E.Message(), u"Inhaltszweisung wird nicht unterstützt.");
    }
}

TEST(KestrelObject, StaticClassCannotBeMade) {
    try {
        // The base constructor throws, so S never comes into being and no destructor of TStatic
        // runs.
        TStatic S;
        FAIL() << "a static class must not be made";
    } catch (const EKestrelStaticClassError& E) {
        EXPECT_EQ(E.Message(), u"Eine Instanz der Klasse \"TStatic\" darf nicht abgelegt werden.");
    }
}

TEST(KestrelExceptions, Win32ErrorCarriesCodeAndSystemText) {
    const EKestrelWin32Error E(KestrelErrorCodes::FileNotFound);
    EXPECT_EQ(E.ErrorCode(), 2u);
    EXPECT_EQ(E.ErrorMsg(), u"Das System kann die angegebene Datei nicht finden.");
    EXPECT_EQ(E.Message(),
              u"Systemfehler (Fehlercode: 2).\r\nDas System kann die angegebene Datei nicht finden.");
    EXPECT_STREQ(E.what(), E.Message().toUtf8().constData());
}

TEST(KestrelExceptions, SingletonMessageNamesTheClass) {
    EXPECT_EQ(EKestrelSingletonError(QStringLiteral("TKestrelClassRegistry")).Message(),
              u"Eine zweite Instanz der Klasse \"TKestrelClassRegistry\" ist nicht erlaubt.");
}

#ifndef _WIN32
#include <cerrno>

TEST(KestrelExceptions, ErrnoMapsOntoTheFrameworkCodes) {
    const struct {
        int Errno;
        QString Path;
        uint32_t Code;
    } Cases[] = {
        {ENOENT, QStringLiteral("/tmp/no-such-file-here"), 2},
        {ENOENT, QStringLiteral("/no-such-folder-here/file"), 3},
        {ENOTDIR, QString(), 3},
        {EACCES, QString(), 5},
        {EROFS, QString(), 5},
        {ENOSPC, QString(), 112},
    };
    for (const auto& C : Cases) {
        // For ENOENT the path decides the code: the folder /tmp exists, so only the file is
        // missing (2), while /no-such-folder-here makes it a missing folder (3). EROFS shares code
        // 5 with EACCES.
        const TKestrelSystemError E = KestrelSystemErrorFromErrno(C.Errno, C.Path);
        EXPECT_EQ(E.Code, C.Code) << C.Errno << " " << C.Path.toStdString();
        EXPECT_FALSE(E.Text.isEmpty());
    }
}
#endif
