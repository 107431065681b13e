// What a teacher waits for when the subjects view shows a subject of a whole school (2,000 students,
// 15 courses each): listing the subject's courses, making the grid's source and reading every cell
// of every row. And filling the lookup module after a file is read.

#include "mLookup.h"
#include "uCourseFields.h"
#include "uProject.h"
#include "uSampleData.h"

#include <benchmark/benchmark.h>

#include <QHash>

namespace {

TMyAlbatrosProject& School() {
    static const TKestrelOwned<TMyAlbatrosProject> Project = [] {
        TKestrelOwned<TMyAlbatrosProject> Result = KestrelMakeOwned<TMyAlbatrosProject>();
        GenerateSampleData(*Result, 2000, 1, 15);
        return Result;
    }();
    return *Project;
}

// The subject that the most courses take.
QVariant LargestSubject(const TMyAlbatrosProject& Project) {
    QHash<int, int> Counts;
    for (int Index = 0; Index < Project.Courses()->Count(); ++Index) {
        ++Counts[Project.Courses()->Item(Index)->SubjectId().AsInt()];
    }
    int Best = -1;
    int BestCount = -1;
    for (auto It = Counts.cbegin(); It != Counts.cend(); ++It) {
        if (It.value() > BestCount) {
            Best = It.key();
            BestCount = It.value();
        }
    }
    return Best;
}

void BM_ShowLargestSubject(benchmark::State& State) {
    const TMyAlbatrosProject& Project = School();
    const QVariant Subject = LargestSubject(Project);
    int Rows = 0;
    for (auto _ : State) {
        const TSubjectCoursesSource Source(Project.CoursesBySubject(Subject));
        Rows = Source.RecordCount();
        for (int Row = 0; Row < Rows; ++Row) {
            const TCourse* Course = Source.RecordHandle(Row);
            for (int Item = 0; Item < suiCount; ++Item) {
                benchmark::DoNotOptimize(Source.GetValue(Course, Item));
            }
        }
    }
    State.counters["Rows"] = Rows;
}
BENCHMARK(BM_ShowLargestSubject)->Unit(benchmark::kMillisecond);

void BM_FillLookupModule(benchmark::State& State) {
    TMyAlbatrosProject& Project = School();
    for (auto _ : State) {
        CreateLookupModule(&Project);
        benchmark::DoNotOptimize(LookupModule()->Grades().ViewCount());
    }
    FreeLookupModule();
}
BENCHMARK(BM_FillLookupModule)->Unit(benchmark::kMicrosecond);

}  // namespace
