// The subjects view over a whole-school file (2,000 students) in the shown main window on the
// offscreen platform: showing a subject that all 2,000 students take, with its rows drawn (goal:
// under 100 ms), and switching the grade-type filter on it (goal: under 50 ms). Wall-clock times.
#include "KestrelBenchClock.h"
#include "KestrelBenchWindows.h"
#include "KestrelGridView.h"
#include "fMain.h"
#include "fSubjectsView.h"
#include "mStorage.h"
#include "mStyles.h"
#include "uGlobals.h"
#include "uProject.h"
#include "uSampleData.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QTableView>

#include <memory>
#include <stdexcept>

namespace {

// Settings, options and the school file live in one temporary folder for the whole run.
struct TBenchFolder {
    TBenchFolder() {
        const TProjectPtr Project = KestrelMakeOwned<TMyAlbatrosProject>();
        GenerateSampleData(*Project, 2000, 1);
        Project->SaveFile(School());
    }
    QString School() const { return Environment.FilePath(QStringLiteral("Schule.qvb7")); }
    TBenchEnvironment Environment;  // set up before the constructor's body runs
};

// The window on the school file in the subjects view, built once for all benchmarks.
struct TSubjectsWindow {
    TSubjectsWindow() {
        BenchApplication("fSubjectsView_bench");
        Storage = std::make_unique<TStorageModule>();
        Styles = std::make_unique<TStylesModule>();
        Main =
            KestrelCreateForm<TMainForm>(QStringList{QStringLiteral("fSubjectsView_bench"), Folder.School()},
                                         std::make_unique<TPrompts>());
        Main->resize(1400, 900);
        Main->show();
        Main->ShowSubjects();
        View = dynamic_cast<TSubjectsView*>(LiveView(TMyAlbatrosViews::viewSubjects));
        if (View == nullptr) {
            throw std::runtime_error("the subjects view did not open");
        }
        QApplication::processEvents();
    }

    ~TSubjectsWindow() { KestrelFreeForm(Main); }

    // Waits for the drawing a teacher waits for.
    static void Settle() {
        QApplication::processEvents();
        QApplication::sendPostedEvents();
    }
    int Rows() const { return View->AchievementsGridView()->model()->rowCount(); }

    TBenchFolder Folder;
    std::unique_ptr<TStorageModule> Storage;
    std::unique_ptr<TStylesModule> Styles;
    TMainForm* Main = nullptr;
    TSubjectsView* View = nullptr;
};

TSubjectsWindow& Window() {
    static TSubjectsWindow* const Instance = [] {
        auto* Made = new TSubjectsWindow;
        AtBenchEnd([Made] { delete Made; });
        return Made;
    }();
    return *Instance;
}

// The second subject of the sample ("Ma") is taken by every student: each iteration shows it anew,
// coming from the first.
void BM_ShowSubjectOf2000Students(benchmark::State& State) {
    TSubjectsWindow& W = Window();
    for (auto _ : State) {
        W.Main->GotoFirst();
        W.Settle();
        const double Start = WallSeconds();
        W.Main->GotoNext();
        W.View->AchievementsGridView()->viewport()->repaint();
        W.Settle();
        State.SetIterationTime(WallSeconds() - Start);
    }
    State.counters["Rows"] = W.Rows();
}
BENCHMARK(BM_ShowSubjectOf2000Students)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// One switch of the ribbon's filter on that subject, through the four entries in turn.
void BM_SwitchGradeTypeFilter(benchmark::State& State) {
    TSubjectsWindow& W = Window();
    W.Main->GotoFirst();
    W.Main->GotoNext();
    W.Settle();
    QComboBox* Filter = W.Main->GradeTypeFilterCombo->ComboBox();
    int Entry = 0;
    for (auto _ : State) {
        Entry = (Entry + 1) % Filter->count();
        const double Start = WallSeconds();
        Filter->setCurrentIndex(Entry);
        W.View->AchievementsGridView()->viewport()->repaint();
        W.Settle();
        State.SetIterationTime(WallSeconds() - Start);
    }
    Filter->setCurrentIndex(0);
}
BENCHMARK(BM_SwitchGradeTypeFilter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

KESTREL_WINDOW_BENCHMARK_MAIN()
