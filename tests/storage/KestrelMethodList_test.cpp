/*
 * Tests bound method events and the list that calls them. An event pairs a member function with a
 * receiver, and both decide equality, which is what the list searches and removes by. The
 * listeners append to one shared vector, so its content shows who was called and in what order,
 * also when a listener changes the list during Notify.
 */
#include "KestrelMethodList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TIntEvent = KestrelMethod<void(int)>;

struct TListener {
    std::vector<int>* FCalls;
    int FTag;

    // The tag marks the receiver: tag 1 with value 7 records 107.
    void Handle(int Value) { FCalls->push_back(FTag * 100 + Value); }
    void Other(int Value) { FCalls->push_back(-Value); }
};

TEST(KestrelMethod, EqualWhenMethodAndReceiverAreEqual) {
    std::vector<int> Calls;
    TListener A{&Calls, 1};
    TListener B{&Calls, 2};
    const TIntEvent AHandle = TIntEvent::Bind<&TListener::Handle>(&A);
    EXPECT_EQ(AHandle, TIntEvent::Bind<&TListener::Handle>(&A));
    EXPECT_NE(AHandle, TIntEvent::Bind<&TListener::Handle>(&B));
    EXPECT_NE(AHandle, TIntEvent::Bind<&TListener::Other>(&A));
    EXPECT_FALSE(TIntEvent());
    AHandle(7);
    EXPECT_EQ(Calls, std::vector<int>({107}));
}

TEST(KestrelMethodList, KeepsDuplicatesAndRemovesTheFirstEqualEntry) {
    std::vector<int> Calls;
    TListener A{&Calls, 1};
    TListener B{&Calls, 2};
    TKestrelMethodList List;
    List.Add(TIntEvent::Bind<&TListener::Handle>(&A));
    List.Add(TIntEvent::Bind<&TListener::Handle>(&B));
    List.Add(TIntEvent::Bind<&TListener::Handle>(&A));
    EXPECT_EQ(List.Count(), 3);
    EXPECT_EQ(List.IndexOf(TIntEvent::Bind<&TListener::Handle>(&B).Ref()), 1);
    EXPECT_EQ(List.IndexOf(TIntEvent::Bind<&TListener::Other>(&B).Ref()), -1);

    List.Remove(TIntEvent::Bind<&TListener::Handle>(&A));
    EXPECT_EQ(List.Count(), 2);
    List.Notify<TIntEvent>(5);
    // The first A entry is gone, leaving B then A: 2 * 100 + 5, then 1 * 100 + 5. Had the last one
    // been removed, the order would be 105, 205.
    EXPECT_EQ(Calls, std::vector<int>({205, 105}));

    List.Remove(TIntEvent::Bind<&TListener::Other>(&A));  // absent: nothing
    EXPECT_EQ(List.Count(), 2);
    // With two entries left, the valid indexes are 0 and 1.
    EXPECT_THROW(List.Delete(2), EKestrelCollectionError);
    List.Clear();
    EXPECT_FALSE(List.Contains(TIntEvent::Bind<&TListener::Handle>(&B)));
}

// A listener that changes the list it is called from.
struct TMeddler {
    TKestrelMethodList* FList;
    std::vector<int>* FCalls;
    TListener* FExtra;

    // Grows the list while Notify is walking it.
    void AddAnother(int Value) {
        FCalls->push_back(Value);
        FList->Add(TIntEvent::Bind<&TListener::Handle>(FExtra));
    }
    // Empties the list while Notify is walking it, so the count taken at the start no longer
    // holds.
    void RemoveAll(int Value) {
        FCalls->push_back(Value);
        FList->Clear();
    }
};

TEST(KestrelMethodList, NotifyWalksTheCountTakenAtItsStart) {
    std::vector<int> Calls;
    TKestrelMethodList List;
    // Were Extra called in the rounds below, 901 or 902 would show up in Calls.
    TListener Extra{&Calls, 9};
    TMeddler Meddler{&List, &Calls, &Extra};

    List.Add(TIntEvent::Bind<&TMeddler::AddAnother>(&Meddler));
    List.Notify<TIntEvent>(1);
    EXPECT_EQ(Calls, std::vector<int>({1}));  // the listener added meanwhile waits for the next round
    EXPECT_EQ(List.Count(), 2);

    Calls.clear();
    List.Clear();
    List.Add(TIntEvent::Bind<&TMeddler::RemoveAll>(&Meddler));
    List.Add(TIntEvent::Bind<&TListener::Handle>(&Extra));
    List.Notify<TIntEvent>(2);
    EXPECT_EQ(Calls, std::vector<int>({2}));  // removed before its turn: not called
}

}  // namespace
