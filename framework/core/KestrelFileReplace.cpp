#include "KestrelFileReplace.h"

#include "KestrelFileStreams.h"

namespace {

TKestrelReplaceFaultHook& FaultHook() {
    static TKestrelReplaceFaultHook Hook;
    return Hook;
}

}  // namespace

void SetReplaceFaultHook(TKestrelReplaceFaultHook AHook) {
    FaultHook() = std::move(AHook);
}

void KestrelCheckReplaceStep(TKestrelReplaceStep AStep) {
    const TKestrelReplaceFaultHook& Hook = FaultHook();
    if (!Hook) {
        return;
    }
    if (const uint32_t Code = Hook(AStep); Code != 0) {
        throw EKestrelFileHandleError(TKestrelSystemError{Code, KestrelSystemErrorText(Code)});
    }
}
