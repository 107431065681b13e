#include "KestrelTextForms.h"

#include "KestrelConsts.h"
#include "KestrelExceptions.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace KestrelTextForms {

namespace {

constexpr int SignificantDigits = 15;
// Fixed notation covers the decimal exponents from 0.00001 up to 15 digits before the mark.
constexpr int MinFixedExponent = -5;
// The first digit has exponent 0, so 15 digits before the mark mean an exponent of 14.
constexpr int MaxFixedExponent = SignificantDigits - 1;

template <class T>
std::from_chars_result FromChars(const char* First, const char* Last, T& Value) {
    return std::from_chars(First, Last, Value, std::chars_format::general);
}

#if defined(__MINGW32__)
// mingw-w64's from_chars reads a long double through a double: it loses the digits beyond a double's
// and calls everything beyond a double's range out of range. Its own strtold reads all 64 bits of the
// mantissa. Only the characters of a decimal number reach it (no blanks, no hexadecimal form), with
// the mark the C library's locale expects.
template <>
std::from_chars_result FromChars(const char* First, const char* Last, long double& Value) {
    const char* const Stop = std::find_if_not(First, Last, [](char C) {
        return std::isdigit(static_cast<unsigned char>(C)) || C == '.' || C == 'e' || C == 'E' || C == '+' ||
               C == '-';
    });
    std::string Text(First, Stop);
    std::replace(Text.begin(), Text.end(), '.', *std::localeconv()->decimal_point);
    char* End = nullptr;
    errno = 0;
    const long double Read = __mingw_strtold(Text.c_str(), &End);
    const char* const Ptr = First + (End - Text.c_str());
    if (End == Text.c_str()) {
        return {First, std::errc::invalid_argument};
    }
    if (errno == ERANGE && (Read == 0 || std::isinf(Read))) {
        return {Ptr, std::errc::result_out_of_range};
    }
    Value = Read;
    return {Ptr, std::errc()};
}
#endif

[[noreturn]] void RaiseInvalidInteger(QStringView Text) {
    throw EConvertError(FormatResString(KestrelConsts::SInvalidInteger, {Text.toString()}));
}

[[noreturn]] void RaiseInvalidFloat(QStringView Text) {
    throw EConvertError(FormatResString(KestrelConsts::SInvalidFloat, {Text.toString()}));
}

// The rounded decimal digits of a finite, non-zero magnitude: Digits without trailing zeros and
// the decimal exponent of the first digit.
struct TDecimal {
    std::string Digits;
    int Exponent = 0;
};

// Lets to_chars do the rounding and takes its text apart: 1234.5 becomes "1.23450000000000e+03",
// which gives Digits "12345" and Exponent 3. The exponent is read after rounding, so a carry is
// already in it: 9.999999999999999 gives "1" and 1, not a row of nines and 0.
TDecimal ToDecimal(long double Magnitude) {
    char Buffer[64];
    const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Magnitude,
                                      std::chars_format::scientific, SignificantDigits - 1);
    // d.dddddddddddddde[+-]x
    char* E = std::find(Buffer, Result.ptr, 'e');
    TDecimal Decimal;
    Decimal.Digits.push_back(Buffer[0]);
    // Position 1 is the decimal mark, which is there because 14 places are asked for.
    Decimal.Digits.append(Buffer + 2, E);
    while (Decimal.Digits.size() > 1 && Decimal.Digits.back() == '0') {
        Decimal.Digits.pop_back();
    }
    // from_chars takes a minus sign but no plus, so a "+" is stepped over and a "-" is left for it
    // to read.
    std::from_chars(E + (E[1] == '+' ? 2 : 1), Result.ptr, Decimal.Exponent);
    return Decimal;
}

// Expects an exponent within the fixed range; the number of zeros follows from it. "123" with
// exponent -3 gets two zeros after the mark, "0.00123"; "12" with exponent 3 gets two behind it,
// "1200"; "125" with exponent 1 is split after two digits, "12.5".
std::string FixedText(const TDecimal& D) {
    const int Count = static_cast<int>(D.Digits.size());
    if (D.Exponent < 0) {
        return "0." + std::string(-D.Exponent - 1, '0') + D.Digits;
    }
    if (Count <= D.Exponent + 1) {
        return D.Digits + std::string(D.Exponent + 1 - Count, '0');
    }
    return D.Digits.substr(0, D.Exponent + 1) + '.' + D.Digits.substr(D.Exponent + 1);
}

