/*
 * Finds the running program's path and the effective user's name, and writes log lines as UTF-8 to
 * stderr or stdout, flushing after each one so that a later crash does not lose it.
 */
#include "KestrelLogs.h"

#include <QFile>

#include <cstdio>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace {

void WriteLine(std::FILE* Stream, const QString& Line) {
    const QByteArray Bytes = (Line + u'\n').toUtf8();
    std::fwrite(Bytes.constData(), 1, static_cast<size_t>(Bytes.size()), Stream);
    std::fflush(Stream);
}

}  // namespace

namespace KestrelLogsPlatform {

QString ProgramFileName() {
    std::vector<char> Buffer(4096);
    for (;;) {
        const ssize_t Length = readlink("/proc/self/exe", Buffer.data(), Buffer.size());
        if (Length < 0) {
            return QString();
        }
        // readlink cuts silently and adds no terminator, so a full buffer may hold a cut path:
        // 4096 bytes back from 4096 means another try with 8192.
        if (static_cast<size_t>(Length) < Buffer.size()) {
            return QFile::decodeName(QByteArray(Buffer.data(), Length));
        }
        Buffer.resize(Buffer.size() * 2);
    }
}

QString LogonUserName() {
    long Size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit.
    std::vector<char> Buffer(Size > 0 ? static_cast<size_t>(Size) : 16384);
    passwd Entry{};
    passwd* Found = nullptr;
    if (getpwuid_r(geteuid(), &Entry, Buffer.data(), Buffer.size(), &Found) == 0 && Found) {
        return QFile::decodeName(Found->pw_name);
    }
    return qEnvironmentVariable("USER");
}

void WriteDebugOutput(const QString& Line) {
    WriteLine(stderr, Line);
}

void WriteConsoleLine(const QString& Line) {
    WriteLine(stdout, Line);
}

}  // namespace KestrelLogsPlatform
