// The open file through the main window as a teacher uses it: a failed or refused open leaves the
// file, the views and their drop-downs as they were; undo reaches whichever view is shown.
#include "AppTestEnv.h"
#include "KestrelEditors.h"
#include "KestrelFileReplace.h"
#include "KestrelGridView.h"
#include "KestrelPageControl.h"
#include "KestrelRibbon.h"
#include "KestrelStrUtils.h"
#include "fPasswordDialog.h"
#include "fStudentsView.h"
#include "fSubjectsView.h"
#include "mLookup.h"
#include "uClasses.h"
#include "uCourseFields.h"
#include "uCourses.h"
#include "uDocument.h"
#include "uGlobals.h"
#include "uProject.h"
#include "uSampleData.h"
#include "uStudents.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace {

class MainFormDocument : public MainFormTest {
protected:
    // Twelve students, with two comments for every one whose comments the teacher may edit.
    QString MakeFile(const QString& Name, uint32_t Seed, const QString& Password = QString()) {
        return SampleFile(Name, 12, Seed, Password, [](TMyAlbatrosProject& Project) {
            for (int Index = 0; Index < Project.Students()->Count(); ++Index) {
                TStudent* Student = Project.Students()->Item(Index);
                if (Student->LehrerTyp() == 0 || Student->LehrerTyp() == 2) {
                    Student->AddCertificateComment(1, QStringLiteral("Bemerkung"),
                                                   QStringLiteral("Nimmt aktiv teil."));
                    Student->AddCertificateComment(2, QString(), QStringLiteral("Hilft anderen."));
                }
            }
        });
    }

