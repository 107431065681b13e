// The autosave of a whole school's file (2,000 students, 15 subjects) in each kind: the pause a
// teacher may notice once a minute while editing, since the copy is written on the GUI thread.

#include "uProject.h"
#include "uRecovery.h"
#include "uSampleData.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

constexpr int SchoolStudents = 2000;
constexpr int SchoolSubjects = 15;
const char* const Extensions[] = {"qvb7", "qvbxr", "qvbx"};

// Encrypted files need a pass phrase; a machine without one installed gets one for this run only.
const bool PassPhraseReady = qEnvironmentVariableIsSet("MYALBATROS_XML_PASSPHRASE") ||
                             qputenv("MYALBATROS_XML_PASSPHRASE", "Messlauf-Schlüssel");

void BM_AutoSaveWholeSchool(benchmark::State& State) {
    const QTemporaryDir Folder;
    if (!Folder.isValid() || !PassPhraseReady) {
        State.SkipWithError("no temporary folder");
        return;
    }
    TKestrelOwned<TMyAlbatrosProject> Project = KestrelMakeOwned<TMyAlbatrosProject>();
    GenerateSampleData(*Project, SchoolStudents, 1, SchoolSubjects);
    Project->SetFileName(
        Folder.filePath(QStringLiteral("Schule.") + QString::fromLatin1(Extensions[State.range(0)])));
    TRecoveryStore Store(Folder.filePath(QStringLiteral("Recovery")));
    for (auto _ : State) {
        Store.Write(*Project);
    }
    State.SetLabel(Extensions[State.range(0)]);
}

}  // namespace

BENCHMARK(BM_AutoSaveWholeSchool)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
