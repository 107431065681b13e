#include "KestrelShortCut.h"

// Without a Windows keyboard layout to ask, the keys have their German names.
QString KestrelSystemKeyName(uint8_t VirtualKey) {
    return KestrelFallbackKeyName(VirtualKey);
}
