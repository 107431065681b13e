/*
 * Drives the students view inside the running main form with simulated keys and clicks, and
 * compares what the widgets show with the project data behind them. Each test begins with Open,
 * which writes a generated file and loads it through the form; after that View is the live view
 * and Project() the data it edits. RowOf and SelectRow change the current student, so the checks
 * that follow them concern the row they left selected. Modal dialogs are answered by a callback
 * queued before the key that opens them, because that key press does not return until the dialog
 * is closed. Tests of what was stored stop the form first and then read the file into a second
 * project.
 */
#include "fStudentsView.h"

#include "../forms/KestrelInput.h"
#include "../forms/TypedInputCases.h"
#include "AppInput.h"
#include "AppTestEnv.h"
#include "KestrelEditors.h"
#include "KestrelGridDelegate.h"
#include "KestrelGridView.h"
#include "KestrelPageControl.h"
#include "fCertificateCommentDialog.h"
#include "fZeugnisbeurteilungDialog.h"
#include "uClasses.h"
#include "uColumns.h"
#include "uCourseFields.h"
#include "uCourses.h"
#include "uGlobals.h"
#include "uProject.h"
#include "uSampleData.h"
#include "uStudents.h"

#include <QAction>
#include <QApplication>
#include <QCollator>
#include <QDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// View is null until Open has run. A test that leaves the students view or restarts the form has
// to fetch it again through LiveView, since the old pointer belongs to the view that was left.
class StudentsView : public MainFormTest {
protected:
    // A generated file of Students students, changed by Adjust before it is saved, opened in the
    // students view.
    void Open(int Students = 12, const std::function<void(TMyAlbatrosProject&)>& Adjust = {}) {
        // Two tests build this same path again after Stop, one to reread the file and one to
        // reopen it, so the name has to change in all three places together.
        const QString Name = Path(QStringLiteral("Klasse.qvb7"));
        {
            // Saved and released, so that the window can hold the file.
            const TProjectPtr Project = KestrelMakeOwned<TMyAlbatrosProject>();
            GenerateSampleData(*Project, Students, 7);
            if (Adjust) {
                Adjust(*Project);
            }
            // Adjust has to come before this line: the form works on what it loads from the file,
            // not on this project object.
            Project->SaveFile(Name);
        }
        Start({Name});
        // The ASSERT macros return from the function they stand in, which is why Open returns void
        // and hands its result over in View.
        ASSERT_NE(CurrentProject(), nullptr) << Shown->Errors.join(u'\n').toStdString();
        AppInput::Press(*Form, Qt::Key_F9);
        View = dynamic_cast<TStudentsView*>(LiveView(TMyAlbatrosViews::viewStudents));
        ASSERT_NE(View, nullptr);
    }

    // The project is looked up on each call and belongs to the running form. Tests that go on
    // after Stop copy the ids and the file name they need beforehand.
    TMyAlbatrosProject& Project() const { return *CurrentProject(); }

    // Makes the student of the list row current.
    void SelectRow(int Row) {
        // A real click is used, so the change of student runs through the view's own selection
        // handling. The cell has to be a visible one, and the list keeps its column 0 hidden.
        QTableView* List = View->StudentsGridView();
        KestrelInput::ClickCell(*List, List->model()->index(Row, 2));
    }
    // The list row of the first student that matches, or -1.
    int RowOf(const std::function<bool(const TStudent&)>& Matches) {
        // Selects row after row, because the student to test is read from CurrentStudent. On a
        // match the loop stops with that row still current, and callers rely on this side effect
        // as much as on the number. Without a match the last row stays current.
        for (int Row = 0; Row < View->StudentsGridView()->model()->rowCount(); ++Row) {
            SelectRow(Row);
            if (Matches(*View->CurrentStudent())) {
                return Row;
            }
        }
        // Also reached when the list is empty, in which case Matches has not been called at all.
        return -1;
    }
    // The numbers are model columns in ascending order, whatever order the header shows them in,
    // so they can be compared directly with the sci constants.
    QList<int> ShownCourseColumns() const {
        QList<int> Shown;
        for (int Column = 0; Column < View->AchievementsGridView()->model()->columnCount(); ++Column) {
            if (!View->AchievementsGridView()->isColumnHidden(Column)) {
                Shown << Column;
            }
        }
        return Shown;
    }

    TStudentsView* View = nullptr;
};

// The rule the comment buttons are measured against: types 0 and 2 may have certificate comments,
// any other value may not. A change of the rule in the view has to be repeated here.
bool CommentsAllowed(const TStudent& Student) {
    return Student.LehrerTyp() == 0 || Student.LehrerTyp() == 2;
}

}  // namespace

TEST_F(StudentsView, OpensOnTheFirstStudentWithItsCoursesTitleCountsAndNavigation) {
    Open();
    // Kept as a pointer so that the last check can ask for the very same object after the walk to
    // the end of the list and back.
    const TStudent* First = View->CurrentStudent();
    ASSERT_NE(First, nullptr);
    EXPECT_EQ(View->StudentsCount()->text(), QStringLiteral("Anzahl: 12"));
    // The list CoursesByStudent returns is used within this statement and not kept; the number
    // alone is needed for the row count and for the status text.
    const int Courses = static_cast<int>(Project().CoursesByStudent(First->AlbatrosId().Value())->Count());
    EXPECT_EQ(View->AchievementsGridView()->model()->rowCount(), Courses);
    EXPECT_EQ(View->AchievementsStatus()->CountText(), QStringLiteral("Anzahl: %1").arg(Courses));
    ASSERT_NE(View->FocusedCourse(), nullptr);
    EXPECT_EQ(View->Title()->text(),
              First->ViewDisplayName() + QStringLiteral(" - ") + View->FocusedCourse()->SubjectToken());
    EXPECT_EQ(View->PageControl()->currentWidget(), View->AchievementSheet());
    // On the first row there is nothing before it, so First and Prev are off while Next is on.
    // Alt+End below gives the mirror image with Next and Last off.
    EXPECT_FALSE(Form->GotoFirstCommand->isEnabled());
    EXPECT_FALSE(Form->GotoPrevCommand->isEnabled());
    EXPECT_TRUE(Form->GotoNextCommand->isEnabled());
    EXPECT_TRUE(Form->EditZeugnisbeurteilungenCommand->isEnabled());

    AppInput::Press(*Form, Qt::CTRL | Qt::Key_PageDown);
    EXPECT_NE(View->CurrentStudent(), First);
    EXPECT_TRUE(Form->GotoPrevCommand->isEnabled());
    AppInput::Press(*Form, Qt::ALT | Qt::Key_End);
    EXPECT_FALSE(Form->GotoNextCommand->isEnabled());
    EXPECT_FALSE(Form->GotoLastCommand->isEnabled());
    AppInput::Press(*Form, Qt::ALT | Qt::Key_Home);
    EXPECT_EQ(View->CurrentStudent(), First);
}

TEST_F(StudentsView, AProjectWithoutStudentsShowsEmptyPagesAndNoNavigation) {
    // Both lists are emptied before the file is saved, since courses are looked up by their
    // student's id and would otherwise stay behind without one.
    Open(12, [](TMyAlbatrosProject& P) {
        P.Students()->Clear();
        P.Courses()->Clear();
    });
    EXPECT_EQ(View->StudentsCount()->text(), QStringLiteral("Anzahl: 0"));
    EXPECT_EQ(View->CurrentStudent(), nullptr);
    EXPECT_EQ(View->AchievementsGridView()->model()->rowCount(), 0);
    // With no current row there is no neighbour in either direction, so the four commands are off
    // together, unlike at one end of a filled list.
    for (const QAction* Command :
         {Form->GotoFirstCommand, Form->GotoPrevCommand, Form->GotoNextCommand, Form->GotoLastCommand}) {
        EXPECT_FALSE(Command->isEnabled());
    }
}

