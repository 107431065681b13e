/*
 * Edits a project through the main form and checks that undo and redo restore exact states.
 * ProjectState flattens the project into one list of values, and the tests compare such lists
 * taken before the edits, after them and after walking the undo stack. The fixture's Open must
 * come first, since it loads the file and sets the view that the edit helpers use. The modified
 * flag and the undo and save commands are checked along the way, because they depend on the
 * stack's position.
 */
#include "uUndo.h"
#include "uCourseFields.h"

#include "../forms/KestrelInput.h"
#include "AppInput.h"
#include "AppTestEnv.h"
#include "KestrelEditors.h"
#include "KestrelGridView.h"
#include "KestrelPageControl.h"
#include "fStudentsView.h"
#include "uCertificateData.h"
#include "uCourses.h"
#include "uGlobals.h"
#include "uProject.h"
#include "uSampleData.h"
#include "uStudents.h"

#include <QAction>
#include <QTest>
#include <QUndoStack>

namespace {

// Every course value and certificate data field of the open project, to compare states with.
std::vector<QVariant> ProjectState(const TMyAlbatrosProject& Project) {
    // The certificate values come first, then 31 values for each course in file order. Two states
    // can be compared only because this order is the same on every call.
    std::vector<QVariant> State = TakeCertificateSnapshot(*Project.Students());
    const TStudentCoursesSource Reader(nullptr);
    for (int Index = 0; Index < Project.Courses()->Count(); ++Index) {
        for (int Item = 1; Item <= 31; ++Item) {
            State.push_back(Reader.GetValue(Project.Courses()->Item(Index), Item));
        }
    }
    return State;
}

// Opens a generated class in the students view and offers edits that go through the same grid and
// editor as the teacher's.
class Undo : public MainFormTest {
protected:
    void Open() {
        const QString Name = Path(QStringLiteral("Klasse.qvb7"));
        {
            // The generated project is gone before the form opens the saved file, so undo starts
            // from loaded data.
            const TProjectPtr Project = KestrelMakeOwned<TMyAlbatrosProject>();
            GenerateSampleData(*Project, 12, 5);
            Project->SaveFile(Name);
        }
        Start({Name});
        ASSERT_NE(CurrentProject(), nullptr);
        AppInput::Press(*Form, Qt::Key_F9);
        View = dynamic_cast<TStudentsView*>(LiveView(TMyAlbatrosViews::viewStudents));
        ASSERT_NE(View, nullptr);
    }

    // A grade of the catalog other than the cell's, set through the grid as the teacher does.
    void EditGrade(int Row) {
        TKestrelGridView* Grid = View->AchievementsGridView();
        const QModelIndex Cell = Grid->model()->index(Row, sciNote1);
        const int Current = Grid->model()->data(Cell, Qt::EditRole).toInt();
        const TGrade* Other = nullptr;
        // Takes the first grade whose id differs from the cell's. With the ids 1, 2, 3 a cell
        // holding 1 gets 2, and the next call sets it back to 1, so each call is a real change and
        // never an empty step.
        for (int Index = 0; Index < CurrentProject()->Noten()->Count() && !Other; ++Index) {
            const TGrade* Grade = CurrentProject()->Noten()->Item(Index);
            if (Grade->AlbatrosId() != Current) {
                Other = Grade;
            }
        }
        ASSERT_NE(Other, nullptr);
        ASSERT_TRUE(Grid->model()->setData(Cell, Other->AlbatrosId()));
    }
    // Types a number into the absences' editor of the certificate data page.
    void EditAbsences(int Days) {
        auto* Fehltage = dynamic_cast<TKestrelSpinEdit*>(View->CertificateEditor(QStringLiteral("Fehltage")));
        ASSERT_NE(Fehltage, nullptr);
        Fehltage->setFocus();
        // Selecting the old number first makes the typed digits replace it instead of being added
        // to it.
        Fehltage->selectAll();
        QTest::keyClicks(Fehltage, QString::number(Days));
    }

    // Set by Open and not owned here; it must not be used after Stop.
    TStudentsView* View = nullptr;
};

}  // namespace

