// The program's log as a teacher's session writes it, and "Hilfe" opening it.
#include "AppTestEnv.h"

#include "uGlobals.h"
#include "uProgramLog.h"

#include <QAction>
#include <QDirIterator>
#include <QProcess>
#include <QTabBar>
#include <QToolButton>
#include <QtTest/QTest>

namespace {

// Sets an environment variable for one scope and restores it.
class TScopedVariable {
public:
    // The old value is read in the initializer list, before the body overwrites the variable.
    TScopedVariable(const char* Name, const QByteArray& Value) : FName(Name), FOld(qgetenv(Name)) {
        qputenv(Name, Value);
    }
    ~TScopedVariable() { qputenv(FName, FOld); }
    TScopedVariable(const TScopedVariable&) = delete;
    TScopedVariable& operator=(const TScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* FName;
    QByteArray FOld;
};

class MainFormLog : public MainFormTest {
protected:
    // Joins the text of each *.log file found at any depth below "state", in no set order. Without
    // a log the result is empty, so the callers' checks for expected lines fail.
    QString LogText() const {
        QString Text;
        QDirIterator Files(Path(QStringLiteral("state")), {QStringLiteral("*.log")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (Files.hasNext()) {
            QFile File(Files.next());
            EXPECT_TRUE(File.open(QIODevice::ReadOnly));
            // Each byte becomes one character: "geöffnet" is found only if the log holds ö as the
            // single byte F6. Written as UTF-8, C3 B6, it would read "Ã¶" and not match.
            Text += QString::fromLatin1(File.readAll());
        }
        return Text;
    }

    // Needs Start() first. Shortcuts reach only an active window, so it is activated before each
    // key. A failed ASSERT leaves just this helper, not the calling test.
    void Keys(Qt::Key Key, Qt::KeyboardModifiers Modifiers) {
        QApplication::setActiveWindow(Form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        QTest::keyClick(Form.get(), Key, Modifiers);
    }

    // Hidden buttons are found too, so a caller that wants to click must check visibility itself.
    QToolButton* ButtonOf(QAction* Action) const {
        for (QToolButton* Button : Form->findChildren<QToolButton*>()) {
            if (Button->defaultAction() == Action) {
                return Button;
            }
        }
        return nullptr;
    }
};

// The program itself: its start, the file it opens and its end reach the default log.
TEST_F(MainFormLog, TheProgramLogsItsStartTheOpenFileAndItsEnd) {
    const QString Name = SampleFile(QStringLiteral("Klasse.qvb7"), 4, 1);
    QProcess Program;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Sends the child's log to the folder that LogText() reads.
    Environment.insert(KestrelStateFolderVariable, Path(QStringLiteral("state")));
    Program.setProcessEnvironment(Environment);
    // The second argument lets the program end by itself; otherwise the wait below would run out
    // after 60 seconds.
    Program.start(QStringLiteral(MYALBATROS_PROGRAM), {Name, QStringLiteral("--quit-after-show")});
    ASSERT_TRUE(Program.waitForFinished(60000));
    const QString Log = LogText();
    // The start line is checked in two pieces, so the rest of the version number after "7." may
    // change.
    for (const char* Expected : {"[INFO] myalbatros 7.", " gestartet", "[INFO] Datei geöffnet: Art qvb7, ",
                                 "[INFO] myalbatros beendet"}) {
        EXPECT_TRUE(Log.contains(QString::fromUtf8(Expected))) << Expected << "\n" << Log.toStdString();
    }
}

// The system's open action is replaced by a shell script, which only a POSIX system runs.
#ifndef _WIN32
TEST_F(MainFormLog, ASessionIsLoggedWithoutSecretsAndHilfeOpensTheLog) {
    // Set before Run and destroyed after it, so the variable holds for the whole logged run.
    const TScopedVariable State("XDG_STATE_HOME", Path(QStringLiteral("state")).toLocal8Bit());
    // The system's open action is a script here that notes what it was given.
    QDir().mkpath(Path(QStringLiteral("bin")));
    const QString Opened = Path(QStringLiteral("geoeffnet.txt"));
    QFile Opener(Path(QStringLiteral("bin/xdg-open")));
    ASSERT_TRUE(Opener.open(QIODevice::WriteOnly));
    // printf adds no newline, so the note can be compared with the log's path exactly.
    Opener.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + Opened.toLocal8Bit() + "'\n");
    // Closing writes out the buffered script; Linux also refuses to run a file that is still open
    // for writing.
    Opener.close();
    Opener.setPermissions(Opener.permissions() | QFileDevice::ExeOwner);
    // The script's folder comes first, so it is found ahead of the real xdg-open.
    const TScopedVariable SearchPath("PATH",
                                     Path(QStringLiteral("bin")).toLocal8Bit() + ":" + qgetenv("PATH"));

    const QString Password = QStringLiteral("Geheim wie nie");
    const QString Name = SampleFile(QStringLiteral("Klasse.qvb7"), 4, 1, Password);
    const TProgramRun Run(QStringLiteral("myalbatros"), QStringLiteral("7.test"));
    Start();
    // Answers are queued before the key press, because the dialogs ask for them while the key is
    // handled.
    Prompts->Passwords.push_back(Password);
    Prompts->OpenFileNames.push_back(Name);
    Keys(Qt::Key_O, Qt::ControlModifier);
    ASSERT_NE(CurrentProject(), nullptr);
    QStringList Pupils;
    for (int I = 0; I < CurrentProject()->Students()->Count(); ++I) {
        Pupils << CurrentProject()->Students()->Item(I)->Vorname()
               << CurrentProject()->Students()->Item(I)->Nachname();
    }
    Prompts->SaveFileNames.push_back(Path(QStringLiteral("Kopie.qvbx")));
    Keys(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // Opening a missing file provokes the error message whose "[ERROR] Meldung: " line is expected
    // below, without the file's name.
    Prompts->OpenFileNames.push_back(Path(QStringLiteral("fehlt.qvb7")));
    Keys(Qt::Key_O, Qt::ControlModifier);
    ASSERT_FALSE(Shown->Errors.isEmpty());

    Form->Ribbon()->TabBar()->show();
    QTabBar* Tabs = Form->Ribbon()->TabBar();
    QTest::mouseClick(Tabs, Qt::LeftButton, {}, Tabs->tabRect(Tabs->count() - 1).center());
    QToolButton* OpenLog = ButtonOf(Form->OpenLogCommand);
    ASSERT_NE(OpenLog, nullptr);
    // The ampersand marks the keyboard mnemonic; it is removed from a copy, so the action keeps
    // its text.
    EXPECT_EQ(Form->OpenLogCommand->text().remove(u'&'), u"Protokoll öffnen");
    ASSERT_TRUE(OpenLog->isVisible());
    QTest::mouseClick(OpenLog, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(Opened); }, 5000));
    QFile Note(Opened);
    ASSERT_TRUE(Note.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLocal8Bit(Note.readAll()), ProgramLog::CurrentLogFile());

    const QString Log = LogText();
    for (const char* Expected : {"[INFO] myalbatros 7.test gestartet", "[INFO] Datei geöffnet: Art qvb7, ",
                                 "[INFO] Datei gespeichert: Art qvbx, ", "[ERROR] Meldung: "}) {
        EXPECT_TRUE(Log.contains(QString::fromUtf8(Expected))) << Expected << "\n" << Log.toStdString();
    }
    EXPECT_FALSE(Log.contains(Password, Qt::CaseInsensitive));
    EXPECT_FALSE(Log.contains(QStringLiteral("fehlt.qvb7")));
    // First and last names are separate entries, so either one alone in the log fails the test. An
    // empty name would fail too, since every string contains the empty one.
    for (const QString& Pupil : Pupils) {
        EXPECT_FALSE(Log.contains(Pupil)) << Pupil.toStdString();
    }
}
#endif

}  // namespace
