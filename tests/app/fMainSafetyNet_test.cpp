// The main window's safety net: changes made on disk by another program, autosave and the recovery
// after a crash.
#include "AppTestEnv.h"
#include "KestrelFileReplace.h"
#include "uAutoSave.h"
#include "uGlobals.h"
#include "uProject.h"
#include "uSampleData.h"

#include <QFile>
#include <QProcess>
#include <QStatusBar>
#include <QtTest/QTest>

namespace {

const QString ChangedOnDisk =
    QStringLiteral("Die Datei wurde außerhalb von MyAlbatros geändert. Trotzdem speichern?");
// What the program's "--test-edit" gives the first students.
constexpr int TestEditBase = 11;
constexpr int FileStudents = 4;
constexpr int WaitMs = 30000;

QByteArray Bytes(const QString& Name) {
    QFile File(Name);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("missing");
}

class MainFormSafetyNet : public MainFormTest {
protected:
    QString MakeFile(const QString& Name) {
        const TProjectPtr Project = KestrelMakeOwned<TMyAlbatrosProject>();
        GenerateSampleData(*Project, FileStudents, 3);
        Project->SetFileName(Path(Name));
        Project->SaveFile(QString());
        return Path(Name);
    }
    // An edit as the views make it.
    static void Edit(int Fehltage) {
        CurrentProject()->Students()->Item(0)->Fehltage().SetAsInt(Fehltage);
        CurrentProject()->SetModified(true);
    }
    static bool WaitForRecovery() {
        return QTest::qWaitFor([] { return TRecoveryStore().Find().has_value(); }, WaitMs);
    }
};

}  // namespace

// Another program's change is not overwritten unasked: "Nein" leaves both versions as they are,
// "Ja" saves and the backup keeps the other program's version.
TEST_F(MainFormSafetyNet, AFileChangedOnDiskIsOverwrittenOnlyAfterYes) {
    const QString Name = MakeFile(QStringLiteral("Lehrer.qvb7"));
    Start({Name});
    Edit(3);
    ASSERT_TRUE(Form->SaveFile());
    EXPECT_TRUE(Shown->Questions.isEmpty());

    Edit(4);
    // The program's own lock is advisory on Linux: another program can still write the file.
    const QByteArray Foreign = Bytes(Name).replace(0, 4, "XXXX");
    {
        QFile File(Name);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        File.write(Foreign);
    }
    const QByteArray Backup = Bytes(BackupFileName(Name));
    Prompts->Answers = {false, true};
    EXPECT_FALSE(Form->SaveFile());
    EXPECT_EQ(Shown->Questions, QStringList{ChangedOnDisk});
    EXPECT_EQ(Bytes(Name), Foreign);
    EXPECT_EQ(Bytes(BackupFileName(Name)), Backup);
    EXPECT_TRUE(CurrentProject()->Modified());

    EXPECT_TRUE(Form->SaveFile());
    EXPECT_EQ(Shown->Questions.size(), 2);
    EXPECT_FALSE(CurrentProject()->Modified());
    EXPECT_EQ(Bytes(BackupFileName(Name)), Foreign);
    EXPECT_EQ(Bytes(Name), CurrentProject()->FileContent(TProjectFileKind::pfkBinary));
}

// A backup that cannot be written is said once in the status bar; the save went through.
TEST_F(MainFormSafetyNet, AFailedBackupIsToldInTheStatusBar) {
    const QString Name = MakeFile(QStringLiteral("Lehrer.qvbx"));
    ASSERT_TRUE(QDir().mkpath(BackupFileName(Name) + QStringLiteral("/besetzt")));
    Start({Name});
    Edit(5);
    EXPECT_TRUE(Form->SaveFile());
    EXPECT_TRUE(Shown->Errors.isEmpty());
    EXPECT_TRUE(Form->statusBar()->currentMessage().contains(QStringLiteral("Lehrer.qvbx.bak")))
        << Form->statusBar()->currentMessage().toStdString();
}

// The copy is made a while after the last change, in the user's folder and not beside the file; a
// save and a clean exit take it away.
TEST_F(MainFormSafetyNet, TheAutosaveGoesWithASaveAndWithACleanExit) {
    const QString Name = MakeFile(QStringLiteral("Lehrer.qvbxr"));
    Start({Name});
    EXPECT_EQ(Form->Document().AutoSave().MaxDelay(), 60 * 1000);
    Form->SetAutoSaveDelays(10, 20);
    for (const bool SaveFirst : {true, false}) {
        Edit(SaveFirst ? 6 : 7);
        ASSERT_TRUE(WaitForRecovery());
        const TRecoveryInfo Info = *TRecoveryStore().Find();
        EXPECT_EQ(Info.OriginalFileName, Name);
        EXPECT_NE(QFileInfo(Info.CopyFileName).absolutePath(), QFileInfo(Name).absolutePath());
        EXPECT_TRUE(Info.CopyFileName.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + u'/'));
        if (SaveFirst) {
            ASSERT_TRUE(Form->SaveFile());
        } else {
            Prompts->Answers = {false};
            Stop();
        }
        EXPECT_FALSE(TRecoveryStore().Find());
    }
}

