/*
 * Drives the program's subjects view with simulated keys and clicks and compares what it shows
 * with values worked out from the project itself. The fixture's Open writes generated data to a
 * file and starts the program on it, so a test that needs special data changes it through Adjust
 * before the file is saved. After that the tests read the grid through Courses(), whose rows
 * follow the current filter and sort order, and the data behind it through Project(). View points
 * at the live view and has to be fetched again once the view was left or the program restarted.
 * Modal dialogs block the call that opens them, so they are answered from a zero-delay timer set
 * up beforehand.
 */
#include "fSubjectsView.h"

#include "../dialogs/DialogTestSupport.h"
#include "../forms/KestrelInput.h"
#include "../helper/ExportFileReader.h"
#include "AppInput.h"
#include "AppTestEnv.h"
#include "KestrelEditors.h"
#include "KestrelGridSortModel.h"
#include "KestrelGridView.h"
#include "fStudentsView.h"
#include "fZeugnisbeurteilungDialog.h"
#include "mLookup.h"
#include "uCatalogs.h"
#include "uClasses.h"
#include "uColumns.h"
#include "uCourseFields.h"
#include "uCourses.h"
#include "uGlobals.h"
#include "uGradeChart.h"
#include "uGradeInsight.h"
#include "uProject.h"
#include "uSampleData.h"
#include "uStudents.h"

#include <QAction>
#include <QCollator>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <functional>

namespace {

// Columns of the courses grid.

class SubjectsView : public MainFormTest {
protected:
    // A generated file of Students students, changed by Adjust before it is saved, opened in the
    // subjects view.
    void Open(int Students = 12, const std::function<void(TMyAlbatrosProject&)>& Adjust = {}) {
        const QString Name = Path(QStringLiteral("Fach.qvb7"));
        {
            // This project lives just for the inner block. The program started below loads its own
            // copy from the file, so pointers taken inside Adjust do not lead to the objects the
            // view shows.
            const TProjectPtr Project = KestrelMakeOwned<TMyAlbatrosProject>();
            GenerateSampleData(*Project, Students, 3);
            if (Adjust) {
                Adjust(*Project);
            }
            Project->SaveFile(Name);
        }
        Start({Name});
        // When the file did not open, the messages the program showed are printed as the reason.
        ASSERT_NE(CurrentProject(), nullptr) << Shown->Errors.join(u'\n').toStdString();
        AppInput::Press(*Form, Qt::Key_F10);
        View = dynamic_cast<TSubjectsView*>(LiveView(TMyAlbatrosViews::viewSubjects));
        ASSERT_NE(View, nullptr);
    }

    TMyAlbatrosProject& Project() const { return *CurrentProject(); }
    // The model behind the courses grid, not the project's course list: row 0 is the first row
    // shown under the current filter and sorting, so an index into Project().Courses() cannot be
    // used here.
    QAbstractItemModel& Courses() const { return *View->AchievementsGridView()->model(); }
    QComboBox& Filter() const { return *Form->GradeTypeFilterCombo->ComboBox(); }

    // The grade types of the rows shown, the missing class as -1.
    QList<int> ShownGradeTypes() const {
        QList<int> Types;
        for (int Row = 0; Row < Courses().rowCount(); ++Row) {
            // A null value has to be told apart from grade type 0, which toInt() would also return
            // for it; hence -1. Rows of types 1, missing and 0 give {1, -1, 0}.
            const QVariant Type = Courses().index(Row, suiGradeType).data(Qt::EditRole);
            Types << (Type.isNull() ? -1 : Type.toInt());
        }
        return Types;
    }
    // Whether the cell opens an editor.
    bool Edits(int Row, int Column) const {
        // The cell is made current before edit() is called, and IsEditing is read before the
        // current index is set again, because that second call closes the editor. Row and Column
        // refer to the grid as shown, so the row has to exist under the current filter.
        TKestrelGridView* Grid = View->AchievementsGridView();
        const QModelIndex Cell = Courses().index(Row, Column);
        Grid->setCurrentIndex(Cell);
        Grid->edit(Cell);
        const bool Editing = Grid->IsEditing();
        Grid->setCurrentIndex(Cell);  // closes it again
        return Editing;
    }
    // Whether Action opens the assessment dialog; Answer acts on it.
    static bool OpensAssessment(const std::function<void()>& Action,
                                const std::function<void(TZeugnisbeurteilungDialog&)>& Answer = {}) {
        // Opened is captured by reference by the timer, so the timer has to fire before this
        // method returns. It does so either in the dialog's own event loop while Action is
        // blocked, or in processEvents after Action.
        bool Opened = false;
        QTimer::singleShot(0, [&Opened, Answer] {
            // Without a dialog there is no active modal widget of this type, the cast gives null
            // and Opened stays false.
            if (auto* Dialog = dynamic_cast<TZeugnisbeurteilungDialog*>(QApplication::activeModalWidget())) {
                Opened = true;
                if (Answer) {
                    Answer(*Dialog);
                }
                // An Answer that accepted or closed the dialog leaves nothing to do. Otherwise the
                // dialog is rejected here, since Action would not return while it is open.
                if (Dialog->isVisible()) {
                    Dialog->reject();
                }
            }
        });
        Action();
        // If Action opened no dialog the timer is still pending. It runs here, finds nothing and
        // is used up, so it can't answer a dialog opened by a later call.
        QCoreApplication::processEvents();
        return Opened;
    }

    // Set by Open. Tests that switch to another view and back, or restart the program, assign it
    // anew before using it or Courses().
    TSubjectsView* View = nullptr;
};

// Subjects in the order the courses first name them.
QStringList SubjectsInCourseOrder(const TMyAlbatrosProject& Project) {
    // Keeps the first mention of each token and skips repeats: courses in M, D, M, E give M, D, E.
    QStringList Tokens;
    for (int Index = 0; Index < Project.Courses()->Count(); ++Index) {
        const QString Token = Project.Courses()->Item(Index)->SubjectToken();
        if (!Tokens.contains(Token)) {
            Tokens << Token;
        }
    }
    return Tokens;
}

}  // namespace

