// The save helper on Windows (the commands are described in myalbatros_save_helper_posix.cpp):
//   kills FOLDER COUNT  - as on Linux, but each saving child is this program again ("child FILE SEED
//                         ROUNDS ANNOUNCE"), ended by TerminateProcess: Windows has no fork, and
//                         TerminateProcess is what a crash or a killed task does to a save there.
//   full, readonly      - "unavailable": no process can mount a small or read-only file system.
#include "SaveHelperKills.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>
#include <memory>

namespace {

using namespace SaveHelperLines;
using namespace SaveHelperKills;

constexpr int StartTimeoutMs = 60000;

class TProcessChild : public TSavingChild {
public:
    explicit TProcessChild(std::unique_ptr<QProcess> AProcess) : FProcess(std::move(AProcess)) {}
    void Kill() override { FProcess->kill(); }
    void WaitForEnd() override { FProcess->waitForFinished(StartTimeoutMs); }

private:
    std::unique_ptr<QProcess> FProcess;
};

// This program again as the child, its announcements going straight to this program's output; it
// writes "ready" on its error output once it is about to save.
std::unique_ptr<TSavingChild> StartChild(const QString& FileName, int Seed, int Rounds, bool Announce) {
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
    return std::make_unique<TProcessChild>(std::move(Child));
}

}  // namespace

int main(int argc, char** argv) {
    const QCoreApplication Application(argc, argv);
    const QStringList Arguments = QCoreApplication::arguments();
    const QString Command = Arguments.value(1);
    if (Command == u"child" && Arguments.size() == 6) {
        SaveRounds(Arguments[2], Arguments[3].toInt(), Arguments[4].toInt(), Arguments[5] == u"1", [] {
            std::fputs("ready\n", stderr);
            std::fflush(stderr);
        });
        return 0;
    }
    if (Command == u"kills" && Arguments.size() == 4) {
        return KillLoop(Arguments[2], Arguments[3].toInt(), StartChild);
    }
    if ((Command == u"full" || Command == u"readonly") && Arguments.size() == 4) {
        Say("unavailable Windows lets no program mount a file system of its own");
        return 0;
    }
    std::puts("usage: kills FOLDER COUNT | full FOLDER KIND | readonly FOLDER KIND");
    return 2;
}
