/*
 * Tests the value editors for numbers, lookups, fixed lists and dates, mostly with real key
 * presses. They share one contract: a value is set from code without a report, a user's change is
 * reported through OnValueChanged, and null stands for an empty editor. Record collects those
 * reports, so the tests check both the resulting value and how often it was announced. The later
 * tests put an editor between two text fields in an active window, because typed text is partly
 * taken or refused only on leaving. The fixture switches to the German locale for decimal commas.
 */
#include "KestrelEditors.h"

#include "KestrelGuiTestEnv.h"
#include "KestrelInput.h"
#include "TypedInputCases.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <limits>
#include <memory>

namespace {

// Records every reported value.
template <class TEditor>
QVariantList* Record(TEditor& Editor) {
    // The log lives on the heap because the callback outlasts this function; it is deleted with
    // the editor, so the returned pointer must not be used after that.
    auto* Log = new QVariantList;
    QObject::connect(&Editor, &TEditor::destroyed, [Log] { delete Log; });
    Editor.OnValueChanged(&Editor, [Log](const QVariant& Value) { Log->append(Value); });
    return Log;
}

// A grade table as the lookup module gives it: field names as Qt::UserRole of the header.
std::unique_ptr<QStandardItemModel> GradeTable() {
    // The three columns exist from the start because the model refuses header data for columns it
    // does not have.
    auto Model = std::make_unique<QStandardItemModel>(0, 3);
    const char* Fields[] = {"ID", "Token", "Description"};
    for (int Column = 0; Column < 3; ++Column) {
        // The captions for display differ from the field names on purpose: an editor that searched
        // for "ID" among the captions would find nothing.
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
        // Set as an int, since the text constructor of QStandardItem would store a string and the
        // tests compare with int keys.
        Id->setData(Row.Id, Qt::EditRole);
        Model->appendRow({Id, new QStandardItem(QString::fromUtf8(Row.Token)),
                          new QStandardItem(QString::fromUtf8(Row.Description))});
    }
    return Model;
}

// Number and date texts in the tests are German, as in "2,5". The default locale is global to the
// process, so the old one is kept and put back after each test.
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

// A serial counts days from 30.12.1899, with the time as a fraction: 31.12.1899 is 1.0, and 18:00
// adds 18/24 = 0.75. Zero is reserved for "no date" in both directions, and a number far beyond
// the calendar gives an invalid value.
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
    // Without decimals the value is an int, not a double that happens to be whole.
    EXPECT_EQ(Edit.Value().typeId(), QMetaType::Int);
    EXPECT_EQ(Edit.text(), QStringLiteral("5"));
    EXPECT_TRUE(Log->isEmpty());

    Edit.show();
    Edit.setFocus();
    // One press of Delete empties the editor, whatever the cursor position or selection.
    QTest::keyClick(&Edit, Qt::Key_Delete);
    EXPECT_TRUE(Edit.IsNull());
    EXPECT_EQ(Edit.text(), QString());
    QTest::keyClicks(&Edit, QStringLiteral("42"));
    EXPECT_EQ(Edit.Value(), QVariant(42));
    QTest::keyClick(&Edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&Edit, Qt::Key_Backspace);
    EXPECT_TRUE(Edit.IsNull());
    QTest::keyClicks(&Edit, QStringLiteral("42"));
    // Each keystroke that changes the number is reported: Delete gives null, "42" gives 4 and then
    // 42, emptying by Ctrl+A and Backspace gives null again, and the second "42" repeats the pair.
    // The SetValue(5) before is missing because it came from code.
    EXPECT_EQ(*Log, QVariantList({QVariant(), 4, 42, QVariant(), 4, 42}));

    // A value that is not a number is no value.
    Edit.SetValue(QStringLiteral("abc"));
    EXPECT_TRUE(Edit.IsNull());
    Edit.SetValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(Edit.IsNull());
}

// The first step up from an empty editor gives the minimum itself, 1 and not 2. A value set from
// code is held to the range as well: 200000 becomes 99999.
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
    // Two is the largest number of decimals shown: 3.456 is rounded to "3,46", while 2.0 appears
    // as "2" without a comma.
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

