/*
 * Feeds typed texts to the two date parsers and compares the result with the expected day, or with
 * an invalid value where the text must be refused. Both take the current day as a parameter, so
 * the results do not depend on the day the tests run.
 */
#include "KestrelDateInput.h"

#include <gtest/gtest.h>

TEST(KestrelDateInput, ReadsWhatAGermanUserTypesAndNeverGuessesAnotherDay) {
    // Today supplies what the text leaves out: "15.7." gets the year 2026. It also sets the limit
    // for short years: 2026 + 50 = 2076, so "76" becomes 2076 while "77" falls back to 1977.
    // Digits without separators are read by their count: four, six or eight are accepted, seven
    // are not.
    const QDate Today(2026, 3, 10);
    const struct {
        const char* Typed;
        QDate Expected;
    } Cases[] = {
        {"15.07.2026", QDate(2026, 7, 15)},
        {"15.7.26", QDate(2026, 7, 15)},
        {"150726", QDate(2026, 7, 15)},
        {"15072026", QDate(2026, 7, 15)},
        {" 1.2.2026 ", QDate(2026, 2, 1)},
        {"01/02/2026", QDate(2026, 2, 1)},
        {"1-2-26", QDate(2026, 2, 1)},
        {"15.7.", QDate(2026, 7, 15)},
        {"15.7", QDate(2026, 7, 15)},
        {"1507", QDate(2026, 7, 15)},
        {"29.02.2028", QDate(2028, 2, 29)},
        // Two-digit years up to 50 years ahead are this century's.
        {"1.1.76", QDate(2076, 1, 1)},
        {"1.1.77", QDate(1977, 1, 1)},
        {"31.12.1899", QDate(1899, 12, 31)},
        // No calendar day, or not a date's shape: nothing.
        {"29.02.2026", QDate()},
        {"31.04.2026", QDate()},
        {"15.13.2026", QDate()},
        {"0.1.2026", QDate()},
        {"1507262", QDate()},
        {"15.07.202", QDate()},
        {"15.07.20266", QDate()},
        {"150.7.2026", QDate()},
        {"15..2026", QDate()},
        {"15.07.2026.", QDate()},
        {"a5.07.2026", QDate()},
        {"", QDate()},
        {"-", QDate()},
        // The files' null day is no date.
        {"30.12.1899", QDate()},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(KestrelParseTypedDate(QString::fromUtf8(Case.Typed), Today), Case.Expected) << Case.Typed;
    }
}

// A missing time means midnight and a lone "8" means 8:00. An impossible time makes the whole
// value invalid instead of keeping just the date.
TEST(KestrelDateInput, ReadsAnOptionalTimeAfterTheDate) {
    const QDate Today(2026, 3, 10);
    EXPECT_EQ(KestrelParseTypedDateTime(QStringLiteral("15.7.26 18:05"), Today),
              QDateTime(QDate(2026, 7, 15), QTime(18, 5)));
    EXPECT_EQ(KestrelParseTypedDateTime(QStringLiteral("15.7.26 8"), Today),
              QDateTime(QDate(2026, 7, 15), QTime(8, 0)));
    EXPECT_EQ(KestrelParseTypedDateTime(QStringLiteral("15.7.26"), Today),
              QDateTime(QDate(2026, 7, 15), QTime(0, 0)));
    EXPECT_FALSE(KestrelParseTypedDateTime(QStringLiteral("15.7.26 25:00"), Today).isValid());
    EXPECT_FALSE(KestrelParseTypedDateTime(QStringLiteral("15.7.26 ab"), Today).isValid());
}
