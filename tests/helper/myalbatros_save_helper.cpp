// A second process that saves teacher data files where the test process cannot or should not:
//   loop FILE SEED      - saves a small generated file again and again, each time with another
//                         description; before each save it prints "next HASH", the SHA-256 of the
//                         bytes that save writes. Runs until it is killed.
//   full FOLDER KIND    - in a mount namespace of its own, puts a 256 KiB file system on FOLDER,
//                         saves a small file there, then tries to save a larger one over it.
//   readonly FOLDER KIND - saves a file into FOLDER, opens it, then makes FOLDER read-only (a
//                         read-only bind mount in a mount namespace of its own) and saves again.
// The last two print "unavailable REASON" where the system allows no mount namespace, else one
// line per fact: "error MESSAGE" (CR LF written as \r\n), "code N", "intact 0|1", "modified 0|1",
// "name 0|1", "entries NAME..." and, after the obstacle is gone, "later ok" or "later MESSAGE".
#include "SaveScenario.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

using namespace SaveScenario;

void Say(const QByteArray& Line) {
    std::fwrite(Line.constData(), 1, static_cast<size_t>(Line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int SaveLoop(const QString& FileName, uint32_t Seed) {
    const TProjectFileKind Kind = ProjectFileKind(FileName);
    TKestrelOwned<TMyAlbatrosProject> Project = KestrelMakeOwned<TMyAlbatrosProject>();
    GenerateSampleData(*Project, 3, Seed, 4);
    Project->SetFileName(FileName);
    for (uint64_t Round = 0;; ++Round) {
        Project->SetDescription(QStringLiteral("Lauf %1, Runde %2").arg(Seed).arg(Round));
        Say("next " + QCryptographicHash::hash(Rendered(*Project, Kind), QCryptographicHash::Sha256).toHex());
        Project->SaveFile(QString());
    }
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
    if (Command == u"loop") {
        return SaveLoop(Argument, static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)));
    }
    if (Command == u"full" || Command == u"readonly") {
        return SaveAgainst(Command, Argument, QString::fromLatin1(argv[3]));
    }
    std::puts("usage: loop FILE SEED | full FOLDER KIND | readonly FOLDER KIND");
    return 2;
}
