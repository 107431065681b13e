/*
 * Drives a TKestrelGridView over a small in-memory model and checks what the grid makes of its
 * column descriptions: hidden columns, editors, display text, key navigation, the column chooser,
 * stored layouts and the status bar. The model hands out a pointer to each description through a
 * header role, and editors write back through setData, so the tests read the model's values
 * directly to see what was committed. The fixture builds the lookup table, then the model, then
 * the shown and focused grid. The tests then act with simulated clicks and keys, which need a grid
 * that is visible.
 */
#include "KestrelGridView.h"

#include "../core/KestrelPreferencesTestEnv.h"
#include "KestrelGuiTestEnv.h"
#include "KestrelInput.h"
#include "KestrelPreferences.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

#include <limits>
#include <memory>

namespace {

// A table of plain values described by grid columns, as the course grids' model describes its own.
class TTestGridModel : public QAbstractTableModel {
public:
    TTestGridModel(QList<TKestrelGridColumn> AColumns, int ARows) { Reset(std::move(AColumns), ARows); }

    // Replaces the columns and gives every cell an invalid variant, inside one model reset. Column
    // pointers obtained from headerData point into the old list, so they must be fetched again
    // afterwards.
    void Reset(QList<TKestrelGridColumn> AColumns, int ARows) {
        beginResetModel();
        FColumns = std::move(AColumns);
        // Sized from FColumns because AColumns has just been moved from.
        FValues = QList<QVariantList>(ARows, QVariantList(FColumns.size()));
        endResetModel();
    }
    QVariant Value(int ARow, int AColumn) const { return FValues[ARow][AColumn]; }
    // Writes past setData: no dataChanged is emitted, so views and proxies do not notice. It is
    // meant for preparing values before the grid reads them.
    void SetValue(int ARow, int AColumn, const QVariant& AValue) { FValues[ARow][AColumn] = AValue; }
    int SetDataCount = 0;

    int rowCount(const QModelIndex& AParent = {}) const override {
        return AParent.isValid() ? 0 : static_cast<int>(FValues.size());
    }
    int columnCount(const QModelIndex& AParent = {}) const override {
        return AParent.isValid() ? 0 : static_cast<int>(FColumns.size());
    }
    // Display and edit role give the same raw value; a text such as "Note 12" comes from the
    // column's DisplayText, not from the model.
    QVariant data(const QModelIndex& AIndex, int ARole) const override {
        if (ARole == Qt::DisplayRole || ARole == Qt::EditRole) {
            return FValues[AIndex.row()][AIndex.column()];
        }
        return {};
    }
    // Takes the edit role only and announces the cell, so that a view or proxy follows what an
    // editor writes.
    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole) override {
        if (ARole != Qt::EditRole) {
            return false;
        }
        ++SetDataCount;
        FValues[AIndex.row()][AIndex.column()] = AValue;
        Q_EMIT dataChanged(AIndex, AIndex);
        return true;
    }
    // The index must be valid, since its column picks the description. Editable is the model's
    // half of the decision; the grid's hook can still refuse.
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override {
        Qt::ItemFlags Flags = QAbstractTableModel::flags(AIndex);
        return FColumns[AIndex.column()].Editable ? Flags | Qt::ItemIsEditable : Flags;
    }
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override {
        if (AOrientation != Qt::Horizontal || ASection < 0 || ASection >= FColumns.size()) {
            return {};
        }
        switch (ARole) {
            case Qt::DisplayRole:
                return FColumns[ASection].Caption;
            case Qt::UserRole:
                return FColumns[ASection].Name;
            case KestrelGridColumnRole:
                // The variant carries a pointer to a const column inside FColumns, good only until
                // the next Reset.
                return QVariant::fromValue(&FColumns[ASection]);
            default:
                return {};
        }
    }

private:
    QList<TKestrelGridColumn> FColumns;
    QList<QVariantList> FValues;
};

