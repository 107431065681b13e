/*
 * Exercises the TCXUtils helpers that move the focus, select rows and read fields of selected
 * records in a QTableView. The fixture puts a five-row model behind a row-selecting view; its
 * tests set focus or selection, call a helper and check the outcome. Fields are addressed by name
 * through the header, where a UserRole entry takes precedence over the caption.
 */
#include "uCXUtils.h"

#include "../forms/KestrelGuiTestEnv.h"
#include "KestrelMemTable.h"
#include "KestrelMemTableModel.h"

#include <QStandardItemModel>
#include <QTableView>

#include <functional>

namespace {

// Five rows of (ID, Name); the first column's field name differs from its caption.
class TCXUtilsTest : public testing::Test {
protected:
    void SetUp() override {
        FModel.setColumnCount(2);
        FModel.setHorizontalHeaderLabels({QStringLiteral("Nr."), QStringLiteral("Name")});
        // Field name for GetSelectedRecord. Column 1 has none, so its caption Name serves as the
        // field name.
        FModel.setHeaderData(0, Qt::Horizontal, QStringLiteral("ID"), Qt::UserRole);
        // IDs run from 100 to 104 and names from Schüler 0 to Schüler 4, so a value tells its row.
        for (int Row = 0; Row < 5; ++Row) {
            FModel.appendRow({new QStandardItem(QString::number(100 + Row)),
                              new QStandardItem(QStringLiteral("Schüler %1").arg(Row))});
        }
        FView.setModel(&FModel);
        FView.setSelectionBehavior(QAbstractItemView::SelectRows);
        FView.setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    void Focus(int Row) { FView.setCurrentIndex(FModel.index(Row, 1)); }
    int Row() const { return FView.currentIndex().row(); }
    int SelectedCount() const { return static_cast<int>(FView.selectionModel()->selectedRows().size()); }

    QStandardItemModel FModel;
    QTableView FView;
};

}  // namespace

TEST_F(TCXUtilsTest, NavigationMovesTheFocusAndStopsAtTheEnds) {
    struct TCase {
        const char* Name;
        std::function<void(QTableView&)> Go;
        int From;
        int To;
    };
    // Starting rows 0 and 4 are the ends, where prev and next stay put instead of wrapping round.
    const TCase Cases[] = {
        {"first", [](QTableView& V) { TCXUtils::GotoFirst(V); }, 3, 0},
        {"prev", [](QTableView& V) { TCXUtils::GotoPrev(V); }, 3, 2},
        {"prev on first", [](QTableView& V) { TCXUtils::GotoPrev(V); }, 0, 0},
        {"next", [](QTableView& V) { TCXUtils::GotoNext(V); }, 1, 2},
        {"next on last", [](QTableView& V) { TCXUtils::GotoNext(V); }, 4, 4},
        {"last", [](QTableView& V) { TCXUtils::GotoLast(V, false); }, 1, 4},
    };
    for (const TCase& Case : Cases) {
        Focus(Case.From);
        Case.Go(FView);
        EXPECT_EQ(Row(), Case.To) << Case.Name;
        EXPECT_EQ(FView.currentIndex().column(), 1) << Case.Name;
        EXPECT_EQ(SelectedCount(), 1) << Case.Name;
        EXPECT_TRUE(FView.selectionModel()->isRowSelected(Case.To)) << Case.Name;
    }
}

TEST_F(TCXUtilsTest, SelectAllTogglesUnlessForced) {
    Focus(2);
    // Row 2 alone is selected at first, so false selects all five. With all selected, true keeps
    // them and false clears the selection.
    TCXUtils::SelectAll(FView, false);
    EXPECT_EQ(SelectedCount(), 5);
    TCXUtils::SelectAll(FView, true);
    EXPECT_EQ(SelectedCount(), 5);
    TCXUtils::SelectAll(FView, false);
    EXPECT_EQ(SelectedCount(), 0);
}

TEST_F(TCXUtilsTest, GetSelectedRecordReadsAFieldOfTheNthSelectedRowInRowOrder) {
    // Selected in the order 3, 1, but numbered by row: index 0 is row 1 (ID 101), index 1 is row
    // 3.
    FView.selectionModel()->select(FModel.index(3, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    FView.selectionModel()->select(FModel.index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(TCXUtils::GetSelectedRecord(FView, 0, QStringLiteral("ID")).toString(), QStringLiteral("101"));
    EXPECT_EQ(TCXUtils::GetSelectedRecord(FView, 1, QStringLiteral("Name")).toString(),
              QStringLiteral("Schüler 3"));
    // Two rows are selected, so index 2 is past the end and gives an invalid variant, as does the
    // caption Nr., which the field name ID replaces.
    EXPECT_FALSE(TCXUtils::GetSelectedRecord(FView, 2, QStringLiteral("ID")).isValid());
    EXPECT_FALSE(TCXUtils::GetSelectedRecord(FView, 0, QStringLiteral("Nr.")).isValid());
}

// The field is found through the header of a memory table's model, whatever column shows it.
TEST(TCXUtils, FindsASelectedRecordsFieldThroughTheMemTableModelsHeader) {
    TKestrelMemTable Table;
    Table.AddField(QStringLiteral("ID"), TKestrelFieldType::ftInteger);
    Table.AddField(QStringLiteral("Vorname"), TKestrelFieldType::ftString, 100);
    Table.SetKeyField(QStringLiteral("ID"));
    Table.Open();
    for (const int Id : {10, 11, 12}) {
        Table.Append({{u"ID", Id}, {u"Vorname", QStringLiteral("Kind %1").arg(Id)}});
    }
    TKestrelMemTableModel Model(&Table);
    // ID is the first field of the table but column 1 of the model, and row 1 holds ID 11.
    Model.SetColumns({QStringLiteral("Vorname"), QStringLiteral("ID")});
    QTableView View;
    View.setModel(&Model);
    View.setSelectionBehavior(QAbstractItemView::SelectRows);
    View.selectRow(1);
    EXPECT_EQ(TCXUtils::GetSelectedRecord(View, 0, QStringLiteral("ID")), QVariant(11));
}
