#pragma once

#include <array>
#include <cfloat>
#include <cstdint>

// Whether long double is the x87 80-bit format in the same memory layout as the stored value.
#if LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__))
#define KESTREL_LONG_DOUBLE_IS_EXTENDED 1
#else
#define KESTREL_LONG_DOUBLE_IS_EXTENDED 0
#endif

// An x87 80-bit extended-precision value: a 64-bit significand with explicit integer bit, then
// the sign and the 15-bit exponent (bias 16383), little-endian. The ten bytes are kept as read,
// so a value that is not changed is written back exactly, whatever the host's floating types.
struct TKestrelExtended {
    std::array<uint8_t, 10> FBytes{};

    TKestrelExtended() = default;  // +0.0
    explicit TKestrelExtended(const std::array<uint8_t, 10>& Bytes) : FBytes(Bytes) {}
    TKestrelExtended(uint64_t Significand, uint16_t SignExponent);

    uint64_t Significand() const;
    uint16_t SignExponent() const;

    // Exact: every double is an extended value.
    static TKestrelExtended FromDouble(double Value);
    // Rounded to nearest, ties to even; overflow gives infinity, NaN keeps what of its payload fits.
    double ToDouble() const;

#if KESTREL_LONG_DOUBLE_IS_EXTENDED
    static TKestrelExtended FromLongDouble(long double Value);
    long double ToLongDouble() const;
#endif

    // Through long double where it is this format (exact), else through double.
    static TKestrelExtended FromNative(long double Value) {
#if KESTREL_LONG_DOUBLE_IS_EXTENDED
        return FromLongDouble(Value);
#else
        return FromDouble(static_cast<double>(Value));
#endif
    }
    long double ToNative() const {
#if KESTREL_LONG_DOUBLE_IS_EXTENDED
        return ToLongDouble();
#else
        return ToDouble();
#endif
    }

    friend bool operator==(const TKestrelExtended&, const TKestrelExtended&) = default;
};

// A Comp value is a 64-bit signed integer, stored as such.
using TKestrelComp = int64_t;

// A fixed-point amount with four decimal places, held as its count of 1/10000.
struct TKestrelCurrency {
    int64_t Value = 0;

    // Rounded to the nearest 1/10000, ties to even; beyond the range it saturates, NaN gives 0.
    static TKestrelCurrency FromDouble(double AValue);
    double ToDouble() const { return static_cast<double>(Value) / 10000.0; }

    friend bool operator==(const TKestrelCurrency&, const TKestrelCurrency&) = default;
};
