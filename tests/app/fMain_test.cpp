/*
 * Runs the main window as a user would, by start arguments, shortcuts, ribbon clicks and
 * recent-file clicks, and checks the current project, the texts shown, the recent list and the
 * bytes on disk. A test writes its sample files, calls Start, acts on Form and often calls Stop,
 * then starts again to see what was kept. Dialogs are answered from queues in Prompts, filled
 * after Start and before the action that asks; passwords asked during Start itself go into
 * StartPasswords beforehand. Shown records what was asked or reported and begins empty with each
 * Start. The end of the file covers the splash window, stored placement, minimum size and session
 * end.
 */
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include "AppInput.h"
#include "AppTestEnv.h"

#include "KestrelFileStreams.h"
#include "KestrelPanels.h"
#include "KestrelStrUtils.h"
#include "fBaseView.h"
#include "fWelcomeView.h"
#include "mLookup.h"
#include "uAppConsts.h"
#include "uGlobals.h"
#include "uMyAlbatrosTypes.h"
#include "uOptions.h"
#include "uProgramFolders.h"
#include "uProject.h"
#include "uSampleData.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QtTest/QTest>

namespace {

const QString NoProject = QStringLiteral("Keine Projektdatei geladen.");
const QString PasswordRefused =
    QStringLiteral("Das angegebene Passwort ist nicht korrekt. Datei wird geschlossen.");
const QString SaveQuestion = QStringLiteral("Möchten Sie die aktuelle MyALBATROS-Datei speichern?");

// Gives only the fixed beginning of the message. The system's own error text follows it and
// differs between platforms, so tests compare with startsWith and not for equality.
QString LoadFailed(const QString& Path) {
    return QStringLiteral(
               "Die MyALBATROS-Datei \"%1\" konnte nicht geladen werden.\r\nSystem-Fehlermeldung: ")
        .arg(Path);
}

// A message with the file it is about as its last line, in the system's own form ("\\" on Windows).
QString AboutFile(const QString& Text, const QString& Name) {
    return Text + QStringLiteral("\r\nDatei: \"%1\"").arg(QDir::toNativeSeparators(Name));
}

// A file that cannot be opened reads as empty, so two failed reads would compare equal. Tests that
// expect unchanged bytes therefore read before Start, after Stop, or once another file has become
// current.
QByteArray Bytes(const QString& Name) {
    QFile File(Name);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

class MainForm : public MainFormTest {
protected:
    // A teacher data file of a few students, optionally with a password.
    QString MakeFile(const QString& Name, uint32_t Seed = 1, const QString& Password = QString()) {
        // The 4 is the number of students. The welcome view's "Anzahl der Schüler: 4" and the
        // count read back after Save As both depend on it.
        return SampleFile(Name, 4, Seed, Password);
    }

    // Opens Name through the open dialog, which Ctrl+O shows.
    void OpenThroughDialog(const QString& Name) {
        // The name has to be queued before the key press, because the dialog is answered while the
        // command runs. A protected file needs its password queued before this call as well.
        Prompts->OpenFileNames.push_back(Name);
        AppInput::Press(*Form, Qt::CTRL | Qt::Key_O);
    }

    // Without a project this is an empty string, so a comparison with an expected path fails
    // normally instead of dereferencing null.
    QString CurrentFileName() const { return CurrentProject() ? CurrentProject()->FileName() : QString(); }
    TWelcomeView* Welcome() const {
        // Looked up on every call, because opening a file replaces the welcome view and a kept
        // pointer would refer to the old one. The result is null when no welcome view is live, so
        // tests assert it before use.
        return dynamic_cast<TWelcomeView*>(LiveView(TMyAlbatrosViews::viewWelcome));
    }
};

TEST_F(MainForm, StartsWithoutFileShowingOnlyTheVersion) {
    Start();
    ASSERT_NE(Welcome(), nullptr);
    EXPECT_EQ(Form->FormContainer->EmbeddedForm(), Welcome());
    EXPECT_EQ(Form->windowTitle(), u"MyAlbatros 7");
    EXPECT_EQ(Form->StatusText->text(), NoProject);
    // isVisibleTo asks whether the text would show if the welcome view did, so the result does not
    // depend on the window being exposed on the screen.
    EXPECT_TRUE(Welcome()->VersionText()->isVisibleTo(Welcome()));
    EXPECT_TRUE(Welcome()->VersionText()->text().startsWith(u"Sie arbeiten mit MyAlbatros in der Version "));
    // The casts give the braced list a single element type; pointers to different widget classes
    // would leave the loop's initializer list without a deducible type.
    for (QWidget* Hidden :
         {static_cast<QWidget*>(Welcome()->FileVersionText()),
          static_cast<QWidget*>(Welcome()->FilenameText()), static_cast<QWidget*>(Welcome()->StudentsText()),
          static_cast<QWidget*>(Welcome()->DescriptionMemo())}) {
        EXPECT_FALSE(Hidden->isVisibleTo(Welcome()));
    }
    for (QAction* Disabled : {Form->SaveFileCommand, Form->SaveFileAsCommand, Form->StudentsViewCommand,
                              Form->SubjectsViewCommand, Form->BatchCertificateDataCommand,
                              Form->GotoFirstCommand, Form->ExportToExcelCommand}) {
        EXPECT_FALSE(Disabled->isEnabled()) << Disabled->text().toStdString();
    }
    EXPECT_TRUE(Form->OpenFileCommand->isEnabled());
    EXPECT_FALSE(Form->NavigationBar->isVisibleTo(Form.get()));
    EXPECT_FALSE(Form->ExtrasBar->isVisibleTo(Form.get()));
    EXPECT_EQ(Form->MainView(), TMyAlbatrosViews::viewWelcome);
    EXPECT_TRUE(Shown->Errors.isEmpty());
}

TEST_F(MainForm, ShortcutsReachCommandsThatOnlyTheMenuShows) {
    const QString Name = MakeFile(QStringLiteral("Klasse.qvb7"));
    Start({Name});
    // Qt delivers shortcuts only in the active window, so the window is activated and waited for
    // before real key events are sent to it. The other tests go through AppInput instead.
    QApplication::setActiveWindow(Form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    // No file name is queued, so the dialog ends as cancelled and only its recorded title shows
    // that the shortcut reached the command. The same holds for the save dialog below.
    QTest::keyClick(Form.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(Shown->OpenTitles, QStringList{QStringLiteral("Datei öffnen")});
    QTest::keyClick(Form.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Shown->LastSave.Title, u"Datei speichern unter");
}

TEST_F(MainForm, StartsWithTheFileNamedOnTheCommandLine) {
    const QString Name = MakeFile(QStringLiteral("Klasse.qvb7"));
    Start({Name});
    ASSERT_EQ(CurrentFileName(), Name);
    ASSERT_NE(Welcome(), nullptr);
    EXPECT_EQ(Form->StatusText->text(), QDir::toNativeSeparators(Name));
    EXPECT_EQ(Welcome()->StudentsText()->text(), u"Anzahl der Schüler: 4");
    // The summary separates its lines with "\r\n" while the label holds plain "\n", so the
    // expected text is converted before comparing.
    EXPECT_EQ(Welcome()->FilenameText()->text(), MissingGradesSummary(CurrentProject()->MissingGrades())
                                                     .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_TRUE(Welcome()->FilenameText()->text().startsWith(u"Folgende Noten sind noch einzugeben:"));
    EXPECT_EQ(Welcome()->FilepathText()->text(),
              QStringLiteral("Verzeichnis: ") + QDir::toNativeSeparators(FDir.path()));
    EXPECT_EQ(Welcome()->TenantText()->text(),
              QStringLiteral("Mandant: %1").arg(CurrentProject()->TenantId().AsInt()));
    EXPECT_EQ(Welcome()->DescriptionMemo()->toPlainText(), CurrentProject()->Description());
    EXPECT_TRUE(Welcome()->CreatedOnText()->isVisibleTo(Welcome()));
    // Save follows the modified flag and is off for a freshly loaded file, while Save As and the
    // view commands need only a project.
    EXPECT_FALSE(Form->SaveFileCommand->isEnabled());
    EXPECT_TRUE(Form->SaveFileAsCommand->isEnabled());
    EXPECT_TRUE(Form->StudentsViewCommand->isEnabled());
    EXPECT_TRUE(Form->BatchCertificateDataCommand->isEnabled());
    // A file opened this way is a recently used one too.
    EXPECT_EQ(Form->RecentFiles(), QStringList{Name});
}

// A missing file given at start is passed over silently and leaves the window without a project.
// The same kind of name typed into the open dialog does report a load error.
TEST_F(MainForm, IgnoresACommandLineArgumentThatIsNoFile) {
    Start({Path(QStringLiteral("fehlt.qvb7"))});
    EXPECT_EQ(CurrentProject(), nullptr);
    EXPECT_TRUE(Shown->Errors.isEmpty());
    EXPECT_EQ(Form->StatusText->text(), NoProject);
}

TEST_F(MainForm, AsksThePasswordAndKeepsTheCurrentFileWhenItIsRefused) {
    const QString First = MakeFile(QStringLiteral("Erste.qvb7"), 1);
    const QString Protected = MakeFile(QStringLiteral("Geschützt.qvbx"), 2, QStringLiteral("Amsel 7"));
    Start({First});
    // The first wrong password differs from "Amsel 7" only in its first letter's case, the second
    // is empty. Both must be refused, so the comparison is case-sensitive and an empty entry does
    // not count as a pass.
    for (const QString& Wrong : {QStringLiteral("amsel 7"), QString()}) {
        Prompts->Passwords.push_back(Wrong);
        OpenThroughDialog(Protected);
        // takeLast removes the message as it checks it. Each round thus needs a message of its
        // own, and the list is empty again for the check after the right password.
        EXPECT_EQ(Shown->Errors.takeLast(), AboutFile(PasswordRefused, Protected)) << Wrong.toStdString();
        EXPECT_EQ(CurrentFileName(), First);
        EXPECT_EQ(Form->RecentFiles(), QStringList{First});
    }
    Prompts->Passwords.push_back(QStringLiteral("Amsel 7"));
    OpenThroughDialog(Protected);
    EXPECT_TRUE(Shown->Errors.isEmpty());
    // Two refusals and one success make three questions: a refused password is not asked for again
    // within the same opening.
    EXPECT_EQ(Shown->PasswordQuestions, 3);
    EXPECT_EQ(CurrentFileName(), Protected);
    EXPECT_EQ(Form->RecentFiles(), (QStringList{First, Protected}));
    EXPECT_EQ(Form->StatusText->text(), QDir::toNativeSeparators(Protected));
}

// Reading a file drops the lookup tables; whatever happens then, they describe the current project.
TEST_F(MainForm, TheLookupTablesAlwaysBelongToTheCurrentProject) {
    const QString First = MakeFile(QStringLiteral("Erste.qvb7"), 1);
    const QString Protected = MakeFile(QStringLiteral("Geschützt.qvb7"), 2, QStringLiteral("Amsel"));
    Start();
    // One module for the window's life: open editors' lists never dangle.
    const TLookupModule* Module = LookupModule();
    ASSERT_NE(Module, nullptr);
    EXPECT_EQ(Module->ProjectObj(), nullptr);
    OpenThroughDialog(First);
    ASSERT_EQ(LookupModule(), Module);
    EXPECT_EQ(LookupModule()->ProjectObj(), CurrentProject());
    EXPECT_EQ(LookupModule()->Grades().RecordCount(), CurrentProject()->Noten()->Count());
    Prompts->Passwords.push_back(QStringLiteral("Falsch"));
    OpenThroughDialog(Protected);
    OpenThroughDialog(Path(QStringLiteral("Fehlt.qvbx")));
    // One error comes from the wrong password and one from the missing file. After both, the
    // module has to point at the first project again, with as many grade records as that project
    // has grades.
    ASSERT_EQ(Shown->Errors.size(), 2);
    ASSERT_EQ(LookupModule(), Module);
    EXPECT_EQ(LookupModule()->ProjectObj(), CurrentProject());
    EXPECT_EQ(LookupModule()->Grades().RecordCount(), CurrentProject()->Noten()->Count());
    EXPECT_EQ(CurrentFileName(), First);
    Stop();
    // The module goes away with the window, so nothing may use it between Stop and the next Start.
    EXPECT_EQ(LookupModule(), nullptr);
}

TEST_F(MainForm, AProtectedFileOnTheCommandLineOpensOnlyWithItsPassword) {
    const QString Protected = MakeFile(QStringLiteral("Geschützt.qvb7"), 2, QStringLiteral("Star"));
    // The password must be queued before Start, since the question comes while the window is
    // starting. With no earlier file to fall back on, a refusal leaves no project at all.
    StartPasswords.push_back(QStringLiteral("star"));
    Start({Protected});
    EXPECT_EQ(CurrentProject(), nullptr);
    EXPECT_EQ(Shown->Errors, QStringList{AboutFile(PasswordRefused, Protected)});
    Stop();
    StartPasswords.push_back(QStringLiteral("Star"));
    Start({Protected});
    EXPECT_EQ(CurrentFileName(), Protected);
}

// An encrypted file is held exclusively: by another program, or by the project that has it open.
TEST_F(MainForm, AnEncryptedFileHeldElsewhereFailsWithTheLoadMessageAndTheCurrentFileStays) {
    const QString Current = MakeFile(QStringLiteral("Aktuell.qvbx"), 1);
    const QString Held = MakeFile(QStringLiteral("Gesperrt.qvbx"), 2);
    Start({Current});
    {
        // The stream holds the file exclusively until the end of this block, so the opening has to
        // happen inside it. Afterwards the file is free again.
        const TKestrelFileStream Elsewhere(Held, TKestrelFileOpenMode::fomOpenRead,
                                           TKestrelFileAccessMode::famShareExclusive);
        OpenThroughDialog(Held);
    }
    ASSERT_EQ(Shown->Errors.size(), 1);
    EXPECT_TRUE(Shown->Errors.at(0).startsWith(LoadFailed(Held))) << Shown->Errors.at(0).toStdString();
    EXPECT_EQ(CurrentFileName(), Current);

    // Choosing the file that is already open fails too, because its own project holds the lock.
    // The project must come through this unharmed, still current and still holding its lock.
    OpenThroughDialog(Current);
    ASSERT_EQ(Shown->Errors.size(), 2);
    EXPECT_TRUE(Shown->Errors.at(1).startsWith(LoadFailed(Current)));
    EXPECT_EQ(CurrentFileName(), Current);
    EXPECT_TRUE(CurrentProject()->HoldsExclusiveLock());
    EXPECT_EQ(Form->RecentFiles(), QStringList{Current});
}

// Nothing that failed to load becomes current or enters the recent list: a typed name that does not
// exist, a name of no known kind, a damaged file.
TEST_F(MainForm, AFileThatDoesNotLoadNeverBecomesCurrent) {
    const QString Current = MakeFile(QStringLiteral("Aktuell.qvb7"));
    const QString Damaged = Path(QStringLiteral("Kaputt.qvbx"));
    QFile File(Damaged);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("kein verschlüsseltes XML");
    File.close();
    const QString Unknown = Path(QStringLiteral("Notiz.txt"));
    // A byte copy of a file that loads, so only the ending .txt can make it fail. The copy is made
    // before Start, while the window does not yet hold the source.
    QFile::copy(Current, Unknown);
    Start({Current});
    // Three different causes, one outcome: the load message for that name, with the current file,
    // the status text and the recent list left as they were.
    for (const QString& Name : {Path(QStringLiteral("Getippt.qvb7")), Unknown, Damaged}) {
        OpenThroughDialog(Name);
        ASSERT_FALSE(Shown->Errors.isEmpty()) << Name.toStdString();
        EXPECT_TRUE(Shown->Errors.takeLast().startsWith(LoadFailed(Name))) << Name.toStdString();
        EXPECT_EQ(CurrentFileName(), Current);
        EXPECT_EQ(Form->StatusText->text(), QDir::toNativeSeparators(Current));
    }
    EXPECT_EQ(Form->RecentFiles(), QStringList{Current});
}

TEST_F(MainForm, TheOpenDialogOffersTheFourKindsAndTheWindowKeepsItsFolderAndPlacement) {
    const QString Name = MakeFile(QStringLiteral("Klasse.qvb7"));
    Start();
    OpenThroughDialog(Name);
    // Refers to the request recorded in this run. After the restart further down, the test goes
    // through Shown again and does not reuse this reference.
    const TFileDialogRequest& Request = Shown->LastOpen;
    EXPECT_EQ(Request.Title, u"Datei öffnen");
    EXPECT_EQ(Request.DefaultSuffix, u"qvb7");
    EXPECT_EQ(Request.FilterIndex, 3);
    EXPECT_EQ(QtFileFilters(Request.Filter),
              (QStringList{QStringLiteral("MyAlbatros 7 - Binärformat (*.qvb7)"),
                           QStringLiteral("MyAlbatros 7 - Binärformat (*.qvb, veraltet) (*.qvb)"),
                           QStringLiteral("MyAlbatros 7 - XML-Format (*.qvbx, verschlüsselt) (*.qvbx)"),
                           QStringLiteral("Alle Dateien (*.*)")}));
    // The dialog takes over the folder of the file just opened. This is the value expected in the
    // store after Stop and in the dialog of the next run.
    EXPECT_EQ(Form->OpenFileDialog->InitialDir(), FDir.path());
    Form->resize(1300, 820);
    Stop();
    // The window's placement and the dialog's folder are kept with the window.
    TKestrelStorage& Store = StorageModule()->Storage();
    EXPECT_EQ(
        Store.ReadString(QStringLiteral("AppForm\\OpenFileDialog"), QStringLiteral("InitialDir"), QString()),
        FDir.path());
    // The default of -1 marks an absent entry, so any other value proves that a placement was
    // written.
    EXPECT_NE(Store.ReadInteger(QStringLiteral("AppForm"), QStringLiteral("FormRight"), -1), -1);
    Start();
    EXPECT_EQ(Form->size(), QSize(1300, 820));
    AppInput::Press(*Form, Qt::CTRL | Qt::Key_O);
    EXPECT_EQ(Shown->LastOpen.Directory, FDir.path());
}

TEST_F(MainForm, RecentFilesSurviveARestartAndADeletedFileIsDropped) {
    const QString First = MakeFile(QStringLiteral("Erste.qvb7"), 1);
    const QString Second = MakeFile(QStringLiteral("Zweite.qvbx"), 2);
    const QString Third = MakeFile(QStringLiteral("Dritte.qvbxr"), 3);
    Start();
    // The first file is opened twice, at the start and at the end. The expected order First,
    // Second, Third shows that new names are appended and that a repeated one keeps its place
    // without a second entry.
    for (const QString& Name : {First, Second, Third, First}) {
        OpenThroughDialog(Name);
    }
    EXPECT_EQ(Form->RecentFiles(), (QStringList{First, Second, Third}));
    QListWidget* Pane = Form->Ribbon()->ApplicationMenu()->RecentDocuments();
    ASSERT_EQ(Pane->count(), 3);
    EXPECT_EQ(Pane->item(1)->text(), u"Zweite.qvbx");
    Stop();

    ASSERT_TRUE(QFile::remove(Second));
    Start();
    // The deleted file is dropped while the list is read at start, so Third moves from index 2 to
    // index 1, which is the entry clicked next. Clicking it does not reorder the list.
    EXPECT_EQ(Form->RecentFiles(), (QStringList{First, Third}));
    AppInput::ClickRecentFile(*Form, 1);
    EXPECT_EQ(CurrentFileName(), Third);
    EXPECT_EQ(Form->RecentFiles(), (QStringList{First, Third}));
}

TEST_F(MainForm, ARecentFileThatNoLongerOpensShowsTheLoadMessageAndLeavesTheList) {
    const QString Current = MakeFile(QStringLiteral("Aktuell.qvb7"), 1);
    const QString Gone = MakeFile(QStringLiteral("Weg.qvbx"), 2);
    Start();
    OpenThroughDialog(Gone);
    OpenThroughDialog(Current);
    // The project shown before lets go of its file once the events of the switch have run; Windows
    // deletes no file that is still open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::remove(Gone); }, 5000));
    // The oldest entry comes first, so index 0 is the deleted file. Its entry goes because the
    // file is no longer there; a file that exists but fails to load keeps its entry, as a later
    // test shows.
    AppInput::ClickRecentFile(*Form, 0);
    ASSERT_EQ(Shown->Errors.size(), 1);
    EXPECT_TRUE(Shown->Errors.at(0).startsWith(LoadFailed(Gone)));
    EXPECT_EQ(CurrentFileName(), Current);
    EXPECT_EQ(Form->RecentFiles(), QStringList{Current});
}

TEST_F(MainForm, TheSaveQuestionSavesOnYesAndLeavesTheFileOnNo) {
    const QString First = MakeFile(QStringLiteral("Erste.qvb7"), 1);
    const QString Second = MakeFile(QStringLiteral("Zweite.qvb7"), 2);
    for (const bool Yes : {true, false}) {
        // Read before the window holds the file, which Windows keeps from other readers.
        const QByteArray Before = Bytes(First);
        Start({First});
        // The new description makes a save visible in the bytes. The modified flag is set as well,
        // because the save question and the Save command depend on it.
        CurrentProject()->SetDescription(QStringLiteral("Geändert"));
        CurrentProject()->SetModified(true);
        EXPECT_TRUE(Form->SaveFileCommand->isEnabled());
        Prompts->Answers.push_back(Yes);
        OpenThroughDialog(Second);
        EXPECT_EQ(Shown->Questions, QStringList{SaveQuestion});
        EXPECT_EQ(CurrentFileName(), Second);
        // On Yes the bytes must differ, on No they must be equal. The second round reads Before
        // again, so it compares with the file as the first round saved it and not with the sample
        // as first written.
        EXPECT_EQ(Bytes(First) != Before, Yes);
        Stop();
    }
}

TEST_F(MainForm, YesSavesEvenWhenTheOpenDialogIsThenCancelled) {
    const QString Name = MakeFile(QStringLiteral("Klasse.qvb7"));
    Start({Name});
    CurrentProject()->SetModified(true);
    Prompts->Answers.push_back(true);
    // The question comes before the dialog, and Yes saves at once. Cancelling the dialog, for
    // which no name is queued, therefore leaves the same file open but no longer modified.
    AppInput::Press(*Form, Qt::CTRL | Qt::Key_O);
    EXPECT_EQ(Shown->Questions, QStringList{SaveQuestion});
    EXPECT_EQ(Shown->OpenTitles, QStringList{QStringLiteral("Datei öffnen")});
    EXPECT_FALSE(CurrentProject()->Modified());
    EXPECT_FALSE(Form->SaveFileCommand->isEnabled());
    EXPECT_EQ(CurrentFileName(), Name);
}

// A save that was wanted and failed stops the opening and the closing: nothing modified is dropped.
TEST_F(MainForm, AFailedSaveAfterYesStopsOpeningAndClosing) {
    const QString Name = MakeFile(QStringLiteral("Klasse.qvb7"));
    const QString Other = MakeFile(QStringLiteral("Andere.qvb7"), 2);
    Start({Name});
    // The path uses the regular file Klasse.qvb7 as a folder. No such folder can be made, whatever
    // rights the user has, so every save under this name fails.
    CurrentProject()->SetFileName(Path(QStringLiteral("Klasse.qvb7/Unterordner/Klasse.qvb7")));
    CurrentProject()->SetModified(true);
    Prompts->Answers.push_back(true);
    OpenThroughDialog(Other);
    // The dialog must not even appear after the failed save. Otherwise the user could choose
    // another file and lose the changes.
    EXPECT_TRUE(Shown->OpenTitles.isEmpty());
    EXPECT_TRUE(CurrentProject()->Modified());
    ASSERT_EQ(Shown->Errors.size(), 1);
    EXPECT_TRUE(Shown->Errors.at(0).startsWith(u"Fehler beim Speichern der Datei.\r\n"));

    // Closing follows the same rule: Yes with a failing save keeps the window open. Only the No
    // that follows lets it close without saving.
    Prompts->Answers.push_back(true);
    EXPECT_FALSE(Form->close());
    EXPECT_TRUE(Form->isVisible());
    Prompts->Answers.push_back(false);
    EXPECT_TRUE(Form->close());
}

TEST_F(MainForm, SaveAsWritesAnotherKindAndTheWindowFollowsTheNewName) {
    const QString Name = MakeFile(QStringLiteral("Klasse.qvb7"));
    Start({Name});
    const QString Encrypted = Path(QStringLiteral("Kopie.qvbx"));
    // The name is given without an ending and arrives as Kopie.qvbx, so Save As adds the suffix of
    // the encrypted kind itself.
    Prompts->SaveFileNames.push_back(Path(QStringLiteral("Kopie")));
    AppInput::Press(*Form, Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    ASSERT_TRUE(Shown->Errors.isEmpty()) << Shown->Errors.join(u'\n').toStdString();
    EXPECT_EQ(Shown->LastSave.Title, u"Datei speichern unter");
    EXPECT_EQ(Shown->LastSave.FileName, Name);
    EXPECT_EQ(
        QtFileFilters(Shown->LastSave.Filter),
        (QStringList{QStringLiteral("MyAlbatros-Dateien (*.qvbx)"), QStringLiteral("Alle Dateien (*.*)")}));
    EXPECT_EQ(CurrentFileName(), Encrypted);
    EXPECT_EQ(Form->StatusText->text(), QDir::toNativeSeparators(Encrypted));
    EXPECT_TRUE(CurrentProject()->HoldsExclusiveLock());
    // The window holds the encrypted copy exclusively, so it has to let go before the next Start
    // can read the file back from disk.
    Stop();

    Start({Encrypted});
    ASSERT_EQ(CurrentFileName(), Encrypted);
    EXPECT_EQ(CurrentProject()->Students()->Count(), 4);
}

TEST_F(MainForm, SaveAsRefusesAKindItCannotWriteAndKeepsNameAndModifiedFlag) {
    const QString Name = MakeFile(QStringLiteral("Klasse.qvb7"));
    Start({Name});
    CurrentProject()->SetModified(true);
    Prompts->SaveFileNames.push_back(Path(QStringLiteral("Klasse.txt")));
    AppInput::Press(*Form, Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    EXPECT_EQ(Shown->Errors,
              QStringList{AboutFile(
                  QStringLiteral(
                      "Fehler beim Speichern der Datei.\r\nDer Dateityp \"txt\" wird nicht unterstützt."),
                  Path(QStringLiteral("Klasse.txt")))});
    // The kind is judged by the ending before anything is written, so a refusal leaves no empty or
    // partial file behind.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Klasse.txt"))));
    EXPECT_EQ(CurrentFileName(), Name);
    EXPECT_TRUE(CurrentProject()->Modified());
}

TEST_F(MainForm, AFailedSaveKeepsTheModifiedFlagAndTheOldFile) {
    const QString Folder = Path(QStringLiteral("Schreibgeschützt"));
    ASSERT_TRUE(QDir().mkpath(Folder));
    const QString Name = MakeFile(QStringLiteral("Schreibgeschützt/Klasse.qvb7"));
    const QByteArray Before = Bytes(Name);
    Start({Name});
    CurrentProject()->SetDescription(QStringLiteral("Geändert"));
    CurrentProject()->SetModified(true);
    QFile::setPermissions(Folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Measured while write permission is withdrawn. It is still true for users such as root, whom
    // the permission does not bind; the save would then succeed and the checks below would not
    // apply.
    const bool FolderWritable = QFileInfo(Folder).isWritable();
    AppInput::Press(*Form, Qt::CTRL | Qt::Key_S);
    // Permission is given back before the skip and the assertions, since either may leave the test
    // early and a read-only folder would hinder the removal of its contents.
    QFile::setPermissions(Folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (FolderWritable) {
        GTEST_SKIP() << "the folder stays writable for this user";
    }
    ASSERT_EQ(Shown->Errors.size(), 1);
    EXPECT_TRUE(Shown->Errors.at(0).startsWith(u"Fehler beim Speichern der Datei.\r\n"));
    EXPECT_TRUE(CurrentProject()->Modified());
    EXPECT_TRUE(Form->SaveFileCommand->isEnabled());
    EXPECT_EQ(CurrentFileName(), Name);
    // Windows lets no reader into the file the window holds: read once it has let go.
    Stop();
    EXPECT_EQ(Bytes(Name), Before);
}

// Root may write into a read-only folder; a folder that cannot be made fails for everyone.
TEST_F(MainForm, AFailedSaveAsKeepsTheNameTheModifiedFlagAndTheOldFile) {
    const QString Name = MakeFile(QStringLiteral("Klasse.qvb7"));
    const QByteArray Before = Bytes(Name);
    Start({Name});
    CurrentProject()->SetDescription(QStringLiteral("Geändert"));
    CurrentProject()->SetModified(true);
    // Again a regular file stands where a folder would be needed, this time in the name typed into
    // the dialog. The project must keep its old name and not take the one that failed.
    Prompts->SaveFileNames.push_back(Path(QStringLiteral("Klasse.qvb7/Kopie.qvbx")));
    AppInput::Press(*Form, Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    ASSERT_EQ(Shown->Errors.size(), 1);
    EXPECT_TRUE(Shown->Errors.at(0).startsWith(u"Fehler beim Speichern der Datei.\r\n"));
    EXPECT_TRUE(CurrentProject()->Modified());
    EXPECT_EQ(CurrentFileName(), Name);
    EXPECT_EQ(Form->StatusText->text(), QDir::toNativeSeparators(Name));
    // Windows lets no reader into the file the window holds: read once it has let go.
    Stop();
    EXPECT_EQ(Bytes(Name), Before);
}

TEST_F(MainForm, ChoosingTheShownViewDoesNotRecreateItButAnOpenDoes) {
    const QString Name = MakeFile(QStringLiteral("Klasse.qvb7"));
    Start();
    TWelcomeView* Before = Welcome();
    // A dynamic property marks this very object. Comparing pointers would prove less, because a
    // new view may be allocated at the address of the old one.
    Before->setProperty("Marke", true);
    AppInput::ClickRibbon(*Form, Form->WelcomeViewCommand);
    EXPECT_TRUE(Welcome()->property("Marke").toBool());
    OpenThroughDialog(Name);
    ASSERT_NE(Welcome(), nullptr);
    EXPECT_FALSE(Welcome()->property("Marke").toBool());
    EXPECT_TRUE(Welcome()->StudentsText()->isVisibleTo(Welcome()));
}

TEST_F(MainForm, ADamagedOptionsFileLeavesTheDefaults) {
    const QString Options = ProgramFolders().OptionsFileName();
    QDir().mkpath(QFileInfo(Options).absolutePath());
    QFile File(Options);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    // The XML breaks off in the middle of a tag, so parsing fails for certain. Start must swallow
    // that without a message and go on with the defaults.
    File.write("<?xml version=\"1.0\"?><MyAlbatrosOptions><Rechtschreibung");
    File.close();
    Start();
    EXPECT_TRUE(MyAlbatrosOptions().RechtschreibungAktiv());
    EXPECT_TRUE(Shown->Errors.isEmpty());
    Stop();
    // Closing writes the options again, so the next start reads a whole file.
    EXPECT_NO_THROW(MyAlbatrosOptions().LoadFromFile(TKestrelDataStorageFormat::dsfXml));
    // Removes what closing the window wrote, so that tests after this one do not start with these
    // options.
    QFile::remove(Options);
}

TEST_F(MainForm, AnOptionsFileThatCannotBeWrittenShowsOneMessageAtTheEnd) {
    TMyAlbatrosOptions& Options = MyAlbatrosOptions();
    const QString OldName = Options.FileName();
    const QString Blocker = MakeFile(QStringLiteral("Klasse.qvb7"));
    // The sample file is used as a folder, so the options cannot be written. The options object
    // outlives the window, which is why its name can be set before Start and put back after Stop.
    Options.SetFileName(Blocker + QStringLiteral("/MyAlbatros.opt"));
    Start();
    Stop();
    // Restored before the assertion, because a failing ASSERT returns at once and would leave the
    // unusable name to later tests.
    Options.SetFileName(OldName);
    ASSERT_EQ(Shown->Errors.size(), 1);
    EXPECT_TRUE(Shown->Errors.at(0).startsWith(u"Die Einstellungen konnten nicht gespeichert werden.\r\n"));
}

// A stored count beyond the stored names reads empty names, which are skipped.
TEST_F(MainForm, RecentFilesSkipMissingAndRepeatedEntries) {
    const QString Name = MakeFile(QStringLiteral("Klasse.qvb7"));
    ASSERT_NE(StorageModule(), nullptr);
    TKestrelStorage& Store = StorageModule()->Storage();
    {
        // Of the five entries announced, File0 is valid, File1 repeats it, File2 names a missing
        // file, and File3 and File4 were not written and read as empty. One remains, and closing
        // writes the count back as 1.
        Store.WriteInteger(QStringLiteral("MRU"), QStringLiteral("Count"), 5);
        Store.WriteString(QStringLiteral("MRU"), QStringLiteral("File0"), Name);
        Store.WriteString(QStringLiteral("MRU"), QStringLiteral("File1"), Name);
        Store.WriteString(QStringLiteral("MRU"), QStringLiteral("File2"), Path(QStringLiteral("Fehlt.qvb7")));
    }
    Start();
    EXPECT_EQ(Form->RecentFiles(), QStringList{Name});
    Stop();
    EXPECT_EQ(Store.ReadInteger(QStringLiteral("MRU"), QStringLiteral("Count"), -1), 1);
}

// Stands in for the students and subjects views: records what the main window sends it.
class TRecordingView : public TBaseView {
public:
    using TBaseView::TBaseView;
    QStringList Calls;

    void GotoFirst() override { Calls << QStringLiteral("GotoFirst"); }
    void GotoPrev() override { Calls << QStringLiteral("GotoPrev"); }
    void GotoNext() override { Calls << QStringLiteral("GotoNext"); }
    void GotoLast() override { Calls << QStringLiteral("GotoLast"); }
    void ExportToExcel() override { Calls << QStringLiteral("ExportToExcel"); }
    void EditZeugnisbeurteilungen() override { Calls << QStringLiteral("EditZeugnisbeurteilungen"); }
    void UpdateFilter(int GradeType) override { Calls << QStringLiteral("UpdateFilter %1").arg(GradeType); }
};

TEST_F(MainForm, CommandsReachTheEmbeddedFormAndTheLiveViews) {
    Start();
    // Replaces the embedded welcome view. The four navigation commands go to whatever form is
    // embedded, while the commands further down look for the registered live views.
    Form->FormContainer->CreateEmbeddedForm(TKestrelFormClass::Of<TRecordingView>(), false, true);
    auto* Embedded = dynamic_cast<TRecordingView*>(Form->FormContainer->EmbeddedForm());
    ASSERT_NE(Embedded, nullptr);
    Form->GotoFirst();
    Form->GotoPrev();
    Form->GotoNext();
    Form->GotoLast();
    EXPECT_EQ(Embedded->Calls, (QStringList{QStringLiteral("GotoFirst"), QStringLiteral("GotoPrev"),
                                            QStringLiteral("GotoNext"), QStringLiteral("GotoLast")}));

    TRecordingView Students;
    TRecordingView Subjects;
    // The filter goes to the subjects view only; the other two commands prefer the students view.
    Form->GradeTypeFilterCombo->ComboBox()->setCurrentIndex(2);
    SetLiveView(TMyAlbatrosViews::viewSubjects, &Subjects);
    // Index 3 arrives as grade type 2, the combo box index less one. The change to index 2 before
    // it reached nobody, because no subjects view was registered yet, so just one UpdateFilter is
    // recorded.
    Form->GradeTypeFilterCombo->ComboBox()->setCurrentIndex(3);
    Form->EditZeugnisbeurteilungen();
    SetLiveView(TMyAlbatrosViews::viewStudents, &Students);
    // The same command as two steps earlier now goes to the students view, although the subjects
    // view is still registered. Each view therefore records it once.
    Form->EditZeugnisbeurteilungen();
    Form->ExportToExcel();
    // Both views are local objects. They are unregistered before the test ends, because the window
    // outlives them and would otherwise hold dangling pointers.
    SetLiveView(TMyAlbatrosViews::viewStudents, nullptr);
    SetLiveView(TMyAlbatrosViews::viewSubjects, nullptr);
    EXPECT_EQ(Subjects.Calls,
              (QStringList{QStringLiteral("UpdateFilter 2"), QStringLiteral("EditZeugnisbeurteilungen")}));
    EXPECT_EQ(Students.Calls,
              (QStringList{QStringLiteral("EditZeugnisbeurteilungen"), QStringLiteral("ExportToExcel")}));
}

TEST_F(MainForm, ClosingAsksTheSaveQuestionAndYesSavesBeforeTheWindowCloses) {
    const QString Name = MakeFile(QStringLiteral("Klasse.qvb7"));
    const QByteArray Before = Bytes(Name);
    Start({Name});
    CurrentProject()->SetDescription(QStringLiteral("Geändert"));
    CurrentProject()->SetModified(true);
    Prompts->Answers.push_back(true);
    // close() returns true only when the window accepts the close event, so the save asked for by
    // Yes has already gone through at that point.
    EXPECT_TRUE(Form->close());
    EXPECT_EQ(Shown->Questions, QStringList{SaveQuestion});
    EXPECT_NE(Bytes(Name), Before);
}

// The input alternates description and pattern, separated by "|". A description that already names
// its pattern is kept as it is, "Bilder|*.png;*.jpg" becomes "Bilder (*.png *.jpg)" with spaces
// for semicolons, and a description without a pattern gives no entry.
TEST(QtFileFilters, TurnsTheProgramsFilterFormIntoQtsEntries) {
    const struct {
        const char* Filter;
        QStringList Expected;
    } Cases[] = {
        {"Excel-Format (*.xls)|*.xls|HTML-Format (*.html)|*.html",
         {QStringLiteral("Excel-Format (*.xls)"), QStringLiteral("HTML-Format (*.html)")}},
        {"Bilder|*.png;*.jpg", {QStringLiteral("Bilder (*.png *.jpg)")}},
        {"Ohne Muster", {}},
        {"", {}},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(QtFileFilters(QString::fromUtf8(Case.Filter)), Case.Expected) << Case.Filter;
    }
}

}  // namespace

// The splash window stays on top: a question at start-up must not sit beneath it.
TEST_F(MainForm, StartingWithAProtectedOrAHeldFileAsksInFrontOfTheSplash) {
    const QString Protected = MakeFile(QStringLiteral("Geschuetzt.qvb7"), 3, QStringLiteral("Star"));
    StartPasswords.push_back(QStringLiteral("Star"));
    Start({Protected});
    EXPECT_EQ(Shown->PasswordQuestions, 1);
    EXPECT_EQ(Shown->PromptsUnderTheSplash, 0);
    EXPECT_EQ(CurrentFileName(), Protected);
    Stop();

    const QString Held = MakeFile(QStringLiteral("Gesperrt.qvbx"), 2);
    // Lives until the end of the test, so the file stays held during the whole start that follows.
    // The error message, like the password question above, must not appear beneath the splash.
    const TKestrelFileStream Elsewhere(Held, TKestrelFileOpenMode::fomOpenRead,
                                       TKestrelFileAccessMode::famShareExclusive);
    Start({Held});
    ASSERT_EQ(Shown->Errors.size(), 1);
    EXPECT_EQ(Shown->PromptsUnderTheSplash, 0);
}

TEST(SplashScreen, ItsTimerRunsFromTheFirstShowAndAModalWindowClosesIt) {
    // QPointer turns null if the window deletes itself on closing. The later checks and the delete
    // thus work whether it was hidden or destroyed.
    QPointer<TSplashScreenWindow> Splash = new TSplashScreenWindow;
    Splash->show();
    EXPECT_TRUE(Splash->Timer().isActive());
    bool SplashGone = false;
    // information() blocks in its own event loop, and this zero timer fires inside it. It is the
    // one moment to see the splash while a modal window is open, and accepting the box is what
    // lets information() return.
    QTimer::singleShot(0, [&] {
        SplashGone = !Splash || !Splash->isVisible();
        if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            Box->accept();
        }
    });
    QMessageBox::information(nullptr, QStringLiteral("MyAlbatros"),
                             QStringLiteral("Die Datei ist gesperrt."));
    EXPECT_TRUE(SplashGone);
    delete Splash.data();
}

// What the window keeps of its placement under Key.
QList<int> StoredPlacement(const QString& Key) {
    QList<int> Values;
    // The order of the names fixes the positions in the result: index 0 is the left edge and index
    // 1 the top. An entry that is missing from the store reads as -1.
    for (const char* Name : {"FormLeft", "FormTop", "FormRight", "FormBottom", "FormState"}) {
        Values << StorageModule()->Storage().ReadInteger(Key, QString::fromLatin1(Name), -1);
    }
    return Values;
}

TEST_F(MainForm, TenStartsAndStopsLeaveThePlacementAsItWas) {
    Start();
    Form->setGeometry(QRect(130, 90, 1400, 900));
    Stop();
    const QList<int> First = StoredPlacement(QStringLiteral("AppForm"));
    // Guards against comparing ten runs of missing entries, which would all read -1 and match.
    ASSERT_NE(First[0], -1);
    // Ten rounds make a small drift add up. If the frame's corner were stored but restored as that
    // of the inner area, a border of 8 pixels would shift the window by 80.
    for (int Run = 0; Run < 10; ++Run) {
        Start();
        // The frame's size is known only once the window system has shown the window, and
        // frameGeometry needs it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        EXPECT_EQ(Form->frameGeometry().topLeft(), QPoint(First[0], First[1])) << Run;
        Stop();
        EXPECT_EQ(StoredPlacement(QStringLiteral("AppForm")), First) << Run;
    }
}

TEST_F(MainForm, TheMinimumSizeHoldsInEveryView) {
    Start({MakeFile(QStringLiteral("Klein.qvb7"))});
    for (QAction* Show : {Form->WelcomeViewCommand, Form->StudentsViewCommand, Form->SubjectsViewCommand}) {
        AppInput::ClickRibbon(*Form, Show);
        QApplication::processEvents();
        // Asks for less than the minimum, and Qt enlarges the request to the minimum size. The
        // checks use "at least", because a view may itself need more than 1280 by 800.
        Form->resize(1000, 600);
        QApplication::processEvents();
        EXPECT_GE(Form->width(), 1280);
        EXPECT_GE(Form->height(), 800);
        EXPECT_GE(Form->minimumWidth(), 1280);
        EXPECT_GE(Form->minimumHeight(), 800);
    }
}

// The recent list: the open file's entry does nothing and stays, a file that is there but does not
// open keeps its entry, Save As enters the new name.
TEST_F(MainForm, TheRecentListKeepsValidEntriesAndTakesSaveAs) {
    const QString Current = MakeFile(QStringLiteral("Aktuell.qvb7"), 1);
    const QString Held = MakeFile(QStringLiteral("Spaeter.qvbx"), 2);
    Start();
    OpenThroughDialog(Held);
    OpenThroughDialog(Current);
    ASSERT_EQ(Form->RecentFiles(), (QStringList{Held, Current}));
    // Index 1 is the file already open. Loading it again would be pointless, so neither an error
    // nor a save question may appear.
    AppInput::ClickRecentFile(*Form, 1);
    EXPECT_EQ(Shown->Errors, QStringList());
    EXPECT_TRUE(Shown->Questions.isEmpty());
    EXPECT_EQ(CurrentFileName(), Current);
    // Damaged since: it fails, and keeps its entry (written once the project shown before has let go
    // of it, which Windows waits for).
    {
        // The file object is local to this block, so its destructor writes and closes the file
        // before the click tries to load it.
        QFile File(Held);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return File.open(QIODevice::WriteOnly | QIODevice::Truncate); }, 5000));
        File.write("beschädigt");
    }
    // The file is there but holds no valid data. It reports an error yet keeps its entry, unlike
    // the deleted file in the earlier test.
    AppInput::ClickRecentFile(*Form, 0);
    EXPECT_EQ(Shown->Errors.size(), 1);
    EXPECT_EQ(CurrentFileName(), Current);
    EXPECT_EQ(Form->RecentFiles(), (QStringList{Held, Current}));

    const QString Copy = Path(QStringLiteral("Kopie.qvb7"));
    Prompts->SaveFileNames.push_back(Copy);
    AppInput::Press(*Form, Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    ASSERT_EQ(CurrentFileName(), Copy);
    // The name from Save As is appended as a new entry, and the entry of the file it was copied
    // from stays.
    EXPECT_EQ(Form->RecentFiles(), (QStringList{Held, Current, Copy}));
}

// The session's query before logoff asks the save question once; its answer holds for the closing.
TEST_F(MainForm, TheSessionsEndAsksTheSaveQuestionOnceOrKeepsARecoveryCopy) {
    Start({MakeFile(QStringLiteral("Sitzung.qvb7"))});
    CurrentProject()->SetModified(true);
    Prompts->SaveAnswers = {TSaveAnswer::saCancel};
    // Cancel refuses the session's end and must leave no answer behind. The flag is false again,
    // and the next query asks anew.
    EXPECT_FALSE(Form->ShutdownQuery(true));
    EXPECT_FALSE(Form->IsShutdownQuery());
    Prompts->SaveAnswers = {TSaveAnswer::saDiscard};
    EXPECT_TRUE(Form->ShutdownQuery(true));
    EXPECT_TRUE(Form->ShutdownQuery(true));
    EXPECT_TRUE(Form->close());
    // One question ended in Cancel and one in Discard. The repeated query and the closing reuse
    // the Discard, so neither adds a third.
    EXPECT_EQ(Shown->Questions.size(), 2);
}
