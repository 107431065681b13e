// The open file through the main window as a teacher uses it: a failed or refused open leaves the
// file, the views and their drop-downs as they were; undo reaches whichever view is shown.
#include "AppTestEnv.h"
#include "KestrelEditors.h"
#include "KestrelGridView.h"
#include "KestrelRibbon.h"
#include "KestrelStrUtils.h"
#include "fPasswordDialog.h"
#include "fStudentsView.h"
#include "fSubjectsView.h"
#include "mLookup.h"
#include "uClasses.h"
#include "uCourses.h"
#include "uGlobals.h"
#include "uProject.h"
#include "uSampleData.h"
#include "uStudents.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

constexpr int Note1Column = 8;

class MainFormDocument : public MainFormTest {
protected:
    QString MakeFile(const QString& Name, uint32_t Seed, const QString& Password = QString()) {
        const TProjectPtr Project = KestrelMakeOwned<TMyAlbatrosProject>();
        GenerateSampleData(*Project, 12, Seed);
        if (!Password.isEmpty()) {
            Project->SetPasswordProtected(true);
            Project->SetPassword(ComplementString(Password));
        }
        Project->SaveFile(Path(Name));
        return Path(Name);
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
    // A click on the list row of the students view.
    void ClickStudent(int Row) {
        QTableView* List = Students()->StudentsGridView();
        int Column = 0;
        while (List->isColumnHidden(Column)) {
            ++Column;
        }
        const QModelIndex Index = List->model()->index(Row, Column);
        List->scrollTo(Index);
        QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, List->visualRect(Index).center());
        QApplication::processEvents();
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
            Grades << Model->index(Row, Note1Column).data().toString();
        }
        return Grades;
    }
    // Opens the first course's grade drop-down with the keyboard and returns the grade types it
    // offers; the editor is closed again with Escape.
    QList<TGradeTypes> OfferedGradeTypes() {
        TKestrelGridView* Grid = Students()->AchievementsGridView();
        const QModelIndex Cell = Grid->model()->index(0, Note1Column);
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
        {"already open recent file", [&] { ClickRecentFile(Current); }},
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
