/*
 * Holds a GUID as 16 bytes in memory layout and converts it to and from text, byte arrays, QUuid
 * and a hash code. The first three groups are little-endian in FValue but big-endian in text and
 * in RFC 4122 bytes, so conversions between the two go through TextOrder or SwapGroups.
 * FormatBraced writes the one text form that ToString and HashCode share, and TryParseBraced reads
 * it back for the string and variant functions. Name-based and random IDs both finish by forcing
 * the version and variant bits.
 */
#include "KestrelGuid.h"

#include "KestrelConsts.h"
#include "KestrelDigest.h"
#include "KestrelExceptions.h"
#include "KestrelHash.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstring>

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// Byte positions of the 32 hexadecimal digits in text order (the first three groups big-endian).
constexpr int TextOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};

// Writes the 38 characters of the braced form.
void FormatBraced(const std::array<uint8_t, 16>& Bytes, char* Out) {
    // Out receives two braces, 32 digits and 4 dashes but no terminating zero, so callers must
    // pass the length 38 along.
    int P = 0;
    Out[P++] = '{';
    for (int I = 0; I < 16; ++I) {
        if (I == 4 || I == 6 || I == 8 || I == 10) {
            Out[P++] = '-';
        }
        // A first group of 0x6BA7B810 lies in memory as 10 B8 A7 6B; I = 0 picks byte 3 and so
        // writes 6B first.
        const uint8_t B = Bytes[TextOrder[I]];
        Out[P++] = HexDigits[B >> 4];
        Out[P++] = HexDigits[B & 15];
    }
    Out[P++] = '}';
}

// The value of every hexadecimal digit among the first 256 characters, -1 for the others: a load
// parses two IDs per object.
constexpr std::array<int8_t, 256> HexValues = [] {
    std::array<int8_t, 256> Values{};
    Values.fill(-1);
    for (int I = 0; I < 10; ++I) {
        Values['0' + I] = static_cast<int8_t>(I);
    }
    for (int I = 0; I < 6; ++I) {
        Values['A' + I] = Values['a' + I] = static_cast<int8_t>(10 + I);
    }
    return Values;
}();

inline int HexValue(char16_t C) {
    // The range check keeps UTF-16 units above 255 out of the table. A negative char from 8-bit
    // text arrives as 0xFF80 or more and is rejected the same way.
    return C < HexValues.size() ? HexValues[C] : -1;
}

// The 38 characters of the braced form, either case.
template <class TChar>
bool TryParseBraced(const TChar* Text, TKestrelGuid& Result) {
    // There is no length check here, so callers must have made sure of 38 characters. Result is
    // assigned only once the whole text has passed; a failure leaves it as it was.
    if (Text[0] != '{' || Text[37] != '}') {
        return false;
    }
    std::array<uint8_t, 16> Bytes{};
    int P = 1;
    for (int I = 0; I < 16; ++I) {
        if (I == 4 || I == 6 || I == 8 || I == 10) {
            if (Text[P++] != '-') {
                return false;
            }
        }
        const int Hi = HexValue(Text[P]);
        const int Lo = HexValue(Text[P + 1]);
        // A -1 must be caught before the digits are combined, because the cast to a byte would
        // hide it.
        if (Hi < 0 || Lo < 0) {
            return false;
        }
        Bytes[TextOrder[I]] = static_cast<uint8_t>(Hi << 4 | Lo);
        P += 2;
    }
    Result = TKestrelGuid(Bytes);
    return true;
}

// The swap is its own inverse and so serves both directions: 10 B8 A7 6B becomes 6B A7 B8 10 and
// back. The last 8 bytes stay in place.
std::array<uint8_t, 16> SwapGroups(std::array<uint8_t, 16> Bytes) {
    std::reverse(Bytes.begin(), Bytes.begin() + 4);
    std::reverse(Bytes.begin() + 4, Bytes.begin() + 6);
    std::reverse(Bytes.begin() + 6, Bytes.begin() + 8);
    return Bytes;
}

}  // namespace

