/*
 * Converts between calendar fields, text and date values stored as a double: the whole part counts
 * days from 30 December 1899 and the fraction is the time of day. Text readers scan or cut out
 * fields and pass them to the KestrelTryEncode functions, while formatters start from
 * KestrelDecodeDateTime. Arithmetic runs on whole milliseconds or days in int64_t, so rounding
 * errors of the double do not build up. TKestrelDate and TKestrelDateTime wrap such a value and
 * turn negative ones into 0; TKestrelTimeSpan is an unsigned number of milliseconds. Bad input
 * raises EKestrelDateTimeError, or EConvertError in the ISO 8601 readers.
 */
#include "KestrelDateTime.h"

#include "KestrelConsts.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// Days from 1 January 0001 (day 1) to 30 December 1899.
constexpr int64_t DateDelta = 693594;
// Being int64_t, these factors widen the int fields they are multiplied with, so the products are
// computed in 64 bits.
constexpr int64_t MSecsPerHour = 3600000;
constexpr int64_t MSecsPerMinute = 60000;
constexpr int64_t MSecsPerSecond = 1000;
constexpr int64_t MinDays = static_cast<int64_t>(KestrelMinDate);
constexpr int64_t MaxDays = static_cast<int64_t>(KestrelMaxDate);
// The ends of the calendar on a continuous millisecond line starting at 30 December 1899.
constexpr int64_t MinMs = MinDays * KestrelMSecsPerDay;
// The last millisecond of the last day: one day further, then one millisecond back.
constexpr int64_t MaxMs = (MaxDays + 1) * KestrelMSecsPerDay - 1;
constexpr int TwoDigitYearCenturyWindow = 50;