// "25" with exponent 17 gives "2.5E17"; the exponent carries no plus sign and no leading zeros.
std::string ScientificText(const TDecimal& D) {
    std::string Text(1, D.Digits[0]);
    if (D.Digits.size() > 1) {
        Text += '.';
        // For a std::string argument the 1 is a start position, not a length: everything after the
        // first digit is appended.
        Text.append(D.Digits, 1);
    }
    return Text + 'E' + std::to_string(D.Exponent);
}

// Strips the blanks around a number and turns the first "," into "."; the result is Latin-1,
// any other character becomes a character no number holds.
std::string NumberChars(QStringView Text) {
    qsizetype Begin = 0;
    qsizetype End = Text.size();
    while (Begin < End && Text[Begin] == u' ') {
        ++Begin;
    }
    while (End > Begin && Text[End - 1] == u' ') {
        --End;
    }
    std::string Chars;
    Chars.reserve(End - Begin);
    bool CommaSeen = false;
    for (qsizetype I = Begin; I < End; ++I) {
        char16_t C = Text[I].unicode();
        // Just one comma is turned into a mark. In "1,234,5" the second stays a comma, at which
        // the parse stops, so the text is refused instead of being read with grouping.
        if (C == u',' && !CommaSeen) {
            C = u'.';
            CommaSeen = true;
        }
        Chars.push_back(C < 0x80 ? static_cast<char>(C) : '\x7F');
    }
    return Chars;
}

bool EqualsIgnoringCase(const std::string& Text, const char* Word) {
    return QLatin1StringView(Text.data(), Text.size())
               .compare(QLatin1StringView(Word), Qt::CaseInsensitive) == 0;
}

// Where from_chars reports a result out of range: true when the number is too large, false when
// it is too close to zero, judged by the decimal place of its first non-zero digit.
bool IsOverflow(const std::string& Chars) {
    // Relies on from_chars having matched the whole text, so an "e" is followed by at least one
    // digit. "1e400" has its first digit at place 1, and 1 + 400 is above zero: too large.
    // "0.001e-400" has it at place -2, and -2 - 400 is below zero: too small.
    const size_t ExponentAt = Chars.find_first_of("eE");
    const std::string Mantissa = Chars.substr(0, ExponentAt);
    // Without a mark, find returns npos and min puts the mark behind the last digit.
    const size_t Mark = std::min(Mantissa.find('.'), Mantissa.size());
    const size_t FirstDigit = Mantissa.find_first_of("123456789");
    // A mantissa of zeros is zero whatever exponent follows.
    if (FirstDigit == std::string::npos) {
        return false;
    }
    long long Place = FirstDigit < Mark ? static_cast<long long>(Mark - FirstDigit)
                                        : -static_cast<long long>(FirstDigit - Mark - 1);
    if (ExponentAt != std::string::npos) {
        const bool NegativeExponent = Chars[ExponentAt + 1] == '-';
        long long Exponent = 0;
        const char* Digits =
            Chars.data() + ExponentAt + (NegativeExponent || Chars[ExponentAt + 1] == '+' ? 2 : 1);
        if (std::from_chars(Digits, Chars.data() + Chars.size(), Exponent).ec != std::errc()) {
            return !NegativeExponent;  // an exponent beyond every range decides alone
        }
        Place += NegativeExponent ? -Exponent : Exponent;
    }
    return Place > 0;
}

// The written text rounds to 15 digits, which lifts the largest finite Double above it
// ("1.79769313486232E308"); a text up to the largest value's written text is that value.
template <class T>
bool IsLargestAsWritten(const std::string& Chars) {
    if constexpr (std::numeric_limits<T>::max_exponent >= std::numeric_limits<long double>::max_exponent) {
        return false;
    } else {
        const std::string Largest = ScientificText(ToDecimal(std::numeric_limits<T>::max()));
        const size_t First = Chars[0] == '-' ? 1 : 0;
        long double Value = 0;
        long double Limit = 0;
        return FromChars(Chars.data() + First, Chars.data() + Chars.size(), Value).ec == std::errc() &&
               FromChars(Largest.data(), Largest.data() + Largest.size(), Limit).ec == std::errc() &&
               Value <= Limit;
    }
}

