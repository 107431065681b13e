// The main window's safety net: changes made on disk by another program, autosave and the recovery
// after a crash.
#include "AppInput.h"
#include "AppTestEnv.h"
#include "KestrelFileReplace.h"
#include "uAutoSave.h"
#include "uGlobals.h"
#include "uProject.h"
#include "uProjectDiff.h"
#include "uSampleData.h"

#include "KestrelEditors.h"
#include "KestrelFileStreams.h"
#include "KestrelPageControl.h"
#include "KestrelRibbon.h"
#include "KestrelStrUtils.h"
#include "fStudentsView.h"
#include "uStudents.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>
#include <QtTest/QTest>

#include <vector>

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

    // The students view on its certificate data page, chosen with the keys and the mouse; the
    // absences editor of the first student.
    TKestrelSpinEdit* AbsencesEditor() {
        QApplication::setActiveWindow(Form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        QTest::keyClick(Form.get(), Qt::Key_F9);
        auto* View = dynamic_cast<TStudentsView*>(LiveView(TMyAlbatrosViews::viewStudents));
        if (View == nullptr) {
            ADD_FAILURE() << "no students view";
            return nullptr;
        }
        QTabBar* Tabs = View->PageControl()->tabBar();
        const int Page = View->PageControl()->indexOf(View->CertificateDataSheet());
        QTest::mouseClick(Tabs, Qt::LeftButton, {}, Tabs->tabRect(Page).center());
        return dynamic_cast<TKestrelSpinEdit*>(View->CertificateEditor(QStringLiteral("Fehltage")));
    }
    // The teacher types Value over what the editor shows.
    static void Type(TKestrelSpinEdit* Editor, int Value) {
        Editor->setFocus();
        QTest::keyClick(Editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Editor, QString::number(Value));
    }
    // A copy left by a crashed run: the file with an unsaved description.
    static void WriteCopyOf(const QString& Name) {
        const TProjectPtr Project = KestrelMakeOwned<TMyAlbatrosProject>();
        Project->LoadFile(Name);
        Project->SetDescription(QStringLiteral("nicht gespeichert"));
        TRecoveryStore().Write(*Project);
    }
    // The first student's absences in the recovery copy, or -1 without a copy (or none that can be
    // read while it is replaced).
    static int AbsencesInCopy() {
        const std::optional<TRecoveryInfo> Info = TRecoveryStore().Find();
        if (!Info) {
            return -1;
        }
        const TProjectPtr Copy = KestrelMakeOwned<TMyAlbatrosProject>();
        try {
            TRecoveryStore::ReadInto(*Copy, *Info);
        } catch (const std::exception&) {
            return -1;
        }
        return Copy->Students()->Item(0)->Fehltage().AsInt();
    }
};

}  // namespace

// Another program's change is not overwritten unasked: "Nein" leaves both versions as they are,
// "Ja" saves and the backup keeps the other program's version.
TEST_F(MainFormSafetyNet, AFileChangedOnDiskIsOverwrittenOnlyAfterYes) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows lets no other program write the file the program holds open";
#endif
    const QString Name = MakeFile(QStringLiteral("Lehrer.qvb7"));
    Start({Name});
    Edit(3);
    AppInput::Press(*Form, Qt::CTRL | Qt::Key_S);
    ASSERT_FALSE(CurrentProject()->Modified());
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
    AppInput::Press(*Form, Qt::CTRL | Qt::Key_S);
    EXPECT_EQ(Shown->Questions, QStringList{ChangedOnDisk + QStringLiteral("\r\nDatei: \"%1\"").arg(Name)});
    EXPECT_EQ(Bytes(Name), Foreign);
    EXPECT_EQ(Bytes(BackupFileName(Name)), Backup);
    EXPECT_TRUE(CurrentProject()->Modified());

    AppInput::Press(*Form, Qt::CTRL | Qt::Key_S);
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
    AppInput::Press(*Form, Qt::CTRL | Qt::Key_S);
    EXPECT_FALSE(CurrentProject()->Modified());
    EXPECT_TRUE(Shown->Errors.isEmpty());
    EXPECT_TRUE(Form->statusBar()->currentMessage().contains(QStringLiteral("Lehrer.qvbx.bak")))
        << Form->statusBar()->currentMessage().toStdString();
}

