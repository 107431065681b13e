#include "KestrelExtended.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr int ExtendedBias = 16383;
constexpr int DoubleBias = 1023;
constexpr int DoubleSubnormalScale = -1074;  // the exponent of the smallest subnormal
constexpr uint16_t ExtendedMaxExponent = 0x7FFF;
constexpr uint64_t IntegerBit = uint64_t{1} << 63;
constexpr uint64_t DoubleFractionMask = (uint64_t{1} << 52) - 1;
constexpr uint64_t DoubleQuietBit = uint64_t{1} << 51;
constexpr uint64_t DoubleInfinityBits = uint64_t{0x7FF} << 52;

// Rounds Significand >> Shift to nearest, ties to even (Shift 1..64).
uint64_t ShiftRightRounded(uint64_t Significand, int Shift) {
    // Shifting a 64-bit value by 64 is undefined in C++, so that case is spelled out: nothing is
    // kept, all bits are dropped.
    const uint64_t Kept = Shift >= 64 ? 0 : Significand >> Shift;
    const uint64_t Dropped = Shift >= 64 ? Significand : Significand & ((uint64_t{1} << Shift) - 1);
    const uint64_t Half = uint64_t{1} << (Shift - 1);
    // With Shift 1, both 3 and 5 are ties: 3 keeps an odd 1 and goes up to 2, 5 keeps an even 2
    // and stays.
    return (Dropped > Half || (Dropped == Half && (Kept & 1))) ? Kept + 1 : Kept;
}

// The double bits of a finite, non-zero value Significand * 2^Exponent with bit 63 set.
uint64_t RoundToDoubleBits(uint64_t Significand, int Exponent) {
    // Bit 63 is the leading one, so this is the exponent of the value written as 1.x * 2^Unbiased.
    const int Unbiased = Exponent + 63;
    if (Unbiased > DoubleBias) {
        return DoubleInfinityBits;
    }
    if (Unbiased >= 1 - DoubleBias) {
        // Dropping 11 of 64 bits leaves the 53 a double has, its implicit leading one included.
        uint64_t Mantissa = ShiftRightRounded(Significand, 11);
        int Biased = Unbiased + DoubleBias;
        if (Mantissa >> 53) {  // rounding carried into a new bit
            Mantissa >>= 1;
            ++Biased;
        }
        // The carry above can push the largest finite exponent over the top.
        if (Biased >= 0x7FF) {
            return DoubleInfinityBits;
        }
        return (uint64_t(Biased) << 52) | (Mantissa & DoubleFractionMask);
    }
    // Subnormal: counted in units of 2^-1074; a carry into bit 52 is the smallest normal number.
    const int Shift = DoubleSubnormalScale - Exponent;
    // Shift is at least 12 here. Above 64 the value is less than half the smallest subnormal and
    // rounds to zero; at 64 it can still round up to one unit.
    return Shift > 64 ? 0 : ShiftRightRounded(Significand, Shift);
}

}  // namespace

TKestrelExtended::TKestrelExtended(uint64_t Significand, uint16_t SignExponent) {
    for (int I = 0; I < 8; ++I) {
        // Shifts fix the byte order as little-endian, whatever the host's own order is.
        FBytes[I] = static_cast<uint8_t>(Significand >> (8 * I));
    }
    FBytes[8] = static_cast<uint8_t>(SignExponent);
    FBytes[9] = static_cast<uint8_t>(SignExponent >> 8);
}

uint64_t TKestrelExtended::Significand() const {
    uint64_t Result = 0;
    for (int I = 7; I >= 0; --I) {
        Result = (Result << 8) | FBytes[I];
    }
    return Result;
}

uint16_t TKestrelExtended::SignExponent() const {
    return static_cast<uint16_t>(FBytes[8] | (FBytes[9] << 8));
}