// The lookup table: keys 11 to 13 with the texts "1" to "3", so a typed "2" has to end up as key
// 12. The column names sit under Qt::UserRole and match the KeyField and ListField that Columns()
// sets.
std::unique_ptr<QStandardItemModel> GradeTable() {
    auto Model = std::make_unique<QStandardItemModel>(0, 2);
    Model->setHeaderData(0, Qt::Horizontal, QStringLiteral("ID"), Qt::UserRole);
    Model->setHeaderData(1, Qt::Horizontal, QStringLiteral("Token"), Qt::UserRole);
    for (const auto& [Id, Token] : {std::pair{11, "1"}, {12, "2"}, {13, "3"}}) {
        auto* Key = new QStandardItem;
        // Stored as an int under the edit role, so that a chosen key compares equal to
        // QVariant(12) and not to a text.
        Key->setData(Id, Qt::EditRole);
        Model->appendRow({Key, new QStandardItem(QString::fromUtf8(Token))});
    }
    return Model;
}

// A column captioned with its name in capitals, so "count" is shown as "COUNT". Without an editor
// it holds text, with one an integer; tests that need another type set it afterwards.
TKestrelGridColumn Column(const char* Name, TKestrelEditorKind Kind, bool Editable = true) {
    TKestrelGridColumn Result;
    Result.Name = QString::fromUtf8(Name);
    Result.Caption = Result.Name.toUpper();
    Result.Editor.Kind = Kind;
    Result.Editable = Editable;
    Result.ValueType =
        Kind == TKestrelEditorKind::ekNone ? TKestrelValueType::vtText : TKestrelValueType::vtInteger;
    return Result;
}

// Columns: name (read-only), note1 (grade lookup, Enter moves down), hidden (not shown), count (spin).
class TKestrelGridViewTest : public KestrelPreferencesEnvironment {
protected:
    void SetUp() override {
        KestrelPreferencesEnvironment::SetUp();
        // The grades come first because Columns() stores a bare pointer to them in the lookup
        // column.
        FGrades = GradeTable();
        FModel = std::make_unique<TTestGridModel>(Columns(), 3);
        FGrid.setObjectName(QStringLiteral("AchievementsGridView"));
        FGrid.setModel(FModel.get());
        FGrid.resize(600, 300);
        // Shown and focused, as ClickCell needs a cell with a visible rectangle and the keys are
        // sent to the grid.
        FGrid.show();
        FGrid.setFocus();
    }

    QList<TKestrelGridColumn> Columns() const {
        TKestrelGridColumn Grade = Column("note1", TKestrelEditorKind::ekLookup);
        Grade.Editor.LookupModel = FGrades.get();
        Grade.Editor.KeyField = QStringLiteral("ID");
        Grade.Editor.ListField = QStringLiteral("Token");
        Grade.EnterMovesDown = true;
        // Would turn a null value into "Note 0", as toInt() gives 0 for it; the display test
        // relies on nulls never getting this far.
        Grade.DisplayText = [](const QVariant& Value) {
            return QStringLiteral("Note %1").arg(Value.toInt());
        };
        TKestrelGridColumn Hidden = Column("hidden", TKestrelEditorKind::ekNone, false);
        Hidden.Visible = false;
        TKestrelGridColumn Name = Column("name", TKestrelEditorKind::ekNone, false);
        Name.InChooser = false;
        // This order fixes the column numbers used throughout the tests: name 0, note1 1, hidden
        // 2, count 3.
        return {Name, Grade, Hidden, Column("count", TKestrelEditorKind::ekSpin)};
    }

    // Clicks the cell, presses F2 and looks for the editor among the viewport's children, where
    // item views place their editors. Gives null if none opened or if it is of another type than
    // TEditor.
    template <class TEditor>
    TEditor* OpenEditor(int ARow, int AColumn) {
        const QModelIndex Index = FModel->index(ARow, AColumn);
        KestrelInput::ClickCell(FGrid, Index);
        QTest::keyClick(&FGrid, Qt::Key_F2);
        return FGrid.viewport()->findChild<TEditor*>();
    }

