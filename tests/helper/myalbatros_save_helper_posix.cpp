// A second process that saves teacher data files where the test process cannot or should not:
//   kills FOLDER COUNT  - COUNT times: forks a child that saves a small generated file in FOLDER
//                         again and again with another description each time, printing "next HASH"
//                         (the SHA-256 of the bytes it is about to write) before each save; kills
//                         the child with SIGKILL at a random moment within its first few saves
//                         (timed beforehand for each kind, and doubled while no kill of the kind
//                         has found its file saved yet) and prints "after FILE HASH"
//                         of the file it left ("missing" while there is none). The file's kind
//                         changes from round to round.
//   full FOLDER KIND    - in a mount namespace of its own, puts a 256 KiB file system on FOLDER,
//                         saves a small file there, then tries to save a larger one over it.
//   readonly FOLDER KIND - saves a file into FOLDER, opens it, then makes FOLDER read-only (a
//                         read-only bind mount in a mount namespace of its own) and saves again.
// The last two print "unavailable REASON" where the system allows no mount namespace, else one
// line per fact: "error MESSAGE" (CR LF written as \r\n), "code N", "intact 0|1", "modified 0|1",
// "name 0|1", "entries NAME..." and, after the obstacle is gone, "later ok" or "later MESSAGE".
#include "SaveHelperKills.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using namespace SaveScenario;
using namespace SaveHelperLines;
using namespace SaveHelperKills;

// A forked child rather than a program: a fork costs far less than starting a program, so hundreds of
// kills stay quick, also in a sanitizer build.
class TForkedChild : public TSavingChild {
public:
    explicit TForkedChild(pid_t APid) : FPid(APid) {}
    void Kill() override { ::kill(FPid, SIGKILL); }
    void WaitForEnd() override { ::waitpid(FPid, nullptr, 0); }

private:
    pid_t FPid;
};

// The child tells that it is about to save by closing its end of a pipe.
std::unique_ptr<TSavingChild> StartChild(const QString& FileName, int Seed, int Rounds, bool Announce) {
    int Pipe[2];
    if (::pipe2(Pipe, O_CLOEXEC) != 0) {
        return nullptr;
    }
    const pid_t Pid = ::fork();
    if (Pid == 0) {
        ::close(Pipe[0]);
        SaveRounds(FileName, Seed, Rounds, Announce, [&] { ::close(Pipe[1]); });
        std::_Exit(0);
    }
    ::close(Pipe[1]);
    if (Pid < 0) {
        ::close(Pipe[0]);
        return nullptr;
    }
    char Byte;
    while (::read(Pipe[0], &Byte, 1) < 0 && errno == EINTR) {
    }
    ::close(Pipe[0]);
    return std::make_unique<TForkedChild>(Pid);
}

bool WriteProcFile(const char* Name, const QByteArray& Content) {
    QFile File(QString::fromLatin1(Name));
    return File.open(QIODevice::WriteOnly) && File.write(Content) == Content.size();
}

// A mount namespace whose mounts nobody else sees; without root through a user namespace.
bool EnterOwnMountNamespace(QByteArray& Reason) {
    const uid_t Uid = ::geteuid();
    const gid_t Gid = ::getegid();
    const int Flags = Uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS;
    if (::unshare(Flags) != 0) {
        Reason = QByteArray("unshare: ") + std::strerror(errno);
        return false;
    }
    if (Uid != 0 && !(WriteProcFile("/proc/self/setgroups", "deny") &&
                      WriteProcFile("/proc/self/uid_map",
                                    QByteArray::number(Uid) + ' ' + QByteArray::number(Uid) + " 1") &&
                      WriteProcFile("/proc/self/gid_map",
                                    QByteArray::number(Gid) + ' ' + QByteArray::number(Gid) + " 1"))) {
        Reason = "no identity mapping in the user namespace";
        return false;
    }
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        Reason = QByteArray("private mounts: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool Mount(const QString& Folder, const char* Type, unsigned long Flags, const char* Options,
           const QString& Source, QByteArray& Reason) {
    const QByteArray Target = QFile::encodeName(Folder);
    if (::mount(QFile::encodeName(Source).constData(), Target.constData(), Type, Flags, Options) != 0) {
        Reason = QByteArray("mount: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool FillFolder(const QString& Folder, QByteArray& Reason) {
    return Mount(Folder, "tmpfs", 0, "size=256k", QStringLiteral("tmpfs"), Reason);
}

// A bind mount of the folder onto itself, then made read-only: files already open stay writable
// through the mount below, but nothing new can be created in the folder.
bool ProtectFolder(const QString& Folder, QByteArray& Reason) {
    return Mount(Folder, nullptr, MS_BIND, nullptr, Folder, Reason) &&
           Mount(Folder, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr, Folder, Reason);
}

int SaveAgainst(const QString& Command, const QString& Folder, const QString& Kind) {
    QByteArray Reason;
    const bool ReadOnly = Command == u"readonly";
    if (!EnterOwnMountNamespace(Reason) || (!ReadOnly && !FillFolder(Folder, Reason))) {
        Say("unavailable " + Reason);
        return 0;
    }
    TSaveObstacle Obstacle;
    Obstacle.Large = !ReadOnly;
    if (ReadOnly) {
        Obstacle.Raise = [&] { return ProtectFolder(Folder, Reason); };
        Obstacle.Remove = [&] { ::umount2(QFile::encodeName(Folder).constData(), MNT_DETACH); };
    }
    const QList<QByteArray> Facts = SaveAgainstObstacle(Folder + QStringLiteral("/Lehrer.") + Kind, Obstacle);
    if (Facts.isEmpty()) {
        Say("unavailable " + Reason);
    }
    for (const QByteArray& Fact : Facts) {
        Say(Fact);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const QString Command = argc == 4 ? QString::fromLatin1(argv[1]) : QString();
    const QString Argument = argc == 4 ? QFile::decodeName(argv[2]) : QString();
    if (Command == u"kills") {
        return KillLoop(Argument, std::atoi(argv[3]), StartChild);
    }
    if (Command == u"full" || Command == u"readonly") {
        return SaveAgainst(Command, Argument, QString::fromLatin1(argv[3]));
    }
    std::puts("usage: kills FOLDER COUNT | full FOLDER KIND | readonly FOLDER KIND");
    return 2;
}
