/*
 * Hands callers the installed interface, or a do-nothing default while none is set.
 */
#include "KestrelUi.h"

namespace {

TKestrelUi GSilentUi;
TKestrelUi* GInstalledUi = nullptr;

}  // namespace

void TKestrelUi::SetWaitCursor(bool) {}

void SetKestrelUi(TKestrelUi* Ui) {
    GInstalledUi = Ui;
}

TKestrelUi& KestrelUi() {
    return GInstalledUi ? *GInstalledUi : GSilentUi;
}