template <class T>
T ParseFloat(QStringView Text) {
    std::string Chars = NumberChars(Text);
    if (EqualsIgnoringCase(Chars, "NAN")) {
        return std::numeric_limits<T>::quiet_NaN();
    }
    if (EqualsIgnoringCase(Chars, "INF") || EqualsIgnoringCase(Chars, "-INF")) {
        return Chars[0] == '-' ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    }
    const size_t First = !Chars.empty() && (Chars[0] == '+' || Chars[0] == '-') ? 1 : 0;
    // from_chars also knows "inf", "nan" and takes no "+": a number starts with a digit or the mark.
    if (First >= Chars.size() ||
        !(std::isdigit(static_cast<unsigned char>(Chars[First])) || Chars[First] == '.')) {
        RaiseInvalidFloat(Text);
    }
    if (Chars[0] == '+') {
        Chars.erase(0, 1);
    }
    T Value{};
    const char* End = Chars.data() + Chars.size();
    const auto Result = FromChars(Chars.data(), End, Value);
    if (Result.ptr != End) {
        RaiseInvalidFloat(Text);
    }
    // Out of range: too close to zero reads as zero, beyond the kind's largest value raises.
    if (Result.ec == std::errc::result_out_of_range) {
        if (!IsOverflow(Chars)) {
            return Chars[0] == '-' ? -T(0) : T(0);
        }
        if (!IsLargestAsWritten<T>(Chars)) {
            RaiseInvalidFloat(Text);
        }
        return Chars[0] == '-' ? -std::numeric_limits<T>::max() : std::numeric_limits<T>::max();
    }
    if (Result.ec != std::errc()) {
        RaiseInvalidFloat(Text);
    }
    return Value;
}

int64_t RoundToInteger(double Value, QStringView Text) {
    const double Rounded = std::nearbyint(Value);  // the default rounding mode: ties to even
    // The upper bound is 2^63, which a double holds exactly while 2^63 - 1 would round up to it;
    // hence "less than" there and "at least" below. The condition is written as a negation so that
    // NaN, which fails both comparisons, is raised as well.
    if (!(Rounded >= -9223372036854775808.0 && Rounded < 9223372036854775808.0)) {
        RaiseInvalidFloat(Text);
    }
    return static_cast<int64_t>(Rounded);
}

// An integer text: blanks, sign, "$" or "0x", digits. The magnitude may reach MaxHex for
// hexadecimal digits, and Max (Max + 1 with a minus sign) for decimal ones.
bool ParseInteger(QStringView Text, uint64_t Max, uint64_t MaxHex, bool& Negative, uint64_t& Magnitude) {
    // Returns false on a text without digits ("", "-", "$", "0x") and on any other character,
    // trailing blanks included. Negative and Magnitude may then hold partial results and must not
    // be used.
    qsizetype I = 0;
    const qsizetype N = Text.size();
    while (I < N && Text[I] == u' ') {
        ++I;
    }
    Negative = false;
    if (I < N && (Text[I] == u'-' || Text[I] == u'+')) {
        Negative = Text[I] == u'-';
        ++I;
    }
    unsigned Base = 10;
    if (I < N && Text[I] == u'$') {
        Base = 16;
        ++I;
    } else if (I + 1 < N && Text[I] == u'0' && (Text[I + 1] == u'x' || Text[I + 1] == u'X')) {
        Base = 16;
        I += 2;
    }
    // The extra one with a minus sign lets "-2147483648" through while "2147483648" is refused.
    // Hexadecimal digits get the same limit with or without a sign.
    const uint64_t Limit = Base == 16 ? MaxHex : Max + (Negative ? 1 : 0);
    if (I >= N) {
        return false;
    }
    // Below Safe no digit can pass the limit, so the exact test (a division) is left for the
    // last digits of long numbers.
    const uint64_t Safe = Limit / Base;
    Magnitude = 0;
    for (; I < N; ++I) {
        const char16_t C = Text[I].unicode();
        unsigned Digit;
        if (C >= u'0' && C <= u'9') {
            Digit = C - u'0';
        } else if (Base == 16 && (C | 0x20) >= u'a' && (C | 0x20) <= u'f') {
            // Setting bit 0x20 folds capitals onto small letters: "C" is 0x43, becomes 0x63, and
            // 0x63 - 0x61 + 10 is 12.
            Digit = (C | 0x20) - u'a' + 10;
        } else {
            return false;
        }
        // Tests before multiplying, so the magnitude cannot overflow even at the 64-bit limit.
        // With Limit 2147483647, Safe is 214748364; after those nine digits a 7 passes, since
        // (Limit - 7) / 10 is 214748364, and an 8 fails, since (Limit - 8) / 10 is 214748363.
        if (Magnitude >= Safe && Magnitude > (Limit - Digit) / Base) {
            return false;
        }
        Magnitude = Magnitude * Base + Digit;
    }
    return true;
}