    // Destruction runs in reverse order, grid, model, grades, so whatever is pointed to outlives
    // its user.
    std::unique_ptr<QStandardItemModel> FGrades;
    std::unique_ptr<TTestGridModel> FModel;
    TKestrelGridView FGrid;
};

}  // namespace

TEST_F(TKestrelGridViewTest, TakesWidthsCaptionsAndVisibilityFromTheColumns) {
    EXPECT_FALSE(FGrid.isColumnHidden(1));
    EXPECT_TRUE(FGrid.isColumnHidden(2));
    // Columns() sets no width, so this is the default width.
    EXPECT_EQ(FGrid.columnWidth(3), 100);
    EXPECT_EQ(FGrid.horizontalHeader()->height(), 30);
    EXPECT_EQ(FGrid.horizontalHeader()->defaultAlignment(), Qt::AlignCenter);
    EXPECT_FALSE(FGrid.horizontalHeader()->sectionsMovable());
    EXPECT_EQ(FGrid.ColumnByName(QStringLiteral("COUNT")), 3);
    // An unknown name gives -1, not an error.
    EXPECT_EQ(FGrid.ColumnByName(QStringLiteral("missing")), -1);
}

TEST_F(TKestrelGridViewTest, LookupEditorWritesTheChosenKeyAtOnceAndDeleteClearsIt) {
    auto* Editor = OpenEditor<TKestrelLookupEdit>(0, 1);
    ASSERT_NE(Editor, nullptr);
    // The text "2" belongs to key 12, and it is the key that reaches the model, before Enter or a
    // change of cell.
    QTest::keyClicks(Editor, QStringLiteral("2"));
    // Still in the cell, already in the model.
    EXPECT_TRUE(FGrid.IsEditing());
    EXPECT_EQ(FModel->Value(0, 1), QVariant(12));
    QTest::keyClick(Editor, Qt::Key_Delete);
    EXPECT_TRUE(KestrelVarIsNull(FModel->Value(0, 1)));
}

TEST_F(TKestrelGridViewTest, SpinEditorStartsWithTheCellsValueAndWritesEachChange) {
    // Set before the editor opens, because SetValue emits no signal that could update an open one.
    FModel->SetValue(1, 3, 7);
    auto* Editor = OpenEditor<TKestrelSpinEdit>(1, 3);
    ASSERT_NE(Editor, nullptr);
    EXPECT_EQ(Editor->Value(), QVariant(7));
    // Empties the editor first, so that the digits typed next stand alone as 12.
    QTest::keyClick(Editor, Qt::Key_Delete);
    EXPECT_TRUE(KestrelVarIsNull(FModel->Value(1, 3)));
    QTest::keyClicks(Editor, QStringLiteral("12"));
    EXPECT_EQ(FModel->Value(1, 3), QVariant(12));
    EXPECT_EQ(Editor->Value(), QVariant(12));
}

