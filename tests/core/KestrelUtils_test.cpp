/*
 * Checks that the wait cursor counts nested starts and tells the user interface only about the
 * first start and the last stop, and that a second instance is refused. A recording interface
 * installed by the fixture keeps the calls in order.
 */
#include "KestrelUtils.h"
#include "KestrelTestItems.h"
#include "KestrelUi.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TRecordingUi : public TKestrelUi {
public:
    void SetWaitCursor(bool Waiting) override { Calls.push_back(Waiting); }
    std::vector<bool> Calls;
};

class KestrelWaitCursorTest : public ::testing::Test {
protected:
    void SetUp() override { SetKestrelUi(&Ui); }
    // The recorder is a member of the fixture, so it must be taken out before it is destroyed.
    void TearDown() override { SetKestrelUi(nullptr); }
    TRecordingUi Ui;
};

TEST_F(KestrelWaitCursorTest, NestedStartsShowTheHourglassOnce) {
    TKestrelWaitCursor& Cursor = TKestrelWaitCursor::Instance();
    Cursor.Stop();  // without Start: nothing
    EXPECT_TRUE(Ui.Calls.empty());
    Cursor.Start();
    Cursor.Start();
    Cursor.Stop();
    EXPECT_EQ(Ui.Calls, std::vector<bool>{true});
    EXPECT_EQ(Cursor.WaitCount(), 1);
    Cursor.Stop();
    EXPECT_EQ(Ui.Calls, (std::vector<bool>{true, false}));
    // One stop too many neither takes the count below zero nor reaches the interface.
    Cursor.Stop();
    EXPECT_EQ(Cursor.WaitCount(), 0);
    EXPECT_EQ(Ui.Calls.size(), 2u);
}

TEST(KestrelWaitCursor, IsASingleInstance) {
    // Creates the instance first, so the local object is the second one whichever tests ran
    // before.
    TKestrelWaitCursor::Instance();
    ExpectError<EKestrelSingletonError>(
        [] { TKestrelWaitCursor Second; },
        "Eine zweite Instanz der Klasse \"TKestrelWaitCursor\" ist nicht erlaubt.");
    EXPECT_TRUE(TKestrelWaitCursor::HasInstance());
}

}  // namespace