TEST_F(StudentsView, AClassAssessedByTextsShowsOnlySubjectPositionAndAssessment) {
    Open();
    // GradeType belongs to the class and not to the student, so the class is looked up by the
    // student's ClassId. Find may give null, hence the test of Class before it is used.
    const int Row = RowOf([this](const TStudent& S) {
        const TClass* Class = Project().Classes()->Find(S.ClassId().Value());
        return Class && Class->GradeType() == TGradeTypes::gtFill;
    });
    ASSERT_GE(Row, 0) << "the sample has a class assessed by texts";
    // The comparison is exact: one column too many fails as well as one missing. The constants
    // have to stand in ascending column number, as ShownCourseColumns collects them that way.
    EXPECT_EQ(ShownCourseColumns(), (QList<int>{sciSubjectToken, sciPosition, sciBeurteilung}));
    // The search moves the selection to a class with grades. The grade column has to come back
    // then, which shows that the hiding belongs to the current class and is not left over from the
    // student before.
    const int Graded = RowOf([this](const TStudent& S) {
        const TClass* Class = Project().Classes()->Find(S.ClassId().Value());
        return Class && Class->GradeType() != TGradeTypes::gtFill;
    });
    ASSERT_GE(Graded, 0);
    EXPECT_TRUE(ShownCourseColumns().contains(sciNote1));
}

TEST_F(StudentsView, AGradeIsStoredAtOnceAndTheAssessmentCellIsNeverEditedInPlace) {
    Open();
    // Called for its side effect: the first student of a class with gtValue grades becomes
    // current, and the row count check below makes sure there is a course to work on.
    RowOf([this](const TStudent& S) {
        const TClass* Class = Project().Classes()->Find(S.ClassId().Value());
        return Class && Class->GradeType() == TGradeTypes::gtValue;
    });
    TKestrelGridView* Grid = View->AchievementsGridView();
    ASSERT_GT(Grid->model()->rowCount(), 0);
    // The baseline for the end of the test: walking through the students must not have modified
    // the project, otherwise the enabled command below would prove nothing.
    EXPECT_FALSE(Form->SaveFileCommand->isEnabled());

    const QModelIndex Assessment = Grid->model()->index(0, sciBeurteilung);
    KestrelInput::ClickCell(*Grid, Assessment);
    // Asks for the editor directly instead of through a key, so the refusal is shown to lie in the
    // cell itself and not in the keys that start editing.
    Grid->edit(Assessment);
    EXPECT_FALSE(Grid->IsEditing());

    // The model takes the grade's id for this column, not its token, so a real grade from the
    // project's own list is used.
    const TGrade* Grade = Project().Noten()->Item(0);
    const QModelIndex Note1 = Grid->model()->index(0, sciNote1);
    ASSERT_TRUE(Grid->model()->setData(Note1, Grade->AlbatrosId()));
    // Read back through the focused course, so the check covers the project data and not just the
    // model. The -2 is there for the case that no course is focused, which would otherwise
    // dereference null.
    EXPECT_EQ(View->FocusedCourse() ? View->FocusedCourse()->Note1Id().AsInt() : -2, Grade->AlbatrosId());
    EXPECT_TRUE(Project().Modified());
    EXPECT_TRUE(Form->SaveFileCommand->isEnabled());
}

TEST_F(StudentsView, CertificateDataFollowsTheLayoutAndWritesThroughAtOnce) {
    Open();
    // The sample's layout hides the second qualification and shows the absences.
    EXPECT_FALSE(View->CertificateItemVisible(QStringLiteral("Abschluss2")));
    EXPECT_TRUE(View->CertificateItemVisible(QStringLiteral("Fehltage")));
    EXPECT_TRUE(View->CertificateItemVisible(QStringLiteral("Abschluss1")));

    // The page is opened first because the editor needs to be on screen to take the focus and the
    // typed keys.
    KestrelInput::ClickPage(*View->PageControl(), View->CertificateDataSheet());
    auto* Fehltage = dynamic_cast<TKestrelSpinEdit*>(View->CertificateEditor(QStringLiteral("Fehltage")));
    ASSERT_NE(Fehltage, nullptr);
    EXPECT_EQ(Fehltage->Value(), View->CurrentStudent()->Fehltage().Value());
    Fehltage->setFocus();
    // The digits replace the old value because it is selected; without this they would be added to
    // it, so that a 3 might become 173.
    Fehltage->selectAll();
    QTest::keyClicks(Fehltage, QStringLiteral("17"));
    // No Tab or Enter has been sent: the student must hold 17 right after the last key, which is
    // what writing through at once means here.
    EXPECT_EQ(View->CurrentStudent()->Fehltage().Value(), QVariant(17));
    EXPECT_TRUE(Project().Modified());

    // Another student's values are shown without being written anywhere.
    Project().SetModified(false);
    AppInput::Press(*Form, Qt::CTRL | Qt::Key_PageDown);
    // Uses the editor fetched for the previous student, so this also relies on the view refilling
    // the same widget instead of building a new one.
    EXPECT_EQ(Fehltage->Value(), View->CurrentStudent()->Fehltage().Value());
    EXPECT_FALSE(Project().Modified());
}

TEST_F(StudentsView, ALayoutThatHidesEveryCertificateFieldHidesThePage) {
    Open(4, [](TMyAlbatrosProject& P) {
        // The test needs the listed columns to be the layout's own objects: hiding them has to
        // reach the options that are saved with the file.
        const TKestrelOwned<TColumns> Rows = P.Options()->Columns()->NonGridItems();
        for (int Index = 0; Index < Rows->Count(); ++Index) {
            Rows->Item(Index)->SetVisible(false);
        }
    });
    // The index is taken from the page widget, because a hidden tab keeps its page and its place
    // in the control. What changes is the visibility of the tab.
    const int Page = View->PageControl()->indexOf(View->CertificateDataSheet());
    EXPECT_FALSE(View->PageControl()->isTabVisible(Page));
}

TEST_F(StudentsView, CommentsFollowTheTeacherTypeAndDeletingAsksFirst) {
    Open(4, [](TMyAlbatrosProject& P) {
        for (int Index = 0; Index < P.Students()->Count(); ++Index) {
            TStudent* Student = P.Students()->Item(Index);
            // With four students, 0 and 2 get type 2 and may have comments, while 1 and 3 get type
            // 1 and may not, so both kinds are sure to be in the list.
            Student->SetLehrerTyp(Index % 2 == 0 ? 2 : 1);
            Student->AddCertificateComment(1, QStringLiteral("A"), QStringLiteral("Erste Bemerkung"));
            Student->AddCertificateComment(2, QStringLiteral("B"), QStringLiteral("Zweite Bemerkung"));
        }
    });
    // Finds a forbidden student who does have two comments, so the disabled delete command below
    // is due to the teacher type and not to an empty list.
    const int Forbidden = RowOf([](const TStudent& S) { return !CommentsAllowed(S); });
    ASSERT_GE(Forbidden, 0);
    EXPECT_FALSE(View->AddCertificateCommentCommand()->isEnabled());
    EXPECT_FALSE(View->DeleteAllCertificateCommentsCommand()->isEnabled());

    // More than one comment is required: one is deleted singly further down, and at least one has
    // to be left for the command that deletes the rest. The row found stays current for the
    // remainder of the test.
    ASSERT_GE(
        RowOf([](const TStudent& S) { return CommentsAllowed(S) && S.CertificateComments().Count() > 1; }),
        0);
    TStudent* Student = View->CurrentStudent();
    EXPECT_TRUE(View->DeleteCertificateCommentCommand()->isEnabled());
    KestrelInput::ClickPage(*View->PageControl(), View->CertificateCommentsSheet());
    QTableView* Comments = View->CertificateCommentsGridView();
    EXPECT_EQ(Comments->model()->rowCount(), Student->CertificateComments().Count());

    // Nothing selected: no question, nothing deleted.
    Comments->clearSelection();
    Comments->setFocus();
    QTest::keyClick(Comments, Qt::Key_Delete);
    // Checked here, before any question has been asked, since the list of questions keeps growing
    // through the test and is counted at the end.
    EXPECT_TRUE(Shown->Questions.isEmpty());

    const int Before = Student->CertificateComments().Count();
    KestrelInput::ClickCell(*Comments, Comments->model()->index(0, 0));
    // The answer has to be set before the key, because the question is asked while keyClick is
    // still running. False declines it, so the count has to stay at Before.
    Prompts->Answers = {false};
    QTest::keyClick(Comments, Qt::Key_Delete);
    EXPECT_EQ(Student->CertificateComments().Count(), Before);
    Prompts->Answers = {true};
    // The cell is not clicked again, so this also relies on the declined question having left the
    // selection as it was.
    QTest::keyClick(Comments, Qt::Key_Delete);
    EXPECT_EQ(Student->CertificateComments().Count(), Before - 1);
    // Data and grid are checked separately: a comment gone from the student but still listed would
    // pass the line above.
    EXPECT_EQ(Comments->model()->rowCount(), Before - 1);

    Prompts->Answers = {true};
    KestrelInput::Click(View->DeleteAllCertificateCommentsCommand());
    EXPECT_EQ(Student->CertificateComments().Count(), 0);
    EXPECT_EQ(Comments->model()->rowCount(), 0);
    // One question was declined, one was accepted and one came from deleting the rest. The Delete
    // key without a selection added none, or there would be four.
    EXPECT_EQ(Shown->Questions.size(), 3);
    EXPECT_EQ(Shown->Questions.last(),
              QStringLiteral("Möchten Sie wirklich alle Zeugnisbemerkungen löschen?"));
    EXPECT_TRUE(Project().Modified());
}

