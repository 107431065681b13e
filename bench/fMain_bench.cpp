// The program as a teacher meets it, on the offscreen platform: the whole process from its start to
// the first shown main window (goal: under 0.5 s), and opening a whole-school file (2,000 students)
// to a drawn welcome view side by side with the command-line tool's load of the same file (goal: at
// most 1.5 times as long), both as processes and inside one process. Wall-clock times, the counter
// "Ratio" holds the goal's figure.

#include "KestrelBenchClock.h"
#include "KestrelBenchWindows.h"
#include "fMain.h"
#include "mStorage.h"
#include "mStyles.h"
#include "uGlobals.h"
#include "uProject.h"
#include "uSampleData.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QProcess>

#include <memory>
#include <stdexcept>

namespace {

// Settings, options and the school file live in one temporary folder for the whole run.
struct TBenchFolder {
    TBenchFolder() {
        const TProjectPtr Project = KestrelMakeOwned<TMyAlbatrosProject>();
        GenerateSampleData(*Project, 2000, 1, 15);
        Project->SaveFile(School(0));
        Project->SaveFile(School(1));
    }
    // Two copies, so that one can be opened while the other is held by the current project.
    QString School(int Copy) const { return Environment.FilePath(QStringLiteral("Schule%1.qvb7").arg(Copy)); }

    TBenchEnvironment Environment;  // set up before the constructor's body runs
};

TBenchFolder& Folder() {
    static TBenchFolder Instance;
    return Instance;
}

// The platform is chosen by the folder's environment, so the folder comes first.
QApplication& Application() {
    Folder();
    return BenchApplication("fMain_bench");
}

double RunProcess(const QString& Program, const QStringList& Arguments) {
    QProcess Process;
    Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Process.setStandardOutputFile(QProcess::nullDevice());
    const double Start = WallSeconds();
    Process.start(Program, Arguments);
    if (!Process.waitForFinished(60000) || Process.exitCode() != 0) {
        throw std::runtime_error("the program failed: " + Program.toStdString());
    }
    return WallSeconds() - Start;
}

const QString Program = QStringLiteral(MYALBATROS_PROGRAM);
const QString Cli = QStringLiteral(MYALBATROS_CLI);

void BM_StartUpToShownMainWindow(benchmark::State& State) {
    Folder();
    for (auto _ : State) {
        State.SetIterationTime(RunProcess(Program, {QStringLiteral("--quit-after-show")}));
    }
}
BENCHMARK(BM_StartUpToShownMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The program started on the file, to its shown welcome view, against "myalbatros-cli info" on it.
void BM_OpenSchoolProcess_vs_CliInfo(benchmark::State& State) {
    const QString School = Folder().School(0);
    SideBySide(
        State, "cli_info",
        [&] {
            return RunProcess(Cli, {QStringLiteral("info"), School});
        },
        "program",
        [&] {
            return RunProcess(Program, {QStringLiteral("--quit-after-show"), School});
        });
}
BENCHMARK(BM_OpenSchoolProcess_vs_CliInfo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Answers the open dialog with the next school copy. The load reads the copy the window is about to
// open, as the window still holds the other one.
class TBenchPrompts : public TPrompts {
public:
    QString Next;
    QString GetOpenFileName(QWidget*, TFileDialogRequest&) override { return Next; }
};

// Inside one process: the main window's open (the previous file released, the file read, the
// password checked, the lookup tables and the welcome view built and shown) to the shown welcome view,
// against the project's load.
void BM_OpenSchoolInMainWindow_vs_ProjectLoad(benchmark::State& State) {
    Application();
    const TStorageModule StorageModule;
    const TStylesModule StylesModule;
    auto Prompts = std::make_unique<TBenchPrompts>();
    TBenchPrompts* Answers = Prompts.get();
    TMainForm* Main =
        KestrelCreateForm<TMainForm>(QStringList{QStringLiteral("fMain_bench")}, std::move(Prompts));
    Main->show();
    QApplication::processEvents();
    int Copy = 0;
    SideBySide(
        State, "load",
        [&] {
            const TProjectPtr Project = KestrelMakeOwned<TMyAlbatrosProject>();
            const double Start = WallSeconds();
            Project->LoadFile(Folder().School(Copy));
            return WallSeconds() - Start;
        },
        "main_window",
        [&] {
            Answers->Next = Folder().School(Copy);
            const double Start = WallSeconds();
            Main->OpenFile();
            // Until the window with the new file's welcome view is drawn: what is left then
            // (freeing the old file) happens after the teacher sees the new one.
            Main->update();
            QApplication::sendPostedEvents(Main, QEvent::UpdateRequest);
            const double Time = WallSeconds() - Start;
            QApplication::processEvents();
            if (CurrentProject() == nullptr || CurrentProject()->FileName() != Answers->Next) {
                throw std::runtime_error("the school file did not open");
            }
            Copy = 1 - Copy;
            return Time;
        });
    KestrelFreeForm(Main);
}
BENCHMARK(BM_OpenSchoolInMainWindow_vs_ProjectLoad)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

KESTREL_WINDOW_BENCHMARK_MAIN()
