/*
 * Checks what a screen reader and a keyboard user get from the main window: names of controls,
 * shortcuts of commands, names of grid cells, announcements on moving, and the order of the Tab
 * key. Each test opens a sample file and switches between the students and subjects views with F9
 * and F10, then asks Qt's accessibility interfaces or the shared walking helpers. Expected texts
 * are mostly taken from the grids' own models, so they hold for whatever the sample contains.
 */
#include "../forms/KestrelInput.h"
#include "AppInput.h"
#include "AppTestEnv.h"

#include "../forms/KestrelAccessibilityWalk.h"
#include "KestrelGridView.h"
#include "KestrelPageControl.h"
#include "KestrelRibbon.h"
#include "fAboutDialog.h"
#include "fStudentsView.h"
#include "fSubjectsView.h"
#include "uCoursesGridModel.h"
#include "uGlobals.h"
#include "uProject.h"

#include <QAccessibleTableCellInterface>
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

class MainWindowAccessibility : public MainFormTest {
protected:
    void Open() {
        const QString Name = Path(QStringLiteral("Klasse.qvb7"));
        {
            // The project is released at the end of this block, before the application opens the
            // file it wrote.
            const TProjectPtr Project = KestrelMakeOwned<TMyAlbatrosProject>();
            GenerateSampleData(*Project, 12, 7);
            Project->SaveFile(Name);
        }
        Start({Name});
        ASSERT_NE(CurrentProject(), nullptr);
    }
    // What a screen reader says of a cell of a grid: its name and its description.
    static QAccessibleInterface* Cell(QTableView* Grid, int Row, int Column) {
        // Gives null when the grid offers no table interface. Row and column are those of the
        // grid's model, so the tests can compare a cell with the model's text at the same place.
        auto* Table = QAccessible::queryAccessibleInterface(Grid)->tableInterface();
        return Table ? Table->cellAt(Row, Column) : nullptr;
    }
};

TEST_F(MainWindowAccessibility, EveryViewAndPageNamesAllItsControls) {
    Open();
    // The names of the controls found are joined to one string and compared with an empty one, so
    // that a failure prints which controls lack a name; the text behind it tells the place.
    EXPECT_EQ(KestrelUnnamedControls(Form.get()).join(u'|').toStdString(), "") << "Willkommen";
    AppInput::Press(*Form, Qt::Key_F9);
    auto* Students = dynamic_cast<TStudentsView*>(LiveView(TMyAlbatrosViews::viewStudents));
    ASSERT_NE(Students, nullptr);
    for (int Page = 0; Page < Students->PageControl()->count(); ++Page) {
        // Each page is brought to the front before the walk, so that its controls are shown when
        // they are examined.
        KestrelInput::ClickPage(*Students->PageControl(), Students->PageControl()->widget(Page));
        EXPECT_EQ(KestrelUnnamedControls(Form.get()).join(u'|').toStdString(), "")
            << Students->PageControl()->tabText(Page).toStdString();
        EXPECT_EQ(KestrelUnlinkedLabels(Form.get()).join(u'|').toStdString(), "");
    }
    AppInput::Press(*Form, Qt::Key_F10);
    EXPECT_EQ(KestrelUnnamedControls(Form.get()).join(u'|').toStdString(), "") << "Fächer";
    auto* Menu = Form->findChild<TKestrelApplicationMenu*>();
    ASSERT_NE(Menu, nullptr);
    // The menu is shown only for the walk and hidden again, so that it does not cover or block
    // what follows.
    Menu->show();
    EXPECT_EQ(KestrelUnnamedControls(Menu).join(u'|').toStdString(), "") << "Datei";
    Menu->hide();
    TAboutDialog About(Form.get());
    // Opened with show() and not as a modal dialog, since a modal call would not return for the
    // check below.
    About.show();
    EXPECT_EQ(KestrelUnnamedControls(&About).join(u'|').toStdString(), "") << "Version";
}

