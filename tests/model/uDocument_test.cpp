// The open file's document: the data as opened and as saved, and how a replaced project goes.
#include "uDocument.h"

#include "KestrelFileStreams.h"
#include "uProject.h"
#include "uProjectDiff.h"
#include "uSampleData.h"
#include "uStudents.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>

namespace {

// A project that says when it is gone.
class TWatchedProject : public TMyAlbatrosProject {
public:
    explicit TWatchedProject(std::atomic<bool>& Freed) : FFreed(Freed) {}
    ~TWatchedProject() override { FFreed = true; }

private:
    std::atomic<bool>& FFreed;
};

class Document : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override { qputenv("MYALBATROS_XML_PASSPHRASE", "Prüf-Schlüssel des Dokuments"); }

    QString SampleFile(const QString& Stem, uint32_t Seed) const {
        const QString Name = FDir.filePath(Stem + u'.' + QString::fromLatin1(GetParam()));
        const TProjectPtr Project = KestrelMakeOwned<TMyAlbatrosProject>();
        GenerateSampleData(*Project, 6, Seed);
        Project->SaveFile(Name);
        return Name;
    }
    TProjectPtr Load(TProjectPtr Project, const QString& Name) const {
        Project->LoadFile(Name);
        return Project;
    }
    static bool HeldByOthers(const QString& Name) {
        try {
            const TKestrelFileStream Probe(Name, TKestrelFileOpenMode::fomOpenRead,
                                           TKestrelFileAccessMode::famShareExclusive);
            return false;
        } catch (const std::exception&) {
            return true;
        }
    }

    QTemporaryDir FDir;
};

}  // namespace

// Edited after opening, the data as opened stay those of the file, whichever kind it is; saved, the
// data on disk become the saved ones while the state at opening stays.
TEST_P(Document, TheStateAsOpenedStaysTheFilesThroughEditsAndSaves) {
    TMyAlbatrosDocument Opened(FDir.filePath(QStringLiteral("Sicherung")));
    const QString Name = SampleFile(QStringLiteral("Lehrer"), 3);
    Opened.Replace(Load(Opened.NewProject(), Name));
    TStudent& Student = *Opened.Project()->Students()->Item(0);
    const int Before = Student.Fehltage().AsInt();
    Student.Fehltage().SetAsInt(Before + 5);

    ASSERT_EQ(CompareProjects(*Opened.OpenedProject(), *Opened.Project()).size(), 1);
    EXPECT_EQ(Opened.OpenedProject()->Students()->Item(0)->Fehltage().AsInt(), Before);
    EXPECT_EQ(CompareProjects(*Opened.SavedProject(), *Opened.Project()).size(), 1);

    Opened.Project()->SaveFile(QString());
    Opened.Saved();
    EXPECT_EQ(CompareProjects(*Opened.OpenedProject(), *Opened.Project()).size(), 1);
    EXPECT_TRUE(CompareProjects(*Opened.SavedProject(), *Opened.Project()).isEmpty());
}

// The replaced project's file is free at once, for opening it again; the project itself goes
// later, without a leak.
TEST_P(Document, AReplacedProjectLetsGoOfItsFileAtOnceAndIsFreed) {
    const QString First = SampleFile(QStringLiteral("Erste"), 4);
    const QString Second = SampleFile(QStringLiteral("Zweite"), 5);
    std::atomic<bool> Freed = false;
    TMyAlbatrosDocument Opened(FDir.filePath(QStringLiteral("Sicherung")));
    Opened.Replace(Load(KestrelMakeOwned<TWatchedProject>(Freed), First));
    ASSERT_TRUE(HeldByOthers(First));

    Opened.Replace(Load(Opened.NewProject(), Second));
    EXPECT_FALSE(HeldByOthers(First));
    EXPECT_TRUE(HeldByOthers(Second));
    Opened.WaitForRetired();
    EXPECT_TRUE(Freed);
    EXPECT_EQ(Opened.Project()->FileName(), Second);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Document, testing::Values("qvb7", "qvbxr", "qvbx"));
