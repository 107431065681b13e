#pragma once

#include <QHashFunctions>
#include <QLatin1StringView>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <array>
#include <cstdint>

enum class TKestrelGuidFormat { gfDefault, gfWithoutBrackets, gfQuoted };
enum class TKestrelDataEndian { deLittleEndian, deBigEndian };

// A 16-byte GUID in its memory layout: a 32-bit, a 16-bit and a 16-bit group little-endian,
// then 8 bytes in order.
struct TKestrelGuid {
    std::array<uint8_t, 16> FValue{};

    TKestrelGuid() = default;
    explicit TKestrelGuid(const std::array<uint8_t, 16>& Bytes) : FValue(Bytes) {}
    TKestrelGuid(uint32_t D1, uint16_t D2, uint16_t D3, const std::array<uint8_t, 8>& D4);
    // Null variant: the null GUID; otherwise the GUID parsed from the variant's text.
    static TKestrelGuid Create(const QVariant& AValue);
    // A name-based GUID (version 3: MD5, version 5: SHA-1).
    static TKestrelGuid Create(const TKestrelGuid& ANamespaceId, const QString& AName, int Version);
    // A new random (version 4) GUID.
    static TKestrelGuid NewGuid();

    uint32_t D1() const;
    uint16_t D2() const;
    uint16_t D3() const;

    bool IsNull() const;
    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" and its other forms.
    QString ToString(TKestrelGuidFormat AFormat = TKestrelGuidFormat::gfDefault) const;
    // The bytes with the first three groups in the requested byte order.
    std::array<uint8_t, 16> ToByteArray(TKestrelDataEndian DataEndian) const;
    static TKestrelGuid FromByteArray(const std::array<uint8_t, 16>& Bytes, TKestrelDataEndian DataEndian);

    // The braced form, either case; anything else raises EConvertError.
    static TKestrelGuid FromString(const QString& AValue);
    // The braced form; an empty or bad text gives DefaultGuid.
    static TKestrelGuid FromString(const QString& AValue, const TKestrelGuid& DefaultGuid);
    static bool TryFromString(const QString& AValue, TKestrelGuid& Result);
    // The same from 8-bit text, for IDs that a parser hands over as bytes.
    static bool TryFromString(QLatin1StringView AValue, TKestrelGuid& Result);
    static QString VarToString(const QVariant& AValue, TKestrelGuidFormat AFormat);

    QUuid ToUuid() const;
    static TKestrelGuid FromUuid(const QUuid& Uuid);

    // ElfHash of the braced text, computed without building the string.
    int HashCode() const;

    static TKestrelGuid DnsNamespace();
    static TKestrelGuid UrlNamespace();
    static TKestrelGuid IsoOidNamespace();

    friend bool operator==(const TKestrelGuid&, const TKestrelGuid&) = default;
};

// For hash tables keyed by ID: the bytes hashed with the table's seed. HashCode (ElfHash of the
// braced text) always ends in the same four bits, those of "}", and crafted IDs could crowd one
// bucket.
inline size_t qHash(const TKestrelGuid& Key, size_t Seed = 0) noexcept {
    return qHashBits(Key.FValue.data(), Key.FValue.size(), Seed);
}
