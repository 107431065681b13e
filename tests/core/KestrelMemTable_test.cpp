/*
 * Checks an in-memory table from its field definitions through conversion and lookup to the sorted
 * and filtered view and the messages to listeners. Fields are added while the table is closed,
 * records while it is open, and closing drops the records but keeps the fields. Record numbers
 * follow the order of appending, while view rows are a separate numbering that depends on sorting
 * and filter. Changes to records reach the lookup, the view and the listeners without a further
 * call.
 */
#include "KestrelMemTable.h"

#include "KestrelDateTime.h"

#include <QDate>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// A table with one field of every kind, opened.
class MemTableTest : public ::testing::Test {
protected:
    // All fields must be added before Open, since an open table refuses new ones. Their order
    // matters too: Field(3) is Token, the field with a display name of its own.
    void SetUp() override {
        FTable.AddField(u"ID"_s, TKestrelFieldType::ftInteger);
        FTable.AddField(u"Pos"_s, TKestrelFieldType::ftSmallint);
        FTable.AddField(u"Value"_s, TKestrelFieldType::ftFloat);
        FTable.AddField(u"Token"_s, TKestrelFieldType::ftString, 3, u"Kürzel"_s);
        FTable.AddField(u"Text"_s, TKestrelFieldType::ftMemo);
        FTable.AddField(u"When"_s, TKestrelFieldType::ftDateTime);
        FTable.AddField(u"Guid"_s, TKestrelFieldType::ftGuid);
        FTable.Open();
    }

    TKestrelMemTable FTable;
};

// Counts what a table tells its listeners.
class CountingListener : public TKestrelMemTableListener {
public:
    void MemTableResetting(const TKestrelMemTable&) override { ++Resetting; }
    void MemTableReset(const TKestrelMemTable&) override { ++Reset; }
    // Keeps the record numbers, not just a count, so a test can see which record was reported.
    void MemTableRecordChanged(const TKestrelMemTable&, int RecNo) override { Changed.push_back(RecNo); }
    void MemTableDestroyed(const TKestrelMemTable&) override { ++Destroyed; }

    int Resetting = 0;
    int Reset = 0;
    std::vector<int> Changed;
    int Destroyed = 0;
};

// Walks the view row by row and maps each row to its record number. A null token comes out as an
// empty string, so the two look the same in the result.
QStringList ViewTokens(const TKestrelMemTable& Table) {
    QStringList Tokens;
    for (int Row = 0; Row < Table.ViewCount(); ++Row) {
        Tokens.append(Table.Value(Table.ViewRecNo(Row), u"Token").toString());
    }
    return Tokens;
}

}  // namespace

TEST_F(MemTableTest, ValuesAreHeldInTheFieldsTypeAndTextsStayWhole) {
    const QString Long = QString(500, u'x');
    // Values arrive as other types or spellings on purpose: the padded text " 42 " becomes the
    // integer 42, a date becomes the table's floating-point time, and the GUID text is brought to
    // upper case.
    const int RecNo = FTable.Append({{u"ID", u" 42 "_s},
                                     {u"Pos", 2.5},
                                     {u"Value", u"1.75"_s},
                                     {u"Token", Long},
                                     {u"When", QDate(2026, 12, 18)},
                                     {u"Guid", u"{0123abcd-0000-0000-0000-00000000000f}"_s}});
    EXPECT_EQ(RecNo, 0);
    EXPECT_EQ(FTable.RecordCount(), 1);
    EXPECT_EQ(FTable.Value(0, u"ID"), QVariant(42));
    EXPECT_EQ(FTable.Value(0, u"Pos"), QVariant(2));  // rounded half to even
    EXPECT_EQ(FTable.Value(0, u"Value"), QVariant(1.75));
    EXPECT_EQ(FTable.Value(0, u"Token").toString(), Long);  // the size only sizes columns
    EXPECT_TRUE(FTable.Value(0, u"Text").isNull());         // not given
    double Expected = 0.0;
    ASSERT_TRUE(KestrelTryEncodeDate(2026, 12, 18, Expected));
    EXPECT_EQ(FTable.Value(0, u"When"), QVariant(Expected));
    EXPECT_EQ(FTable.Value(0, u"Guid"), QVariant(u"{0123ABCD-0000-0000-0000-00000000000F}"_s));
    EXPECT_EQ(FTable.Field(3).DisplayName(), u"Kürzel"_s);
    // Without a display name of its own, a field shows its field name.
    EXPECT_EQ(FTable.Field(0).DisplayName(), u"ID"_s);

    // An invalid QVariant clears the value to null.
    FTable.SetValue(0, u"Token", QVariant());
    EXPECT_TRUE(FTable.Value(0, u"Token").isNull());
}

