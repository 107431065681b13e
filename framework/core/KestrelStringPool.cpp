#include "KestrelStringPool.h"

#include <QHash>

#include <cstring>

TKestrelStringPool::TKestrelStringPool() : FSeed(QHashSeed::globalSeed()) {}

TKestrelStringPool::~TKestrelStringPool() = default;

QString TKestrelStringPool::FromUtf16(QStringView Text) {
    if (Text.isEmpty() || Text.size() > MaxPooledLength) {
        return Text.toString();
    }
    if (!FUtf16) {
        FUtf16 = std::make_unique<QString[]>(SlotCount);
    }
    QString& Slot = FUtf16[qHash(Text, FSeed) & (SlotCount - 1)];
    if (Slot != Text) {
        Slot = Text.toString();
    }
    return Slot;
}

QString TKestrelStringPool::FromUtf8(QByteArrayView Utf8) {
    if (Utf8.isEmpty() || Utf8.size() > MaxPooledLength) {
        return QString::fromUtf8(Utf8);
    }
    if (!FUtf8) {
        FUtf8 = std::make_unique<TUtf8Slot[]>(SlotCount);
    }
    TUtf8Slot& Slot = FUtf8[qHash(Utf8, FSeed) & (SlotCount - 1)];
    if (QByteArrayView(Slot.Utf8) != Utf8) {
        Slot.Utf8.resize(Utf8.size());
        std::memcpy(Slot.Utf8.data(), Utf8.data(), static_cast<size_t>(Utf8.size()));
        Slot.Text = QString::fromUtf8(Utf8);
    }
    return Slot.Text;
}
