/*
 * Times the hash map's lookups and insertions and the array list's linear search. Keys and objects
 * are made before the timed loops, so creating them is not measured. The maps hold null values,
 * because only the handling of keys matters here.
 */
#include "KestrelLists.h"
#include "KestrelMaps.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<TKestrelGuid> MakeGuids(int Count) {
    std::vector<TKestrelGuid> Guids;
    Guids.reserve(static_cast<size_t>(Count));
    for (int I = 0; I < Count; ++I) {
        Guids.push_back(TKestrelGuid::NewGuid());
    }
    return Guids;
}

// The data model's lookup of objects by ID.
void BM_HashMapGetByGuid(benchmark::State& State) {
    const std::vector<TKestrelGuid> Guids = MakeGuids(static_cast<int>(State.range(0)));
    TKestrelHashMap Map;
    Map.SetItemOwner(false);
    for (const TKestrelGuid& Id : Guids) {
        Map.Put(Id, nullptr);
    }
    size_t I = 0;
    for (auto _ : State) {
        // Walks through the stored keys in insertion order and starts over after the last, so
        // every lookup is a hit.
        benchmark::DoNotOptimize(Map.ContainsKey(Guids[I++ % Guids.size()]));
    }
}
BENCHMARK(BM_HashMapGetByGuid)->Arg(1000)->Arg(100000);

void BM_HashMapPutByGuid(benchmark::State& State) {
    const std::vector<TKestrelGuid> Guids = MakeGuids(static_cast<int>(State.range(0)));
    for (auto _ : State) {
        // A new map per iteration: its growth from empty and its destruction are part of the
        // measured time.
        TKestrelHashMap Map;
        for (const TKestrelGuid& Id : Guids) {
            Map.Put(Id, nullptr);
        }
        benchmark::DoNotOptimize(Map.Count());
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_HashMapPutByGuid)->Arg(100000);

void BM_HashMapGetByString(benchmark::State& State) {
    TKestrelHashMap Map;
    Map.SetItemOwner(false);
    std::vector<QString> Keys;
    for (int I = 0; I < 1000; ++I) {
        // The keys share a long prefix and differ only in the number at the end, 0 to 999.
        Keys.push_back(QStringLiteral("TMyAlbatrosProject.TStudent%1").arg(I));
        Map.Put(Keys.back(), nullptr);
    }
    size_t I = 0;
    for (auto _ : State) {
        benchmark::DoNotOptimize(Map.Get(Keys[I++ % Keys.size()]));
    }
}
BENCHMARK(BM_HashMapGetByString);

// A whole-school list searched by identity (default Equals).
void BM_ArrayListIndexOf(benchmark::State& State) {
    TKestrelArrayList List;
    const int Count = static_cast<int>(State.range(0));
    for (int I = 0; I < Count; ++I) {
        List.Add(KestrelCreate<TKestrelPersistent>());
    }
    // A search from the front passes 9,999 other objects before it meets the last of 10,000.
    const TKestrelObject* Last = List.Last();
    for (auto _ : State) {
        benchmark::DoNotOptimize(List.IndexOf(Last));
    }
}
BENCHMARK(BM_ArrayListIndexOf)->Arg(10000);

}  // namespace