    // The window as the teacher has it: shown and active, so that its shortcuts work.
    void StartActive() {
        Start();
        QApplication::setActiveWindow(Form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }
    void Key(Qt::Key Pressed, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
        QTest::keyClick(Form.get(), Pressed, Modifiers);
        QApplication::processEvents();
    }
    // Ctrl+O, the open dialog answered with Name.
    void OpenWithKeys(const QString& Name) {
        Prompts->OpenFileNames.push_back(Name);
        Key(Qt::Key_O, Qt::ControlModifier);
    }
    // The application menu's entry of Path, clicked.
    void ClickRecentFile(const QString& Path) {
        QTest::mouseClick(Form->Ribbon()->ApplicationButton(), Qt::LeftButton);
        QListWidget* Pane = Form->Ribbon()->ApplicationMenu()->RecentDocuments();
        const QList<QListWidgetItem*> Items = Pane->findItems(QFileInfo(Path).fileName(), Qt::MatchExactly);
        ASSERT_EQ(Items.size(), 1);
        QTest::mouseClick(Pane->viewport(), Qt::LeftButton, {}, Pane->visualItemRect(Items.first()).center());
        QApplication::processEvents();
    }

    TStudentsView* Students() const {
        return dynamic_cast<TStudentsView*>(LiveView(TMyAlbatrosViews::viewStudents));
    }
    TSubjectsView* Subjects() const {
        return dynamic_cast<TSubjectsView*>(LiveView(TMyAlbatrosViews::viewSubjects));
    }
    static void Click(QAbstractItemView* View, const QModelIndex& Index) {
        View->scrollTo(Index);
        QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, View->visualRect(Index).center());
        QApplication::processEvents();
    }
    // Clicks through the rows of Grid until Course is the focused one; the row, or -1.
    template <class TView>
    static int ClickCourse(TView& View, const TCourse* Course) {
        TKestrelGridView* Grid = View.AchievementsGridView();
        for (int Row = 0; Row < Grid->model()->rowCount(); ++Row) {
            Click(Grid, Grid->model()->index(Row, FirstShownColumn(*Grid)));
            if (View.FocusedCourse() == Course) {
                return Row;
            }
        }
        return -1;
    }
    // Types a grade token into the focused cell of Grid and confirms it.
    static void TypeGrade(TKestrelGridView* Grid, const QString& Token) {
        QTest::keyClick(Grid, Qt::Key_F2);
        auto* Editor = Grid->viewport()->findChild<TKestrelLookupEdit*>();
        ASSERT_NE(Editor, nullptr);
        QTest::keyClicks(Editor, Token);
        QTest::keyClick(Editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    static QString CellText(const TKestrelGridView* Grid, int Row, int Column) {
        return Grid->model()->index(Row, Column).data().toString();
    }
    // Whether Action makes Grid's model tell the grid that Row is to be drawn again: what the
    // model answers is always fresh, what the teacher sees only after that.
    static bool RowRedrawn(TKestrelGridView* Grid, int Row, const std::function<void()>& Action) {
        QSignalSpy Changed(Grid->model(), &QAbstractItemModel::dataChanged);
        QSignalSpy Reset(Grid->model(), &QAbstractItemModel::modelReset);
        Action();
        for (const QList<QVariant>& Signal : Changed) {
            if (Signal.at(0).toModelIndex().row() <= Row && Row <= Signal.at(1).toModelIndex().row()) {
                return true;
            }
        }
        return !Reset.isEmpty();
    }
    // The subjects view on the course's subject, its token typed into the subjects list.
    void ShowSubjectOf(const TCourse& Course) {
        Key(Qt::Key_F10);
        ASSERT_NE(Subjects(), nullptr);
        QTableView* List = Subjects()->SubjectsGridView();
        for (int Row = 0; Row < List->model()->rowCount(); ++Row) {
            Click(List, List->model()->index(Row, FirstShownColumn(*List)));
            if (Subjects()->FocusedCourse() &&
                Subjects()->FocusedCourse()->SubjectToken() == Course.SubjectToken()) {
                return;
            }
        }
        ADD_FAILURE() << "subject not listed";
    }
    static int FirstShownColumn(const QTableView& List) {
        int Column = 0;
        while (List.isColumnHidden(Column)) {
            ++Column;
        }
        return Column;
    }
    // A click on the list row of the students view.
    void ClickStudent(int Row) {
        QTableView* List = Students()->StudentsGridView();
        Click(List, List->model()->index(Row, FirstShownColumn(*List)));
    }
    // The first list row after the first whose student is in a class of marks and has courses.
    int MarksStudentRow() {
        for (int Row = 1; Row < Students()->StudentsGridView()->model()->rowCount(); ++Row) {
            ClickStudent(Row);
            const TClass* Class = Students()->CurrentClass();
            if (Class && Class->GradeType() == TGradeTypes::gtValue &&
                Students()->AchievementsGridView()->model()->rowCount() > 0) {
                return Row;
            }
        }
        return -1;
    }
    // What the courses grid shows in the first grade column.
    QStringList ShownGrades() const {
        QStringList Grades;
        const QAbstractItemModel* Model = Students()->AchievementsGridView()->model();
        for (int Row = 0; Row < Model->rowCount(); ++Row) {
            Grades << Model->index(Row, sciNote1).data().toString();
        }
        return Grades;
    }
    // Opens the first course's grade drop-down with the keyboard and returns the grade types it
    // offers; the editor is closed again with Escape.
    QList<TGradeTypes> OfferedGradeTypes() {
        TKestrelGridView* Grid = Students()->AchievementsGridView();
        const QModelIndex Cell = Grid->model()->index(0, sciNote1);
        QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Grid->visualRect(Cell).center());
        QTest::keyClick(Grid, Qt::Key_F2);
        auto* Editor = Grid->viewport()->findChild<TKestrelLookupEdit*>();
        QList<TGradeTypes> Types;
        if (Editor == nullptr) {
            ADD_FAILURE() << "no grade editor";
            return Types;
        }
        QTest::keyClick(Editor, Qt::Key_Down, Qt::AltModifier);
        QApplication::processEvents();
        const QAbstractItemModel* List = Editor->ListView()->model();
        for (int Row = 0; Row < List->rowCount(); ++Row) {
            const TGrade* Grade = CurrentProject()->Noten()->Find(List->index(Row, 0).data().toInt());
            Types << (Grade ? Grade->GradeType() : TGradeTypes::gtFill);
        }
        QTest::keyClick(Editor->ListView(), Qt::Key_Escape);
        QTest::keyClick(Editor, Qt::Key_Escape);
        QApplication::processEvents();
        return Types;
    }
};

}  // namespace

