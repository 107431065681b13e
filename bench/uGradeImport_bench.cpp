// Importing the subject lists of a whole-school file (2,000 students, 15 subjects) back into it:
// reading the workbook, and planning the changes, beside writing the same workbook as the reference.
// The goal: the teacher's preview of a whole school in well under a second.

#include "BenchSchool.h"
#include "uExportTables.h"
#include "uGradeImport.h"
#include "uProject.h"
#include "uSampleData.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <stdexcept>

namespace {

const TMyAlbatrosProject& School() {
    return BenchSchool();
}

// The subject lists as the export writes them, once.
const QString& Workbook() {
    static const QTemporaryDir Folder;
    static const QString Name = [] {
        if (!Folder.isValid()) {
            throw std::runtime_error("no temporary folder");
        }
        const QString File = Folder.filePath(QStringLiteral("faecher.xlsx"));
        WriteExportFile(SubjectExportTables(School()), File, TExportFormat::efXlsx);
        return File;
    }();
    return Name;
}

void BM_WriteSubjectWorkbook(benchmark::State& State) {
    const QList<TExportTable> Tables = SubjectExportTables(School());
    const QTemporaryDir Folder;
    for (auto _ : State) {
        WriteExportFile(Tables, Folder.filePath(QStringLiteral("neu.xlsx")), TExportFormat::efXlsx);
    }
}
BENCHMARK(BM_WriteSubjectWorkbook)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_ReadSubjectWorkbook(benchmark::State& State) {
    Workbook();
    qsizetype Rows = 0;
    for (auto _ : State) {
        const TSpreadsheet Book = ReadSpreadsheetFile(Workbook());
        Rows = 0;
        for (const TSpreadsheetSheet& Sheet : Book.Sheets) {
            Rows += static_cast<qsizetype>(Sheet.Rows.size());
        }
        benchmark::DoNotOptimize(Rows);
    }
    State.counters["Rows"] = static_cast<double>(Rows);
}
BENCHMARK(BM_ReadSubjectWorkbook)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_PlanSubjectWorkbook(benchmark::State& State) {
    const TSpreadsheet Book = ReadSpreadsheetFile(Workbook());
    const QList<const TSpreadsheetSheet*> Sheets = ImportSheets(Book, QString(), Workbook());
    const QStringList Captions = ImportCaptions(Sheets, Workbook());
    const TImportMapping Mapping = AutomaticImportMapping(School(), Captions);
    for (auto _ : State) {
        const TImportPlan Plan = PlanImport(School(), Sheets, Captions, Mapping);
        if (!Plan.Items.isEmpty()) {
            State.SkipWithError("the own export must plan no change");
        }
    }
}
BENCHMARK(BM_PlanSubjectWorkbook)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace
