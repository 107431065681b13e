#include "KestrelHash.h"

#include <cstdint>

TKestrelAbstractHash::TKestrelAbstractHash(const QString& AValue) : FValue(AValue.toUtf8()) {}

int TKestrelAbstractHash::GetHashCode() const {
    return FValue.isEmpty() ? 0 : Calculate();
}

namespace {

// One byte at a time, so that bytes can be hashed as they are produced.
class TElfHashState {
public:
    void Add(uint8_t Byte) {
        FHash = (FHash << 4) + Byte;
        const uint32_t G = FHash & 0xF0000000u;
        if (G != 0) {
            FHash ^= G >> 24;
        }
        FHash &= ~G;
    }
    int Result() const { return static_cast<int>(FHash & 0x7FFFFFFFu); }

private:
    uint32_t FHash = 0;
};

}  // namespace

int TKestrelELFHash::Calculate(const char* Data, qsizetype Size) {
    TElfHashState State;
    for (qsizetype I = 0; I < Size; ++I) {
        State.Add(static_cast<uint8_t>(Data[I]));
    }
    return State.Result();
}

int TKestrelELFHash::Calculate() const {
    return Calculate(Value().constData(), Value().size());
}

int ElfHash(const QString& AValue) {
    // Same result as HashString<TKestrelELFHash>, without the object and without building the UTF-8
    // bytes: this is the hot path of every hashed collection keyed by strings. Surrogates take the
    // converter's road, so that pairs and lone halves hash exactly as their converted bytes.
    TElfHashState State;
    for (const QChar C : AValue) {
        const char16_t U = C.unicode();
        if (U < 0x80) {
            State.Add(static_cast<uint8_t>(U));
        } else if (U < 0x800) {
            State.Add(static_cast<uint8_t>(0xC0 | (U >> 6)));
            State.Add(static_cast<uint8_t>(0x80 | (U & 0x3F)));
        } else if (QChar::isSurrogate(U)) {
            const QByteArray Utf8 = AValue.toUtf8();
            return TKestrelELFHash::Calculate(Utf8.constData(), Utf8.size());
        } else {
            State.Add(static_cast<uint8_t>(0xE0 | (U >> 12)));
            State.Add(static_cast<uint8_t>(0x80 | ((U >> 6) & 0x3F)));
            State.Add(static_cast<uint8_t>(0x80 | (U & 0x3F)));
        }
    }
    return State.Result();
}