TEST_F(TKestrelGridViewTest, DisplaysValuesThroughTheColumnsText) {
    const TKestrelGridColumn* Grade = KestrelGridColumnOf(FModel.get(), 1);
    ASSERT_NE(Grade, nullptr);
    EXPECT_EQ(KestrelGridDisplayText(*Grade, 12), QStringLiteral("Note 12"));
    // Null gives an empty text without asking DisplayText, which would answer "Note 0".
    EXPECT_EQ(KestrelGridDisplayText(*Grade, QVariant()), QString());
    TKestrelGridColumn Plain = Column("count", TKestrelEditorKind::ekSpin);
    EXPECT_EQ(KestrelGridDisplayText(Plain, 5), QStringLiteral("5"));
    // Having no model is allowed and means no column.
    EXPECT_EQ(KestrelGridColumnOf(nullptr, 0), nullptr);
    TKestrelGridColumn Date = Column("birthday", TKestrelEditorKind::ekNone);
    Date.ValueType = TKestrelValueType::vtDate;
    // Dates follow the program's locale, whatever the system's is.
    const QLocale Before;
    // The default locale holds for the whole process, so it is put back below; EXPECT_EQ goes on
    // after a mismatch, so the restoring line is still reached.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The serial counts days from 30.12.1899: 45292 is 01.01.2024, and 59 days later is the leap
    // day.
    EXPECT_EQ(KestrelGridDisplayText(Date, 45351.0), QStringLiteral("29.02.2024"));
    QLocale::setDefault(Before);
    // Serials no calendar holds, as a damaged file may carry them, show nothing rather than fail.
    for (const double Serial : {0.0, 1e12, -1e12, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(KestrelGridDisplayText(Date, Serial), QString()) << Serial;
    }
}

TEST_F(TKestrelGridViewTest, EnterAndTabMoveToTheNextShownCellAndTabWrapsToTheNextRow) {
    KestrelInput::ClickCell(FGrid, FModel->index(0, 0));
    // The name column does not set EnterMovesDown, so Enter goes to the right here.
    QTest::keyClick(&FGrid, Qt::Key_Return);
    EXPECT_EQ(FGrid.currentIndex(), FModel->index(0, 1));
    QTest::keyClick(&FGrid, Qt::Key_Tab);
    // The hidden column is passed over.
    EXPECT_EQ(FGrid.currentIndex(), FModel->index(0, 3));
    // Column 3 is the last one shown, so Tab goes on to the first cell of the next row.
    QTest::keyClick(&FGrid, Qt::Key_Tab);
    EXPECT_EQ(FGrid.currentIndex(), FModel->index(1, 0));
}

TEST_F(TKestrelGridViewTest, EnterInAnEditorMovesDownInItsColumnOrOnToTheNextCell) {
    auto* Grade = OpenEditor<TKestrelLookupEdit>(0, 1);
    ASSERT_NE(Grade, nullptr);
    QTest::keyClicks(Grade, QStringLiteral("3"));
    QTest::keyClick(Grade, Qt::Key_Return);
    // Delivers what Enter left in the event queue before the current cell is read.
    QApplication::processEvents();
    EXPECT_EQ(FGrid.currentIndex(), FModel->index(1, 1));
    EXPECT_EQ(FModel->Value(0, 1), QVariant(13));

    // The count column lacks EnterMovesDown and is the last one shown, so Enter leads from row 1
    // to the start of row 2.
    auto* Count = OpenEditor<TKestrelSpinEdit>(1, 3);
    ASSERT_NE(Count, nullptr);
    QTest::keyClick(Count, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(FGrid.currentIndex(), FModel->index(2, 0));
}

TEST_F(TKestrelGridViewTest, DeleteOnACellClearsItWhereItsEditorWould) {
    FModel->SetValue(0, 1, 12);
    FModel->SetValue(0, 0, QStringLiteral("Ma"));
    FModel->SetValue(1, 1, 13);
    // Refuses row 1 only, so the three cells below are one that may be cleared, one without the
    // editable flag and one the hook turns down.
    FGrid.SetOnEditing([](const QModelIndex& Index) { return Index.row() != 1; });
    for (const auto& [Row, Column] : {std::pair{0, 1}, {0, 0}, {1, 1}}) {
        KestrelInput::ClickCell(FGrid, FModel->index(Row, Column));
        QTest::keyClick(&FGrid, Qt::Key_Delete);
    }
    EXPECT_TRUE(KestrelVarIsNull(FModel->Value(0, 1)));
    // Not editable, or refused by the hook: kept.
    EXPECT_EQ(FModel->Value(0, 0), QVariant(QStringLiteral("Ma")));
    EXPECT_EQ(FModel->Value(1, 1), QVariant(13));
}

TEST_F(TKestrelGridViewTest, EditingNeedsTheModelsFlagAndTheHooksConsent) {
    QList<QModelIndex> Asked;
    FGrid.SetOnEditing([&](const QModelIndex& Index) {
        Asked << Index;
        return Index.row() != 2;
    });
    // QWidget matches any child of the viewport, so null means that no editor of any type opened.
    EXPECT_EQ(OpenEditor<QWidget>(0, 0), nullptr);
    EXPECT_FALSE(FGrid.IsEditing());
    // The model's flag is tested first; the hook is not asked about a cell that is read-only
    // anyway.
    EXPECT_TRUE(Asked.isEmpty());
    KestrelInput::ClickCell(FGrid, FModel->index(2, 3));
    // Typing a character would open the editor as F2 does. After the refusal the digit must not
    // reach the model, and one attempt asks the hook just once.
    QTest::keyClicks(&FGrid, QStringLiteral("4"));
    EXPECT_FALSE(FGrid.IsEditing());
    EXPECT_TRUE(KestrelVarIsNull(FModel->Value(2, 3)));
    EXPECT_EQ(Asked.size(), 1);
    EXPECT_NE(OpenEditor<TKestrelSpinEdit>(1, 3), nullptr);
}

TEST_F(TKestrelGridViewTest, ColumnChooserOffersTheShownChooserColumnsAndHidesThem) {
    // Created without a parent, so the test owns the menu.
    std::unique_ptr<QMenu> Menu(FGrid.CreateColumnChooser(nullptr));
    QStringList Offered;
    for (const QAction* Action : Menu->actions()) {
        Offered << Action->text();
    }
    // "name" is kept out by InChooser and "hidden" by Visible, so positions in the menu are not
    // column numbers.
    EXPECT_EQ(Offered, QStringList({"NOTE1", "COUNT"}));
    // Entry 1 of the menu is COUNT, which is column 3 of the grid.
    Menu->actions().at(1)->toggle();
    EXPECT_TRUE(FGrid.isColumnHidden(3));
    FGrid.SetColumnShown(3, true);
    EXPECT_FALSE(FGrid.isColumnHidden(3));
}

TEST_F(TKestrelGridViewTest, UserLayoutSurvivesAResetWhileTheColumnsRulesStillHold) {
    // Setting the same model again keeps the grid following it.
    FGrid.setModel(FModel.get());
    // The user's part of the layout: a width for note1 and a hidden count column.
    FGrid.setColumnWidth(1, 140);
    FGrid.SetColumnShown(3, false);
    QList<TKestrelGridColumn> Next = Columns();
    // Now the rules change: note1 is withdrawn and the column hidden so far is offered.
    Next[1].Visible = false;
    Next[2].Visible = true;
    FModel->Reset(Next, 5);
    EXPECT_TRUE(FGrid.isColumnHidden(1));
    EXPECT_FALSE(FGrid.isColumnHidden(2));
    // Its description says visible, but the user's own hiding still counts after the reset.
    EXPECT_TRUE(FGrid.isColumnHidden(3));
    FModel->Reset(Columns(), 5);
    EXPECT_FALSE(FGrid.isColumnHidden(1));
    // Hiding by rule must not cost the user's width: it is back once the column is.
    EXPECT_EQ(FGrid.columnWidth(1), 140);
}

TEST_F(TKestrelGridViewTest, LayoutRoundTripsThroughThePreferencesUnderOwnValueNames) {
    const QString Key =
        QStringLiteral("Software\\Norvane\\Albatros 7 - MyAlbatros\\Ansichten\\Forms\\StudentsView");
    TKestrelXMLPreferences Preferences(Path(QStringLiteral("prefs.xml")), true);
    ASSERT_TRUE(Preferences.OpenKey(Key, true));
    // A value under the grid's bare name, in no format the grid knows; it must be neither read as
    // a layout nor overwritten.
    Preferences.WriteString(QStringLiteral("AchievementsGridView"), QStringLiteral("old grid value"));
    Preferences.CloseKey();
    // False means that no layout is stored under this key yet.
    EXPECT_FALSE(FGrid.RestoreLayout(Preferences, Key));

    QSortFilterProxyModel Proxy;
    // With a proxy between, the grid has to get its column descriptions through the proxy's header
    // data.
    Proxy.setSourceModel(FModel.get());
    FGrid.setModel(&Proxy);
    FGrid.setSortingEnabled(true);
    // 9, 1 and 5 are in no sorted order, so a descending sort is told by 9 in the top row. They
    // are set before sorting, as SetValue gives the proxy no signal to sort again.
    FModel->SetValue(0, 3, 9);
    FModel->SetValue(1, 3, 1);
    FModel->SetValue(2, 3, 5);
    FGrid.setColumnWidth(1, 155);
    FGrid.SetColumnShown(3, false);
    FGrid.sortByColumn(3, Qt::DescendingOrder);
    FGrid.StoreLayout(Preferences, Key);

    // A fresh grid with a proxy of its own, so what it shares with the first comes from the
    // preferences or the column rules. It takes the same object name, which the stored value names
    // begin with.
    TKestrelGridView Restored;
    Restored.setObjectName(FGrid.objectName());
    QSortFilterProxyModel RestoredProxy;
    RestoredProxy.setSourceModel(FModel.get());
    Restored.setModel(&RestoredProxy);
    Restored.setSortingEnabled(true);
    ASSERT_TRUE(Restored.RestoreLayout(Preferences, Key));
    EXPECT_EQ(Restored.columnWidth(1), 155);
    EXPECT_TRUE(Restored.isColumnHidden(3));
    EXPECT_TRUE(Restored.isColumnHidden(2));
    EXPECT_EQ(Restored.horizontalHeader()->sortIndicatorSection(), 3);
    EXPECT_EQ(Restored.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // The rows themselves are sorted again, not just the header's arrow set.
    EXPECT_EQ(RestoredProxy.index(0, 3).data(), QVariant(9));

    ASSERT_TRUE(Preferences.OpenKey(Key, false));
    EXPECT_EQ(Preferences.ReadString(QStringLiteral("AchievementsGridView"), QString()),
              QStringLiteral("old grid value"));
    // A damaged layout changes nothing.
    Preferences.WriteString(QStringLiteral("AchievementsGridView.HeaderState"), QStringLiteral("AAAA"));
    Preferences.CloseKey();
    // Differs from the stored 155, so a layout applied by mistake would be seen.
    Restored.setColumnWidth(1, 60);
    // True although the header state is unusable: the result tells that a layout was found, not
    // that it was applied.
    EXPECT_TRUE(Restored.RestoreLayout(Preferences, Key));
    EXPECT_EQ(Restored.columnWidth(1), 60);
}

TEST_F(TKestrelGridViewTest, StatusBarCountsAndFitsItsGrid) {
    TKestrelGridStatusBar Bar(&FGrid);
    EXPECT_EQ(Bar.CountText(), QStringLiteral("Anzahl: 0"));
    Bar.SetCount(3);
    EXPECT_EQ(Bar.CountText(), QStringLiteral("Anzahl: 3"));
    // Far wider than its caption and empty cells need, so fitting has to shrink it.
    FGrid.setColumnWidth(0, 400);
    // Click asserts that the button is visible, so the bar must be shown first.
    Bar.show();
    KestrelInput::Click(Bar.FitButton());
    EXPECT_LT(FGrid.columnWidth(0), 400);
    int Fitted = 0;
    Bar.SetOnFit([&] { ++Fitted; });
    KestrelInput::Click(Bar.FitButton());
    EXPECT_EQ(Fitted, 1);
}
