// Exporting the course lists of a whole-school file (2,000 students, 15 subjects): building the
// tables from the project, and writing them as an Excel workbook or a web page into a temporary
// folder. The goal: all subjects to Excel in under a second; the largest subject alone is what a
// teacher waits for after "Export nach Excel" in the subjects view.

#include "BenchSchool.h"
#include "uExportTables.h"
#include "uProject.h"
#include "uSampleData.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <stdexcept>

namespace {

const TMyAlbatrosProject& School() {
    return BenchSchool();
}

QString OutputFile(const char* Name) {
    static const QTemporaryDir Folder;
    if (!Folder.isValid()) {
        throw std::runtime_error("no temporary folder");
    }
    return Folder.filePath(QString::fromLatin1(Name));
}

qsizetype CellCount(const QList<TExportTable>& Tables) {
    qsizetype Cells = 0;
    for (const TExportTable& Table : Tables) {
        Cells += Table.Rows.size() * Table.Headers.size();
    }
    return Cells;
}

void Report(benchmark::State& State, const QList<TExportTable>& Tables) {
    State.counters["Sheets"] = static_cast<double>(Tables.size());
    State.counters["Cells"] = static_cast<double>(CellCount(Tables));
    State.SetItemsProcessed(State.iterations() * CellCount(Tables));
}

QList<TExportTable> LargestSubject() {
    const QList<TExportTable> Tables = SubjectExportTables(School());
    return {*std::max_element(Tables.begin(), Tables.end(), [](const TExportTable& A, const TExportTable& B) {
        return A.Rows.size() < B.Rows.size();
    })};
}

void BM_BuildSubjectTables(benchmark::State& State) {
    for (auto _ : State) {
        benchmark::DoNotOptimize(SubjectExportTables(School()));
    }
    Report(State, SubjectExportTables(School()));
}
BENCHMARK(BM_BuildSubjectTables)->Unit(benchmark::kMillisecond);

void BM_BuildStudentTables(benchmark::State& State) {
    for (auto _ : State) {
        benchmark::DoNotOptimize(StudentExportTables(School()));
    }
    Report(State, StudentExportTables(School()));
}
BENCHMARK(BM_BuildStudentTables)->Unit(benchmark::kMillisecond);

// Building and writing, as the command-line export does it.
template <class TBuild>
void ExportTo(benchmark::State& State, TBuild Build, const char* Name, TExportFormat Format) {
    for (auto _ : State) {
        WriteExportFile(Build(), OutputFile(Name), Format);
    }
    Report(State, Build());
}

// The subjects view's export: its grid is already a table, so only the writing counts.
void BM_LargestSubjectToXlsx(benchmark::State& State) {
    static const QList<TExportTable> Largest = LargestSubject();
    ExportTo(
        State, [] { return Largest; }, "fach.xlsx", TExportFormat::efXlsx);
}
BENCHMARK(BM_LargestSubjectToXlsx)->Unit(benchmark::kMillisecond);

void BM_AllSubjectsToXlsx(benchmark::State& State) {
    ExportTo(
        State, [] { return SubjectExportTables(School()); }, "faecher.xlsx", TExportFormat::efXlsx);
}
BENCHMARK(BM_AllSubjectsToXlsx)->Unit(benchmark::kMillisecond);

void BM_AllSubjectsToHtml(benchmark::State& State) {
    ExportTo(
        State, [] { return SubjectExportTables(School()); }, "faecher.html", TExportFormat::efHtml);
}
BENCHMARK(BM_AllSubjectsToHtml)->Unit(benchmark::kMillisecond);

void BM_AllStudentsToXlsx(benchmark::State& State) {
    ExportTo(
        State, [] { return StudentExportTables(School()); }, "schueler.xlsx", TExportFormat::efXlsx);
}
BENCHMARK(BM_AllStudentsToXlsx)->Unit(benchmark::kMillisecond);

void BM_AllStudentsToHtml(benchmark::State& State) {
    ExportTo(
        State, [] { return StudentExportTables(School()); }, "schueler.html", TExportFormat::efHtml);
}
BENCHMARK(BM_AllStudentsToHtml)->Unit(benchmark::kMillisecond);

}  // namespace