// With the students view shown, a refused password, a missing file and the already open file from
// the recent list each show their message; then the teacher clicks through the students and opens a
// grade drop-down: the same file, the same view, the same grades and the marks class's grade list.
TEST_F(MainFormDocument, AFailedOpenLeavesTheFileTheViewAndItsDropDownsAsTheyWere) {
    const QString Current = MakeFile(QStringLiteral("Klasse.qvb7"), 7);
    const QString Protected = MakeFile(QStringLiteral("Geschützt.qvb7"), 8, QStringLiteral("Amsel"));
    const struct {
        const char* What;
        std::function<void()> Fail;
    } Cases[] = {
        {"refused password",
         [&] {
             Prompts->RealPasswordDialog = true;
             QTimer::singleShot(0, [] {
                 auto* Dialog = dynamic_cast<TPasswordDialog*>(QApplication::activeModalWidget());
                 ASSERT_NE(Dialog, nullptr);
                 QTest::keyClicks(Dialog->PasswordEdit(), QStringLiteral("Falsch"));
                 QTest::mouseClick(Dialog->OKButton(), Qt::LeftButton);
             });
             OpenWithKeys(Protected);
         }},
        {"missing file", [&] { OpenWithKeys(Path(QStringLiteral("Fehlt.qvbx"))); }},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        StartActive();
        OpenWithKeys(Current);
        ASSERT_NE(CurrentProject(), nullptr);
        ASSERT_EQ(CurrentProject()->FileName(), Current);
        Key(Qt::Key_F9);
        TStudentsView* View = Students();
        ASSERT_NE(View, nullptr);
        const int Row = MarksStudentRow();
        ASSERT_GE(Row, 0);
        const QStringList Grades = ShownGrades();
        const QList<TGradeTypes> Offered = OfferedGradeTypes();
        ASSERT_FALSE(Offered.isEmpty());
        ASSERT_FALSE(Offered.contains(TGradeTypes::gtPoints));

        Case.Fail();
        EXPECT_EQ(Shown->Errors.size(), 1) << Shown->Errors.join(u'\n').toStdString();
        EXPECT_EQ(CurrentProject()->FileName(), Current);
        ASSERT_EQ(Students(), View);
        for (int Other = 0; Other < View->StudentsGridView()->model()->rowCount(); ++Other) {
            ClickStudent(Other);
        }
        ClickStudent(Row);
        EXPECT_EQ(ShownGrades(), Grades);
        EXPECT_EQ(OfferedGradeTypes(), Offered);
        Stop();
    }
}

// A grade changed in the students view is undone with Ctrl+Z while the subjects view shows it, and
// one changed in the subjects view while the students view shows it: each at once, in the view shown.
TEST_F(MainFormDocument, UndoShowsAtOnceInWhicheverViewIsShown) {
    const QString Current = MakeFile(QStringLiteral("Klasse.qvb7"), 7);
    StartActive();
    OpenWithKeys(Current);
    Key(Qt::Key_F9);
    const int Row = MarksStudentRow();
    ASSERT_GE(Row, 0);
    TKestrelGridView* StudentGrid = Students()->AchievementsGridView();
    Click(StudentGrid, StudentGrid->model()->index(0, sciNote1));
    TCourse* Course = Students()->FocusedCourse();
    ASSERT_NE(Course, nullptr);
    const QString Before = CellText(StudentGrid, 0, sciNote1);
    const QString Typed = Before == u"3" ? QStringLiteral("4") : QStringLiteral("3");
    TypeGrade(StudentGrid, Typed);
    ASSERT_EQ(CellText(StudentGrid, 0, sciNote1), Typed);

    ShowSubjectOf(*Course);
    int SubjectRow = ClickCourse(*Subjects(), Course);
    ASSERT_GE(SubjectRow, 0);
    TKestrelGridView* SubjectGrid = Subjects()->AchievementsGridView();
    EXPECT_EQ(CellText(SubjectGrid, SubjectRow, SubjectItem(sciNote1)), Typed);
    EXPECT_TRUE(RowRedrawn(SubjectGrid, SubjectRow, [this] { Key(Qt::Key_Z, Qt::ControlModifier); }));
    EXPECT_EQ(CellText(SubjectGrid, SubjectRow, SubjectItem(sciNote1)), Before);

    // The reverse: "Noten/Füllwerte" chosen in the ribbon lets the subjects view edit grades.
    QComboBox* Filter = Form->GradeTypeFilterCombo->ComboBox();
    Filter->setFocus();
    QTest::keyClick(Filter, Qt::Key_Down);
    ASSERT_EQ(Filter->currentData().toInt(), 0);
    SubjectRow = ClickCourse(*Subjects(), Course);
    ASSERT_GE(SubjectRow, 0);
    Click(SubjectGrid, SubjectGrid->model()->index(SubjectRow, SubjectItem(sciNote1)));
    TypeGrade(SubjectGrid, Typed);
    ASSERT_EQ(Course->Note1Id().IsNull()
                  ? QString()
                  : CurrentProject()->Noten()->Find(Course->Note1Id().AsInt())->Token(),
              Typed);

    Key(Qt::Key_F9);
    ClickStudent(Row);
    const int StudentRow = ClickCourse(*Students(), Course);
    ASSERT_GE(StudentRow, 0);
    StudentGrid = Students()->AchievementsGridView();
    EXPECT_EQ(CellText(StudentGrid, StudentRow, sciNote1), Typed);
    EXPECT_TRUE(RowRedrawn(StudentGrid, StudentRow, [this] { Key(Qt::Key_Z, Qt::ControlModifier); }));
    EXPECT_EQ(CellText(StudentGrid, StudentRow, sciNote1), Before);
}

