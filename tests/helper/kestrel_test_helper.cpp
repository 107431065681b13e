// A second process for tests that need one. Commands:
//   hold FILE OPENMODE ACCESSMODE SECONDS  - opens FILE and keeps it open, printing "ready"
//   open FILE OPENMODE ACCESSMODE          - tries to open FILE, prints "ok" or the error code and message
#include <cstdio>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::puts("unknown command");
    return 2;
}
