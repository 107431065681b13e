// The batch certificate data dialog over a whole-school file: opening it (the students grid) and
// assigning three fields to every student must stay well below what a teacher notices.

#include "KestrelEditors.h"
#include "fBatchCertificateDataDialog.h"
#include "mLookup.h"
#include "uProject.h"
#include "uSampleData.h"

#include <QApplication>
#include <QCheckBox>
#include <QTableView>

#include <benchmark/benchmark.h>

namespace {

// The widgets need an application; the offscreen platform unless one is chosen.
QApplication& Application() {
    static int Argc = 1;
    static char Name[] = "bench";
    static char* Argv[] = {Name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static QApplication App(Argc, Argv);
    return App;
}

struct TSchool {
    TKestrelOwned<TMyAlbatrosProject> Project = KestrelMakeOwned<TMyAlbatrosProject>();
    explicit TSchool(int Students) {
        Application();
        GenerateSampleData(*Project, Students, 1);
        CreateLookupModule(Project.get());
    }
    ~TSchool() { FreeLookupModule(); }
};

void BM_OpenDialog(benchmark::State& State) {
    const TSchool School(static_cast<int>(State.range(0)));
    for (auto _ : State) {
        TBatchCertificateDataDialog Dialog(*School.Project);
        benchmark::DoNotOptimize(Dialog.ConfigureDataPage());
    }
}

void BM_AssignThreeFieldsToEveryStudent(benchmark::State& State) {
    const TSchool School(static_cast<int>(State.range(0)));
    TBatchCertificateDataDialog Dialog(*School.Project);
    Dialog.ConfigureDataPage();
    Dialog.StudentsGrid()->selectAll();
    const std::pair<const char*, QVariant> Fields[] = {
        {"Versetzt", QStringLiteral("J")}, {"Zeugnisdatum", 46050.0}, {"Abschluss1Note", 2.3}};
    for (const auto& [Name, Value] : Fields) {
        Dialog.FieldCheck(QString::fromLatin1(Name))->setChecked(true);
        Dialog.FieldValueEditor(QString::fromLatin1(Name))->SetValue(Value);
    }
    for (auto _ : State) {
        benchmark::DoNotOptimize(Dialog.AssignToSelectedStudents());
    }
}

}  // namespace

BENCHMARK(BM_OpenDialog)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssignThreeFieldsToEveryStudent)->Arg(2000)->Unit(benchmark::kMillisecond);
