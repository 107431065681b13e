#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>

// UTF-8 as a string, a leading U+FEFF kept: QString::fromUtf8 drops it as a byte-order mark, but
// where the bytes are a text read from a document it is a character of that text.
QString KestrelStringFromUtf8(QByteArrayView Utf8);

// Hands out one shared string for texts that a file repeats (subjects, first names, standard
// assessments): a repeat costs a hash and a compare instead of an allocation, and the loaded tree
// holds the text once. A fixed number of slots, so the pool stays small and no input can make a
// lookup slow. A text enters its slot only when it comes a second time, so that texts met once
// (names, numbers) cost no more than without the pool and do not push out the repeated ones.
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
    // Text as UTF-8, which is what a parser holds. The pool compares the bytes: equal bytes give
    // equal text, whatever the decoder makes of malformed ones.
    QString FromUtf8(QByteArrayView Utf8);

private:
    static constexpr size_t SlotCount = 4096;
    struct TSlot {
        uint64_t Hash = 0;
        uint64_t Seen = 0;  // the hash of the last text that missed here
        QByteArray Key;     // what the text was made from: its UTF-16 or UTF-8 bytes
        QString Text;
    };
    template <class TMake>
    static QString Lookup(std::unique_ptr<TSlot[]>& Slots, QByteArrayView Key, TMake Make);

    std::unique_ptr<TSlot[]> FUtf16;  // made at the first use
    std::unique_ptr<TSlot[]> FUtf8;
};
