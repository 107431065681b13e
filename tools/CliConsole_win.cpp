/*
 * Reads a secret from the Windows console with the echo switched off and the old mode put back,
 * and sets both output streams to unchanged UTF-8 bytes.
 */
#include "CliConsole.h"

#include <cstdio>
#include <cwchar>

#include <windows.h>

#include <fcntl.h>
#include <io.h>

std::optional<QString> ReadSecretFromTerminal(const QString& APrompt) {
    const HANDLE Input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD OldMode = 0;
    if (Input == INVALID_HANDLE_VALUE || !GetConsoleMode(Input, &OldMode)) {
        return std::nullopt;  // not a console
    }
    std::fputws(reinterpret_cast<const wchar_t*>(APrompt.utf16()), stderr);
    std::fflush(stderr);
    // Line mode is forced on, so ReadConsoleW delivers characters after Enter and not at each key.
    SetConsoleMode(Input, (OldMode | ENABLE_LINE_INPUT) & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    QString Line;
    bool Complete = false;
    for (;;) {
        wchar_t C = 0;
        DWORD Read = 0;
        if (!ReadConsoleW(Input, &C, 1, &Read, nullptr) || Read == 0) {
            break;
        }
        if (C == L'\n') {
            Complete = true;
            break;
        }
        // Enter arrives as CR LF: the CR is dropped here, the LF ends the loop.
        if (C != L'\r') {
            Line += QChar(static_cast<char16_t>(C));
        }
    }
    SetConsoleMode(Input, OldMode);
    // The silent Enter moved no cursor, so the line break is written here.
    std::fputws(L"\n", stderr);
    if (!Complete) {
        return std::nullopt;
    }
    return Line;
}

void UseUtf8StandardStreams() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // Fails harmlessly where no console is attached.
    SetConsoleOutputCP(CP_UTF8);
}