// Delete is blocked for two different reasons: three editors are read-only, and Kept is editable
// but has clearing by Delete switched off.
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
    // The editors have different Qt base classes, so they are gathered as QWidget and their value
    // is reached through KestrelValueEditor.
    for (QWidget* Editor : std::initializer_list<QWidget*>{&ReadOnly, &Kept, &Combo, &Date}) {
        QTest::keyClick(Editor, Qt::Key_Delete);
        EXPECT_FALSE(KestrelVarIsNull(KestrelValueEditor(Editor)->Value()))
            << Editor->metaObject()->className();
    }
    // Setting null through the editor's own method is refused too, not just the key.
    Date.ChooseNull();
    EXPECT_FALSE(Date.IsNull());
}

TEST_F(TKestrelEditorsTest, LookupEditShowsTheListTextOfTheKeyAndClearsOnDelete) {
    const auto Grades = GradeTable();
    TKestrelLookupEdit Edit;
    // The key column is not among the listed fields, so the list hides column 0 while the value
    // still comes from it.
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
    // Two reports only: the deletion and the choice by typing. "3" is taken at once because no
    // other token in this table begins with it.
    EXPECT_EQ(*Log, QVariantList({QVariant(), 13}));
}

// A row may vanish from the table while its key is still stored in a record. The editor must then
// keep the key and show a substitute text, and go back to the normal display once the row returns.
TEST_F(TKestrelEditorsTest, LookupEditKeepsAValueItsFilteredTableNoLongerOffers) {
    const auto Grades = GradeTable();
    TKestrelLookupEdit Edit;
    Edit.SetLookup(Grades.get(), QStringLiteral("ID"), QStringLiteral("Token"));
    Edit.SetDisplayText([](const QVariant& Key) { return QStringLiteral("Note %1").arg(Key.toInt()); });
    Edit.SetValue(14);
    // Setting the lookup a second time must lose neither the value nor the display function.
    Edit.SetLookup(Grades.get(), QStringLiteral("ID"), QStringLiteral("Token"));
    Grades->removeRow(3);
    EXPECT_EQ(Edit.Value(), QVariant(14));
    // No row matches key 14 any more, so nothing is selected and the text moves to the
    // placeholder.
    EXPECT_EQ(Edit.currentIndex(), -1);
    EXPECT_EQ(Edit.placeholderText(), QStringLiteral("Note 14"));
    Grades->appendRow({new QStandardItem(QStringLiteral("14")), new QStandardItem(QStringLiteral("4"))});
    // The appended row first carries "14" as a string; this replaces it with the int key. Three
    // rows were left after the removal, so the new one has index 3.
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
    // Called directly, since a read-only editor has to refuse its list from code as well as from
    // the mouse.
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
    // One entry has the value 0, so an editor that treated null as 0 would show "Mahnung" here
    // instead of nothing.
    EXPECT_EQ(Combo.currentIndex(), -1);
    Combo.SetValue(1);
    EXPECT_EQ(Combo.currentText(), QStringLiteral("Nachmahnung"));
    Combo.show();
    Combo.setFocus();
    // Moves from the entry with value 1 to the one with value 2; this is the first logged change,
    // as the value before it was set from code.
    QTest::keyClick(&Combo, Qt::Key_Down);
    EXPECT_EQ(Combo.Value(), QVariant(2));
    QTest::keyClick(&Combo, Qt::Key_Delete);
    EXPECT_EQ(Combo.currentIndex(), -1);
    EXPECT_EQ(*Log, QVariantList({2, QVariant()}));
    // The double 0.0 finds the entry stored as int 0, so values are matched by number and not by
    // type, whereas null matches nothing.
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
    // Only Delete is reported; setting the value and cutting off its time are not.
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
    // Focus can be moved and queried reliably only in an active window, hence the stop if it does
    // not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    ASSERT_TRUE(Edit->IsNull());
    const struct {
        Qt::KeyboardModifiers Modifiers;
        QWidget* Reached;
    } Cases[] = {{Qt::NoModifier, After}, {Qt::ShiftModifier, Before}};
    // The focus is put back on the empty editor before each key, so the two directions are tested
    // independently.
    for (const auto& Case : Cases) {
        Edit->setFocus();
        QTest::keyClick(Edit, Qt::Key_Tab, Case.Modifiers);
        EXPECT_EQ(QApplication::focusWidget(), Case.Reached) << Case.Modifiers;
    }
}

