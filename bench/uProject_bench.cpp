// Loading and saving teacher data files of three sizes in every kind, through the project's own
// LoadFile and SaveFile on files in a temporary folder: what a teacher waits for. The sizes are a
// class (30 students, 12 courses each), a school (2,000 × 15) and a large school (20,000 × 20; three
// iterations, leave it out with --benchmark_filter='-.*/20000' when in a hurry). The first load a
// teacher meets is that of a fresh process: BM_FirstLoadVsWarm<Kind> times it in a new process of
// this program beside the warm load of a process that has loaded before.
//
// Peak memory is counted by the heap itself (KestrelBenchAlloc.h). The ratio benchmarks time in
// thread CPU seconds and report their goals' figures as the counter "Ratio".

#include "KestrelBenchAlloc.h"
#include "KestrelBenchClock.h"
#include "KestrelBenchPugixml.h"
#include "uProject.h"
#include "uSampleData.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string_view>

namespace {

struct TFileSize {
    int Students;
    int Subjects;
};

constexpr TFileSize Sizes[] = {{30, 12}, {2000, 15}, {20000, 20}};

TFileSize SizeOf(int Students) {
    for (const TFileSize& Size : Sizes) {
        if (Size.Students == Students) {
            return Size;
        }
    }
    throw std::invalid_argument("unknown file size");
}

const char* const Extensions[] = {"qvb7", "qvbxr", "qvbx", "json"};
// The framework's JSON form is no teacher data file: it is read and written by the storage itself.
enum TKind { kBinary, kXml, kEncrypted, kJson };

void SaveAs(TMyAlbatrosProject& Project, const QString& Name, TKind Kind) {
    if (Kind == kJson) {
        Project.SaveToFile(Name, TKestrelDataStorageFormat::dsfJson);
    } else {
        Project.SaveFile(Name);
    }
}

void LoadFrom(TMyAlbatrosProject& Project, const QString& Name) {
    if (Name.endsWith(u".json")) {
        Project.LoadFromFile(Name, TKestrelDataStorageFormat::dsfJson);
    } else {
        Project.LoadFile(Name);
    }
}

// Encrypted files need a pass phrase; a machine without one installed gets one for this run only.
const bool PassPhraseReady = qEnvironmentVariableIsSet("MYALBATROS_XML_PASSPHRASE") ||
                             qputenv("MYALBATROS_XML_PASSPHRASE", "Messlauf-Schlüssel");

const QTemporaryDir& Folder() {
    static const QTemporaryDir TheFolder;
    if (!TheFolder.isValid() || !PassPhraseReady) {
        throw std::runtime_error("no temporary folder");
    }
    return TheFolder;
}

QString FilePath(const QString& Stem, int Students, TKind Kind) {
    return Folder().filePath(QStringLiteral("%1-%2.%3").arg(Stem).arg(Students).arg(Extensions[Kind]));
}

TKestrelOwned<TMyAlbatrosProject> Generated(int Students) {
    const TFileSize Size = SizeOf(Students);
    auto Project = KestrelMakeOwned<TMyAlbatrosProject>();
    GenerateSampleData(*Project, Size.Students, 1, Size.Subjects);
    return Project;
}

// The file of this size and kind that the loads read, written once; the project that wrote it is
// gone, so it holds no lock on it.
const QString& SampleFile(int Students, TKind Kind) {
    static std::map<std::pair<int, TKind>, QString> Files;
    QString& Name = Files[{Students, Kind}];
    if (Name.isEmpty()) {
        Name = FilePath(QStringLiteral("sample"), Students, Kind);
        SaveAs(*Generated(Students), Name, Kind);
    }
    return Name;
}

double FileMB(const QString& Name) {
    return static_cast<double>(QFileInfo(Name).size()) / MB;
}

// Seconds (of Clock) of loading the file into a fresh project; freeing the project is not timed.
double TimedLoad(const QString& Name, int64_t& PeakBytes, int& CourseCount, double (*Clock)() = CpuSeconds) {
    const THeapWatch Heap;
    auto Project = KestrelMakeOwned<TMyAlbatrosProject>();
    const double Start = Clock();
    LoadFrom(*Project, Name);
    const double Elapsed = Clock() - Start;
    PeakBytes = std::max(PeakBytes, Heap.PeakBytes());
    CourseCount = Project->Courses()->Count();
    return Elapsed;
}

double TimedLoad(const QString& Name) {
    int64_t PeakBytes = 0;
    int CourseCount = 0;
    return TimedLoad(Name, PeakBytes, CourseCount);
}

// ---------------------------------------------------------------------------------------------
// Each kind and size on its own, in wall-clock time

void Save(benchmark::State& State, TKind Kind) {
    const auto Students = static_cast<int>(State.range(0));
    auto Project = Generated(Students);
    const QString Name = FilePath(QStringLiteral("save"), Students, Kind);
    double Peak = 0;
    for (auto _ : State) {
        const THeapWatch Heap;
        SaveAs(*Project, Name, Kind);
        Peak = std::max(Peak, Heap.PeakMB());
    }
    State.counters["FileMB"] = FileMB(Name);
    State.counters["PeakMB"] = Peak;
    State.counters["Courses"] = Project->Courses()->Count();
}

// "PeakPerFile" is the peak heap of a load ÷ the file's size (goal for .qvbxr: at most 3, for
// .json at most 4); "First_ms" the first load of the run, the only one in a fresh process.
void Load(benchmark::State& State, TKind Kind) {
    const QString& Name = SampleFile(static_cast<int>(State.range(0)), Kind);
    int64_t PeakBytes = 0;
    int CourseCount = 0;
    double First = -1;
    for (auto _ : State) {
        const double Elapsed = TimedLoad(Name, PeakBytes, CourseCount, WallSeconds);
        State.SetIterationTime(Elapsed);
        if (First < 0) {
            First = Elapsed;
        }
    }
    State.counters["First_ms"] = First * 1000;
    State.counters["FirstPerCourse_us"] = First * 1e6 / CourseCount;
    const double File = FileMB(Name);
    State.counters["FileMB"] = File;
    State.counters["PeakMB"] = static_cast<double>(PeakBytes) / MB;
    State.counters["PeakPerFile"] = static_cast<double>(PeakBytes) / MB / File;
    State.counters["Courses"] = CourseCount;
}

void BM_SaveBinary(benchmark::State& State) {
    Save(State, kBinary);
}
void BM_SaveXml(benchmark::State& State) {
    Save(State, kXml);
}
void BM_SaveEncrypted(benchmark::State& State) {
    Save(State, kEncrypted);
}
void BM_LoadBinary(benchmark::State& State) {
    Load(State, kBinary);
}
void BM_LoadXml(benchmark::State& State) {
    Load(State, kXml);
}
void BM_LoadEncrypted(benchmark::State& State) {
    Load(State, kEncrypted);
}
void BM_LoadJson(benchmark::State& State) {
    Load(State, kJson);
}

// ---------------------------------------------------------------------------------------------
// Side by side

// Goal: Ratio (loading a .qvbx / loading the same content as .qvbxr) at most 1.15.
void BM_EncryptedVsXmlLoad(benchmark::State& State) {
    const auto Students = static_cast<int>(State.range(0));
    SideBySide(
        State, "Xml", [&] { return TimedLoad(SampleFile(Students, kXml)); }, "Encrypted",
        [&] { return TimedLoad(SampleFile(Students, kEncrypted)); });
}

// Goal: Ratio (loading a real .qvbxr / pugixml's parse of its bytes) at most 2, for the parse in
// place (argument 1) and the copying one (0).
void BM_XmlFileLoadVsPugixml(benchmark::State& State) {
    const QString& Name = SampleFile(static_cast<int>(State.range(0)), kXml);
    QFile File(Name);
    if (!File.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("no sample file");
    }
    const QByteArray Bytes = File.readAll();
    const bool InPlace = State.range(1) != 0;
    SideBySide(
        State, InPlace ? "PugixmlInPlace" : "Pugixml",
        [&] { return InPlace ? TimedPugixmlParseInPlace(Bytes) : TimedPugixmlParse(Bytes); }, "XmlLoad",
        [&] { return TimedLoad(Name); });
}

// Goal: Ratio (binary load / XML load) at most 0.3.
void BM_BinaryVsXmlLoad(benchmark::State& State) {
    const auto Students = static_cast<int>(State.range(0));
    SideBySide(
        State, "Xml", [&] { return TimedLoad(SampleFile(Students, kXml)); }, "Binary",
        [&] { return TimedLoad(SampleFile(Students, kBinary)); });
}

// CPU seconds per course of loading the file.
double TimedLoadPerCourse(const QString& Name) {
    int64_t PeakBytes = 0;
    int CourseCount = 0;
    const double Elapsed = TimedLoad(Name, PeakBytes, CourseCount);
    return Elapsed / CourseCount;
}

// Goal: Ratio (cost per course of the 20,000-student file / of the 2,000-student file) at most 1.2.
void CourseCostGrowth(benchmark::State& State, TKind Kind) {
    SideBySide(
        State, "PerCourse2000", [&] { return TimedLoadPerCourse(SampleFile(2000, Kind)); }, "PerCourse20000",
        [&] { return TimedLoadPerCourse(SampleFile(20000, Kind)); });
    // Shown in µs per course; the iteration time is the sum of both per-course costs.
    for (const char* Name : {"PerCourse2000", "PerCourse20000"}) {
        State.counters[std::string(Name) + "_us"] = State.counters[std::string(Name) + "_ms"] * 1000;
        State.counters.erase(std::string(Name) + "_ms");
    }
}

// CPU seconds per course of freeing a loaded project.
double TimedFreePerCourse(const QString& Name) {
    auto Project = KestrelMakeOwned<TMyAlbatrosProject>();
    LoadFrom(*Project, Name);
    const int CourseCount = Project->Courses()->Count();
    const double Start = CpuSeconds();
    Project.reset();
    return (CpuSeconds() - Start) / CourseCount;
}

// Goal: Ratio (cost per course of freeing the 20,000-student project / the 2,000-student one) at
// most 1.2: freeing grows linearly.
void BM_FreeCostGrowthBinary(benchmark::State& State) {
    SideBySide(
        State, "PerCourse2000", [&] { return TimedFreePerCourse(SampleFile(2000, kBinary)); },
        "PerCourse20000", [&] { return TimedFreePerCourse(SampleFile(20000, kBinary)); });
    for (const char* Name : {"PerCourse2000", "PerCourse20000"}) {
        State.counters[std::string(Name) + "_us"] = State.counters[std::string(Name) + "_ms"] * 1000;
        State.counters.erase(std::string(Name) + "_ms");
    }
}

void BM_CourseCostGrowthBinary(benchmark::State& State) {
    CourseCostGrowth(State, kBinary);
}
void BM_CourseCostGrowthXml(benchmark::State& State) {
    CourseCostGrowth(State, kXml);
}
void BM_CourseCostGrowthEncrypted(benchmark::State& State) {
    CourseCostGrowth(State, kEncrypted);
}

// ---------------------------------------------------------------------------------------------
// The first load of a fresh process beside the warm one

// This program's path, for starting it again ("--load-once FILE" loads and prints the wall seconds).
QString& ProgramPath() {
    static QString Path;
    return Path;
}

double FreshProcessLoad(const QString& Name) {
    QProcess Process;
    Process.start(ProgramPath(), {QStringLiteral("--load-once"), Name});
    if (!Process.waitForFinished(120000) || Process.exitCode() != 0) {
        throw std::runtime_error("the fresh process did not load the file");
    }
    bool Ok = false;
    const double Seconds = Process.readAllStandardOutput().trimmed().toDouble(&Ok);
    if (!Ok) {
        throw std::runtime_error("the fresh process told no time");
    }
    return Seconds;
}

// Wall-clock times; Ratio is first ÷ warm.
void FirstLoadVsWarm(benchmark::State& State, TKind Kind) {
    const QString& Name = SampleFile(static_cast<int>(State.range(0)), Kind);
    TimedLoad(Name);  // this process is warm from here on
    int64_t PeakBytes = 0;
    int CourseCount = 0;
    SideBySide(
        State, "warm", [&] { return TimedLoad(Name, PeakBytes, CourseCount, WallSeconds); }, "first",
        [&] { return FreshProcessLoad(Name); });
}

void BM_FirstLoadVsWarmBinary(benchmark::State& State) {
    FirstLoadVsWarm(State, kBinary);
}
void BM_FirstLoadVsWarmXml(benchmark::State& State) {
    FirstLoadVsWarm(State, kXml);
}
void BM_FirstLoadVsWarmEncrypted(benchmark::State& State) {
    FirstLoadVsWarm(State, kEncrypted);
}

// The welcome view's count of missing grades right after a whole school's binary file was loaded,
// as the main window's open counts it; the load is not timed.
void BM_MissingGradesAfterLoad(benchmark::State& State) {
    const QString& Name = SampleFile(static_cast<int>(State.range(0)), kBinary);
    for (auto _ : State) {
        auto Project = KestrelMakeOwned<TMyAlbatrosProject>();
        Project->LoadFile(Name);
        const double Start = WallSeconds();
        benchmark::DoNotOptimize(Project->MissingGrades());
        State.SetIterationTime(WallSeconds() - Start);
    }
}
BENCHMARK(BM_MissingGradesAfterLoad)->Arg(2000)->Iterations(20)->Unit(benchmark::kMillisecond)->UseManualTime();

// The two smaller sizes as often as the library likes, the large one three times.
void EverySize(benchmark::internal::Benchmark* Bench) {
    Bench->Arg(Sizes[0].Students)->Arg(Sizes[1].Students);
}

void LargeSize(benchmark::internal::Benchmark* Bench) {
    Bench->Arg(Sizes[2].Students)->Iterations(3);
}

// A save's time is the wall-clock time of the loop; a load's that of LoadFile alone, without
// freeing the project afterwards.
void SaveTiming(benchmark::internal::Benchmark* Bench) {
    Bench->Unit(benchmark::kMillisecond);
}

void LoadTiming(benchmark::internal::Benchmark* Bench) {
    Bench->Unit(benchmark::kMillisecond)->UseManualTime();
}

#define KESTREL_FILE_BENCHMARK(Function, Timing)          \
    BENCHMARK(Function)->Apply(EverySize)->Apply(Timing); \
    BENCHMARK(Function)->Apply(LargeSize)->Apply(Timing)

KESTREL_FILE_BENCHMARK(BM_SaveBinary, SaveTiming);
KESTREL_FILE_BENCHMARK(BM_SaveXml, SaveTiming);
KESTREL_FILE_BENCHMARK(BM_SaveEncrypted, SaveTiming);
KESTREL_FILE_BENCHMARK(BM_LoadBinary, LoadTiming);
KESTREL_FILE_BENCHMARK(BM_LoadXml, LoadTiming);
KESTREL_FILE_BENCHMARK(BM_LoadEncrypted, LoadTiming);
KESTREL_FILE_BENCHMARK(BM_LoadJson, LoadTiming);
BENCHMARK(BM_EncryptedVsXmlLoad)->Arg(2000)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(3);
BENCHMARK(BM_XmlFileLoadVsPugixml)
    ->Args({2000, 1})
    ->Args({2000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
#define KESTREL_FIRST_LOAD_BENCHMARK(Function) \
    BENCHMARK(Function)->Arg(2000)->Arg(20000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime()
KESTREL_FIRST_LOAD_BENCHMARK(BM_FirstLoadVsWarmBinary);
KESTREL_FIRST_LOAD_BENCHMARK(BM_FirstLoadVsWarmXml);
KESTREL_FIRST_LOAD_BENCHMARK(BM_FirstLoadVsWarmEncrypted);
BENCHMARK(BM_BinaryVsXmlLoad)->Arg(2000)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(3);
BENCHMARK(BM_CourseCostGrowthBinary)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_CourseCostGrowthXml)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_CourseCostGrowthEncrypted)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FreeCostGrowthBinary)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

// "--load-once FILE" loads the file once and prints the wall seconds it took: the fresh process of
// BM_FirstLoadVsWarm. Anything else runs the benchmarks.
int main(int Argc, char** Argv) {
    if (Argc == 3 && std::string_view(Argv[1]) == "--load-once") {
        int64_t PeakBytes = 0;
        int CourseCount = 0;
        std::printf("%.6f\n",
                    TimedLoad(QString::fromLocal8Bit(Argv[2]), PeakBytes, CourseCount, WallSeconds));
        return 0;
    }
    ProgramPath() = QFileInfo(QString::fromLocal8Bit(Argv[0])).absoluteFilePath();
    benchmark::Initialize(&Argc, Argv);
    if (benchmark::ReportUnrecognizedArguments(Argc, Argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
