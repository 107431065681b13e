// Whole-school teacher data files: generating, saving and loading them must grow linearly with the
// number of students (about 8 to 15 courses each).

#include "KestrelStreams.h"
#include "uProject.h"
#include "uSampleData.h"

#include <benchmark/benchmark.h>

namespace {

// Serialises a freshly generated project in memory, so no disk access enters the load benchmarks.
QByteArray SampleBytes(int Students, TKestrelDataStorageFormat Format) {
    auto Project = KestrelMakeOwned<TMyAlbatrosProject>();
    GenerateSampleData(*Project, Students, 1);
    TKestrelMemoryStream Stream;
    Project->SaveToStream(Stream, Format);
    return Stream.Bytes();
}

void BM_Generate(benchmark::State& State) {
    for (auto _ : State) {
        // Building and destroying the project fall inside the timed loop, so both count towards
        // the result.
        auto Project = KestrelMakeOwned<TMyAlbatrosProject>();
        GenerateSampleData(*Project, static_cast<int>(State.range(0)), 1);
        benchmark::DoNotOptimize(Project->Courses()->Count());
    }
    State.SetComplexityN(State.range(0));
}

void Load(benchmark::State& State, TKestrelDataStorageFormat Format) {
    // Prepared before the loop, so generating and saving stay out of the measured time.
    const QByteArray Bytes = SampleBytes(static_cast<int>(State.range(0)), Format);
    for (auto _ : State) {
        auto Project = KestrelMakeOwned<TMyAlbatrosProject>();
        // A new stream each round starts reading at the beginning of the same bytes.
        TKestrelMemoryStream Stream(Bytes);
        Project->LoadFromStream(Stream, Format);
        benchmark::DoNotOptimize(Project->Courses()->Count());
    }
    // Total bytes over all rounds, from which the library reports the throughput.
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * Bytes.size());
    State.SetComplexityN(State.range(0));
}

void BM_LoadBinary(benchmark::State& State) {
    Load(State, TKestrelDataStorageFormat::dsfBinary);
}

void BM_LoadXml(benchmark::State& State) {
    Load(State, TKestrelDataStorageFormat::dsfXml);
}

}  // namespace

// The library inserts powers of 4 between the limits, so the sizes are 1250, 4096, 16384 and
// 20000. Complexity() without an argument picks the best-fitting curve itself; linear growth has
// to be read from the report.
BENCHMARK(BM_Generate)->RangeMultiplier(4)->Range(1250, 20000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_LoadBinary)->RangeMultiplier(4)->Range(1250, 20000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_LoadXml)->RangeMultiplier(4)->Range(1250, 20000)->Unit(benchmark::kMillisecond)->Complexity();
