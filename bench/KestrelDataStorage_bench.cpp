// Binary save and load of a tree the size of a whole-school file: 100,000 objects, each with a
// few strings and numbers and a reference to another object stored after it.

#include "KestrelDataStorage.h"

#include <benchmark/benchmark.h>

namespace {

class TBenchCourse : public TKestrelDataObject {
    KESTREL_DATA_CLASS(TBenchCourse, TKestrelDataObject)

public:
    QString FSubject;
    QString FAssessment;
    int32_t FGrade = 0;
    double FFactor = 0;
    TBenchCourse* FPartner = nullptr;

    void WriteData(TKestrelDataObjectWriter& W) const override {
        inherited::WriteData(W);
        W.WriteString("Subject", FSubject);
        W.WriteString("Assessment", FAssessment);
        W.WriteLongInt("Grade", FGrade);
        W.WriteDouble("Factor", FFactor);
        W.WriteDataObjectRef("Partner", FPartner);
    }
    void ReadData(TKestrelDataObjectReader& R) override {
        inherited::ReadData(R);
        FSubject = R.ReadString("Subject", FSubject);
        FAssessment = R.ReadString("Assessment", FAssessment);
        FGrade = R.ReadLongInt("Grade", FGrade);
        FFactor = R.ReadDouble("Factor", FFactor);
        FPartner = R.ReadDataObjectRef<TBenchCourse>("Partner");
    }
};

class TBenchStorage : public TKestrelDataStorage {
    KESTREL_CLASS(TBenchStorage, TKestrelDataStorage)

public:
    TKestrelDataList* FCourses = nullptr;

    void CreateData() override { FCourses = KestrelCreate<TKestrelDataList>(this, true); }
    void DestroyData() override { KestrelFree(FCourses); }
    void ClearData() override { FCourses->Clear(); }
    void WriteData(TKestrelDataObjectWriter& W) const override { W.WriteDataList("Courses", FCourses); }
    void ReadData(TKestrelDataObjectReader& R) override {
        inherited::ReadData(R);
        R.ReadDataList("Courses", FCourses);
    }
};

constexpr int ObjectCount = 100000;

TKestrelOwned<TBenchStorage> MakeSchool() {
    DataClassRegistry().AddClass(TBenchStorage::StaticClassInfo(), TBenchCourse::StaticDataClass());
    auto School = KestrelMakeOwned<TBenchStorage>();
    std::vector<TBenchCourse*> Courses;
    for (int Index = 0; Index < ObjectCount; ++Index) {
        auto* Course = static_cast<TBenchCourse*>(School->FCourses->Add(TBenchCourse::StaticDataClass()));
        Course->FSubject = QStringLiteral("Mathematik %1").arg(Index % 40);
        Course->FAssessment = QStringLiteral("Arbeitet im Unterricht aufmerksam mit.");
        Course->FGrade = Index % 6 + 1;
        Course->FFactor = 1.5;
        Courses.push_back(Course);
    }
    // References point forwards, so reading meets them before their targets.
    for (int Index = 0; Index < ObjectCount; ++Index) {
        Courses[Index]->FPartner = Courses[(Index + 1) % ObjectCount];
    }
    return School;
}

void BM_SaveBinary(benchmark::State& State) {
    const auto School = MakeSchool();
    for (auto _ : State) {
        TKestrelMemoryStream Stream;
        School->SaveToBinStream(Stream);
        benchmark::DoNotOptimize(Stream.GetSize());
    }
    State.SetItemsProcessed(State.iterations() * ObjectCount);
}
BENCHMARK(BM_SaveBinary)->Unit(benchmark::kMillisecond);

void BM_LoadBinary(benchmark::State& State) {
    TKestrelMemoryStream Saved;
    MakeSchool()->SaveToBinStream(Saved);
    const QByteArray Bytes = Saved.Bytes();
    for (auto _ : State) {
        auto School = KestrelMakeOwned<TBenchStorage>();
        TKestrelMemoryStream Stream(Bytes);
        School->LoadFromBinStream(Stream);
        benchmark::DoNotOptimize(School->FCourses->Count());
        State.PauseTiming();  // freeing the tree is not part of the load
        School.reset();
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * ObjectCount);
    State.SetBytesProcessed(State.iterations() * Bytes.size());
}
BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMillisecond);

}  // namespace
