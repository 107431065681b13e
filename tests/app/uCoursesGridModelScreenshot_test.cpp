// Grabs the course grids over a whole-school file as PNGs for looking at them, when
// MYALBATROS_SCREENSHOT_DIR names a folder (run under a real display server); skipped otherwise.
#include "uCoursesGridModel.h"

#include "../forms/KestrelGuiTestEnv.h"
#include "KestrelGridView.h"
#include "mLookup.h"
#include "uCourseGridColumns.h"
#include "uCourses.h"
#include "uProject.h"
#include "uSampleData.h"

#include <QDir>
#include <QHash>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The subject most students take.
QVariant LargestSubject(const TMyAlbatrosProject& AProject) {
    // One pass suffices because the count is raised before it is compared. For subjects 5, 7, 7
    // the leader is 5 with one course, then 7 with two. In a tie the subject that reached the
    // count first stays, and a project without courses gives an invalid variant.
    QHash<int, int> Counts;
    QVariant Largest;
    int Most = 0;
    for (int Index = 0; Index < AProject.Courses()->Count(); ++Index) {
        const TCourse* Course = AProject.Courses()->Item(Index);
        const int Count = ++Counts[Course->SubjectId().AsInt()];
        if (Count > Most) {
            Most = Count;
            Largest = Course->SubjectId().Value();
        }
    }
    return Largest;
}

// The widget draws itself with its children into the image, so separate top-level windows such as
// popups are not in it.
void Save(QWidget& AWidget, const QString& AFolder, const QString& AName) {
    AWidget.grab().save(QDir(AFolder).filePath(AName));
}

}  // namespace

TEST(CoursesGridScreenshot, SubjectAndStudentGridsOfAWholeSchool) {
    const QString Folder = qEnvironmentVariable("MYALBATROS_SCREENSHOT_DIR");
    if (Folder.isEmpty()) {
        GTEST_SKIP() << "MYALBATROS_SCREENSHOT_DIR not set";
    }
    // Set before the widgets and the model exist, since a new default locale reaches only what is
    // created afterwards.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TKestrelOwned<TMyAlbatrosProject> Project = KestrelMakeOwned<TMyAlbatrosProject>();
    GenerateSampleData(*Project, 2000, 1);
    // Has to precede both column builders, which take the lookup module as an argument.
    CreateLookupModule(Project.get());

    QWidget Window;
    auto* Layout = new QVBoxLayout(&Window);
    auto* Grid = new TKestrelGridView(&Window);
    auto* Bar = new TKestrelGridStatusBar(Grid, &Window);
    Layout->addWidget(Grid);
    Layout->addWidget(Bar);
    TCoursesGridModel Model;
    Grid->setModel(&Model);
    Model.SetSource(
        KestrelMakeOwned<TSubjectCoursesSource>(Project->CoursesBySubject(LargestSubject(*Project))),
        SubjectCourseColumns(*Project, LookupModule()));
    // The status bar is handed its row count here, and again after the second source is set.
    Bar->SetCount(Model.rowCount());
    Window.resize(1400, 700);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    Grid->FitColumns();
    Save(Window, Folder, QStringLiteral("courses_grid_subject.png"));

    const int Note1 = Model.ColumnByName(QStringLiteral("col_subject_course_note1"));
    // Row 3 needs a subject with at least four courses, which the largest subject of 2000 students
    // is there to provide.
    Grid->setCurrentIndex(Model.index(3, Note1));
    Grid->edit(Grid->currentIndex());
    auto* Editor = Grid->viewport()->findChild<TKestrelLookupEdit*>();
    ASSERT_NE(Editor, nullptr);
    Editor->showPopup();
    QTest::qWait(200);
    // The open drop-down is a window of its own, so the whole screen is captured here rather than
    // the test window.
    Window.screen()->grabWindow(0).save(
        QDir(Folder).filePath(QStringLiteral("courses_grid_grade_dropdown.png")));
    Editor->hidePopup();

    const TStudent* Student = Project->Students()->Item(0);
    Model.SetSource(
        KestrelMakeOwned<TStudentCoursesSource>(Project->CoursesByStudent(Student->AlbatrosId().Value())),
        StudentCourseColumns(*Project, LookupModule(), false));
    Bar->SetCount(Model.rowCount());
    Grid->FitColumns();
    Save(Window, Folder, QStringLiteral("courses_grid_student.png"));
    FreeLookupModule();
}
