#include "KestrelCodePage.h"

#include <array>
#include <cstdint>

namespace {

// The code points of the bytes 80..9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char16_t CodePointOf(int Byte) {
    return (Byte >= 0x80 && Byte < 0xA0) ? HighControlRange[Byte - 0x80] : static_cast<char16_t>(Byte);
}

using TDecodeTable = std::array<char16_t, 256>;
using TEncodeTable = std::array<uint8_t, 0x10000>;

constexpr TDecodeTable MakeDecodeTable() {
    TDecodeTable Table{};
    for (int B = 0; B < 256; ++B) {
        Table[B] = CodePointOf(B);
    }
    return Table;
}

// One byte per UTF-16 unit, "?" where the code page has no byte, so encoding is one lookup a unit.
TEncodeTable MakeEncodeTable() {
    TEncodeTable Table;
    Table.fill('?');
    for (int B = 0; B < 256; ++B) {
        Table[CodePointOf(B)] = static_cast<uint8_t>(B);
    }
    return Table;
}

constexpr TDecodeTable DecodeTable = MakeDecodeTable();

// Windows-1251: the code points of the bytes 80..BF; C0..FF are А..я in a row.
constexpr std::array<char16_t, 64> CyrillicHighRange = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

constexpr char16_t CyrillicCodePointOf(uint8_t Byte) {
    if (Byte < 0x80) {
        return Byte;
    }
    return Byte < 0xC0 ? CyrillicHighRange[Byte - 0x80] : static_cast<char16_t>(0x0410 + (Byte - 0xC0));
}

const TEncodeTable& EncodeTable() {
    static const TEncodeTable Table = MakeEncodeTable();
    return Table;
}

}  // namespace

QByteArray KestrelToWindows1252(QStringView Text) {
    const TEncodeTable& Table = EncodeTable();
    QByteArray Result(Text.size(), Qt::Uninitialized);
    char* Out = Result.data();
    qsizetype N = 0;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const char16_t Unit = Text[I].unicode();
        // A surrogate pair is one character outside the code page: one "?".
        if (QChar::isHighSurrogate(Unit) && I + 1 < Text.size() &&
            QChar::isLowSurrogate(Text[I + 1].unicode())) {
            ++I;
        }
        Out[N++] = static_cast<char>(Table[Unit]);
    }
    Result.truncate(N);
    return Result;
}

QString KestrelFromWindows1252(QByteArrayView Bytes) {
    QString Result(Bytes.size(), Qt::Uninitialized);
    char16_t* Out = reinterpret_cast<char16_t*>(Result.data());
    for (qsizetype I = 0; I < Bytes.size(); ++I) {
        Out[I] = DecodeTable[static_cast<uint8_t>(Bytes[I])];
    }
    return Result;
}

QString KestrelFromWindows1251(QByteArrayView Bytes) {
    QString Result(Bytes.size(), Qt::Uninitialized);
    char16_t* Out = reinterpret_cast<char16_t*>(Result.data());
    for (qsizetype I = 0; I < Bytes.size(); ++I) {
        Out[I] = CyrillicCodePointOf(static_cast<uint8_t>(Bytes[I]));
    }
    return Result;
}
