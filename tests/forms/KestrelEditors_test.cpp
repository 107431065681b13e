#include "KestrelEditors.h"

#include "KestrelGuiTestEnv.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <limits>
#include <memory>

namespace {

// Records every reported value.
template <class TEditor>
QVariantList* Record(TEditor& Editor) {
    auto* Log = new QVariantList;
    QObject::connect(&Editor, &TEditor::destroyed, [Log] { delete Log; });
    Editor.OnValueChanged(&Editor, [Log](const QVariant& Value) { Log->append(Value); });
    return Log;
}

// A grade table as the lookup module gives it: field names as Qt::UserRole of the header.
std::unique_ptr<QStandardItemModel> GradeTable() {
    auto Model = std::make_unique<QStandardItemModel>(0, 3);
    const char* Fields[] = {"ID", "Token", "Description"};
    for (int Column = 0; Column < 3; ++Column) {
        Model->setHeaderData(Column, Qt::Horizontal, QString::fromUtf8(Fields[Column]), Qt::UserRole);
        Model->setHeaderData(Column, Qt::Horizontal, QStringLiteral("Spalte %1").arg(Column),
                             Qt::DisplayRole);
    }
    const struct {
        int Id;
        const char* Token;
        const char* Description;
    } Rows[] = {
        {11, "1", "sehr gut"}, {12, "2+", "gut plus"}, {13, "3", "befriedigend"}, {14, "4", "ausreichend"}};
    for (const auto& Row : Rows) {
        auto* Id = new QStandardItem;
        Id->setData(Row.Id, Qt::EditRole);
        Model->appendRow({Id, new QStandardItem(QString::fromUtf8(Row.Token)),
                          new QStandardItem(QString::fromUtf8(Row.Description))});
    }
    return Model;
}

class TKestrelEditorsTest : public testing::Test {
protected:
    void SetUp() override {
        FOldLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override { QLocale::setDefault(FOldLocale); }

    QLocale FOldLocale;
};

}  // namespace

TEST(KestrelEditorValues, SerialsAndDateTimesConvertBothWays) {
    const struct {
        QDateTime DateTime;
        double Serial;
    } Cases[] = {
        {QDateTime(QDate(1899, 12, 31), QTime(0, 0)), 1.0},
        {QDateTime(QDate(2024, 2, 29), QTime(0, 0)), 45351.0},
        {QDateTime(QDate(2024, 2, 29), QTime(18, 0)), 45351.75},
    };
    for (const auto& Case : Cases) {
        EXPECT_DOUBLE_EQ(KestrelDateTimeToSerial(Case.DateTime), Case.Serial);
        EXPECT_EQ(KestrelSerialToDateTime(Case.Serial), Case.DateTime);
    }
    EXPECT_FALSE(KestrelSerialToDateTime(0.0).isValid());
    EXPECT_FALSE(KestrelSerialToDateTime(1e12).isValid());
    EXPECT_EQ(KestrelDateTimeToSerial(QDateTime()), 0.0);
}

TEST_F(TKestrelEditorsTest, SpinEditIsNullWhenEmptyAndReportsOnlyUserChanges) {
    TKestrelSpinEdit Edit;
    QVariantList* Log = Record(Edit);
    EXPECT_TRUE(Edit.IsNull());
    EXPECT_EQ(Edit.text(), QString());

    Edit.SetValue(5);
    EXPECT_EQ(Edit.Value(), QVariant(5));
    EXPECT_EQ(Edit.Value().typeId(), QMetaType::Int);
    EXPECT_EQ(Edit.text(), QStringLiteral("5"));
    EXPECT_TRUE(Log->isEmpty());

    Edit.show();
    Edit.setFocus();
    QTest::keyClick(&Edit, Qt::Key_Delete);
    EXPECT_TRUE(Edit.IsNull());
    EXPECT_EQ(Edit.text(), QString());
    QTest::keyClicks(&Edit, QStringLiteral("42"));
    EXPECT_EQ(Edit.Value(), QVariant(42));
    QTest::keyClick(&Edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&Edit, Qt::Key_Backspace);
    EXPECT_TRUE(Edit.IsNull());
    QTest::keyClicks(&Edit, QStringLiteral("42"));
    EXPECT_EQ(*Log, QVariantList({QVariant(), 4, 42, QVariant(), 4, 42}));

    // A value that is not a number is no value.
    Edit.SetValue(QStringLiteral("abc"));
    EXPECT_TRUE(Edit.IsNull());
    Edit.SetValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(Edit.IsNull());
}

TEST_F(TKestrelEditorsTest, SpinEditStepsFromNullToTheMinimumAndKeepsItsRange) {
    TKestrelSpinEdit Edit;
    Edit.setRange(1, 99999);
    Edit.stepBy(1);
    EXPECT_EQ(Edit.Value(), QVariant(1));
    Edit.SetValue(200000);
    EXPECT_EQ(Edit.Value(), QVariant(99999));
}

TEST_F(TKestrelEditorsTest, FloatSpinEditShowsUpToItsDecimalsWithoutTrailingZeros) {
    TKestrelSpinEdit Edit;
    Edit.SetFloat(2);
    Edit.setRange(1.0, 6.0);
    const struct {
        double Value;
        const char* Text;
    } Cases[] = {{2.5, "2,5"}, {2.0, "2"}, {1.25, "1,25"}, {3.456, "3,46"}};
    for (const auto& Case : Cases) {
        Edit.SetValue(Case.Value);
        EXPECT_EQ(Edit.text(), QString::fromUtf8(Case.Text)) << Case.Value;
    }
    Edit.SetValue(2.5);
    EXPECT_EQ(Edit.Value().typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(Edit.Value().toDouble(), 2.5);
}

TEST_F(TKestrelEditorsTest, ReadOnlyAndKeptEditorsIgnoreDelete) {
    TKestrelSpinEdit ReadOnly;
    ReadOnly.SetValue(7);
    ReadOnly.SetReadOnly(true);
    TKestrelSpinEdit Kept;
    Kept.SetValue(7);
    Kept.SetClearOnDelete(false);
    TKestrelImageCombo Combo;
    Combo.SetItems({{QStringLiteral("versetzt"), QStringLiteral("J"), {}}});
    Combo.SetValue(QStringLiteral("J"));
    Combo.SetReadOnly(true);
    TKestrelDateEdit Date;
    Date.SetValue(45351.0);
    Date.SetReadOnly(true);
    for (QWidget* Editor : std::initializer_list<QWidget*>{&ReadOnly, &Kept, &Combo, &Date}) {
        QTest::keyClick(Editor, Qt::Key_Delete);
        EXPECT_FALSE(KestrelVarIsNull(KestrelValueEditor(Editor)->Value()))
            << Editor->metaObject()->className();
    }
    Date.ChooseNull();
    EXPECT_FALSE(Date.IsNull());
}

TEST_F(TKestrelEditorsTest, LookupEditShowsTheListTextOfTheKeyAndClearsOnDelete) {
    const auto Grades = GradeTable();
    TKestrelLookupEdit Edit;
    Edit.SetLookup(Grades.get(), QStringLiteral("ID"), QStringLiteral("Token"), {"Token", "Description"});
    QVariantList* Log = Record(Edit);
    EXPECT_EQ(Edit.KeyColumn(), 0);
    EXPECT_EQ(Edit.ListColumn(), 1);
    EXPECT_TRUE(Edit.ListView()->isColumnHidden(0));

    Edit.SetValue(12);
    EXPECT_EQ(Edit.currentText(), QStringLiteral("2+"));
    EXPECT_TRUE(Log->isEmpty());

    Edit.show();
    Edit.setFocus();
    QTest::keyClick(&Edit, Qt::Key_Delete);
    EXPECT_TRUE(KestrelVarIsNull(Edit.Value()));
    EXPECT_EQ(Edit.currentText(), QString());
    // Typing a grade's token chooses it.
    QTest::keyClicks(&Edit, QStringLiteral("3"));
    EXPECT_EQ(Edit.Value(), QVariant(13));
    EXPECT_EQ(*Log, QVariantList({QVariant(), 13}));
}

TEST_F(TKestrelEditorsTest, LookupEditKeepsAValueItsFilteredTableNoLongerOffers) {
    const auto Grades = GradeTable();
    TKestrelLookupEdit Edit;
    Edit.SetLookup(Grades.get(), QStringLiteral("ID"), QStringLiteral("Token"));
    Edit.SetDisplayText([](const QVariant& Key) { return QStringLiteral("Note %1").arg(Key.toInt()); });
    Edit.SetValue(14);
    Edit.SetLookup(Grades.get(), QStringLiteral("ID"), QStringLiteral("Token"));
    Grades->removeRow(3);
    EXPECT_EQ(Edit.Value(), QVariant(14));
    EXPECT_EQ(Edit.currentIndex(), -1);
    EXPECT_EQ(Edit.placeholderText(), QStringLiteral("Note 14"));
    Grades->appendRow({new QStandardItem(QStringLiteral("14")), new QStandardItem(QStringLiteral("4"))});
    Grades->item(3, 0)->setData(14, Qt::EditRole);
    EXPECT_EQ(Edit.currentText(), QStringLiteral("4"));
    EXPECT_EQ(Edit.placeholderText(), QString());
}

TEST_F(TKestrelEditorsTest, ReadOnlyLookupEditOpensNoListAndTakesNoKeys) {
    const auto Grades = GradeTable();
    TKestrelLookupEdit Edit;
    Edit.SetLookup(Grades.get(), QStringLiteral("ID"), QStringLiteral("Token"));
    Edit.SetValue(11);
    Edit.SetReadOnly(true);
    Edit.show();
    Edit.showPopup();
    EXPECT_FALSE(Edit.view()->isVisible());
    QTest::keyClicks(&Edit, QStringLiteral("3"));
    QTest::keyClick(&Edit, Qt::Key_Down);
    EXPECT_EQ(Edit.Value(), QVariant(11));
}

TEST_F(TKestrelEditorsTest, ImageComboMapsEntriesToValues) {
    const TKestrelImageComboItems Items = {{QStringLiteral("Mahnung"), 0, {}},
                                           {QStringLiteral("Nachmahnung"), 1, {}},
                                           {QStringLiteral("Nachprüfung"), 2, {}}};
    TKestrelImageCombo Combo;
    Combo.SetItems(Items);
    QVariantList* Log = Record(Combo);
    EXPECT_EQ(Combo.currentIndex(), -1);
    Combo.SetValue(1);
    EXPECT_EQ(Combo.currentText(), QStringLiteral("Nachmahnung"));
    Combo.show();
    Combo.setFocus();
    QTest::keyClick(&Combo, Qt::Key_Down);
    EXPECT_EQ(Combo.Value(), QVariant(2));
    QTest::keyClick(&Combo, Qt::Key_Delete);
    EXPECT_EQ(Combo.currentIndex(), -1);
    EXPECT_EQ(*Log, QVariantList({2, QVariant()}));
    EXPECT_EQ(KestrelImageComboText(Items, 0.0), QStringLiteral("Mahnung"));
    EXPECT_EQ(KestrelImageComboText(Items, QVariant()), QString());
}

TEST_F(TKestrelEditorsTest, DateEditDrawsNullAsDashAndClearsOnDelete) {
    TKestrelDateEdit Edit;
    QVariantList* Log = Record(Edit);
    EXPECT_TRUE(Edit.IsNull());
    EXPECT_EQ(Edit.text(), QStringLiteral("-"));
    EXPECT_FALSE(Edit.DateTimeValue().isValid());

    Edit.SetValue(45351.75);
    EXPECT_EQ(Edit.text(), QStringLiteral("29.02.2024"));
    // Without time only the day counts.
    EXPECT_EQ(Edit.Value(), QVariant(45351.0));
    EXPECT_TRUE(Log->isEmpty());

    Edit.show();
    Edit.setFocus();
    QTest::keyClick(&Edit, Qt::Key_Delete);
    EXPECT_TRUE(Edit.IsNull());
    EXPECT_EQ(Edit.text(), QStringLiteral("-"));
    EXPECT_EQ(*Log, QVariantList({QVariant()}));
}

// An empty date editor shows "-" and no sections: Tab and Shift+Tab leave it instead of being kept.
TEST_F(TKestrelEditorsTest, TabAndShiftTabLeaveAnEmptyDateEdit) {
    QWidget Window;
    auto* Before = new QLineEdit(&Window);
    auto* Edit = new TKestrelDateEdit(&Window);
    auto* After = new QLineEdit(&Window);
    QWidget::setTabOrder(Before, Edit);
    QWidget::setTabOrder(Edit, After);
    Window.show();
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    ASSERT_TRUE(Edit->IsNull());
    const struct {
        Qt::KeyboardModifiers Modifiers;
        QWidget* Reached;
    } Cases[] = {{Qt::NoModifier, After}, {Qt::ShiftModifier, Before}};
    for (const auto& Case : Cases) {
        Edit->setFocus();
        QTest::keyClick(Edit, Qt::Key_Tab, Case.Modifiers);
        EXPECT_EQ(QApplication::focusWidget(), Case.Reached) << Case.Modifiers;
    }
}

TEST_F(TKestrelEditorsTest, DateEditWithTimeKeepsTheTimeAndOffersTodayAndClear) {
    TKestrelDateEdit Edit;
    Edit.SetWithTime(true);
    Edit.SetDateTimeValue(QDateTime(QDate(2024, 2, 29), QTime(18, 0)));
    EXPECT_EQ(Edit.Value(), QVariant(45351.75));
    EXPECT_EQ(Edit.text(), QStringLiteral("29.02.2024 18:00"));

    QVariantList* Log = Record(Edit);
    auto* Today = Edit.calendarWidget()->findChild<QPushButton*>(QStringLiteral("TodayButton"));
    auto* Clear = Edit.calendarWidget()->findChild<QPushButton*>(QStringLiteral("ClearButton"));
    ASSERT_TRUE(Today && Clear);
    EXPECT_EQ(Today->text(), QStringLiteral("Heute"));
    EXPECT_EQ(Clear->text(), QStringLiteral("Löschen"));
    Edit.show();
    Edit.setFocus();
    Edit.ChooseNull();
    QTest::keyClick(&Edit, Qt::Key_F4);
    EXPECT_TRUE(Edit.calendarWidget()->isVisible());
    // An empty editor's calendar shows today without choosing it.
    EXPECT_EQ(Edit.calendarWidget()->selectedDate(), QDate::currentDate());
    EXPECT_TRUE(Edit.IsNull());
    Today->click();
    EXPECT_EQ(Edit.DateTimeValue().date(), QDate::currentDate());
    EXPECT_FALSE(Edit.calendarWidget()->isVisible());
    Clear->click();
    EXPECT_TRUE(Edit.IsNull());
    EXPECT_EQ(Log->size(), 3);
    EXPECT_TRUE(KestrelVarIsNull(Log->last()));
}

TEST(KestrelCreateEditor, BuildsTheEditorOfEachKind) {
    QWidget Parent;
    TKestrelEditorProperties Properties;
    EXPECT_EQ(KestrelCreateEditor(Properties, &Parent), nullptr);
    Properties.Kind = TKestrelEditorKind::ekText;
    EXPECT_NE(qobject_cast<QLineEdit*>(KestrelCreateEditor(Properties, &Parent)), nullptr);

    Properties.Kind = TKestrelEditorKind::ekSpin;
    Properties.Decimals = 2;
    Properties.Minimum = 1.0;
    Properties.Maximum = 6.0;
    auto* Spin = qobject_cast<TKestrelSpinEdit*>(KestrelCreateEditor(Properties, &Parent));
    ASSERT_NE(Spin, nullptr);
    EXPECT_TRUE(Spin->IsFloat());
    EXPECT_EQ(Spin->minimum(), 1.0);
    EXPECT_TRUE(Spin->IsNull());

    Properties.Kind = TKestrelEditorKind::ekDate;
    Properties.WithTime = true;
    Properties.ClearOnDelete = false;
    auto* Date = qobject_cast<TKestrelDateEdit*>(KestrelCreateEditor(Properties, &Parent));
    ASSERT_NE(Date, nullptr);
    EXPECT_TRUE(Date->WithTime());
    EXPECT_FALSE(Date->ClearOnDelete());
    EXPECT_EQ(Date->parent(), &Parent);
}
