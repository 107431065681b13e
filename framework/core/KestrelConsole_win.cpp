#include "KestrelConsole.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

void KestrelUseUtf8StandardStreams() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // Fails harmlessly where no console is attached.
    SetConsoleOutputCP(CP_UTF8);
}
