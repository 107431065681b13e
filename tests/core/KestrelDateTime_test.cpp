/*
 * Tests time spans, dates, date-times and their text forms. The basis is a double that counts days
 * from 30 December 1899, with the time of day as its fraction; spans are unsigned milliseconds.
 * The free functions work on that double over the years 1 to 9999, while TKestrelDate and
 * TKestrelDateTime raise negative values inside the calendar to 0. Tests whose texts depend on a
 * region or a time zone pass it in, so the results do not follow the machine's settings.
 */
#include "KestrelDateTime.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the call and compares the exact message, which tells a date error from a span error. An
// exception of another type is not caught here and fails the test by itself; ADD_FAILURE lets the
// remaining checks go on.
template <class TFunction>
void ExpectDateTimeError(TFunction Function, const QString& Message) {
    try {
        Function();
        ADD_FAILURE() << "no exception";
    } catch (const EKestrelDateTimeError& E) {
        EXPECT_EQ(E.Message(), Message);
    }
}

const QString OutOfRange = u"Argument is out of range."_s;
const QString DurationInvalid = u"Dauer ist ungültig."_s;

constexpr uint64_t Second = 1000;
constexpr uint64_t Minute = 60 * Second;
constexpr uint64_t Hour = 60 * Minute;
constexpr uint64_t Day = 24 * Hour;

// ---------------------------------------------------------------------------------------------------------
// Durations

TEST(KestrelTimeSpan, AddsItsPartsInMilliseconds) {
    // The overloads drop units from the front, so the last argument is milliseconds in each: (1,
    // 2, 3, 4, 5) is 93,784,005 ms, while (4, 5) is 4,005 ms.
    EXPECT_EQ(TKestrelTimeSpan::Create(1, 2, 3, 4, 5).Value(), Day + 2 * Hour + 3 * Minute + 4 * Second + 5);
    EXPECT_EQ(TKestrelTimeSpan::Create(2, 3, 4, 5).Value(), 2 * Hour + 3 * Minute + 4 * Second + 5);
    EXPECT_EQ(TKestrelTimeSpan::Create(3, 4, 5).Value(), 3 * Minute + 4 * Second + 5);
    EXPECT_EQ(TKestrelTimeSpan::Create(4, 5).Value(), 4 * Second + 5);
    const TKestrelTimeSpan S = TKestrelTimeSpan::Create(3, 2, 3, 4, 5);
    EXPECT_EQ(S.Days(), 3u);
    EXPECT_EQ(S.Hours(), 2);
    EXPECT_EQ(S.Minutes(), 3);
    EXPECT_EQ(S.Seconds(), 4);
    EXPECT_EQ(S.Milliseconds(), 5);
    EXPECT_EQ(static_cast<uint64_t>(S), S.Value());
}

TEST(KestrelTimeSpan, ArithmeticNeverGoesNegative) {
    const TKestrelTimeSpan OneHour(Hour);
    // Zero is still a valid span; AddHours(-2) below would give minus one hour and raises.
    EXPECT_EQ(OneHour.AddMinutes(-60).Value(), 0u);
    EXPECT_EQ(OneHour.AddDays(1).Value(), Day + Hour);
    EXPECT_EQ(OneHour.AddMilliseconds(-1).Value(), Hour - 1);
    EXPECT_EQ((OneHour + TKestrelTimeSpan(5)).Value(), Hour + 5);
    EXPECT_EQ((OneHour - TKestrelTimeSpan(5)).Value(), Hour - 5);
    ExpectDateTimeError([&] { OneHour.AddHours(-2); }, DurationInvalid);
    ExpectDateTimeError([&] { OneHour - TKestrelTimeSpan(Hour + 1); }, DurationInvalid);
    // An unsigned sum or product that wrapped would look like a valid span, so both overflows must
    // raise: here the addition, below the conversion of days to milliseconds.
    ExpectDateTimeError([&] { TKestrelTimeSpan(UINT64_MAX) + OneHour; }, DurationInvalid);
    ExpectDateTimeError([&] { OneHour.AddDays(INT64_MAX); }, DurationInvalid);
    EXPECT_LT(TKestrelTimeSpan(1), TKestrelTimeSpan(2));
    EXPECT_NE(TKestrelTimeSpan(1), TKestrelTimeSpan(2));
}

struct TTimeSpanText {
    uint64_t Value;
    TKestrelTimeSpanFormat Format;
    const char16_t* Text;
};

// The interval form takes the largest unit that divides the value evenly: 90000 is not a multiple
// of 60000, so it is written as 90 seconds, not as one and a half minutes. One takes the singular
// word, and zero gives an empty text. The clock forms write days before a dot and leave them out
// when there are none; milliseconds follow a third colon.
const TTimeSpanText TimeSpanTexts[] = {
    {0, TKestrelTimeSpanFormat::tsfInterval, u""},
    {90000, TKestrelTimeSpanFormat::tsfInterval, u"90 Sekunden"},
    {3600000, TKestrelTimeSpanFormat::tsfInterval, u"1 Stunde"},
    {172800000, TKestrelTimeSpanFormat::tsfInterval, u"2 Tage"},
    {1500, TKestrelTimeSpanFormat::tsfInterval, u"1500 Millisekunden"},
    {1, TKestrelTimeSpanFormat::tsfInterval, u"1 Millisekunde"},
    {Day, TKestrelTimeSpanFormat::tsfInterval, u"1 Tag"},
    {Minute, TKestrelTimeSpanFormat::tsfInterval, u"1 Minute"},
    {3 * Minute, TKestrelTimeSpanFormat::tsfInterval, u"3 Minuten"},
    {Second, TKestrelTimeSpanFormat::tsfInterval, u"1 Sekunde"},
    {Day + 2 * Hour + 3 * Minute + 4 * Second, TKestrelTimeSpanFormat::tsfMinSec, u"1.02:03:04"},
    {2 * Hour + 3 * Minute + 4 * Second, TKestrelTimeSpanFormat::tsfMinSec, u"02:03:04"},
    {2 * Hour + 3 * Minute + 4 * Second + 5, TKestrelTimeSpanFormat::tsfMinSecMSec, u"02:03:04:05"},
    {12 * Day + 4 * Second + 250, TKestrelTimeSpanFormat::tsfMinSecMSec, u"12.00:00:04:250"},
};

