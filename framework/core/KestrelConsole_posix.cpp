#include "KestrelConsole.h"

// The streams write bytes as they are; terminals take UTF-8.
void KestrelUseUtf8StandardStreams() {}
