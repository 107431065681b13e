/*
 * Starts the built tool, hands it all of its standard input at once, waits up to two minutes and
 * returns the exit code with both output streams decoded as UTF-8.
 */
#pragma once

// Runs the command-line tool as a program, for the tests of its commands.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

struct TRun {
    int ExitCode;
    QString Out;
    QString Err;
};

inline TRun RunCli(const QStringList& Args, const QByteArray& Input = QByteArray()) {
    QProcess Cli;
    Cli.start(QStringLiteral(MYALBATROS_CLI), Args);
    Cli.write(Input);
    Cli.closeWriteChannel();
    EXPECT_TRUE(Cli.waitForFinished(120000)) << Args.join(' ').toStdString();
    // A crash gives -1, which matches none of the tool's own codes 0, 1 and 2.
    return {Cli.exitStatus() == QProcess::NormalExit ? Cli.exitCode() : -1,
            QString::fromUtf8(Cli.readAllStandardOutput()), QString::fromUtf8(Cli.readAllStandardError())};
}