// The copy is made a while after the last change, in the user's folder and not beside the file; a
// save and a clean exit take it away.
TEST_F(MainFormSafetyNet, TheAutosaveGoesWithASaveAndWithACleanExit) {
    const QString Name = MakeFile(QStringLiteral("Lehrer.qvbxr"));
    Start({Name});
    EXPECT_EQ(Form->Document().AutoSave().MaxDelay(), 55 * 1000);
    Form->SetAutoSaveDelays(10, 20);
    for (const bool SaveFirst : {true, false}) {
        Edit(SaveFirst ? 6 : 7);
        ASSERT_TRUE(WaitForRecovery());
        const TRecoveryInfo Info = *TRecoveryStore().Find();
        EXPECT_EQ(Info.OriginalFileName, Name);
        EXPECT_NE(QFileInfo(Info.CopyFileName).absolutePath(), QFileInfo(Name).absolutePath());
        EXPECT_TRUE(QDir::fromNativeSeparators(Info.CopyFileName).startsWith(ConfigFolder() + u'/'));
        if (SaveFirst) {
            AppInput::Press(*Form, Qt::CTRL | Qt::Key_S);
            ASSERT_FALSE(CurrentProject()->Modified());
        } else {
            Prompts->Answers = {false};
            Stop();
        }
        EXPECT_FALSE(TRecoveryStore().Find());
    }
}

// A teacher types an absence count every 20 s (and, steadier, every 5 s) for five minutes; at every
// moment the copy holds what was typed a minute before. The times are scaled down by Scale, the
// proportions of the program's own delays kept.
TEST_F(MainFormSafetyNet, ACopyIsNeverMoreThanAMinuteBehindHoweverSteadilyTheTeacherTypes) {
    constexpr int Scale = 50;
    constexpr qint64 Minute = 60 * 1000 / Scale;
    constexpr qint64 Session = 5 * 60 * 1000 / Scale;
    // What the event loop and the worker may add on a busy machine.
    constexpr qint64 Slack = 150;
    for (const qint64 EditEvery : {20 * 1000 / Scale, 5 * 1000 / Scale}) {
        SCOPED_TRACE(EditEvery);
        const QString Name = MakeFile(QStringLiteral("Lehrer.qvbxr"));
        Start({Name});
        Form->SetAutoSaveDelays(TAutoSave::DefaultIdleDelay / Scale, TAutoSave::DefaultMaxDelay / Scale);
        TKestrelSpinEdit* Editor = AbsencesEditor();
        ASSERT_NE(Editor, nullptr);
        std::vector<qint64> Typed;  // when the value Typed.size() was typed
        QElapsedTimer Clock;
        Clock.start();
        qint64 Worst = 0;
        bool Seen = false;
        while (Clock.elapsed() < Session) {
            if (Clock.elapsed() >= static_cast<qint64>(Typed.size()) * EditEvery) {
                Type(Editor, static_cast<int>(Typed.size()) + 1);
                Typed.push_back(Clock.elapsed());
            }
            QTest::qWait(static_cast<int>(EditEvery / 8));
            // The newest value typed more than a minute ago must be in the copy.
            const qint64 Now = Clock.elapsed();
            int Due = 0;
            while (Due < static_cast<int>(Typed.size()) &&
                   Typed[static_cast<size_t>(Due)] + Minute + Slack <= Now) {
                ++Due;
            }
            int Kept = AbsencesInCopy();
            // Wine replaces a file in two steps: a copy seen before may be missing for a moment then.
            for (int Retry = 0; Seen && Kept < 0 && Retry < 20; ++Retry) {
                QTest::qWait(5);
                Kept = AbsencesInCopy();
            }
            Seen = Seen || Kept >= 0;
            Kept = std::max(0, Kept);
            ASSERT_GE(Kept, Due) << "at " << Now << " ms";
            // How long the oldest edit not in the copy has waited.
            if (Kept < static_cast<int>(Typed.size())) {
                Worst = std::max(Worst, Now - Typed[static_cast<size_t>(Kept)]);
            }
        }
        EXPECT_EQ(CurrentProject()->Students()->Item(0)->Fehltage().AsInt(), static_cast<int>(Typed.size()));
        RecordProperty("LongestUncopiedMs" + std::to_string(EditEvery), static_cast<int>(Worst));
        Prompts->Answers = {false};
        Stop();
        QFile::remove(Name);
    }
}

