#pragma once

// What a window benchmark runs in: the offscreen platform, and settings and data in a temporary
// folder of the run's own, so that a run neither reads nor changes the user's.

#include <QApplication>
#include <QString>
#include <QTemporaryDir>

#include <string>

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

// The run's application, made at the first call; the environment must be set up before.
inline QApplication& BenchApplication(const char* ProgramName) {
    static std::string Program = ProgramName;
    static int Argc = 1;
    static char* Argv[] = {Program.data(), nullptr};
    static QApplication Instance(Argc, Argv);
    return Instance;
}