TEST_F(TKestrelEditorsTest, DateEditWithTimeKeepsTheTimeAndOffersTodayAndClear) {
    TKestrelDateEdit Edit;
    // Comes before the value: in an editor without time the 0.75 for 18:00 would be dropped.
    Edit.SetWithTime(true);
    Edit.SetDateTimeValue(QDateTime(QDate(2024, 2, 29), QTime(18, 0)));
    EXPECT_EQ(Edit.Value(), QVariant(45351.75));
    EXPECT_EQ(Edit.text(), QStringLiteral("29.02.2024 18:00"));

    // Recording starts after the initial value, so the count at the end covers the later choices
    // only.
    QVariantList* Log = Record(Edit);
    auto* Today = Edit.calendarWidget()->findChild<QPushButton*>(QStringLiteral("TodayButton"));
    auto* Clear = Edit.calendarWidget()->findChild<QPushButton*>(QStringLiteral("ClearButton"));
    ASSERT_TRUE(Today && Clear);
    EXPECT_EQ(Today->text(), QStringLiteral("Heute"));
    EXPECT_EQ(Clear->text(), QStringLiteral("Löschen"));
    Edit.show();
    Edit.setFocus();
    Edit.ChooseNull();
    // F4 opens the calendar, as a user would, and does not count as a choice.
    QTest::keyClick(&Edit, Qt::Key_F4);
    EXPECT_TRUE(Edit.calendarWidget()->isVisible());
    // An empty editor's calendar shows today without choosing it.
    EXPECT_EQ(Edit.calendarWidget()->selectedDate(), QDate::currentDate());
    EXPECT_TRUE(Edit.IsNull());
    KestrelInput::Click(Today);
    EXPECT_EQ(Edit.DateTimeValue().date(), QDate::currentDate());
    EXPECT_FALSE(Edit.calendarWidget()->isVisible());
    // The calendar closed with the choice: the teacher opens it again for "Löschen".
    QTest::keyClick(&Edit, Qt::Key_F4);
    KestrelInput::Click(Clear);
    EXPECT_TRUE(Edit.IsNull());
    // The three reports are ChooseNull, the today button and the clear button. Opening the
    // calendar adds none, even though it shows a day.
    EXPECT_EQ(Log->size(), 3);
    EXPECT_TRUE(KestrelVarIsNull(Log->last()));
}

TEST(KestrelCreateEditor, BuildsTheEditorOfEachKind) {
    QWidget Parent;
    TKestrelEditorProperties Properties;
    // Properties left at their default kind ask for no editor, so null is a regular result and
    // callers have to expect it.
    EXPECT_EQ(KestrelCreateEditor(Properties, &Parent), nullptr);
    Properties.Kind = TKestrelEditorKind::ekText;
    EXPECT_NE(qobject_cast<QLineEdit*>(KestrelCreateEditor(Properties, &Parent)), nullptr);

    Properties.Kind = TKestrelEditorKind::ekSpin;
    // Setting decimals is what turns the number editor into one for doubles.
    Properties.Decimals = 2;
    Properties.Minimum = 1.0;
    Properties.Maximum = 6.0;
    auto* Spin = qobject_cast<TKestrelSpinEdit*>(KestrelCreateEditor(Properties, &Parent));
    ASSERT_NE(Spin, nullptr);
    EXPECT_TRUE(Spin->IsFloat());
    EXPECT_EQ(Spin->minimum(), 1.0);
    // A minimum of 1.0 must not become the starting value; a new editor is empty.
    EXPECT_TRUE(Spin->IsNull());

    Properties.Kind = TKestrelEditorKind::ekDate;
    Properties.WithTime = true;
    Properties.ClearOnDelete = false;
    auto* Date = qobject_cast<TKestrelDateEdit*>(KestrelCreateEditor(Properties, &Parent));
    ASSERT_NE(Date, nullptr);
    EXPECT_TRUE(Date->WithTime());
    EXPECT_FALSE(Date->ClearOnDelete());
    // The editor belongs to the parent it was given, which deletes it.
    EXPECT_EQ(Date->parent(), &Parent);
}

namespace {

// A window with a text field in front of the editor and one after it, shown and active.
template <class TEditor>
struct TEditorWindow {
    // Declared first because the other members are created as its children; its destructor deletes
    // them, so nothing here needs freeing.
    QWidget Window;
    QLineEdit* Before = new QLineEdit(&Window);
    TEditor* Editor = new TEditor(&Window);
    QLineEdit* After = new QLineEdit(&Window);

