// Saves interrupted at each of their system calls: whatever step fails, the file on disk keeps its
// old bytes, the document keeps its changes and its name, the caller gets the German reason, and
// the next save writes the file.
#include "KestrelConsts.h"
#include "KestrelFileReplace.h"
#include "KestrelFileStreams.h"
#include "KestrelPreferences.h"
#include "SaveScenario.h"
#include "uOptions.h"
#include "uProject.h"
#include "uProjectTestData.h"
#include "uSampleData.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#ifndef _WIN32
#include <unistd.h>
#endif

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace ProjectTest;

namespace {

// One kind of file the program saves, driven alike by the test.
class TSavedDocument {
public:
    virtual ~TSavedDocument() = default;
    // Changes the content; Round keeps the size the same from round to round.
    virtual void Change(int Round) = 0;
    virtual void Save() = 0;
    // The bytes a save would write now.
    virtual QByteArray Expected() = 0;
    virtual QString FileName() const = 0;
    // Whether the document still counts as changed; documents without the flag answer true.
    virtual bool Modified() const { return true; }
    // Whether the document keeps its file open against other writers.
    virtual bool HoldsFile() const { return false; }
    // Whether the file is one of the program's own (for the user alone) rather than a teacher's.
    virtual bool IsPrivate() const { return true; }
    // Lets go of a lock that keeps every reader out (on Windows), so that the file can be read; each
    // save gives it up first anyway.
    virtual void ReleaseLock() {}
};

QString Round(int Round) {
    return QStringLiteral("Runde %1").arg(Round, 4, 10, QChar(u'0'));
}

// A teacher data file of more than one write block, opened and held as the program does.
class TProjectDocument : public TSavedDocument {
public:
    TProjectDocument(const QString& AFileName) : FProject(KestrelMakeOwned<TMyAlbatrosProject>()) {
        GenerateSampleData(*FProject, 40, 7, 12);
        FProject->SaveFile(AFileName);
        FProject = KestrelMakeOwned<TMyAlbatrosProject>();
        FProject->LoadFile(AFileName);
    }
    void Change(int Round) override {
        FProject->SetDescription(::Round(Round));
        FProject->SetModified(true);
    }
    void Save() override { FProject->SaveFile(QString()); }
    QByteArray Expected() override { return SaveScenario::Rendered(*FProject, ProjectFileKind(FileName())); }
    QString FileName() const override { return FProject->FileName(); }
    bool Modified() const override { return FProject->Modified(); }
    bool HoldsFile() const override { return true; }
    bool IsPrivate() const override { return false; }
    void ReleaseLock() override {
        if (FProject->HoldsExclusiveLock()) {
            FProject->ReleaseFiles();
        }
    }

private:
    TKestrelOwned<TMyAlbatrosProject> FProject;
};

#ifndef _WIN32
// A teacher data file with a second name: its saves write into the file itself, after a backup.
class TLinkedProjectDocument : public TProjectDocument {
public:
    explicit TLinkedProjectDocument(const QString& AFileName) : TProjectDocument(AFileName) {
        ::link(QFile::encodeName(AFileName).constData(),
               QFile::encodeName(AFileName + QStringLiteral(".link")).constData());
    }
};
#endif

class TOptionsDocument : public TSavedDocument {
public:
    explicit TOptionsDocument(const QString& AFolder)
        : FFileName(AFolder + QStringLiteral("/MyAlbatros.opt")) {
        FOptions.SaveToFile(FFileName, TKestrelDataStorageFormat::dsfXml);
    }
    void Change(int Round) override {
        FOptions.SetRechtschreibungAktiv(Round % 2 == 0);
        FOptions.SetRechtschreibungURL(Round % 3 == 0);
        FOptions.SetModified(true);
    }
    void Save() override { FOptions.SaveToFile(FFileName, TKestrelDataStorageFormat::dsfXml); }
    QByteArray Expected() override {
        TKestrelMemoryStream Content;
        FOptions.SaveToXmlStream(Content);
        return Content.Extract();
    }
    QString FileName() const override { return FFileName; }
    bool Modified() const override { return FOptions.Modified(); }

private:
    TMyAlbatrosOptions FOptions;
    QString FFileName;
};

// The preferences keep no flag of their own to ask: a save after a failed one must still write.
class TPreferencesDocument : public TSavedDocument {
public:
    explicit TPreferencesDocument(const QString& AFileName) : FPreferences(AFileName, true) {
        Change(0);
        Save();
    }
    void Change(int Round) override {
        FPreferences.OpenKey(QStringLiteral("\\Software\\Test"), true);
        FPreferences.WriteString(QStringLiteral("Runde"), ::Round(Round));
    }
    void Save() override { FPreferences.FlushBuffer(); }
    QByteArray Expected() override { return FPreferences.AsBytes(); }
    QString FileName() const override { return FPreferences.FileName(); }

private:
    TKestrelXMLPreferences FPreferences;
};

std::unique_ptr<TSavedDocument> MakeDocument(const QString& Kind, const QString& Folder) {
    if (Kind == u"opt") {
        return std::make_unique<TOptionsDocument>(Folder);
    }
#ifndef _WIN32
    if (Kind == u"linked") {
        return std::make_unique<TLinkedProjectDocument>(Folder + QStringLiteral("/Lehrer.qvb7"));
    }
#endif
    if (Kind == u"pref") {
        return std::make_unique<TPreferencesDocument>(Folder + QStringLiteral("/Einstellungen.pref"));
    }
    return std::make_unique<TProjectDocument>(Folder + QStringLiteral("/Lehrer.") + Kind);
}

// Counts the steps of the replacements, failing the one numbered FailAt (from 1) as a full disk.
class TFaultInjection {
public:
    explicit TFaultInjection(int AFailAt = 0) : FFailAt(AFailAt) {
        SetReplaceFaultHook(
            [this](TKestrelReplaceStep) { return ++FSteps == FFailAt ? KestrelErrorCodes::DiskFull : 0; });
    }
    ~TFaultInjection() { SetReplaceFaultHook({}); }
    TFaultInjection(const TFaultInjection&) = delete;
    TFaultInjection& operator=(const TFaultInjection&) = delete;

