// Opening a gigabyte file that is no teacher data file (a sparse file of zeros, so it costs no disk
// space), for each kind: the refusal should come after the first bytes, in milliseconds and with
// little memory, not after reading the whole file. Counter "PeakMB": the heap's peak during a load.

#include "KestrelBenchAlloc.h"
#include "uProject.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

const char* const Extensions[] = {"qvb7", "qvbxr", "qvbx"};

// The encrypted kind needs a pass phrase; a machine without one installed gets one for this run.
const bool PassPhraseReady = qEnvironmentVariableIsSet("MYALBATROS_XML_PASSPHRASE") ||
                             qputenv("MYALBATROS_XML_PASSPHRASE", "Messlauf-Schlüssel");

QString ForeignFile(const QTemporaryDir& Folder, int Kind) {
    const QString Name = Folder.filePath(QStringLiteral("fremd.") + QString::fromLatin1(Extensions[Kind]));
    QFile File(Name);
    if (!PassPhraseReady || !File.open(QIODevice::WriteOnly) || !File.resize(qint64(1) << 30)) {
        throw std::runtime_error("no sparse file");
    }
    return Name;
}

void BM_RefuseGigabyteOfZeros(benchmark::State& State) {
    const QTemporaryDir Folder;
    const QString Name = ForeignFile(Folder, static_cast<int>(State.range(0)));
    int64_t PeakBytes = 0;
    for (auto _ : State) {
        const THeapWatch Heap;
        auto Project = KestrelMakeOwned<TMyAlbatrosProject>();
        try {
            Project->LoadFile(Name);
            State.SkipWithError("the foreign file loaded");
        } catch (const EPlatformException&) {
        }
        PeakBytes = std::max(PeakBytes, Heap.PeakBytes());
    }
    State.SetLabel(Extensions[State.range(0)]);
    State.counters["PeakMB"] = static_cast<double>(PeakBytes) / MB;
}

}  // namespace

BENCHMARK(BM_RefuseGigabyteOfZeros)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
