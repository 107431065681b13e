/*
 * Counts nested waits so that only the outermost Start and Stop reach the installed interface.
 */
#include "KestrelUtils.h"

#include "KestrelUi.h"

void TKestrelWaitCursor::Start() {
    if (FWaitCount == 0) {
        KestrelUi().SetWaitCursor(true);
    }
    ++FWaitCount;
}

void TKestrelWaitCursor::Stop() {
    if (FWaitCount == 0) {
        return;
    }
    if (--FWaitCount == 0) {
        KestrelUi().SetWaitCursor(false);
    }
}
