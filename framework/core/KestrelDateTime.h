#pragma once

#include "KestrelExceptions.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <array>
#include <compare>
#include <cstdint>

KESTREL_DECLARE_EXCEPTION(EKestrelDateTimeError, EKestrelException);

enum class TKestrelDayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };
enum class TKestrelMonth {
    January,
    February,
    March,
    April,
    May,
    June,
    July,
    August,
    September,
    October,
    November,
    December
};
// clang-format off
enum class TKestrelDayOfMonth {
    Day1, Day2, Day3, Day4, Day5, Day6, Day7, Day8, Day9, Day10, Day11, Day12, Day13, Day14, Day15, Day16,
    Day17, Day18, Day19, Day20, Day21, Day22, Day23, Day24, Day25, Day26, Day27, Day28, Day29, Day30, Day31,
    LastDay
};
// clang-format on
enum class TKestrelWeekOfMonth { Week1, Week2, Week3, Week4, Week5, LastWeek };
enum class TKestrelTimeSpanFormat { tsfInterval, tsfMinSec, tsfMinSecMSec };

// ---------------------------------------------------------------------------------------------------------
// Date-time values: days since 30 December 1899 as a double, the fraction being the time of day. A negative
// value counts its whole days backwards and its fraction forwards (-1.25 is 29 December 1899, 06:00).

inline constexpr int64_t KestrelMSecsPerDay = 86400000;
// 1 January 0001 and 31 December 9999, the calendar's range.
inline constexpr double KestrelMinDate = -693593.0;
inline constexpr double KestrelMaxDate = 2958465.0;
// 1 January 1970.
inline constexpr double KestrelUnixDateDelta = 25569.0;