// A ribbon command is spoken on one line without its mnemonic, and tells its shortcut.
TEST_F(MainWindowAccessibility, RibbonCommandsTellTheirNameAndShortcut) {
    Open();
    AppInput::Press(*Form, Qt::Key_F9);
    // Name and description are compared in full, so a leftover mnemonic mark or a line break in a
    // caption fails the test. The last command has a description of its own, which names its key
    // in the sentence and not after the usual prefix.
    const struct {
        QAction* Command;
        const char* Name;
        const char* Description;
    } Cases[] = {
        {Form->StudentsViewCommand, "Schüler anzeigen", "Tastenkürzel: F9"},
        {Form->SubjectsViewCommand, "Fächer anzeigen", "Tastenkürzel: F10"},
        {Form->GotoNextCommand, "Nächster Datensatz", "Tastenkürzel: Strg+Bild abwärts"},
        // Without more to say Qt describes it by its tooltip, the caption.
        {Form->GotoFirstCommand, "Erster Datensatz", "Tastenkürzel: Alt+Pos1"},
        {Form->NextMissingGradeCommand, "Nächste fehlende Note",
         "Springt zum nächsten Kurs, dessen sichtbare Note noch fehlt (F3)"},
    };
    for (const auto& Case : Cases) {
        QToolButton* Button = nullptr;
        for (QToolButton* Candidate : Form->findChildren<QToolButton*>()) {
            // Only a visible button counts, because an action can have further buttons on ribbon
            // pages that are not shown.
            if (Candidate->defaultAction() == Case.Command && Candidate->isVisible()) {
                Button = Candidate;
            }
        }
        ASSERT_NE(Button, nullptr) << Case.Name;
        QAccessibleInterface* Interface = QAccessible::queryAccessibleInterface(Button);
        EXPECT_EQ(Interface->text(QAccessible::Name).toStdString(), Case.Name);
        EXPECT_EQ(Interface->text(QAccessible::Description).toStdString(), Case.Description);
    }
}

// The lists say whose row a cell is in: the student in the list and in the subjects view's grid,
// the subject in the students view's grid.
TEST_F(MainWindowAccessibility, CellsNameTheirPupilOrSubjectAndColumn) {
    Open();
    AppInput::Press(*Form, Qt::Key_F9);
    auto* Students = dynamic_cast<TStudentsView*>(LiveView(TMyAlbatrosViews::viewStudents));
    ASSERT_NE(Students, nullptr);
    QTableView* List = Students->StudentsGridView();
    // Reads the text from the model, which is what the grid displays, so the accessible name is
    // checked against an independent source.
    const auto Text = [](QTableView* Grid, int Row, int Column) {
        return Grid->model()->index(Row, Column).data().toString();
    };
    const QString Pupil = Text(List, 0, 2) + u' ' + Text(List, 0, 3);
    EXPECT_EQ(Cell(List, 0, 1)->text(QAccessible::Name),
              Pupil + QStringLiteral(" – Klasse: ") + Text(List, 0, 1));
    // The model holds a date, which as plain text would read 2010-05-03; the cell must be spoken
    // as it is displayed, 03.05.2010, so the date is formatted here.
    const QString Birthday =
        List->model()->index(0, 4).data().toDate().toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(Cell(List, 0, 4)->text(QAccessible::Name),
              Pupil + QStringLiteral(" – Geburtsdatum: ") + Birthday);
    // Only the beginning is compared, up to the caption, because the grade that follows depends on
    // the sample.
    TKestrelGridView* Courses = Students->AchievementsGridView();
    EXPECT_TRUE(Cell(Courses, 0, 8)
                    ->text(QAccessible::Name)
                    .startsWith(Text(Courses, 0, 1) + QStringLiteral(" – Note 1: ")));

    AppInput::Press(*Form, Qt::Key_F10);
    auto* Subjects = dynamic_cast<TSubjectsView*>(LiveView(TMyAlbatrosViews::viewSubjects));
    ASSERT_NE(Subjects, nullptr);
    Courses = Subjects->AchievementsGridView();
    // The two parts of the name are in the opposite columns to those of the students list, so
    // column 3 comes before column 2 to give the same order of names.
    const QString Student = Text(Courses, 0, 3) + u' ' + Text(Courses, 0, 2);
    EXPECT_TRUE(Cell(Courses, 0, 14)->text(QAccessible::Name).startsWith(Student + QStringLiteral(" – ")))
        << Cell(Courses, 0, 14)->text(QAccessible::Name).toStdString();
    // Without a grade-type filter nothing can be edited, and a screen reader is told so.
    EXPECT_EQ(Cell(Courses, 0, 14)->text(QAccessible::Description), QStringLiteral("schreibgeschützt"));
}