TKestrelExtended TKestrelExtended::FromDouble(double Value) {
    const uint64_t Bits = std::bit_cast<uint64_t>(Value);
    const uint16_t Sign = (Bits >> 63) ? 0x8000 : 0;
    const int Exponent = static_cast<int>((Bits >> 52) & 0x7FF);
    const uint64_t Fraction = Bits & DoubleFractionMask;
    if (Exponent == 0x7FF) {  // infinity or NaN, payload kept
        return {IntegerBit | (Fraction << 11), static_cast<uint16_t>(Sign | ExtendedMaxExponent)};
    }
    if (Exponent == 0) {
        if (Fraction == 0) {
            return {0, Sign};
        }
        // A double subnormal, Fraction * 2^-1074, is a normal extended value.
        const int Shift = std::countl_zero(Fraction);
        // The leading one moves to bit 63 and the exponent drops by the same shift. For Fraction
        // 1, Shift is 63 and the exponent field 16383 - 1074 = 15309.
        return {Fraction << Shift,
                static_cast<uint16_t>(Sign | (ExtendedBias + 63 + DoubleSubnormalScale - Shift))};
    }
    // 1.0 has exponent field 1023, which becomes 16383, with only the integer bit set in the
    // significand.
    return {IntegerBit | (Fraction << 11),
            static_cast<uint16_t>(Sign | (Exponent - DoubleBias + ExtendedBias))};
}

double TKestrelExtended::ToDouble() const {
    const uint16_t SignExp = SignExponent();
    const uint64_t Sign = uint64_t(SignExp >> 15) << 63;
    const int Exponent = SignExp & ExtendedMaxExponent;
    uint64_t Significand = this->Significand();
    if (Exponent == ExtendedMaxExponent) {
        const uint64_t Fraction = Significand & ~IntegerBit;
        if (Fraction == 0) {
            return std::bit_cast<double>(Sign | DoubleInfinityBits);
        }
        uint64_t Payload = Fraction >> 11;
        // A zero fraction would turn the NaN into an infinity.
        if (Payload == 0) {
            Payload = DoubleQuietBit;  // the payload lay below what a double holds: still a NaN
        }
        return std::bit_cast<double>(Sign | DoubleInfinityBits | Payload);
    }
    if (Significand == 0) {
        return std::bit_cast<double>(Sign);
    }
    // Value = Significand * 2^(E - bias - 63); denormals (and unnormals) are normalised here.
    const int Shift = std::countl_zero(Significand);
    Significand <<= Shift;
    // Exponent field 0 has the same scale as field 1. For 1.0 the result is 16383 - 16383 - 63 - 0
    // = -63, matching a significand of 2^63.
    const int Scale = (Exponent == 0 ? 1 : Exponent) - ExtendedBias - 63 - Shift;
    return std::bit_cast<double>(Sign | RoundToDoubleBits(Significand, Scale));
}

#if KESTREL_LONG_DOUBLE_IS_EXTENDED
TKestrelExtended TKestrelExtended::FromLongDouble(long double Value) {
    TKestrelExtended Result;
    // Only the ten value bytes are copied; the padding of a long double stays out, so it cannot
    // affect operator==.
    std::memcpy(Result.FBytes.data(), &Value, Result.FBytes.size());
    return Result;
}

long double TKestrelExtended::ToLongDouble() const {
    long double Result = 0;
    std::memcpy(&Result, FBytes.data(), FBytes.size());
    return Result;
}
#endif

TKestrelCurrency TKestrelCurrency::FromDouble(double AValue) {
    // 1.23456 gives 12345.6 and is stored as 12346. Ties go to even under the default rounding
    // mode.
    const double Scaled = std::nearbyint(AValue * 10000.0);
    constexpr double Limit = 9223372036854775808.0;  // 2^63
    if (std::isnan(Scaled)) {
        return {0};
    }
    // 2^63 itself does not fit in int64_t, but -2^63 does, hence >= here and < below. Casting an
    // out-of-range value would be undefined.
    if (Scaled >= Limit) {
        return {std::numeric_limits<int64_t>::max()};
    }
    if (Scaled < -Limit) {
        return {std::numeric_limits<int64_t>::min()};
    }
    return {static_cast<int64_t>(Scaled)};
}