TEST_F(MemTableTest, AValueTheFieldCannotHoldIsRefusedAndNoRecordIsAdded) {
    struct TCase {
        const char16_t* Field;
        QVariant Value;
    };
    // The numbers 3e10 and 40000 are valid but too large for a 32-bit and a 16-bit integer. The
    // others cannot be read as the field's type, and infinity is refused as a float.
    const TCase Cases[] = {
        {u"ID", u"abc"_s},  {u"ID", 3e10},           {u"Pos", 40000},         {u"Value", u"1,5x"_s},
        {u"Value", qInf()}, {u"When", u"gestern"_s}, {u"Guid", u"no guid"_s}, {u"ID", QDate(2026, 1, 1)},
    };
    // SetValue needs an existing record to act on. Its ID also shows afterwards that refused
    // changes left the old value in place.
    FTable.Append({{u"ID", 1}});
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(QString::fromUtf16(Case.Field).toStdString());
        // The valid token comes before the bad value, so a table that added the record first and
        // converted later would leave a partly filled one behind.
        EXPECT_THROW(FTable.Append({{u"Token", u"neu"_s}, {Case.Field, Case.Value}}), EConvertError);
        EXPECT_THROW(FTable.SetValue(0, Case.Field, Case.Value), EConvertError);
    }
    EXPECT_EQ(FTable.RecordCount(), 1);
    EXPECT_EQ(FTable.Value(0, u"ID"), QVariant(1));
}

TEST_F(MemTableTest, MisuseRaisesAClearError) {
    EXPECT_THROW(FTable.Append({{u"Unbekannt", 1}}), EKestrelMemTableError);
    // The field exists but there is no record 0 yet.
    EXPECT_THROW(FTable.Value(0, u"ID"), EKestrelMemTableError);
    EXPECT_THROW(FTable.AddField(u"Neu"_s, TKestrelFieldType::ftInteger), EKestrelMemTableError);
    try {
        // Both arguments are wrong; the message must name the field, so the field is looked up
        // before the record number is checked.
        FTable.Value(-1, u"Nix");
        FAIL();
    } catch (const EKestrelMemTableError& Error) {
        EXPECT_EQ(Error.Message(), u"Feld \"Nix\" nicht gefunden."_s);
    }

    FTable.Append({{u"ID", 1}});
    FTable.Close();
    EXPECT_FALSE(FTable.Active());
    EXPECT_EQ(FTable.RecordCount(), 0);
    EXPECT_THROW(FTable.Append({{u"ID", 1}}), EKestrelMemTableError);
    FTable.AddField(u"Neu"_s, TKestrelFieldType::ftInteger);
    FTable.Open();
    // The number 0 shows that record numbers start again after reopening.
    EXPECT_EQ(FTable.Append({{u"Neu", 5}}), 0);
}

TEST_F(MemTableTest, LocateFindsTheFirstExactMatchAfterConversion) {
    for (int Id : {5, 7, 5, 9}) {
        FTable.Append({{u"ID", Id}, {u"Token", QString::number(Id * 10)}});
    }
    // Leaves ID null, which makes this record 4 the match for a search with an invalid QVariant.
    FTable.Append({{u"Token", u"ohne"_s}});
    // Records 0 and 2 both hold 5; the lower number wins.
    EXPECT_EQ(FTable.Locate(u"ID", 5), 0);
    EXPECT_EQ(FTable.Locate(u"ID", u"7"_s), 1);
    EXPECT_EQ(FTable.Locate(u"ID", 9.0), 3);
    EXPECT_EQ(FTable.Locate(u"ID", QVariant()), 4);
    EXPECT_EQ(FTable.Locate(u"ID", 6), -1);
    // Text that cannot be an integer simply finds nothing, whereas Append and SetValue raise for
    // the same value.
    EXPECT_EQ(FTable.Locate(u"ID", u"abc"_s), -1);
    EXPECT_EQ(FTable.Locate(u"Token", u"70"_s), 1);
    EXPECT_EQ(FTable.Locate(u"Token", u"7"_s), -1);

    // The lookup follows later changes and appends.
    FTable.SetValue(0, u"ID", 6);
    // Record 0 now holds 6, so the next record with 5 is number 2. A lookup built by the earlier
    // calls must not answer with the old number.
    EXPECT_EQ(FTable.Locate(u"ID", 5), 2);
    EXPECT_EQ(FTable.Locate(u"ID", 6), 0);
    FTable.Append({{u"ID", 11}});
    EXPECT_EQ(FTable.Locate(u"ID", 11), 5);
    FTable.Close();
    FTable.Open();
    // Closing emptied the table, and the lookup must forget its entries with it.
    EXPECT_EQ(FTable.Locate(u"ID", 11), -1);
}