// Compares the subject list, both counts and the title with the project, then moves through the
// subjects by keyboard and checks after each move which navigation commands are enabled.
TEST_F(SubjectsView, ListsEachSubjectOnceInOrderOfFirstAppearanceWithTitleCountsAndNavigation) {
    Open();
    const QStringList Expected = SubjectsInCourseOrder(Project());
    QTableView* List = View->SubjectsGridView();
    QStringList Listed;
    for (int Row = 0; Row < List->model()->rowCount(); ++Row) {
        Listed << List->model()->index(Row, 0).data().toString();
    }
    EXPECT_EQ(Listed, Expected);
    EXPECT_EQ(View->SubjectsCount()->text(), QStringLiteral("Anzahl: %1").arg(Expected.size()));
    // Row 0 is the subject shown after opening, so its courses counted from the project must match
    // the rows of the courses grid.
    const int Rows = static_cast<int>(Project().CoursesBySubject(View->Subjects().Value(0, u"ID"))->Count());
    EXPECT_EQ(Courses().rowCount(), Rows);
    EXPECT_EQ(View->AchievementsStatus()->CountText(), QStringLiteral("Anzahl: %1").arg(Rows));
    ASSERT_NE(View->FocusedCourse(), nullptr);
    EXPECT_EQ(View->Title()->text(),
              View->FocusedCourse()->Student()->ViewDisplayName() + QStringLiteral(" - ") + Expected.first());
    EXPECT_EQ(Courses().headerData(suiGradeTypeText, Qt::Horizontal).toString(),
              QStringLiteral("Beurteilungsart"));
    // The numeric grade type stays in the model, where ShownGradeTypes reads it, but must not be
    // visible; the user sees the text column instead. Hidden or zero width both count as not
    // visible.
    EXPECT_TRUE(View->AchievementsGridView()->isColumnHidden(suiGradeType) ||
                View->AchievementsGridView()->columnWidth(suiGradeType) == 0);

    // One navigation step: the input that moves, the subject it must lead to, and whether that
    // subject is the first or last of the list, where the commands pointing further that way must
    // be disabled.
    struct TStep {
        std::function<void()> Move;
        QString Subject;
        bool First, Last;
    };
    // The steps build on one another. With five subjects they lead to index 1, then 4, then 3,
    // then 0. Index 1 and the last but one are expected to be neither first nor last, which takes
    // at least three subjects.
    const TStep Steps[] = {
        {[this] { AppInput::Press(*Form, Qt::CTRL | Qt::Key_PageDown); }, Expected[1], false, false},
        {[this] { AppInput::Press(*Form, Qt::ALT | Qt::Key_End); }, Expected.last(), false, true},
        {[this] { AppInput::Press(*Form, Qt::CTRL | Qt::Key_PageUp); }, Expected[Expected.size() - 2], false,
         false},
        {[this] { AppInput::Press(*Form, Qt::ALT | Qt::Key_Home); }, Expected.first(), true, false},
    };
    for (const TStep& Step : Steps) {
        Step.Move();
        SCOPED_TRACE(Step.Subject.toStdString());
        ASSERT_NE(View->FocusedCourse(), nullptr);
        EXPECT_EQ(View->FocusedCourse()->SubjectToken(), Step.Subject);
        EXPECT_EQ(Form->GotoFirstCommand->isEnabled(), !Step.First);
        EXPECT_EQ(Form->GotoPrevCommand->isEnabled(), !Step.First);
        EXPECT_EQ(Form->GotoNextCommand->isEnabled(), !Step.Last);
        EXPECT_EQ(Form->GotoLastCommand->isEnabled(), !Step.Last);
        EXPECT_TRUE(Form->EditZeugnisbeurteilungenCommand->isEnabled());
        EXPECT_TRUE(Form->ExportToExcelCommand->isEnabled());
    }
}

TEST_F(SubjectsView, AHeaderClickSortsTheSubjectsAndNavigationFollowsTheShownOrder) {
    Open();
    QStringList Sorted = SubjectsInCourseOrder(Project());
    // Sorted from Z to A, ignoring case, because descending order is what the header clicks below
    // aim for.
    std::sort(Sorted.begin(), Sorted.end(),
              [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) > 0; });
    QTableView* List = View->SubjectsGridView();
    QTest::mouseClick(List->horizontalHeader()->viewport(), Qt::LeftButton);
    // A first click may leave the list ascending. A second one then turns it round, so the test
    // does not depend on which direction a first click gives.
    if (List->horizontalHeader()->sortIndicatorOrder() != Qt::DescendingOrder) {
        QTest::mouseClick(List->horizontalHeader()->viewport(), Qt::LeftButton);
    }
    AppInput::Press(*Form, Qt::ALT | Qt::Key_Home);
    // The title reads student, separator, subject. Section -1 takes the part after the last
    // separator, so a " - " in the student's name does no harm.
    EXPECT_EQ(View->Title()->text().section(QStringLiteral(" - "), -1), Sorted.first());
    EXPECT_FALSE(Form->GotoPrevCommand->isEnabled());
    AppInput::Press(*Form, Qt::ALT | Qt::Key_End);
    ASSERT_NE(View->FocusedCourse(), nullptr);
    EXPECT_EQ(View->FocusedCourse()->SubjectToken(), Sorted.last());
    EXPECT_FALSE(Form->GotoNextCommand->isEnabled());

    // Typing a subject's token finds it.
    List->setFocus();
    // The last subject is focused at this point, so landing on the second one shows that the
    // typing moved the focus.
    QTest::keyClicks(List, Sorted[1]);
    ASSERT_NE(View->FocusedCourse(), nullptr);
    EXPECT_EQ(View->FocusedCourse()->SubjectToken(), Sorted[1]);
}

TEST_F(SubjectsView, AProjectWithoutCoursesShowsAnEmptyListAndNoNavigation) {
    // The courses are removed before saving, so the view opens without any subject. The counts
    // must read zero, the title falls back to the general heading, and the keys pressed below must
    // find nothing to act on.
    Open(12, [](TMyAlbatrosProject& P) { P.Courses()->Clear(); });
    EXPECT_EQ(View->SubjectsGridView()->model()->rowCount(), 0);
    EXPECT_EQ(View->SubjectsCount()->text(), QStringLiteral("Anzahl: 0"));
    EXPECT_EQ(View->AchievementsStatus()->CountText(), QStringLiteral("Anzahl: 0"));
    EXPECT_EQ(View->Title()->text(), QStringLiteral("Fachdaten nach Fächer"));
    for (const QAction* Command :
         {Form->GotoFirstCommand, Form->GotoPrevCommand, Form->GotoNextCommand, Form->GotoLastCommand}) {
        EXPECT_FALSE(Command->isEnabled());
    }
    AppInput::Press(*Form, Qt::CTRL | Qt::Key_PageDown);
    EXPECT_FALSE(OpensAssessment([this] { AppInput::Press(*Form, Qt::CTRL | Qt::Key_B); }));
}