TEST_F(StudentsView, TheCommentsPageIsRefilledFromTheStudentWhenItOpens) {
    Open(20);
    ASSERT_GE(RowOf([](const TStudent& S) { return CommentsAllowed(S); }), 0);
    // Added to the student directly while another page is showing, so the view gets no signal from
    // its own commands. The grid can know of it only by reading the student again when the page
    // opens.
    View->CurrentStudent()->AddCertificateComment(9, QStringLiteral("X"), QStringLiteral("Neu von außen"));
    // Counted after the addition, so a grid still filled from before would be one row short.
    const int Comments = View->CurrentStudent()->CertificateComments().Count();
    KestrelInput::ClickPage(*View->PageControl(), View->CertificateCommentsSheet());
    EXPECT_EQ(View->CertificateCommentsGridView()->model()->rowCount(), Comments);
    EXPECT_EQ(View->CommentsStatus()->CountText(), QStringLiteral("Anzahl: %1").arg(Comments));
    EXPECT_FALSE(Form->ExportToExcelCommand->isEnabled());
}

TEST_F(StudentsView, TheCourseGridLayoutIsKeptAcrossStudentsAndViews) {
    Open();
    TKestrelGridView* Grid = View->AchievementsGridView();
    const int Merkmal = 17;
    // The column has to be visible at the start, otherwise finding it hidden later would say
    // nothing about the layout being kept.
    ASSERT_FALSE(Grid->isColumnHidden(Merkmal));
    Grid->SetColumnShown(Merkmal, false);
    // The first of two ways to lose the setting: the grid is filled anew for the next student. The
    // second, leaving the view and coming back, follows below.
    AppInput::Press(*Form, Qt::CTRL | Qt::Key_PageDown);
    EXPECT_TRUE(View->AchievementsGridView()->isColumnHidden(Merkmal));
    AppInput::ClickRibbon(*Form, Form->WelcomeViewCommand);
    AppInput::Press(*Form, Qt::Key_F9);
    // Fetched again because the view may have been built anew on return; the old pointer and the
    // Grid taken from it must not be used after this.
    View = dynamic_cast<TStudentsView*>(LiveView(TMyAlbatrosViews::viewStudents));
    ASSERT_NE(View, nullptr);
    EXPECT_TRUE(View->AchievementsGridView()->isColumnHidden(Merkmal));
}

namespace {

// Runs Answer on the modal dialog of type T as soon as it is shown.
template <class T>
void WhenShown(std::function<void(T&)> Answer) {
    // The zero timer fires in the next event loop that runs, which is the dialog's own once the
    // following key has opened it. So this has to be queued just before that key, with no event
    // processing in between, or there is no modal widget yet. Answer has to close the dialog,
    // because the key press waits for that.
    QTimer::singleShot(0, [Answer] {
        auto* Dialog = dynamic_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(Dialog, nullptr);
        Answer(*Dialog);
    });
}

// The open editor of a grade cell.
QWidget* CellEditor(const TKestrelGridView& Grid) {
    // Item views make their cell editors children of the viewport. The first match is taken, and a
    // closed editor may linger until its deletion, so this suits tests that open a single editor;
    // the one that opens several asks for the focus widget instead.
    auto* Editor = Grid.viewport()->findChild<TKestrelLookupEdit*>();
    EXPECT_NE(Editor, nullptr);
    return Editor;
}

}  // namespace

TEST_F(StudentsView, ALayoutColumnThatIsNotEditableRefusesEditing) {
    Open();
    TKestrelGridView* Grid = View->AchievementsGridView();
    ASSERT_GT(Grid->model()->rowCount(), 0);
    // The sample's layout shows "Pos." but does not let the teacher change it.
    const QModelIndex Position = Grid->model()->index(0, 2);
    // The cell is made current first, since F2 goes to the current cell.
    KestrelInput::ClickCell(*Grid, Position);
    QTest::keyClick(Grid, Qt::Key_F2);
    EXPECT_FALSE(Grid->IsEditing());
    // The counterpart: the same key on the same grid does open an editor here, so the refusal
    // above came from the column and not from a missing focus.
    const QModelIndex Note1 = Grid->model()->index(0, sciNote1);
    KestrelInput::ClickCell(*Grid, Note1);
    QTest::keyClick(Grid, Qt::Key_F2);
    EXPECT_TRUE(Grid->IsEditing());
}

TEST_F(StudentsView, CommentsAreAddedAndEditedThroughTheirDialog) {
    Open(4, [](TMyAlbatrosProject& P) {
        for (int Index = 0; Index < P.Students()->Count(); ++Index) {
            // Type 0 allows comments, and giving it to each student makes the test independent of
            // which one the view opens on.
            P.Students()->Item(Index)->SetLehrerTyp(0);
        }
    });
    TStudent* Student = View->CurrentStudent();
    const int Before = Student->CertificateComments().Count();
    KestrelInput::ClickPage(*View->PageControl(), View->CertificateCommentsSheet());
    QTableView* Grid = View->CertificateCommentsGridView();
    WhenShown<TCertificateCommentDialog>([](TCertificateCommentDialog& Dialog) {
        // A new comment is offered with position 0. The test leaves it so and fills in the other
        // two fields.
        EXPECT_EQ(Dialog.PositionEdit()->Value(), QVariant(0));
        QTest::keyClicks(Dialog.AttributeEdit(), QStringLiteral("M1"));
        KestrelInput::Type(Dialog.DescriptionMemo(), QStringLiteral("Arbeitet sehr sorgfältig."));
        KestrelInput::Click(Dialog.OKButton());
    });
    Grid->setFocus();
    // Does not return until the queued callback has clicked OK, so the counts below are read after
    // the dialog is done.
    QTest::keyClick(Grid, Qt::Key_Insert);
    ASSERT_EQ(Student->CertificateComments().Count(), Before + 1);
    EXPECT_EQ(View->CertificateCommentsGridView()->model()->rowCount(), Before + 1);

    // The new comment is expected at the end: the old ones have the rows 0 to Before - 1, so with
    // 3 old comments it is row 3. The same number is used for the student's own list below.
    KestrelInput::ClickCell(*Grid, Grid->model()->index(Before, 0));
    WhenShown<TCertificateCommentDialog>([](TCertificateCommentDialog& Dialog) {
        EXPECT_EQ(Dialog.DescriptionMemo()->toPlainText(), QStringLiteral("Arbeitet sehr sorgfältig."));
        KestrelInput::TypeOver(Dialog.DescriptionMemo(), QStringLiteral("Arbeitet sorgfältig."));
        KestrelInput::Click(Dialog.OKButton());
    });
    QTest::keyClick(Grid, Qt::Key_Return);
    const TCertificateComment* Edited = Student->CertificateComments().Item(Before);
    EXPECT_EQ(Edited->Description(), QStringLiteral("Arbeitet sorgfältig."));
    // The second dialog changed the description alone, so the attribute typed in the first one has
    // to have survived the edit.
    EXPECT_EQ(Edited->Attribute(), QStringLiteral("M1"));

    // An empty text adds nothing.
    WhenShown<TCertificateCommentDialog>(
        [](TCertificateCommentDialog& Dialog) { KestrelInput::Click(Dialog.OKButton()); });
    QTest::keyClick(Grid, Qt::Key_Insert);
    EXPECT_EQ(Student->CertificateComments().Count(), Before + 1);
}

