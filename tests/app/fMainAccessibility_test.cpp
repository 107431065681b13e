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
#include <QTest>

namespace {

class MainWindowAccessibility : public MainFormTest {
protected:
    void Open() {
        const QString Name = Path(QStringLiteral("Klasse.qvb7"));
        {
            const TProjectPtr Project = KestrelMakeOwned<TMyAlbatrosProject>();
            GenerateSampleData(*Project, 12, 7);
            Project->SaveFile(Name);
        }
        Start({Name});
        ASSERT_NE(CurrentProject(), nullptr);
    }
    // What a screen reader says of a cell of a grid: its name and its description.
    static QAccessibleInterface* Cell(QTableView* Grid, int Row, int Column) {
        auto* Table = QAccessible::queryAccessibleInterface(Grid)->tableInterface();
        return Table ? Table->cellAt(Row, Column) : nullptr;
    }
};

TEST_F(MainWindowAccessibility, EveryViewAndPageNamesAllItsControls) {
    Open();
    EXPECT_EQ(KestrelUnnamedControls(Form.get()).join(u'|').toStdString(), "") << "Willkommen";
    Form->ShowStudents();
    auto* Students = dynamic_cast<TStudentsView*>(LiveView(TMyAlbatrosViews::viewStudents));
    ASSERT_NE(Students, nullptr);
    for (int Page = 0; Page < Students->PageControl()->count(); ++Page) {
        Students->PageControl()->setCurrentIndex(Page);
        EXPECT_EQ(KestrelUnnamedControls(Form.get()).join(u'|').toStdString(), "")
            << Students->PageControl()->tabText(Page).toStdString();
        EXPECT_EQ(KestrelUnlinkedLabels(Form.get()).join(u'|').toStdString(), "");
    }
    Form->ShowSubjects();
    EXPECT_EQ(KestrelUnnamedControls(Form.get()).join(u'|').toStdString(), "") << "Fächer";
    auto* Menu = Form->findChild<TKestrelApplicationMenu*>();
    ASSERT_NE(Menu, nullptr);
    Menu->show();
    EXPECT_EQ(KestrelUnnamedControls(Menu).join(u'|').toStdString(), "") << "Datei";
    Menu->hide();
    TAboutDialog About(Form.get());
    About.show();
    EXPECT_EQ(KestrelUnnamedControls(&About).join(u'|').toStdString(), "") << "Version";
}

// The lists say whose row a cell is in: the student in the list and in the subjects view's grid,
// the subject in the students view's grid.
TEST_F(MainWindowAccessibility, CellsNameTheirPupilOrSubjectAndColumn) {
    Open();
    Form->ShowStudents();
    auto* Students = dynamic_cast<TStudentsView*>(LiveView(TMyAlbatrosViews::viewStudents));
    ASSERT_NE(Students, nullptr);
    QTableView* List = Students->StudentsGridView();
    const auto Text = [](QTableView* Grid, int Row, int Column) {
        return Grid->model()->index(Row, Column).data().toString();
    };
    const QString Pupil = Text(List, 0, 2) + u' ' + Text(List, 0, 3);
    EXPECT_EQ(Cell(List, 0, 1)->text(QAccessible::Name),
              Pupil + QStringLiteral(" – Klasse: ") + Text(List, 0, 1));
    const QString Birthday =
        List->model()->index(0, 4).data().toDate().toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(Cell(List, 0, 4)->text(QAccessible::Name),
              Pupil + QStringLiteral(" – Geburtsdatum: ") + Birthday);
    TKestrelGridView* Courses = Students->AchievementsGridView();
    EXPECT_TRUE(Cell(Courses, 0, 8)
                    ->text(QAccessible::Name)
                    .startsWith(Text(Courses, 0, 1) + QStringLiteral(" – Note 1: ")));

    Form->ShowSubjects();
    auto* Subjects = dynamic_cast<TSubjectsView*>(LiveView(TMyAlbatrosViews::viewSubjects));
    ASSERT_NE(Subjects, nullptr);
    Courses = Subjects->AchievementsGridView();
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
    Form->ShowStudents();
    auto* Students = dynamic_cast<TStudentsView*>(LiveView(TMyAlbatrosViews::viewStudents));
    ASSERT_NE(Students, nullptr);
    QTableView* List = Students->StudentsGridView();
    List->setFocus();
    const QString First = Students->CurrentStudent()->ViewDisplayName();
    EXPECT_EQ(List->accessibleDescription(), First);
    QTest::keyClick(List, Qt::Key_Down);
    const QString Second = Students->CurrentStudent()->ViewDisplayName();
    ASSERT_NE(Second, First);
    for (QWidget* Grid : std::initializer_list<QWidget*>{List, Students->AchievementsGridView(),
                                                         Students->CertificateCommentsGridView()}) {
        EXPECT_EQ(Grid->accessibleDescription(), Second) << Grid->objectName().toStdString();
    }

    Form->ShowSubjects();
    auto* Subjects = dynamic_cast<TSubjectsView*>(LiveView(TMyAlbatrosViews::viewSubjects));
    ASSERT_NE(Subjects, nullptr);
    Subjects->SubjectsGridView()->setFocus();
    QTest::keyClick(Subjects->SubjectsGridView(), Qt::Key_Down);
    const QString Subject = Subjects->SubjectsGridView()->currentIndex().data().toString();
    EXPECT_EQ(Subjects->SubjectsGridView()->accessibleDescription(), Subject);
    EXPECT_EQ(Subjects->AchievementsGridView()->accessibleDescription(), Subject);
}

}  // namespace
