#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The program's command line, looked at before the application object exists: help and version need
// no display, and a wrong option ends the program before any window opens.
namespace uCommandLine {

enum class TAction { Start, Help, Version, WrongCall };

struct TCheck {
    TAction Action = TAction::Start;
    QString Message;  // the reason of a wrong call
};

// Checks the arguments (the program's name first) against the program's own options and those
// that the application object takes away; anything else that starts with "-" is a wrong call.
TCheck Check(const QStringList& Arguments);

// Prints the help, the version or the reason of a wrong call with the usage, and gives the exit
// code to end with; nothing when the program is to start.
std::optional<int> HandleBeforeStart(int argc, char** argv);

}  // namespace uCommandLine
