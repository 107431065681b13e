// The students view on the offscreen platform: moving to the next student (goal: under 16 ms, one
// frame) for students with about 15 and 40 courses, and building the view over a whole-school file of
// 2,000 students (goal: under 200 ms). Wall-clock times.

#include "KestrelBenchClock.h"
#include "KestrelBenchWindows.h"
#include "KestrelGridView.h"
#include "fMain.h"
#include "fStudentsView.h"
#include "mStorage.h"
#include "mStyles.h"
#include "uCourses.h"
#include "uGlobals.h"
#include "uProject.h"
#include "uSampleData.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <stdexcept>

namespace {

struct TBenchFolder {
    // A generated file of Students students taking Subjects subjects each, every course taken Copies
    // times (a second course of a subject, as in an upper school), made once.
    QString File(int Students, int Subjects, int Copies = 1) {
        const QString Name = Environment.FilePath(
            QStringLiteral("Schule-%1-%2-%3.qvb7").arg(Students).arg(Subjects).arg(Copies));
        if (!QFile::exists(Name)) {
            const TProjectPtr Project = KestrelMakeOwned<TMyAlbatrosProject>();
            GenerateSampleData(*Project, Students, 1, Subjects);
            const int Generated = Project->Courses()->Count();
            for (int Copy = 1; Copy < Copies; ++Copy) {
                for (int Index = 0; Index < Generated; ++Index) {
                    const TCourse* Original = Project->Courses()->Item(Index);
                    auto* Course = static_cast<TCourse*>(Original->Clone());
                    Course->SetStudent(Original->Student());
                    // A course of its own, not a repeat of the original.
                    Course->AlbatrosId().SetAsInt(Original->AlbatrosId().AsInt() + 1000000 * Copy);
                    Project->AddCourse(Course);
                }
            }
            Project->SaveFile(Name);
        }
        return Name;
    }

    TBenchEnvironment Environment;
};

TBenchFolder& Folder() {
    static TBenchFolder Instance;
    return Instance;
}

QApplication& Application() {
    Folder();
    return BenchApplication("fStudentsView_bench");
}

// The main window on a file, shown like the program shows it.
class TOpenWindow {
public:
    explicit TOpenWindow(const QString& FileName) {
        Application();
        FMain = KestrelCreateForm<TMainForm>(QStringList{QStringLiteral("bench"), FileName});
        FMain->resize(1400, 900);
        FMain->show();
        QApplication::processEvents();
        if (CurrentProject() == nullptr) {
            throw std::runtime_error("the file did not open");
        }
    }
    ~TOpenWindow() { KestrelFreeForm(FMain); }
    TMainForm& Main() const { return *FMain; }
    TStudentsView& Students() const {
        auto* View = dynamic_cast<TStudentsView*>(LiveView(TMyAlbatrosViews::viewStudents));
        if (View == nullptr) {
            throw std::runtime_error("no students view");
        }
        return *View;
    }

private:
    const TStorageModule FStorage;
    const TStylesModule FStyles;
    TMainForm* FMain;
};

void BM_NextStudent(benchmark::State& State) {
    const TOpenWindow Window(
        Folder().File(200, static_cast<int>(State.range(0)), static_cast<int>(State.range(1))));
    Window.Main().ShowStudents();
    QApplication::processEvents();
    double Courses = 0;
    for (auto _ : State) {
        const double Start = WallSeconds();
        if (!Window.Main().GotoNextCommand->isEnabled()) {
            Window.Main().GotoFirst();
        } else {
            Window.Main().GotoNext();
        }
        QApplication::processEvents();
        State.SetIterationTime(WallSeconds() - Start);
        Courses += Window.Students().AchievementsGridView()->model()->rowCount();
    }
    State.counters["courses"] = Courses / static_cast<double>(State.iterations());
}
// 15 subjects once, and 20 subjects twice: 40 courses.
BENCHMARK(BM_NextStudent)
    ->Args({15, 1})
    ->Args({20, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

// The view is created anew each time it is shown: filled, laid out, its first student rebuilt.
void BM_BuildViewOverWholeSchool(benchmark::State& State) {
    const TOpenWindow Window(Folder().File(2000, 15));
    for (auto _ : State) {
        Window.Main().ShowWelcome();
        QApplication::processEvents();
        const double Start = WallSeconds();
        Window.Main().ShowStudents();
        QApplication::processEvents();
        State.SetIterationTime(WallSeconds() - Start);
    }
}
BENCHMARK(BM_BuildViewOverWholeSchool)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

KESTREL_WINDOW_BENCHMARK_MAIN()