// Changes given up at the save question go with their copy when another file opens.
TEST_F(MainFormSafetyNet, OpeningAnotherFileWithoutSavingDropsTheCopy) {
    const QString First = MakeFile(QStringLiteral("Erste.qvb7"));
    const QString Second = MakeFile(QStringLiteral("Zweite.qvb7"));
    Start({First});
    Edit(9);
    Form->AutoSave();
    ASSERT_TRUE(TRecoveryStore().Find());
    Prompts->Answers = {false};
    Prompts->OpenFileNames = {Second};
    Form->OpenFile();
    ASSERT_EQ(CurrentProject()->FileName(), Second);
    EXPECT_FALSE(TRecoveryStore().Find());
}

// The crash: the program is killed after its edits were autosaved; the next start offers them back,
// and restoring gives every edit to the project of the original file, modified.
TEST_F(MainFormSafetyNet, AfterACrashTheNextStartRestoresEveryEdit) {
    const QString Name = MakeFile(QStringLiteral("Lehrer.qvbx"));
    QProcess Program;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Environment.insert(QStringLiteral("MYALBATROS_AUTOSAVE_DELAY"), QStringLiteral("20"));
    Program.setProcessEnvironment(Environment);
    Program.start(QStringLiteral(MYALBATROS_PROGRAM), {Name, QStringLiteral("--test-edit")});
    ASSERT_TRUE(Program.waitForStarted());
    const bool Saved = WaitForRecovery();
    Program.kill();
    Program.waitForFinished();
    ASSERT_TRUE(Saved) << Program.readAllStandardError().toStdString();
    const QByteArray Original = Bytes(Name);

    Prompts = nullptr;
    StartPasswords.clear();
    auto Answer = [this](bool Restore) {
        Start();
        Prompts->RestoreAnswers = {Restore};
        return QTest::qWaitFor([this] { return !Shown->RecoveryOffers.isEmpty(); }, WaitMs);
    };
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(Shown->RecoveryOffers.first().contains(QStringLiteral("Lehrer.qvbx")));
    ASSERT_TRUE(CurrentProject());
    EXPECT_EQ(CurrentProject()->FileName(), Name);
    EXPECT_TRUE(CurrentProject()->Modified());
    for (int Index = 0; Index < FileStudents; ++Index) {
        EXPECT_EQ(CurrentProject()->Students()->Item(Index)->Fehltage().AsInt(), TestEditBase + Index);
    }
    EXPECT_EQ(Bytes(Name), Original);
    // Until they are saved, the restored edits survive another crash.
    const std::optional<TRecoveryInfo> Again = TRecoveryStore().Find();
    ASSERT_TRUE(Again);
    EXPECT_EQ(Again->OriginalFileName, Name);
    // The restored edits are the file's once saved.
    ASSERT_TRUE(Form->SaveFile());
    EXPECT_EQ(Bytes(Name), CurrentProject()->FileContent(TProjectFileKind::pfkEncryptedXml));
    Stop();
}

// A second window leaves the first one's copy alone: it is in use, not left by a crash.
TEST_F(MainFormSafetyNet, ASecondWindowNeitherOffersNorTakesTheFirstOnesCopy) {
    const QString Name = MakeFile(QStringLiteral("Lehrer.qvb7"));
    TRecoveryStore First;
    ASSERT_TRUE(First.Claim());
    TProjectPtr Project = KestrelMakeOwned<TMyAlbatrosProject>();
    Project->LoadFile(Name);
    First.Write(*Project);
    Project.reset();

    Start({Name});
    Form->OfferRecovery();
    Edit(8);
    Form->AutoSave();
    Prompts->Answers = {false};
    Stop();
    EXPECT_TRUE(Shown->RecoveryOffers.isEmpty());
    const std::optional<TRecoveryInfo> Kept = First.Find();
    ASSERT_TRUE(Kept);
    EXPECT_EQ(Bytes(Kept->CopyFileName), Bytes(Name));
}

// "Verwerfen" deletes the copy, and the window starts without a file.
TEST_F(MainFormSafetyNet, DiscardingTheOfferDeletesTheCopy) {
    const QString Name = MakeFile(QStringLiteral("Lehrer.qvb"));
    TProjectPtr Project = KestrelMakeOwned<TMyAlbatrosProject>();
    Project->LoadFile(Name);
    Project->SetDescription(QStringLiteral("nicht gespeichert"));
    TRecoveryStore().Write(*Project);
    Project.reset();

    Start();
    Prompts->RestoreAnswers = {false};
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Shown->RecoveryOffers.isEmpty(); }, WaitMs));
    EXPECT_FALSE(TRecoveryStore().Find());
    // Only the running window's claim is left.
    EXPECT_EQ(QDir(TRecoveryStore::DefaultFolder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("recovery.lock")});
    EXPECT_EQ(CurrentProject(), nullptr);
}