TKestrelGuid::TKestrelGuid(uint32_t D1, uint16_t D2, uint16_t D3, const std::array<uint8_t, 8>& D4) {
    // Shifting puts the low byte first whatever the machine's own byte order: a D2 of 0x9DAD is
    // stored as AD 9D.
    for (int I = 0; I < 4; ++I)
        FValue[I] = static_cast<uint8_t>(D1 >> (8 * I));
    for (int I = 0; I < 2; ++I)
        FValue[4 + I] = static_cast<uint8_t>(D2 >> (8 * I));
    for (int I = 0; I < 2; ++I)
        FValue[6 + I] = static_cast<uint8_t>(D3 >> (8 * I));
    std::copy(D4.begin(), D4.end(), FValue.begin() + 8);
}

uint32_t TKestrelGuid::D1() const {
    // The top byte is widened to unsigned before the shift; as a promoted int, a value of 0x80 or
    // more would run into the sign bit.
    return FValue[0] | (FValue[1] << 8) | (FValue[2] << 16) | (static_cast<uint32_t>(FValue[3]) << 24);
}
uint16_t TKestrelGuid::D2() const {
    return static_cast<uint16_t>(FValue[4] | (FValue[5] << 8));
}
uint16_t TKestrelGuid::D3() const {
    return static_cast<uint16_t>(FValue[6] | (FValue[7] << 8));
}

bool TKestrelGuid::IsNull() const {
    return std::all_of(FValue.begin(), FValue.end(), [](uint8_t B) { return B == 0; });
}

TKestrelGuid TKestrelGuid::Create(const QVariant& AValue) {
    // Only a null or invalid variant gives the null GUID. Empty or malformed text goes on to
    // FromString and raises EConvertError.
    if (AValue.isNull() || !AValue.isValid()) {
        return TKestrelGuid();
    }
    return FromString(AValue.toString());
}

TKestrelGuid TKestrelGuid::Create(const TKestrelGuid& ANamespaceId, const QString& AName, int Version) {
    if (Version != 3 && Version != 5) {
        throw EArgumentOutOfRangeException(LoadResString(KestrelConsts::SGuidVersionError));
    }
    // The digest must cover the namespace in big-endian order and then the UTF-8 name, or the ID
    // would differ from what other RFC 4122 implementations compute for the same name.
    const auto Namespace = ANamespaceId.ToByteArray(TKestrelDataEndian::deBigEndian);
    QByteArray Data(reinterpret_cast<const char*>(Namespace.data()), 16);
    Data += AName.toUtf8();
    const QByteArray Digest =
        KestrelDigest(Version == 3 ? TKestrelDigestKind::dkMD5 : TKestrelDigestKind::dkSHA1, Data);
    std::array<uint8_t, 16> Bytes;
    // MD5 yields exactly 16 bytes; SHA-1 yields 20, of which the last 4 are dropped.
    std::copy_n(reinterpret_cast<const uint8_t*>(Digest.constData()), 16, Bytes.begin());
    // In big-endian order byte 6 is the high byte of the third group: with Version 5 a digest byte
    // of 0xA7 becomes 0x57. Byte 8 ends up between 0x80 and 0xBF.
    Bytes[6] = static_cast<uint8_t>((Bytes[6] & 0x0F) | (Version << 4));
    Bytes[8] = static_cast<uint8_t>((Bytes[8] & 0x3F) | 0x80);
    return FromByteArray(Bytes, TKestrelDataEndian::deBigEndian);
}

TKestrelGuid TKestrelGuid::NewGuid() {
    // Seeded once per thread from the system's random source: asking the system for every ID
    // made creating a large tree cost more than filling it.
    thread_local QRandomGenerator64 Generator = [] {
        std::array<quint32, 16> Seed;
        QRandomGenerator::system()->fillRange(Seed.data(), Seed.size());
        return QRandomGenerator64(Seed.data(), Seed.size());
    }();
    std::array<quint64, 2> Random{Generator.generate(), Generator.generate()};
    TKestrelGuid Result;
    std::memcpy(Result.FValue.data(), Random.data(), Result.FValue.size());
    // FValue is little-endian, so the version goes into byte 7 here and not into byte 6 as in the
    // name-based Create.
    Result.FValue[7] = (Result.FValue[7] & 0x0F) | 0x40;  // version 4 in the top bits of the third group
    Result.FValue[8] = (Result.FValue[8] & 0x3F) | 0x80;  // the variant of RFC 4122
    return Result;
}