bool TryTextToInt(QStringView Text, int32_t& Value) {
    bool Negative;
    uint64_t Magnitude;
    if (!ParseInteger(Text, 0x7FFFFFFF, 0xFFFFFFFF, Negative, Magnitude)) {
        return false;
    }
    // The sign is applied in unsigned arithmetic, where wrapping is defined: magnitude 0x80000000
    // with a minus stays 0x80000000, the smallest int32_t. On failure Value is left untouched.
    const auto Bits = static_cast<uint32_t>(Magnitude);
    Value = static_cast<int32_t>(Negative ? 0u - Bits : Bits);
    return true;
}

// The characters listed here are those that end an unquoted item in DelimitedTextToStrings, plus
// the quote; the two sets must stay in step, or written lists split differently when read.
bool IsQuoteNeeded(const QString& S) {
    for (const QChar C : S) {
        if (C.unicode() <= u' ' || C == u'"' || C == u',') {
            return true;
        }
    }
    return false;
}

QString QuotedString(const QString& S) {
    QString Result;
    Result.reserve(S.size() + 2);
    Result += u'"';
    for (const QChar C : S) {
        Result += C;
        if (C == u'"') {
            Result += u'"';
        }
    }
    Result += u'"';
    return Result;
}

// Reads a quoted item starting at the opening quote; a doubled quote is one quote, a missing
// closing quote ends the item at the end of the text. Returns the position after the item.
qsizetype ExtractQuoted(QStringView Text, qsizetype P, QString& Item) {
    // Item is appended to, so the caller passes an empty one. From the text "a""b",c it collects
    // a"b and returns the position of the comma.
    ++P;
    while (P < Text.size()) {
        if (Text[P] == u'"') {
            if (P + 1 < Text.size() && Text[P + 1] == u'"') {
                Item += u'"';
                P += 2;
                continue;
            }
            return P + 1;
        }
        Item += Text[P++];
    }
    return P;
}

bool IsSeparatorBlank(QStringView Text, qsizetype P) {
    return P < Text.size() && Text[P].unicode() <= u' ';
}

}  // namespace

QString FloatToText(long double Value) {
    if (std::isnan(Value)) {
        return QStringLiteral("NAN");
    }
    if (std::isinf(Value)) {
        return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    }
    // Zero has to leave before ToDecimal, which needs a non-zero digit to define an exponent;
    // minus zero also compares equal here and loses its sign.
    if (Value == 0) {
        return QStringLiteral("0");
    }
    const TDecimal Decimal = ToDecimal(std::fabs(Value));
    // Decided on the rounded exponent: 999999999999999.9 rounds to 1 with exponent 15 and is
    // written "1E15".
    const bool Fixed = Decimal.Exponent >= MinFixedExponent && Decimal.Exponent <= MaxFixedExponent;
    const std::string Text = (Value < 0 ? "-" : "") + (Fixed ? FixedText(Decimal) : ScientificText(Decimal));
    return QString::fromLatin1(Text.data(), static_cast<qsizetype>(Text.size()));
}

QString SingleToText(float Value) {
    // Widening is exact, so the text shows the digits of the stored value: 0.1f gives
    // "0.100000001490116".
    return FloatToText(static_cast<long double>(Value));
}

QString DoubleToText(double Value) {
    return FloatToText(static_cast<long double>(Value));
}

QString ExtendedToText(const TKestrelExtended& Value) {
#if KESTREL_LONG_DOUBLE_IS_EXTENDED
    return FloatToText(Value.ToLongDouble());
#else
    return FloatToText(Value.ToDouble());
#endif
}

QString CompToText(int64_t Value) {
    return FloatToText(static_cast<long double>(Value));
}

QString CurrencyToText(int64_t Value) {
    // The stored 12345 is divided in floating point to 1.2345, so the four decimal places survive.
    return FloatToText(static_cast<long double>(Value) / 10000);
}

long double TextToFloat(QStringView Text) {
    return ParseFloat<long double>(Text);
}