TEST_F(StudentsView, TheAssessmentDialogAppendsAStandardTextAndEveryEditReachesTheFile) {
    Open();
    // Selects a student of a class with gtValue grades, because both the assessment and the grade
    // column are needed further down.
    RowOf([this](const TStudent& S) {
        const TClass* Class = Project().Classes()->Find(S.ClassId().Value());
        return Class && Class->GradeType() == TGradeTypes::gtValue;
    });
    TKestrelGridView* Grid = View->AchievementsGridView();
    KestrelInput::ClickCell(*Grid, Grid->model()->index(0, sciBeurteilung));
    TCourse* Course = View->FocusedCourse();
    ASSERT_NE(Course, nullptr);
    // Emptied first so that the appended text is the whole content afterwards and can be compared
    // exactly.
    Course->SetBeurteilung(QString());
    QString Standard;
    // Standard is captured by reference and filled while the dialog is open, that is, during the
    // Ctrl+B below. The text is read from the catalogue row the callback has just clicked.
    WhenShown<TZeugnisbeurteilungDialog>([&Standard](TZeugnisbeurteilungDialog& Dialog) {
        ASSERT_GT(Dialog.CatalogGrid()->model()->rowCount(), 0);
        KestrelInput::ClickCell(*Dialog.CatalogGrid(), Dialog.CatalogGrid()->model()->index(0, 0));
        Standard = Dialog.CatalogValue(0, QStringLiteral("Description")).toString();
        KestrelInput::Click(Dialog.AddCommand());
        KestrelInput::Click(Dialog.SaveAndCloseCommand());
    });
    AppInput::Press(*Form, Qt::CTRL | Qt::Key_B);
    // Shows that the callback really ran and found a text; with an empty Standard the next
    // comparison would mean little.
    ASSERT_FALSE(Standard.isEmpty());
    // The appended text is followed by a line end: a catalogue text "Gut" would be stored as
    // "Gut\r\n".
    EXPECT_EQ(Course->Beurteilung(), Standard + QStringLiteral("\r\n"));
    // The ids are copied as values, because Course and the student belong to the project the form
    // holds and are not to be used after Stop.
    const QVariant StudentId = View->CurrentStudent()->AlbatrosId().Value();
    const QVariant CourseId = Course->AlbatrosId().Value();

    // A grade cleared with Delete is stored as null.
    const QModelIndex Note1 = Grid->model()->index(0, sciNote1);
    KestrelInput::ClickCell(*Grid, Note1);
    QTest::keyClick(Grid, Qt::Key_F2);
    ASSERT_TRUE(Grid->IsEditing());
    QTest::keyClick(CellEditor(*Grid), Qt::Key_Delete);
    // Checked while the editor has not been confirmed by Enter, so the null has to be written by
    // the Delete key itself.
    EXPECT_TRUE(Course->Note1Id().IsNull());

    KestrelInput::ClickPage(*View->PageControl(), View->CertificateDataSheet());
    auto* Fehltage = dynamic_cast<TKestrelSpinEdit*>(View->CertificateEditor(QStringLiteral("Fehltage")));
    // Changed on another page and saved straight away without leaving the field, so the save has
    // to contain what was typed last.
    KestrelInput::TypeOver(Fehltage, QStringLiteral("23"));
    AppInput::Press(*Form, Qt::CTRL | Qt::Key_S);
    ASSERT_FALSE(CurrentProject()->Modified());

    const TProjectPtr Reread = KestrelMakeOwned<TMyAlbatrosProject>();
    // Has to be read before Stop, as Project() asks the running form.
    const QString Name = Project().FileName();
    // The window holds the file while it is open, so it is closed before the second project loads
    // it.
    Stop();
    Reread->LoadFile(Name);
    const TStudent* Saved = Reread->Students()->Find(StudentId);
    ASSERT_NE(Saved, nullptr);
    EXPECT_EQ(Saved->Fehltage().Value(), QVariant(23));
    const TKestrelOwned<TCourses> Courses = Reread->CoursesByStudent(StudentId);
    const TCourse* SavedCourse = nullptr;
    for (int Index = 0; Index < Courses->Count(); ++Index) {
        // Rereading creates new objects, so the course is found by its id and not by pointer.
        // SavedCourse stays null if it is missing, which the assertion after the loop reports.
        if (Courses->Item(Index)->AlbatrosId().Value() == CourseId) {
            SavedCourse = Courses->Item(Index);
        }
    }
    ASSERT_NE(SavedCourse, nullptr);
    EXPECT_EQ(SavedCourse->Beurteilung(), Standard + QStringLiteral("\r\n"));
    EXPECT_TRUE(SavedCourse->Note1Id().IsNull());
}

TEST_F(StudentsView, AGradeIsChosenByTypingItsTokenAndEnterMovesDown) {
    Open();
    // The student needs at least two courses, since Enter on the first row must have a row below
    // to go to.
    RowOf([this](const TStudent& S) {
        const TClass* Class = Project().Classes()->Find(S.ClassId().Value());
        return Class && Class->GradeType() == TGradeTypes::gtValue &&
               Project().CoursesByStudent(S.AlbatrosId().Value())->Count() > 1;
    });
    TKestrelGridView* Grid = View->AchievementsGridView();
    ASSERT_GT(Grid->model()->rowCount(), 1);
    // Taken while the first row is focused. After Enter the focus is on row 1, and FocusedCourse
    // would give the wrong course for the check.
    TCourse* First = View->FocusedCourse();
    Grid->setFocus();
    KestrelInput::ClickCell(*Grid, Grid->model()->index(0, sciNote1));
    QTest::keyClick(Grid, Qt::Key_F2);
    ASSERT_TRUE(Grid->IsEditing());
    QWidget* Editor = CellEditor(*Grid);
    QTest::keyClicks(Editor, QStringLiteral("2"));
    QTest::keyClick(Editor, Qt::Key_Return);
    // Lets the work queued by closing the editor run before the result and the current cell are
    // looked at.
    QApplication::processEvents();
    const TGrade* Grade = Project().Noten()->Find(First->Note1Id().AsInt());
    ASSERT_NE(Grade, nullptr);
    // Only the first character is compared, so a token such as "2+" would pass too; the exact
    // match of a typed token is covered by a later test.
    EXPECT_TRUE(Grade->Token().startsWith(u'2'));
    // Enter has moved from row 0 to row 1 and stayed in the grade column, ready for the next
    // course.
    EXPECT_EQ(Grid->currentIndex().row(), 1);
    EXPECT_EQ(Grid->currentIndex().column(), sciNote1);
    EXPECT_TRUE(Form->SaveFileCommand->isEnabled());
}

