/*
 * Builds a small project file with known empty grades, opens it in the main form and checks where
 * F3 and the welcome view's link take the user. MakeGaps or FillEveryGrade shapes the data before
 * saving, Open loads it, and a test then works out its own list of expected courses or cells from
 * the opened project. That list is compared, order included, with what is focused after each key
 * press. Working out the list clicks through grid rows, so a test has to set its starting point
 * again afterwards.
 */
#include "../forms/KestrelInput.h"
#include "AppInput.h"
#include "AppTestEnv.h"
#include "KestrelGridView.h"
#include "fStudentsView.h"
#include "fSubjectsView.h"
#include "fWelcomeView.h"
#include "uClasses.h"
#include "uColumns.h"
#include "uCourseGridColumns.h"
#include "uCourses.h"
#include "uCoursesGridModel.h"
#include "uGlobals.h"
#include "uProject.h"
#include "uSampleData.h"
#include "uStudents.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The order is a contract: index 0 is Note1, 1 is Note2, 3 is Note4 and 6 is Endnote2, and callers
// below pair these positions with column names. The pointers lead into the course itself, so
// writing through them changes the course, and they are valid only as long as it lives.
QList<TMyAlbatrosInteger*> AllGrades(TCourse& Course) {
    return {&Course.Note1Id(), &Course.Note2Id(),    &Course.Note3Id(),   &Course.Note4Id(),
            &Course.Note5Id(), &Course.Endnote1Id(), &Course.Endnote2Id()};
}

// Every grade given, then gaps: Note2 in every third course, Note4 (which the sample layout hides)
// in others, and all grades of one student whose class is graded by texts.
void MakeGaps(TMyAlbatrosProject& AProject) {
    // Any id from the catalog will do, since only empty or given matters here. Item(0) requires a
    // catalog with at least one grade.
    const int32_t Grade = AProject.Noten()->Item(0)->AlbatrosId();
    AProject.Classes()->AddClass(9999, u"Text"_s, TGradeTypes::gtFill);
    TStudent* TextGraded = AProject.Students()->Item(2);
    TextGraded->ClassId().SetAsInt(9999);
    // Courses 0, 3, 6 lose Note2, courses 1, 4, 7 lose Note4, and courses 2, 5, 8 stay complete.
    // For the text-graded student the first branch wins whatever the index, so course 4 would lose
    // Note2 instead of Note4 if it were his.
    for (int Index = 0; Index < AProject.Courses()->Count(); ++Index) {
        TCourse& Course = *AProject.Courses()->Item(Index);
        for (TMyAlbatrosInteger* Note : AllGrades(Course)) {
            Note->SetAsInt(Grade);
        }
        if (Index % 3 == 0 || Course.Student() == TextGraded) {
            Course.Note2Id().SetNull();
        } else if (Index % 3 == 1) {
            Course.Note4Id().SetNull();
        }
    }
}

// Leaves no gap at all, either as the state to test or as a base into which a test cuts its own
// gaps.
void FillEveryGrade(TMyAlbatrosProject& AProject) {
    const int32_t Grade = AProject.Noten()->Item(0)->AlbatrosId();
    for (int Index = 0; Index < AProject.Courses()->Count(); ++Index) {
        for (TMyAlbatrosInteger* Note : AllGrades(*AProject.Courses()->Item(Index))) {
            Note->SetAsInt(Grade);
        }
    }
}

class MissingGrades : public MainFormTest {
protected:
    // Adjust runs on the generated project before it is saved, so the form meets the gaps as data
    // read from a file and not as edits.
    void Open(const std::function<void(TMyAlbatrosProject&)>& Adjust) {
        const QString Name = Path(u"Noten.qvb7"_s);
        {
            // The inner block releases the generated project before the form starts; from then on
            // CurrentProject() is the one to ask, and pointers taken inside Adjust must not be
            // kept.
            const TProjectPtr Project = KestrelMakeOwned<TMyAlbatrosProject>();
            GenerateSampleData(*Project, 8, 5);
            Adjust(*Project);
            Project->SaveFile(Name);
        }
        Start({Name});
        ASSERT_NE(CurrentProject(), nullptr);
    }

