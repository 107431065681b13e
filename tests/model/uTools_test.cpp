#include "uTools.h"

#include "uProjectTestData.h"

#include <gtest/gtest.h>

using ProjectTest::TEnvironment;

TEST(uTools, FileExecuteFailsSilently) {
    // Without a search path not even the opener can start.
    const TEnvironment NoPath("PATH", "");
    EXPECT_NO_THROW(TCommonUtils::FileExecute("/gibt/es/nicht.pdf", "", ""));
}