// Moving to another student or subject with the keyboard gives the view's grids the new one as their
// description, which a screen reader is told of (the accessibility walk listens to the bus for it).
TEST_F(MainWindowAccessibility, AnotherStudentOrSubjectIsAnnounced) {
    Open();
    AppInput::Press(*Form, Qt::Key_F9);
    auto* Students = dynamic_cast<TStudentsView*>(LiveView(TMyAlbatrosViews::viewStudents));
    ASSERT_NE(Students, nullptr);
    QTableView* List = Students->StudentsGridView();
    List->setFocus();
    // The name is kept as text, because the current student is another one after the key stroke.
    const QString First = Students->CurrentStudent()->ViewDisplayName();
    EXPECT_EQ(List->accessibleDescription(), First);
    QTest::keyClick(List, Qt::Key_Down);
    const QString Second = Students->CurrentStudent()->ViewDisplayName();
    // If the key had not moved to another student, the descriptions below would match without any
    // change having been announced, so the test ends here in that case.
    ASSERT_NE(Second, First);
    // The list's type is spelled out because the three grids have to meet in their common base
    // class.
    for (QWidget* Grid : std::initializer_list<QWidget*>{List, Students->AchievementsGridView(),
                                                         Students->CertificateCommentsGridView()}) {
        EXPECT_EQ(Grid->accessibleDescription(), Second) << Grid->objectName().toStdString();
    }

    AppInput::Press(*Form, Qt::Key_F10);
    auto* Subjects = dynamic_cast<TSubjectsView*>(LiveView(TMyAlbatrosViews::viewSubjects));
    ASSERT_NE(Subjects, nullptr);
    Subjects->SubjectsGridView()->setFocus();
    QTest::keyClick(Subjects->SubjectsGridView(), Qt::Key_Down);
    // The expected subject is read from the cell the cursor reached, and the subjects list as well
    // as the grid of its courses must carry it.
    const QString Subject = Subjects->SubjectsGridView()->currentIndex().data().toString();
    EXPECT_EQ(Subjects->SubjectsGridView()->accessibleDescription(), Subject);
    EXPECT_EQ(Subjects->AchievementsGridView()->accessibleDescription(), Subject);
}

// Tab leads through the certificate data as it is read: each group from the top, the groups from
// the left.
TEST_F(MainWindowAccessibility, TabFollowsTheReadingOrderOfTheCertificateData) {
    Open();
    AppInput::Press(*Form, Qt::Key_F9);
    auto* Students = dynamic_cast<TStudentsView*>(LiveView(TMyAlbatrosViews::viewStudents));
    ASSERT_NE(Students, nullptr);
    KestrelInput::ClickPage(*Students->PageControl(), Students->CertificateDataSheet());
    // The order of this list is the expectation itself; a field moved on the page has to be moved
    // here too.
    const QStringList Fields = {u"Abschluss1"_s,
                                u"Abschluss1Art"_s,
                                u"Abschluss1Datum"_s,
                                u"Abschluss1Note"_s,
                                u"Abschluss2"_s,
                                u"Abschluss2Art"_s,
                                u"Abschluss2Datum"_s,
                                u"Abschluss2Note"_s,
                                u"Versetzt"_s,
                                u"Versetzungsart"_s,
                                u"ZeugniskonferenzAm"_s,
                                u"Zeugnisdatum"_s,
                                u"Leistungsanforderungen"_s,
                                u"Verhalten"_s,
                                u"Mitarbeit"_s,
                                u"Unterrichtstage"_s,
                                u"Versaeumnisse"_s,
                                u"Fehltage"_s,
                                u"FehltageU"_s,
                                u"Fehlstunden"_s,
                                u"FehlstundenU"_s,
                                u"FehltagePraktikum"_s,
                                u"FehltagePraktikumU"_s};
    QStringList Expected;
    for (const QString& Field : Fields) {
        // Fields without an editor or with a hidden one are left out, since Tab cannot reach them;
        // the others keep their order.
        if (QWidget* Editor = Students->CertificateEditor(Field);
            Editor != nullptr && Editor->isVisibleTo(Form.get())) {
            Expected << Field;
        }
    }
    // The walk starts at the first expected field, so the list must not be empty.
    ASSERT_FALSE(Expected.isEmpty());
    // The editor a focused part belongs to (a date editor's buttons, a spin box's text).
    const auto EditorOf = [&](QWidget* Focused) {
        // Climbs from the focused widget through its parents until one bears the name of a field.
        // A widget that belongs to none of them gives an empty string.
        for (QWidget* Widget = Focused; Widget != nullptr; Widget = Widget->parentWidget()) {
            if (Fields.contains(Widget->objectName())) {
                return Widget->objectName();
            }
        }
        return QString();
    };
    // An editor can hold several stops for the Tab key, so four are allowed for each field: 20
    // expected fields give 80.
    const QStringList Visited =
        KestrelTabChain(Students->CertificateEditor(Expected.first()), 4 * Expected.size(), EditorOf);
    // Comparing the joined names catches a wrong order as well as a field that was left out or
    // came twice.
    EXPECT_EQ(Visited.join(u' ').toStdString(), Expected.join(u' ').toStdString());
}

}  // namespace
