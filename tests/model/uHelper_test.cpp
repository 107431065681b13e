/*
 * Pins down the nullable number and date values, the null-aware comparison of two variants and the
 * small column records. Each value type keeps one number in reserve for null, -1 for integers and
 * floats and 0 for dates, so setting that number and clearing the value must look the same from
 * outside. The tests set a value and read it back through IsNull, the typed getter and ToString.
 * The record tests check the cleared state first and then what AddField stores.
 */
#include "uHelper.h"

#include "KestrelExceptions.h"

#include <gtest/gtest.h>

#include <QDate>

TEST(TMyAlbatrosInteger, TheReservedNumberIsNullBothWays) {
    TMyAlbatrosInteger Value;
    EXPECT_TRUE(Value.IsNull());
    EXPECT_EQ(Value.AsInt(), -1);

    Value.SetAsInt(0);
    EXPECT_FALSE(Value.IsNull());
    EXPECT_EQ(Value.ToString(), "0");
    EXPECT_EQ(Value.Value(), QVariant(0));

    // Setting the reserved number turns a filled value into null: the text becomes empty instead
    // of "-1" and the variant becomes invalid.
    Value.SetAsInt(-1);
    EXPECT_TRUE(Value.IsNull());
    EXPECT_EQ(Value.ToString(), "");
    EXPECT_FALSE(Value.Value().isValid());

    // Only -1 is reserved. A test for "below zero" would wrongly swallow -2.
    Value.SetAsInt(-2);
    EXPECT_EQ(Value.ToString(), "-2");
    Value.SetNull();
    EXPECT_EQ(Value.AsInt(), -1);
}

TEST(TMyAlbatrosInteger, GridCellValuesAreConvertedOrRefused) {
    TMyAlbatrosInteger Value;
    Value.SetValue(QVariant(QStringLiteral(" 12 ")));
    EXPECT_EQ(Value.AsInt(), 12);
    Value.SetValue(QVariant(2.5));  // half to even, as the old variant conversion rounds
    EXPECT_EQ(Value.AsInt(), 2);
    // 3.5 goes to the even 4. Together with 2.5 giving 2 this rules out both rounding half up and
    // cutting off.
    Value.SetValue(QVariant(3.5));
    EXPECT_EQ(Value.AsInt(), 4);
    // A text that is no number would make every later save fail: it is refused, the value stays.
    EXPECT_THROW(Value.SetValue(QVariant(QStringLiteral("abc"))), EInvalidCast);
    // A number can be refused too: 1e12 is far above 2147483647, the largest 32-bit integer.
    EXPECT_THROW(Value.SetValue(QVariant(1e12)), EInvalidCast);
    EXPECT_EQ(Value.AsInt(), 4);
    // A null cell empties the value, which is then written as -1.
    Value.SetValue(QVariant());
    EXPECT_TRUE(Value.IsNull());
    EXPECT_EQ(Value.AsInt(), -1);
    Value.SetAsInt(3);
    // A blank text counts as an empty cell, not as a failed conversion like "abc".
    Value.SetValue(QVariant(QStringLiteral(" ")));
    EXPECT_TRUE(Value.IsNull());
}

TEST(TMyAlbatrosFloat, MinusOneIsNullOtherNegativesAreKept) {
    TMyAlbatrosFloat Value;
    EXPECT_EQ(Value.AsFloat(), -1.0f);
    Value.SetAsFloat(-1.0f);
    EXPECT_TRUE(Value.IsNull());
    EXPECT_EQ(Value.ToString(), "");
    Value.SetAsFloat(-0.5f);
    EXPECT_FALSE(Value.IsNull());
    EXPECT_EQ(Value.AsFloat(), -0.5f);
    EXPECT_EQ(Value.ToString(KestrelGermanFormatSettings()), "-0,5");
    Value.SetValue(QVariant(QStringLiteral("1.25")));
    EXPECT_EQ(Value.AsFloat(), 1.25f);
}

TEST(TMyAlbatrosDateTime, ZeroIsNullAndTheDateUsesTheShortFormat) {
    TMyAlbatrosDateTime Value;
    EXPECT_EQ(Value.AsDateTime(), 0.0);
    Value.SetAsDateTime(0.0);
    EXPECT_TRUE(Value.IsNull());
    EXPECT_EQ(Value.ToString(KestrelGermanFormatSettings()), "");

    // Dates count days from 30 December 1899, so 1 January 2020 is 43831, and the 0.75 added below
    // is 18:00 on that day.
    const double NewYear2020 = QDate(1899, 12, 30).daysTo(QDate(2020, 1, 1));
    Value.SetAsDateTime(NewYear2020 + 0.75);  // the time of day is not shown
    EXPECT_FALSE(Value.IsNull());
    EXPECT_EQ(Value.ToString(KestrelGermanFormatSettings()), "01.01.2020");
}

TEST(MyAlbatrosVarEquals, NullEqualsOnlyNullAndNumbersCompareByValue) {
    struct TCase {
        QVariant A;
        QVariant B;
        bool Equal;
    };
    // Null matches neither 0 nor the reserved -1. Numbers match by value across int, double and
    // numeric text, while two texts are compared with their case.
    const TCase Cases[] = {
        {QVariant(), QVariant(), true},
        {QVariant(), QVariant(-1), false},
        {QVariant(0), QVariant(), false},
        {QVariant(3), QVariant(3.0), true},
        {QVariant(3), QVariant(QStringLiteral("3")), true},
        {QVariant(3), QVariant(4), false},
        {QVariant(QStringLiteral("a")), QVariant(QStringLiteral("a")), true},
        {QVariant(QStringLiteral("a")), QVariant(QStringLiteral("A")), false},
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(MyAlbatrosVarEquals(Case.A, Case.B), Case.Equal)
            << Case.A.toString().toStdString() << " / " << Case.B.toString().toStdString();
    }
}

TEST(FieldRecords, StartClearedAndKeepWhatTheyAreGiven) {
    const TVisibleField Visible;
    EXPECT_TRUE(Visible.Visible);
    EXPECT_EQ(Visible.VisibleIndex, -1);
    TSortField Sort;
    EXPECT_EQ(Sort.SortOrder, TdxSortOrder::soNone);
    EXPECT_EQ(Sort.SortIndex, -1);

    TSortFields Sorts;
    Sorts.AddField(QStringLiteral("col_student_course_Note1"), 4, 0, TdxSortOrder::soDescending);
    ASSERT_EQ(Sorts.Count(), 1);
    EXPECT_EQ(Sorts[0].Name, "col_student_course_Note1");
    EXPECT_EQ(Sorts[0].SortIndex, 0);
    EXPECT_EQ(Sorts[0].SortOrder, TdxSortOrder::soDescending);
    // The index operator gives access to the stored record itself, so Clear changes the list's
    // entry.
    Sorts[0].Clear();
    EXPECT_EQ(Sorts[0].Name, "");
    EXPECT_EQ(Sorts[0].SortIndex, -1);

    TVisibleFields Visibles;
    Visibles.AddField(QStringLiteral("Tutor"), 1, 3, false);
    EXPECT_FALSE(Visibles[0].Visible);
    EXPECT_EQ(Visibles[0].VisibleIndex, 3);
    Visibles[0].Values(QStringLiteral("Faktor"), 2, 5, true, true);
    EXPECT_EQ(Visibles[0].Name, "Faktor");
    EXPECT_TRUE(Visibles[0].Visible);

    TGroupFields Groups;
    EXPECT_EQ(Groups.AddField(QStringLiteral("Klasse"), 0, 1).GroupIndex, 1);
}