TEST(KestrelTimeSpan, WritesTheThreeTextFormsAndReadsThemBack) {
    for (const TTimeSpanText& Case : TimeSpanTexts) {
        const QString Text = QString::fromUtf16(Case.Text);
        EXPECT_EQ(TKestrelTimeSpan(Case.Value).ToString(Case.Format), Text) << Case.Value;
        // Zero is written as an empty text, which the parser rejects, so it has no way back.
        if (Case.Value != 0) {
            EXPECT_EQ(TKestrelTimeSpan::FromString(Text).Value(), Case.Value) << Text.toStdString();
        }
    }
}

TEST(KestrelTimeSpan, ParsesUnitWordsAndClockForms) {
    // Unit words ignore case, may follow the number directly, and come in singular or plural. A
    // bare number, or one with an unknown word such as Wochen, counts as hours. In clock form two
    // parts are hours and minutes, the fourth is milliseconds, and a fifth is ignored: 1:2:3:4:5
    // gives 1 h, 2 min, 3 s and 4 ms.
    const struct {
        const char16_t* Text;
        uint64_t Value;
    } Cases[] = {
        {u"5 Minuten", 5 * Minute},
        {u"  5   MINUTE  ", 5 * Minute},
        {u"2tage", 2 * Day},
        {u"2.03:00", 2 * Day + 3 * Hour},
        {u"12:30", 12 * Hour + 30 * Minute},
        {u"2.03:00:00:250", 2 * Day + 3 * Hour + 250},
        {u"2 . 3 : 4", 2 * Day + 3 * Hour + 4 * Minute},
        {u"7", 7 * Hour},
        {u"7 Wochen", 7 * Hour},
        {u"12345", 1234 * Hour},  // a number stops at four digits
        {u"1:2:3:4:5", Hour + 2 * Minute + 3 * Second + 4},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(TKestrelTimeSpan::FromString(QString::fromUtf16(Case.Text)).Value(), Case.Value)
            << QString::fromUtf16(Case.Text).toStdString();
    }
}

