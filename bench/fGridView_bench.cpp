// The course grid model over the largest subject of a whole-school file (2,000 students, 15
// subjects each): building its rows and columns, and reading every cell's display text as a grid
// that draws or exports them all does.

#include "mLookup.h"
#include "uCourseGridColumns.h"
#include "uCourses.h"
#include "uCoursesGridModel.h"
#include "uProject.h"
#include "uSampleData.h"

#include <benchmark/benchmark.h>

#include <QHash>

namespace {

// Holds the generated project, the lookup module built from it and the id of the subject with the
// most courses. The destructor body frees the lookup module before the project member is
// destroyed.
struct TSchool {
    TSchool() {
        GenerateSampleData(*Project, 2000, 1, 15);
        CreateLookupModule(Project.get());
        QHash<int, int> Counts;
        int Most = 0;
        for (int Index = 0; Index < Project->Courses()->Count(); ++Index) {
            const TCourse* Course = Project->Courses()->Item(Index);
            const int Count = ++Counts[Course->SubjectId().AsInt()];
            // A running maximum finds the subject in one pass. The strict comparison keeps the
            // earlier subject on a tie: for ids 3, 5, 5, 3 the choice goes to 3, then to 5 at its
            // second course, and stays there.
            if (Count > Most) {
                Most = Count;
                Subject = Course->SubjectId().Value();
            }
        }
    }
    ~TSchool() { FreeLookupModule(); }

    void Show(TCoursesGridModel& AModel) const {
        // The columns draw on the lookup module, so it must exist before this call.
        AModel.SetSource(KestrelMakeOwned<TSubjectCoursesSource>(Project->CoursesBySubject(Subject)),
                         SubjectCourseColumns(*Project, LookupModule()));
    }

    TKestrelOwned<TMyAlbatrosProject> Project = KestrelMakeOwned<TMyAlbatrosProject>();
    QVariant Subject;
};

TSchool& School() {
    // Built on first use, before the timed loops, and shared by both benchmarks.
    static TSchool Instance;
    return Instance;
}

void BM_ShowLargestSubject(benchmark::State& State) {
    TSchool& Data = School();
    TCoursesGridModel Model;
    for (auto _ : State) {
        // From the second pass on, this also replaces the source set by the previous one.
        Data.Show(Model);
        benchmark::DoNotOptimize(Model.rowCount());
    }
    State.counters["Rows"] = Model.rowCount();
}
BENCHMARK(BM_ShowLargestSubject)->Unit(benchmark::kMillisecond);

void BM_DisplayEveryCellOfLargestSubject(benchmark::State& State) {
    TSchool& Data = School();
    TCoursesGridModel Model;
    Data.Show(Model);
    qsizetype Characters = 0;
    for (auto _ : State) {
        for (int Row = 0; Row < Model.rowCount(); ++Row) {
            for (int Column = 0; Column < Model.columnCount(); ++Column) {
                // Summing the lengths makes every cell's text count towards a used result.
                Characters += Model.index(Row, Column).data(Qt::DisplayRole).toString().size();
            }
        }
    }
    benchmark::DoNotOptimize(Characters);
    // Cells of a single pass, not multiplied by the iterations.
    State.counters["Cells"] = static_cast<double>(Model.rowCount()) * Model.columnCount();
}
BENCHMARK(BM_DisplayEveryCellOfLargestSubject)->Unit(benchmark::kMillisecond);

}  // namespace