    int Steps() const { return FSteps; }

private:
    int FFailAt;
    int FSteps = 0;
};

bool OthersCanWrite(const QString& FileName) {
    try {
        const TKestrelFileStream Probe(FileName, TKestrelFileOpenMode::fomOpenWrite,
                                       TKestrelFileAccessMode::famShareDenyNone);
        return true;
    } catch (const EKestrelFileHandleError&) {
        return false;
    }
}

class SaveFaults : public testing::TestWithParam<const char*> {
protected:
    QStringList Entries() const { return QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir FDir;
    TEnvironment FPassPhrase{"MYALBATROS_XML_PASSPHRASE", "Prüf-Schlüssel für Tests"};
};

}  // namespace

TEST_P(SaveFaults, ASaveFailingAtAnyStepKeepsTheOldFileAndTheChanges) {
    const std::unique_ptr<TSavedDocument> Document =
        MakeDocument(QString::fromLatin1(GetParam()), FDir.path());
    const QString Name = Document->FileName();
    Document->Change(1);
    int Steps = 0;
    {
        const TFaultInjection Counting;
        Document->Save();
        Steps = Counting.Steps();
    }
    // The file and, for a project, its backup from the save just made.
    const QStringList Files = Entries();
    // Create, at least one write, flush, close and the replacement itself.
    ASSERT_GE(Steps, 5);
    Document->ReleaseLock();
    const QByteArray Old = FileBytes(Name);
    const QString Reason = KestrelSystemErrorText(KestrelErrorCodes::DiskFull);  // the system's own text
    for (int FailAt = 1; FailAt <= Steps; ++FailAt) {
        SCOPED_TRACE(testing::Message() << "step " << FailAt << " of " << Steps);
        Document->Change(FailAt + 1);
        {
            const TFaultInjection Failing(FailAt);
            try {
                Document->Save();
                ADD_FAILURE() << "the save reported success";
            } catch (const EKestrelWin32Error& E) {
                EXPECT_EQ(E.ErrorCode(), KestrelErrorCodes::DiskFull);
                EXPECT_TRUE(E.Message().contains(Reason)) << E.Message().toStdString();
            }
        }
        EXPECT_EQ(Entries(), Files);
        EXPECT_TRUE(Document->Modified());
        EXPECT_EQ(Document->FileName(), Name);
        EXPECT_EQ(OthersCanWrite(Name), !Document->HoldsFile());
        Document->ReleaseLock();
        EXPECT_EQ(FileBytes(Name), Old);
    }
    const QByteArray New = Document->Expected();
    ASSERT_NE(New, Old);
    Document->Save();
    EXPECT_EQ(Entries(), Files);
    EXPECT_EQ(OthersCanWrite(Name), !Document->HoldsFile());
    Document->ReleaseLock();
    EXPECT_EQ(FileBytes(Name), New);
}

#ifndef _WIN32
// The program's own files are readable by the user alone, a teacher data file as the umask says; a
// file that exists keeps its permissions.
TEST_P(SaveFaults, ANewFileGetsItsKindsPermissionsAndAnExistingOneKeepsThem) {
    const mode_t Umask = ::umask(022);
    const std::unique_ptr<TSavedDocument> Document =
        MakeDocument(QString::fromLatin1(GetParam()), FDir.path());
    ::umask(Umask);
    const QString Name = Document->FileName();
    // The owner's and the group's and others' bits; the running user's repeat the owner's.
    const auto Permissions = [&Name] { return QFile::permissions(Name) & ~QFileDevice::Permissions(0x0F00); };
    const QFileDevice::Permissions Private = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions Shared = Private | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    EXPECT_EQ(Permissions(), Document->IsPrivate() ? Private : Shared);
    const QFileDevice::Permissions Changed = Private | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(Name, Changed));
    Document->Change(1);
    Document->Save();
    EXPECT_EQ(Permissions(), Changed);
}
#endif

const char* const SavedKinds[] = {"qvb7",  "qvb", "qvbxr", "qvbx", "opt", "pref",
#ifndef _WIN32
                                  "linked"
#endif
};

INSTANTIATE_TEST_SUITE_P(EveryKind, SaveFaults, testing::ValuesIn(SavedKinds),
                         [](const testing::TestParamInfo<const char*>& Info) { return Info.param; });