TEST(KestrelTimeSpan, RejectsTextsWithoutTheirNumbers) {
    const TKestrelTimeSpan Default(42);
    for (const QString& Text :
         {QString(), u"Minuten"_s, u"x5"_s, u"2."_s, u"2.03:"_s, u"12:30:"_s, u"-5"_s}) {
        // A dot or colon promises another number, so "2." and "12:30:" fail although their first
        // part is readable.
        ExpectDateTimeError([&] { TKestrelTimeSpan::FromString(Text); }, DurationInvalid);
        EXPECT_EQ(TKestrelTimeSpan::FromString(Text, Default), Default) << Text.toStdString();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Calendar

TEST(KestrelCalendar, EncodesTheKnownDays) {
    // Day 0 is 30 December 1899. From 1 January 1900, day 2, it is 31 + 28 days to 1 March, day
    // 61, because 1900 is not a leap year.
    const struct {
        int Year, Month, Day;
        double Value;
    } Cases[] = {
        {1899, 12, 30, 0},   {1899, 12, 31, 1},   {1900, 1, 1, 2},
        {1900, 3, 1, 61},    {1970, 1, 1, 25569}, {2000, 2, 29, 36585},
        {2021, 5, 3, 44319}, {1, 1, 1, -693593},  {9999, 12, 31, 2958465},
    };
    for (const auto& Case : Cases) {
        double Value;
        ASSERT_TRUE(KestrelTryEncodeDate(Case.Year, Case.Month, Case.Day, Value));
        EXPECT_EQ(Value, Case.Value) << Case.Year << "-" << Case.Month << "-" << Case.Day;
    }
    double Value;
    // Failure comes back as false, not as an exception, for days the month lacks and for years
    // outside 1 to 9999.
    EXPECT_FALSE(KestrelTryEncodeDate(1900, 2, 29, Value));
    EXPECT_FALSE(KestrelTryEncodeDate(2021, 4, 31, Value));
    EXPECT_FALSE(KestrelTryEncodeDate(0, 1, 1, Value));
    EXPECT_FALSE(KestrelTryEncodeDate(10000, 1, 1, Value));
    EXPECT_FALSE(KestrelTryEncodeDate(2021, 13, 1, Value));
}

TEST(KestrelCalendar, DecodesEveryDayBackAcrossLeapYearsAndTheRangeEnds) {
    // Every day of a few stretches that hold century and 400-year leap rules, and the two ends.
    const int Stretches[][2] = {{1, 3}, {1599, 1602}, {1899, 1901}, {1999, 2001}, {2099, 2101}, {9997, 9999}};
    for (const auto& Stretch : Stretches) {
        double Expected;
        // Only the first day of a stretch takes its value from the encoder; from there Expected
        // grows by one per day, so a skipped or repeated day shows up at once.
        ASSERT_TRUE(KestrelTryEncodeDate(Stretch[0], 1, 1, Expected));
        for (int Year = Stretch[0]; Year <= Stretch[1]; ++Year) {
            for (int Month = 1; Month <= 12; ++Month) {
                for (int DayOfMonth = 1; DayOfMonth <= KestrelDaysInMonth(Year, Month); ++DayOfMonth) {
                    double Value;
                    ASSERT_TRUE(KestrelTryEncodeDate(Year, Month, DayOfMonth, Value));
                    ASSERT_EQ(Value, Expected) << Year << "-" << Month << "-" << DayOfMonth;
                    // Below zero the fraction counts away from the day number, so 18:00 is Value -
                    // 0.75 there. Adding 0.75 to -2 would give -1.25, which is 06:00 on the
                    // following day.
                    const TKestrelDateTimeParts P =
                        KestrelDecodeDateTime(Value >= 0 ? Value + 0.75 : Value - 0.75);
                    ASSERT_EQ(P.Year * 10000 + P.Month * 100 + P.Day,
                              Year * 10000 + Month * 100 + DayOfMonth);
                    ASSERT_EQ(P.Hour, 18);
                    Expected += 1;
                }
            }
        }
    }
    EXPECT_EQ(KestrelDaysInMonth(2000, 2), 29);
    EXPECT_EQ(KestrelDaysInMonth(1900, 2), 28);
    EXPECT_EQ(KestrelDaysInMonth(2024, 2), 29);
}

TEST(KestrelCalendar, TimesRoundToTheMillisecond) {
    double Value;
    ASSERT_TRUE(KestrelTryEncodeDateTime({2021, 6, 11, 14, 5, 9, 7}, Value));
    const TKestrelDateTimeParts P = KestrelDecodeDateTime(Value);
    EXPECT_EQ(P.Hour, 14);
    EXPECT_EQ(P.Minute, 5);
    EXPECT_EQ(P.Second, 9);
    EXPECT_EQ(P.Millisecond, 7);
    // Just below midnight by less than half a millisecond is the next day.
    const TKestrelDateTimeParts Next = KestrelDecodeDateTime(44358.0 - 1e-10);
    // 1e-10 days are about 0.009 ms. The date must follow the rounded time, or the result would be
    // midnight of 10 June.
    EXPECT_EQ(Next.Day, 11);
    EXPECT_EQ(Next.Hour, 0);
    // Negative values count days backwards and the time forwards.
    ASSERT_TRUE(KestrelTryEncodeDateTime({1899, 12, 29, 6, 0, 0, 0}, Value));
    EXPECT_EQ(Value, -1.25);
    TKestrelDateTimeParts Unused;
    // Besides NaN, these are the days just past either end and a huge value. 1e300 fits no integer
    // type, and converting such a double is undefined in C++, so the range has to be checked
    // first.
    EXPECT_FALSE(KestrelTryDecodeDateTime(std::nan(""), Unused));
    EXPECT_FALSE(KestrelTryDecodeDateTime(2958466.0, Unused));
    EXPECT_FALSE(KestrelTryDecodeDateTime(-693594.0, Unused));
    EXPECT_FALSE(KestrelTryDecodeDateTime(1e300, Unused));
}

TEST(KestrelCalendar, KnowsTheDayOfTheWeek) {
    EXPECT_EQ(KestrelDayOfWeek(0), TKestrelDayOfWeek::Saturday);
    EXPECT_EQ(KestrelDayOfWeek(44319.5), TKestrelDayOfWeek::Monday);  // 3 May 2021
    // -1.25 lies on day -1, a Friday. Rounding down would give -2 and a Thursday.
    EXPECT_EQ(KestrelDayOfWeek(-1.25), TKestrelDayOfWeek::Friday);
    EXPECT_EQ(KestrelDayOfWeek(-693593), TKestrelDayOfWeek::Monday);  // 1 January 0001
}

// ---------------------------------------------------------------------------------------------------------
// Dates

TEST(KestrelDate, HoldsWholeNonNegativeDays) {
    EXPECT_EQ(TKestrelDate(TKestrelDateTime::Create(2021, 5, 3, 18, 30).Value()),
              TKestrelDate::Create(2021, 5, 3));
    EXPECT_EQ(TKestrelDate(44319.99).Value(), 44319.0);
    // Negative input becomes day 0 without an error, unlike input past the upper end or NaN.
    EXPECT_EQ(TKestrelDate(-5.5).Value(), 0.0);
    EXPECT_EQ(TKestrelDateTime(-5.5).Value(), 0.0);
    ExpectDateTimeError([] { TKestrelDate(3e6); }, OutOfRange);
    ExpectDateTimeError([] { TKestrelDateTime(std::nan("")); }, OutOfRange);
    ExpectDateTimeError([] { TKestrelDate::Create(2021, 2, 29); }, OutOfRange);
    const TKestrelDate D = TKestrelDate::Create(2021, 5, 3);
    EXPECT_EQ(D.Year(), 2021);
    EXPECT_EQ(D.Month(), 5);
    EXPECT_EQ(D.Day(), 3);
    EXPECT_EQ(D.DayOfWeek(), TKestrelDayOfWeek::Monday);
}

TEST(KestrelDate, Arithmetic) {
    const TKestrelDate D = TKestrelDate::Create(2020, 1, 31);
    EXPECT_EQ(D.AddDays(30), TKestrelDate::Create(2020, 3, 1));
    EXPECT_EQ(D.AddWeeks(-1), TKestrelDate::Create(2020, 1, 24));
    // If the target month is too short, its last day is taken: 31 January plus one month is 29
    // February in 2020. AddYears does the same for 29 February below.
    EXPECT_EQ(D.AddMonths(1), TKestrelDate::Create(2020, 2, 29));
    EXPECT_EQ(D.AddMonths(-2), TKestrelDate::Create(2019, 11, 30));
    EXPECT_EQ(TKestrelDate::Create(2020, 2, 29).AddYears(1), TKestrelDate::Create(2021, 2, 28));
    // The span is added with its hours and the time cut off afterwards, so 47 hours move the date
    // by one day. Subtracting a single millisecond lands late on the evening before, hence on the
    // previous day.
    EXPECT_EQ(D + TKestrelTimeSpan(Day + 23 * Hour), TKestrelDate::Create(2020, 2, 1));
    EXPECT_EQ(D - TKestrelTimeSpan(1), TKestrelDate::Create(2020, 1, 30));
    EXPECT_EQ(TKestrelDate::Create(2020, 3, 1) - D, TKestrelTimeSpan(30 * Day));
    EXPECT_LT(D, D.AddDays(1));
    EXPECT_NE(D, D.AddDays(1));
    // A span cannot be negative, so the earlier date must not come first.
    ExpectDateTimeError([&] { D - TKestrelDate::Create(2020, 2, 1); }, OutOfRange);
    ExpectDateTimeError([&] { D.AddYears(8000); }, OutOfRange);
    ExpectDateTimeError([&] { D.AddDays(INT64_MAX); }, OutOfRange);
    ExpectDateTimeError([&] { D.AddMonths(INT64_MIN); }, OutOfRange);
    // Before 30 December 1899 but inside the calendar: the value becomes 0.
    EXPECT_EQ(D.AddYears(-200).Value(), 0.0);
    // 43861 - 50000 is -6139, a day in 1883 and so still in the calendar.
    EXPECT_EQ(D.AddDays(-50000).Value(), 0.0);
    // 2020 - 2020 is year 0, which the calendar does not have, so this raises instead of giving 0.
    ExpectDateTimeError([&] { D.AddYears(-2020); }, OutOfRange);
}

TEST(KestrelDate, OrdinalsMapOntoTheEnumerations) {
    // Ordinals count from Monday as 1 to Sunday as 7. 0 and 8 are refused, so a weekday number
    // that has Sunday as 0 must be converted first.
    EXPECT_EQ(TKestrelDate::DayOfWeekFromOrdinal(7), TKestrelDayOfWeek::Sunday);
    EXPECT_EQ(TKestrelDate::DayOfWeekFromOrdinal(1), TKestrelDayOfWeek::Monday);
    EXPECT_EQ(TKestrelDate::DayOfWeekFromOrdinal(6), TKestrelDayOfWeek::Saturday);
    EXPECT_EQ(TKestrelDate::DayOfMonthFromOrdinal(1), TKestrelDayOfMonth::Day1);
    EXPECT_EQ(TKestrelDate::DayOfMonthFromOrdinal(31), TKestrelDayOfMonth::Day31);
    EXPECT_EQ(TKestrelDate::MonthFromOrdinal(12), TKestrelMonth::December);
    EXPECT_EQ(TKestrelDate::WeekOfMonthFromOrdinal(5), TKestrelWeekOfMonth::Week5);
    ExpectDateTimeError([] { TKestrelDate::DayOfWeekFromOrdinal(0); }, OutOfRange);
    ExpectDateTimeError([] { TKestrelDate::DayOfWeekFromOrdinal(8); }, OutOfRange);
    ExpectDateTimeError([] { TKestrelDate::DayOfMonthFromOrdinal(32); }, OutOfRange);
    ExpectDateTimeError([] { TKestrelDate::MonthFromOrdinal(0); }, OutOfRange);
    ExpectDateTimeError([] { TKestrelDate::WeekOfMonthFromOrdinal(6); }, OutOfRange);
}

TEST(KestrelDate, SystemForms) {
    const TKestrelDate D = TKestrelDate::Create(2021, 5, 3);
    const TKestrelSystemTime T = D.ToWindowsTime();
    EXPECT_EQ(T.wYear, 2021);
    EXPECT_EQ(T.wMonth, 5);
    EXPECT_EQ(T.wDay, 3);
    EXPECT_EQ(T.wDayOfWeek, 1);
    EXPECT_EQ(TKestrelDate::FromWindowsTime(T), D);
    // 1620000000 seconds are exactly 18750 days; 25569, the day number of 1 January 1970, plus
    // 18750 is 44319.
    EXPECT_EQ(D.ToUnixTime(), 1620000000 - 1620000000 % 86400);
    EXPECT_EQ(TKestrelDate::FromUnixTime(1620000000), D);
    EXPECT_EQ(TKestrelDate::FromISO8601(u"2021-05-03"_s), D);
    EXPECT_EQ(D.ToISO8601(), u"2021-05-03"_s);
}

// ---------------------------------------------------------------------------------------------------------
// Date-times

TEST(KestrelDateTime, ArithmeticKeepsMilliseconds) {
    const TKestrelDateTime T = TKestrelDateTime::Create(2021, 12, 31, 23, 59, 59, 999);
    EXPECT_EQ(T.AddMilliseconds(1), TKestrelDateTime::Create(2022, 1, 1));
    EXPECT_EQ(T.AddSeconds(-59), TKestrelDateTime::Create(2021, 12, 31, 23, 59, 0, 999));
    EXPECT_EQ(T.AddMinutes(2), TKestrelDateTime::Create(2022, 1, 1, 0, 1, 59, 999));
    EXPECT_EQ(T.AddHours(-24), TKestrelDateTime::Create(2021, 12, 30, 23, 59, 59, 999));
    EXPECT_EQ(T.AddDays(60), TKestrelDateTime::Create(2022, 3, 1, 23, 59, 59, 999));
    EXPECT_EQ(T.AddMonths(2), TKestrelDateTime::Create(2022, 2, 28, 23, 59, 59, 999));
    EXPECT_EQ(T.AddYears(-1), TKestrelDateTime::Create(2020, 12, 31, 23, 59, 59, 999));
    EXPECT_EQ(T + TKestrelTimeSpan(Hour), TKestrelDateTime::Create(2022, 1, 1, 0, 59, 59, 999));
    EXPECT_EQ(T - TKestrelTimeSpan(999), TKestrelDateTime::Create(2021, 12, 31, 23, 59, 59));
    EXPECT_EQ(T - TKestrelDateTime::Create(2021, 12, 31), TKestrelTimeSpan(Day - 1));
    ExpectDateTimeError([&] { TKestrelDateTime::Create(2021, 12, 31) - T; }, OutOfRange);
    ExpectDateTimeError([&] { TKestrelDateTime::Create(9999, 12, 31, 23, 59, 59, 999).AddMilliseconds(1); },
                        OutOfRange);
    // The year 1021 is in the calendar but before day 0, so the result is 0; past the upper end,
    // as above, it raises.
    EXPECT_EQ(T.AddYears(-1000).Value(), 0.0);
}

TEST(KestrelDateTime, ComparesByTheMillisecond) {
    const TKestrelDateTime T = TKestrelDateTime::Create(2021, 6, 11, 14, 5, 9, 7);
    // 1e-10 days are far below a millisecond, so noise from floating-point arithmetic does not
    // make two moments different.
    EXPECT_EQ(T, TKestrelDateTime(T.Value() + 1e-10));
    EXPECT_LT(T, T.AddMilliseconds(1));
    EXPECT_GT(T, T.AddMilliseconds(-1));
    EXPECT_LE(T, TKestrelDateTime(T.Value() - 1e-10));
}

TEST(KestrelDateTime, CombinesADateWithATimeOfDay) {
    const TKestrelDate D = TKestrelDate::Create(2021, 5, 3);
    // Only the fraction of the second argument counts: 7.75 gives 18:00 and the 7 is dropped. A
    // negative time is taken as midnight.
    EXPECT_EQ(TKestrelDateTime::Create(D, 7.75), TKestrelDateTime::Create(2021, 5, 3, 18));
    EXPECT_EQ(TKestrelDateTime::Create(D, -0.5), TKestrelDateTime(D.Value()));
}

TEST(KestrelDateTime, SystemForms) {
    const TKestrelDateTime T = TKestrelDateTime::Create(2021, 5, 3, 0, 0, 0);
    EXPECT_EQ(TKestrelDateTime::FromUnixTime(1620000000),
              TKestrelDateTime::Create(2021, 5, 3, 0, 0, 0).AddSeconds(1620000000 % 86400));
    EXPECT_EQ(TKestrelDateTime::FromUnixTime(0), TKestrelDateTime(25569));
    // Milliseconds are cut toward zero on both sides of 1970: 1.999 s gives 1, and -1.5 s gives
    // -1, not -2.
    EXPECT_EQ(TKestrelDateTime::Create(1970, 1, 1, 0, 0, 1, 999).ToUnixTime(), 1);
    EXPECT_EQ(TKestrelDateTime::Create(1969, 12, 31, 23, 59, 58, 500).ToUnixTime(), -1);
    const TKestrelDateTime Stamp = T.AddMilliseconds(12 * Hour + 345);
    const TKestrelSystemTime S = Stamp.ToWindowsTime();
    EXPECT_EQ(S.wHour, 12);
    EXPECT_EQ(S.wMilliseconds, 345);
    EXPECT_EQ(TKestrelDateTime::FromWindowsTime(S), Stamp);
    // The third field is the day of the week, so this is 30 February.
    ExpectDateTimeError([] { TKestrelDateTime::FromWindowsTime({2021, 2, 0, 30, 0, 0, 0, 0}); }, OutOfRange);
}

TEST(KestrelDateTime, ReadsWmiTexts) {
    // The first 14 characters hold the date and time; the offset at the end does not shift the
    // result.
    EXPECT_EQ(TKestrelDateTime::FromWmiFormat(u"20210503140509.000000+120"_s),
              TKestrelDateTime::Create(2021, 5, 3, 14, 5, 9));
    // Too short a text counts as no value and gives 0, while wrong digits in a long enough one
    // raise.
    EXPECT_EQ(TKestrelDateTime::FromWmiFormat(u"20210503140509"_s).Value(), 0.0);  // 14 characters
    ExpectDateTimeError([] { TKestrelDateTime::FromWmiFormat(u"2021xx03140509.0"_s); }, OutOfRange);
}

class KestrelDateTimeZoned : public testing::Test {
protected:
    const QTimeZone Berlin{"Europe/Berlin"};
    const QTimeZone NewYork{"America/New_York"};
    const QTimeZone Kolkata{"Asia/Kolkata"};
};

TEST_F(KestrelDateTimeZoned, WritesIsoTextsWithAndWithoutTheZone) {
    ASSERT_TRUE(Berlin.isValid());
    const TKestrelDateTime Summer = TKestrelDateTime::Create(2021, 6, 11, 14, 5, 9, 7);
    const TKestrelDateTime Winter = TKestrelDateTime::Create(2021, 1, 11, 14, 5, 9, 7);
    // The clock digits are not converted in either form: without the zone a Z follows them, with
    // it the zone's offset on that date, which is why summer and winter differ for Berlin.
    EXPECT_EQ(Summer.ToISO8601(false, Berlin), u"2021-06-11T14:05:09.007Z"_s);
    EXPECT_EQ(Summer.ToISO8601(true, Berlin), u"2021-06-11T14:05:09.007+02:00"_s);
    EXPECT_EQ(Winter.ToISO8601(true, Berlin), u"2021-01-11T14:05:09.007+01:00"_s);
    EXPECT_EQ(Winter.ToISO8601(true, NewYork), u"2021-01-11T14:05:09.007-05:00"_s);
    EXPECT_EQ(Winter.ToISO8601(true, Kolkata), u"2021-01-11T14:05:09.007+05:30"_s);
    EXPECT_EQ(TKestrelDateTime::Create(2021, 6, 11).ToISO8601(true, Berlin), u"2021-06-11"_s);
    // For the class, 0 means no value and gives an empty text; the free function writes the day
    // that 0 stands for.
    EXPECT_EQ(TKestrelDateTime().ToISO8601(), QString());
    EXPECT_EQ(KestrelDateTimeToISO8601(0), u"1899-12-30"_s);
    EXPECT_EQ(KestrelTimeToISO8601(Summer.Value()), u"14:05:09.007Z"_s);
    EXPECT_EQ(KestrelTimeToISO8601(Winter.Value(), true, NewYork), u"14:05:09.007-05:00"_s);
}

TEST(KestrelDateTime, ReadsIsoTextsAtFixedPositions) {
    // Parts the text does not have take their lowest value, so 2021 is 1 January. An offset is
    // read past without shifting the time. Milliseconds count when a zone mark follows: 09.007Z
    // gives 7, while 09.007 at the end gives 0. Unreadable seconds become 0 without an error, but
    // a bad digit in the hour, tested further down, raises.
    const struct {
        const char16_t* Text;
        TKestrelDateTimeParts Parts;
    } Cases[] = {
        {u"2021-06-11T14:05:09.007Z", {2021, 6, 11, 14, 5, 9, 7}},
        {u"2021-06-11T14:05:09.007+02:00", {2021, 6, 11, 14, 5, 9, 7}},
        {u"2021-06-11T14:05:09.007-05:00", {2021, 6, 11, 14, 5, 9, 7}},
        {u"2021-06-11T14:05:09.007", {2021, 6, 11, 14, 5, 9, 0}},
        {u"2021-06-11T14:05:09Z", {2021, 6, 11, 14, 5, 9, 0}},
        {u"2021-06-11T14:05", {2021, 6, 11, 14, 5, 0, 0}},
        {u"2021-06-11T14:05:xx", {2021, 6, 11, 14, 5, 0, 0}},
        {u"2021-06-11", {2021, 6, 11, 0, 0, 0, 0}},
        {u"2021", {2021, 1, 1, 0, 0, 0, 0}},
        {u"0001-01-01T12:00:00.000Z", {1, 1, 1, 12, 0, 0, 0}},
    };
    for (const auto& Case : Cases) {
        const QString Text = QString::fromUtf16(Case.Text);
        double Expected;
        ASSERT_TRUE(KestrelTryEncodeDateTime(Case.Parts, Expected));
        EXPECT_EQ(KestrelISO8601ToDateTime(Text), Expected) << Text.toStdString();
    }
    EXPECT_EQ(KestrelISO8601ToDateTime(u"0000-00-00"_s), 0.0);
    EXPECT_EQ(TKestrelDateTime::FromISO8601(u"0001-01-01"_s).Value(), 0.0);
    for (const QString& Bad : {u"abcd-06-11"_s, u"2021-13-01"_s, u"2021-02-29"_s, u"2021-06-11T1x:05"_s,
                               u"2021-"_s, u"2021-06-11T25:00"_s}) {
        EXPECT_THROW(KestrelISO8601ToDateTime(Bad), EConvertError) << Bad.toStdString();
    }
    // A date of zeros is no day of the calendar; the combined reader turns it into 0, the date
    // reader refuses it.
    EXPECT_THROW(KestrelISO8601ToDate(u"0000-00-00"_s), EConvertError);
    // A time alone is placed on day 0, 30 December 1899, so the result is a plain fraction of a
    // day.
    EXPECT_EQ(KestrelISO8601ToTime(u"14:05:09.007Z"_s),
              KestrelISO8601ToDateTime(u"1899-12-30T14:05:09.007Z"_s));
    EXPECT_EQ(KestrelISO8601ToTime(u"14:05"_s), KestrelISO8601ToDateTime(u"1899-12-30T14:05"_s));
}

TEST(KestrelDateTime, IsoTextsRoundTrip) {
    for (const double Value : {0.5, 1.0, 44358.587, 44358.999999, -693593.0, 2958465.9999, 36585.25}) {
        const double Read = KestrelISO8601ToDateTime(KestrelDateTimeToISO8601(Value));
        // The text keeps milliseconds and not the full double, so both sides are compared through
        // the class, which works by the millisecond. The negative value ends as 0 on both.
        EXPECT_EQ(TKestrelDateTime(std::max(Read, 0.0)), TKestrelDateTime(Value)) << Value;
    }
}

TEST_F(KestrelDateTimeZoned, ReadsRfc822TextsIntoLocalTime) {
    // 12:05:09 GMT, 08:05:09 at -0400 and 17:35:09 at +0530 are the same moment, 14:05:09 in
    // Berlin's summer time.
    const TKestrelDateTime Expected = TKestrelDateTime::Create(2021, 5, 4, 14, 5, 9);
    EXPECT_EQ(TKestrelDateTime::FromRFC822(u"Tue, 04 May 2021 12:05:09 GMT"_s, Berlin), Expected);
    EXPECT_EQ(TKestrelDateTime::FromRFC822(u"04 may 2021 08:05:09 -0400"_s, Berlin), Expected);
    EXPECT_EQ(TKestrelDateTime::FromRFC822(u"4 May 2021 17:35:09 +0530"_s, Berlin), Expected);
    // Without an offset the text is already local time, so New York changes nothing.
    EXPECT_EQ(TKestrelDateTime::FromRFC822(u"4 May 2021 14:05:09"_s, NewYork), Expected);
    EXPECT_EQ(TKestrelDateTime::FromRFC822(u"Tue, 4 May 2021 14:05"_s, Berlin), Expected.AddSeconds(-9));
    // 00:30 at +0100 is 23:30 GMT on 31 December and 18:30 in New York, so the conversion also
    // moves the day, month and year back.
    EXPECT_EQ(TKestrelDateTime::FromRFC822(u"Sat, 1 Jan 2022 00:30:00 +0100"_s, NewYork),
              TKestrelDateTime::Create(2021, 12, 31, 18, 30));
    EXPECT_EQ(TKestrelDateTime::FromRFC822(u"Tue,"_s, Berlin).Value(), 0.0);
    // Refused are a German month name, a missing time, a second blank between parts, an unknown
    // zone name and a day that April lacks.
    for (const QString& Bad : {u"04 Mai 2021 14:05:09"_s, u"04 May 2021"_s, u"04  May 2021 14:05"_s,
                               u"04 May 2021 14:05 CEST"_s, u"31 Apr 2021 14:05"_s}) {
        ExpectDateTimeError([&] { TKestrelDateTime::FromRFC822(Bad, Berlin); }, OutOfRange);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Regional texts

class KestrelDateTimeText : public testing::Test {
protected:
    const TKestrelFormatSettings German = KestrelGermanFormatSettings();
    const double Monday = TKestrelDateTime::Create(2021, 5, 3, 14, 5, 9, 7).Value();
};

TEST_F(KestrelDateTimeText, FormatsWithThePatternLetters) {
    // A single letter gives the plain number and a double one pads it; three or four d or m give
    // the short or long name. Five y still write four digits. The slash is replaced by the date
    // separator, text in quotes is copied, and am/pm switches the hour before it to twelve hours,
    // so the formatter has to look ahead. An empty pattern works like c.
    const struct {
        const char16_t* Pattern;
        const char16_t* Text;
    } Cases[] = {
        {u"-yyyyy-mm-dd-ddd-hh-nn-ss", u"-2021-05-03-Mo-14-05-09"},
        {u"d.m.yy", u"3.5.21"},
        {u"dddd, d. mmmm yyyy", u"Montag, 3. Mai 2021"},
        {u"ddd mmm", u"Mo Mai"},
        {u"hh:mm:ss.zzz", u"14:05:09.007"},
        {u"h:n:s.z", u"14:5:9.7"},
        {u"HH:MM", u"14:05"},
        {u"mm", u"05"},
        {u"h am/pm", u"2 pm"},
        {u"hh A/P", u"02 P"},
        {u"dd/mm/yyyy", u"03.05.2021"},
        {u"'dd' \"mm\" dd", u"dd mm 03"},
        {u"ddddd", u"03.05.2021"},
        {u"dddddd", u"Montag, 3. Mai 2021"},
        {u"t|tt", u"14:05|14:05:09"},
        {u"c", u"03.05.2021 14:05:09"},
        {u"", u"03.05.2021 14:05:09"},
        {u"[x]", u"[x]"},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(KestrelFormatDateTime(QString::fromUtf16(Case.Pattern), Monday, German),
                  QString::fromUtf16(Case.Text))
            << QString::fromUtf16(Case.Pattern).toStdString();
    }
    EXPECT_EQ(KestrelFormatDateTime(u"c"_s, 44319, German), u"03.05.2021"_s);
    EXPECT_EQ(KestrelFormatDateTime(u"dddd"_s, 44320, German), u"Dienstag"_s);
    EXPECT_EQ(KestrelFormatDateTime(u"h am/pm"_s, 44320, German), u"12 am"_s);
}

TEST_F(KestrelDateTimeText, FormatsTheTypedValues) {
    EXPECT_EQ(TKestrelDate(Monday).ToString(German), u"03.05.2021"_s);
    EXPECT_EQ(TKestrelDate(Monday).ToString(u"ddd, d.m."_s, German), u"Mo, 3.5."_s);
    EXPECT_EQ(TKestrelDateTime(Monday).ToString(German), u"03.05.2021 14:05:09"_s);
    EXPECT_EQ(TKestrelDateTime(44319).ToString(German), u"03.05.2021"_s);
    EXPECT_EQ(TKestrelDateTime().ToString(German), QString());
}

TEST_F(KestrelDateTimeText, ReadsDatesInTheOrderOfTheShortDateFormat) {
    EXPECT_EQ(TKestrelDate::FromString(u"03.05.2021"_s, German), TKestrelDate::Create(2021, 5, 3));
    EXPECT_EQ(TKestrelDate::FromString(u" 3 . 5 . 2021 "_s, German), TKestrelDate::Create(2021, 5, 3));
    EXPECT_EQ(TKestrelDate::FromString(u"3.5.2021."_s, German), TKestrelDate::Create(2021, 5, 3));
    EXPECT_EQ(TKestrelDate::FromString(u"3.5.21"_s, German), TKestrelDate::Create(2021, 5, 3));
    // A missing year is taken from the clock, so the expected value must read the clock too.
    EXPECT_EQ(TKestrelDate::FromString(u"3.5"_s, German),
              TKestrelDate::Create(QDate::currentDate().year(), 5, 3));
    TKestrelFormatSettings Us = German;
    // The pattern decides the order of the parts, so 5/3 is 3 May here. The separator must be
    // changed along with it, since a slash is refused under the German settings below.
    Us.ShortDateFormat = u"M/d/yyyy"_s;
    Us.DateSeparator = u'/';
    EXPECT_EQ(TKestrelDate::FromString(u"5/3/2021"_s, Us), TKestrelDate::Create(2021, 5, 3));
    TKestrelFormatSettings Iso = German;
    Iso.ShortDateFormat = u"yyyy-MM-dd"_s;
    Iso.DateSeparator = u'-';
    EXPECT_EQ(TKestrelDate::FromString(u"2021-05-03"_s, Iso), TKestrelDate::Create(2021, 5, 3));
    for (const QString& Bad :
         {QString(), u"03.05.2021x"_s, u"31.04.2021"_s, u"03/05/2021"_s, u"03.05.2021 14:05"_s}) {
        ExpectDateTimeError([&] { TKestrelDate::FromString(Bad, German); }, OutOfRange);
    }
}

TEST_F(KestrelDateTimeText, ReadsDateTimesWithAnOptionalTime) {
    EXPECT_EQ(TKestrelDateTime::FromString(u"03.05.2021 14:05:09"_s, German),
              TKestrelDateTime::Create(2021, 5, 3, 14, 5, 9));
    // The milliseconds follow the decimal separator of the settings, a comma in German.
    EXPECT_EQ(TKestrelDateTime::FromString(u"03.05.2021 14:05:09,007"_s, German),
              TKestrelDateTime::Create(2021, 5, 3, 14, 5, 9, 7));
    EXPECT_EQ(TKestrelDateTime::FromString(u"03.05.2021 2:05 PM"_s, German),
              TKestrelDateTime::Create(2021, 5, 3, 14, 5));
    EXPECT_EQ(TKestrelDateTime::FromString(u"03.05.2021"_s, German), TKestrelDateTime::Create(2021, 5, 3));
    // The general text has no milliseconds, so the 7 of Monday is lost on the way.
    EXPECT_EQ(TKestrelDateTime::FromString(TKestrelDateTime(Monday).ToString(German), German),
              TKestrelDateTime::Create(2021, 5, 3, 14, 5, 9));
    for (const QString& Bad : {u"03.05.2021 14"_s, u"03.05.2021 25:00"_s, u"03.05.2021 14:05 x"_s}) {
        ExpectDateTimeError([&] { TKestrelDateTime::FromString(Bad, German); }, OutOfRange);
    }
}

TEST(KestrelFormatSettings, TakesTheWindowsFormsFromALocale) {
    const TKestrelFormatSettings De =
        KestrelFormatSettingsFromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(De.ShortDateFormat, u"dd.MM.yyyy"_s);
    EXPECT_EQ(De.LongTimeFormat, u"HH:mm:ss"_s);
    EXPECT_EQ(De.DateSeparator, u'.');
    EXPECT_EQ(De.TimeSeparator, u':');
    EXPECT_EQ(De.DecimalSeparator, u',');
    // Day names start with Sunday at index 0, month names with January, so März is at 2.
    EXPECT_EQ(De.ShortDayNames[1], u"Mo"_s);
    EXPECT_EQ(De.LongDayNames[0], u"Sonntag"_s);
    EXPECT_EQ(De.LongMonthNames[2], u"März"_s);
    const TKestrelFormatSettings Us =
        KestrelFormatSettingsFromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(Us.ShortDateFormat, u"M/d/yyyy"_s);
    EXPECT_EQ(Us.LongTimeFormat, u"h:mm:ss AM/PM"_s);
    EXPECT_EQ(Us.DateSeparator, u'/');
    // The same c pattern follows the settings: month first, no padding, and the twelve-hour clock
    // of LongTimeFormat.
    EXPECT_EQ(KestrelFormatDateTime(u"c"_s, TKestrelDateTime::Create(2021, 5, 3, 14, 5, 9).Value(), Us),
              u"5/3/2021 2:05:09 PM"_s);
}

}  // namespace