TEST_F(Undo, ThirtyMixedEditsAreTakenBackAndRedoneOneByOne) {
    Open();
    const std::vector<QVariant> Original = ProjectState(*CurrentProject());
    QUndoStack* Steps = ProjectUndoStack();
    ASSERT_NE(Steps, nullptr);
    for (int Edit = 0; Edit < 30; ++Edit) {
        // Edits 2, 5, up to 29 type absences, 42, 45, up to 69, so the number differs each time.
        // The other 20 edits change grades in row 0 or 1.
        if (Edit % 3 == 2) {
            KestrelInput::ClickPage(*View->PageControl(), View->CertificateDataSheet());
            EditAbsences(40 + Edit);
            KestrelInput::ClickPage(*View->PageControl(), View->AchievementSheet());
            AppInput::Press(*Form, Qt::CTRL | Qt::Key_PageDown);
        } else {
            EditGrade(Edit % 2);
        }
    }
    // One step per edit: the two digits typed for a number must not count as two steps.
    ASSERT_EQ(Steps->count(), 30);
    EXPECT_TRUE(Steps->undoText().contains(QStringLiteral(" von ")));
    const std::vector<QVariant> Edited = ProjectState(*CurrentProject());
    // Guards the comparison below, which would prove nothing if the edits had changed no value.
    ASSERT_NE(Edited, Original);
    EXPECT_TRUE(Form->UndoCommand->isEnabled());

    for (int Step = 0; Step < 30; ++Step) {
        AppInput::Press(*Form, Qt::CTRL | Qt::Key_Z);
    }
    EXPECT_EQ(ProjectState(*CurrentProject()), Original);
    // Taking everything back reaches the state that was loaded, so the project counts as unchanged
    // and there is nothing to save.
    EXPECT_FALSE(CurrentProject()->Modified());
    EXPECT_FALSE(Form->UndoCommand->isEnabled());
    EXPECT_FALSE(Form->SaveFileCommand->isEnabled());

    for (int Step = 0; Step < 30; ++Step) {
        AppInput::Press(*Form, Qt::CTRL | Qt::Key_Y);
    }
    EXPECT_EQ(ProjectState(*CurrentProject()), Edited);
    EXPECT_TRUE(CurrentProject()->Modified());
}

TEST_F(Undo, TheModifiedFlagIsCleanExactlyAtTheSavedState) {
    Open();
    EditGrade(0);
    EditGrade(1);
    AppInput::Press(*Form, Qt::CTRL | Qt::Key_S);
    ASSERT_FALSE(CurrentProject()->Modified());
    EXPECT_FALSE(CurrentProject()->Modified());
    // The saved state lies two steps up the stack. Going one step back leaves it and counts as a
    // change, and redoing that step returns to it, so the flag follows the position and not the
    // fact that a key was pressed.
    AppInput::Press(*Form, Qt::CTRL | Qt::Key_Z);
    EXPECT_TRUE(CurrentProject()->Modified());
    AppInput::Press(*Form, Qt::CTRL | Qt::Key_Y);
    EXPECT_FALSE(CurrentProject()->Modified());
}

TEST_F(Undo, ABatchAssignmentIsOneStep) {
    Open();
    TMyAlbatrosProject& Project = *CurrentProject();
    const std::vector<QVariant> Original = ProjectState(Project);
    // Has to be taken before the fields are set, since the changes are found by comparing the
    // students with this snapshot.
    const TCertificateSnapshot Before = TakeCertificateSnapshot(*Project.Students());
    for (int Index = 0; Index < Project.Students()->Count(); ++Index) {
        TStudent& Student = *Project.Students()->Item(Index);
        // These calls write straight to the students and leave the undo stack alone, so the whole
        // batch can be recorded afterwards as one step.
        FindCertificateField(QStringLiteral("Versetzt"))->Set(Student, QStringLiteral("N"));
        FindCertificateField(QStringLiteral("Zeugnisdatum"))->Set(Student, 46000.0);
        FindCertificateField(QStringLiteral("Abschluss1Note"))->Set(Student, QVariant());
    }
    std::vector<TCertificateDataStep::TChange> Changes = CertificateChanges(*Project.Students(), Before);
    ASSERT_FALSE(Changes.empty());
    // QUndoStack runs a step's redo as it is pushed, so the new values are written a second time
    // here and that must do no harm. The stack owns the step from now on.
    ProjectUndoStack()->push(new TCertificateDataStep(QStringLiteral("Sammelzuweisung"), std::move(Changes)));
    EXPECT_EQ(ProjectUndoStack()->count(), 1);
    AppInput::Press(*Form, Qt::CTRL | Qt::Key_Z);
    // A single undo has to bring back three fields of every student at once.
    EXPECT_EQ(ProjectState(Project), Original);
    AppInput::Press(*Form, Qt::CTRL | Qt::Key_Y);
    EXPECT_EQ(Project.Students()->Item(0)->Versetzt(), QStringLiteral("N"));
}

TEST_F(Undo, OpeningAnotherFileStartsWithNothingToUndo) {
    Open();
    EditGrade(0);
    AppInput::Press(*Form, Qt::CTRL | Qt::Key_S);
    ASSERT_FALSE(CurrentProject()->Modified());
    // Saving keeps the steps; only opening a file starts a new history.
    EXPECT_TRUE(Form->UndoCommand->isEnabled());
    // Copied while the project is still open, because it is needed after Stop.
    const QString Name = CurrentProject()->FileName();
    Stop();
    Start({Name});
    EXPECT_FALSE(Form->UndoCommand->isEnabled());
    EXPECT_EQ(ProjectUndoStack()->count(), 0);
}