    // Looked up anew on each call, because the live view changes during a test. The result is null
    // when the students view is not the live one, hence the checks before its first use.
    TStudentsView* Students() const {
        return dynamic_cast<TStudentsView*>(LiveView(TMyAlbatrosViews::viewStudents));
    }
    // Needs the students view to be live, as the pointer is used unchecked.
    const TCourse* CurrentCourse() const { return Students()->FocusedCourse(); }

    // Counted directly from the file: the students in the list's order, each one's courses in file
    // order, a course once when a grade the layout shows is empty; texts-graded classes show none.
    QList<const TCourse*> ExpectedCourses() const {
        // Clicks each student in turn and reads the current one back, so the result follows the
        // list's sorting and not the file's order. As a side effect the list stays on its last
        // row.
        const TMyAlbatrosProject& Project = *CurrentProject();
        const TColumns& Layout = *Project.Options()->Columns();
        const QAbstractItemModel* List = Students()->StudentsGridView()->model();
        QList<const TCourse*> Expected;
        for (int Row = 0; Row < List->rowCount(); ++Row) {
            KestrelInput::ClickCell(*Students()->StudentsGridView(), List->index(Row, 2));
            const TStudent* Student = Students()->CurrentStudent();
            const TClass* Class = Project.Classes()->Find(Student->ClassId().Value());
            // A student whose class is not found is still counted; only a class that was found and
            // is graded by texts is passed over.
            if (Class != nullptr && Class->GradeType() == TGradeTypes::gtFill) {
                continue;
            }
            // This list is released after each student, while Expected keeps the addresses of its
            // courses. The tests only compare those addresses.
            const TKestrelOwned<TCourses> Courses = Project.CoursesByStudent(Student->AlbatrosId().Value());
            for (int Index = 0; Index < Courses->Count(); ++Index) {
                TCourse& Course = *Courses->Item(Index);
                // Must keep the order of AllGrades, because one index picks both the column name
                // and the grade.
                const QStringList Fields = {u"Note1"_s, u"Note2"_s,    u"Note3"_s,   u"Note4"_s,
                                            u"Note5"_s, u"Endnote1"_s, u"Endnote2"_s};
                const QList<TMyAlbatrosInteger*> Grades = AllGrades(Course);
                for (int Field = 0; Field < Fields.size(); ++Field) {
                    // An empty Note4 in a hidden column does not count. Leaving the loop at the
                    // first hit keeps a course with two gaps from being listed twice.
                    if (Grades[Field]->IsNull() && Layout.IsVisible(Fields[Field])) {
                        Expected << &Course;
                        break;
                    }
                }
            }
        }
        return Expected;
    }
};

}  // namespace