    // The layout order also puts the editor between two other stops, so Tab has somewhere to go.
    // EXPECT is used because the ASSERT macros contain a return that a constructor does not allow.
    TEditorWindow() {
        auto* Layout = new QVBoxLayout(&Window);
        Layout->addWidget(Before);
        Layout->addWidget(Editor);
        Layout->addWidget(After);
        Window.show();
        QApplication::setActiveWindow(&Window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
    }
};

}  // namespace

// Runs the shared list of typed texts with two ways of entering them, on an empty and on a filled
// editor, since leftovers of the old date could mix with the new text.
TEST_F(TKestrelEditorsTest, DateEditStoresWhatIsTypedFromAnEmptyOrAFilledEditor) {
    const QDate Filled(2026, 1, 22);
    for (const TDateEntry Entry : {TDateEntry::Tab, TDateEntry::CtrlA}) {
        for (const bool StartsEmpty : {true, false}) {
            for (const TTypedDateCase& Case : TypedDateCases()) {
                // A new window per case, so a refusal, its red frame or the focus cannot carry
                // over.
                TEditorWindow<TKestrelDateEdit> Form;
                TKestrelDateEdit& Edit = *Form.Editor;
                const QDate Start = StartsEmpty ? QDate() : Filled;
                Edit.SetDateValue(Start);
                // Created after the start date is set; one entry then means that the typed date
                // was reported as a whole and not key by key.
                QVariantList* Log = Record(Edit);
                const QString Typed = QString::fromUtf8(Case.Typed);
                TypeDate(Edit, Typed, Entry);
                const std::string Where = Typed.toStdString() + (StartsEmpty ? " (leer)" : " (gefüllt)") +
                                          (Entry == TDateEntry::Tab ? " Tab" : " Strg+A");
                if (Case.Expected.isValid()) {
                    EXPECT_EQ(Edit.DateValue(), Case.Expected) << Where;
                    EXPECT_EQ(Edit.text(), Case.Expected.toString(QStringLiteral("dd.MM.yyyy"))) << Where;
                    EXPECT_FALSE(Edit.InputRefused()) << Where;
                    EXPECT_EQ(Log->size(), 1) << Where;
                } else {
                    // Refused where it was typed: the text stays, framed red and explained.
                    EXPECT_EQ(Edit.DateValue(), Start) << Where;
                    EXPECT_TRUE(Edit.InputRefused()) << Where;
                    EXPECT_EQ(Edit.text(), Typed) << Where;
                    EXPECT_TRUE(Edit.toolTip().contains(Typed)) << Where;
                    EXPECT_TRUE(Edit.styleSheet().contains(QStringLiteral("border"))) << Where;
                    EXPECT_TRUE(Log->isEmpty()) << Where;
                    // Enter keeps a refused date in front of the teacher.
                    if (Entry == TDateEntry::CtrlA) {
                        EXPECT_EQ(QApplication::focusWidget(), &Edit) << Where;
                    }
                }
            }
        }
    }
}

// Escape ends the refusal and shows the stored date again without a report. Emptying the text is
// different from typing nonsense: it is accepted as null when the editor is left, and that is the
// single entry in the log.
TEST_F(TKestrelEditorsTest, DateEditEscBringsBackTheValueAndAnEmptiedTextClearsIt) {
    TEditorWindow<TKestrelDateEdit> Form;
    TKestrelDateEdit& Edit = *Form.Editor;
    Edit.SetDateValue(QDate(2026, 1, 30));
    QVariantList* Log = Record(Edit);
    TypeDate(Edit, QStringLiteral("31.02."), TDateEntry::CtrlA);
    ASSERT_TRUE(Edit.InputRefused());
    QTest::keyClick(&Edit, Qt::Key_Escape);
    EXPECT_FALSE(Edit.InputRefused());
    EXPECT_EQ(Edit.text(), QStringLiteral("30.01.2026"));
    QTest::keyClick(&Edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&Edit, Qt::Key_Backspace);
    QTest::keyClick(&Edit, Qt::Key_Tab);
    EXPECT_TRUE(Edit.IsNull());
    EXPECT_EQ(Edit.text(), QStringLiteral("-"));
    EXPECT_EQ(*Log, QVariantList({QVariant()}));
}

TEST_F(TKestrelEditorsTest, DateEditCalendarShowsEveryDayOfTheMonthAboveItsButtons) {
    TEditorWindow<TKestrelDateEdit> Form;
    TKestrelDateEdit& Edit = *Form.Editor;
    // Both months need six week rows (Monday first).
    for (const QDate Month : {QDate(2026, 3, 1), QDate(2027, 1, 1)}) {
        Edit.SetDateValue(Month);
        Edit.setFocus();
        QTest::keyClick(&Edit, Qt::Key_F4);
        QCalendarWidget* Calendar = Edit.calendarWidget();
        ASSERT_TRUE(Calendar->isVisible());
        // This is the name Qt gives the day table inside QCalendarWidget; the class has no public
        // access to it.
        auto* Days = Calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        ASSERT_NE(Days, nullptr);
        auto* Today = Calendar->findChild<QPushButton*>(QStringLiteral("TodayButton"));
        // Table and button are both mapped to the calendar's coordinates, as their own positions
        // may refer to different parents.
        const QPoint DaysBottom = Days->mapTo(Calendar, QPoint(0, Days->height()));
        EXPECT_LE(DaysBottom.y(), Today->mapTo(Calendar, QPoint(0, 0)).y());
        const int Rows = Days->model()->rowCount();
        for (int Row = 0; Row < Rows; ++Row) {
            const QRect Cell = Days->visualRect(Days->model()->index(Row, 0));
            // A cell lower than the font would cut off its number, and one reaching below the
            // viewport would hide its row.
            EXPECT_GE(Cell.height(), Days->fontMetrics().height()) << Row;
            EXPECT_LE(Cell.bottom(), Days->viewport()->height()) << Row;
        }
        // The last day can be picked with the keyboard.
        QTest::keyClick(Days, Qt::Key_End);
        QTest::keyClick(Days, Qt::Key_Return);
        EXPECT_FALSE(Calendar->isVisible());
        // The value starts on the first of the month, so only a real pick can produce the last
        // day, 31 March or 31 January.
        EXPECT_EQ(Edit.DateValue(), QDate(Month.year(), Month.month(), Month.daysInMonth()));
    }
}

TEST_F(TKestrelEditorsTest, LookupEditTakesTheWholeTypedTokenWithoutATimingATeacherCanFeel) {
    // A marks class's and a points class's grades, each with the fill-in tokens, as the grade filter
    // offers them.
    const QStringList Fill = {"tg", "b", "ne", "nb"};
    QStringList Marks;
    // Gives "1+", "1", "1-" and so on up to "5-". "6" follows without variants, so nothing longer
    // begins with it.
    for (int Mark = 1; Mark <= 5; ++Mark) {
        Marks << QStringLiteral("%1+").arg(Mark) << QString::number(Mark) << QStringLiteral("%1-").arg(Mark);
    }
    Marks << QStringLiteral("6") << Fill;
    QStringList Points;
    for (int Point = 0; Point <= 15; ++Point) {
        Points << QString::number(Point);
    }
    Points << Fill;
    // Keys are 100 plus the row, so a row number taken for a key would not match: "3" is row 7
    // among the marks and has key 107.
    const auto TableOf = [](const QStringList& Tokens) {
        auto Model = std::make_unique<QStandardItemModel>(0, 2);
        Model->setHeaderData(0, Qt::Horizontal, QStringLiteral("ID"), Qt::UserRole);
        Model->setHeaderData(1, Qt::Horizontal, QStringLiteral("Token"), Qt::UserRole);
        for (int Row = 0; Row < Tokens.size(); ++Row) {
            auto* Id = new QStandardItem;
            Id->setData(100 + Row, Qt::EditRole);
            Model->appendRow({Id, new QStandardItem(Tokens[Row])});
        }
        return Model;
    };
    const auto MarksTable = TableOf(Marks);
    const auto PointsTable = TableOf(Points);
    // How the pause decides: "4-" typed quickly is one token, but after 1500 ms the "4" is already
    // stored and the "-" alone fits nothing, so "4" remains. Likewise "17" in points is refused
    // when typed quickly, as there is no 17, while with a long pause "1" and then "7" are taken,
    // leaving "7". "NB" finds "nb", so case does not matter.
    const struct {
        bool InPoints;
        const char* Typed;
        int PauseMs;
        // The token stored; none means the old value stays and the typing is refused. After a pause
        // of a second the next character starts a token of its own.
        const char* Stored;
    } Cases[] = {
        {false, "4-", 200, "4-"},   {false, "4-", 1500, "4"},    {false, "4", 1500, "4"},
        {false, "2+", 200, "2+"},   {false, "6", 200, "6"},      {false, "nb", 200, "nb"},
        {false, "NB", 200, "nb"},   {false, "nb", 1500, "b"},    {false, "b", 200, "b"},
        {false, "x", 200, nullptr}, {false, "n", 1500, nullptr}, {true, "17", 200, nullptr},
        {true, "17", 1500, "7"},    {true, "15", 200, "15"},     {true, "1", 200, "1"},
        {true, "0", 200, "0"},      {true, "ne", 200, "ne"},
    };
    for (const auto& Case : Cases) {
        const QStringList& Tokens = Case.InPoints ? Points : Marks;
        const auto IdOf = [&Tokens](const char* Token) { return QVariant(100 + Tokens.indexOf(Token)); };
        TEditorWindow<TKestrelLookupEdit> Form;
        TKestrelLookupEdit& Edit = *Form.Editor;
        Edit.SetLookup(Case.InPoints ? PointsTable.get() : MarksTable.get(), QStringLiteral("ID"),
                       QStringLiteral("Token"));
        // None of the cases expects "3", so a value that was merely left alone cannot pass for a
        // stored one.
        Edit.SetValue(IdOf("3"));
        Edit.setFocus();
        const QString Typed = QString::fromUtf8(Case.Typed);
        const std::string Where = Typed.toStdString() + " / " + std::to_string(Case.PauseMs) + " ms";
        // A pause after the last character too when there is only one: the pause alone takes it.
        for (int Index = 0; Index < Typed.size(); ++Index) {
            QTest::keyClicks(&Edit, Typed.mid(Index, 1));
            // After the last character of a longer text there is no wait, so that leaving the
            // editor has to complete the token.
            if (Index + 1 < Typed.size() || Typed.size() == 1) {
                QTest::qWait(Case.PauseMs);
            }
        }
        // Leaving the editor takes what is still waiting.
        QTest::keyClick(&Edit, Qt::Key_Tab);
        if (Case.Stored) {
            EXPECT_EQ(Edit.Value(), IdOf(Case.Stored)) << Where;
            EXPECT_EQ(Edit.currentText(), QString::fromUtf8(Case.Stored)) << Where;
        } else {
            EXPECT_EQ(Edit.Value(), IdOf("3")) << Where;
            EXPECT_TRUE(Edit.InputRefused()) << Where;
            // The last character is what both kinds of refusal have in common, whether the whole
            // text or only its end was rejected.
            EXPECT_TRUE(Edit.toolTip().contains(Typed.right(1))) << Where;
        }
    }
}

TEST_F(TKestrelEditorsTest, LookupEditEscDropsTheTypingAndThenTheChosenValue) {
    const auto Grades = GradeTable();
    TEditorWindow<TKestrelLookupEdit> Form;
    TKestrelLookupEdit& Edit = *Form.Editor;
    Edit.SetLookup(Grades.get(), QStringLiteral("ID"), QStringLiteral("Token"));
    Edit.SetValue(13);
    QVariantList* Log = Record(Edit);
    Edit.setFocus();
    QTest::keyClicks(&Edit, QStringLiteral("2"));
    // "2" could still become "2+": it waits, greyed.
    EXPECT_EQ(Edit.Value(), QVariant(13));
    EXPECT_EQ(Edit.placeholderText(), QStringLiteral("2"));
    QTest::keyClick(&Edit, Qt::Key_Escape);
    EXPECT_EQ(Edit.currentText(), QStringLiteral("3"));
    // Nothing longer begins with "2+", so it is taken immediately without waiting for a pause.
    QTest::keyClicks(&Edit, QStringLiteral("2+"));
    EXPECT_EQ(Edit.Value(), QVariant(12));
    // With no typing pending, Escape now takes back the choice itself and restores 13. This is a
    // change of value and is reported, unlike the first Escape, which only dropped the waiting
    // "2".
    QTest::keyClick(&Edit, Qt::Key_Escape);
    EXPECT_EQ(Edit.Value(), QVariant(13));
    EXPECT_EQ(*Log, QVariantList({12, 13}));
}
