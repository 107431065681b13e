// Save and load of a tree the size of a large school file in every form: 300,000 objects with
// strings, numbers, dates, GUIDs, references and owning and referencing lists. Loads read from
// memory, as a file is read into memory once before it is decoded.
//
// Peak memory is counted by the heap itself (KestrelBenchAlloc.h). "PeakMB" is the highest live heap during
// one load or save above the heap before it; "TreeMB" is what the loaded tree still holds afterwards.

#include "KestrelBenchAlloc.h"
#include "KestrelBenchClock.h"
#include "KestrelBenchPugixml.h"
#include "KestrelDataStorage.h"
#include "KestrelDateTime.h"
#include "KestrelXmlParser.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// ---------------------------------------------------------------------------------------------
// The tree: students, each owning five courses; a course refers to a course of the next
// student, a student to two students further on (so reading meets references before targets).

class TBenchCourse : public TKestrelDataObject {
    KESTREL_DATA_CLASS(TBenchCourse, TKestrelDataObject)

public:
    QString FSubject;
    QString FAssessment;
    int32_t FGrade = 0;
    double FFactor = 0;
    double FExamDate = 0;
    TBenchCourse* FPartner = nullptr;

    void WriteData(TKestrelDataObjectWriter& W) const override {
        inherited::WriteData(W);
        W.WriteString("Subject", FSubject);
        W.WriteString("Assessment", FAssessment);
        W.WriteLongInt("Grade", FGrade);
        W.WriteDouble("Factor", FFactor);
        W.WriteDate("ExamDate", FExamDate);
        W.WriteDataObjectRef("Partner", FPartner);
    }
    void ReadData(TKestrelDataObjectReader& R) override {
        inherited::ReadData(R);
        FSubject = R.ReadString("Subject", FSubject);
        FAssessment = R.ReadString("Assessment", FAssessment);
        FGrade = R.ReadLongInt("Grade", FGrade);
        FFactor = R.ReadDouble("Factor", FFactor);
        FExamDate = R.ReadDate("ExamDate", FExamDate);
        FPartner = R.ReadDataObjectRef<TBenchCourse>("Partner");
    }
};

class TBenchStudent : public TKestrelDataObject {
    KESTREL_DATA_CLASS(TBenchStudent, TKestrelDataObject)

public:
    QString FName;
    QString FFirstName;
    double FBirthday = 0;
    int32_t FNumber = 0;
    TKestrelGuid FPassID;
    TKestrelDataList* FCourses = nullptr;
    TKestrelDataList* FFriends = nullptr;

    void CreateData() override {
        FCourses = KestrelCreate<TKestrelDataList>(this, true);
        FFriends = KestrelCreate<TKestrelDataList>(this, false);
    }
    void DestroyData() override {
        KestrelFree(FFriends);
        KestrelFree(FCourses);
    }
    void WriteData(TKestrelDataObjectWriter& W) const override {
        inherited::WriteData(W);
        W.WriteString("Name", FName);
        W.WriteString("FirstName", FFirstName);
        W.WriteDate("Birthday", FBirthday);
        W.WriteLongInt("Number", FNumber);
        W.WriteGuid("PassID", FPassID);
        W.WriteDataList("Courses", FCourses);
        W.WriteDataList("Friends", FFriends);
    }
    void ReadData(TKestrelDataObjectReader& R) override {
        inherited::ReadData(R);
        FName = R.ReadString("Name", FName);
        FFirstName = R.ReadString("FirstName", FFirstName);
        FBirthday = R.ReadDate("Birthday", FBirthday);
        FNumber = R.ReadLongInt("Number", FNumber);
        FPassID = R.ReadGuid("PassID", FPassID);
        R.ReadDataList("Courses", FCourses);
        R.ReadDataList("Friends", FFriends);
    }
};

class TBenchStorage : public TKestrelDataStorage {
    KESTREL_CLASS(TBenchStorage, TKestrelDataStorage)

public:
    TKestrelDataList* FStudents = nullptr;

    void CreateData() override { FStudents = KestrelCreate<TKestrelDataList>(this, true); }
    void DestroyData() override { KestrelFree(FStudents); }
    void ClearData() override { FStudents->Clear(); }
    void WriteData(TKestrelDataObjectWriter& W) const override { W.WriteDataList("Students", FStudents); }
    void ReadData(TKestrelDataObjectReader& R) override {
        inherited::ReadData(R);
        R.ReadDataList("Students", FStudents);
    }
};

double Date(int Year, int Month, int Day) {
    double Result = 0;
    KestrelTryEncodeDate(Year, Month, Day, Result);
    return Result;
}

constexpr int CoursesPerStudent = 5;
constexpr int StudentCount = 50000;
constexpr int ObjectCount = StudentCount * (1 + CoursesPerStudent);

const QString Subjects[] = {QStringLiteral("Mathematik"), QStringLiteral("Deutsch"),
                            QStringLiteral("Englisch"), QStringLiteral("Geschichte"),
                            QStringLiteral("Biologie")};

