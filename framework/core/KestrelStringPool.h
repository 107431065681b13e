#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <memory>

// Hands out one shared string for texts that a file repeats (subjects, first names, standard
// assessments): a repeat costs a hash and a compare instead of an allocation, and the loaded tree
// holds the text once. A fixed number of slots, each keeping the last text that hashed to it, so
// the pool stays small and no input can make a lookup slow; a text that misses is made as usual.
class TKestrelStringPool {
public:
    // Texts longer than this are made without the pool: they are rarely repeated, and hashing
    // them costs what an allocation saves.
    static constexpr qsizetype MaxPooledLength = 256;

    TKestrelStringPool();
    ~TKestrelStringPool();
    TKestrelStringPool(const TKestrelStringPool&) = delete;
    TKestrelStringPool& operator=(const TKestrelStringPool&) = delete;

    QString FromUtf16(QStringView Text);
    // Text as UTF-8, which is what a parser holds; the pool compares the bytes.
    QString FromUtf8(QByteArrayView Utf8);

private:
    static constexpr size_t SlotCount = 4096;
    // The bytes are kept as well: equal bytes give equal text, whatever the decoder makes of
    // malformed ones. Their block is reused, so a miss allocates only the text.
    struct TUtf8Slot {
        QByteArray Utf8;
        QString Text;
    };

    size_t FSeed;
    // Made at the first use; the two kinds hash differently, so each has its own slots.
    std::unique_ptr<QString[]> FUtf16;
    std::unique_ptr<TUtf8Slot[]> FUtf8;
};