struct TKestrelDateTimeParts {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

bool KestrelIsLeapYear(int AYear);
int KestrelDaysInMonth(int AYear, int AMonth);
bool KestrelTryEncodeDate(int AYear, int AMonth, int ADay, double& Result);
bool KestrelTryEncodeTime(int AHour, int AMinute, int ASecond, int AMilliSecond, double& Result);
// Date and time joined the way a negative date-time counts: the time is subtracted from a negative date.
bool KestrelTryEncodeDateTime(const TKestrelDateTimeParts& Parts, double& Result);
// The value rounded to the millisecond and split; false outside years 1 to 9999 or for NaN.
bool KestrelTryDecodeDateTime(double AValue, TKestrelDateTimeParts& Parts);
// As KestrelTryDecodeDateTime; raises EKestrelDateTimeError ("Argument is out of range.") instead of false.
TKestrelDateTimeParts KestrelDecodeDateTime(double AValue);
TKestrelDayOfWeek KestrelDayOfWeek(double AValue);

// The current local date-time of the system clock.
double KestrelNow();

// ---------------------------------------------------------------------------------------------------------
// Regional settings. The formats use these pattern letters, case-insensitive: d, dd (day), ddd, dddd (short
// and long day name), ddddd, dddddd (short and long date format), m, mm (month, or minutes right after an
// hour), mmm, mmmm (month names), yy (two-digit year), yyy and more (four-digit year), h, hh, n, nn, s, ss,
// z, zzz, t, tt (short and long time format), c (short date, then the long time unless it is midnight),
// am/pm, a/p (12-hour clock), "/" and ":" (the date and time separators), '...' and "..." (literal text).

struct TKestrelFormatSettings {
    QString ShortDateFormat;
    QString LongDateFormat;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    QChar DateSeparator;
    QChar TimeSeparator;
    QChar DecimalSeparator;
    std::array<QString, 12> ShortMonthNames;
    std::array<QString, 12> LongMonthNames;
    std::array<QString, 7> ShortDayNames;  // Sunday first
    std::array<QString, 7> LongDayNames;   // Sunday first
};

// The user's settings, read once from the system locale.
const TKestrelFormatSettings& KestrelUserFormatSettings();
// The settings of a locale in the forms the Windows control panel gives (four-digit years in the short
// date; for German the short day names without dots and the three-letter month names).
TKestrelFormatSettings KestrelFormatSettingsFromLocale(const QLocale& Locale);
// German (Germany) as Windows defines it: dd.MM.yyyy, HH:mm:ss, "Mo", "Mrz".
TKestrelFormatSettings KestrelGermanFormatSettings();
// What windows show dates with: the settings of the program's own locale (QLocale's default), for
// German (Germany) those of KestrelGermanFormatSettings, whatever the system's locale is.
const TKestrelFormatSettings& KestrelDisplayFormatSettings();
// A day or a moment as windows show it: "25.10.2010", with " 14:05" when it has a time of day.
QString KestrelDisplayDateText(const QDate& Day);
QString KestrelDisplayDateTimeText(const QDateTime& Moment);

// The date-time formatted with a pattern; an empty pattern means "c".
QString KestrelFormatDateTime(const QString& Pattern, double DateTime,
                              const TKestrelFormatSettings& Settings);
// Reads a date in the order of the settings' short date format (day, month, year numbers joined by the
// date separator; a missing year is the current one, a two-digit year lies within 50 years before now).
bool KestrelTryStrToDate(const QString& S, const TKestrelFormatSettings& Settings, double& Result);
// A date as above, optionally followed by a time (hours, then ":" minutes, ":" seconds, decimal
// separator and milliseconds, an optional am/pm).
bool KestrelTryStrToDateTime(const QString& S, const TKestrelFormatSettings& Settings, double& Result);

// ---------------------------------------------------------------------------------------------------------
// The storage text forms: the value as it stands, the final "Z" is a fixed letter. With a time zone the
// value is taken as local time in Zone and followed by its offset from UTC.

QString KestrelDateToISO8601(double AValue);
QString KestrelTimeToISO8601(double AValue, bool IncludeTimeZone = false,
                             const QTimeZone& Zone = QTimeZone::systemTimeZone());
// The date-only form when the time of day is exactly 0.
QString KestrelDateTimeToISO8601(double AValue, bool IncludeTimeZone = false,
                                 const QTimeZone& Zone = QTimeZone::systemTimeZone());
// The readers take the fields at fixed character positions and ignore any zone suffix; a field that is
// not a number or an impossible date or time raises EConvertError.
double KestrelISO8601ToDate(QStringView S);
double KestrelISO8601ToTime(QStringView S);
// All-zero texts ("0000-00-00") give 0.
double KestrelISO8601ToDateTime(QStringView S);
// The same for strings and for 8-bit literals.
inline double KestrelISO8601ToDate(const QString& S) {
    return KestrelISO8601ToDate(QStringView(S));
}
inline double KestrelISO8601ToTime(const QString& S) {
    return KestrelISO8601ToTime(QStringView(S));
}
inline double KestrelISO8601ToDateTime(const QString& S) {
    return KestrelISO8601ToDateTime(QStringView(S));
}

// ---------------------------------------------------------------------------------------------------------

// A duration in milliseconds; never negative.
class TKestrelTimeSpan {
public:
    TKestrelTimeSpan() = default;
    explicit TKestrelTimeSpan(uint64_t AValue) : FValue(AValue) {}

    static TKestrelTimeSpan Create(uint64_t AValue) { return TKestrelTimeSpan(AValue); }
    static TKestrelTimeSpan Create(uint64_t ASeconds, uint64_t AMilliseconds);
    static TKestrelTimeSpan Create(uint64_t AMinutes, uint64_t ASeconds, uint64_t AMilliseconds);
    static TKestrelTimeSpan Create(uint64_t AHours, uint64_t AMinutes, uint64_t ASeconds,
                                   uint64_t AMilliseconds);
    static TKestrelTimeSpan Create(uint64_t ADays, uint64_t AHours, uint64_t AMinutes, uint64_t ASeconds,
                                   uint64_t AMilliseconds);

    uint64_t Value() const { return FValue; }
    explicit operator uint64_t() const { return FValue; }

