/*
 * Tests the panel that lists problems of the open file, and the option that runs the same check
 * before closing. The fixture builds a sample project, sets its grades to a state without
 * findings, plants four known problems and saves it, then starts the application with that file.
 * Where each problem was planted is kept in Seeded, by which the tests find the matching tree
 * entries. The tests then follow an entry to its editor or cell, correct one problem, or try to
 * close the form with the problems still there.
 */
#include "fCheckPanel.h"
#include "AppTestEnv.h"
#include "KestrelGridView.h"
#include "KestrelPageControl.h"
#include "fStudentsView.h"
#include "uClasses.h"
#include "uCourseGridColumns.h"
#include "uCourses.h"
#include "uGlobals.h"
#include "uOptions.h"
#include "uProject.h"
#include "uSampleData.h"
#include "uStudents.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

// The result points at the fields inside the course, so the caller changes them in place and must
// not keep the pointers longer than the course lives.
QList<TMyAlbatrosInteger*> ShownGrades(TCourse& Course) {
    return {&Course.Note1Id(), &Course.Note2Id(),    &Course.Note3Id(),   &Course.Note4Id(),
            &Course.Note5Id(), &Course.Endnote1Id(), &Course.Endnote2Id()};
}

// Searches the catalog from the front and returns the first entry that fits, or null. The kind is
// compared along with the token, because a token alone does not say which grading scale it belongs
// to.
const TGrade* GradeOf(const TMyAlbatrosProject& Project, TGradeTypes Kind, const QString& Token) {
    for (int Index = 0; Index < Project.Noten()->Count(); ++Index) {
        const TGrade* Grade = Project.Noten()->Item(Index);
        if (Grade->GradeType() == Kind && Grade->Token() == Token) {
            return Grade;
        }
    }
    return nullptr;
}

// The grade kind belongs to the class, not to the student, so it is looked up by the student's
// class id. That class must be in the catalog, as the result of the search is used directly.
TGradeTypes KindOf(const TMyAlbatrosProject& Project, const TStudent& Student) {
    return Project.Classes()->Find(Student.ClassId().Value())->GradeType();
}

// Every grade of the sample given as its class's kind, then one problem of each kind, each at a
// course of its own student.
struct TSeeded {
    QString MissingCourse;  // Note1 missing, the class graded by grades
    QString OtherKindCourse;
    // Stays -1 until Seed has chosen a student. This problem is found by the student's number
    // because it belongs to no course.
    int TokenStudent = -1;
    QString BadCharacterCourse;
};

class CheckPanel : public MainFormTest {
protected:
    void Open() {
        const QString Name = Path(u"Pruefen.qvb7"_s);
        {
            // The inner block ends the life of this project before the application starts, so the
            // test works on what was loaded from the file and not on the object that was seeded.
            const TProjectPtr Project = KestrelMakeOwned<TMyAlbatrosProject>();
            GenerateSampleData(*Project, 12, 3);
            Seed(*Project);
            Project->SaveFile(Name);
        }
        Start({Name});
        ASSERT_NE(CurrentProject(), nullptr);
    }

    // Works in two passes over the courses: the first levels all grades, the second plants the
    // problems. The order matters, since the levelling would overwrite the planted grades.
    void Seed(TMyAlbatrosProject& P) {
        // Both tokens have to be in the generated catalog, because the ids of the two entries are
        // read below.
        const TGrade* Value = GradeOf(P, TGradeTypes::gtValue, u"3"_s);
        const TGrade* Points = GradeOf(P, TGradeTypes::gtPoints, u"10"_s);
        for (int Index = 0; Index < P.Courses()->Count(); ++Index) {
            TCourse& Course = *P.Courses()->Item(Index);
            const TGradeTypes Kind = KindOf(P, *Course.Student());
            // Classes graded by texts get no grades.
            for (TMyAlbatrosInteger* Grade : ShownGrades(Course)) {
                if (Kind == TGradeTypes::gtFill) {
                    Grade->SetNull();
                } else {
                    // A grade field holds the id of a catalog entry, not the number the teacher
                    // reads, so the id of the entry with token 10 or 3 is stored.
                    Grade->SetAsInt(Kind == TGradeTypes::gtPoints ? Points->AlbatrosId()
                                                                  : Value->AlbatrosId());
                }
            }
            // The additional grades and the preliminary grade are emptied for every kind of class,
            // so that no sample value left in them can add a finding to the four expected.
            for (TMyAlbatrosInteger* Grade :
                 {&Course.ZusatzNote1Id(), &Course.ZusatzNote2Id(), &Course.ZusatzNote3Id(),
                  &Course.ZusatzNote4Id(), &Course.ZusatzNote5Id(), &Course.ZusatzNote6Id(),
                  &Course.ZusatzNote7Id(), &Course.ZusatzNote8Id(), &Course.ZusatzNote9Id(),
                  &Course.VornoteId()}) {
                Grade->SetNull();
            }
        }
        // One flag for each kind of class, in the order value, points, fill, so that only the
        // first course of each kind receives its problem.
        std::array<bool, 3> Used{};
        for (int Index = 0; Index < P.Courses()->Count(); ++Index) {
            TCourse& Course = *P.Courses()->Item(Index);
            const TGradeTypes Kind = KindOf(P, *Course.Student());
            if (Kind == TGradeTypes::gtValue && !Used[0]) {
                Used[0] = true;
                Course.Note1Id().SetNull();
                Seeded.MissingCourse = Course.ID().ToString();
                Seeded.TokenStudent = Course.Student()->AlbatrosId().AsInt();
                // The unknown token goes to the same student as the missing grade. The test relies
                // on this when it expects both findings below one student entry.
                Course.Student()->SetEmpfehlung(u"XYZ"_s);
            } else if (Kind == TGradeTypes::gtPoints && !Used[1]) {
                Used[1] = true;
                // A course of a class graded by points gets the id of the value grade 3: a valid
                // catalog entry, but of the wrong kind.
                Course.Note2Id().SetAsInt(Value->AlbatrosId());
                Seeded.OtherKindCourse = Course.ID().ToString();
            } else if (Kind == TGradeTypes::gtFill && !Used[2]) {
                Used[2] = true;
                // The character U+0001 is not allowed in XML 1.0, while the word before it is
                // harmless, so the control character alone causes the finding.
                Course.SetBeurteilung(u"fleißig\u0001"_s);
                Seeded.BadCharacterCourse = Course.ID().ToString();
            }
        }
    }

