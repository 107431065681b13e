#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>

enum class TKestrelShiftKey : uint8_t { skShift, skAlt, skCtrl };

// A set of modifier keys in one byte: bit 0 Shift, bit 1 Alt, bit 2 Ctrl.
class TKestrelShiftKeys {
public:
    constexpr TKestrelShiftKeys() = default;
    constexpr TKestrelShiftKeys(std::initializer_list<TKestrelShiftKey> Keys) {
        for (const TKestrelShiftKey Key : Keys) {
            FBits |= Bit(Key);
        }
    }
    static constexpr TKestrelShiftKeys FromByte(uint8_t Bits) {
        TKestrelShiftKeys Result;
        Result.FBits = Bits;
        return Result;
    }

    constexpr uint8_t ToByte() const { return FBits; }
    constexpr bool Contains(TKestrelShiftKey Key) const { return (FBits & Bit(Key)) != 0; }
    constexpr bool IsEmpty() const { return FBits == 0; }

    friend constexpr bool operator==(TKestrelShiftKeys, TKestrelShiftKeys) = default;

private:
    static constexpr uint8_t Bit(TKestrelShiftKey Key) {
        return static_cast<uint8_t>(1u << static_cast<int>(Key));
    }

    uint8_t FBits = 0;
};

// Gives the keyboard layout's name of a Windows virtual-key code, or an empty text when the key
// has none.
using TKestrelKeyNameProvider = std::function<QString(uint8_t VirtualKey)>;

// Installs the provider that ToString asks; none restores the platform's own names (the keyboard
// layout on Windows, the German names elsewhere).
void SetKestrelKeyNameProvider(TKestrelKeyNameProvider AProvider);
// The name of a virtual key through the installed provider.
QString KestrelKeyName(uint8_t VirtualKey);
// The German names of the keys, as a German keyboard layout gives them: "Strg", "Alt",
// "Umschalt", the named keys, letters and digits as themselves, "F1" to "F24".
QString KestrelFallbackKeyName(uint8_t VirtualKey);

// A keyboard shortcut in two bytes: the modifiers and a Windows virtual-key code.
struct TKestrelShortCut {
    TKestrelShiftKeys FShiftKeys;
    uint8_t FVirtualKey = 0;

    constexpr TKestrelShortCut() = default;
    // A key without modifier; also the conversion from a byte.
    constexpr TKestrelShortCut(uint8_t AVirtualKey) : FVirtualKey(AVirtualKey) {}
    constexpr TKestrelShortCut(uint8_t AVirtualKey, TKestrelShiftKeys SomeShiftKeys)
        : FShiftKeys(SomeShiftKeys), FVirtualKey(AVirtualKey) {}

    static constexpr TKestrelShortCut Create(uint8_t AVirtualKey) { return TKestrelShortCut(AVirtualKey); }
    static constexpr TKestrelShortCut Create(uint8_t AVirtualKey, TKestrelShiftKeys SomeShiftKeys) {
        return TKestrelShortCut(AVirtualKey, SomeShiftKeys);
    }

    constexpr TKestrelShiftKeys ShiftKeys() const { return FShiftKeys; }
    constexpr uint8_t VirtualKey() const { return FVirtualKey; }
    // The virtual key; the modifiers are dropped.
    constexpr explicit operator uint8_t() const { return FVirtualKey; }

    // The modifiers that are set, in the order Ctrl, Alt, Shift, then the key, joined by " + ";
    // a key without a name is left out together with its separator.
    QString ToString() const;

    friend constexpr bool operator==(const TKestrelShortCut&, const TKestrelShortCut&) = default;
};
