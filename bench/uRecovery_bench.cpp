// The autosave of a whole school's file (2,000 students, 15 subjects) opened in each kind. The GUI
// thread only renders the snapshot in the binary kind and hands it on (the pause a teacher may
// notice, at most once a minute while editing); the worker thread then writes the copy.

#include "KestrelBenchClock.h"
#include "uAutoSave.h"
#include "uDocument.h"
#include "uProject.h"
#include "uRecovery.h"
#include "uSampleData.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

constexpr int SchoolStudents = 2000;
constexpr int SchoolSubjects = 15;
const char* const Extensions[] = {"qvb7", "qvbxr", "qvbx"};

// Encrypted files need a pass phrase; a machine without one installed gets one for this run only.
const bool PassPhraseReady = qEnvironmentVariableIsSet("MYALBATROS_XML_PASSPHRASE") ||
                             qputenv("MYALBATROS_XML_PASSPHRASE", "Messlauf-Schlüssel");

// The autosave's timers need the thread's event dispatcher.
QCoreApplication& Application() {
    static int Argc = 1;
    static char Name[] = "uRecovery_bench";
    static char* Argv[] = {Name, nullptr};
    static QCoreApplication Instance(Argc, Argv);
    return Instance;
}

struct TSchoolDocument {
    QCoreApplication& App = Application();
    QTemporaryDir Folder;
    TMyAlbatrosDocument Document{Folder.filePath(QStringLiteral("Recovery"))};

    explicit TSchoolDocument(const char* Extension) {
        TProjectPtr Project = Document.NewProject();
        GenerateSampleData(*Project, SchoolStudents, 1, SchoolSubjects);
        Project->SetFileName(Folder.filePath(QStringLiteral("Schule.") + QString::fromLatin1(Extension)));
        Document.Replace(std::move(Project));
        Document.Project()->SetModified(true);
    }
};

// What the GUI thread spends on one autosave, in wall-clock time.
void BM_AutoSaveGuiThreadFreeze(benchmark::State& State) {
    if (!PassPhraseReady) {
        State.SkipWithError("no pass phrase");
        return;
    }
    TSchoolDocument School(Extensions[State.range(0)]);
    double Longest = 0;
    for (auto _ : State) {
        const double Start = WallSeconds();
        School.Document.AutoSave().WriteNow();
        const double Frozen = WallSeconds() - Start;
        Longest = std::max(Longest, Frozen);
        State.SetIterationTime(Frozen);
        State.PauseTiming();
        School.Document.AutoSave().WaitForWorker();
        State.ResumeTiming();
    }
    State.counters["longest_ms"] = Longest * 1000;
    State.SetLabel(Extensions[State.range(0)]);
}

// What the worker thread spends writing the copy.
void BM_AutoSaveWorkerWrite(benchmark::State& State) {
    TSchoolDocument School(Extensions[0]);
    const QByteArray Content = School.Document.Project()->FileContent(TProjectFileKind::pfkBinary);
    for (auto _ : State) {
        School.Document.Recovery().WriteContent(School.Document.Project()->FileName(), Content,
                                                QDateTime::currentDateTimeUtc());
    }
    State.counters["copy_MB"] = static_cast<double>(Content.size()) / 1e6;
}

}  // namespace

BENCHMARK(BM_AutoSaveGuiThreadFreeze)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoSaveWorkerWrite)->Unit(benchmark::kMillisecond);
