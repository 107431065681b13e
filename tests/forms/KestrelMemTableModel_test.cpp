/*
 * Checks that TKestrelMemTableModel presents an in-memory table to Qt's views: labels as headers,
 * dates and display texts in the cells, and rows in the table's sorted and filtered order. The
 * tests change the table directly and expect the model to follow; in two of them
 * QAbstractItemModelTester also watches that its signals and indexes are consistent. Three
 * students with some values left out serve as data and as the null cases.
 */
#include "KestrelMemTableModel.h"

#include "KestrelDateTime.h"
#include "KestrelGuiTestEnv.h"

#include <QAbstractItemModelTester>
#include <QDate>
#include <QSignalSpy>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Students as the batch dialog lists them.
class MemTableModelTest : public ::testing::Test {
protected:
    // Record 0 is complete, record 1 has no birthday, and record 2 has neither birthday nor class.
    // Fields and key are defined before Open, and records are appended after it.
    void SetUp() override {
        FTable.AddField(u"ID"_s, TKestrelFieldType::ftInteger);
        FTable.AddField(u"Klasse"_s, TKestrelFieldType::ftInteger, 0, u"Klasse"_s);
        FTable.AddField(u"Vorname"_s, TKestrelFieldType::ftString, 100);
        FTable.AddField(u"Geburtsdatum"_s, TKestrelFieldType::ftDateTime, 0, u"Geburtsdatum"_s);
        FTable.SetKeyField(u"ID"_s);
        FTable.Open();
        ASSERT_TRUE(KestrelTryEncodeDate(2013, 5, 6, FBirthday));
        FTable.Append({{u"ID", 10}, {u"Klasse", 7}, {u"Vorname", u"Zoë"_s}, {u"Geburtsdatum", FBirthday}});
        FTable.Append({{u"ID", 11}, {u"Klasse", 99}, {u"Vorname", u"Ali"_s}});
        FTable.Append({{u"ID", 12}, {u"Vorname", u"Mia"_s}});
    }

    TKestrelMemTable FTable;
    double FBirthday = 0.0;
};

}  // namespace

TEST_F(MemTableModelTest, HeadersShowLabelsAndCarryTheFieldNames) {
    TKestrelMemTableModel Model(&FTable);
    QAbstractItemModelTester Tester(&Model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(Model.columnCount(), 4);
    EXPECT_EQ(Model.headerData(1, Qt::Horizontal).toString(), u"Klasse"_s);
    // This field was added without a label, so its name stands in as the header.
    EXPECT_EQ(Model.headerData(2, Qt::Horizontal).toString(), u"Vorname"_s);
    EXPECT_EQ(Model.headerData(3, Qt::Horizontal, Qt::UserRole).toString(), u"Geburtsdatum"_s);

    Model.SetColumns({u"Vorname"_s, u"ID"_s});
    EXPECT_EQ(Model.columnCount(), 2);
    EXPECT_EQ(Model.ColumnField(1), u"ID"_s);
    EXPECT_EQ(Model.FieldColumn(u"Vorname"_s), 0);
    // The field is still in the table; -1 says that no column shows it.
    EXPECT_EQ(Model.FieldColumn(u"Klasse"_s), -1);
}

TEST_F(MemTableModelTest, CellsShowDatesAndDisplayTextsAndKeepTheStoredValue) {
    TKestrelMemTableModel Model(&FTable);
    Model.SetDisplayText(u"Klasse"_s,
                         [](const QVariant& Value) { return Value == QVariant(7) ? u"7a"_s : QString(); });
    EXPECT_EQ(Model.data(Model.index(0, 1)), QVariant(u"7a"_s));
    // Class 99 has no text, which gives an empty string, unlike the invalid variant of the missing
    // birthday below.
    EXPECT_EQ(Model.data(Model.index(1, 1)), QVariant(QString()));
    EXPECT_EQ(Model.data(Model.index(0, 1), Qt::EditRole), QVariant(7));
    EXPECT_EQ(Model.data(Model.index(0, 3)), QVariant(QDate(2013, 5, 6)));
    // The display role turns the serial into a QDate, while the user role keeps the stored double.
    EXPECT_EQ(Model.data(Model.index(0, 3), Qt::UserRole), QVariant(FBirthday));
    EXPECT_FALSE(Model.data(Model.index(1, 3)).isValid());
    EXPECT_FALSE(Model.flags(Model.index(0, 0)).testFlag(Qt::ItemIsEditable));
}

TEST_F(MemTableModelTest, RowsFollowTheTablesSortFilterAndChanges) {
    TKestrelMemTableModel Model(&FTable);
    QAbstractItemModelTester Tester(&Model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy Changed(&Model, &QAbstractItemModel::dataChanged);
    FTable.SetSortField(u"Vorname"_s);
    EXPECT_EQ(Model.data(Model.index(0, 2)), QVariant(u"Ali"_s));
    // Sorted by first name the rows are Ali, Mia, Zoë, that is records 1, 2, 0; so row 0 is record
    // 1 and record 0 is in row 2.
    EXPECT_EQ(Model.RecordOfRow(0), 1);
    EXPECT_EQ(Model.RowOfRecord(0), 2);

    FTable.SetOnFilterRecord(
        [](const TKestrelMemRecord& Record) { return !Record.Value(u"Klasse").isNull(); });
    FTable.SetFiltered(true);
    EXPECT_EQ(Model.rowCount(), 2);
    // Mia has no class and is filtered out, so her record has no row.
    EXPECT_EQ(Model.RowOfRecord(2), -1);

    // Without sort and filter, row and record numbers agree again, so record 1 is expected in row
    // 1.
    FTable.SetSortField(QString());
    FTable.SetFiltered(false);
    FTable.SetValue(1, u"ID", 21);
    // The spy has listened since the start, so sorting and filtering must not be announced as
    // changed data.
    ASSERT_EQ(Changed.count(), 1);
    EXPECT_EQ(Changed.first().at(0).value<QModelIndex>().row(), 1);
    EXPECT_EQ(Model.data(Model.index(1, 0)), QVariant(21));
}

TEST_F(MemTableModelTest, AModelOutlivingItsTableIsEmpty) {
    auto Table = std::make_unique<TKestrelMemTable>();
    Table->AddField(u"Token"_s, TKestrelFieldType::ftString);
    Table->Open();
    Table->Append({{u"Token", u"A"_s}});
    TKestrelMemTableModel Model(Table.get());
    EXPECT_EQ(Model.rowCount(), 1);
    // The model does not own the table and must notice its end, or the calls below would reach a
    // deleted object.
    Table.reset();
    EXPECT_EQ(Model.Table(), nullptr);
    EXPECT_EQ(Model.rowCount(), 0);
    EXPECT_EQ(Model.columnCount(), 0);
    EXPECT_FALSE(Model.headerData(0, Qt::Horizontal).isValid());
}
