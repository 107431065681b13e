/*
 * Converts bytes to padded Base64 and back. Encoding sizes its result exactly; decoding is
 * lenient, skipping characters outside the alphabet, '=' and line breaks included, and stopping
 * when the input or the buffer ends. The array overload of the decoder allocates an upper bound
 * and trims it to the count the buffer overload returns.
 */
#include "KestrelBase64.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t NotInAlphabet = 0xFF;

constexpr std::array<uint8_t, 256> MakeDecodeTable() {
    std::array<uint8_t, 256> Table{};
    // Valid entries are at most 63, so the marker is the only value with its top two bits set,
    // which the fast path of the decoder tests.
    Table.fill(NotInAlphabet);
    for (uint8_t I = 0; I < 64; ++I) {
        Table[static_cast<uint8_t>(Alphabet[I])] = I;
    }
    return Table;
}

constexpr std::array<uint8_t, 256> DecodeTable = MakeDecodeTable();

// Writes the bytes of a group of Count (2 to 4) sextets, as far as the buffer holds them.
qsizetype FlushGroup(uint32_t Bits, int Count, char* Out, qsizetype Room) {
    // Each sextet after the first completes one more byte. For "QQ" the bits are 0x410, shifted by
    // 12 to 0x410000, and the top byte is 0x41, the letter A.
    const qsizetype Produced = std::min<qsizetype>(Count - 1, Room);
    Bits <<= 6 * (4 - Count);
    for (qsizetype I = 0; I < Produced; ++I) {
        Out[I] = static_cast<char>(Bits >> (16 - 8 * I));
    }
    return Produced;
}

}  // namespace

qsizetype KestrelBase64EncodedLength(qsizetype Size) {
    // Rounds up to whole groups: 4 bytes give 8 characters, 0 bytes give 0.
    return (Size + 2) / 3 * 4;
}

QByteArray KestrelBase64Encode(QByteArrayView Data) {
    QByteArray Result(KestrelBase64EncodedLength(Data.size()), Qt::Uninitialized);
    const auto* In = reinterpret_cast<const uint8_t*>(Data.data());
    char* Out = Result.data();
    qsizetype I = 0;
    for (; I + 3 <= Data.size(); I += 3) {
        const uint32_t Bits = In[I] << 16 | In[I + 1] << 8 | In[I + 2];
        *Out++ = Alphabet[Bits >> 18];
        *Out++ = Alphabet[Bits >> 12 & 63];
        *Out++ = Alphabet[Bits >> 6 & 63];
        *Out++ = Alphabet[Bits & 63];
    }
    const qsizetype Rest = Data.size() - I;
    if (Rest > 0) {
        // One byte left gives two characters and "==", two give three characters and "=".
        const uint32_t Bits = In[I] << 16 | (Rest == 2 ? In[I + 1] << 8 : 0);
        *Out++ = Alphabet[Bits >> 18];
        *Out++ = Alphabet[Bits >> 12 & 63];
        *Out++ = Rest == 2 ? Alphabet[Bits >> 6 & 63] : '=';
        *Out++ = '=';
    }
    return Result;
}

qsizetype KestrelBase64Decode(QByteArrayView Encoded, char* Buffer, qsizetype Capacity) {
    const auto* In = reinterpret_cast<const uint8_t*>(Encoded.data());
    const qsizetype Size = Encoded.size();
    qsizetype Written = 0;
    uint32_t Bits = 0;
    int Count = 0;
    qsizetype I = 0;
    while (I < Size && Written < Capacity) {
        // Fast path: four alphabet characters in a row, three bytes of room.
        if (Count == 0 && I + 4 <= Size && Capacity - Written >= 3) {
            const uint32_t A = DecodeTable[In[I]], B = DecodeTable[In[I + 1]], C = DecodeTable[In[I + 2]],
                           D = DecodeTable[In[I + 3]];
            // One test covers all four characters. If it fails, only one character is consumed
            // below, and the fast path resumes once no group is open.
            if (((A | B | C | D) & 0xC0) == 0) {
                const uint32_t Group = A << 18 | B << 12 | C << 6 | D;
                Buffer[Written] = static_cast<char>(Group >> 16);
                Buffer[Written + 1] = static_cast<char>(Group >> 8);
                Buffer[Written + 2] = static_cast<char>(Group);
                Written += 3;
                I += 4;
                continue;
            }
        }
        const uint8_t Value = DecodeTable[In[I++]];
        if (Value == NotInAlphabet) {
            continue;
        }
        Bits = Bits << 6 | Value;
        if (++Count == 4) {
            Written += FlushGroup(Bits, 4, Buffer + Written, Capacity - Written);
            Bits = 0;
            Count = 0;
        }
    }
    // Two or three sextets left over give one or two bytes; a single one holds only 6 bits and is
    // dropped.
    if (Count >= 2 && Written < Capacity) {
        Written += FlushGroup(Bits, Count, Buffer + Written, Capacity - Written);
    }
    return Written;
}

QByteArray KestrelBase64Decode(QByteArrayView Encoded) {
    // The extra 2 cover an unpadded end: 7 characters give 3 + 2 = 5 bytes. A smaller buffer would
    // cut the output short.
    QByteArray Result(Encoded.size() / 4 * 3 + 2, Qt::Uninitialized);
    Result.truncate(KestrelBase64Decode(Encoded, Result.data(), Result.size()));
    return Result;
}
