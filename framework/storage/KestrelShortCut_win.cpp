#include "KestrelShortCut.h"

#include <windows.h>

#include <iterator>

namespace {

// Page up and down, end, home, the arrow keys, insert and delete: asked for as extended keys so
// that the names are those of the dedicated keys, not of the numeric keypad.
bool IsExtendedKey(uint8_t VirtualKey) {
    return (VirtualKey >= 33 && VirtualKey <= 40) || VirtualKey == 45 || VirtualKey == 46;
}

}  // namespace

// The keyboard layout's name of the key's scan code.
QString KestrelSystemKeyName(uint8_t VirtualKey) {
    LONG KeyData = static_cast<LONG>(MapVirtualKeyW(VirtualKey, MAPVK_VK_TO_VSC)) << 16;
    if (IsExtendedKey(VirtualKey)) {
        KeyData |= 1L << 24;
    }
    wchar_t Name[64];
    const int Length = GetKeyNameTextW(KeyData, Name, static_cast<int>(std::size(Name)));
    return Length > 0 ? QString::fromWCharArray(Name, Length) : QString();
}