// Row 0 is for common years, row 1 for leap years; months are counted from 0 here.
constexpr int MonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                  {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// The general error of this code for dates and date-times. Its text is a literal and is not
// translated.
[[noreturn]] void RaiseOutOfRange() {
    throw EKestrelDateTimeError(LoadResString(KestrelConsts::SArgumentOutOfRange));
}

[[noreturn]] void RaiseTimeSpanInvalid() {
    throw EKestrelDateTimeError(LoadResString(KestrelConsts::STimeSpanInvalid));
}

// A different exception type from the other two, and the one that quotes the input. The ISO 8601
// readers use it, so callers can tell malformed ISO text from a date out of range.
[[noreturn]] void RaiseConvertError(QStringView S) {
    throw EConvertError(FormatResString(KestrelConsts::SInvalidDateTime, {S.toString()}));
}

// Signed overflow is undefined in C++, so it is detected here and reported as a date out of range.
int64_t CheckedAdd(int64_t A, int64_t B) {
    int64_t Result;
    if (__builtin_add_overflow(A, B, &Result)) {
        RaiseOutOfRange();
    }
    return Result;
}

int64_t CheckedMul(int64_t A, int64_t B) {
    int64_t Result;
    if (__builtin_mul_overflow(A, B, &Result)) {
        RaiseOutOfRange();
    }
    return Result;
}

// Rounds towards minus infinity where C++ division rounds towards zero: FloorDiv(-1, 12) is -1,
// not 0. Month and day arithmetic needs this to step back across a boundary. B must not be 0.
int64_t FloorDiv(int64_t A, int64_t B) {
    const int64_t Q = A / B;
    return (A % B != 0 && (A < 0) != (B < 0)) ? Q - 1 : Q;
}

// Splits a day number by peeling off cycles of 400, 100, 4 and 1 years (146097, 36524, 1461 and
// 365 days). For Days = 2, T is 693595, which gives 1601, then 1801, 1897 and 1900 with 0 days
// left: 1 January 1900. Days must not lie before 1 January 0001, because the divisions expect T to
// be non-negative.
void DecodeDays(int64_t Days, int& Year, int& Month, int& Day) {
    constexpr int64_t D1 = 365;
    constexpr int64_t D4 = D1 * 4 + 1;
    constexpr int64_t D100 = D4 * 25 - 1;
    constexpr int64_t D400 = D100 * 4 + 1;
    int64_t T = Days + DateDelta - 1;  // 0 = 1 January 0001
    int64_t Y = 1 + 400 * (T / D400);
    T %= D400;
    int64_t I = T / D100;
    T %= D100;
    // Four centuries make 146096 days, one short of the cycle, so the very last day would count as
    // a fifth century. It is put back at the end of the fourth; 31 December 2000 takes this path.
    if (I == 4) {  // the last day of a leap 400-year cycle
        I = 3;
        T += D100;
    }
    Y += I * 100;
    Y += 4 * (T / D4);
    T %= D4;
    I = T / D1;
    T %= D1;
    // The same correction for years: 4 * 365 is 1460, and that remainder stands for day 366 of the
    // fourth year. Without it the date would become a day in the following year.
    if (I == 4) {  // 31 December of a leap year
        I = 3;
        T += D1;
    }
    Y += I;
    Year = static_cast<int>(Y);
    const int* Lengths = MonthDays[KestrelIsLeapYear(Year) ? 1 : 0];
    Month = 1;
    // T is smaller than the length of the year, so the loop stops at December at the latest.
    while (T >= Lengths[Month - 1]) {
        T -= Lengths[Month - 1];
        ++Month;
    }
    Day = static_cast<int>(T) + 1;
}

// A non-negative date-time on the millisecond line.
int64_t ToMs(double AValue) {
    // Rounding to the nearest millisecond absorbs the error of a binary fraction; cutting off
    // could lose a whole millisecond. 1.5 becomes 129600000.
    return static_cast<int64_t>(std::nearbyint(AValue * KestrelMSecsPerDay));
}

// A point of the millisecond line as a date-time; before 1899-12-30 it becomes 0, outside the calendar it
// raises.
double FromMs(int64_t Ms) {
    if (Ms < MinMs || Ms > MaxMs) {
        RaiseOutOfRange();
    }
    if (Ms < 0) {
        return 0;
    }
    // Day and time are converted separately, so the whole part is exact: 129600000 gives 1 + 0.5.
    return static_cast<double>(Ms / KestrelMSecsPerDay) +
           static_cast<double>(Ms % KestrelMSecsPerDay) / KestrelMSecsPerDay;
}

// For callers that have no way to return failure; an impossible field such as 30 February ends in
// an exception.
double EncodeOrRaise(const TKestrelDateTimeParts& P) {
    double Result;
    if (!KestrelTryEncodeDateTime(P, Result)) {
        RaiseOutOfRange();
    }
    return Result;
}

// The parts moved by a number of months, the day cut to the new month's length.
TKestrelDateTimeParts AddMonthsToParts(TKestrelDateTimeParts P, int64_t ACount) {
    // Months are numbered in one row, so adding needs no carry. January 2024 is 24288; minus 1 is
    // 24287, which FloorDiv splits into year 2023 and remainder 11, December.
    const int64_t Total = CheckedAdd(static_cast<int64_t>(P.Year) * 12 + P.Month - 1, ACount);
    const int64_t Year = FloorDiv(Total, 12);
    // Checked while the year is still 64 bits wide, before the cast to int could cut it.
    if (Year < 1 || Year > 9999) {
        RaiseOutOfRange();
    }
    P.Year = static_cast<int>(Year);
    P.Month = static_cast<int>(Total - Year * 12) + 1;
    // 31 January 2024 plus one month becomes 29 February. The original day is not remembered, so
    // going back a month gives 29 January.
    P.Day = std::min(P.Day, KestrelDaysInMonth(P.Year, P.Month));
    return P;
}

int CurrentYear() {
    return QDate::currentDate().year();
}

// A two-digit year lies within the 50 years before and after the current one.
int ExpandTwoDigitYear(int AYear) {
    // The pivot is the first year of the 100-year window. With a current year of 2026 it is 1976:
    // 76 gives 1976, while 75 first gives 1975, falls below the pivot and becomes 2075. The same
    // text can thus mean another year as time goes on.
    const int Pivot = CurrentYear() - TwoDigitYearCenturyWindow;
    int Year = AYear + Pivot - Pivot % 100;
    if (Year < Pivot) {
        Year += 100;
    }
    return Year;
}

// Pads but does not cut: 5 at width 2 is "05", while 2024 at width 2 stays "2024".
QString Padded(int64_t AValue, int AWidth) {
    return QString::number(AValue).rightJustified(AWidth, u'0');
}

bool EqualsIgnoringCase(QStringView A, QStringView B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// ---------------------------------------------------------------------------------------------------------
// Text scanning shared by the date and duration readers.

class TTextScanner {
public:
    // Keeps a view, not a copy, so the text must outlive the scanner. All methods share one
    // position that moves forward; a failed ScanChar or ScanWord has skipped blanks at most, so
    // callers can try an alternative next.
    explicit TTextScanner(QStringView AText) : FText(AText) {}

    void SkipBlanks() {
        while (FPos < FText.size() && FText[FPos] == u' ') {
            ++FPos;
        }
    }
    // Blanks count as text here; callers run SkipBlanks first when trailing blanks are allowed.
    bool AtEnd() const { return FPos >= FText.size(); }

    // Decimal digits, read while the number stays below 1000 before the next digit (at most four).
    bool ScanNumber(int& Number, int& Digits) {
        SkipBlanks();
        Number = 0;
        Digits = 0;
        // The limit keeps the number at 9999 or less, so it cannot overflow. "15072026" yields
        // 1507 and leaves "2026" unread.
        while (FPos < FText.size() && FText[FPos] >= u'0' && FText[FPos] <= u'9' && Number < 1000) {
            Number = Number * 10 + (FText[FPos].unicode() - u'0');
            // The digit count is reported separately because the value alone cannot tell the year
            // "24" from "0024".
            ++Digits;
            ++FPos;
        }
        return Digits > 0;
    }
    bool ScanNumber(int& Number) {
        int Digits;
        return ScanNumber(Number, Digits);
    }
    // Compares the exact character after skipping blanks, so "3 . 5" scans like "3.5".
    bool ScanChar(QChar C) {
        SkipBlanks();
        if (FPos < FText.size() && FText[FPos] == C) {
            ++FPos;
            return true;
        }
        return false;
    }
    // A word compared ignoring case.
    bool ScanWord(QStringView Word) {
        SkipBlanks();
        // An empty word would match anywhere and is refused. Only the start of the remaining text
        // is compared, with no check for a word end, so a longer word must be tried before a
        // shorter one that begins it.
        if (Word.isEmpty() || !EqualsIgnoringCase(FText.mid(FPos, Word.size()), Word)) {
            return false;
        }
        FPos += Word.size();
        return true;
    }

private:
    QStringView FText;
    qsizetype FPos = 0;
};

enum class TDateOrder { doMDY, doDMY, doYMD };

// The order of the fields in a short date format, from the first day, month or year letter.
TDateOrder GetDateOrder(const QString& Format) {
    // The first of the three letters decides: "dd.MM.yyyy" begins with a day and gives doDMY. A
    // format with none of them falls back to month first.
    for (const QChar C : Format) {
        switch (C.toUpper().unicode()) {
            case u'D':
                return TDateOrder::doDMY;
            case u'M':
                return TDateOrder::doMDY;
            case u'Y':
                return TDateOrder::doYMD;
            default:
                break;
        }
    }
    return TDateOrder::doMDY;
}

bool ScanDate(TTextScanner& Scanner, const TKestrelFormatSettings& Settings, double& Result) {
    // Two fields are required and a third is optional. Result is written by the final encoding
    // step, so it stays untouched when this returns false.
    const TDateOrder Order = GetDateOrder(Settings.ShortDateFormat);
    int N1, L1, N2, L2;
    // The short-circuiting && makes the reads happen in text order and stops at the first one that
    // fails.
    if (!(Scanner.ScanNumber(N1, L1) && Scanner.ScanChar(Settings.DateSeparator) &&
          Scanner.ScanNumber(N2, L2))) {
        return false;
    }
    int Year, Month, Day;
    if (Scanner.ScanChar(Settings.DateSeparator)) {
        int N3, L3;
        if (!Scanner.ScanNumber(N3, L3)) {
            return false;
        }
        // Assumes the year is the third field; the doYMD case replaces this with the length of the
        // first.
        int YearDigits = L3;
        switch (Order) {
            case TDateOrder::doMDY:
                Year = N3, Month = N1, Day = N2;
                break;
            case TDateOrder::doDMY:
                Year = N3, Month = N2, Day = N1;
                break;
            case TDateOrder::doYMD:
                Year = N1, Month = N2, Day = N3, YearDigits = L1;
                break;
        }
        // Decided by the digits written, not by the value: "24" is expanded, "0024" remains the
        // year 24.
        if (YearDigits <= 2) {
            Year = ExpandTwoDigitYear(Year);
        }
    } else {
        // Without a third field the current year is taken. Both doMDY and doYMD put the month
        // before the day, so just doDMY needs to swap them.
        Year = CurrentYear();
        Day = Order == TDateOrder::doDMY ? N1 : N2;
        Month = Order == TDateOrder::doDMY ? N2 : N1;
    }
    Scanner.ScanChar(Settings.DateSeparator);  // "3.5.2021." is accepted
    // Rejects combinations that scanned well but are not in the calendar, such as "31.4.2021".
    return KestrelTryEncodeDate(Year, Month, Day, Result);
}

bool ScanAmPm(TTextScanner& Scanner, bool& IsPm) {
    // The markers are these English words whatever the settings say. IsPm is left alone when
    // neither is found.
    if (Scanner.ScanWord(u"AM")) {
        IsPm = false;
        return true;
    }
    if (Scanner.ScanWord(u"PM")) {
        IsPm = true;
        return true;
    }
    return false;
}

bool ScanTime(TTextScanner& Scanner, const TKestrelFormatSettings& Settings, double& Result) {
    int Hour, Minute = 0, Second = 0, MSec = 0;
    // The hour is required. Minutes, seconds and milliseconds are nested, so each can appear only
    // after the one before it.
    if (!Scanner.ScanNumber(Hour)) {
        return false;
    }
    const bool HasMinutes = Scanner.ScanChar(Settings.TimeSeparator);
    if (HasMinutes) {
        if (!Scanner.ScanNumber(Minute)) {
            return false;
        }
        if (Scanner.ScanChar(Settings.TimeSeparator)) {
            if (!Scanner.ScanNumber(Second)) {
                return false;
            }
            // A decimal separator commits the text to a number: one with nothing after it fails.
            if (Scanner.ScanChar(Settings.DecimalSeparator) && !Scanner.ScanNumber(MSec)) {
                return false;
            }
        }
    }
    bool IsPm = false;
    if (ScanAmPm(Scanner, IsPm)) {
        // With a marker the hour must lie between 1 and 12. Taking it modulo 12 turns 12 AM into 0
        // and 12 PM into 12, and 3 PM becomes 15.
        if (Hour == 0 || Hour > 12) {
            return false;
        }
        Hour = Hour % 12 + (IsPm ? 12 : 0);
    } else if (!HasMinutes) {
        return false;
    }
    return KestrelTryEncodeTime(Hour, Minute, Second, MSec, Result);
}

// ---------------------------------------------------------------------------------------------------------
// The platform's integer text: optional leading blanks and sign, then decimal digits only.

bool TryStrToInt(QStringView S, int& Result) {
    qsizetype I = 0;
    while (I < S.size() && S[I] == u' ') {
        ++I;
    }
    bool Negative = false;
    if (I < S.size() && (S[I] == u'-' || S[I] == u'+')) {
        Negative = S[I] == u'-';
        ++I;
    }
    // A text that is empty, blank or just a sign is not a number.
    if (I >= S.size()) {
        return false;
    }
    int64_t Value = 0;
    for (; I < S.size(); ++I) {
        const char16_t C = S[I].unicode();
        if (C < u'0' || C > u'9') {
            return false;
        }
        Value = Value * 10 + (C - u'0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the text is.
        // The negated value fits in an int as well.
        if (Value > std::numeric_limits<int>::max()) {
            return false;
        }
    }
    // Written on success only; IsoFieldOrZero and others depend on the return value, not on
    // Result.
    Result = static_cast<int>(Negative ? -Value : Value);
    return true;
}

// Characters From to From + Count - 1, counted from 1, as a number; raises EConvertError.
int IsoField(QStringView S, qsizetype From, qsizetype Count) {
    // A range beyond the end of the text gives a short or empty piece, and an empty one raises.
    // The error quotes all of S, not the piece.
    int Result;
    if (!TryStrToInt(S.mid(From - 1, Count), Result)) {
        RaiseConvertError(S);
    }
    return Result;
}

// As IsoField, 0 when not a number.
int IsoFieldOrZero(QStringView S, qsizetype From, qsizetype Count) {
    // For fields that may be absent, such as seconds.
    int Result;
    return TryStrToInt(S.mid(From - 1, Count), Result) ? Result : 0;
}

// The milliseconds of "...ss.zzz" up to the zone letter: the first "Z" at or after position 21, or failing
// that the first "+", or failing that the first "-".
int IsoMilliseconds(QStringView S) {
    qsizetype End = -1;
    for (const QChar Letter : {u'Z', u'+', u'-'}) {
        // Index 20 is position 21, just after the decimal point. In "2024-05-03T10:20:30.123Z" the
        // "Z" has index 23, so three characters are read. Starting there also skips the hyphens of
        // the date.
        End = S.indexOf(Letter, 20);
        if (End >= 0) {
            break;
        }
    }
    return End < 0 ? 0 : IsoFieldOrZero(S, 21, End - 20);
}

// Milliseconds are written even when they are 0. The widths here and in IsoDate must stay fixed,
// because KestrelISO8601ToDateTime finds its fields by position.
QString IsoTime(const TKestrelDateTimeParts& P) {
    return Padded(P.Hour, 2) + u':' + Padded(P.Minute, 2) + u':' + Padded(P.Second, 2) + u'.' +
           Padded(P.Millisecond, 3);
}

QString IsoDate(const TKestrelDateTimeParts& P) {
    return Padded(P.Year, 4) + u'-' + Padded(P.Month, 2) + u'-' + Padded(P.Day, 2);
}

// "Z", or the offset from UTC of the parts taken as local time in Zone, "+hh:nn" east of UTC.
QString IsoZone(const TKestrelDateTimeParts& P, bool IncludeTimeZone, const QTimeZone& Zone) {
    // Neither branch shifts the parts; this only produces the suffix.
    if (!IncludeTimeZone) {
        return QStringLiteral("Z");
    }
    const QDateTime Local(QDate(P.Year, P.Month, P.Day), QTime(P.Hour, P.Minute, P.Second, P.Millisecond),
                          Zone);
    // The offset is looked up for this very date and time, so summer and winter dates in one zone
    // can get different suffixes.
    const int Offset = Local.offsetFromUtc();
    // The sign is taken off before dividing and written separately: -12600 seconds are 210 minutes
    // and become "-03:30".
    const int Minutes = std::abs(Offset) / 60;
    return (Offset < 0 ? u'-' : u'+') + Padded(Minutes / 60, 2) + u':' + Padded(Minutes % 60, 2);
}

// ---------------------------------------------------------------------------------------------------------
// The pattern formatter.

class TDateTimeFormatter {
public:
    // Decodes once up front and raises for a value outside the calendar. The settings are kept by
    // reference and must outlive the formatter.
    TDateTimeFormatter(double AValue, const TKestrelFormatSettings& Settings)
        : FSettings(Settings), FParts(KestrelDecodeDateTime(AValue)), FDayOfWeek(KestrelDayOfWeek(AValue)) {}

    QString Format(const QString& Pattern) {
        // Level 0 is the caller's own pattern. The output collects in FResult and is not cleared,
        // so one formatter serves one call.
        Append(Pattern.isEmpty() ? QStringLiteral("c") : Pattern, 0);
        return FResult;
    }

private:
    void Append(const QString& Pattern, int Level);
    // Formats nested in a format are expanded two levels deep, which stops self-reference.
    void AppendNested(const QString& Pattern, int Level) {
        // Deeper levels add nothing. A long time format that itself contains "tt" would otherwise
        // expand itself without end.
        if (Level < 2) {
            Append(Pattern, Level + 1);
        }
    }
    void AppendNumber(int AValue, qsizetype Digits) { FResult += Padded(AValue, static_cast<int>(Digits)); }
    // Lets the "c" pattern leave out the time at exact midnight.
    bool HasTime() const {
        return FParts.Hour != 0 || FParts.Minute != 0 || FParts.Second != 0 || FParts.Millisecond != 0;
    }
    static bool Uses12HourClock(const QString& Pattern, qsizetype From);
    bool AppendAmPm(const QString& Pattern, qsizetype& I);

    const TKestrelFormatSettings& FSettings;
    TKestrelDateTimeParts FParts;
    TKestrelDayOfWeek FDayOfWeek;
    QString FResult;
};

// Whether an "am/pm" or "a/p" marker comes before the next hour letter.
bool TDateTimeFormatter::Uses12HourClock(const QString& Pattern, qsizetype From) {
    // From is the position just after an hour's letters. The first "a" outside quotes settles the
    // answer: "h:nn am/pm" is a 12-hour clock, "h:nn" is not.
    bool BetweenQuotes = false;
    for (qsizetype P = From; P < Pattern.size(); ++P) {
        const QChar C = Pattern[P];
        if (C == u'\'' || C == u'"') {
            BetweenQuotes = !BetweenQuotes;
        } else if (!BetweenQuotes && (C == u'a' || C == u'A')) {
            return EqualsIgnoringCase(QStringView(Pattern).mid(P, 5), u"am/pm") ||
                   EqualsIgnoringCase(QStringView(Pattern).mid(P, 3), u"a/p");
        } else if (C == u'h' || C == u'H') {
            return false;
        }
    }
    return false;
}

// "am/pm" or "a/p" in the letter case written in the pattern.
bool TDateTimeFormatter::AppendAmPm(const QString& Pattern, qsizetype& I) {
    // Noon counts as PM and midnight as AM.
    const bool IsPm = FParts.Hour >= 12;
    const QStringView Rest = QStringView(Pattern).mid(I);
    if (EqualsIgnoringCase(Rest.left(5), u"am/pm")) {
        // The letters are copied from the pattern itself: offset 3 of "AM/PM" is "PM", and of
        // "am/pm" it is "pm".
        FResult += Rest.mid(IsPm ? 3 : 0, 2);
        I += 5;
        return true;
    }
    if (EqualsIgnoringCase(Rest.left(3), u"a/p")) {
        FResult += Rest.mid(IsPm ? 2 : 0, 1);
        I += 3;
        return true;
    }
    return false;
}

void TDateTimeFormatter::Append(const QString& Pattern, int Level) {
    // The last letter token seen at this level. Separators and quoted text do not change it, so
    // the hour is still known when "mm" follows a colon.
    char16_t LastToken = 0;
    qsizetype I = 0;
    while (I < Pattern.size()) {
        const QChar Starter = Pattern[I];
        char16_t Token = Starter.unicode();
        // Tokens ignore case, but Starter keeps the letter as written and runs are counted with
        // it, so "Mm" is two runs of one.
        if (Token >= u'a' && Token <= u'z') {
            Token = Token - u'a' + u'A';
        }
        if (Token >= u'A' && Token <= u'Z') {
            // In "hh:mm" the second group is minutes; in "dd.mm" it is the month. As the token
            // becomes N and is remembered as such, a further "mm" means the month again.
            if (Token == u'M' && LastToken == u'H') {
                Token = u'N';  // "mm" right after an hour is minutes
            }
            LastToken = Token;
        }
        // Stays 1 for cases that do not count a run, so a separator advances by one character.
        qsizetype Count = 1;
        const auto CountRun = [&] {
            while (I + Count < Pattern.size() && Pattern[I + Count] == Starter) {
                ++Count;
            }
        };
        switch (Token) {
            case u'Y':
                CountRun();
                // One or two letters give the last two digits, 2024 as "24"; three or more give
                // four digits.
                if (Count <= 2) {
                    AppendNumber(FParts.Year % 100, 2);
                } else {
                    AppendNumber(FParts.Year, 4);
                }
                break;
            case u'M':
                CountRun();
                // One letter writes the number without a leading zero and two pad it. Three pick
                // the short name and more the long one, from lists where January is index 0.
                if (Count <= 2) {
                    AppendNumber(FParts.Month, Count);
                } else {
                    FResult +=
                        (Count == 3 ? FSettings.ShortMonthNames : FSettings.LongMonthNames)[FParts.Month - 1];
                }
                break;
            case u'D':
                CountRun();
                if (Count <= 2) {
                    AppendNumber(FParts.Day, Count);
                } else if (Count <= 4) {
                    // The weekday is used directly as an index, so the name lists must start with
                    // Sunday.
                    FResult += (Count == 3 ? FSettings.ShortDayNames
                                           : FSettings.LongDayNames)[static_cast<int>(FDayOfWeek)];
                } else {
                    // Five letters stand for the short date format, six or more for the long one.
                    AppendNested(Count == 5 ? FSettings.ShortDateFormat : FSettings.LongDateFormat, Level);
                }
                break;
            case u'H': {
                CountRun();
                int Hour = FParts.Hour;
                // The search starts behind this run, since the hour's own letters would end it at
                // once.
                if (Uses12HourClock(Pattern, I + Count)) {
                    // A 12-hour clock has no 0: hour 0 and hour 12 both show 12, and 13 shows 1.
                    Hour = Hour % 12 == 0 ? 12 : Hour % 12;
                }
                // Longer runs do not widen the number; "hhhh" looks like "hh".
                AppendNumber(Hour, std::min<qsizetype>(Count, 2));
                break;
            }
            case u'N':
                CountRun();
                AppendNumber(FParts.Minute, std::min<qsizetype>(Count, 2));
                break;
            case u'S':
                CountRun();
                AppendNumber(FParts.Second, std::min<qsizetype>(Count, 2));
                break;
            case u'Z':
                CountRun();
                // A single letter writes 7 milliseconds as "7"; two or more write "007".
                AppendNumber(FParts.Millisecond, Count == 1 ? 1 : 3);
                break;
            case u'T':
                CountRun();
                // One letter inserts the short time format, more the long one.
                AppendNested(Count == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat, Level);
                break;
            case u'C':
                CountRun();
                // Short date, then the long time unless it is midnight. Both are expanded as
                // nested patterns, one level deeper.
                AppendNested(FSettings.ShortDateFormat, Level);
                if (HasTime()) {
                    FResult += u' ';
                    AppendNested(FSettings.LongTimeFormat, Level);
                }
                break;
            case u'A':
                // AppendAmPm has already moved I, so the common step at the end of the loop is
                // skipped. Any other "a" is copied as it stands.
                if (AppendAmPm(Pattern, I)) {
                    continue;
                }
                FResult += Starter;
                break;
            // "/" and ":" are placeholders for the separators of the settings; to get the
            // characters themselves a pattern must quote them.
            case u'/':
                FResult += FSettings.DateSeparator;
                break;
            case u':':
                FResult += FSettings.TimeSeparator;
                break;
            case u'\'':
            case u'"': {
                // Quoted text ends at the same kind of quote, so the other kind can appear inside
                // it. Without a closing quote the rest of the pattern is taken literally.
                qsizetype Close = Pattern.indexOf(Starter, I + 1);
                if (Close < 0) {
                    Close = Pattern.size();
                }
                FResult += QStringView(Pattern).mid(I + 1, Close - I - 1);
                I = Close + 1;
                continue;
            }
            default:
                // Characters without a meaning, unknown letters included, are copied.
                FResult += Starter;
                break;
        }
        I += Count;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Regional settings.

QChar FirstSeparator(const QString& Format, QChar Default) {
    // Letters, quotes and blanks are passed over, so "dd.MM.yyyy" yields the dot. The default
    // covers formats made of nothing else.
    for (const QChar C : Format) {
        if (!C.isLetter() && C != u'\'' && C != u'"' && C != u' ') {
            return C;
        }
    }
    return Default;
}

// Windows gives four-digit years in the short date where the locale data has two.
QString WithFourDigitYear(QString Format) {
    // The second test protects formats that already have a longer year: replacing each "yy" would
    // turn "yyyy" into eight letters.
    if (Format.contains(QStringLiteral("yy")) && !Format.contains(QStringLiteral("yyy"))) {
        Format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    }
    return Format;
}

// A time format of the locale data in the pattern letters: the zone letter dropped, the AM/PM marker
// spelled "am/pm".
QString TimeFormatFromLocale(const QString& Format) {
    // "h:mm:ss AP t" becomes "h:mm:ss AM/PM". Quoted parts are copied with their quotes, so
    // letters inside them are not taken for fields.
    QString Result;
    bool BetweenQuotes = false;
    for (qsizetype I = 0; I < Format.size(); ++I) {
        const QChar C = Format[I];
        if (C == u'\'') {
            BetweenQuotes = !BetweenQuotes;
        }
        if (BetweenQuotes || C == u'\'') {
            // It must not be copied: in the pattern language of TDateTimeFormatter a "t" inserts
            // the short time format.
            Result += C;
        } else if (C == u't') {
            // the zone: no counterpart
        } else if (C == u'A' || C == u'a') {
            Result += C == u'A' ? QStringLiteral("AM/PM") : QStringLiteral("am/pm");
            // The locale format writes the marker as one or two letters; a following "p" belongs
            // to it and is consumed.
            if (I + 1 < Format.size() && Format[I + 1].toLower() == u'p') {
                ++I;
            }
        } else {
            Result += C;
        }
    }
    // Dropping the zone can leave a blank at the end.
    return Result.trimmed();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------

bool KestrelIsLeapYear(int AYear) {
    // 2000 and 2024 are leap years, 1900 is not.
    return AYear % 4 == 0 && (AYear % 100 != 0 || AYear % 400 == 0);
}

int KestrelDaysInMonth(int AYear, int AMonth) {
    // Guards the table index; a month that does not exist has 0 days.
    if (AMonth < 1 || AMonth > 12) {
        return 0;
    }
    return MonthDays[KestrelIsLeapYear(AYear) ? 1 : 0][AMonth - 1];
}

bool KestrelTryEncodeDate(int AYear, int AMonth, int ADay, double& Result) {
    // The month is tested before its length is looked up. Result is left alone on failure.
    if (AYear < 1 || AYear > 9999 || AMonth < 1 || AMonth > 12 || ADay < 1 ||
        ADay > KestrelDaysInMonth(AYear, AMonth)) {
        return false;
    }
    int64_t DayOfYear = ADay;
    for (int M = 1; M < AMonth; ++M) {
        DayOfYear += KestrelDaysInMonth(AYear, M);
    }
    // Counts the days of all full years before this one, with their leap days; the leap day of the
    // year itself is already in DayOfYear. For 1 January 1900 this is 693595 + 1 - 693594 = 2, the
    // reverse of DecodeDays.
    const int64_t I = AYear - 1;
    Result = static_cast<double>(I * 365 + I / 4 - I / 100 + I / 400 + DayOfYear - DateDelta);
    return true;
}

bool KestrelTryEncodeTime(int AHour, int AMinute, int ASecond, int AMilliSecond, double& Result) {
    // 24:00 and a leap second, 23:59:60, are refused.
    if (AHour < 0 || AHour > 23 || AMinute < 0 || AMinute > 59 || ASecond < 0 || ASecond > 59 ||
        AMilliSecond < 0 || AMilliSecond > 999) {
        return false;
    }
    // The whole time is summed in integers and divided once: 12:00 is 43200000 / 86400000 = 0.5.
    Result = static_cast<double>(AHour * MSecsPerHour + AMinute * MSecsPerMinute + ASecond * MSecsPerSecond +
                                 AMilliSecond) /
             KestrelMSecsPerDay;
    return true;
}

bool KestrelTryEncodeDateTime(const TKestrelDateTimeParts& Parts, double& Result) {
    double Date, Time;
    if (!KestrelTryEncodeDate(Parts.Year, Parts.Month, Parts.Day, Date) ||
        !KestrelTryEncodeTime(Parts.Hour, Parts.Minute, Parts.Second, Parts.Millisecond, Time)) {
        return false;
    }
    // The whole part names the day and the size of the fraction is the time, also before 30
    // December 1899. 29 December at 06:00 is therefore -1.25, not -0.75.
    Result = Date >= 0 ? Date + Time : Date - Time;
    return true;
}

bool KestrelTryDecodeDateTime(double AValue, TKestrelDateTimeParts& Parts) {
    // Written as a negated condition so that NaN, for which every comparison is false, is refused.
    // The extra day on both sides admits times on the first and last day.
    if (!(AValue > KestrelMinDate - 1 && AValue < KestrelMaxDate + 1)) {
        return false;
    }
    const int64_t Ms = ToMs(AValue);
    // Division towards zero fits the sign rule of KestrelTryEncodeDateTime: -1.25 gives day -1,
    // and the remainder of the absolute value below gives 06:00.
    const int64_t Days = Ms / KestrelMSecsPerDay;
    // Needed in addition to the first test, because rounding to milliseconds can carry a value
    // just before midnight into the next day.
    if (Days < MinDays || Days > MaxDays) {
        return false;
    }
    DecodeDays(Days, Parts.Year, Parts.Month, Parts.Day);
    const int64_t Time = std::abs(Ms) % KestrelMSecsPerDay;
    Parts.Hour = static_cast<int>(Time / MSecsPerHour);
    Parts.Minute = static_cast<int>(Time % MSecsPerHour / MSecsPerMinute);
    Parts.Second = static_cast<int>(Time % MSecsPerMinute / MSecsPerSecond);
    Parts.Millisecond = static_cast<int>(Time % MSecsPerSecond);
    return true;
}

TKestrelDateTimeParts KestrelDecodeDateTime(double AValue) {
    // The raising form, used wherever a value is expected to be valid already.
    TKestrelDateTimeParts Parts;
    if (!KestrelTryDecodeDateTime(AValue, Parts)) {
        RaiseOutOfRange();
    }
    return Parts;
}

TKestrelDayOfWeek KestrelDayOfWeek(double AValue) {
    KestrelDecodeDateTime(AValue);  // range check
    // The remainder is made non-negative before the shift, so earlier days work too. Day 2, 1
    // January 1900, gives (2 + 13) % 7 = 1, a Monday, with Sunday as 0; day -1 gives 5, a Friday.
    const int64_t Days = ToMs(AValue) / KestrelMSecsPerDay;
    // 30 December 1899 was a Saturday.
    return static_cast<TKestrelDayOfWeek>(((Days % 7) + 7 + 6) % 7);
}

double KestrelNow() {
    // The clock is read once; asking separately for date and time could pair the old day with the
    // new time around midnight.
    const QDateTime Now = QDateTime::currentDateTime();
    const QDate D = Now.date();
    const QTime T = Now.time();
    return EncodeOrRaise({D.year(), D.month(), D.day(), T.hour(), T.minute(), T.second(), T.msec()});
}

// ---------------------------------------------------------------------------------------------------------

TKestrelFormatSettings KestrelFormatSettingsFromLocale(const QLocale& Locale) {
    TKestrelFormatSettings S;
    S.ShortDateFormat = WithFourDigitYear(Locale.dateFormat(QLocale::ShortFormat));
    S.LongDateFormat = Locale.dateFormat(QLocale::LongFormat);
    S.ShortTimeFormat = TimeFormatFromLocale(Locale.timeFormat(QLocale::ShortFormat));
    S.LongTimeFormat = TimeFormatFromLocale(Locale.timeFormat(QLocale::LongFormat));
    // Separators are taken from the finished formats, so those have to be set first.
    S.DateSeparator = FirstSeparator(S.ShortDateFormat, u'/');
    S.TimeSeparator = FirstSeparator(S.LongTimeFormat, u':');
    const QString Decimal = Locale.decimalPoint();
    S.DecimalSeparator = Decimal.isEmpty() ? QChar(u'.') : Decimal[0];
    for (int M = 0; M < 12; ++M) {
        // Short names use the standalone form and long names the form used within a date; some
        // languages inflect the month there.
        S.ShortMonthNames[M] = Locale.standaloneMonthName(M + 1, QLocale::ShortFormat);
        S.LongMonthNames[M] = Locale.monthName(M + 1, QLocale::LongFormat);
    }
    // Brings German short weekday names into the form without a dot that
    // KestrelGermanFormatSettings uses.
    const bool DropDots = Locale.language() == QLocale::German;
    for (int D = 0; D < 7; ++D) {
        const int QtDay = D == 0 ? 7 : D;  // Qt counts from Monday = 1
        QString Short = Locale.standaloneDayName(QtDay, QLocale::ShortFormat);
        if (DropDots && Short.endsWith(u'.')) {
            Short.chop(1);
        }
        S.ShortDayNames[D] = Short;
        S.LongDayNames[D] = Locale.dayName(QtDay, QLocale::LongFormat);
    }
    return S;
}

TKestrelFormatSettings KestrelGermanFormatSettings() {
    // Fixed values that do not depend on the locale data installed or its version.
    TKestrelFormatSettings S;
    S.ShortDateFormat = QStringLiteral("dd.MM.yyyy");
    S.LongDateFormat = QStringLiteral("dddd, d. MMMM yyyy");
    S.ShortTimeFormat = QStringLiteral("HH:mm");
    S.LongTimeFormat = QStringLiteral("HH:mm:ss");
    S.DateSeparator = u'.';
    S.TimeSeparator = u':';
    S.DecimalSeparator = u',';
    S.ShortMonthNames = {u"Jan"_s, u"Feb"_s, u"Mrz"_s, u"Apr"_s, u"Mai"_s, u"Jun"_s,
                         u"Jul"_s, u"Aug"_s, u"Sep"_s, u"Okt"_s, u"Nov"_s, u"Dez"_s};
    S.LongMonthNames = {u"Januar"_s,    u"Februar"_s, u"März"_s,     u"April"_s,
                        u"Mai"_s,       u"Juni"_s,    u"Juli"_s,     u"August"_s,
                        u"September"_s, u"Oktober"_s, u"November"_s, u"Dezember"_s};
    // Starts with Sunday, because the formatter indexes the day lists with TKestrelDayOfWeek.
    S.ShortDayNames = {u"So"_s, u"Mo"_s, u"Di"_s, u"Mi"_s, u"Do"_s, u"Fr"_s, u"Sa"_s};
    S.LongDayNames = {u"Sonntag"_s,    u"Montag"_s,  u"Dienstag"_s, u"Mittwoch"_s,
                      u"Donnerstag"_s, u"Freitag"_s, u"Samstag"_s};
    return S;
}

const TKestrelFormatSettings& KestrelDisplayFormatSettings() {
    // Built once per locale: the program sets its locale at start and tests may change it.
    static QString Name;
    // Callers get a reference to this object, so a later call under another locale changes what
    // they hold; copy it if it has to stay the same.
    static TKestrelFormatSettings Settings;
    const QLocale Locale;
    if (Name.isEmpty() || Name != Locale.name()) {
        // German in Germany gets the fixed settings; German in other countries goes through the
        // locale data.
        Settings = Locale.language() == QLocale::German && Locale.territory() == QLocale::Germany
                       ? KestrelGermanFormatSettings()
                       : KestrelFormatSettingsFromLocale(Locale);
        Name = Locale.name();
    }
    return Settings;
}

QString KestrelDisplayDateText(const QDate& Day) {
    // An invalid date gives an empty text. The format is interpreted by Qt here, not by
    // TDateTimeFormatter.
    return Day.isValid() ? Day.toString(KestrelDisplayFormatSettings().ShortDateFormat) : QString();
}

QString KestrelDisplayDateTimeText(const QDateTime& Moment) {
    if (!Moment.isValid()) {
        return QString();
    }
    const TKestrelFormatSettings& Settings = KestrelDisplayFormatSettings();
    // Exact midnight is taken as a date without a time.
    if (Moment.time() == QTime(0, 0)) {
        return Moment.date().toString(Settings.ShortDateFormat);
    }
    return Moment.toString(Settings.ShortDateFormat + u' ' + Settings.ShortTimeFormat);
}

const TKestrelFormatSettings& KestrelUserFormatSettings() {
    // Built on first use and kept until the program ends, so a change of the system's regional
    // settings is not picked up. It follows the system locale, while KestrelDisplayFormatSettings
    // follows the program's default locale.
    static const TKestrelFormatSettings Settings = [] {
        const QLocale System = QLocale::system();
        if (System.language() == QLocale::German && System.territory() == QLocale::Germany) {
            return KestrelGermanFormatSettings();
        }
        return KestrelFormatSettingsFromLocale(System);
    }();
    return Settings;
}

QString KestrelFormatDateTime(const QString& Pattern, double DateTime,
                              const TKestrelFormatSettings& Settings) {
    // Raises when DateTime lies outside the calendar.
    return TDateTimeFormatter(DateTime, Settings).Format(Pattern);
}

bool KestrelTryStrToDate(const QString& S, const TKestrelFormatSettings& Settings, double& Result) {
    TTextScanner Scanner(S);
    if (!ScanDate(Scanner, Settings, Result)) {
        return false;
    }
    // Blanks may follow the date, other text may not. Result can already hold the date when
    // trailing text makes this return false.
    Scanner.SkipBlanks();
    return Scanner.AtEnd();
}

bool KestrelTryStrToDateTime(const QString& S, const TKestrelFormatSettings& Settings, double& Result) {
    TTextScanner Scanner(S);
    double Date;
    if (!ScanDate(Scanner, Settings, Date)) {
        return false;
    }
    double Time = 0;
    // The time is optional, but whatever follows the date has to be one: "3.5.2021 14:30" passes,
    // "3.5.2021 x" fails.
    Scanner.SkipBlanks();
    if (!Scanner.AtEnd() && !ScanTime(Scanner, Settings, Time)) {
        return false;
    }
    Scanner.SkipBlanks();
    if (!Scanner.AtEnd()) {
        return false;
    }
    // The sign rule of KestrelTryEncodeDateTime. Result is written at this last step, so a failure
    // leaves it as it was.
    Result = Date >= 0 ? Date + Time : Date - Time;
    return true;
}

// ---------------------------------------------------------------------------------------------------------

QString KestrelDateToISO8601(double AValue) {
    return IsoDate(KestrelDecodeDateTime(AValue));
}

QString KestrelTimeToISO8601(double AValue, bool IncludeTimeZone, const QTimeZone& Zone) {
    // The date part still matters with IncludeTimeZone: it selects the offset. A bare time such as
    // 0.5 uses the offset of 30 December 1899.
    const TKestrelDateTimeParts P = KestrelDecodeDateTime(AValue);
    return IsoTime(P) + IsoZone(P, IncludeTimeZone, Zone);
}

QString KestrelDateTimeToISO8601(double AValue, bool IncludeTimeZone, const QTimeZone& Zone) {
    const TKestrelDateTimeParts P = KestrelDecodeDateTime(AValue);
    // A whole number has no time, so the date alone is written; KestrelISO8601ToDateTime reads
    // this short form back.
    if (std::trunc(AValue) == AValue) {
        return IsoDate(P);
    }
    return IsoDate(P) + u'T' + IsoTime(P) + IsoZone(P, IncludeTimeZone, Zone);
}

double KestrelISO8601ToDate(QStringView S) {
    double Result;
    // Reads positions 1 to 4, 6 to 7 and 9 to 10 of "yyyy-mm-dd"; the positions between them are
    // skipped whatever they hold.
    if (!KestrelTryEncodeDate(IsoField(S, 1, 4), IsoField(S, 6, 2), IsoField(S, 9, 2), Result)) {
        RaiseConvertError(S);
    }
    return Result;
}

double KestrelISO8601ToTime(QStringView S) {
    double Result;
    // Hours and minutes are required. Seconds and milliseconds become 0 when absent, so "14:30" is
    // enough.
    if (!KestrelTryEncodeTime(IsoField(S, 1, 2), IsoField(S, 4, 2), IsoFieldOrZero(S, 7, 2),
                              IsoFieldOrZero(S, 10, 3), Result)) {
        RaiseConvertError(S);
    }
    return Result;
}

double KestrelISO8601ToDateTime(QStringView S) {
    const qsizetype L = S.size();
    TKestrelDateTimeParts P;
    P.Year = IsoField(S, 1, 4);
    // Later fields are read as the length allows: "2024" means 1 January 2024 and "2024-05" means
    // 1 May.
    P.Month = L >= 5 ? IsoField(S, 6, 2) : 1;
    P.Day = L >= 8 ? IsoField(S, 9, 2) : 1;
    if (L >= 12) {
        // Position 11 holds the "T"; hours start at 12, minutes at 15 and seconds at 18.
        P.Hour = IsoField(S, 12, 2);
        P.Minute = IsoField(S, 15, 2);
    }
    if (L > 18) {
        P.Second = IsoFieldOrZero(S, 18, 2);
    }
    if (L > 20 && S[19] == u'.') {
        P.Millisecond = IsoMilliseconds(S);
    }
    // Text made of zeros, such as "0000-00-00", stands for the value 0. It needs this exit because
    // the encoder refuses year 0.
    if (P.Year == 0 && P.Month == 0 && P.Day == 0 && P.Hour == 0 && P.Minute == 0 && P.Second == 0 &&
        P.Millisecond == 0) {
        return 0;
    }
    double Result;
    if (!KestrelTryEncodeDateTime(P, Result)) {
        RaiseConvertError(S);
    }
    return Result;
}

// ---------------------------------------------------------------------------------------------------------

TKestrelTimeSpan TKestrelTimeSpan::Create(uint64_t ASeconds, uint64_t AMilliseconds) {
    // The overloads are told apart by the number of arguments: the last one is milliseconds, and
    // each further argument adds the next larger unit in front.
    return Create(0, 0, 0, ASeconds, AMilliseconds);
}

TKestrelTimeSpan TKestrelTimeSpan::Create(uint64_t AMinutes, uint64_t ASeconds, uint64_t AMilliseconds) {
    return Create(0, 0, AMinutes, ASeconds, AMilliseconds);
}

TKestrelTimeSpan TKestrelTimeSpan::Create(uint64_t AHours, uint64_t AMinutes, uint64_t ASeconds,
                                          uint64_t AMilliseconds) {
    return Create(0, AHours, AMinutes, ASeconds, AMilliseconds);
}

TKestrelTimeSpan TKestrelTimeSpan::Create(uint64_t ADays, uint64_t AHours, uint64_t AMinutes,
                                          uint64_t ASeconds, uint64_t AMilliseconds) {
    // Units may exceed their usual range and simply add up: 90 seconds become 1 minute 30.
    return TKestrelTimeSpan(ADays * KestrelMSecsPerDay + AHours * MSecsPerHour + AMinutes * MSecsPerMinute +
                            ASeconds * MSecsPerSecond + AMilliseconds);
}

// Common path of the Add methods. The count is signed but the span is not, so direction and size
// are handled separately.
TKestrelTimeSpan TKestrelTimeSpan::AddUnits(int64_t ACount, uint64_t AUnit) const {
    int64_t Delta;
    if (__builtin_mul_overflow(ACount, static_cast<int64_t>(AUnit), &Delta)) {
        RaiseTimeSpanInvalid();
    }
    uint64_t Result;
    // Negating in unsigned arithmetic gives the size even of the smallest int64_t, which has no
    // positive counterpart. Taking away more than the span holds counts as overflow: 5 seconds
    // minus 10 raises.
    const bool Invalid = Delta < 0 ? __builtin_sub_overflow(FValue, 0 - static_cast<uint64_t>(Delta), &Result)
                                   : __builtin_add_overflow(FValue, static_cast<uint64_t>(Delta), &Result);
    if (Invalid) {
        RaiseTimeSpanInvalid();
    }
    return TKestrelTimeSpan(Result);
}

TKestrelTimeSpan TKestrelTimeSpan::AddDays(int64_t ACount) const {
    return AddUnits(ACount, KestrelMSecsPerDay);
}
TKestrelTimeSpan TKestrelTimeSpan::AddHours(int64_t ACount) const {
    return AddUnits(ACount, MSecsPerHour);
}
TKestrelTimeSpan TKestrelTimeSpan::AddMinutes(int64_t ACount) const {
    return AddUnits(ACount, MSecsPerMinute);
}
TKestrelTimeSpan TKestrelTimeSpan::AddSeconds(int64_t ACount) const {
    return AddUnits(ACount, MSecsPerSecond);
}
TKestrelTimeSpan TKestrelTimeSpan::AddMilliseconds(int64_t ACount) const {
    return AddUnits(ACount, 1);
}

// Days take the whole rest without an upper limit; the getters below give what remains under the
// next larger unit. 90061001 milliseconds read as 1 day, 1 hour, 1 minute, 1 second and 1
// millisecond.
uint64_t TKestrelTimeSpan::Days() const {
    return FValue / KestrelMSecsPerDay;
}
int TKestrelTimeSpan::Hours() const {
    return static_cast<int>(FValue % KestrelMSecsPerDay / MSecsPerHour);
}
int TKestrelTimeSpan::Minutes() const {
    return static_cast<int>(FValue % MSecsPerHour / MSecsPerMinute);
}
int TKestrelTimeSpan::Seconds() const {
    return static_cast<int>(FValue % MSecsPerMinute / MSecsPerSecond);
}
int TKestrelTimeSpan::Milliseconds() const {
    return static_cast<int>(FValue % MSecsPerSecond);
}

namespace {

struct TTimeSpanUnit {
    uint64_t MSecs;
    // References to the entries, not loaded strings, so the translation hook in force at the time
    // of use applies.
    const TKestrelResString& One;
    const TKestrelResString& Many;
};

// Ordered from large to small, which ToString relies on to find the largest fitting unit. The
// final 1 divides everything, so its search succeeds for each span.
const TTimeSpanUnit TimeSpanUnits[] = {
    {KestrelMSecsPerDay, KestrelConsts::SDay, KestrelConsts::SDays},
    {MSecsPerHour, KestrelConsts::SHour, KestrelConsts::SHours},
    {MSecsPerMinute, KestrelConsts::SMinute, KestrelConsts::SMinutes},
    {MSecsPerSecond, KestrelConsts::SSecond, KestrelConsts::SSeconds},
    {1, KestrelConsts::SMillisecond, KestrelConsts::SMilliseconds},
};

// The clock numbers after the first: ":" and a number each, as far as they go.
bool ScanClockParts(TTextScanner& Scanner, int (&Parts)[3]) {
    // Stops at the first missing colon and leaves the remaining numbers as the caller set them. A
    // colon without a number after it is an error.
    for (int& Part : Parts) {
        if (!Scanner.ScanChar(u':')) {
            return true;
        }
        if (!Scanner.ScanNumber(Part)) {
            return false;
        }
    }
    return true;
}

}  // namespace

QString TKestrelTimeSpan::ToString(TKestrelTimeSpanFormat AFormat) const {
    switch (AFormat) {
        case TKestrelTimeSpanFormat::tsfInterval:
            // An empty span has no unit to name and gives an empty text.
            if (FValue == 0) {
                return QString();
            }
            for (const TTimeSpanUnit& Unit : TimeSpanUnits) {
                // Takes the largest unit that divides without remainder, so nothing is rounded:
                // 120 minutes are "2 Stunden", but 90 minutes stay "90 Minuten".
                if (FValue % Unit.MSecs == 0) {
                    const uint64_t Count = FValue / Unit.MSecs;
                    return QString::number(Count) + u' ' + LoadResString(Count == 1 ? Unit.One : Unit.Many);
                }
            }
            break;
        case TKestrelTimeSpanFormat::tsfMinSec:
        case TKestrelTimeSpanFormat::tsfMinSecMSec: {
            QString Result = Padded(Hours(), 2) + u':' + Padded(Minutes(), 2) + u':' + Padded(Seconds(), 2);
            if (AFormat == TKestrelTimeSpanFormat::tsfMinSecMSec) {
                Result += u':' + Padded(Milliseconds(), 2);
            }
            // Days appear in front only when there are any: "1.02:03:04" is 1 day, 2 hours, 3
            // minutes and 4 seconds. TryFromString reads this form.
            return Days() > 0 ? QString::number(Days()) + u'.' + Result : Result;
        }
    }
    return QString();
}

bool TKestrelTimeSpan::TryFromString(const QString& AValue, TKestrelTimeSpan& Result) {
    const QString Text = AValue.trimmed();
    TTextScanner Scanner(Text);
    int N;
    // Every accepted form begins with a number: either a count with a unit word, as in "90
    // Minuten", or clock notation with optional days.
    if (!Scanner.ScanNumber(N)) {
        return false;
    }
    // Plural before singular: "Tage" must not be read as "Tag".
    for (const TTimeSpanUnit& Unit : TimeSpanUnits) {
        // The words come from the translated texts, so the accepted units follow the language. A
        // failed try consumes at most blanks and the next unit can be tested.
        if (Scanner.ScanWord(LoadResString(Unit.Many)) || Scanner.ScanWord(LoadResString(Unit.One))) {
            // The unit is 64 bits wide, so the product does not overflow an int.
            Result = TKestrelTimeSpan(N * Unit.MSecs);
            return true;
        }
    }
    // The first number is hours until a dot shows that it was days: "5" is 5 hours, "1.5" is 1 day
    // and 5 hours.
    int Days = 0, Hours = N;
    if (Scanner.ScanChar(u'.')) {
        Days = N;
        if (!Scanner.ScanNumber(Hours)) {
            return false;
        }
    }
    int Parts[3] = {0, 0, 0};  // minutes, seconds, milliseconds
    if (!ScanClockParts(Scanner, Parts)) {
        return false;
    }
    // Numbers above 59 are carried over, so "0:90" is one hour and a half.
    Result = Create(Days, Hours, Parts[0], Parts[1], Parts[2]);
    return true;
}

TKestrelTimeSpan TKestrelTimeSpan::FromString(const QString& AValue) {
    TKestrelTimeSpan Result;
    if (!TryFromString(AValue, Result)) {
        RaiseTimeSpanInvalid();
    }
    return Result;
}

TKestrelTimeSpan TKestrelTimeSpan::FromString(const QString& AValue,
                                              const TKestrelTimeSpan& DefaultTimeSpan) {
    TKestrelTimeSpan Result;
    // Unreadable text yields the default instead of an exception.
    return TryFromString(AValue, Result) ? Result : DefaultTimeSpan;
}

TKestrelTimeSpan operator+(const TKestrelTimeSpan& A, const TKestrelTimeSpan& B) {
    uint64_t Result;
    // Unsigned addition would wrap round silently to a short span.
    if (__builtin_add_overflow(A.FValue, B.FValue, &Result)) {
        RaiseTimeSpanInvalid();
    }
    return TKestrelTimeSpan(Result);
}

TKestrelTimeSpan operator-(const TKestrelTimeSpan& A, const TKestrelTimeSpan& B) {
    // A span cannot be negative, so the larger one has to come first.
    if (B.FValue > A.FValue) {
        RaiseTimeSpanInvalid();
    }
    return TKestrelTimeSpan(A.FValue - B.FValue);
}

// ---------------------------------------------------------------------------------------------------------

namespace {

int64_t SpanMs(const TKestrelTimeSpan& Span) {
    // A span can hold twice the range of the signed millisecond line; the part beyond it could
    // turn negative in the cast.
    if (Span.Value() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        RaiseOutOfRange();
    }
    return static_cast<int64_t>(Span.Value());
}

// Rejects NaN and values past the calendar's end; a negative value becomes 0.
double CheckedValue(double AValue) {
    // The negated form also catches NaN. Both wrapper types pass through here, which is why their
    // values lie between 0 and the calendar's end.
    if (!(AValue < KestrelMaxDate + 1)) {
        RaiseOutOfRange();
    }
    return AValue < 0 ? 0 : AValue;
}

// A day on the continuous day line as a date value (before 1899-12-30 it becomes 0).
double FromDays(int64_t Days) {
    // Tested before the conversion to 0, so a day before the calendar raises while one between its
    // start and 1899 becomes 0.
    if (Days < MinDays || Days > MaxDays) {
        RaiseOutOfRange();
    }
    return Days < 0 ? 0 : static_cast<double>(Days);
}

TKestrelSystemTime ToSystemTime(double AValue) {
    // Decoding limits all fields, so the 16-bit casts lose nothing. The weekday stands between
    // month and day in this structure, with Sunday as 0.
    const TKestrelDateTimeParts P = KestrelDecodeDateTime(AValue);
    return {static_cast<uint16_t>(P.Year),
            static_cast<uint16_t>(P.Month),
            static_cast<uint16_t>(KestrelDayOfWeek(AValue)),
            static_cast<uint16_t>(P.Day),
            static_cast<uint16_t>(P.Hour),
            static_cast<uint16_t>(P.Minute),
            static_cast<uint16_t>(P.Second),
            static_cast<uint16_t>(P.Millisecond)};
}

double FromSystemTime(const TKestrelSystemTime& T) {
    // The weekday of the structure is not read, as the date determines it.
    return EncodeOrRaise({T.wYear, T.wMonth, T.wDay, T.wHour, T.wMinute, T.wSecond, T.wMilliseconds});
}

// Seconds since 1970, cut towards zero.
int64_t ToUnixSeconds(double AValue) {
    // The value is taken as it is, with no conversion between zones. Half a second before 1970 is
    // -500 milliseconds and gives 0.
    return (ToMs(AValue) - static_cast<int64_t>(KestrelUnixDateDelta) * KestrelMSecsPerDay) / MSecsPerSecond;
}

double FromUnixSeconds(int64_t AValue) {
    // Both steps are checked, since the input may be any 64-bit number; FromMs then applies the
    // calendar's limits.
    return FromMs(CheckedAdd(CheckedMul(AValue, MSecsPerSecond),
                             static_cast<int64_t>(KestrelUnixDateDelta) * KestrelMSecsPerDay));
}

double ParseDate(const QString& AValue, const TKestrelFormatSettings& Settings) {
    double Result;
    // Unreadable text raises the general range error here, not the EConvertError of the ISO 8601
    // readers.
    if (!KestrelTryStrToDate(AValue, Settings, Result)) {
        RaiseOutOfRange();
    }
    return Result;
}

}  // namespace

// The value is whole and not negative afterwards, so the casts to int64_t in the methods below are
// exact.
TKestrelDate::TKestrelDate(double AValue) : FValue(std::trunc(CheckedValue(AValue))) {}

TKestrelDate TKestrelDate::Create(int AYear, int AMonth, int ADay) {
    // Fields before 30 December 1899 are valid to the encoder but give a negative value, which the
    // constructor turns into 0.
    return TKestrelDate(EncodeOrRaise({AYear, AMonth, ADay, 0, 0, 0, 0}));
}

TKestrelDate TKestrelDate::Today() {
    // The constructor cuts off the time.
    return TKestrelDate(KestrelNow());
}

TKestrelDate TKestrelDate::FromString(const QString& AValue) {
    return FromString(AValue, KestrelUserFormatSettings());
}

TKestrelDate TKestrelDate::FromString(const QString& AValue, const TKestrelFormatSettings& Settings) {
    return TKestrelDate(ParseDate(AValue, Settings));
}

TKestrelDate TKestrelDate::FromISO8601(const QString& AValue) {
    return TKestrelDate(KestrelISO8601ToDate(AValue));
}

TKestrelDate TKestrelDate::FromWindowsTime(const TKestrelSystemTime& ATime) {
    return TKestrelDate(FromSystemTime(ATime));
}

TKestrelDate TKestrelDate::FromUnixTime(int64_t AValue) {
    // The time within the day is dropped.
    return TKestrelDate(FromUnixSeconds(AValue));
}

int TKestrelDate::Year() const {
    // Fields are decoded from the day number on each call; nothing is cached.
    return KestrelDecodeDateTime(FValue).Year;
}
int TKestrelDate::Month() const {
    return KestrelDecodeDateTime(FValue).Month;
}
int TKestrelDate::Day() const {
    return KestrelDecodeDateTime(FValue).Day;
}
TKestrelDayOfWeek TKestrelDate::DayOfWeek() const {
    return KestrelDayOfWeek(FValue);
}

TKestrelDate TKestrelDate::AddDays(int64_t ACount) const {
    // Overflow is caught in the addition, the calendar's limits in FromDays.
    return TKestrelDate(FromDays(CheckedAdd(static_cast<int64_t>(FValue), ACount)));
}

TKestrelDate TKestrelDate::AddWeeks(int64_t ACount) const {
    return AddDays(CheckedMul(ACount, 7));
}

TKestrelDate TKestrelDate::AddMonths(int64_t ACount) const {
    // Goes through the fields because months differ in length; a day the new month lacks becomes
    // its last day.
    return TKestrelDate(EncodeOrRaise(AddMonthsToParts(KestrelDecodeDateTime(FValue), ACount)));
}

TKestrelDate TKestrelDate::AddYears(int64_t ACount) const {
    // By way of months, so 29 February 2024 plus one year is 28 February 2025.
    return AddMonths(CheckedMul(ACount, 12));
}

QString TKestrelDate::ToISO8601() const {
    return KestrelDateToISO8601(FValue);
}

QString TKestrelDate::ToString() const {
    return ToString(KestrelUserFormatSettings());
}

QString TKestrelDate::ToString(const TKestrelFormatSettings& Settings) const {
    return ToString(Settings.ShortDateFormat, Settings);
}

QString TKestrelDate::ToString(const QString& Format) const {
    return ToString(Format, KestrelUserFormatSettings());
}

QString TKestrelDate::ToString(const QString& Format, const TKestrelFormatSettings& Settings) const {
    // Zero is formatted like any other day here, whereas TKestrelDateTime gives an empty text for
    // it.
    return KestrelFormatDateTime(Format, FValue, Settings);
}

TKestrelSystemTime TKestrelDate::ToWindowsTime() const {
    return ToSystemTime(FValue);
}

int64_t TKestrelDate::ToUnixTime() const {
    return ToUnixSeconds(FValue);
}

TKestrelDayOfMonth TKestrelDate::DayOfMonthFromOrdinal(int AValue) {
    // Ordinals count from 1 and the enumeration from 0; the test keeps the cast inside the
    // enumeration.
    if (AValue < 1 || AValue > 31) {
        RaiseOutOfRange();
    }
    return static_cast<TKestrelDayOfMonth>(AValue - 1);
}

TKestrelDayOfWeek TKestrelDate::DayOfWeekFromOrdinal(int AValue) {
    if (AValue < 1 || AValue > 7) {
        RaiseOutOfRange();
    }
    // Ordinals run from Monday = 1 to Sunday = 7, but the enumeration starts with Sunday, so 7
    // wraps to 0 and the rest stay.
    return static_cast<TKestrelDayOfWeek>(AValue % 7);
}

TKestrelMonth TKestrelDate::MonthFromOrdinal(int AValue) {
    if (AValue < 1 || AValue > 12) {
        RaiseOutOfRange();
    }
    return static_cast<TKestrelMonth>(AValue - 1);
}

TKestrelWeekOfMonth TKestrelDate::WeekOfMonthFromOrdinal(int AValue) {
    if (AValue < 1 || AValue > 5) {
        RaiseOutOfRange();
    }
    return static_cast<TKestrelWeekOfMonth>(AValue - 1);
}

TKestrelDate operator+(const TKestrelDate& A, const TKestrelTimeSpan& B) {
    // Only full days move the date: 36 hours add one day, 23 hours add none.
    const int64_t Ms = CheckedAdd(static_cast<int64_t>(A.FValue) * KestrelMSecsPerDay, SpanMs(B));
    return TKestrelDate(FromDays(Ms / KestrelMSecsPerDay));
}

TKestrelDate operator-(const TKestrelDate& A, const TKestrelTimeSpan& B) {
    const int64_t Ms = static_cast<int64_t>(A.FValue) * KestrelMSecsPerDay - SpanMs(B);
    // Rounded down, so going back by a single hour already reaches the previous day. The
    // subtraction above cannot overflow, as neither operand is negative.
    return TKestrelDate(FromDays(FloorDiv(Ms, KestrelMSecsPerDay)));
}

TKestrelTimeSpan operator-(const TKestrelDate& A, const TKestrelDate& B) {
    // The result type has no sign, so an earlier date minus a later one raises.
    if (A.FValue < B.FValue) {
        RaiseOutOfRange();
    }
    return TKestrelTimeSpan(static_cast<uint64_t>(A.FValue - B.FValue) * KestrelMSecsPerDay);
}

// ---------------------------------------------------------------------------------------------------------

TKestrelDateTime::TKestrelDateTime(double AValue) : FValue(CheckedValue(AValue)) {}

TKestrelDateTime TKestrelDateTime::Create(const TKestrelDate& ADate, double ATime) {
    // NaN and negative times count as no time at all.
    if (!(ATime >= 0)) {
        return TKestrelDateTime(ADate.Value());
    }
    // Only the fraction is used, so a full date-time can be passed and its own day is ignored.
    return TKestrelDateTime(ADate.Value() + (ATime - std::trunc(ATime)));
}

TKestrelDateTime TKestrelDateTime::Create(int AYear, int AMonth, int ADay, int AHour, int AMinute,
                                          int ASecond, int AMilliseconds) {
    return TKestrelDateTime(EncodeOrRaise({AYear, AMonth, ADay, AHour, AMinute, ASecond, AMilliseconds}));
}

TKestrelDateTime TKestrelDateTime::Now() {
    return TKestrelDateTime(KestrelNow());
}

TKestrelDateTime TKestrelDateTime::FromString(const QString& AValue) {
    return FromString(AValue, KestrelUserFormatSettings());
}

TKestrelDateTime TKestrelDateTime::FromString(const QString& AValue, const TKestrelFormatSettings& Settings) {
    double Result;
    // The user's or given settings decide the field order and separators; a missing time means
    // midnight.
    if (!KestrelTryStrToDateTime(AValue, Settings, Result)) {
        RaiseOutOfRange();
    }
    return TKestrelDateTime(Result);
}

TKestrelDateTime TKestrelDateTime::FromISO8601(const QString& AValue) {
    return TKestrelDateTime(KestrelISO8601ToDateTime(AValue));
}

namespace {

// "+hhmm" or "-hhmm" in minutes east of UTC, or "GMT".
bool ParseRfc822Zone(QStringView Zone, int& OffsetMinutes) {
    // Of the zone names just this one is known; others make the whole text fail.
    if (EqualsIgnoringCase(Zone, u"GMT")) {
        OffsetMinutes = 0;
        return true;
    }
    if (Zone.size() != 5 || (Zone[0] != u'+' && Zone[0] != u'-') ||
        !std::all_of(Zone.begin() + 1, Zone.end(), [](QChar C) { return C >= u'0' && C <= u'9'; })) {
        return false;
    }
    int Digits;
    // The result needs no test: all four characters were just found to be digits.
    TryStrToInt(Zone.mid(1), Digits);
    // The digits are hours and minutes side by side, not a number of minutes: "-0330" is 330 / 100
    // * 60 + 30 = 210, negated to -210.
    OffsetMinutes = (Digits / 100 * 60 + Digits % 100) * (Zone[0] == u'-' ? -1 : 1);
    return true;
}

int Rfc822Month(QStringView Name) {
    // The format uses English names in every locale, so the settings' month names must not be used
    // here.
    static const char16_t* const Months[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                             u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
    for (int M = 0; M < 12; ++M) {
        if (EqualsIgnoringCase(Name, QStringView(Months[M]))) {
            return M + 1;
        }
    }
    // No month has this number, so EncodeOrRaise refuses the date later.
    return 0;
}

// The fields of "[ddd, ]d mmm yyyy hh:nn[:ss] [zone]"; false when they are not there.
bool ParseRfc822(QStringView S, TKestrelDateTimeParts& P, bool& HasZone, int& OffsetMinutes) {
    // The weekday is optional and is dropped without being compared with the date.
    if (S.size() >= 4 && S[3] == u',') {
        S = S.mid(4).trimmed();
    }
    // After the weekday, "03 May 2024 10:20:30 +0200" gives five fields, or four without a zone.
    // Double blanks would produce empty fields and fail.
    const QList<QStringView> Fields = S.split(u' ');
    if (Fields.size() < 4 || Fields.size() > 5) {
        return false;
    }
    const QList<QStringView> Clock = Fields[3].split(u':');
    if (!TryStrToInt(Fields[0], P.Day) || !TryStrToInt(Fields[2], P.Year) || Clock.size() < 2 ||
        Clock.size() > 3 || !TryStrToInt(Clock[0], P.Hour) || !TryStrToInt(Clock[1], P.Minute) ||
        (Clock.size() == 3 && !TryStrToInt(Clock[2], P.Second))) {
        return false;
    }
    P.Month = Rfc822Month(Fields[1]);
    // Two digits as written, so that "24" is expanded into the window round the current year.
    if (Fields[2].size() <= 2) {
        P.Year = ExpandTwoDigitYear(P.Year);
    }
    HasZone = Fields.size() == 5;
    return !HasZone || ParseRfc822Zone(Fields[4], OffsetMinutes);
}

}  // namespace

TKestrelDateTime TKestrelDateTime::FromRFC822(const QString& AValue, const QTimeZone& Zone) {
    // Text too short to hold a date gives a default value; longer text that cannot be read raises.
    if (AValue.size() < 5) {
        return TKestrelDateTime();
    }
    TKestrelDateTimeParts P;
    bool HasZone = false;
    int OffsetMinutes = 0;
    if (!ParseRfc822(AValue, P, HasZone, OffsetMinutes)) {
        RaiseOutOfRange();
    }
    const double Stated = EncodeOrRaise(P);
    // Without a zone the stated time is returned as it is and Zone plays no part.
    if (!HasZone) {
        return TKestrelDateTime(Stated);
    }
    // The offset is east of UTC, so it is subtracted: 10:20 at +0200 is 08:20 UTC.
    const TKestrelDateTimeParts Utc =
        KestrelDecodeDateTime(FromMs(ToMs(Stated) - OffsetMinutes * MSecsPerMinute));
    // Qt then moves UTC into the wanted zone and applies the rules valid on that date.
    const QDateTime Local = QDateTime(QDate(Utc.Year, Utc.Month, Utc.Day),
                                      QTime(Utc.Hour, Utc.Minute, Utc.Second), QTimeZone::utc())
                                .toTimeZone(Zone);
    return TKestrelDateTime(
        EncodeOrRaise({Local.date().year(), Local.date().month(), Local.date().day(), Local.time().hour(),
                       Local.time().minute(), Local.time().second(), 0}));
}

TKestrelDateTime TKestrelDateTime::FromWmiFormat(const QString& AValue) {
    // The fourteen digits of "yyyymmddhhnnss" need at least one more character after them; shorter
    // text gives a default value.
    if (AValue.size() < 15) {
        return TKestrelDateTime();
    }
    TKestrelDateTimeParts P;
    const QStringView S(AValue);
    // Each field is cut out by position; the && chain stops at the first that is not a number.
    if (!TryStrToInt(S.mid(0, 4), P.Year) || !TryStrToInt(S.mid(4, 2), P.Month) ||
        !TryStrToInt(S.mid(6, 2), P.Day) || !TryStrToInt(S.mid(8, 2), P.Hour) ||
        !TryStrToInt(S.mid(10, 2), P.Minute) || !TryStrToInt(S.mid(12, 2), P.Second)) {
        RaiseOutOfRange();
    }
    return TKestrelDateTime(EncodeOrRaise(P));
}

TKestrelDateTime TKestrelDateTime::FromWindowsTime(const TKestrelSystemTime& ATime) {
    return TKestrelDateTime(FromSystemTime(ATime));
}

TKestrelDateTime TKestrelDateTime::FromUnixTime(int64_t AValue) {
    return TKestrelDateTime(FromUnixSeconds(AValue));
}

TKestrelDateTime TKestrelDateTime::AddMSecs(int64_t ACount, int64_t AUnit) const {
    // Common path of the Add methods from days down. Working in whole milliseconds keeps repeated
    // small steps from drifting, and FromMs limits the result.
    return TKestrelDateTime(FromMs(CheckedAdd(ToMs(FValue), CheckedMul(ACount, AUnit))));
}

TKestrelDateTime TKestrelDateTime::AddYears(int64_t ACount) const {
    return AddMonths(CheckedMul(ACount, 12));
}

TKestrelDateTime TKestrelDateTime::AddMonths(int64_t ACount) const {
    // The time of day travels along in the fields and is unchanged; just the date part moves.
    return TKestrelDateTime(EncodeOrRaise(AddMonthsToParts(KestrelDecodeDateTime(FValue), ACount)));
}

TKestrelDateTime TKestrelDateTime::AddDays(int64_t ACount) const {
    // A day is a fixed 24 hours here, as values carry no zone and know no clock changes.
    return AddMSecs(ACount, KestrelMSecsPerDay);
}
TKestrelDateTime TKestrelDateTime::AddHours(int64_t ACount) const {
    return AddMSecs(ACount, MSecsPerHour);
}
TKestrelDateTime TKestrelDateTime::AddMinutes(int64_t ACount) const {
    return AddMSecs(ACount, MSecsPerMinute);
}
TKestrelDateTime TKestrelDateTime::AddSeconds(int64_t ACount) const {
    return AddMSecs(ACount, MSecsPerSecond);
}
TKestrelDateTime TKestrelDateTime::AddMilliseconds(int64_t ACount) const {
    return AddMSecs(ACount, 1);
}

QString TKestrelDateTime::ToISO8601(bool IncludeTimeZone, const QTimeZone& Zone) const {
    // Zero acts as "no value" in this type and gives an empty text.
    return FValue == 0 ? QString() : KestrelDateTimeToISO8601(FValue, IncludeTimeZone, Zone);
}

QString TKestrelDateTime::ToString() const {
    return ToString(KestrelUserFormatSettings());
}

QString TKestrelDateTime::ToString(const TKestrelFormatSettings& Settings) const {
    // "c" shows the short date and adds the long time unless it is midnight.
    return ToString(QStringLiteral("c"), Settings);
}

QString TKestrelDateTime::ToString(const QString& Format) const {
    return ToString(Format, KestrelUserFormatSettings());
}

QString TKestrelDateTime::ToString(const QString& Format, const TKestrelFormatSettings& Settings) const {
    // The zero value again yields an empty text, whatever the pattern.
    return FValue == 0 ? QString() : KestrelFormatDateTime(Format, FValue, Settings);
}

TKestrelSystemTime TKestrelDateTime::ToWindowsTime() const {
    return ToSystemTime(FValue);
}

int64_t TKestrelDateTime::ToUnixTime() const {
    return ToUnixSeconds(FValue);
}

TKestrelDateTime operator+(const TKestrelDateTime& A, const TKestrelTimeSpan& B) {
    // The sum is checked because a span can be nearly as large as int64_t allows.
    return TKestrelDateTime(FromMs(CheckedAdd(ToMs(A.FValue), SpanMs(B))));
}

TKestrelDateTime operator-(const TKestrelDateTime& A, const TKestrelTimeSpan& B) {
    // Needs no overflow check, since two non-negative numbers are subtracted. A result before 30
    // December 1899 becomes 0.
    return TKestrelDateTime(FromMs(ToMs(A.FValue) - SpanMs(B)));
}

TKestrelTimeSpan operator-(const TKestrelDateTime& A, const TKestrelDateTime& B) {
    // Both sides are rounded to milliseconds first, so the difference is exact in that unit.
    const int64_t Difference = ToMs(A.FValue) - ToMs(B.FValue);
    if (Difference < 0) {
        RaiseOutOfRange();
    }
    return TKestrelTimeSpan(static_cast<uint64_t>(Difference));
}

bool operator==(const TKestrelDateTime& A, const TKestrelDateTime& B) {
    // Two ways of computing one moment can differ in the last bits of the double; comparing
    // rounded milliseconds makes them equal.
    return ToMs(A.FValue) == ToMs(B.FValue);
}

std::strong_ordering operator<=>(const TKestrelDateTime& A, const TKestrelDateTime& B) {
    // Uses the same rounding as ==, so the two agree. Comparing integers also allows a strong
    // ordering, which doubles do not offer.
    return ToMs(A.FValue) <=> ToMs(B.FValue);
}