QString TKestrelGuid::ToString(TKestrelGuidFormat AFormat) const {
    char Text[38];
    FormatBraced(FValue, Text);
    switch (AFormat) {
        case TKestrelGuidFormat::gfWithoutBrackets:
            return QString::fromLatin1(Text + 1, 36);
        case TKestrelGuidFormat::gfQuoted:
            return u'\'' + QString::fromLatin1(Text, 38) + u'\'';
        case TKestrelGuidFormat::gfDefault:
            break;
    }
    return QString::fromLatin1(Text, 38);
}

std::array<uint8_t, 16> TKestrelGuid::ToByteArray(TKestrelDataEndian DataEndian) const {
    return DataEndian == TKestrelDataEndian::deLittleEndian ? FValue : SwapGroups(FValue);
}

TKestrelGuid TKestrelGuid::FromByteArray(const std::array<uint8_t, 16>& Bytes,
                                         TKestrelDataEndian DataEndian) {
    return TKestrelGuid(DataEndian == TKestrelDataEndian::deLittleEndian ? Bytes : SwapGroups(Bytes));
}

bool TKestrelGuid::TryFromString(const QString& AValue, TKestrelGuid& Result) {
    // The length test has to come first, since TryParseBraced may read index 37 at once.
    return AValue.size() == 38 && TryParseBraced(AValue.utf16(), Result);
}

bool TKestrelGuid::TryFromString(QLatin1StringView AValue, TKestrelGuid& Result) {
    return AValue.size() == 38 && TryParseBraced(AValue.data(), Result);
}

TKestrelGuid TKestrelGuid::FromString(const QString& AValue) {
    TKestrelGuid Result;
    if (!TryFromString(AValue, Result)) {
        throw EConvertError(FormatResString(KestrelConsts::SInvalidGuid, {AValue}));
    }
    return Result;
}

TKestrelGuid TKestrelGuid::FromString(const QString& AValue, const TKestrelGuid& DefaultGuid) {
    TKestrelGuid Result;
    return TryFromString(AValue, Result) ? Result : DefaultGuid;
}

QString TKestrelGuid::VarToString(const QVariant& AValue, TKestrelGuidFormat AFormat) {
    return Create(AValue).ToString(AFormat);
}

QUuid TKestrelGuid::ToUuid() const {
    const auto Bytes = ToByteArray(TKestrelDataEndian::deBigEndian);
    return QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char*>(Bytes.data()), 16));
}

TKestrelGuid TKestrelGuid::FromUuid(const QUuid& Uuid) {
    const QByteArray Raw = Uuid.toRfc4122();
    std::array<uint8_t, 16> Bytes;
    std::copy_n(reinterpret_cast<const uint8_t*>(Raw.constData()), 16, Bytes.begin());
    return FromByteArray(Bytes, TKestrelDataEndian::deBigEndian);
}

int TKestrelGuid::HashCode() const {
    char Text[38];
    // The digits are written in upper case, so the hash does not depend on the case of the text an
    // ID was parsed from.
    FormatBraced(FValue, Text);
    return TKestrelELFHash::Calculate(Text, 38);
}

// The three namespaces are those of RFC 4122 and differ only in the last digit of the first group.
TKestrelGuid TKestrelGuid::DnsNamespace() {
    return TKestrelGuid(0x6ba7b810, 0x9dad, 0x11d1, {0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8});
}
TKestrelGuid TKestrelGuid::UrlNamespace() {
    return TKestrelGuid(0x6ba7b811, 0x9dad, 0x11d1, {0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8});
}
TKestrelGuid TKestrelGuid::IsoOidNamespace() {
    return TKestrelGuid(0x6ba7b812, 0x9dad, 0x11d1, {0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8});
}
