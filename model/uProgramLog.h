#pragma once

#include "KestrelFramework.h"

#include <QString>

#include <exception>

// What the program writes to its log for support: start and end, files opened and saved (kind and
// size), every error shown to the user, autosave and recovery. Never a password, a pass phrase or
// anything of a pupil: texts that may carry them pass through LogSafeText first.
namespace ProgramLog {

// How much the default log keeps; a log.config decides for itself.
enum class TLevel { Error, Warning, Info, Debug };

// "error", "warning", "info" or "debug" (any case); anything else is Info.
TLevel LevelOf(const QString& Name);

void Error(const QString& Text);
void Warning(const QString& Text);
void Info(const QString& Text);
void Debug(const QString& Text);

// The text with every quoted part ("...", '...', »...«) replaced by "...": the program's messages
// quote what came from a file or from the user (names, values, file names), never their own words.
QString LogSafeText(const QString& Text);
// An error's cause for the log: the exception's class and its safe message.
QString CauseOf(const std::exception& Error);

// The folder of the default log (the platform's state folder for the user).
QString DefaultLogFolder();
// The file of the first file sink as it is written now; "" when no file log is configured.
QString CurrentLogFile();

}  // namespace ProgramLog

// The framework for one run of a program: the log configured from "log.config" beside the program,
// else from the user's configuration folder, else the default log; the translation beside the program
// loaded when there is one. Logs the start and the end.
class TProgramRun {
public:
    TProgramRun(const QString& ProgramName, const QString& Version);
    ~TProgramRun();
    TProgramRun(const TProgramRun&) = delete;
    TProgramRun& operator=(const TProgramRun&) = delete;

private:
    TKestrelFramework FFramework;
    QString FProgramName;
};