TBenchStudent* MakeStudent(TBenchStorage& School, int Index) {
    auto* Student = static_cast<TBenchStudent*>(School.FStudents->Add(TBenchStudent::StaticDataClass()));
    Student->FName = QStringLiteral("Müller-%1").arg(Index);
    Student->FFirstName = QStringLiteral("Jörg");
    Student->FBirthday = Date(2010 + Index % 5, Index % 12 + 1, Index % 28 + 1);
    Student->FNumber = Index;
    Student->FPassID = TKestrelGuid::NewGuid();
    for (int Course = 0; Course < CoursesPerStudent; ++Course) {
        auto* Item = static_cast<TBenchCourse*>(Student->FCourses->Add(TBenchCourse::StaticDataClass()));
        Item->FSubject = Subjects[Course];
        Item->FAssessment = QStringLiteral("Arbeitet im Unterricht aufmerksam mit & ist <meist> pünktlich.");
        Item->FGrade = (Index + Course) % 6 + 1;
        Item->FFactor = 1.5 + Course * 0.25;
        Item->FExamDate = Date(2024, Course + 1, Index % 28 + 1);
    }
    return Student;
}

TKestrelOwned<TBenchStorage> MakeSchool() {
    DataClassRegistry().AddClass(TBenchStorage::StaticClassInfo(), TBenchStudent::StaticDataClass());
    DataClassRegistry().AddClass(TBenchStorage::StaticClassInfo(), TBenchCourse::StaticDataClass());
    auto School = KestrelMakeOwned<TBenchStorage>();
    std::vector<TBenchStudent*> Students;
    for (int Index = 0; Index < StudentCount; ++Index) {
        Students.push_back(MakeStudent(*School, Index));
    }
    for (int Index = 0; Index < StudentCount; ++Index) {
        TBenchStudent* Student = Students[Index];
        const TBenchStudent* Next = Students[(Index + 1) % StudentCount];
        for (int Course = 0; Course < CoursesPerStudent; ++Course) {
            static_cast<TBenchCourse*>(Student->FCourses->GetItem(Course))->FPartner =
                static_cast<TBenchCourse*>(Next->FCourses->GetItem(Course));
        }
        Student->FFriends->Add(Students[(Index + 2) % StudentCount]);
        Student->FFriends->Add(Students[(Index + 3) % StudentCount]);
    }
    return School;
}

// The tree that every save writes and every load's bytes come from, made once.
TBenchStorage& School() {
    static const TKestrelOwned<TBenchStorage> TheSchool = MakeSchool();
    return *TheSchool;
}

// ---------------------------------------------------------------------------------------------
// One benchmark per form and direction

using TSave = void (TKestrelDataStorage::*)(TKestrelStream&);
using TLoad = void (TKestrelDataStorage::*)(TKestrelStream&);

QByteArray Saved(TSave Save) {
    TKestrelMemoryStream Stream;
    (School().*Save)(Stream);
    return Stream.Extract();
}

const QByteArray& SavedXml() {
    static const QByteArray Bytes = Saved(&TKestrelDataStorage::SaveToXmlStream);
    return Bytes;
}

const QByteArray& SavedBinary() {
    static const QByteArray Bytes = Saved(&TKestrelDataStorage::SaveToBinStream);
    return Bytes;
}

void SaveForm(benchmark::State& State, TSave Save) {
    TBenchStorage& Tree = School();
    int64_t Size = 0;
    double Peak = 0;
    for (auto _ : State) {
        const THeapWatch Heap;
        TKestrelMemoryStream Stream;
        (Tree.*Save)(Stream);
        Size = Stream.GetSize();
        Peak = std::max(Peak, Heap.PeakMB());
    }
    State.SetItemsProcessed(State.iterations() * ObjectCount);
    State.SetBytesProcessed(State.iterations() * Size);
    State.counters["FileMB"] = static_cast<double>(Size) / MB;
    State.counters["PeakMB"] = Peak;
}

// CPU seconds of one load of Bytes into a fresh storage; freeing the tree is not timed. The stream
// owns its bytes, as after reading a file: the XML reader parses them in place.
double TimedLoad(const QByteArray& Bytes, TLoad Load, double& PeakMB, double& TreeMB) {
    const THeapWatch Heap;
    auto Tree = KestrelMakeOwned<TBenchStorage>();
    TKestrelMemoryStream Stream(QByteArray(Bytes.constData(), Bytes.size()));
    const double Start = CpuSeconds();
    (Tree.get()->*Load)(Stream);
    const double Elapsed = CpuSeconds() - Start;
    if (Tree->FStudents->Count() != StudentCount) {
        throw std::runtime_error("incomplete load");
    }
    PeakMB = std::max(PeakMB, Heap.PeakMB());
    TreeMB = Heap.LiveMB();
    return Elapsed;
}

void LoadForm(benchmark::State& State, const QByteArray& Bytes, TLoad Load) {
    double Peak = 0;
    double TreeMB = 0;
    for (auto _ : State) {
        State.SetIterationTime(TimedLoad(Bytes, Load, Peak, TreeMB));
    }
    State.SetItemsProcessed(State.iterations() * ObjectCount);
    State.SetBytesProcessed(State.iterations() * Bytes.size());
    State.counters["FileMB"] = static_cast<double>(Bytes.size()) / MB;
    State.counters["PeakMB"] = Peak;
    State.counters["TreeMB"] = TreeMB;
}