// A copy that cannot be written is said in the status bar, naming the file, and tried again until
// it is written; then the message goes.
TEST_F(MainFormSafetyNet, AFailedAutosaveIsShownAndTriedAgain) {
    const QString Name = MakeFile(QStringLiteral("Lehrer.qvb7"));
    Start({Name});
    Form->SetAutoSaveDelays(20, 40);
    TKestrelSpinEdit* Editor = AbsencesEditor();
    ASSERT_NE(Editor, nullptr);
    // A folder where the copy should go: the copy cannot take its place.
    const QString Blocked = QDir(TRecoveryStore::DefaultFolder()).filePath(QStringLiteral("recovery.qvb7"));
    ASSERT_TRUE(QDir().mkpath(Blocked + QStringLiteral("/besetzt")));
    Type(Editor, 41);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Form->statusBar()->currentMessage().isEmpty(); }, WaitMs));
    const QString Message = Form->statusBar()->currentMessage();
    EXPECT_TRUE(Message.startsWith(QStringLiteral("Die automatische Sicherung der Datei \"%1\" konnte nicht "
                                                  "geschrieben werden")
                                       .arg(QDir::toNativeSeparators(Name))))
        << Message.toStdString();
    ASSERT_TRUE(QDir(Blocked).removeRecursively());
    ASSERT_TRUE(QTest::qWaitFor([] { return AbsencesInCopy() == 41; }, WaitMs));
    EXPECT_TRUE(QTest::qWaitFor([this] { return Form->statusBar()->currentMessage().isEmpty(); }, WaitMs));
    EXPECT_TRUE(Shown->Errors.isEmpty());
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
    AppInput::Press(*Form, Qt::CTRL | Qt::Key_O);
    ASSERT_EQ(CurrentProject()->FileName(), Second);
    EXPECT_FALSE(TRecoveryStore().Find());
}

// The crash: the program is killed at a random moment after its edits were autosaved; the next
// start offers them back before anything else, also when it is started with the file as its
// argument (as a double-click does), and restoring gives every edit to the project of the original
// file, modified, with the file held at once.
TEST_F(MainFormSafetyNet, AfterACrashTheNextStartRestoresEveryEdit) {
    for (const bool WithArgument : {true, false}) {
        SCOPED_TRACE(WithArgument ? "started with the file" : "started without a file");
        const QString Name = MakeFile(QStringLiteral("Lehrer.qvbx"));
        QProcess Program;
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        Environment.insert(QStringLiteral("MYALBATROS_AUTOSAVE_DELAY"), QStringLiteral("20"));
        Program.setProcessEnvironment(Environment);
        Program.start(QStringLiteral(MYALBATROS_PROGRAM), {Name, QStringLiteral("--test-edit")});
        ASSERT_TRUE(Program.waitForStarted());
        const bool Saved = WaitForRecovery();
        QTest::qWait(static_cast<int>(QRandomGenerator::global()->bounded(200)));
        Program.kill();
        Program.waitForFinished();
        ASSERT_TRUE(Saved) << Program.readAllStandardError().toStdString();
        const QByteArray Original = Bytes(Name);

        Prompts = nullptr;
        StartPasswords.clear();
        Start(WithArgument ? QStringList{Name} : QStringList{});
        Prompts->RestoreAnswers = {true};
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Shown->RecoveryOffers.isEmpty(); }, WaitMs));
        EXPECT_TRUE(Shown->RecoveryOffers.first().contains(QStringLiteral("Lehrer.qvbx")));
        EXPECT_TRUE(Shown->Errors.isEmpty()) << Shown->Errors.join(u'\n').toStdString();
        ASSERT_TRUE(CurrentProject());
        EXPECT_EQ(CurrentProject()->FileName(), Name);
        EXPECT_TRUE(CurrentProject()->Modified());
        EXPECT_TRUE(Form->statusBar()->currentMessage().contains(QStringLiteral("wiederhergestellt")));
        for (int Index = 0; Index < FileStudents; ++Index) {
            EXPECT_EQ(CurrentProject()->Students()->Item(Index)->Fehltage().AsInt(), TestEditBase + Index);
        }
        // The restored edits count as changes since the file was opened.
        EXPECT_EQ(CompareProjects(*Form->Document().OpenedProject(), *CurrentProject()).size(), FileStudents);
        // The teacher's file is held again at once: no other program takes it meanwhile.
        EXPECT_THROW(TKestrelFileStream(Name, TKestrelFileOpenMode::fomOpenRead,
                                        TKestrelFileAccessMode::famShareExclusive),
                     std::exception);
        // Windows lets no reader into the locked file: read once the project has let go of it; the
        // save below gives the lock up first anyway and takes it again.
        CurrentProject()->ReleaseFiles();
        EXPECT_EQ(Bytes(Name), Original);
        // Until they are saved, the restored edits survive another crash.
        const std::optional<TRecoveryInfo> Again = TRecoveryStore().Find();
        ASSERT_TRUE(Again);
        EXPECT_EQ(Again->OriginalFileName, Name);
        // The restored edits are the file's once saved.
        AppInput::Press(*Form, Qt::CTRL | Qt::Key_S);
        ASSERT_FALSE(CurrentProject()->Modified());
        EXPECT_TRUE(CurrentProject()->HoldsExclusiveLock());
        const QByteArray Written = CurrentProject()->FileContent(TProjectFileKind::pfkEncryptedXml);
        EXPECT_FALSE(TRecoveryStore().Find());
        Stop();
        EXPECT_EQ(Bytes(Name), Written);
    }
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
    WriteCopyOf(Name);

    Start();
    Prompts->RestoreAnswers = {false};
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Shown->RecoveryOffers.isEmpty(); }, WaitMs));
    EXPECT_FALSE(TRecoveryStore().Find());
    // Only the running window's claim is left.
    EXPECT_EQ(QDir(TRecoveryStore::DefaultFolder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("recovery.lock")});
    EXPECT_EQ(CurrentProject(), nullptr);
}

