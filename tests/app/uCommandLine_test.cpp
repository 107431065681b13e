/*
 * Checks how command lines are sorted into a normal start, help, version or a wrong call, first
 * in-process and then against the built program. The first test passes argument lists straight to
 * the check and compares the action and the German message. The second starts the real executable
 * with no display and compares exit code, standard output and standard error. Both are
 * table-driven, so a new case is one more row.
 */
#include "uCommandLine.h"

#include <gtest/gtest.h>

#include <QProcess>

using uCommandLine::TAction;

TEST(uCommandLine, TellsStartHelpVersionAndWrongCallsApart) {
    // An unknown option wins over a help request after it: "-x --help" is a wrong call naming
    // "-x". "-reverse" takes no value, so "-reverse=1" counts as unknown, while a lone "-" passes
    // as an ordinary argument.
    const struct {
        QStringList Args;
        TAction Action;
        const char* Message;
    } Cases[] = {
        {{}, TAction::Start, ""},
        {{"Lehrer.qvb7"}, TAction::Start, ""},
        {{"-"}, TAction::Start, ""},
        {{"--screenshot", "bild.png", "Lehrer.qvb7"}, TAction::Start, ""},
        {{"--quit-after-show", "--test-edit"}, TAction::Start, ""},
        // The application object's own options, with one dash or two, the value apart or after "=".
        {{"-platform", "offscreen", "--style", "fusion", "-style=fusion", "-reverse"}, TAction::Start, ""},
        {{"-h"}, TAction::Help, ""},
        {{"Lehrer.qvb7", "--help"}, TAction::Help, ""},
        {{"--version"}, TAction::Version, ""},
        {{"--hilfe"}, TAction::WrongCall, "Unbekannte Option \"--hilfe\"."},
        {{"-x", "--help"}, TAction::WrongCall, "Unbekannte Option \"-x\"."},
        {{"-reverse=1"}, TAction::WrongCall, "Unbekannte Option \"-reverse=1\"."},
        {{"--screenshot"}, TAction::WrongCall, "Die Option \"--screenshot\" braucht einen Wert."},
        {{"Lehrer.qvb7", "-platform"}, TAction::WrongCall, "Die Option \"-platform\" braucht einen Wert."},
    };
    for (const auto& Case : Cases) {
        // The program name goes first because the checked list has the shape of argv.
        const uCommandLine::TCheck Check = uCommandLine::Check(QStringList{"myalbatros"} + Case.Args);
        EXPECT_EQ(Check.Action, Case.Action) << Case.Args.join(' ').toStdString();
        EXPECT_EQ(Check.Message, QString::fromUtf8(Case.Message)) << Case.Args.join(' ').toStdString();
    }
}

// Without any display the program still answers: nothing before the check may need one.
TEST(uCommandLine, TheProgramAnswersWithoutADisplay) {
    const struct {
        QStringList Args;
        int ExitCode;
        const char* Out;
        const char* Err;
    } Cases[] = {
        {{"--help"}, 0, "Aufruf: myalbatros [OPTIONEN] [DATEI]\n", ""},
        {{"--version"}, 0, "myalbatros 7.", ""},
        {{"--gibtsnicht"}, 2, "", "Unbekannte Option \"--gibtsnicht\".\n\nAufruf: myalbatros"},
    };
    for (const auto& Case : Cases) {
        QProcess Program;
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.remove(QStringLiteral("DISPLAY"));
        Environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // Without DISPLAY the xcb platform cannot come up, so a program creating its GUI
        // application before the check would abort here instead of answering.
        Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        Program.setProcessEnvironment(Environment);
        Program.start(QStringLiteral(MYALBATROS_PROGRAM), Case.Args);
        ASSERT_TRUE(Program.waitForFinished(30000));
        // Windows ends the lines of a program's text output with CR LF.
        const QString Out = QString::fromLocal8Bit(Program.readAllStandardOutput())
                                .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QString Err = QString::fromLocal8Bit(Program.readAllStandardError())
                                .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // The exit code means something only after a normal exit, so a crash is reported by its
        // own line.
        EXPECT_EQ(Program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(Program.exitCode(), Case.ExitCode) << Err.toStdString();
        // An empty expectation means nothing at all on that stream.
        EXPECT_EQ(Out.left(qstrlen(Case.Out)), QString::fromUtf8(Case.Out)) << Out.toStdString();
        // Only the beginning is compared: "myalbatros 7." takes 13 characters and leaves the rest
        // of the version open. The length is counted in bytes, which matches characters as long as
        // the expectations are plain ASCII.
        EXPECT_EQ(Err.left(qstrlen(Case.Err)), QString::fromUtf8(Case.Err)) << Err.toStdString();
        // An empty expectation cuts the output to nothing and would match anything above, hence
        // this separate test for emptiness.
        EXPECT_EQ(Out.isEmpty(), *Case.Out == '\0') << Out.toStdString();
        EXPECT_EQ(Err.isEmpty(), *Case.Err == '\0') << Err.toStdString();
    }
}
