/*
 * Measures the Windows-1252 conversion in both directions, in bytes per second, and a stream
 * writer and reader on many small values, in items per second. Inputs that are only read are built
 * before the timed loop. The stream benchmarks each run with buffer sizes 0 and 4096, taken from
 * the benchmark argument.
 */
#include "KestrelCodePage.h"
#include "KestrelIO.h"

#include <benchmark/benchmark.h>

namespace {

QString LongGermanText() {
    QString Text;
    while (Text.size() < 1 << 20) {
        Text += QStringLiteral("Zeugnisbemerkung für Jürgen: Größe, Fleiß und Mühe – 5 € ");
    }
    return Text;
}

void BM_CodePageEncode(benchmark::State& State) {
    const QString Text = LongGermanText();
    for (auto _ : State) {
        benchmark::DoNotOptimize(KestrelToWindows1252(Text));
    }
    // Each character of the text, € and – included, is one byte in Windows-1252, so the UTF-16
    // length equals the bytes produced.
    State.SetBytesProcessed(State.iterations() * Text.size());
}
BENCHMARK(BM_CodePageEncode);

void BM_CodePageDecode(benchmark::State& State) {
    const QByteArray Bytes = KestrelToWindows1252(LongGermanText());
    for (auto _ : State) {
        benchmark::DoNotOptimize(KestrelFromWindows1252(Bytes));
    }
    State.SetBytesProcessed(State.iterations() * Bytes.size());
}
BENCHMARK(BM_CodePageDecode);

// Many small values, as object persistence writes them, with and without a buffer.
void BM_WriteSmallValues(benchmark::State& State) {
    constexpr int Count = 100000;
    for (auto _ : State) {
        TKestrelMemoryStream Stream;
        TKestrelStreamWriter Writer(Stream, State.range(0));
        for (int I = 0; I < Count; ++I) {
            Writer.WriteLongInt(I);
            Writer.WriteBoolean(I & 1);
        }
        // Flushed inside the timed loop, so the buffered run also pays for its last partial block.
        Writer.FlushBuffer();
        benchmark::DoNotOptimize(Stream.Memory());
    }
    State.SetItemsProcessed(State.iterations() * Count * 2);
}
BENCHMARK(BM_WriteSmallValues)->Arg(0)->Arg(4096);

void BM_ReadStrings(benchmark::State& State) {
    constexpr int Count = 100000;
    TKestrelMemoryStream Stream;
    {
        // The inner scope ends the writer before any read; nothing here flushes explicitly.
        TKestrelStreamWriter Writer(Stream, 4096);
        for (int I = 0; I < Count; ++I) {
            Writer.WriteString(QStringLiteral("Mustermann, Erika"));
        }
    }
    for (auto _ : State) {
        // Writing left the position at the end, and so does each pass.
        Stream.SetPosition(0);
        TKestrelStreamReader Reader(Stream, State.range(0));
        for (int I = 0; I < Count; ++I) {
            benchmark::DoNotOptimize(Reader.ReadString());
        }
    }
    State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_ReadStrings)->Arg(0)->Arg(4096);

}  // namespace