void BM_SaveBinary(benchmark::State& State) {
    SaveForm(State, &TKestrelDataStorage::SaveToBinStream);
}
void BM_SaveXml(benchmark::State& State) {
    SaveForm(State, &TKestrelDataStorage::SaveToXmlStream);
}
void BM_SaveJson(benchmark::State& State) {
    SaveForm(State, &TKestrelDataStorage::SaveToJsonStream);
}
void BM_SaveZip(benchmark::State& State) {
    SaveForm(State, &TKestrelDataStorage::SaveToZipStream);
}

void BM_LoadBinary(benchmark::State& State) {
    LoadForm(State, SavedBinary(), &TKestrelDataStorage::LoadFromBinStream);
}
void BM_LoadXml(benchmark::State& State) {
    LoadForm(State, SavedXml(), &TKestrelDataStorage::LoadFromXmlStream);
}
void BM_LoadJson(benchmark::State& State) {
    static const QByteArray Bytes = Saved(&TKestrelDataStorage::SaveToJsonStream);
    LoadForm(State, Bytes, &TKestrelDataStorage::LoadFromJsonStream);
}
void BM_LoadZip(benchmark::State& State) {
    static const QByteArray Bytes = Saved(&TKestrelDataStorage::SaveToZipStream);
    LoadForm(State, Bytes, &TKestrelDataStorage::LoadFromZipStream);
}

// ---------------------------------------------------------------------------------------------
// Side by side in one run: each iteration times both contenders on the same bytes.

// Goal: Ratio (our whole XML load / pugixml's parse) at most 2.
void BM_XmlLoadVsPugixmlParse(benchmark::State& State) {
    const QByteArray& Bytes = SavedXml();
    double Peak = 0;
    double TreeMB = 0;
    SideBySide(
        State, "Pugixml", [&] { return TimedPugixmlParse(Bytes); }, "XmlLoad",
        [&] { return TimedLoad(Bytes, &TKestrelDataStorage::LoadFromXmlStream, Peak, TreeMB); });
}

// The same against pugixml's own fastest form of the parse our reader does.
void BM_XmlLoadVsPugixmlParseInPlace(benchmark::State& State) {
    const QByteArray& Bytes = SavedXml();
    double Peak = 0;
    double TreeMB = 0;
    SideBySide(
        State, "PugixmlInPlace", [&] { return TimedPugixmlParseInPlace(Bytes); }, "XmlLoad",
        [&] { return TimedLoad(Bytes, &TKestrelDataStorage::LoadFromXmlStream, Peak, TreeMB); });
}

// CPU seconds of pulling every event of the bytes through the XML form's parser, nothing built.
double TimedXmlEvents(const QByteArray& Bytes) {
    TKestrelMemoryStream Stream(QByteArray(Bytes.constData(), Bytes.size()));
    const double Start = CpuSeconds();
    TKestrelXmlParser Parser(Stream);
    size_t Count = 0;
    while (Parser.Next()) {
        ++Count;
    }
    benchmark::DoNotOptimize(Count);
    return CpuSeconds() - Start;
}

// What of the load is the parse: the parser's events alone beside pugixml's parse in place.
void BM_XmlEventsVsPugixmlParseInPlace(benchmark::State& State) {
    const QByteArray& Bytes = SavedXml();
    SideBySide(
        State, "PugixmlInPlace", [&] { return TimedPugixmlParseInPlace(Bytes); }, "XmlEvents",
        [&] { return TimedXmlEvents(Bytes); });
}

// Goal: Ratio (our binary load / our XML load) at most 0.3.
void BM_BinaryLoadVsXmlLoad(benchmark::State& State) {
    double Peak = 0;
    double TreeMB = 0;
    SideBySide(
        State, "XmlLoad",
        [&] { return TimedLoad(SavedXml(), &TKestrelDataStorage::LoadFromXmlStream, Peak, TreeMB); },
        "BinaryLoad",
        [&] { return TimedLoad(SavedBinary(), &TKestrelDataStorage::LoadFromBinStream, Peak, TreeMB); });
}

// Building the tree in code: every object gets a new random ID.
void BM_CreateTree(benchmark::State& State) {
    for (auto _ : State) {
        auto Tree = MakeSchool();
        benchmark::DoNotOptimize(Tree->FStudents->Count());
        State.PauseTiming();  // freeing the tree is not part of making it
        Tree.reset();
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * ObjectCount);
}

BENCHMARK(BM_CreateTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveZip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_LoadXml)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_LoadJson)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_LoadZip)->Unit(benchmark::kMillisecond)->UseManualTime();
// Repeated, for the medians: on a shared machine single runs of the ratios scatter widely.
BENCHMARK(BM_XmlLoadVsPugixmlParse)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_XmlLoadVsPugixmlParseInPlace)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_XmlEventsVsPugixmlParseInPlace)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BinaryLoadVsXmlLoad)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
