// The save helper on Windows (the commands are described in myalbatros_save_helper_posix.cpp):
//   kills FOLDER COUNT  - as on Linux, but each saving child is this program again ("child FILE SEED
//                         ROUNDS ANNOUNCE"), ended by TerminateProcess: Windows has no fork, and
//                         TerminateProcess is what a crash or a killed task does to a save there.
//   full, readonly      - "unavailable": no process can mount a small or read-only file system.
#include "SaveHelperLines.h"
#include "SaveScenario.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QProcess>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>

namespace {

using namespace SaveScenario;
using namespace SaveHelperLines;

constexpr int StartTimeoutMs = 60000;

// The child's work: Rounds saves (0: until it is ended); "ready" on stderr once it is about to save.
int SaveLoop(const QString& FileName, int Seed, int Rounds, bool Announce) {
    try {
        const TProjectFileKind Kind = ProjectFileKind(FileName);
        TKestrelOwned<TMyAlbatrosProject> Project = KestrelMakeOwned<TMyAlbatrosProject>();
        GenerateSampleData(*Project, 3, static_cast<uint32_t>(Seed), 4);
        Project->SetFileName(FileName);
        std::fputs("ready\n", stderr);
        std::fflush(stderr);
        for (int Round = 0; Rounds == 0 || Round < Rounds; ++Round) {
            Project->SetDescription(QStringLiteral("Lauf %1, Runde %2").arg(Seed).arg(Round));
            if (Announce) {
                Say("next " + Sha256(Rendered(*Project, Kind)));
            }
            Project->SaveFile(QString());
        }
    } catch (const std::exception& E) {
        Say(QByteArray("error ") + E.what());
    }
    return 0;
}

// A saving child whose announcements go straight to this program's output; null when it did not start.
std::unique_ptr<QProcess> StartChild(const QString& FileName, int Seed, int Rounds, bool Announce) {
    auto Child = std::make_unique<QProcess>();
    Child->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    Child->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("child"), FileName, QString::number(Seed), QString::number(Rounds),
                  Announce ? QStringLiteral("1") : QStringLiteral("0")});
    if (!Child->waitForStarted(StartTimeoutMs)) {
        return nullptr;
    }
    while (!Child->readAllStandardError().contains("ready")) {
        if (!Child->waitForReadyRead(StartTimeoutMs)) {
            return nullptr;
        }
    }
    return Child;
}

using TClock = std::chrono::steady_clock;

TClock::duration KillWindow(const QString& Folder, const char* Kind) {
    std::unique_ptr<QProcess> Child = StartChild(
        Folder + QStringLiteral("/Probe.") + QString::fromLatin1(Kind), 0, SavesPerKillWindow, false);
    if (!Child) {
        return {};
    }
    const TClock::time_point Ready = TClock::now();
    Child->waitForFinished(StartTimeoutMs);
    return TClock::now() - Ready;
}

int KillLoop(const QString& Folder, int Count) {
    TClock::duration Windows[KindCount];
    for (int Kind = 0; Kind < KindCount; ++Kind) {
        Windows[Kind] = KillWindow(Folder, Kinds[Kind]);
        QFile::remove(Folder + QStringLiteral("/Probe.") + QString::fromLatin1(Kinds[Kind]));
    }
    std::mt19937 Random(20261218);
    for (int Kill = 0; Kill < Count; ++Kill) {
        const int Kind = Kill % KindCount;
        const QString Name = Folder + QStringLiteral("/Lehrer.") + QString::fromLatin1(Kinds[Kind]);
        std::unique_ptr<QProcess> Child = StartChild(Name, Kill + 1, 0, true);
        if (!Child) {
            Say("error start");
            return 1;
        }
        std::uniform_int_distribution<TClock::rep> Delay(0, Windows[Kind].count());
        std::this_thread::sleep_for(TClock::duration(Delay(Random)));
        Child->kill();
        Child->waitForFinished(StartTimeoutMs);
        const QByteArray Left = QFileInfo::exists(Name) ? Sha256(FileBytes(Name)) : QByteArray("missing");
        Say("after " + QFileInfo(Name).fileName().toUtf8() + ' ' + Left);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const QCoreApplication Application(argc, argv);
    const QStringList Arguments = QCoreApplication::arguments();
    const QString Command = Arguments.value(1);
    if (Command == u"child" && Arguments.size() == 6) {
        return SaveLoop(Arguments[2], Arguments[3].toInt(), Arguments[4].toInt(), Arguments[5] == u"1");
    }
    if (Command == u"kills" && Arguments.size() == 4) {
        return KillLoop(Arguments[2], Arguments[3].toInt());
    }
    if ((Command == u"full" || Command == u"readonly") && Arguments.size() == 4) {
        Say("unavailable Windows lets no program mount a file system of its own");
        return 0;
    }
    std::puts("usage: kills FOLDER COUNT | full FOLDER KIND | readonly FOLDER KIND");
    return 2;
}
