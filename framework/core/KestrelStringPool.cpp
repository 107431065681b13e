#include "KestrelStringPool.h"

#include <bit>
#include <cstring>

namespace {

// A quick hash over whole words. A slot that two texts share only makes one of them miss, so the
// hash need not resist chosen input; it must cost less than the allocation it saves.
uint64_t HashOf(QByteArrayView Key) {
    constexpr uint64_t Multiplier = 0x9E3779B97F4A7C15ull;
    const char* Bytes = Key.data();
    auto Size = static_cast<size_t>(Key.size());
    uint64_t Hash = Size * Multiplier;
    for (; Size >= 8; Bytes += 8, Size -= 8) {
        uint64_t Word;
        std::memcpy(&Word, Bytes, 8);
        Hash = std::rotl((Hash ^ Word) * Multiplier, 29);
    }
    uint64_t Tail = 0;
    std::memcpy(&Tail, Bytes, Size);
    Hash = (Hash ^ Tail) * Multiplier;
    return Hash ^ (Hash >> 32);
}

}  // namespace

QString KestrelStringFromUtf8(QByteArrayView Utf8) {
    QString Text = QString::fromUtf8(Utf8);
    if (Utf8.startsWith("\xEF\xBB\xBF")) {
        Text.prepend(QChar(0xFEFF));  // fromUtf8 dropped exactly one
    }
    return Text;
}

TKestrelStringPool::TKestrelStringPool() = default;

TKestrelStringPool::~TKestrelStringPool() = default;

template <class TMake>
QString TKestrelStringPool::Lookup(std::unique_ptr<TSlot[]>& Slots, QByteArrayView Key, TMake Make) {
    if (!Slots) {
        Slots = std::make_unique<TSlot[]>(SlotCount);
    }
    const uint64_t Hash = HashOf(Key);
    TSlot& Slot = Slots[Hash & (SlotCount - 1)];
    if (Slot.Hash == Hash && QByteArrayView(Slot.Key) == Key) {
        return Slot.Text;
    }
    QString Text = Make(Key);
    if (Slot.Seen != Hash) {
        Slot.Seen = Hash;
        return Text;
    }
    // The block of the key is reused, so taking a text in allocates only the text.
    Slot.Hash = Hash;
    Slot.Key.resize(Key.size());
    std::memcpy(Slot.Key.data(), Key.data(), static_cast<size_t>(Key.size()));
    Slot.Text = Text;
    return Text;
}

QString TKestrelStringPool::FromUtf16(QStringView Text) {
    if (Text.isEmpty() || Text.size() > MaxPooledLength) {
        return Text.toString();
    }
    const QByteArrayView Key(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
    return Lookup(FUtf16, Key, [](QByteArrayView Bytes) {
        return QString(reinterpret_cast<const QChar*>(Bytes.data()), Bytes.size() / 2);
    });
}

QString TKestrelStringPool::FromUtf8(QByteArrayView Utf8) {
    if (Utf8.isEmpty() || Utf8.size() > MaxPooledLength) {
        return KestrelStringFromUtf8(Utf8);
    }
    return Lookup(FUtf8, Utf8, [](QByteArrayView Bytes) { return KestrelStringFromUtf8(Bytes); });
}