TEST_F(StudentsView, ADateTypedOnTheCertificatePageIsTheDateStored) {
    Open();
    // Focus and key handling depend on the window being active, which a test run does not bring
    // about by itself.
    QApplication::setActiveWindow(Form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    KestrelInput::ClickPage(*View->PageControl(), View->CertificateDataSheet());
    TStudent& Student = *View->CurrentStudent();
    // The date the filled field starts from in each round. A refused entry has to leave exactly
    // this day in place.
    const double Conference = KestrelDateTimeToSerial(QDateTime(QDate(2026, 1, 22), QTime(0, 0)));
    struct TField {
        const char* Name;
        TMyAlbatrosDateTime& (TStudent::*Field)();
        bool StartsEmpty;
    };
    // The typed cases run twice: on a field that is empty, where a refusal must leave it empty,
    // and on one with a date, where a refusal must keep that date.
    for (const bool StartsEmpty : {true, false}) {
        const QString Name =
            StartsEmpty ? QStringLiteral("Abschluss1Datum") : QStringLiteral("ZeugniskonferenzAm");
        auto* Editor = dynamic_cast<TKestrelDateEdit*>(View->CertificateEditor(Name));
        ASSERT_NE(Editor, nullptr);
        // A reference into the student, so it shows at once what the editor has written, without
        // being fetched again for each case.
        TMyAlbatrosDateTime& Stored = StartsEmpty ? Student.Abschluss1Datum() : Student.ZeugniskonferenzAm();
        for (const TDateEntry Entry : {TDateEntry::Tab, TDateEntry::CtrlA}) {
            for (const TTypedDateCase& Case : TypedDateCases()) {
                // Data and editor are both set back before each case; otherwise a refused entry
                // could be mistaken for the date the case before had stored.
                Stored.SetValue(StartsEmpty ? QVariant() : QVariant(Conference));
                Editor->SetValue(Stored.Value());
                const QDate Before = DayOf(Stored.Value());
                const QString Typed = QString::fromUtf8(Case.Typed);
                TypeDate(*Editor, Typed, Entry);
                const std::string Where = Name.toStdString() + ": " + Case.Typed;
                // An invalid Expected marks input that must be refused. The stored day then equals
                // Before, the editor reports the refusal, and the typed text stays visible for
                // correction. For accepted input the text is rewritten, so 15.7.26 reads
                // 15.07.2026.
                EXPECT_EQ(DayOf(Stored.Value()), Case.Expected.isValid() ? Case.Expected : Before) << Where;
                EXPECT_EQ(Editor->InputRefused(), !Case.Expected.isValid()) << Where;
                EXPECT_EQ(Editor->text(),
                          Case.Expected.isValid() ? Case.Expected.toString("dd.MM.yyyy") : Typed)
                    << Where;
            }
        }
    }
}

TEST_F(StudentsView, SavingOrClosingTakesTheDateStillBeingTyped) {
    Open();
    QApplication::setActiveWindow(Form.get());
    KestrelInput::ClickPage(*View->PageControl(), View->CertificateDataSheet());
    auto* Editor =
        dynamic_cast<TKestrelDateEdit*>(View->CertificateEditor(QStringLiteral("Abschluss1Datum")));
    ASSERT_NE(Editor, nullptr);
    // Ctrl+S while the cursor is still in the date.
    Project().SetModified(true);
    // The flag was set on the project directly, so the commands are refreshed by hand; the save
    // command has to be enabled for Ctrl+S to reach it.
    Form->UpdateFileCommands();
    Editor->setFocus();
    // Selects the old text so that the digits replace it.
    QTest::keyClick(Editor, Qt::Key_A, Qt::ControlModifier);
    // Six digits are read as day, month and two-digit year: 15, 07 and 26 give 15.07.2026.
    QTest::keyClicks(Editor, QStringLiteral("150726"));
    QTest::keyClick(Editor, Qt::Key_S, Qt::ControlModifier);
    // The cursor is still in the field, so the date was taken by the save itself and not by
    // leaving the editor.
    EXPECT_EQ(QApplication::focusWidget(), Editor);
    EXPECT_EQ(Editor->text(), QStringLiteral("15.07.2026"));
    EXPECT_EQ(DayOf(View->CurrentStudent()->Abschluss1Datum().Value()), QDate(2026, 7, 15));
    // The date has to be taken before the file is written. Taken afterwards, it would set the flag
    // again and this check would fail.
    EXPECT_FALSE(Project().Modified());
    // Closing an unchanged file while a date is typed asks the save question.
    QTest::keyClick(Editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Editor, QStringLiteral("1.8.26"));
    // Queued before close(), which asks its question while it runs. Cancel makes close() return
    // false and keeps the window open for the checks below.
    Prompts->SaveAnswers.push_back(TSaveAnswer::saCancel);
    EXPECT_FALSE(Form->close());
    EXPECT_EQ(Shown->Questions,
              QStringList{QStringLiteral("Möchten Sie die aktuelle MyALBATROS-Datei speichern?")});
    // The file was unchanged after the save, so the question could arise only because the typed
    // date had been taken first. Cancelling the close does not undo that entry.
    EXPECT_EQ(DayOf(View->CurrentStudent()->Abschluss1Datum().Value()), QDate(2026, 8, 1));
    EXPECT_TRUE(Form->isVisible());
}

TEST_F(StudentsView, AGradeTypedIntoTheGridIsTheWholeTokenAndEscGivesTheOldOneBack) {
    Open();
    QApplication::setActiveWindow(Form.get());
    // Makes the first student current whose class has the given kind of grade and who has a
    // course. The search begins at row 0 each time, so a repeated kind leads back to the same
    // student.
    const auto InClassOf = [this](TGradeTypes Kind) {
        return RowOf([this, Kind](const TStudent& S) {
            const TClass* Class = Project().Classes()->Find(S.ClassId().Value());
            return Class && Class->GradeType() == Kind &&
                   Project().CoursesByStudent(S.AlbatrosId().Value())->Count() > 0;
        });
    };
    // The pause decides whether characters belong together: "4-" typed with 200 ms between them
    // gives "4-", with 1500 ms the 4 is already settled and the lone "-" changes nothing. "17"
    // fits no token as a whole, so nothing may be stored, not even the 1 it begins with.
    const struct {
        TGradeTypes Kind;
        const char* Typed;
        int PauseMs;
        // The token stored, none for the grade as it was.
        const char* Stored;
    } Cases[] = {
        {TGradeTypes::gtPoints, "17", 200, nullptr}, {TGradeTypes::gtPoints, "12", 200, "12"},
        {TGradeTypes::gtPoints, "1", 1500, "1"},     {TGradeTypes::gtValue, "4-", 200, "4-"},
        {TGradeTypes::gtValue, "4-", 1500, "4"},     {TGradeTypes::gtValue, "nb", 200, "nb"},
    };
    TKestrelGridView* Grid = View->AchievementsGridView();
    for (const auto& Case : Cases) {
        ASSERT_GE(InClassOf(Case.Kind), 0);
        Grid->setFocus();
        KestrelInput::ClickCell(*Grid, Grid->model()->index(0, sciNote1));
        // Bound after the click, so it is the course of row 0 and stays so when Enter moves the
        // focus down.
        TCourse& Course = *View->FocusedCourse();
        // Starts each case without a grade, so that a refused entry shows as null and not as the
        // grade of the case before.
        Course.Note1Id().SetValue(QVariant());
        const QString Typed = QString::fromUtf8(Case.Typed);
        const std::string Where = Typed.toStdString() + " / " + std::to_string(Case.PauseMs) + " ms";
        // The first character opens the editor, as a teacher just types into the cell.
        QTest::keyClicks(Grid, Typed.left(1));
        ASSERT_TRUE(Grid->IsEditing()) << Where;
        // The editor closed last may still wait for its deletion: the open one has the focus.
        QWidget* Editor = QApplication::focusWidget();
        ASSERT_NE(dynamic_cast<TKestrelLookupEdit*>(Editor), nullptr) << Where;
        // Starts at 1, because character 0 has gone to the grid to open the editor; the rest goes
        // to the editor, each after its pause.
        for (int Index = 1; Index < Typed.size(); ++Index) {
            QTest::qWait(Case.PauseMs);
            QTest::keyClicks(Editor, Typed.mid(Index, 1));
        }
        QTest::keyClick(Editor, Qt::Key_Return);
        QApplication::processEvents();
        const TGrade* Grade = Project().Noten()->Find(Course.Note1Id().AsInt());
        // A null Stored expects the refusal, in which case the id must still be the null set above
        // and Grade is not looked at.
        if (Case.Stored) {
            ASSERT_NE(Grade, nullptr) << Where;
            EXPECT_EQ(Grade->Token(), QString::fromUtf8(Case.Stored)) << Where;
        } else {
            EXPECT_TRUE(Course.Note1Id().IsNull()) << Where;
        }
    }
    // Esc after choosing gives the cell the grade it had before the editor opened.
    ASSERT_GE(InClassOf(TGradeTypes::gtValue), 0);
    Grid->setFocus();
    KestrelInput::ClickCell(*Grid, Grid->model()->index(0, sciNote1));
    TCourse& Course = *View->FocusedCourse();
    QTest::keyClicks(Grid, QStringLiteral("2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    // processEvents alone does not carry out deleteLater, so the closed editor is removed
    // explicitly. The focus check below needs the grid, not a leftover editor, to be the focus
    // widget.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QVariant Before = Course.Note1Id().Value();
    // There has to be a grade to go back to; with null here, Esc restoring it could not be told
    // from Esc clearing the cell.
    ASSERT_FALSE(KestrelVarIsNull(Before));
    // Enter moved the current cell to the next row if there was one, so row 0 is clicked again.
    KestrelInput::ClickCell(*Grid, Grid->model()->index(0, sciNote1));
    ASSERT_EQ(QApplication::focusWidget(), Grid);
    QTest::keyClicks(Grid, QStringLiteral("5"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("-"));
    // The new grade is already in the course while the editor is open. Esc therefore has to write
    // the old value back; merely closing the editor would leave the 5 or 5- in place.
    EXPECT_NE(Course.Note1Id().Value(), Before);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(Grid->IsEditing());
    EXPECT_EQ(Course.Note1Id().Value(), Before);
}

// A term's entry for one student of a class, as a teacher does it without the mouse: grades, an
// assessment, a certificate date, a comment, and saving.
TEST_F(StudentsView, AStudentsWholeEntryIsDoneWithTheKeyboardAlone) {
    Open(6, [](TMyAlbatrosProject& P) {
        for (int Index = 0; Index < P.Students()->Count(); ++Index) {
            // Comments are added at the end of this test, and with type 0 that is allowed for
            // whichever student the search below stops at.
            P.Students()->Item(Index)->SetLehrerTyp(0);
        }
    });
    QApplication::setActiveWindow(Form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    const auto Press = [this](Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
        if (QApplication::activeWindow() == nullptr) {
            // The window manager's part after a dialog closed: the main window is active again.
            QApplication::setActiveWindow(Form.get());
        }
        // The target is looked up for each key, as the key before may have moved the focus. The
        // form takes the key when no widget has the focus.
        QWidget* Target = QApplication::focusWidget() ? QApplication::focusWidget() : Form.get();
        QTest::keyClick(Target, Key, Modifiers);
        QApplication::processEvents();
    };
    // Each key to the widget that has the focus then, as the keyboard does.
    const auto Type = [](const QString& Text) {
        // The focus widget is asked again for each character: with "2+" the 2 goes to the grid and
        // opens the editor, and the + has to go to that editor.
        for (const QChar Char : Text) {
            QTest::keyClicks(QApplication::focusWidget(), QString(Char));
            QApplication::processEvents();
        }
    };
    // A modal dialog the next key opens: typed into where its focus is, then Ctrl+Enter.
    const auto AnswerDialogWith = [](const QString& Text) {
        // Like WhenShown, this has to be queued right before the key that opens the dialog, as the
        // timer fires in the dialog's own event loop.
        QTimer::singleShot(0, [Text] {
            QWidget* Dialog = QApplication::activeModalWidget();
            ASSERT_NE(Dialog, nullptr);
            ASSERT_NE(Dialog->focusWidget(), nullptr);
            // The window manager's part: the new dialog becomes the active window.
            QApplication::setActiveWindow(Dialog);
            EXPECT_TRUE(QTest::qWaitForWindowActive(Dialog));
            // The dialog's focus, even when the window system has not made it active yet.
            QTest::keyClicks(Dialog->focusWidget(), Text);
            QTest::keyClick(Dialog->focusWidget(), Qt::Key_Return, Qt::ControlModifier);
            // A dialog Ctrl+Enter did not close must not hang the test.
            EXPECT_FALSE(Dialog->isVisible());
            // Rejecting a dialog that is still open ends its event loop. Otherwise the key press
            // that opened it would not return.
            if (auto* Open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                Open->done(QDialog::Rejected);
            }
        });
    };
    Press(Qt::Key_F9);
    // Ctrl+Tab goes round the list, the grades, the certificate data and the comments.
    QList<QWidget*> Areas;
    // The round has four areas, so five steps pass the starting one twice. Wherever the list comes
    // up among the first four stops, the entry after it is still within Areas.
    for (int Step = 0; Step < 5; ++Step) {
        Press(Qt::Key_Tab, Qt::ControlModifier);
        Areas << QApplication::focusWidget();
    }
    const int ListAt = Areas.indexOf(View->StudentsGridView());
    ASSERT_GE(ListAt, 0);
    ASSERT_LE(ListAt, 3);
    EXPECT_EQ(Areas[ListAt + 1], View->AchievementsGridView());
    // Taken modulo 4 because the round repeats. With ListAt 3 the grades are at 4, the certificate
    // data at 5 % 4 = 1 and the comments at 6 % 4 = 2.
    EXPECT_TRUE(View->CertificateDataSheet()->isAncestorOf(Areas[(ListAt + 2) % 4]));
    EXPECT_EQ(Areas[(ListAt + 3) % 4], View->CertificateCommentsGridView());
    // With ListAt 0 the index is 4, the fifth stop, which has to be the list again. With ListAt 1
    // to 3 the sum would lie outside the five stops, so 4 is taken off and the index is ListAt
    // itself.
    EXPECT_EQ(Areas[ListAt + 4 - (ListAt + 4 >= 5 ? 4 : 0)], View->StudentsGridView());
    // Goes round backwards with Ctrl+Shift+Tab. The loop ends because the list was found among the
    // stops above.
    while (QApplication::focusWidget() != View->StudentsGridView()) {
        Press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    }
    const auto ClassOf = [this] {
        return Project().Classes()->Find(View->CurrentStudent()->ClassId().Value());
    };
    // Six students need at most five moves from the first to the last, so the bound covers the
    // whole list and still ends the loop if no class has gtValue grades. A student without a class
    // is passed over.
    for (int Step = 0; Step < 6 && (ClassOf() == nullptr || ClassOf()->GradeType() != TGradeTypes::gtValue);
         ++Step) {
        Press(Qt::Key_PageDown, Qt::ControlModifier);
    }
    ASSERT_EQ(ClassOf()->GradeType(), TGradeTypes::gtValue);
    // The reference is used to the end of the entry, which holds because no later key changes the
    // student.
    TStudent& Student = *View->CurrentStudent();
    Press(Qt::Key_Tab, Qt::ControlModifier);
    TKestrelGridView* Grid = View->AchievementsGridView();
    ASSERT_EQ(QApplication::focusWidget(), Grid);

    // Ctrl+Home goes to the left edge, from where Right moves on until the column is current. The
    // number of columns bounds the loop, so a hidden column ends in the failed assertion and not
    // in an endless loop.
    const auto GotoColumn = [&](int Column) {
        Press(Qt::Key_Home, Qt::ControlModifier);
        for (int Step = 0; Step < Grid->model()->columnCount() && Grid->currentIndex().column() != Column;
             ++Step) {
            Press(Qt::Key_Right);
        }
        ASSERT_EQ(Grid->currentIndex().column(), Column);
    };
    GotoColumn(sciNote1);
    const int Courses = Grid->model()->rowCount();
    ASSERT_GT(Courses, 1);
    const QStringList Tokens = {"2+", "3", "1-", "4", "2", "5"};
    // Enter closes the editor and moves down, so each token lands one row further without any
    // other key. The six tokens repeat, so row 6 gets "2+" again.
    for (int Row = 0; Row < Courses; ++Row) {
        Type(Tokens[Row % Tokens.size()]);
        Press(Qt::Key_Return);
    }
    const TKestrelOwned<TCourses> Entered = Project().CoursesByStudent(Student.AlbatrosId().Value());
    for (int Row = 0; Row < Courses; ++Row) {
        // The click makes the row's course the focused one, which is how its stored grade is
        // reached for the comparison.
        KestrelInput::ClickCell(*Grid, Grid->model()->index(Row, sciNote1));
        const TGrade* Grade = Project().Noten()->Find(View->FocusedCourse()->Note1Id().AsInt());
        ASSERT_NE(Grade, nullptr) << Row;
        EXPECT_EQ(Grade->Token(), Tokens[Row % Tokens.size()]) << Row;
    }

    // The assessment of the first course: F2 on its cell, typed, Ctrl+Enter.
    GotoColumn(sciBeurteilung);
    // The checks above ended on the last row, so Ctrl+Up is needed to get back to the first course
    // before the column is looked for again.
    Press(Qt::Key_Up, Qt::ControlModifier);
    Press(Qt::Key_Home, Qt::ControlModifier);
    GotoColumn(sciBeurteilung);
    TCourse& First = *View->FocusedCourse();
    AnswerDialogWith(QStringLiteral("Arbeitet gut mit."));
    // The answer was queued on the line before; F2 on this cell opens the dialog instead of an
    // editor in the grid and returns once it is closed.
    Press(Qt::Key_F2);
    EXPECT_EQ(First.Beurteilung(), QStringLiteral("Arbeitet gut mit.\r\n"));

    // A certificate date on the second page.
    Press(Qt::Key_2, Qt::AltModifier);
    ASSERT_EQ(View->PageControl()->currentWidget(), View->CertificateDataSheet());
    QWidget* Date = View->CertificateEditor(QStringLiteral("Abschluss1Datum"));
    // Tab goes from field to field until the date is reached. The bound of 40 ends the loop if it
    // is not in the tab order, and the assertion below then fails.
    for (int Step = 0; Step < 40 && QApplication::focusWidget() != Date; ++Step) {
        Press(Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), Date);
    Type(QStringLiteral("15.7.26"));
    // Leaving the field completes the entry: "15.7.26" becomes 15 July 2026 in the student.
    Press(Qt::Key_Tab);
    EXPECT_EQ(DayOf(Student.Abschluss1Datum().Value()), QDate(2026, 7, 15));

    // A comment on the third page: Ins, typed, Ctrl+Enter.
    const int Comments = Student.CertificateComments().Count();
    Press(Qt::Key_3, Qt::AltModifier);
    // Alt+3 has to put the focus into the comments grid as well as open the page, since Ins goes
    // to the focus widget.
    ASSERT_EQ(QApplication::focusWidget(), View->CertificateCommentsGridView());
    AnswerDialogWith(QStringLiteral("Nimmt an der Theater-AG teil."));
    Press(Qt::Key_Insert);
    ASSERT_EQ(Student.CertificateComments().Count(), Comments + 1);

    // Saved with Ctrl+S.
    ASSERT_TRUE(Project().Modified());
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(Project().Modified());
    EXPECT_EQ(Shown->Errors, QStringList());
    // Copied before Stop, because Student refers into the project the form holds.
    const QVariant Id = Student.AlbatrosId().Value();
    Stop();
    const TProjectPtr Saved = KestrelMakeOwned<TMyAlbatrosProject>();
    Saved->LoadFile(Path(QStringLiteral("Klasse.qvb7")));
    const TStudent* Again = Saved->Students()->Find(Id);
    ASSERT_NE(Again, nullptr);
    EXPECT_EQ(DayOf(Again->Abschluss1Datum().Value()), QDate(2026, 7, 15));
    EXPECT_EQ(Again->CertificateComments().Count(), Comments + 1);
}

TEST_F(StudentsView, TheListShowsFourDigitYearsWholeCaptionsAndTheMeanAtTheRight) {
    Open(12, [](TMyAlbatrosProject& Project) {
        for (int Index = 0; Index < Project.Students()->Count(); ++Index) {
            // Each student gets the same birthday, so row 0 can be checked whatever the list's
            // order. Counted in days from 30.12.1899, 40476 is 25.10.2010.
            Project.Students()->Item(Index)->Geburtsdatum().SetAsDateTime(40476.0);
        }
    });
    QTableView* List = View->StudentsGridView();
    const QModelIndex Birthday = List->model()->index(0, 4);
    // The four-digit year is a matter of display, so the text is asked of the delegate that draws
    // the cell and not of the model, whose data is passed in.
    const auto* Delegate = qobject_cast<QStyledItemDelegate*>(List->itemDelegateForIndex(Birthday));
    ASSERT_NE(Delegate, nullptr);
    EXPECT_EQ(Delegate->displayText(Birthday.data(), QLocale::system()), u"25.10.2010");
    const int Widths[] = {80, 120, 120};
    for (int Column = 1; Column <= 3; ++Column) {
        EXPECT_EQ(List->columnWidth(Column), Widths[Column - 1]) << Column;
    }
    EXPECT_GE(List->columnWidth(4), 80);
    // The birthday column is at least 80 wide and at least as wide as its caption needs, so a wide
    // font cannot cut the caption.
    EXPECT_GE(List->columnWidth(4), List->horizontalHeader()->sectionSizeHint(4));

    QAbstractItemModel& Courses = *View->AchievementsGridView()->model();
    // The column is found by its caption, and -1 remains if there is none, which the assertion
    // after the loop catches.
    int Mean = -1;
    for (int Column = 0; Column < Courses.columnCount(); ++Column) {
        if (Courses.headerData(Column, Qt::Horizontal).toString() == u"Schnitt") {
            Mean = Column;
        }
    }
    ASSERT_GE(Mean, 0);
    EXPECT_TRUE(Courses.index(0, Mean).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
}

TEST_F(StudentsView, AHeaderClickSortsTheCoursesAndTheNextStudentIsShownInThatOrder) {
    Open();
    TKestrelGridView& Grid = *View->AchievementsGridView();
    QHeaderView& Header = *Grid.horizontalHeader();
    const auto Subjects = [&] {
        QStringList Tokens;
        for (int Row = 0; Row < Grid.model()->rowCount(); ++Row) {
            Tokens << Grid.model()->index(Row, sciSubjectToken).data().toString();
        }
        return Tokens;
    };
    // Builds the expected order apart from the grid: German collation without regard to case and
    // with numbers compared by value, so E2 comes before E10 when ascending. The swapped arguments
    // turn the order round, and the stable sort keeps equal tokens in the order they came in.
    const auto Descending = [](QStringList Tokens) {
        QCollator German(QLocale(QLocale::German, QLocale::Germany));
        German.setCaseSensitivity(Qt::CaseInsensitive);
        German.setNumericMode(true);
        std::stable_sort(Tokens.begin(), Tokens.end(),
                         [&](const QString& A, const QString& B) { return German.compare(B, A) < 0; });
        return Tokens;
    };
    // The middle of the header section in viewport coordinates, away from its edges, where a press
    // would start resizing the column.
    const QPoint At(Header.sectionViewportPosition(sciSubjectToken) + Header.sectionSize(sciSubjectToken) / 2,
                    Header.height() / 2);
    ASSERT_NE(Subjects(), Descending(Subjects())) << "the file's order proves nothing";
    // The first click sorts ascending and the second turns it round, so two are needed for the
    // order tested here.
    QTest::mouseClick(Header.viewport(), Qt::LeftButton, {}, At);
    QTest::mouseClick(Header.viewport(), Qt::LeftButton, {}, At);
    EXPECT_EQ(Subjects(), Descending(Subjects()));
    // The focused row's course is the one the grid shows there.
    ASSERT_NE(View->FocusedCourse(), nullptr);
    // Sorting moves the rows, so a course still looked up by its old row number would show up here
    // as a different subject.
    EXPECT_EQ(View->FocusedCourse()->SubjectToken(),
              Grid.currentIndex().siblingAtColumn(sciSubjectToken).data().toString());
    // The next student brings other courses into the grid, and the sorting has to apply to them
    // without another click.
    AppInput::Press(*Form, Qt::CTRL | Qt::Key_PageDown);
    EXPECT_EQ(Header.sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(Subjects(), Descending(Subjects()));
}

TEST_F(StudentsView, TheStudentListKeepsTheTeachersOrderAndWidthsAcrossViewsAndANewStart) {
    Open(30);
    constexpr int LastnameColumn = 3;
    const auto Listed = [this] {
        QStringList Names;
        const QAbstractItemModel& List = *View->StudentsGridView()->model();
        for (int Row = 0; Row < List.rowCount(); ++Row) {
            Names << List.index(Row, LastnameColumn).data().toString();
        }
        return Names;
    };
    const auto Descending = [](QStringList Names) {
        QCollator German(QLocale(QLocale::German, QLocale::Germany));
        German.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(Names.begin(), Names.end(),
                         [&](const QString& A, const QString& B) { return German.compare(B, A) < 0; });
        return Names;
    };
    // A file already in descending order would let the later checks pass without any sorting.
    ASSERT_NE(Listed(), Descending(Listed()));
    QHeaderView& Header = *View->StudentsGridView()->horizontalHeader();
    const QPoint At(Header.sectionViewportPosition(LastnameColumn) + Header.sectionSize(LastnameColumn) / 2,
                    Header.height() / 2);
    QTest::mouseClick(Header.viewport(), Qt::LeftButton, {}, At);
    QTest::mouseClick(Header.viewport(), Qt::LeftButton, {}, At);
    ASSERT_EQ(Listed(), Descending(Listed()));
    // The column is 120 wide by default, so 140 can come only from this change having been kept.
    Header.resizeSection(2, 140);

    // Fetches the view anew, since it runs after the old one was left or its form stopped; Header
    // above refers to that old view and is not used from here on. The trace names the occasion in
    // a failure message.
    const auto ExpectKept = [&](const char* When) {
        SCOPED_TRACE(When);
        View = dynamic_cast<TStudentsView*>(LiveView(TMyAlbatrosViews::viewStudents));
        ASSERT_NE(View, nullptr);
        EXPECT_EQ(Listed(), Descending(Listed()));
        EXPECT_EQ(View->StudentsGridView()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        EXPECT_EQ(View->StudentsGridView()->columnWidth(2), 140);
        EXPECT_TRUE(View->StudentsGridView()->isColumnHidden(0));
        // The teacher starts at the top of that order.
        EXPECT_EQ(View->StudentsGridView()->currentIndex().row(), 0);
        ASSERT_NE(View->CurrentStudent(), nullptr);
        // Row 0 being current is not enough: the view's student has to be the one listed there,
        // not the first one in the file.
        EXPECT_EQ(View->CurrentStudent()->Nachname(), Listed().first());
    };
    AppInput::Press(*Form, Qt::Key_F10);
    AppInput::Press(*Form, Qt::Key_F9);
    ExpectKept("after another view");
    Stop();
    Start({Path(QStringLiteral("Klasse.qvb7"))});
    AppInput::Press(*Form, Qt::Key_F9);
    ExpectKept("after a new start");
}

TEST_F(StudentsView, AMultiLineAssessmentGrowsItsRowAndTheFitButtonKeepsLongTextsInBounds) {
    const QString Lines = QStringLiteral("Eins\r\nZwei\r\nDrei\r\nVier\r\nFünf\r\nSechs");
    // 23 characters repeated 40 times give 920 on a single line, enough to ask for more width than
    // a fitted column may have.
    const QString Long = QString(QStringLiteral("Sehr lange Beurteilung ")).repeated(40);
    Open(12, [&](TMyAlbatrosProject& Project) {
        // The texts go to the first two courses of the first student, as that is the one the view
        // opens on, and the checks below expect them in rows 0 and 1.
        const TKestrelOwned<TCourses> Courses =
            Project.CoursesByStudent(Project.Students()->Item(0)->AlbatrosId().Value());
        Courses->Item(0)->SetBeurteilung(Lines);
        Courses->Item(1)->SetBeurteilung(Long);
    });
    TKestrelGridView& Grid = *View->AchievementsGridView();
    constexpr int Assessment = 15;
    ASSERT_FALSE(Grid.isColumnHidden(Assessment));
    const int Single = Grid.verticalHeader()->defaultSectionSize();
    // Each line after the first adds one line spacing. With a default row of 30 and a spacing of
    // 15, the six-line text would give 30 + 3 * 15 = 75, not 105.
    const int Line = Grid.fontMetrics().lineSpacing();
    // Four lines at most, the rest cut with "…" and whole in the tooltip.
    EXPECT_EQ(Grid.rowHeight(0), Single + 3 * Line);
    // Length alone does not make a row higher: the long text has no line break and stays at one
    // line, just like the generated course after it.
    EXPECT_EQ(Grid.rowHeight(1), Single);
    EXPECT_EQ(Grid.rowHeight(2), Single);
    const QModelIndex Cell = Grid.model()->index(0, Assessment);
    // The fourth line carries the "…" for the two that are cut off. The lines are joined by the
    // Unicode line separator in place of the stored CR LF.
    EXPECT_EQ(KestrelGridCellLines(Cell.data().toString()),
              QStringList({"Eins", "Zwei", "Drei", "Vier…"}).join(QChar::LineSeparator));
    EXPECT_EQ(Cell.data(Qt::ToolTipRole).toString(), Lines);
    EXPECT_EQ(Grid.model()->index(1, Assessment).data(Qt::ToolTipRole).toString(), Long);

    QTest::mouseClick(View->AchievementsStatus()->FitButton(), Qt::LeftButton);
    // Fitting to the 920 characters would push the other columns out of sight, so the width stops
    // at the maximum, while the caption sets the lower bound checked next.
    EXPECT_LE(Grid.columnWidth(Assessment), TKestrelGridView::MaxFitWidth);
    EXPECT_GE(Grid.columnWidth(Assessment), Grid.horizontalHeader()->sectionSizeHint(Assessment));
}

TEST_F(StudentsView, CommentButtonsDisabledForTheTeachersTypeSayWhy) {
    Open(4, [](TMyAlbatrosProject& P) {
        for (int Index = 0; Index < P.Students()->Count(); ++Index) {
            // Even rows get type 1 and odd ones type 2, so the four students include both a
            // refused and an allowed one.
            P.Students()->Item(Index)->SetLehrerTyp(Index % 2 == 0 ? 1 : 2);
        }
    });
    KestrelInput::ClickPage(*View->PageControl(), View->CertificateCommentsSheet());
    const int Refused = RowOf([](const TStudent& S) { return S.LehrerTyp() == 1; });
    ASSERT_GE(Refused, 0);
    EXPECT_FALSE(View->AddCommentCommand()->isEnabled());
    // The reason has to name the type that causes it; the actual text is printed if the check
    // fails.
    EXPECT_TRUE(View->AddCommentCommand()->toolTip().contains(QStringLiteral("Lehrertyp 1")))
        << View->AddCommentCommand()->toolTip().toStdString();
    ASSERT_GE(RowOf([](const TStudent& S) { return S.LehrerTyp() == 2; }), 0);
    EXPECT_TRUE(View->AddCommentCommand()->isEnabled());
    // The reason has to go when the student changes, or an enabled button would still explain why
    // it is disabled.
    EXPECT_FALSE(View->AddCommentCommand()->toolTip().contains(QStringLiteral("Lehrertyp")));
}

// Every caption and every date on the certificate page is shown whole: a group's set width is only
// its least.
TEST_F(StudentsView, TheCertificatePageShowsEveryCaptionAndDateWhole) {
    Open();
    KestrelInput::ClickPage(*View->PageControl(), View->CertificateDataSheet());
    // The page has just been opened, and its layout has to have run before the widths below mean
    // anything.
    QApplication::processEvents();
    for (const QString& Name : {QStringLiteral("ZeugniskonferenzAm"), QStringLiteral("Zeugnisdatum"),
                                QStringLiteral("Abschluss1Datum")}) {
        auto* Editor = dynamic_cast<TKestrelDateEdit*>(View->CertificateEditor(Name));
        ASSERT_NE(Editor, nullptr) << Name.toStdString();
        // The minimum size hint is what the editor needs for its content, so a narrower one would
        // cut the date.
        EXPECT_GE(Editor->width(), Editor->minimumSizeHint().width()) << Name.toStdString();
        // Inside the loop this name hides the fixture's main form. The layout is needed to get
        // from the editor to the label that belongs to it.
        auto* Form = qobject_cast<QFormLayout*>(Editor->parentWidget()->layout());
        ASSERT_NE(Form, nullptr);
        auto* Label = qobject_cast<QLabel*>(Form->labelForField(Editor));
        ASSERT_NE(Label, nullptr);
        EXPECT_GE(Label->width(), Label->sizeHint().width()) << Label->text().toStdString();
    }
}
