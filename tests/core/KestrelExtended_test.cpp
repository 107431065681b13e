/*
 * Checks the conversions between double, the ten-byte extended format and currency values scaled
 * by ten thousand. Most extended tests build a value from its raw significand and sign-exponent
 * word, convert it, and compare bit patterns instead of numbers. Fixed tables pin the edge cases,
 * while loops with seeded generators cover the wide range in between. Where long double has the
 * extended layout, the processor's own conversion serves as a second reference.
 */
#include "KestrelExtended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace {

// Comparing integers tells -0.0 from 0.0 and lets a NaN equal itself, neither of which a
// comparison of doubles does.
uint64_t Bits(double Value) {
    return std::bit_cast<uint64_t>(Value);
}

// The significand carries its leading one explicitly in bit 63, and the sign is the top bit of the
// second argument. So -2.5, which is -1.25 * 2^1, has significand 0xA000000000000000, exponent
// 0x3FFF + 1 = 0x4000 and, with the sign, 0xC000.
TKestrelExtended Ext(uint64_t Significand, uint16_t SignExponent) {
    return {Significand, SignExponent};
}

}  // namespace

TEST(KestrelExtended, DoublesGiveTheirExactTenBytesAndComeBack) {
    using Limits = std::numeric_limits<double>;
    // A double subnormal becomes a normalized extended value: the smallest, 2^-1074, gets exponent
    // 0x3FFF - 1074 = 0x3BCD.
    const struct {
        double Value;
        TKestrelExtended Expected;
    } Cases[] = {
        {0.0, Ext(0, 0)},
        {-0.0, Ext(0, 0x8000)},
        {1.0, Ext(0x8000000000000000, 0x3FFF)},
        {-2.5, Ext(0xA000000000000000, 0xC000)},
        {Limits::max(), Ext(0xFFFFFFFFFFFFF800, 0x43FE)},
        {Limits::min(), Ext(0x8000000000000000, 0x3C01)},
        {Limits::denorm_min(), Ext(0x8000000000000000, 0x3BCD)},
        {std::bit_cast<double>(uint64_t{0x000FFFFFFFFFFFFF}), Ext(0xFFFFFFFFFFFFF000, 0x3C00)},
        {Limits::infinity(), Ext(0x8000000000000000, 0x7FFF)},
        {-Limits::infinity(), Ext(0x8000000000000000, 0xFFFF)},
        {Limits::quiet_NaN(), Ext(0xC000000000000000, 0x7FFF)},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Value);
        EXPECT_EQ(TKestrelExtended::FromDouble(Case.Value), Case.Expected);
        EXPECT_EQ(Bits(Case.Expected.ToDouble()), Bits(Case.Value));
    }
    // Pins the storage order: significand first, then the sign-exponent word, each with its lowest
    // byte first.
    EXPECT_EQ(Ext(0x8000000000000000, 0x3FFF).FBytes,
              (std::array<uint8_t, 10>{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}));
}

TEST(KestrelExtended, EveryDoubleRoundTripsBitForBit) {
    std::mt19937_64 Random(42);
    for (int I = 0; I < 200000; ++I) {
        // The unmasked patterns also reach infinities and NaNs, whose payload must survive too.
        // The fixed seed repeats the same sequence on each run.
        const uint64_t Pattern = Random();
        // Half of the patterns with a small exponent field, to reach subnormals often.
        const uint64_t B = (I % 2) ? Pattern : (Pattern & 0x800FFFFFFFFFFFFF) | (uint64_t(I % 3) << 52);
        ASSERT_EQ(Bits(TKestrelExtended::FromDouble(std::bit_cast<double>(B)).ToDouble()), B)
            << std::hex << B;
    }
}