// Goes through the four filter entries and compares the rows, the filter text, the count and
// whether cells can be edited. Grades can be entered just while a grade type is chosen; with all
// classes shown the grid is locked.
TEST_F(SubjectsView, TheGradeTypeFilterShowsMatchingClassesAndOnlyThenAllowsEditing) {
    Open();
    ASSERT_EQ(Filter().count(), 4);
    EXPECT_TRUE(Filter().isVisible());
    EXPECT_EQ(Filter().currentData().toInt(), -1);
    const QList<int> All = ShownGradeTypes();
    // Each type has to occur, or the case for it would compare empty lists and have no row 0 to
    // edit. All is also the unfiltered list that the loop compares against.
    ASSERT_TRUE(All.contains(0) && All.contains(1) && All.contains(2)) << "the sample has all three kinds";

    struct TCase {
        QString Entry;
        int GradeType;
        QString FilterText;
    };
    const TCase Cases[] = {
        {QStringLiteral("Noten/Füllwerte"), 0, QStringLiteral("Gefiltert nach Noten")},
        {QStringLiteral("Punkte/Füllwerte"), 1, QStringLiteral("Gefiltert nach Punkten")},
        {QStringLiteral("Beurteilungstexte"), 2, QStringLiteral("Gefiltert nach Beurteilungstexten")},
        {QStringLiteral("Alle (Nicht editierbar!)"), -1, QString()},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Entry.toStdString());
        KestrelInput::Choose(Filter(), Filter().findText(Case.Entry));
        const QList<int> Shown = ShownGradeTypes();
        EXPECT_EQ(View->FilterText()->text(), Case.FilterText);
        EXPECT_EQ(View->AchievementsStatus()->CountText(), QStringLiteral("Anzahl: %1").arg(Shown.size()));
        if (Case.GradeType < 0) {
            EXPECT_EQ(Shown, All);
            EXPECT_TRUE(View->LastFilter().isNull());
        } else {
            // The expected list is built from the unfiltered one: if All holds type 1 three times,
            // the filter for 1 must show exactly {1, 1, 1}. This catches missing rows as well as
            // rows of another type.
            EXPECT_EQ(Shown, QList<int>(All.count(Case.GradeType), Case.GradeType));
            EXPECT_EQ(View->LastFilter(), QVariant(Case.GradeType));
        }
        ASSERT_FALSE(Shown.isEmpty());
        EXPECT_EQ(Edits(0, SubjectItem(sciNote1)), Case.GradeType >= 0);
        // The assessment and the class do not open an editor in the cell under any filter; the
        // assessment is edited in its own dialog.
        EXPECT_FALSE(Edits(0, SubjectItem(sciBeurteilung)));
        EXPECT_FALSE(Edits(0, suiClassToken));
    }

    // The filter stays in force for the next subject and is gone with a new view.
    KestrelInput::Choose(Filter(), Filter().findData(1));
    AppInput::Press(*Form, Qt::CTRL | Qt::Key_PageDown);
    EXPECT_EQ(View->LastFilter(), QVariant(1));
    for (const int Type : ShownGradeTypes()) {
        EXPECT_EQ(Type, 1);
    }
    AppInput::ClickRibbon(*Form, Form->WelcomeViewCommand);
    AppInput::Press(*Form, Qt::Key_F10);
    // The earlier pointer belongs to the view that was left, so the new one is fetched before its
    // filter is checked.
    View = dynamic_cast<TSubjectsView*>(LiveView(TMyAlbatrosViews::viewSubjects));
    ASSERT_NE(View, nullptr);
    EXPECT_TRUE(View->LastFilter().isNull());
    EXPECT_EQ(Filter().currentData().toInt(), -1);
}

TEST_F(SubjectsView, TheGradeListsOfferTheClassesKindAndFillInEntries) {
    Open();
    const TGrades& Grades = *Project().Noten();
    // Counts the catalog's grades whose type is one of Types. The comparison yields true or false,
    // which adds 1 or 0.
    const auto CountOf = [&Grades](std::initializer_list<TGradeTypes> Types) {
        int Count = 0;
        for (int Index = 0; Index < Grades.Count(); ++Index) {
            Count += std::find(Types.begin(), Types.end(), Grades.Item(Index)->GradeType()) != Types.end();
        }
        return Count;
    };
    // The lookup list behind the grade cells. It is held by reference while the filter changes,
    // and its row count has to follow: the whole catalog without a filter, otherwise the grades of
    // the chosen kind plus the fill-in entries.
    QAbstractItemModel& Offered = LookupModule()->gv_Grades();
    EXPECT_EQ(Offered.rowCount(), Grades.Count());
    KestrelInput::Choose(Filter(), Filter().findData(1));
    EXPECT_EQ(Offered.rowCount(), CountOf({TGradeTypes::gtPoints, TGradeTypes::gtFill}));
    KestrelInput::Choose(Filter(), Filter().findData(0));
    EXPECT_EQ(Offered.rowCount(), CountOf({TGradeTypes::gtValue, TGradeTypes::gtFill}));

    // What is entered here is the course's value, as the students view shows it.
    const TGrade* Grade = Grades.Item(0);
    // Written through the grid's model by the grade's id, which is the value the column stores.
    // Row 0 is also the focused row, so the course read next is the one just changed.
    ASSERT_TRUE(Courses().setData(Courses().index(0, SubjectItem(sciNote1)), Grade->AlbatrosId()));
    TCourse* Course = View->FocusedCourse();
    ASSERT_NE(Course, nullptr);
    EXPECT_EQ(Course->Note1Id().AsInt(), Grade->AlbatrosId());
    EXPECT_TRUE(Project().Modified());
    EXPECT_TRUE(Form->SaveFileCommand->isEnabled());
    // Student and subject are noted before the view changes, as they are needed to find the same
    // course again in the students view.
    const TStudent* Student = Course->Student();
    const QString Subject = Course->SubjectToken();
    AppInput::Press(*Form, Qt::Key_F9);
    auto* Students = dynamic_cast<TStudentsView*>(LiveView(TMyAlbatrosViews::viewStudents));
    ASSERT_NE(Students, nullptr);
    QTableView* List = Students->StudentsGridView();
    // Clicks row after row until the wanted student is current. The condition is checked before
    // each click, so a student who is already selected needs none, and the assertion below catches
    // the case that no row matched.
    for (int Row = 0; Row < List->model()->rowCount() && Students->CurrentStudent() != Student; ++Row) {
        KestrelInput::ClickCell(*List, List->model()->index(Row, 2));
    }
    ASSERT_EQ(Students->CurrentStudent(), Student);
    QAbstractItemModel& StudentCourses = *Students->AchievementsGridView()->model();
    bool Found = false;
    for (int Row = 0; Row < StudentCourses.rowCount(); ++Row) {
        // This grid takes the sci columns directly, while in the subjects view's grid the same
        // columns are reached through SubjectItem. Mixing the two would read another column.
        if (StudentCourses.index(Row, sciSubjectToken).data().toString() == Subject) {
            Found = true;
            EXPECT_EQ(StudentCourses.index(Row, sciNote1).data().toString(), Grade->Token());
        }
    }
    EXPECT_TRUE(Found);
}