// Started with the file as argument, "Verwerfen" deletes the copy and then opens the file as usual.
TEST_F(MainFormSafetyNet, DiscardingTheOfferOpensTheFileOfTheCommandLine) {
    const QString Name = MakeFile(QStringLiteral("Lehrer.qvb7"));
    WriteCopyOf(Name);

    Start({Name});
    Prompts->RestoreAnswers = {false};
    ASSERT_TRUE(QTest::qWaitFor([] { return CurrentProject() != nullptr; }, WaitMs));
    EXPECT_EQ(Shown->RecoveryOffers.size(), 1);
    EXPECT_EQ(CurrentProject()->FileName(), Name);
    EXPECT_NE(CurrentProject()->Description(), QStringLiteral("nicht gespeichert"));
    EXPECT_FALSE(TRecoveryStore().Find());
    EXPECT_TRUE(Shown->Errors.isEmpty());
}

// A restore that could not be done (the file's password refused) keeps the copy, and the question
// comes again before a file from the recent list takes its place.
TEST_F(MainFormSafetyNet, TheCopyIsOfferedAgainBeforeARecentFileOpens) {
    const QString Protected = MakeFile(QStringLiteral("Geschützt.qvbx"));
    const QString Other = MakeFile(QStringLiteral("Andere.qvb7"));
    {
        TProjectPtr Project = KestrelMakeOwned<TMyAlbatrosProject>();
        Project->LoadFile(Protected);
        Project->SetPasswordProtected(true);
        Project->SetPassword(ComplementString(QStringLiteral("Amsel")));
        Project->SaveFile(QString());
        Project->SetDescription(QStringLiteral("nicht gespeichert"));
        TRecoveryStore().Write(*Project);
    }
    // The recent list knows the other file from an earlier run.
    Start({Other});
    Form->AddRecentFile(Other);
    Prompts->Answers = {false};
    Stop();
    ASSERT_TRUE(TRecoveryStore().Find());

    StartPasswords = {QStringLiteral("falsch")};
    Start();
    Prompts->RestoreAnswers = {true, false};
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Shown->RecoveryOffers.isEmpty(); }, WaitMs));
    QTest::qWait(50);
    EXPECT_EQ(CurrentProject(), nullptr);
    ASSERT_TRUE(TRecoveryStore().Find());

    QListWidget* Pane = Form->Ribbon()->ApplicationMenu()->RecentDocuments();
    ASSERT_EQ(Pane->count(), 1);
    QTest::mouseClick(Form->Ribbon()->ApplicationButton(), Qt::LeftButton);
    QTest::mouseClick(Pane->viewport(), Qt::LeftButton, {}, Pane->visualItemRect(Pane->item(0)).center());
    QApplication::processEvents();
    EXPECT_EQ(Shown->RecoveryOffers.size(), 2);
    ASSERT_NE(CurrentProject(), nullptr);
    EXPECT_EQ(CurrentProject()->FileName(), Other);
    EXPECT_FALSE(TRecoveryStore().Find());
}
