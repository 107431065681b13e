/*
 * Measures Base64 encoding and decoding of 1 MiB of random bytes, with the input prepared before
 * the timed loop.
 */
#include "KestrelBase64.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// The fixed seed gives the same bytes in every run, so results stay comparable.
QByteArray RandomBytes(qsizetype Size) {
    std::mt19937 Random(42);
    QByteArray Result(Size, Qt::Uninitialized);
    for (char& C : Result) {
        C = static_cast<char>(Random());
    }
    return Result;
}

void BM_Base64Encode(benchmark::State& State) {
    const QByteArray Data = RandomBytes(State.range(0));
    for (auto _ : State) {
        benchmark::DoNotOptimize(KestrelBase64Encode(Data));
    }
    State.SetBytesProcessed(State.iterations() * Data.size());
}

// The XML form stores binaries as one Base64 line; wrapped texts take the byte-wise path at each break.
void BM_Base64Decode(benchmark::State& State) {
    const QByteArray Data = RandomBytes(State.range(0));
    QByteArray Encoded = KestrelBase64Encode(Data);
    if (State.range(1) != 0) {
        // Goes from the back so that an insertion does not shift the break positions still to
        // come.
        for (qsizetype I = Encoded.size() / 76 * 76; I > 0; I -= 76) {
            Encoded.insert(I, "\r\n");
        }
    }
    QByteArray Buffer(Data.size(), Qt::Uninitialized);
    for (auto _ : State) {
        benchmark::DoNotOptimize(KestrelBase64Decode(Encoded, Buffer.data(), Buffer.size()));
    }
    // Counts the encoded text, line breaks included, whereas encoding counts the raw bytes, so the
    // two rates have different bases.
    State.SetBytesProcessed(State.iterations() * Encoded.size());
}

}  // namespace

BENCHMARK(BM_Base64Encode)->Arg(1 << 20);
BENCHMARK(BM_Base64Decode)->Args({1 << 20, 0})->Args({1 << 20, 1});
