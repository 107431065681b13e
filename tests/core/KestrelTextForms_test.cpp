/*
 * Checks the conversion of numbers and string lists to text and back. Many tests loop over tables
 * of text and value pairs and stream the text into the assertion, so a failure names its row. The
 * fixture sets a German default locale, under which locale-dependent output would show a decimal
 * comma and fail the comparison. Floats are written with at most 15 significant digits, so round
 * trips compare texts or values that survive this rounding. Text that is no valid number is
 * expected to throw EConvertError, except through TextToIntDef, which returns a fallback.
 */
#include "KestrelTextForms.h"

#include "KestrelExceptions.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>
#include <limits>

using namespace KestrelTextForms;

namespace {

// The texts must not follow the user's regional settings.
class KestrelTextFormsTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    // The default locale is process-wide, so leaving the German one in place would reach tests
    // that run later.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

struct TFloatText {
    long double Value;
    const char* Text;
};

}  // namespace

TEST_F(KestrelTextFormsTest, FloatsInGeneralFormat) {
    // The value is rounded to 15 significant digits first, and the form is chosen from the result:
    // 999999999999999.9 becomes 1E15, while 123456789012345 still fits in plain digits. On the
    // small side 0.00001 stays plain and 0.0000099 switches to an exponent. Negative zero loses
    // its sign.
    const TFloatText Cases[] = {
        {0.1, "0.1"},
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-12.5, "-12.5"},
        {1e20, "1E20"},
        {1.5e-6, "1.5E-6"},
        {123456789012345678.0, "1.23456789012346E17"},
        {123456789012345.0, "123456789012345"},
        {999999999999999.9, "1E15"},
        {-0.00001, "-0.00001"},
        {0.000015, "0.000015"},
        {0.0000099, "9.9E-6"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {1e-300, "1E-300"},
        {std::numeric_limits<double>::max(), "1.79769313486232E308"},
    };
    for (const TFloatText& Case : Cases) {
        EXPECT_EQ(FloatToText(Case.Value), QLatin1StringView(Case.Text)) << Case.Text;
    }
    EXPECT_EQ(DoubleToText(0.1), u"0.1");
    // A single is widened before formatting, so the digits show the float nearest to 0.1 and not a
    // shortened 0.1. 0.5 is exact in binary and stays short.
    EXPECT_EQ(SingleToText(0.1f), u"0.100000001490116");
    EXPECT_EQ(SingleToText(0.5f), u"0.5");
}

TEST_F(KestrelTextFormsTest, ExtendedValuesKeepTheirPrecisionTo15Digits) {
    EXPECT_EQ(ExtendedToText(TKestrelExtended::FromDouble(0.1)), u"0.1");
    EXPECT_EQ(ExtendedToText(TKestrelExtended()), u"0");
    const TKestrelExtended Third = TextToExtended(u"0,333333333333333333");
    EXPECT_EQ(ExtendedToText(Third), u"0.333333333333333");
#if KESTREL_LONG_DOUBLE_IS_EXTENDED
    EXPECT_EQ(Third.ToLongDouble(), 0.333333333333333333L);
    // 1e4000 is far beyond a double's range, so this passes only if the value never goes through a
    // double.
    EXPECT_EQ(ExtendedToText(TKestrelExtended::FromLongDouble(1e4000L)), u"1E4000");
#endif
    EXPECT_THROW(TextToExtended(u"x"), EConvertError);
}

TEST_F(KestrelTextFormsTest, CompAndCurrencyAreAmounts) {
    // The integer is written like a float, so digits after the 15th are rounded away:
    // 123456789012345678 ends as ...346E17.
    EXPECT_EQ(CompToText(123456789012345678), u"1.23456789012346E17");
    EXPECT_EQ(CompToText(-42), u"-42");
    // A currency is an integer counting ten-thousandths: 125000 / 10000 = 12.5, and -1 is the
    // smallest negative step.
    EXPECT_EQ(CurrencyToText(125000), u"12.5");
    EXPECT_EQ(CurrencyToText(-1), u"-0.0001");
    EXPECT_EQ(TextToCurrency(u"12.5"), 125000);
    EXPECT_EQ(TextToCurrency(u"-0,0001"), -1);
    // 1.23456 * 10000 = 12345.6, which rounds to 12346.
    EXPECT_EQ(TextToCurrency(u"1.23456"), 12346);
    // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4; other fractions go to the
    // nearest integer.
    EXPECT_EQ(TextToComp(u"2.5"), 2);
    EXPECT_EQ(TextToComp(u"3.5"), 4);
    EXPECT_EQ(TextToComp(u"-7.6"), -8);
    // 1E19 exceeds the 64-bit signed maximum of about 9.22E18.
    EXPECT_THROW(TextToComp(u"1E19"), EConvertError);
}