    // Returns null when the action has no visible button, for instance because its ribbon page is
    // not shown.
    QToolButton* ButtonOf(QAction* Action) const {
        for (QToolButton* Button : Form->findChildren<QToolButton*>()) {
            if (Button->defaultAction() == Action && Button->isVisible()) {
                return Button;
            }
        }
        return nullptr;
    }

    TStudentsView* Students() const {
        return dynamic_cast<TStudentsView*>(LiveView(TMyAlbatrosViews::viewStudents));
    }

    // The panel's entry of the finding of that kind at that course (student: by number), or none.
    QTreeWidgetItem* Entry(TFindingKind Kind, const QString& CourseId, int StudentId = -1) const {
        QTreeWidget* Tree = Form->CheckPanel()->Tree();
        const QList<TProjectFinding>& Findings = Form->CheckPanel()->Findings();
        for (QTreeWidgetItemIterator It(Tree); *It; ++It) {
            // Only entries that stand for a finding carry an index; the student and subject
            // entries that group them have none and are skipped. The index leads into the panel's
            // list of findings, so tree and list must come from the same check.
            const QVariant Index = (*It)->data(0, Qt::UserRole);
            if (!Index.isValid()) {
                continue;
            }
            const TProjectFinding& Finding = Findings[Index.toLongLong()];
            // A negative student number leaves the student out of the comparison, which is enough
            // where the course id is given. For a finding without a course, the student has to be
            // passed.
            if (Finding.Kind == Kind && Finding.CourseId == CourseId &&
                (StudentId < 0 || Finding.StudentId.toInt() == StudentId)) {
                return *It;
            }
        }
        return nullptr;
    }

    void DoubleClick(QTreeWidgetItem* Item) const {
        QTreeWidget* Tree = Form->CheckPanel()->Tree();
        // Scrolling comes first, because the rectangle of an entry outside the visible part would
        // put the clicks outside the viewport. A single click precedes the double-click, as with a
        // real mouse.
        Tree->scrollToItem(Item);
        const QPoint Center = Tree->visualItemRect(Item).center();
        QTest::mouseClick(Tree->viewport(), Qt::LeftButton, {}, Center);
        QTest::mouseDClick(Tree->viewport(), Qt::LeftButton, {}, Center);
    }

    TSeeded Seeded;
};

}  // namespace