    // A negative count that would make the duration negative (or an overflow) raises "Dauer ist ungültig.".
    TKestrelTimeSpan AddDays(int64_t ACount) const;
    TKestrelTimeSpan AddHours(int64_t ACount) const;
    TKestrelTimeSpan AddMinutes(int64_t ACount) const;
    TKestrelTimeSpan AddSeconds(int64_t ACount) const;
    TKestrelTimeSpan AddMilliseconds(int64_t ACount) const;

    uint64_t Days() const;
    int Hours() const;
    int Minutes() const;
    int Seconds() const;
    int Milliseconds() const;

    QString ToString(TKestrelTimeSpanFormat AFormat = TKestrelTimeSpanFormat::tsfInterval) const;
    static TKestrelTimeSpan FromString(const QString& AValue);
    static TKestrelTimeSpan FromString(const QString& AValue, const TKestrelTimeSpan& DefaultTimeSpan);
    static bool TryFromString(const QString& AValue, TKestrelTimeSpan& Result);

    friend TKestrelTimeSpan operator+(const TKestrelTimeSpan& A, const TKestrelTimeSpan& B);
    friend TKestrelTimeSpan operator-(const TKestrelTimeSpan& A, const TKestrelTimeSpan& B);
    friend bool operator==(const TKestrelTimeSpan&, const TKestrelTimeSpan&) = default;
    friend auto operator<=>(const TKestrelTimeSpan&, const TKestrelTimeSpan&) = default;

private:
    TKestrelTimeSpan AddUnits(int64_t ACount, uint64_t AUnit) const;

    uint64_t FValue = 0;
};

// The system's calendar time record.
struct TKestrelSystemTime {
    uint16_t wYear = 0;
    uint16_t wMonth = 0;
    uint16_t wDayOfWeek = 0;  // 0 = Sunday
    uint16_t wDay = 0;
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;
};

// A calendar day: always whole days, never negative.
class TKestrelDate {
public:
    TKestrelDate() = default;
    // Cut to its whole days; a negative value becomes 0, a value beyond year 9999 raises.
    explicit TKestrelDate(double AValue);

    // An impossible date raises "Argument is out of range.".
    static TKestrelDate Create(int AYear, int AMonth, int ADay);
    static TKestrelDate Today();
    // A text in the user's short date format, or in the given settings' one.
    static TKestrelDate FromString(const QString& AValue);
    static TKestrelDate FromString(const QString& AValue, const TKestrelFormatSettings& Settings);
    // "yyyy-mm-dd"; raises EConvertError.
    static TKestrelDate FromISO8601(const QString& AValue);
    static TKestrelDate FromWindowsTime(const TKestrelSystemTime& ATime);
    // Seconds since 1 January 1970 UTC.
    static TKestrelDate FromUnixTime(int64_t AValue);

    double Value() const { return FValue; }
    int Year() const;
    int Month() const;
    int Day() const;
    TKestrelDayOfWeek DayOfWeek() const;

    TKestrelDate AddDays(int64_t ACount) const;
    TKestrelDate AddWeeks(int64_t ACount) const;
    TKestrelDate AddMonths(int64_t ACount) const;
    TKestrelDate AddYears(int64_t ACount) const;

    QString ToISO8601() const;
    QString ToString() const;
    QString ToString(const TKestrelFormatSettings& Settings) const;
    QString ToString(const QString& Format) const;
    QString ToString(const QString& Format, const TKestrelFormatSettings& Settings) const;
    TKestrelSystemTime ToWindowsTime() const;
    int64_t ToUnixTime() const;

    static TKestrelDayOfMonth DayOfMonthFromOrdinal(int AValue);
    // 1 = Monday ... 6 = Saturday, 7 = Sunday.
    static TKestrelDayOfWeek DayOfWeekFromOrdinal(int AValue);
    static TKestrelMonth MonthFromOrdinal(int AValue);
    static TKestrelWeekOfMonth WeekOfMonthFromOrdinal(int AValue);

