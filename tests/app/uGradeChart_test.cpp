/*
 * Tests the grade distribution chart of the subjects view inside the running main form. The
 * fixture saves a generated school to a file, opens it in the application, switches to the
 * subjects view and puts the focus on a final grade. The test then compares the bars with a count
 * made straight from the project, before and after a grade is entered through the grid. Moving to
 * another grade column must change what the chart counts.
 */
#include "uGradeChart.h"

#include "../forms/KestrelInput.h"
#include "AppInput.h"
#include "AppTestEnv.h"
#include "KestrelGridView.h"
#include "KestrelRibbon.h"
#include "fSubjectsView.h"
#include "uClasses.h"
#include "uCourses.h"
#include "uGlobals.h"
#include "uProject.h"
#include "uSampleData.h"
#include "uStudents.h"

#include <QComboBox>
#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace {

// Adds the subjects view, its grid and the final grade column to the main form's fixture. The
// pointers belong to the form.
class GradeChart : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        const QString Name = Path(u"Verteilung.qvb7"_s);
        {
            // Kept in a block of its own, so this project is gone before the application loads the
            // file; later checks use the current project instead.
            const TProjectPtr Project = KestrelMakeOwned<TMyAlbatrosProject>();
            GenerateSampleData(*Project, 60, 11);
            Project->SaveFile(Name);
        }
        Start({Name});
        ASSERT_NE(CurrentProject(), nullptr);
        AppInput::Press(*Form, Qt::Key_F10);
        View = dynamic_cast<TSubjectsView*>(LiveView(TMyAlbatrosViews::viewSubjects));
        ASSERT_NE(View, nullptr);
        // Classes graded by marks only, the final grade column chosen.
        KestrelInput::Choose(*Form->GradeTypeFilterCombo->ComboBox(), 1);
        Grid = View->AchievementsGridView();
        Final = Grid->ColumnByName(u"col_subject_course_endnote1"_s);
        ASSERT_GE(Final, 0);
        // The chart follows the column of the current cell, so this click selects the final grade
        // for counting.
        KestrelInput::ClickCell(*Grid, Grid->model()->index(0, Final));
    }

    // Counted over the file: the current subject's courses of students in classes graded by marks.
    QHash<int32_t, int> DirectCount() const {
        const TMyAlbatrosProject& Project = *CurrentProject();
        const QVariant Subject = View->FocusedCourse()->SubjectId().Value();
        QHash<int32_t, int> Counts;
        const TKestrelOwned<TCourses> Courses = Project.CoursesBySubject(Subject);
        for (int Index = 0; Index < Courses->Count(); ++Index) {
            const TCourse& Course = *Courses->Item(Index);
            // A course without a student, or with a class that cannot be found, is left out of the
            // count.
            const TClass* Class =
                Course.Student() ? Project.Classes()->Find(Course.Student()->ClassId().Value()) : nullptr;
            // A course counts if its class is graded by marks and its final grade is set and known
            // to the catalog.
            if (Class != nullptr && Class->GradeType() == TGradeTypes::gtValue &&
                !Course.Endnote1Id().IsNull() &&
                Project.Noten()->Find(Course.Endnote1Id().AsInt()) != nullptr) {
                ++Counts[Course.Endnote1Id().AsInt()];
            }
        }
        return Counts;
    }
    QHash<int32_t, int> ChartCount() const {
        QHash<int32_t, int> Counts;
        for (const TGradeBar& Bar : View->GradeChart()->Distribution().Bars) {
            // Bars with no courses are skipped because the direct count has no zero entries: 5
            // counted three times and 6 not at all must equal a map holding just 5.
            if (Bar.Count > 0) {
                Counts[Bar.Grade->AlbatrosId()] = Bar.Count;
            }
        }
        return Counts;
    }

    TSubjectsView* View = nullptr;
    TKestrelGridView* Grid = nullptr;
    int Final = -1;
};

}  // namespace

TEST_F(GradeChart, BarsEqualADirectCountAndFollowAnEdit) {
    TGradeChart& Chart = *View->GradeChart();
    ASSERT_EQ(Chart.Column(), Final);
    EXPECT_TRUE(Chart.Title().startsWith(u"Verteilung: "_s));
    // Two empty counts would be equal as well, so there has to be something to compare.
    ASSERT_FALSE(DirectCount().isEmpty());
    EXPECT_EQ(ChartCount(), DirectCount());

    // A final grade entered through the grid is counted at once.
    const TGrade* Other = nullptr;
    const QModelIndex Cell = Grid->model()->index(0, Final);
    for (const TGradeBar& Bar : Chart.Distribution().Bars) {
        // Looks for a mark with a value of zero or more that the cell does not hold yet; the last
        // one found is used. Entering the grade already there would not raise its count.
        if (Bar.Grade->GradeType() == TGradeTypes::gtValue && Bar.Grade->GradeValue() >= 0 &&
            Bar.Grade->AlbatrosId() != Cell.data(Qt::EditRole).toInt()) {
            Other = Bar.Grade;
        }
    }
    ASSERT_NE(Other, nullptr);
    const int Before = ChartCount().value(Other->AlbatrosId());
    ASSERT_TRUE(Grid->model()->setData(Cell, Other->AlbatrosId()));
    EXPECT_EQ(ChartCount().value(Other->AlbatrosId()), Before + 1);
    // The whole distribution is compared again, so the grade that was replaced must have lost its
    // course too.
    EXPECT_EQ(ChartCount(), DirectCount());
    EXPECT_TRUE(Chart.AverageText().startsWith(u"Schnitt aller Klassen: "_s));

    // Another grade column chosen in the grid is counted instead.
    const int Note1 = Grid->ColumnByName(u"col_subject_course_note1"_s);
    KestrelInput::ClickCell(*Grid, Grid->model()->index(0, Note1));
    EXPECT_EQ(Chart.Column(), Note1);

    // Saves a picture for viewing when the variable names a folder; no check depends on it.
    const QString Folder = qEnvironmentVariable("MYALBATROS_SCREENSHOT_DIR");
    if (!Folder.isEmpty()) {
        Form->resize(1400, 900);
        // Goes back to the final grade, since the chart is counting Note 1 by now.
        KestrelInput::ClickCell(*Grid, Grid->model()->index(0, Final));
        View->grab().save(Folder + u"/subjects-view-chart.png"_s);
    }
}