TEST_F(MissingGrades, TheWelcomeLinkAndF3VisitEveryCourseWithAMissingShownGradeOnceInGridOrder) {
    Open(MakeGaps);
    // The courses to expect are counted through the students list, which leaves it on its last
    // student; the welcome view's link then has to start from the top itself.
    AppInput::Press(*Form, Qt::Key_F9);
    ASSERT_NE(Students(), nullptr);
    const QList<const TCourse*> Expected = ExpectedCourses();
    // With too few courses a wrong order or a stuck cursor could go unnoticed.
    ASSERT_GT(Expected.size(), 3);
    AppInput::ClickRibbon(*Form, Form->WelcomeViewCommand);
    auto* Welcome = dynamic_cast<TWelcomeView*>(LiveView(TMyAlbatrosViews::viewWelcome));
    ASSERT_NE(Welcome, nullptr);
    ASSERT_TRUE(Welcome->MissingGradeLink()->isVisibleTo(Welcome));
    // The link is the label's whole text: a click near its start hits it.
    QLabel* Link = Welcome->MissingGradeLink();
    QTest::mouseClick(Link, Qt::LeftButton, {}, QPoint(Link->contentsRect().left() + 4, Link->height() / 2));
    ASSERT_NE(Students(), nullptr);

    EXPECT_EQ(Form->NextMissingGradeCommand->shortcut(), QKeySequence(Qt::Key_F3));
    // The link has already reached the first course, so it is entered before any key press and F3
    // is pressed one time less than there are courses: for 5 courses, 4 presses.
    QList<const TCourse*> Visited = {CurrentCourse()};
    for (int Press = 1; Press < Expected.size(); ++Press) {
        AppInput::Press(*Form, Qt::Key_F3);
        Visited << CurrentCourse();
    }
    EXPECT_EQ(Visited, Expected);
    // The cell reached is the empty grade itself, and the next F3 starts over.
    const QModelIndex Cell = Students()->AchievementsGridView()->currentIndex();
    // An empty edit value marks the missing grade. The header's user role gives the column's name,
    // which stays the same wherever the column is moved.
    EXPECT_TRUE(Cell.data(Qt::EditRole).isNull());
    EXPECT_EQ(Cell.model()->headerData(Cell.column(), Qt::Horizontal, Qt::UserRole),
              QVariant(u"col_student_course_note2"_s));
    AppInput::Press(*Form, Qt::Key_F3);
    EXPECT_EQ(CurrentCourse(), Expected.first());
    // Jumping between gaps only moves the focus and must not mark the project as changed.
    EXPECT_FALSE(CurrentProject()->Modified());
}

TEST_F(MissingGrades, NothingMissingHidesTheLinkAndF3SaysSo) {
    Open(FillEveryGrade);
    auto* Welcome = dynamic_cast<TWelcomeView*>(LiveView(TMyAlbatrosViews::viewWelcome));
    ASSERT_NE(Welcome, nullptr);
    EXPECT_FALSE(Welcome->MissingGradeLink()->isVisibleTo(Welcome));
    AppInput::Press(*Form, Qt::Key_F9);
    ASSERT_NE(Students(), nullptr);
    AppInput::Press(*Form, Qt::Key_F3);
    EXPECT_EQ(Form->StatusText->text(), u"Es fehlt keine sichtbare Note mehr."_s);
}

TEST_F(MissingGrades, F3InTheSubjectsViewVisitsTheSubjectsCoursesOnceAndWraps) {
    Open(MakeGaps);
    AppInput::Press(*Form, Qt::Key_F10);
    auto* View = dynamic_cast<TSubjectsView*>(LiveView(TMyAlbatrosViews::viewSubjects));
    ASSERT_NE(View, nullptr);
    const TColumns& Layout = *CurrentProject()->Options()->Columns();
    const QAbstractItemModel* Rows = View->AchievementsGridView()->model();
    QList<const TCourse*> Expected;
    // Clicking each row and asking for the focused course gives the courses in the order the grid
    // shows them. Checking positions 1 and 3 is enough, since MakeGaps empties nothing but Note2
    // and Note4.
    for (int Row = 0; Row < Rows->rowCount(); ++Row) {
        KestrelInput::ClickCell(*View->AchievementsGridView(), Rows->index(Row, 0));
        TCourse& Course = *View->FocusedCourse();
        const QList<TMyAlbatrosInteger*> Grades = AllGrades(Course);
        if ((Grades[1]->IsNull() && Layout.IsVisible(u"Note2"_s)) ||
            (Grades[3]->IsNull() && Layout.IsVisible(u"Note4"_s))) {
            Expected << &Course;
        }
    }
    ASSERT_GT(Expected.size(), 1);
    // From the last row, the first F3 wraps to the top.
    KestrelInput::ClickCell(*View->AchievementsGridView(), Rows->index(Rows->rowCount() - 1, 0));
    QList<const TCourse*> Visited;
    // Starts at 0, unlike the test of the welcome link, because the course focused before the
    // first press is not part of the visit.
    for (int Press = 0; Press < Expected.size(); ++Press) {
        AppInput::Press(*Form, Qt::Key_F3);
        Visited << View->FocusedCourse();
    }
    EXPECT_EQ(Visited, Expected);
}

