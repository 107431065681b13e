#pragma once

// What a window benchmark runs in: the offscreen platform, and settings and data in a temporary
// folder of the run's own, so that a run neither reads nor changes the user's.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TBenchEnvironment {
public:
    TBenchEnvironment() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", FilePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("MYALBATROS_DATA_DIR", FilePath(QStringLiteral("data")).toLocal8Bit());
    }

    // A file of the run's folder.
    QString FilePath(const QString& Name) const { return FDir.filePath(Name); }

private:
    QTemporaryDir FDir;
};

// The run's application: made at the first call (the environment must be set up before) and ended
// by KESTREL_WINDOW_BENCHMARK_MAIN before the program's own end. A static application would outlive
// Qt's own statics and crash the program's exit.
inline std::unique_ptr<QApplication>& BenchApplicationSlot() {
    static std::unique_ptr<QApplication> Instance;
    return Instance;
}

inline QApplication& BenchApplication(const char* ProgramName) {
    static std::string Program = ProgramName;
    static int Argc = 1;
    static char* Argv[] = {Program.data(), nullptr};
    std::unique_ptr<QApplication>& Slot = BenchApplicationSlot();
    if (!Slot) {
        Slot = std::make_unique<QApplication>(Argc, Argv);
    }
    return *Slot;
}

// What a benchmark built once for many (a window, its folder) and frees while the application is
// still there, last built first freed.
inline std::vector<std::function<void()>>& BenchEndActions() {
    static std::vector<std::function<void()>> Actions;
    return Actions;
}

inline void AtBenchEnd(std::function<void()> Action) {
    BenchEndActions().push_back(std::move(Action));
}

// The window benchmarks' main: runs them, frees what they kept, then ends the application.
inline int RunWindowBenchmarks(int Argc, char** Argv) {
    benchmark::Initialize(&Argc, Argv);
    if (benchmark::ReportUnrecognizedArguments(Argc, Argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    std::vector<std::function<void()>>& Actions = BenchEndActions();
    for (auto Action = Actions.rbegin(); Action != Actions.rend(); ++Action) {
        (*Action)();
    }
    Actions.clear();
    BenchApplicationSlot().reset();
    benchmark::Shutdown();
    return 0;
}

#define KESTREL_WINDOW_BENCHMARK_MAIN()         \
    int main(int Argc, char** Argv) {           \
        return RunWindowBenchmarks(Argc, Argv); \
    }
