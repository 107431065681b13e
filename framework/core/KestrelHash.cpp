#include "KestrelHash.h"

#include <cstdint>

TKestrelAbstractHash::TKestrelAbstractHash(const QString& AValue) : FValue(AValue.toUtf8()) {}

int TKestrelAbstractHash::GetHashCode() const {
    return FValue.isEmpty() ? 0 : Calculate();
}

int TKestrelELFHash::Calculate(const char* Data, qsizetype Size) {
    uint32_t H = 0;
    for (qsizetype I = 0; I < Size; ++I) {
        H = (H << 4) + static_cast<uint8_t>(Data[I]);
        const uint32_t G = H & 0xF0000000u;
        if (G != 0) {
            H ^= G >> 24;
        }
        H &= ~G;
    }
    return static_cast<int>(H & 0x7FFFFFFFu);
}

int TKestrelELFHash::Calculate() const {
    return Calculate(Value().constData(), Value().size());
}

int ElfHash(const QString& AValue) {
    // Same result as HashString<TKestrelELFHash>, without the object: this is the hot path of
    // every hashed collection keyed by strings or GUIDs.
    const QByteArray Utf8 = AValue.toUtf8();
    return Utf8.isEmpty() ? 0 : TKestrelELFHash::Calculate(Utf8.constData(), Utf8.size());
}