TEST_F(SubjectsView, TheAssessmentDialogShowsTheCurrentTextAndEditsOnlyWhileAFilterIsSet) {
    Open();
    TCourse* Course = View->FocusedCourse();
    ASSERT_NE(Course, nullptr);
    // The trailing line break is part of the stored text. The dialog shows the text without it,
    // and saving puts one at the end again.
    Course->SetBeurteilung(QStringLiteral("Arbeitet gut mit.\r\n"));
    TKestrelGridView* Grid = View->AchievementsGridView();
    const auto DoubleClick = [Grid] {
        const QModelIndex Cell =
            Grid->model()->index(Grid->currentIndex().row(), SubjectItem(sciBeurteilung));
        // The cell may lie outside the visible part of the grid. Without scrolling, the click at
        // its centre would miss it.
        Grid->scrollTo(Cell);
        QTest::mouseDClick(Grid->viewport(), Qt::LeftButton, {}, Grid->visualRect(Cell).center());
    };

    // Without a filter the double click does nothing and the ribbon only shows the text.
    EXPECT_FALSE(OpensAssessment(DoubleClick));
    EXPECT_TRUE(OpensAssessment([this] { AppInput::Press(*Form, Qt::CTRL | Qt::Key_B); },
                                [](TZeugnisbeurteilungDialog& Dialog) {
                                    EXPECT_TRUE(Dialog.ReadOnly());
                                    EXPECT_EQ(Dialog.BeurteilungEdit()->toPlainText(),
                                              QStringLiteral("Arbeitet gut mit."));
                                    Dialog.accept();
                                }));
    // Accepting a read-only dialog must change nothing, including the trailing line break, and
    // must not mark the project as modified.
    EXPECT_EQ(Course->Beurteilung(), QStringLiteral("Arbeitet gut mit.\r\n"));
    EXPECT_FALSE(Project().Modified());

    // With a filter the dialog starts from the course's text and a confirmed text replaces it.
    KestrelInput::Choose(Filter(),
                         Filter().findData(static_cast<int>(
                             Project().Classes()->Find(Course->Student()->ClassId().Value())->GradeType())));
    ASSERT_EQ(View->FocusedCourse(), Course);
    EXPECT_TRUE(OpensAssessment(DoubleClick, [](TZeugnisbeurteilungDialog& Dialog) {
        EXPECT_FALSE(Dialog.ReadOnly());
        EXPECT_EQ(Dialog.BeurteilungEdit()->toPlainText(), QStringLiteral("Arbeitet gut mit."));
        QPlainTextEdit* Memo = Dialog.BeurteilungEdit();
        Memo->setFocus();
        // The cursor goes to the end first, so that Return opens a new line after the existing
        // text instead of splitting it. The stored result then has "\r\n" between the two lines
        // and once at the end.
        QTest::keyClick(Memo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(Memo, Qt::Key_Return);
        KestrelInput::Type(Memo, QStringLiteral("Sehr fleißig."));
        KestrelInput::Click(Dialog.SaveAndCloseCommand());
    }));
    EXPECT_EQ(Course->Beurteilung(), QStringLiteral("Arbeitet gut mit.\r\nSehr fleißig.\r\n"));
    EXPECT_TRUE(Project().Modified());
    EXPECT_EQ(Courses().index(Grid->currentIndex().row(), SubjectItem(sciBeurteilung)).data().toString(),
              Course->Beurteilung());

    // An empty confirmed text clears the assessment.
    EXPECT_TRUE(OpensAssessment([this] { AppInput::Press(*Form, Qt::CTRL | Qt::Key_B); },
                                [](TZeugnisbeurteilungDialog& Dialog) {
                                    KestrelInput::TypeOver(Dialog.BeurteilungEdit(), QString());
                                    QTest::keyClick(Dialog.BeurteilungEdit(), Qt::Key_Delete);
                                    KestrelInput::Click(Dialog.SaveAndCloseCommand());
                                }));
    // Cleared means truly empty: no line break is added to an empty text, unlike to the texts
    // saved above.
    EXPECT_TRUE(Course->Beurteilung().isEmpty());
}

// Enters a grade and an assessment as a user would, saves, ends the program and reads the file
// with a fresh project, so the checks at the end rest on the file alone.
TEST_F(SubjectsView, EditsAreInTheSavedFileAndEnterInAGradeCellMovesDown) {
    Open();
    KestrelInput::Choose(Filter(), Filter().findData(1));
    TKestrelGridView* Grid = View->AchievementsGridView();
    ASSERT_GE(Courses().rowCount(), 2);
    // The course of row 0 is remembered here, because Enter will move the focus to row 1 and
    // FocusedCourse will then return another one.
    TCourse* Course = View->FocusedCourse();
    ASSERT_NE(Course, nullptr);
    Grid->setFocus();
    KestrelInput::ClickCell(*Grid, Courses().index(0, SubjectItem(sciNote1)));
    QTest::keyClick(Grid, Qt::Key_F2);
    ASSERT_TRUE(Grid->IsEditing());
    // Item views create their editors as children of the viewport, so the open editor is looked up
    // there.
    auto* Editor = Grid->viewport()->findChild<TKestrelLookupEdit*>();
    ASSERT_NE(Editor, nullptr);
    QTest::keyClicks(Editor, QStringLiteral("1"));
    QTest::keyClick(Editor, Qt::Key_Return);
    // Lets queued events run before the new position is checked, as closing the editor and moving
    // on need not be finished when keyClick returns.
    QApplication::processEvents();
    EXPECT_EQ(Grid->currentIndex(), Courses().index(1, SubjectItem(sciNote1)));
    const TGrade* Grade = Project().Noten()->Find(Course->Note1Id().AsInt());
    ASSERT_NE(Grade, nullptr);
    // The points filter is on, so the typed "1" has to be resolved to a grade of the points kind
    // and not to one of another kind.
    EXPECT_EQ(Grade->GradeType(), TGradeTypes::gtPoints);
    const int GradeId = Grade->AlbatrosId();
    // Back to row 0. The dialog works on the focused course, so without this click the assessment
    // would go to the course below.
    KestrelInput::ClickCell(*Grid, Courses().index(0, SubjectItem(sciNote1)));
    ASSERT_EQ(View->FocusedCourse(), Course);
    // The id is copied as a value, because the course object does not outlast Stop. It is the key
    // by which the course is found again in the reread file.
    const QVariant CourseId = Course->AlbatrosId().Value();
    EXPECT_TRUE(OpensAssessment([this] { AppInput::Press(*Form, Qt::CTRL | Qt::Key_B); },
                                [](TZeugnisbeurteilungDialog& Dialog) {
                                    KestrelInput::TypeOver(Dialog.BeurteilungEdit(),
                                                           QStringLiteral("Gute Mitarbeit."));
                                    KestrelInput::Click(Dialog.SaveAndCloseCommand());
                                }));
    AppInput::Press(*Form, Qt::CTRL | Qt::Key_S);
    ASSERT_FALSE(CurrentProject()->Modified());

    // Taken before Stop for the same reason: afterwards there is no current project to ask for its
    // file name.
    const QString Name = Project().FileName();
    Stop();
    const TProjectPtr Reread = KestrelMakeOwned<TMyAlbatrosProject>();
    Reread->LoadFile(Name);
    const TCourse* Saved = nullptr;
    for (int Index = 0; Index < Reread->Courses()->Count(); ++Index) {
        if (Reread->Courses()->Item(Index)->AlbatrosId().Value() == CourseId) {
            Saved = Reread->Courses()->Item(Index);
        }
    }
    ASSERT_NE(Saved, nullptr);
    EXPECT_EQ(Saved->Note1Id().AsInt(), GradeId);
    EXPECT_EQ(Saved->Beurteilung(), QStringLiteral("Gute Mitarbeit.\r\n"));
}

TEST_F(SubjectsView, ALayoutThatLocksTheAssessmentOpensItsDialogReadOnly) {
    Open(12, [](TMyAlbatrosProject& P) {
        P.Options()->Columns()->Find(QStringLiteral("Beurteilung"))->SetEditable(false);
    });
    // A filter is set so that the locked column is the one remaining reason for a read-only
    // dialog; without a filter it would be read-only anyway.
    KestrelInput::Choose(Filter(), Filter().findData(0));
    TCourse* Course = View->FocusedCourse();
    ASSERT_NE(Course, nullptr);
    const QString Before = Course->Beurteilung();
    EXPECT_TRUE(OpensAssessment([this] { AppInput::Press(*Form, Qt::CTRL | Qt::Key_B); },
                                [](TZeugnisbeurteilungDialog& Dialog) {
                                    EXPECT_TRUE(Dialog.ReadOnly());
                                    Dialog.accept();
                                }));
    EXPECT_EQ(Course->Beurteilung(), Before);
    EXPECT_FALSE(Project().Modified());
}

// Prepares two damaged rows in one subject, one whose student has an unknown class and one without
// a student, and checks that the view shows them with empty cells instead of failing.
TEST_F(SubjectsView, ARowWithoutStudentOrClassShowsEmptyCellsAndOffersEveryGrade) {
    QString Subject;
    Open(12, [&Subject](TMyAlbatrosProject& P) {
        TCourses& All = *P.Courses();
        Subject = All.Item(0)->SubjectToken();
        // The id belongs to no class. It is set on the student, so other courses of the same
        // student lose their class as well, which is why the count below is checked as at least 2.
        All.Item(0)->Student()->ClassId().SetAsInt(9999);
        // Starts at 1 because course 0 is already prepared, and stops after the first further
        // course of the subject, so just one row loses its student.
        for (int Index = 1; Index < All.Count(); ++Index) {
            if (All.Item(Index)->SubjectToken() == Subject) {
                All.Item(Index)->SetStudent(nullptr);
                break;
            }
        }
    });
    // Course 0 names this subject first, so it heads the list and is the one shown after opening.
    ASSERT_EQ(View->SubjectsGridView()->model()->index(0, 0).data().toString(), Subject);
    const QList<int> Types = ShownGradeTypes();
    ASSERT_GE(Types.count(-1), 2);
    for (int Row = 0; Row < Courses().rowCount(); ++Row) {
        if (Types[Row] == -1) {
            KestrelInput::ClickCell(*View->AchievementsGridView(),
                                    Courses().index(Row, SubjectItem(sciNote1)));
            EXPECT_TRUE(Courses().index(Row, suiClassToken).data().toString().isEmpty());
            EXPECT_TRUE(Courses().index(Row, suiGradeTypeText).data().toString().isEmpty());
            EXPECT_FALSE(View->Title()->text().isEmpty());
            // Without a known class there is no grade type to narrow the choice by, so the whole
            // catalog is offered.
            EXPECT_EQ(LookupModule()->gv_Grades().rowCount(), Project().Noten()->Count());
        }
    }
    // A filter by grade type shows only rows of a known class.
    for (const int GradeType : {0, 1, 2}) {
        KestrelInput::Choose(Filter(), Filter().findData(GradeType));
        EXPECT_FALSE(ShownGradeTypes().contains(-1));
    }
}

// Hides a column and expects it to stay hidden in two situations: when the same view shows the
// next subject, and when a new view is created after the welcome page.
TEST_F(SubjectsView, TheCourseGridLayoutIsKeptAcrossSubjectsAndViews) {
    Open();
    const int Note2 = 15;
    ASSERT_FALSE(View->AchievementsGridView()->isColumnHidden(Note2));
    View->AchievementsGridView()->SetColumnShown(Note2, false);
    AppInput::Press(*Form, Qt::CTRL | Qt::Key_PageDown);
    EXPECT_TRUE(View->AchievementsGridView()->isColumnHidden(Note2));
    AppInput::ClickRibbon(*Form, Form->WelcomeViewCommand);
    AppInput::Press(*Form, Qt::Key_F10);
    View = dynamic_cast<TSubjectsView*>(LiveView(TMyAlbatrosViews::viewSubjects));
    ASSERT_NE(View, nullptr);
    EXPECT_TRUE(View->AchievementsGridView()->isColumnHidden(Note2));
}

// Receives what the program asks the desktop to open, so that no program opens.
class TOpenedFiles : public QObject {
    Q_OBJECT

public:
    QList<QUrl> Urls;

public Q_SLOTS:
    // Called by name through the handler registered with QDesktopServices, so it has to remain a
    // slot with this name and a QUrl parameter.
    void Open(const QUrl& Url) { Urls << Url; }
};

TEST_F(SubjectsView, TheExportSuggestsAFileBesideTheTeacherFileAndKeepsGradesNumbersAndDatesDays) {
    TOpenedFiles Opened;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &Opened, "Open");
    // The handler refers to the local Opened. The guard is declared after it and therefore runs
    // before Opened is destroyed, also when a fatal assertion leaves the test early.
    const auto Unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
    Open(12, [](TMyAlbatrosProject& Project) {
        // A catalog whose grade "2" is written with decimals, as some schools write it.
        Project.Noten()->Item(4)->SetToken(QStringLiteral("2,00"));
        // The subject of course 0 is the first in the list and thus the one the view shows and
        // exports. Changing its first three courses fills the first three exported rows.
        const QVariant Subject = Project.Courses()->Item(0)->SubjectId().AsInt();
        const TKestrelOwned<TKestrelDataList> Courses = Project.CoursesBySubject(Subject);
        // These are grade ids, not marks. The cells checked below show what they stand for in the
        // catalog: 2 is "1", 1 is "1+", and 5 is the grade renamed to "2,00".
        const int Grades[] = {2, 1, 5};
        for (int Row = 0; Row < 3; ++Row) {
            static_cast<TCourse*>(Courses->GetItem(Row))->Note1Id().SetAsInt(Grades[Row]);
            // Dates are given as a day count from 30 December 1899, so 40611.0 is 9 March 2011,
            // the date expected in the exported cell.
            static_cast<TCourse*>(Courses->GetItem(Row))->Student()->Geburtsdatum().SetAsDateTime(40611.0);
        }
    });
    const QString Token = View->Subjects().Value(0, u"Token").toString();
    const QString Expected = Path(QStringLiteral("Fächer - %1.xlsx").arg(Token));
    QString Offered;
    // Set up before the click, since the file dialog is modal and the click does not return until
    // it is closed. The offered name is read first; Enter then confirms it unchanged.
    QTimer::singleShot(0, [&] {
        auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(Dialog, nullptr);
        Offered = Dialog->selectedFiles().value(0);
        // Enter in the file name takes the offered name.
        auto* Name = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(Name, nullptr);
        Name->setFocus();
        QTest::keyClick(Name, Qt::Key_Return);
    });
    AppInput::ClickRibbon(*Form, Form->ExportToExcelCommand);
    EXPECT_EQ(QFileInfo(Offered).absolutePath(), QFileInfo(Path(QStringLiteral("Fach.qvb7"))).absolutePath());
    EXPECT_EQ(QFileInfo(Offered).completeBaseName(), QStringLiteral("Fächer - %1").arg(Token));
    ASSERT_TRUE(QFileInfo::exists(Expected));
    // Exactly one address is expected, so exporting has to open the finished file and must not do
    // so twice.
    EXPECT_EQ(Opened.Urls, QList<QUrl>({QUrl::fromLocalFile(Expected)}));

    const QList<ExportTest::TXlsxSheet> Sheets = ExportTest::ReadXlsx(Expected);
    ASSERT_EQ(Sheets.size(), 1);
    // Finds a column by its heading, so the checks do not depend on column order. Headings are in
    // sheet row 1 and data starts in row 2, hence Row + 2: Cell(0, ...) reads sheet row 2. Columns
    // count from 0 up to the first one without a heading; an unknown heading is reported as a
    // failure and gives an empty cell.
    const auto Cell = [&](int Row, const QString& Header) {
        for (int Column = 0; Sheets[0].Cells.contains({1, Column}); ++Column) {
            if (Sheets[0].Cells.value({1, Column}).Text == Header) {
                return Sheets[0].Cells.value({Row + 2, Column});
            }
        }
        ADD_FAILURE() << "no column " << Header.toStdString();
        return ExportTest::TXlsxCell();
    };
    using ExportTest::TXlsxCell;
    // "1" is a number, "1+" the grade's text, "2,00" a number shown with its two decimals.
    EXPECT_EQ(Cell(0, QStringLiteral("Note 1")).Kind, TXlsxCell::Numeric);
    EXPECT_EQ(Cell(0, QStringLiteral("Note 1")).Number, 1.0);
    EXPECT_EQ(Cell(1, QStringLiteral("Note 1")).Kind, TXlsxCell::String);
    EXPECT_EQ(Cell(1, QStringLiteral("Note 1")).Text, u"1+");
    EXPECT_EQ(Cell(2, QStringLiteral("Note 1")).Number, 2.0);
    EXPECT_EQ(Cell(2, QStringLiteral("Note 1")).Format, u"0.00");
    EXPECT_EQ(Cell(0, QStringLiteral("Geburtsdatum")).Kind, TXlsxCell::Date);
    EXPECT_EQ(Cell(0, QStringLiteral("Geburtsdatum")).AsDate(), QDate(2011, 3, 9));
    EXPECT_EQ(Cell(0, QStringLiteral("Klasse")).Kind, TXlsxCell::String);
    EXPECT_EQ(Cell(0, QStringLiteral("Schnitt")).Kind, TXlsxCell::Numeric);
}