    friend TKestrelDate operator+(const TKestrelDate& A, const TKestrelTimeSpan& B);
    friend TKestrelDate operator-(const TKestrelDate& A, const TKestrelTimeSpan& B);
    // The duration from B to A; raises "Argument is out of range." when A is earlier.
    friend TKestrelTimeSpan operator-(const TKestrelDate& A, const TKestrelDate& B);
    friend bool operator==(const TKestrelDate&, const TKestrelDate&) = default;
    friend auto operator<=>(const TKestrelDate&, const TKestrelDate&) = default;

private:
    double FValue = 0;
};

// A date and time of day, never negative.
class TKestrelDateTime {
public:
    TKestrelDateTime() = default;
    // A negative value becomes 0; a value beyond year 9999 or NaN raises.
    explicit TKestrelDateTime(double AValue);

    static TKestrelDateTime Create(double AValue) { return TKestrelDateTime(AValue); }
    // The date plus the time of day of ATime when ATime is not negative.
    static TKestrelDateTime Create(const TKestrelDate& ADate, double ATime);
    static TKestrelDateTime Create(int AYear, int AMonth, int ADay, int AHour = 0, int AMinute = 0,
                                   int ASecond = 0, int AMilliseconds = 0);
    static TKestrelDateTime Now();
    // A date in the user's short date format (or the settings' one), optionally followed by a time.
    static TKestrelDateTime FromString(const QString& AValue);
    static TKestrelDateTime FromString(const QString& AValue, const TKestrelFormatSettings& Settings);
    // The storage form; raises EConvertError.
    static TKestrelDateTime FromISO8601(const QString& AValue);
    // "Tue, 04 May 2021 14:05:09 +0200": converted to local time in Zone; without a zone read as local time.
    static TKestrelDateTime FromRFC822(const QString& AValue,
                                       const QTimeZone& Zone = QTimeZone::systemTimeZone());
    // "yyyymmddHHMMSS...", read as local time.
    static TKestrelDateTime FromWmiFormat(const QString& AValue);
    static TKestrelDateTime FromWindowsTime(const TKestrelSystemTime& ATime);
    static TKestrelDateTime FromUnixTime(int64_t AValue);

    double Value() const { return FValue; }
    TKestrelDate Date() const { return TKestrelDate(FValue); }
    TKestrelDateTimeParts Decode() const { return KestrelDecodeDateTime(FValue); }

    TKestrelDateTime AddYears(int64_t ACount) const;
    TKestrelDateTime AddMonths(int64_t ACount) const;
    TKestrelDateTime AddDays(int64_t ACount) const;
    TKestrelDateTime AddHours(int64_t ACount) const;
    TKestrelDateTime AddMinutes(int64_t ACount) const;
    TKestrelDateTime AddSeconds(int64_t ACount) const;
    TKestrelDateTime AddMilliseconds(int64_t ACount) const;

    // Empty for 0.
    QString ToISO8601(bool IncludeTimeZone = false,
                      const QTimeZone& Zone = QTimeZone::systemTimeZone()) const;
    // Empty for 0; otherwise the short date, then the long time unless it is midnight.
    QString ToString() const;
    QString ToString(const TKestrelFormatSettings& Settings) const;
    QString ToString(const QString& Format) const;
    QString ToString(const QString& Format, const TKestrelFormatSettings& Settings) const;
    TKestrelSystemTime ToWindowsTime() const;
    int64_t ToUnixTime() const;

    friend TKestrelDateTime operator+(const TKestrelDateTime& A, const TKestrelTimeSpan& B);
    friend TKestrelDateTime operator-(const TKestrelDateTime& A, const TKestrelTimeSpan& B);
    // The duration from B to A; raises "Argument is out of range." when A is earlier.
    friend TKestrelTimeSpan operator-(const TKestrelDateTime& A, const TKestrelDateTime& B);
    // Values within the same millisecond are equal.
    friend bool operator==(const TKestrelDateTime& A, const TKestrelDateTime& B);
    friend std::strong_ordering operator<=>(const TKestrelDateTime& A, const TKestrelDateTime& B);

private:
    TKestrelDateTime AddMSecs(int64_t ACount, int64_t AUnit) const;

    double FValue = 0;
};