TEST_F(MissingGrades, F3VisitsEveryEmptyShownGradeCellInGridOrderAfterTheFocusedOneAndWrapsOnce) {
    // One student lacks several grades in one course and single grades in others; the rest is given.
    Open([](TMyAlbatrosProject& Project) {
        FillEveryGrade(Project);
        const TStudent& Student = *Project.Students()->Item(0);
        const TKestrelOwned<TCourses> Courses = Project.CoursesByStudent(Student.AlbatrosId().Value());
        for (int Index = 0; Index < Courses->Count(); ++Index) {
            const QList<TMyAlbatrosInteger*> Grades = AllGrades(*Courses->Item(Index));
            for (int Field = 0; Field < Grades.size(); ++Field) {
                // Course 0 loses the fields 0, 3 and 6 (Note1, Note4, Endnote2), course 1 loses 2
                // and 5 (Note3, Endnote1), course 2 loses 1 and 4 (Note2, Note5), and then the
                // pattern repeats. Several gaps in one row show that F3 stops at cells and not
                // just at courses.
                if ((Index + Field) % 3 == 0) {
                    Grades[Field]->SetNull();
                }
            }
        }
    });
    AppInput::Press(*Form, Qt::Key_F9);
    // QApplication::focusWidget() is null without an active window, and the key presses below are
    // sent to that widget.
    QApplication::setActiveWindow(Form.get());
    TStudentsView* View = Students();
    ASSERT_NE(View, nullptr);
    QTableView* List = View->StudentsGridView();
    // The list may be sorted differently from the file, so the student with the gaps is searched
    // by clicking rows until he is the current one.
    for (int Row = 0; Row < List->model()->rowCount(); ++Row) {
        KestrelInput::ClickCell(*List, List->model()->index(Row, 2));
        if (View->CurrentStudent() == CurrentProject()->Students()->Item(0)) {
            break;
        }
    }
    TKestrelGridView* Grid = View->AchievementsGridView();
    // Every empty shown grade cell, row by row, left to right as shown.
    QList<QModelIndex> Expected;
    QList<int> Columns;
    for (int Column = 0; Column < Grid->model()->columnCount(); ++Column) {
        const QString Name = Grid->model()->headerData(Column, Qt::Horizontal, Qt::UserRole).toString();
        if (!Grid->isColumnHidden(Column) && IsMissingGradeColumn(Name)) {
            Columns << Column;
        }
    }
    // Column numbers are logical and stay put when the user moves a column; only the visual index
    // tells what stands further left.
    std::sort(Columns.begin(), Columns.end(), [Grid](int A, int B) {
        return Grid->horizontalHeader()->visualIndex(A) < Grid->horizontalHeader()->visualIndex(B);
    });
    for (int Row = 0; Row < Grid->model()->rowCount(); ++Row) {
        for (const int Column : Columns) {
            const QModelIndex Cell = Grid->model()->index(Row, Column);
            if (Cell.data(Qt::EditRole).isNull()) {
                Expected << Cell;
            }
        }
    }
    ASSERT_GT(Expected.size(), 3);
    // Starting on the second empty cell, F3 goes on from there, wraps once and comes back to it.
    Grid->setFocus();
    KestrelInput::ClickCell(*Grid, Expected[1]);
    QList<QModelIndex> Visited;
    for (int Press = 0; Press < Expected.size(); ++Press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        Visited << Grid->currentIndex();
    }
    // With the cells a, b, c, d and the focus on b, the visits are c, d, a, b: everything from
    // position 2 on, then the first two.
    const QList<QModelIndex> Rotated = Expected.mid(2) + Expected.mid(0, 2);
    EXPECT_EQ(Visited, Rotated);
    // The wrap has to stay within this student's courses and not move on to another student.
    EXPECT_EQ(View->CurrentStudent(), CurrentProject()->Students()->Item(0));
}