#include "fSubjectsView_test.moc"

namespace {

// Clicks the header of the courses grid's column as the teacher does.
void ClickHeader(TKestrelGridView& Grid, int Column) {
    // Scrolls sideways until the column can be seen, since a click outside the viewport would not
    // reach its header.
    Grid.scrollTo(Grid.model()->index(0, Column));
    QHeaderView& Header = *Grid.horizontalHeader();
    // Aims at the middle of the section, because near its edges a click would take hold of the
    // resize handle. A section at 200 with a width of 80 is clicked at 240.
    const QPoint At(Header.sectionViewportPosition(Column) + Header.sectionSize(Column) / 2,
                    Header.height() / 2);
    QTest::mouseClick(Header.viewport(), Qt::LeftButton, {}, At);
}

// The column's cells by role, top to bottom.
QVariantList ColumnValues(const QAbstractItemModel& Model, int Column, int Role) {
    // The role decides what is compared: the display role gives the text shown, the edit role the
    // stored id, and the sort role the key the grid sorts by.
    QVariantList Values;
    for (int Row = 0; Row < Model.rowCount(); ++Row) {
        Values << Model.index(Row, Column).data(Role);
    }
    return Values;
}

}  // namespace

TEST_F(SubjectsView, AHeaderClickSortsByNameInGermanOrderAndByGradeOrderAndTheSortIsKept) {
    Open(60, [](TMyAlbatrosProject& Project) {
        // Names that sort differently by case, umlaut and byte order.
        const char* const Names[] = {"müller", "Muller", "Mahler", "Zander", "Özdemir", "Obst"};
        for (int Index = 0; Index < 6; ++Index) {
            Project.Students()->Item(Index)->SetNachname(QString::fromUtf8(Names[Index]));
        }
    });
    TKestrelGridView& Grid = *View->AchievementsGridView();
    ClickHeader(Grid, suiNachname);
    QStringList Names;
    for (const QVariant& Name : ColumnValues(Courses(), suiNachname, Qt::DisplayRole)) {
        Names << Name.toString();
    }
    // The expected order comes from the same names sorted by a German collator, which puts Ö next
    // to O. By plain character codes "Özdemir" would come after "Zander".
    QCollator German(QLocale(QLocale::German, QLocale::Germany));
    German.setCaseSensitivity(Qt::CaseInsensitive);
    QStringList Expected = Names;
    std::stable_sort(Expected.begin(), Expected.end(),
                     [&](const QString& A, const QString& B) { return German.compare(A, B) < 0; });
    EXPECT_EQ(Names, Expected);
    for (const char16_t* Name : {u"Mahler", u"Muller", u"Obst", u"Özdemir", u"Zander"}) {
        ASSERT_TRUE(Names.contains(QString::fromUtf16(Name))) << QString::fromUtf16(Name).toStdString();
    }
    EXPECT_LT(Names.indexOf(u"Mahler"), Names.indexOf(u"Muller"));
    EXPECT_LT(Names.indexOf(u"Obst"), Names.indexOf(u"Özdemir"));
    EXPECT_LT(Names.indexOf(u"Özdemir"), Names.indexOf(u"Zander"));

    // A grade column sorts by the catalog's order ("1+" before "1" before "1-"), empty cells first.
    const auto PlacesOf = [&] {
        // Turns each shown grade id into its position in the catalog, since the ids themselves
        // need not follow that order. An empty cell becomes -1 and so belongs before all grades:
        // empty, first and third entry give {-1, 0, 2}.
        QList<int> Places;
        for (const QVariant& Id : ColumnValues(Courses(), SubjectItem(sciNote1), Qt::EditRole)) {
            int Place = -1;
            for (int Index = 0; !Id.isNull() && Index < Project().Noten()->Count(); ++Index) {
                if (Project().Noten()->Item(Index)->AlbatrosId() == Id.toInt()) {
                    Place = Index;
                    break;
                }
            }
            Places << Place;
        }
        return Places;
    };
    ClickHeader(Grid, SubjectItem(sciNote1));
    QList<int> Places = PlacesOf();
    EXPECT_TRUE(std::is_sorted(Places.begin(), Places.end())) << Places.size();
    // Several rows must really hold a grade; a column of nothing but -1 would count as sorted
    // without proving anything.
    EXPECT_GT(std::count_if(Places.begin(), Places.end(), [](int Place) { return Place >= 0; }), 2);
    ClickHeader(Grid, SubjectItem(sciNote1));
    Places = PlacesOf();
    // Read backwards the places must rise, so {3, 1, 1, -1} passes as descending. Equal grades may
    // stand in any order among themselves.
    EXPECT_TRUE(std::is_sorted(Places.rbegin(), Places.rend()));

    // The next subject, another view and a new start keep it.
    const auto SortedDescendingByNote1 = [&] {
        const QList<int> Now = PlacesOf();
        return Grid.horizontalHeader()->sortIndicatorSection() == SubjectItem(sciNote1) &&
               Grid.horizontalHeader()->sortIndicatorOrder() == Qt::DescendingOrder &&
               std::is_sorted(Now.rbegin(), Now.rend());
    };
    AppInput::Press(*Form, Qt::CTRL | Qt::Key_PageDown);
    EXPECT_TRUE(SortedDescendingByNote1());
    AppInput::ClickRibbon(*Form, Form->WelcomeViewCommand);
    AppInput::Press(*Form, Qt::Key_F10);
    View = dynamic_cast<TSubjectsView*>(LiveView(TMyAlbatrosViews::viewSubjects));
    ASSERT_NE(View, nullptr);
    EXPECT_TRUE([&] {
        TKestrelGridView& Again = *View->AchievementsGridView();
        return Again.horizontalHeader()->sortIndicatorSection() == SubjectItem(sciNote1) &&
               Again.horizontalHeader()->sortIndicatorOrder() == Qt::DescendingOrder;
    }());
    Stop();
    Start({Path(QStringLiteral("Fach.qvb7"))});
    AppInput::Press(*Form, Qt::Key_F10);
    View = dynamic_cast<TSubjectsView*>(LiveView(TMyAlbatrosViews::viewSubjects));
    ASSERT_NE(View, nullptr);
    TKestrelGridView& Restarted = *View->AchievementsGridView();
    EXPECT_EQ(Restarted.horizontalHeader()->sortIndicatorSection(), SubjectItem(sciNote1));
    EXPECT_EQ(Restarted.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // Reads the grid's own sort keys this time, again with -1 for an empty cell, so that the rows
    // themselves are checked and not just the arrow in the header.
    const QList<int> AfterRestart = [&] {
        QList<int> Result;
        for (const QVariant& Key :
             ColumnValues(*Restarted.model(), SubjectItem(sciNote1), KestrelGridSortRole)) {
            Result << (Key.isNull() ? -1 : Key.toInt());
        }
        return Result;
    }();
    EXPECT_TRUE(std::is_sorted(AfterRestart.rbegin(), AfterRestart.rend()));
    // Focused at the top of that order.
    EXPECT_EQ(Restarted.currentIndex().row(), 0);
}

// Narrows a subject to one class and compares the rows, the count and the chart with figures
// worked out from the project's courses, then checks how often the chart recounts when the other
// filter changes.
TEST_F(SubjectsView, TheClassFilterShowsThatClassesRowsWithItsMeanAndTheChartCountsOncePerChange) {
    Open(120);
    // The subject with the most classes.
    int Best = 0;
    // The class list belongs to the focused subject, so every subject is clicked once to see how
    // many entries it offers. With equal counts the earlier row is kept.
    int BestClasses = 0;
    for (int Row = 0; Row < View->SubjectsGridView()->model()->rowCount(); ++Row) {
        KestrelInput::ClickCell(*View->SubjectsGridView(), View->SubjectsGridView()->model()->index(Row, 0));
        if (View->ClassFilter()->count() > BestClasses) {
            Best = Row;
            BestClasses = View->ClassFilter()->count();
        }
    }
    // The loop ends on the last subject, so the chosen one has to be clicked again.
    KestrelInput::ClickCell(*View->SubjectsGridView(), View->SubjectsGridView()->model()->index(Best, 0));
    // With two classes or more, choosing one must leave out some rows, which the comparison with
    // AllRows relies on.
    ASSERT_GE(View->ClassFilter()->count(), 3) << "all classes and at least two";
    EXPECT_EQ(View->ClassFilter()->itemText(0), u"Alle Klassen");
    const int AllRows = Courses().rowCount();

    QComboBox& Classes = *View->ClassFilter();
    Classes.setFocus();
    // The first entry stands for all classes, so one step down picks the first real class, as a
    // user would with the keyboard.
    QTest::keyClick(&Classes, Qt::Key_Down);
    const QString Token = Classes.currentText();
    ASSERT_EQ(View->ClassToken(), Token);

    // Counted from the file: the subject's courses of that class, their final grades and mean.
    const TKestrelOwned<TKestrelDataList> Subject =
        Project().CoursesBySubject(View->FocusedCourse()->SubjectId().Value());
    int Expected = 0;
    QList<TGradeSample> Samples;
    for (int Index = 0; Index < Subject->Count(); ++Index) {
        const auto* Course = static_cast<const TCourse*>(Subject->GetItem(Index));
        // A course without a student, or whose student's class is unknown, gives null here and is
        // not counted for the class.
        const TClass* Class =
            Course->Student() ? Project().Classes()->Find(Course->Student()->ClassId().Value()) : nullptr;
        if (Class != nullptr && Class->Token() == Token) {
            ++Expected;
        }
    }
    EXPECT_EQ(Courses().rowCount(), Expected);
    EXPECT_LT(Courses().rowCount(), AllRows);
    for (int Row = 0; Row < Courses().rowCount(); ++Row) {
        EXPECT_EQ(Courses().index(Row, suiClassToken).data().toString(), Token) << Row;
    }
    EXPECT_EQ(View->AchievementsStatus()->CountText(), QStringLiteral("Anzahl: %1").arg(Expected));
    TGradeChart& Chart = *View->GradeChart();
    const int Column = Chart.Column();
    ASSERT_GE(Column, 0);
    // The user role of the header gives the column's name, by which the test finds out which grade
    // the chart is counting.
    const QString Name = Courses().headerData(Column, Qt::Horizontal, Qt::UserRole).toString();
    for (int Index = 0; Index < Subject->Count(); ++Index) {
        const auto* Course = static_cast<const TCourse*>(Subject->GetItem(Index));
        const TClass* Class =
            Course->Student() ? Project().Classes()->Find(Course->Student()->ClassId().Value()) : nullptr;
        if (Class == nullptr || Class->Token() != Token) {
            continue;
        }
        // The longer ending is tested first, because a name ending in "endnote1" also ends in
        // "note1". The assertion after the loop makes sure that the chart uses one of these.
        const TMyAlbatrosInteger& Grade =
            Name.endsWith(u"endnote1") ? Course->Endnote1Id() : Course->Note1Id();
        // A missing, zero or negative factor counts as 1, so the grade keeps a normal weight: 0
        // becomes 1.0, while 2 stays 2.0.
        const double Factor =
            Course->Faktor().IsNull() || Course->Faktor().AsFloat() <= 0 ? 1.0 : Course->Faktor().AsFloat();
        // A course without a grade is passed on as -1 instead of being left out, so
        // GradeDistribution decides how it counts.
        Samples.append({Grade.IsNull() ? -1 : Grade.AsInt(), Factor});
    }
    ASSERT_TRUE(Name.endsWith(u"note1")) << Name.toStdString();
    const TGradeDistribution Direct = GradeDistribution(*Project().Noten(), Samples);
    EXPECT_EQ(Chart.Distribution().Total, Direct.Total);
    // Without a mean there is no number to compare, so the text is checked just when one exists.
    if (Direct.HasMean) {
        EXPECT_EQ(Chart.AverageText(),
                  QStringLiteral("Schnitt der Klasse %1: %2").arg(Token, GradeNumberText(Direct.Mean)));
    }

    // The grade type filter narrows further; each switch counts the chart once.
    const int Before = Chart.RecountCount();
    KestrelInput::Choose(Filter(), Filter().findData(0));
    QCoreApplication::processEvents();
    // The events are processed first so that a delayed recount is included. The limit is one
    // recount per change, and none is accepted too.
    EXPECT_LE(Chart.RecountCount() - Before, 1);
    // Takes the grade type filter off again; otherwise the row count below could not reach
    // AllRows.
    KestrelInput::Choose(Filter(), Filter().findData(-1));
    QCoreApplication::processEvents();

    // "Alle Klassen" shows every row again, the mean named for all.
    QTest::keyClick(&Classes, Qt::Key_Home);
    // An empty class token stands for all classes.
    EXPECT_EQ(View->ClassToken(), QString());
    EXPECT_EQ(Courses().rowCount(), AllRows);
    if (Chart.Distribution().HasMean) {
        EXPECT_TRUE(Chart.AverageText().startsWith(u"Schnitt aller Klassen: "))
            << Chart.AverageText().toStdString();
    }
}