TEST_F(KestrelTextFormsTest, NanAndInfinityRoundTrip) {
    EXPECT_EQ(DoubleToText(std::numeric_limits<double>::quiet_NaN()), u"NAN");
    EXPECT_EQ(DoubleToText(std::numeric_limits<double>::infinity()), u"INF");
    EXPECT_EQ(DoubleToText(-std::numeric_limits<double>::infinity()), u"-INF");
    // NaN compares unequal even to itself, so isnan is needed here.
    EXPECT_TRUE(std::isnan(TextToDouble(u"NAN")));
    EXPECT_EQ(TextToDouble(u"INF"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(TextToDouble(u"-inf"), -std::numeric_limits<double>::infinity());
    // The longer spellings that the C library's strtod accepts are refused; the short ones are
    // matched without regard to case, as "-inf" shows.
    EXPECT_THROW(TextToDouble(u"infinity"), EConvertError);
    EXPECT_THROW(TextToDouble(u"nan(1)"), EConvertError);
}

TEST_F(KestrelTextFormsTest, ReadingFloats) {
    // One comma or point may separate the decimals, surrounding spaces are allowed, and digits may
    // be missing on one side of the separator. A value too small for a double, such as 1e-400,
    // becomes 0 instead of an error, and a zero mantissa stays 0 however large its exponent.
    const struct {
        const char16_t* Text;
        double Value;
    } Good[] = {
        {u"3,25", 3.25},  {u"3.25", 3.25},     {u" 1.5 ", 1.5}, {u"+2", 2},
        {u"-2E3", -2000}, {u"1.5E-6", 1.5e-6}, {u".5", 0.5},    {u"5.", 5},
        {u"1e-400", 0},   {u"0.000e999", 0},   {u"1E20", 1e20},
    };
    for (const auto& Case : Good) {
        EXPECT_EQ(TextToDouble(Case.Text), Case.Value) << QStringView(Case.Text).toString().toStdString();
    }
    // A no-break space and a full-width digit are refused although Unicode classes them as space
    // and digit. 1e400 is well formed but too large for a double.
    const char16_t* Bad[] = {u"1,234,5", u"",    u" ",       u"abc",    u"1e", u"1.2.3",    u"0x10",
                             u"--1",     u"1 2", u"1\u00A0", u"\uFF11", u"e5", u"1e400000", u"1e400"};
    for (const char16_t* Text : Bad) {
        EXPECT_THROW(TextToDouble(Text), EConvertError) << QStringView(Text).toString().toStdString();
    }
    EXPECT_EQ(TextToSingle(u"0.1"), 0.1f);
    EXPECT_THROW(TextToSingle(u"1E39"), EConvertError);
    EXPECT_EQ(TextToFloat(u"0.1"), 0.1L);
    EXPECT_EQ(TextToFloat(u"1e400"), 1e400L);  // beyond a double's range, within the kind's
    for (const char16_t* Text : Bad) {
        // 1e400 was just read successfully as a TextToFloat value, so it is left out; 1e400000
        // stays in the list and still throws.
        if (QStringView(Text) != u"1e400") {
            EXPECT_THROW(TextToFloat(Text), EConvertError) << QStringView(Text).toString().toStdString();
        }
    }
}

// Each kind rounds the text to its own nearest value: the 15 digits of the largest values lie
// above them and read back as them; only a text that rounds to infinity raises.
TEST_F(KestrelTextFormsTest, NumbersRoundToTheirKind) {
    constexpr float MaxSingle = std::numeric_limits<float>::max();
    constexpr double MaxDouble = std::numeric_limits<double>::max();
    EXPECT_EQ(SingleToText(MaxSingle), u"3.40282346638529E38");
    EXPECT_EQ(DoubleToText(MaxDouble), u"1.79769313486232E308");
    const struct {
        const char16_t* Text;
        float Value;
    } Singles[] = {
        {u"3.40282346638529E38", MaxSingle},
        {u"-3.40282346638529E38", -MaxSingle},
        {u"3.4028235E38", MaxSingle},
        {u"1E-40", 1e-40f},
        {u"1E-50", 0},
        {u"0.1", 0.1f},
        {u"16777217", 16777216.0f},
        {u"INF", std::numeric_limits<float>::infinity()},
    };
    for (const auto& Case : Singles) {
        EXPECT_EQ(TextToSingle(Case.Text), Case.Value) << QStringView(Case.Text).toString().toStdString();
    }
    // The maximum is about 1.7976931348623157E308, so its 15-digit text is larger than the value
    // itself and must still read as the maximum. One more in the last digit, 1.79769313486233E308,
    // throws.
    EXPECT_EQ(TextToDouble(u"1.79769313486232E308"), MaxDouble);
    EXPECT_EQ(TextToDouble(u"-1.79769313486232E308"), -MaxDouble);
    EXPECT_EQ(TextToSingle(SingleToText(-MaxSingle)), -MaxSingle);
    EXPECT_EQ(TextToDouble(DoubleToText(MaxDouble)), MaxDouble);
    // The limit lies halfway between the largest float and 2^128, at about 3.40282357E38:
    // 3.4028235E38 is below it and reads as the maximum, 3.4028236E38 is above it and throws.
    for (const char16_t* Text : {u"3.4028236E38", u"-1E39"}) {
        EXPECT_THROW(TextToSingle(Text), EConvertError) << QStringView(Text).toString().toStdString();
    }
    for (const char16_t* Text : {u"1.79769313486233E308", u"-1E309"}) {
        EXPECT_THROW(TextToDouble(Text), EConvertError) << QStringView(Text).toString().toStdString();
    }
}

TEST_F(KestrelTextFormsTest, ConversionErrorsNameTheText) {
    try {
        TextToInt(u"true");
        // Reached only when the call did not throw; FAIL then returns from the test, so the second
        // half is not run.
        FAIL();
    } catch (const EConvertError& E) {
        EXPECT_EQ(E.Message(), u"'true' ist kein gültiger Integerwert");
    }
    try {
        TextToDouble(u"1,234,5");
        FAIL();
    } catch (const EConvertError& E) {
        EXPECT_EQ(E.Message(), u"'1,234,5' ist kein gültiger Gleitkommawert");
    }
}

TEST_F(KestrelTextFormsTest, WrittenNumbersReadBack) {
    const double Values[] = {0.1, 1e20, 1.5e-6, -0.00001, 123456789012345.0, 0.333333333333333, 1e-300};
    for (const double Value : Values) {
        // Texts are compared because 15 digits do not identify each double: 1.0 / 3 is written as
        // 0.333333333333333, which reads back as a different double.
        EXPECT_EQ(DoubleToText(TextToDouble(DoubleToText(Value))), DoubleToText(Value));
    }
    EXPECT_EQ(TextToSingle(SingleToText(0.1f)), 0.1f);
}

TEST_F(KestrelTextFormsTest, Integers) {
    // Hexadecimal digits follow $ or 0x in either case, after an optional sign. They fill the 32
    // bits directly, so $FFFFFFFF is -1, whereas decimal text must lie within the signed range.
    // Leading zeros do not mean octal.
    const struct {
        const char16_t* Text;
        int32_t Value;
    } Good[] = {
        {u"0", 0},
        {u"2", 2},
        {u"  -17", -17},
        {u"+5", 5},
        {u"$FF", 255},
        {u"0x1f", 31},
        {u"0X10", 16},
        {u"-$10", -16},
        {u"$FFFFFFFF", -1},
        {u"2147483647", 2147483647},
        {u"-2147483648", std::numeric_limits<int32_t>::min()},
        {u"007", 7},
    };
    for (const auto& Case : Good) {
        EXPECT_EQ(TextToInt(Case.Text), Case.Value) << QStringView(Case.Text).toString().toStdString();
    }
    // Leading spaces are accepted, but a trailing space or a leading tab is not. $100000000 needs
    // 33 bits, and a prefix without digits is no number.
    const char16_t* Bad[] = {u"",           u" ",  u"true", u"1 ",  u"2147483648", u"-2147483649", u"$",
                             u"$100000000", u"0x", u"1.0",  u"--1", u"\t1",        u"1e3",         u"x10"};
    for (const char16_t* Text : Bad) {
        EXPECT_THROW(TextToInt(Text), EConvertError) << QStringView(Text).toString().toStdString();
    }
    EXPECT_EQ(TextToIntDef(u"abc", 9), 9);
    EXPECT_EQ(TextToIntDef(u"12", 9), 12);

    EXPECT_EQ(TextToUInt(u"4294967295"), 4294967295u);
    // The same digits that give -1 as a signed integer give the full unsigned value here. A minus
    // sign is tolerated only where the result is still in range, as in -0.
    EXPECT_EQ(TextToUInt(u"$FFFFFFFF"), 4294967295u);
    EXPECT_EQ(TextToUInt(u"-0"), 0u);
    EXPECT_THROW(TextToUInt(u"4294967296"), EConvertError);
    EXPECT_THROW(TextToUInt(u"-1"), EConvertError);

    EXPECT_EQ(TextToInt64(u"9223372036854775807"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(TextToInt64(u"-9223372036854775808"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(TextToInt64(u"$FFFFFFFFFFFFFFFF"), -1);
    EXPECT_EQ(TextToInt64(u"4294967296"), 4294967296);
    EXPECT_THROW(TextToInt64(u"9223372036854775808"), EConvertError);
    EXPECT_THROW(TextToInt64(u"$10000000000000000"), EConvertError);
}

TEST_F(KestrelTextFormsTest, DelimitedTextQuotesWhatWouldSplit) {
    // A list holding one empty string is written as a quoted pair to tell it from an empty list;
    // with more items the commas already show the empty ones. Blanks, tabs, line breaks, commas
    // and double quotes force quoting, with inner double quotes doubled, while an apostrophe does
    // not.
    const struct {
        QStringList Strings;
        const char* Text;
    } Cases[] = {
        {{}, ""},
        {{u"a"_qs}, "a"},
        {{u"a"_qs, u"b"_qs}, "a,b"},
        {{QString()}, "\"\""},
        {{u"a"_qs, QString(), u"b"_qs}, "a,,b"},
        {{u"a"_qs, QString()}, "a,"},
        {{QString(), QString()}, ","},
        {{u"a b"_qs}, "\"a b\""},
        {{u"a,b"_qs, u"c"_qs}, "\"a,b\",c"},
        {{u"say \"hi\""_qs}, "\"say \"\"hi\"\"\""},
        {{u"tab\there"_qs}, "\"tab\there\""},
        {{u"line\r\nbreak"_qs}, "\"line\r\nbreak\""},
        {{u"it's"_qs}, "it's"},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(StringsToDelimitedText(Case.Strings), QString::fromLatin1(Case.Text)) << Case.Text;
        EXPECT_EQ(DelimitedTextToStrings(QString::fromLatin1(Case.Text)), Case.Strings) << Case.Text;
    }
}

TEST_F(KestrelTextFormsTest, DelimitedTextReadsLooseForms) {
    // Unquoted blanks separate items like commas, and blanks around a comma add nothing. A closing
    // quote ends its item, so "ab"cd gives two, and an unclosed quote runs to the end of the text.
    // A blank after the last comma matters: "a, " gives one item, whereas "a," gives two.
    const struct {
        const char* Text;
        QStringList Strings;
    } Cases[] = {
        {"a b", {u"a"_qs, u"b"_qs}},  {"  a , b  ", {u"a"_qs, u"b"_qs}},
        {",a", {QString(), u"a"_qs}}, {"\"ab\"cd,e", {u"ab"_qs, u"cd"_qs, u"e"_qs}},
        {"\"open", {u"open"_qs}},     {"\"\"\"\"", {u"\""_qs}},
        {"a, ", {u"a"_qs}},           {"   ", {}},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(DelimitedTextToStrings(QString::fromLatin1(Case.Text)), Case.Strings) << Case.Text;
    }
}
