#include "CliConsole.h"

#include <termios.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <string>

namespace {

// The terminal's settings before the echo went off, put back when the secret is read or the tool is
// interrupted meanwhile.
termios SavedSettings;
volatile sig_atomic_t EchoOff = 0;

void RestoreEcho() {
    if (EchoOff) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &SavedSettings);
        EchoOff = 0;
    }
}

extern "C" void RestoreAndRaise(int Signal) {
    RestoreEcho();
    std::signal(Signal, SIG_DFL);
    std::raise(Signal);
}

}  // namespace

std::optional<QString> ReadSecretFromTerminal(const QString& APrompt) {
    if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &SavedSettings) != 0) {
        return std::nullopt;
    }
    termios Silent = SavedSettings;
    Silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    Silent.c_lflag |= ECHONL;
    const auto OldInt = std::signal(SIGINT, RestoreAndRaise);
    const auto OldTerm = std::signal(SIGTERM, RestoreAndRaise);
    // The echo goes off before the prompt shows: the flush drops only what was typed before the
    // question, never an answer typed right after it.
    EchoOff = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &Silent) == 0 ? 1 : 0;
    std::fputs(APrompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    std::string Line;
    bool Complete = false;
    for (char C; ::read(STDIN_FILENO, &C, 1) == 1;) {
        if (C == '\n') {
            Complete = true;
            break;
        }
        Line += C;
    }
    RestoreEcho();
    std::signal(SIGINT, OldInt);
    std::signal(SIGTERM, OldTerm);
    if (!Complete) {
        return std::nullopt;
    }
    QString Secret = QString::fromLocal8Bit(Line.data(), static_cast<qsizetype>(Line.size()));
    std::fill(Line.begin(), Line.end(), '\0');
    return Secret;
}

// The streams write bytes as they are; terminals take UTF-8.
void UseUtf8StandardStreams() {}