TEST_F(CheckPanel, ShowsEachSeededProblemLeadsToItsCellAndForgetsAFixedOne) {
    Open();
    // The form has to be the active window, or the focus checks and the keys sent to the focused
    // widget below would not work.
    QApplication::setActiveWindow(Form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    // The Extras group shows beside the lists.
    ASSERT_NE(ButtonOf(Form->StudentsViewCommand), nullptr);
    QTest::mouseClick(ButtonOf(Form->StudentsViewCommand), Qt::LeftButton);
    QToolButton* Button = ButtonOf(Form->CheckFileCommand);
    ASSERT_NE(Button, nullptr);
    QTest::mouseClick(Button, Qt::LeftButton);
    ASSERT_NE(Form->CheckPanel(), nullptr);
    ASSERT_TRUE(Form->CheckPanel()->isVisible());

    // The four are the missing grade, the value grade in a points class, the control character and
    // the unknown token.
    EXPECT_EQ(Form->CheckPanel()->Findings().size(), 4);
    QTreeWidgetItem* Missing = Entry(TFindingKind::fkMissingGrade, Seeded.MissingCourse);
    ASSERT_NE(Missing, nullptr);
    EXPECT_NE(Entry(TFindingKind::fkGradeNotForClass, Seeded.OtherKindCourse), nullptr);
    EXPECT_NE(Entry(TFindingKind::fkXmlCharacter, Seeded.BadCharacterCourse), nullptr);
    QTreeWidgetItem* Token = Entry(TFindingKind::fkTokenNotInCatalog, {}, Seeded.TokenStudent);
    ASSERT_NE(Token, nullptr);
    EXPECT_TRUE(
        Form->CheckPanel()->Counts()->text().startsWith(u"4 Probleme: 1 fehlende Noten, 1 unpassende"_s))
        << Form->CheckPanel()->Counts()->text().toStdString();
    // Grouped: the student, then the subject.
    ASSERT_NE(Missing->parent(), nullptr);
    ASSERT_NE(Missing->parent()->parent(), nullptr);
    // Both findings belong to one student, so two levels up they must meet in the very same entry.
    EXPECT_EQ(Missing->parent()->parent(), Token->parent()->parent());

    // Enter on the catalog finding opens the student's certificate data.
    QTreeWidget* Tree = Form->CheckPanel()->Tree();
    Tree->setFocus();
    Tree->setCurrentItem(Token);
    QTest::keyClick(Tree, Qt::Key_Return);
    ASSERT_NE(Students(), nullptr);
    EXPECT_EQ(Students()->CurrentStudent()->AlbatrosId().AsInt(), Seeded.TokenStudent);
    // This leaves the certificate page in front, so the later check for the achievements page
    // shows that the double-click really changed the page.
    EXPECT_EQ(Students()->PageControl()->currentWidget(), Students()->CertificateDataSheet());

    // A double-click lands on the missing grade's cell.
    DoubleClick(Missing);
    TKestrelGridView* Grid = Students()->AchievementsGridView();
    ASSERT_NE(Students()->FocusedCourse(), nullptr);
    EXPECT_EQ(Students()->FocusedCourse()->ID().ToString(), Seeded.MissingCourse);
    EXPECT_EQ(Grid->currentIndex().column(), CourseGridColumnOf(*Grid->model(), u"Note1"_s));
    EXPECT_EQ(Students()->PageControl()->currentWidget(), Students()->AchievementSheet());
    EXPECT_EQ(QApplication::focusWidget(), Grid);

    // Typing the grade into the cell removes the finding once the teacher pauses.
    QTest::keyClicks(Grid, u"2"_s);
    // Typing in the grid opens an editor in the cell, which then has the focus, so Return goes to
    // the focused widget and not to the grid.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Waits in steps of 50 ms, at most 40 times and so about two seconds, and stops as soon as
    // three findings are left.
    for (int Wait = 0; Wait < 40 && Form->CheckPanel()->Findings().size() != 3; ++Wait) {
        QTest::qWait(50);
    }
    EXPECT_EQ(Form->CheckPanel()->Findings().size(), 3);
    // The entry is looked up again by its course, because the pointer from before may no longer be
    // valid once the tree has been filled anew.
    EXPECT_EQ(Entry(TFindingKind::fkMissingGrade, Seeded.MissingCourse), nullptr);
    EXPECT_NE(Entry(TFindingKind::fkGradeNotForClass, Seeded.OtherKindCourse), nullptr);
    EXPECT_TRUE(Form->CheckPanel()->Counts()->text().startsWith(u"3 Probleme: 0 fehlende Noten"_s));
}

// With the option on, closing a file that still has problems shows them and asks; No keeps it open.
TEST_F(CheckPanel, TheOptionChecksTheFileBeforeItIsClosed) {
    // The options are the process's: the next test starts with the default.
    struct TReset {
        // As a destructor it runs on every way out of the test, also when an assertion ends it
        // early.
        ~TReset() { MyAlbatrosOptions().SetPruefenVorDemSchliessen(false); }
    } Reset;
    Open();
    QApplication::setActiveWindow(Form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    QTest::mouseClick(ButtonOf(Form->StudentsViewCommand), Qt::LeftButton);
    QToolButton* Option = ButtonOf(Form->CheckBeforeCloseCommand);
    ASSERT_NE(Option, nullptr);
    EXPECT_FALSE(Form->CheckBeforeCloseCommand->isChecked());
    QTest::mouseClick(Option, Qt::LeftButton);
    EXPECT_TRUE(MyAlbatrosOptions().PruefenVorDemSchliessen());

    // The answer must be queued before closing, since close() asks the question and returns only
    // once it is answered: false means No, and the refused close returns false.
    Prompts->Answers = {false};
    EXPECT_FALSE(Form->close());
    ASSERT_EQ(Shown->Questions.size(), 1);
    EXPECT_TRUE(Shown->Questions[0].startsWith(u"Die Datei hat noch 4 Probleme"_s))
        << Shown->Questions[0].toStdString();
    // The panel was never opened by its button in this test, so seeing it here shows that the
    // attempt to close brought it up.
    ASSERT_NE(Form->CheckPanel(), nullptr);
    EXPECT_TRUE(Form->CheckPanel()->isVisible());

    Prompts->Answers = {true};
    EXPECT_TRUE(Form->close());
}