TEST(KestrelExtended, ToDoubleRoundsToNearestEven) {
    // A normal double drops the low eleven significand bits, so 0x800 is one unit and 0x400
    // exactly half. Below the normal range more bits drop out, until at exponent 0x3BCD the
    // leading bit alone is one unit.
    const struct {
        TKestrelExtended Value;
        double Expected;
    } Cases[] = {
        {Ext(0x8000000000000400, 0x3FFF), 1.0},                // half way, even stays
        {Ext(0x8000000000000C00, 0x3FFF), 1.0 + 2 * 0x1p-52},  // half way, odd rounds up
        {Ext(0x8000000000000401, 0x3FFF), 1.0 + 0x1p-52},      // above half way
        {Ext(0xFFFFFFFFFFFFFC00, 0x3FFF), 2.0},                // carry into the exponent
        {Ext(0xFFFFFFFFFFFFFC00, 0x43FE), std::numeric_limits<double>::infinity()},  // past the largest
        {Ext(0xFFFFFFFFFFFFFFFF, 0x7FFE), std::numeric_limits<double>::infinity()},  // largest extended
        {Ext(0x8000000000000000, 0x3BCC), 0.0},            // half the smallest subnormal
        {Ext(0x8000000000000001, 0x3BCC), 0x1p-1074},      // just above it
        {Ext(0xC000000000000000, 0x3BCD), 2 * 0x1p-1074},  // 1.5 subnormal units, to even
        {Ext(0xFFFFFFFFFFFFFFFF, 0x3C00), std::numeric_limits<double>::min()},  // carry into the normals
        {Ext(0x8000000000000000, 0x0001), 0.0},                                 // far below the doubles
        {Ext(0x4000000000000000, 0x0000), 0.0},                                 // an extended denormal
        {Ext(0x4000000000000000, 0x3FFF), 0.5},                                 // an unnormal keeps its value
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Expected);
        EXPECT_EQ(Bits(Case.Value.ToDouble()), Bits(Case.Expected));
    }
}

TEST(KestrelExtended, NaNStaysNaN) {
    // The second value has its only fraction bit among those a double drops; cutting it off would
    // leave the pattern of infinity.
    const TKestrelExtended Values[] = {Ext(0xC000000000000000, 0x7FFF), Ext(0x8000000000000001, 0xFFFF),
                                       Ext(0xC000000000000001, 0x7FFF)};
    for (const TKestrelExtended& Value : Values) {
        EXPECT_TRUE(std::isnan(Value.ToDouble()));
    }
    EXPECT_TRUE(std::signbit(Ext(0x8000000000000001, 0xFFFF).ToDouble()));
}

#if KESTREL_LONG_DOUBLE_IS_EXTENDED
// The hardware's own conversion is the reference for every finite value.
TEST(KestrelExtended, AgreesWithTheHardwareConversion) {
    std::mt19937_64 Random(7);
    for (int I = 0; I < 200000; ++I) {
        // Setting bit 63 keeps each value normalized, as the hardware rejects other significands
        // at these exponents.
        const uint64_t Significand = Random() | 0x8000000000000000;
        // Exponents around the double range, including its overflow and subnormal edges.
        const uint16_t Exponent = static_cast<uint16_t>(0x3BC0 + Random() % (0x4400 - 0x3BC0));
        const uint16_t Sign = (Random() & 1) ? 0x8000 : 0;
        const TKestrelExtended Value(Significand, static_cast<uint16_t>(Sign | Exponent));
        ASSERT_EQ(Bits(Value.ToDouble()), Bits(static_cast<double>(Value.ToLongDouble())))
            << std::hex << Significand << " " << Exponent;
        ASSERT_EQ(TKestrelExtended::FromLongDouble(Value.ToLongDouble()), Value);
    }
    // Widening a double to long double is exact, so both routes must produce the same ten bytes.
    for (const double D : {1.0, -2.5, 0x1p-1074, std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(TKestrelExtended::FromDouble(D), TKestrelExtended::FromLongDouble(D));
    }
}
#endif

TEST(KestrelCurrency, FromDoubleRoundsToTheNearestTenThousandth) {
    EXPECT_EQ(TKestrelCurrency::FromDouble(1.2345).Value, 12345);
    EXPECT_EQ(TKestrelCurrency::FromDouble(-0.00006).Value, -1);
    EXPECT_EQ(TKestrelCurrency::FromDouble(0.00005).Value, 0);  // ties go to even
    EXPECT_EQ(TKestrelCurrency::FromDouble(0.00025).Value, 2);
    // Values out of range stop at the nearest int64 limit, and NaN becomes zero.
    EXPECT_EQ(TKestrelCurrency::FromDouble(1e300).Value, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(TKestrelCurrency::FromDouble(-1e300).Value, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(TKestrelCurrency::FromDouble(std::nan("")).Value, 0);
    EXPECT_EQ(TKestrelCurrency{12345}.ToDouble(), 1.2345);
}
