// The program as a teacher meets it, on the offscreen platform: the whole process from its start to
// the first shown main window (goal: under 0.5 s), and opening a whole-school file (2,000 students)
// to a drawn welcome view side by side with the project's load of the same file (goal: at most 1.5
// times as long): as processes against the command-line tool, inside one warm process with and
// without a file already open, and as the first open of a fresh process. Wall-clock times; the
// counters "Ratio" (whole run) and "Ratio_median", "Ratio_min", "Ratio_max" (the iterations' own)
// hold the goal's figure.

#include "KestrelBenchClock.h"
#include "KestrelBenchWindows.h"
#include "fMain.h"
#include "mStorage.h"
#include "mStyles.h"
#include "uDocument.h"
#include "uGlobals.h"
#include "uProject.h"
#include "uSampleData.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string_view>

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

// Answers the open dialog with the file set beforehand.
class TBenchPrompts : public TPrompts {
public:
    QString Next;
    QString GetOpenFileName(QWidget*, TFileDialogRequest&) override { return Next; }
};

// Runs the event loop until the first drawing of a widget of Window that starts in it is done.
class TPaintWatch : public QObject {
public:
    explicit TPaintWatch(const QWidget& Window) : FWindow(Window) {
        QApplication::instance()->installEventFilter(this);
    }
    ~TPaintWatch() override { QApplication::instance()->removeEventFilter(this); }

    void Wait() {
        QTimer::singleShot(10000, &FLoop, [this] { FLoop.exit(1); });
        if (FLoop.exec() != 0) {
            throw std::runtime_error("the main window was not drawn");
        }
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (FLoop.isRunning() && Event->type() == QEvent::Paint && Watched->isWidgetType() &&
            static_cast<QWidget*>(Watched)->window() == &FWindow) {
            // The loop ends once the whole drawing, of which this is a part, has been dispatched.
            FLoop.exit(0);
        }
        return false;
    }

private:
    const QWidget& FWindow;
    QEventLoop FLoop;
};

// The shown main window with its answers; the application's modules live as long as it.
struct TBenchMainWindow {
    TBenchMainWindow() {
        auto Answering = std::make_unique<TBenchPrompts>();
        Prompts = Answering.get();
        Main = KestrelCreateForm<TMainForm>(QStringList{QStringLiteral("fMain_bench")}, std::move(Answering));
        TPaintWatch Shown(*Main);
        Main->show();
        Shown.Wait();
        QApplication::processEvents();
    }
    ~TBenchMainWindow() {
        KestrelFreeForm(Main);
        QApplication::processEvents();
    }

    // "Datei öffnen" on the file, from the open dialog's answer until the window with the new file's
    // welcome view is drawn, through the event loop as the teacher's program runs it: whatever the
    // loop does before that drawing is part of what the teacher waits for.
    void Settle() const {
        TMyAlbatrosDocument& Document = Main->Document();
        Document.WaitForRetired();
        Document.DiskState().WaitForDigest();
    }

    double Open(const QString& School) {
        Prompts->Next = School;
        TPaintWatch Drawn(*Main);
        const double Start = WallSeconds();
        Main->OpenFile();
        Drawn.Wait();
        const double Time = WallSeconds() - Start;
        if (CurrentProject() == nullptr || CurrentProject()->FileName() != School) {
            throw std::runtime_error("the school file did not open");
        }
        return Time;
    }

    const TStorageModule StorageModule;
    const TStylesModule StylesModule;
    TBenchPrompts* Prompts = nullptr;
    TMainForm* Main = nullptr;
};

double ProjectLoad(const QString& School) {
    const TProjectPtr Project = KestrelMakeOwned<TMyAlbatrosProject>();
    const double Start = WallSeconds();
    Project->LoadFile(School);
    return WallSeconds() - Start;
}

// Inside one process, warm: the main window's open against the project's load of the same file.
// With a file open, the window holds the other copy, which the open releases; without, each
// iteration has a window of its own, shown as the program starts, with no file.
void BM_OpenSchoolInMainWindow_vs_ProjectLoad(benchmark::State& State) {
    Application();
    const bool WithFileOpen = State.range(0) != 0;
    std::unique_ptr<TBenchMainWindow> Window;
    if (WithFileOpen) {
        Window = std::make_unique<TBenchMainWindow>();
        Window->Open(Folder().School(1));
        QApplication::processEvents();
        Window->Settle();
    }
    int Copy = 0;
    SideBySide(
        State, "load", [&] { return ProjectLoad(Folder().School(Copy)); }, "main_window",
        [&] {
            if (!WithFileOpen) {
                Window = std::make_unique<TBenchMainWindow>();
            }
            const double Time = Window->Open(Folder().School(Copy));
            // What follows the drawing (the old file freed, the fingerprint read) is not waited
            // for, but done before the next iteration.
            QApplication::processEvents();
            Window->Settle();
            if (WithFileOpen) {
                Copy = 1 - Copy;
            } else {
                Window.reset();
            }
            return Time;
        });
}
BENCHMARK(BM_OpenSchoolInMainWindow_vs_ProjectLoad)
    ->ArgName("with_file_open")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

// The first open in a fresh process: this program started again for each measurement, its window
// shown without a file, then either the main window's open or the project's load, whichever comes
// first in that process, timed there.
const char* const FreshOpenFlag = "--fresh-open=";

double FreshOpen(const QString& What) {
    QProcess Process;
    Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Process.start(QApplication::applicationFilePath(),
                  {QString::fromLatin1(FreshOpenFlag) + What, Folder().School(0)});
    if (!Process.waitForFinished(60000) || Process.exitCode() != 0) {
        throw std::runtime_error("the fresh process failed");
    }
    bool Ok = false;
    const double Seconds = QString::fromLatin1(Process.readAllStandardOutput()).trimmed().toDouble(&Ok);
    if (!Ok) {
        throw std::runtime_error("the fresh process reported no time");
    }
    return Seconds;
}

void BM_FirstOpenInFreshProcess_vs_ProjectLoad(benchmark::State& State) {
    Application();
    SideBySide(
        State, "load", [] { return FreshOpen(QStringLiteral("load")); }, "main_window",
        [] { return FreshOpen(QStringLiteral("main_window")); });
}
BENCHMARK(BM_FirstOpenInFreshProcess_vs_ProjectLoad)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

// The child's side of the above: prints the seconds of its one measurement.
int RunFreshOpen(const QString& What, const QString& School) {
    int Result = 0;
    {
        int Argc = 1;
        char Name[] = "fMain_bench";
        char* Argv[] = {Name, nullptr};
        const QApplication App(Argc, Argv);
        TBenchMainWindow Window;
        const double Seconds = What == u"main_window" ? Window.Open(School) : ProjectLoad(School);
        std::printf("%.6f\n", Seconds);
        Result = What == u"main_window" || What == u"load" ? 0 : 1;
    }
    return Result;
}

}  // namespace

int main(int Argc, char** Argv) {
    const std::string_view Flag = FreshOpenFlag;
    if (Argc == 3 && std::string_view(Argv[1]).starts_with(Flag)) {
        return RunFreshOpen(QString::fromLocal8Bit(Argv[1] + Flag.size()), QString::fromLocal8Bit(Argv[2]));
    }
    return RunWindowBenchmarks(Argc, Argv);
}