double TextToDouble(QStringView Text) {
    return ParseFloat<double>(Text);
}

// Rounded to the nearest Single at once: through a Double the largest Single's text
// "3.40282346638529E38" would lie above it.
float TextToSingle(QStringView Text) {
    return ParseFloat<float>(Text);
}

TKestrelExtended TextToExtended(QStringView Text) {
#if KESTREL_LONG_DOUBLE_IS_EXTENDED
    return TKestrelExtended::FromLongDouble(ParseFloat<long double>(Text));
#else
    return TKestrelExtended::FromDouble(ParseFloat<double>(Text));
#endif
}

int64_t TextToComp(QStringView Text) {
    // The text goes along only for the error message. "INF" and "NAN" parse as Double but are
    // refused by RoundToInteger.
    return RoundToInteger(TextToDouble(Text), Text);
}

int64_t TextToCurrency(QStringView Text) {
    // Scaled before rounding, so the fourth decimal place is the last one kept: "1.23456" becomes
    // 12345.6 and then 12346.
    return RoundToInteger(TextToDouble(Text) * 10000, Text);
}

int32_t TextToInt(QStringView Text) {
    int32_t Value;
    if (!TryTextToInt(Text, Value)) {
        RaiseInvalidInteger(Text);
    }
    return Value;
}

int32_t TextToIntDef(QStringView Text, int32_t DefaultValue) {
    int32_t Value;
    return TryTextToInt(Text, Value) ? Value : DefaultValue;
}

uint32_t TextToUInt(QStringView Text) {
    bool Negative;
    uint64_t Magnitude;
    // The limits passed in would let a minus sign through, so it is refused here unless the
    // magnitude is zero: "-0" reads as 0, "-5" raises.
    if (!ParseInteger(Text, 0xFFFFFFFF, 0xFFFFFFFF, Negative, Magnitude) || (Negative && Magnitude != 0)) {
        RaiseInvalidInteger(Text);
    }
    return static_cast<uint32_t>(Magnitude);
}

int64_t TextToInt64(QStringView Text) {
    bool Negative;
    uint64_t Magnitude;
    if (!ParseInteger(Text, 0x7FFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, Negative, Magnitude)) {
        RaiseInvalidInteger(Text);
    }
    // Negated while unsigned, so the magnitude 2^63 of the smallest int64_t needs no special case.
    return static_cast<int64_t>(Negative ? 0 - Magnitude : Magnitude);
}

QString StringsToDelimitedText(const QStringList& Strings) {
    // An empty list also gives an empty text, so a single empty item needs its quotes to be told
    // apart from it. With two or more items the commas show the empty ones.
    if (Strings.size() == 1 && Strings[0].isEmpty()) {
        return QStringLiteral("\"\"");
    }
    QString Result;
    for (qsizetype I = 0; I < Strings.size(); ++I) {
        if (I > 0) {
            Result += u',';
        }
        Result += IsQuoteNeeded(Strings[I]) ? QuotedString(Strings[I]) : Strings[I];
    }
    return Result;
}

QStringList DelimitedTextToStrings(QStringView Text) {
    QStringList Result;
    qsizetype P = 0;
    while (IsSeparatorBlank(Text, P)) {
        ++P;
    }
    // At the top of each pass P stands on something other than a blank. An item may be empty when
    // P is on a comma, and the comma is then consumed below, so every pass moves on: "a,,b" gives
    // "a", "" and "b".
    while (P < Text.size()) {
        QString Item;
        if (Text[P] == u'"') {
            P = ExtractQuoted(Text, P, Item);
        } else {
            const qsizetype Start = P;
            // A quote counts only as the first character of an item; inside an unquoted one it is
            // kept as it is.
            while (P < Text.size() && Text[P].unicode() > u' ' && Text[P] != u',') {
                ++P;
            }
            Item = Text.mid(Start, P - Start).toString();
        }
        Result.append(Item);
        while (IsSeparatorBlank(Text, P)) {
            ++P;
        }
        if (P < Text.size() && Text[P] == u',') {
            // A comma that ends the text announces one more, empty item, which the outer loop
            // would not reach: "a," gives "a" and "".
            if (P + 1 == Text.size()) {
                Result.append(QString());
            }
            do {
                ++P;
            } while (IsSeparatorBlank(Text, P));
        }
    }
    return Result;
}

}  // namespace KestrelTextForms