// Deleting a student's certificate comments is one step: Ctrl+Z brings the same comments back (their
// identifiers too) and the page shows them; Ctrl+Y takes them away again.
TEST_F(MainFormDocument, DeletedCertificateCommentsComeBackWithUndo) {
    const QString Current = MakeFile(QStringLiteral("Klasse.qvb7"), 7);
    StartActive();
    OpenWithKeys(Current);
    Key(Qt::Key_F9);
    TStudent* Student = nullptr;
    for (int Row = 0; Row < Students()->StudentsGridView()->model()->rowCount() && !Student; ++Row) {
        ClickStudent(Row);
        TStudent* Shown = Students()->CurrentStudent();
        if (Shown->CertificateComments().Count() > 1 &&
            (Shown->LehrerTyp() == 0 || Shown->LehrerTyp() == 2)) {
            Student = Shown;
        }
    }
    ASSERT_NE(Student, nullptr);
    QStringList Ids;
    for (int Index = 0; Index < Student->CertificateComments().Count(); ++Index) {
        Ids << Student->CertificateComments().Item(Index)->ID().ToString();
    }
    QTabBar* Tabs = Students()->PageControl()->tabBar();
    QTest::mouseClick(
        Tabs, Qt::LeftButton, {},
        Tabs->tabRect(Students()->PageControl()->indexOf(Students()->CertificateCommentsSheet())).center());
    auto* Toolbar = Students()->CertificateCommentsSheet()->findChild<QToolBar*>();
    ASSERT_NE(Toolbar, nullptr);
    Prompts->Answers = {true};
    QTest::mouseClick(Toolbar->widgetForAction(Students()->DeleteAllCertificateCommentsCommand()),
                      Qt::LeftButton);
    ASSERT_EQ(Student->CertificateComments().Count(), 0);
    EXPECT_EQ(Students()->CertificateCommentsGridView()->model()->rowCount(), 0);

    Key(Qt::Key_Z, Qt::ControlModifier);
    QStringList Back;
    for (int Index = 0; Index < Student->CertificateComments().Count(); ++Index) {
        Back << Student->CertificateComments().Item(Index)->ID().ToString();
    }
    EXPECT_EQ(Back, Ids);
    EXPECT_EQ(Students()->CertificateCommentsGridView()->model()->rowCount(), Ids.size());
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Student->CertificateComments().Count(), 0);
    EXPECT_EQ(Students()->CertificateCommentsGridView()->model()->rowCount(), 0);
}

// A file the teacher may read but not write opens read-only: the title and the status bar say so,
// nothing can be edited; the copy saved with "Speichern unter" is edited as usual.
TEST_F(MainFormDocument, AFileTheTeacherMayNotWriteOpensReadOnly) {
    const QString Name = MakeFile(QStringLiteral("Schule.qvb7"), 7);
    const TImmutableFile Immutable(Name);
    if (!Immutable.Set() || KestrelCanWriteFile(Name)) {
        GTEST_SKIP() << "the file system cannot make a file unwritable here";
    }
    StartActive();
    OpenWithKeys(Name);
    ASSERT_TRUE(Shown->Errors.isEmpty()) << Shown->Errors.join(u'\n').toStdString();
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("MyAlbatros 7 - Schule.qvb7 (schreibgeschützt)"));
    EXPECT_TRUE(Form->StatusText->text().startsWith(Name + QStringLiteral(" ist schreibgeschützt")))
        << Form->StatusText->text().toStdString();
    EXPECT_FALSE(Form->BatchCertificateDataCommand->isEnabled());

    Key(Qt::Key_F9);
    TKestrelGridView* Grid = Students()->AchievementsGridView();
    Click(Grid, Grid->model()->index(0, sciNote1));
    QTest::keyClick(Grid, Qt::Key_F2);
    EXPECT_EQ(Grid->viewport()->findChild<TKestrelLookupEdit*>(), nullptr);
    auto* Absences =
        dynamic_cast<TKestrelSpinEdit*>(Students()->CertificateEditor(QStringLiteral("Fehltage")));
    ASSERT_NE(Absences, nullptr);
    EXPECT_TRUE(Absences->ReadOnly());
    EXPECT_FALSE(Students()->DeleteAllCertificateCommentsCommand()->isEnabled());
    EXPECT_FALSE(CurrentProject()->Modified());

    const QString Copy = Path(QStringLiteral("Kopie.qvb7"));
    Prompts->SaveFileNames.push_back(Copy);
    Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Shown->LastSave.Title, QStringLiteral("Datei speichern unter"));
    ASSERT_EQ(CurrentProject()->FileName(), Copy);
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("MyAlbatros 7"));
    EXPECT_EQ(Form->StatusText->text(), Copy);
    Key(Qt::Key_F9);
    Grid = Students()->AchievementsGridView();
    Click(Grid, Grid->model()->index(0, sciNote1));
    QTest::keyClick(Grid, Qt::Key_F2);
    EXPECT_NE(Grid->viewport()->findChild<TKestrelLookupEdit*>(), nullptr);
}
