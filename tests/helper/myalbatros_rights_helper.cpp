// Saves and watches teacher data files as another user, for the tests of who may read what a save
// leaves (run as root, which may become any user id without an account):
//   save UID GID GROUPS UMASK FILE COUNT - becomes UID (primary group GID, supplementary GROUPS,
//                         comma-separated or "-"), sets UMASK (octal), then COUNT times opens FILE
//                         (a sample file when it does not exist), changes it and saves it. Prints
//                         "error none" or "error MESSAGE", "readonly 0|1" and "backup NAME|-".
//   watch UID GID FOLDER - becomes UID, watches FOLDER with inotify and tries to read every file the
//                         moment it appears or changes; prints "ready" once watching, and after
//                         standard input ends "read NAME" for each file it could open, then "events N".
#include "KestrelDataStorage.h"
#include "KestrelFileReplace.h"
#include "uProject.h"
#include "uSampleData.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void Say(const QByteArray& Line) {
    std::fwrite(Line.constData(), 1, static_cast<size_t>(Line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

bool BecomeUser(const char* Uid, const char* Gid, const char* Groups) {
    std::vector<gid_t> Supplementary;
    if (QByteArray(Groups) != "-") {
        for (const QByteArray& Group : QByteArray(Groups).split(',')) {
            Supplementary.push_back(static_cast<gid_t>(Group.toUInt()));
        }
    }
    return ::setgroups(Supplementary.size(), Supplementary.data()) == 0 &&
           ::setgid(static_cast<gid_t>(std::atoi(Gid))) == 0 &&
           ::setuid(static_cast<uid_t>(std::atoi(Uid))) == 0;
}

int Save(const QString& FileName, int Count) {
    QString Error = QStringLiteral("none");
    bool ReadOnly = false;
    QString Backup = QStringLiteral("-");
    try {
        for (int Round = 0; Round < Count; ++Round) {
            TKestrelOwned<TMyAlbatrosProject> Project = KestrelMakeOwned<TMyAlbatrosProject>();
            if (QFileInfo::exists(FileName)) {
                Project->LoadFile(FileName);
            } else {
                GenerateSampleData(*Project, 3, 1, 4);
                Project->SetFileName(FileName);
            }
            ReadOnly = Project->IsReadOnly();
            Project->SetDescription(QStringLiteral("Prozess %1, Runde %2").arg(::getpid()).arg(Round));
            Project->SaveFile(QString());
            if (!Project->BackupName().isEmpty()) {
                Backup = Project->BackupName();
            }
        }
    } catch (const std::exception& E) {
        const TKestrelOwned<TKestrelDataStorage> Named = KestrelMakeOwned<TKestrelDataStorage>();
        Named->SetFileName(FileName);
        Error = FileErrorMessage(*Named, E);
    }
    Say("error " + Error.toUtf8().replace("\r\n", "\\r\\n"));
    Say(QByteArray("readonly ") + (ReadOnly ? "1" : "0"));
    Say("backup " + QFile::encodeName(Backup));
    return 0;
}

// Tries to read each file the moment inotify tells of it, until standard input ends.
int Watch(const QByteArray& Folder) {
    const int Fd = ::inotify_init1(IN_CLOEXEC);
    if (Fd < 0 ||
        ::inotify_add_watch(Fd, Folder.constData(), IN_CREATE | IN_ATTRIB | IN_MODIFY | IN_MOVED_TO) < 0) {
        Say("error inotify");
        return 1;
    }
    Say("ready");
    QSet<QByteArray> Read;
    long Events = 0;
    alignas(inotify_event) char Buffer[64 * 1024];
    for (;;) {
        pollfd Wait[2] = {{Fd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (::poll(Wait, 2, -1) < 0) {
            continue;
        }
        if (Wait[1].revents != 0) {
            break;
        }
        const ssize_t Length = ::read(Fd, Buffer, sizeof Buffer);
        for (ssize_t Offset = 0; Offset < Length;) {
            const auto* Event = reinterpret_cast<const inotify_event*>(Buffer + Offset);
            Offset += static_cast<ssize_t>(sizeof(inotify_event) + Event->len);
            if (Event->len == 0) {
                continue;
            }
            ++Events;
            const QByteArray Name(Event->name);
            const int File =
                ::open((Folder + '/' + Name).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
            if (File >= 0) {
                Read.insert(Name);
                ::close(File);
            }
        }
    }
    for (const QByteArray& Name : Read) {
        Say("read " + Name);
    }
    Say("events " + QByteArray::number(static_cast<qlonglong>(Events)));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const QByteArray Command = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (Command == "save" && argc == 8) {
        if (!BecomeUser(argv[2], argv[3], argv[4])) {
            Say("error setuid");
            return 1;
        }
        ::umask(static_cast<mode_t>(std::strtoul(argv[5], nullptr, 8)));
        return Save(QFile::decodeName(argv[6]), std::atoi(argv[7]));
    }
    if (Command == "watch" && argc == 5) {
        if (!BecomeUser(argv[2], argv[3], "-")) {
            Say("error setuid");
            return 1;
        }
        return Watch(argv[4]);
    }
    std::puts("usage: save UID GID GROUPS UMASK FILE COUNT | watch UID GID FOLDER");
    return 2;
}