TEST_F(MemTableTest, TheViewStaysSortedAndMapsRowsAndRecordsBothWays) {
    FTable.SetSortField(u"Token"_s);
    for (const QString& Token : {u"b"_s, u"A"_s, u"c"_s, u"a"_s, QString()}) {
        // A null string stands for a record without a token. It gets an ID only, so its token
        // stays null.
        if (Token.isNull()) {
            FTable.Append({{u"ID", 0}});
        } else {
            FTable.Append({{u"Token", Token}});
        }
    }
    // Nulls first, case ignored, ties in the order of appending.
    EXPECT_EQ(ViewTokens(FTable), (QStringList{u""_s, u"A"_s, u"a"_s, u"b"_s, u"c"_s}));
    for (int Row = 0; Row < FTable.ViewCount(); ++Row) {
        EXPECT_EQ(FTable.ViewRow(FTable.ViewRecNo(Row)), Row);
    }
    EXPECT_EQ(FTable.ViewRecNo(1), 1);
    // A row outside the view gives -1 instead of an error.
    EXPECT_EQ(FTable.ViewRecNo(99), -1);

    // The changed record moves to the end of the view at once, without a call to Refresh.
    FTable.SetValue(1, u"Token", u"z"_s);
    EXPECT_EQ(ViewTokens(FTable), (QStringList{u""_s, u"a"_s, u"b"_s, u"c"_s, u"z"_s}));
    // An empty name turns sorting off, and the rows return to the order of appending.
    FTable.SetSortField(QString());
    EXPECT_EQ(ViewTokens(FTable), (QStringList{u"b"_s, u"z"_s, u"c"_s, u"a"_s, u""_s}));
}

TEST_F(MemTableTest, TheRecordFilterShapesTheViewOnlyWhileFiltered) {
    for (int Id = 1; Id <= 6; ++Id) {
        FTable.Append({{u"ID", Id}, {u"Token", QString::number(Id)}});
    }
    int Limit = 3;
    // The filter reads Limit by reference, so the test can change its outcome without the table
    // knowing.
    FTable.SetOnFilterRecord(
        [&Limit](const TKestrelMemRecord& Record) { return Record.Value(u"ID").toInt() <= Limit; });
    // A filter that is set but not switched on hides nothing.
    EXPECT_EQ(FTable.ViewCount(), 6);
    FTable.SetFiltered(true);
    EXPECT_EQ(ViewTokens(FTable), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    // Record 4 holds ID 5 and is filtered out, so it has no row.
    EXPECT_EQ(FTable.ViewRow(4), -1);

    Limit = 1;
    EXPECT_EQ(FTable.ViewCount(), 3);  // until told that the filter's facts changed
    FTable.Refresh();
    EXPECT_EQ(ViewTokens(FTable), (QStringList{u"1"_s}));
    // Record 5 had ID 6. With 0 it passes the limit of 1, and the view takes it in without a
    // Refresh; its token is still "6".
    FTable.SetValue(5, u"ID", 0);  // a record the filter now lets through
    EXPECT_EQ(ViewTokens(FTable), (QStringList{u"1"_s, u"6"_s}));
    FTable.SetFiltered(false);
    EXPECT_EQ(FTable.ViewCount(), 6);
    EXPECT_EQ(FTable.RecordCount(), 6);
}

TEST_F(MemTableTest, ListenersHearOneResetPerBatchAndSingleValueChanges) {
    CountingListener Listener;
    FTable.AddListener(&Listener);
    {
        // Holds back the messages until it leaves scope. Close, Open and the 100 appends would
        // otherwise each be able to report.
        const TKestrelMemTableUpdate Update(FTable);
        FTable.Close();
        FTable.Open();
        for (int Id = 0; Id < 100; ++Id) {
            FTable.Append({{u"ID", Id}});
        }
        EXPECT_EQ(Listener.Reset, 0);
    }
    EXPECT_EQ(Listener.Resetting, 1);
    EXPECT_EQ(Listener.Reset, 1);

    // Without sorting or filter this value cannot move a record, so the listener gets the record
    // number and no reset.
    FTable.SetValue(7, u"Token", u"x"_s);
    EXPECT_EQ(Listener.Changed, std::vector<int>{7});
    EXPECT_EQ(Listener.Reset, 1);
    FTable.SetSortField(u"Token"_s);  // moves records: a reset
    FTable.SetValue(8, u"Token", u"y"_s);
    // One reset came from the batch, one from setting the sort field and one from changing a value
    // in that field. The last change adds nothing to the list of changed records.
    EXPECT_EQ(Listener.Reset, 3);
    EXPECT_EQ(Listener.Changed.size(), 1u);

    // Needed for the end of the test as well: the table outlives this local listener and must not
    // call it when it is destroyed.
    FTable.RemoveListener(&Listener);
    FTable.Append({{u"ID", 1}});
    EXPECT_EQ(Listener.Reset, 3);
    {
        TKestrelMemTable Other;
        // This table goes out of scope with the listener still attached, which must bring exactly
        // one message.
        Other.AddListener(&Listener);
    }
    EXPECT_EQ(Listener.Destroyed, 1);
}
