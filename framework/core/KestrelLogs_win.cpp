/*
 * Finds the running program's path and the logged-on user's name, and sends log lines to the
 * debugger or, in the local 8-bit encoding, to stdout; a failed lookup gives a null string.
 */
#include "KestrelLogs.h"

#include <windows.h>

#include <cstdio>
#include <iterator>
#include <vector>

namespace KestrelLogsPlatform {

QString ProgramFileName() {
    std::vector<wchar_t> Buffer(MAX_PATH);
    for (;;) {
        const DWORD Length = GetModuleFileNameW(nullptr, Buffer.data(), static_cast<DWORD>(Buffer.size()));
        if (Length == 0) {
            return QString();
        }
        // A path that does not fit is cut and the buffer size returned, so only a smaller length
        // proves it whole.
        if (Length < Buffer.size()) {
            return QString::fromWCharArray(Buffer.data(), static_cast<qsizetype>(Length));
        }
        Buffer.resize(Buffer.size() * 2);
    }
}

QString LogonUserName() {
    wchar_t Buffer[257];
    // The size goes in as characters, not bytes.
    DWORD Size = static_cast<DWORD>(std::size(Buffer));
    return GetUserNameW(Buffer, &Size) ? QString::fromWCharArray(Buffer) : QString();
}

void WriteDebugOutput(const QString& Line) {
    OutputDebugStringW(reinterpret_cast<const wchar_t*>(Line.utf16()));
}

void WriteConsoleLine(const QString& Line) {
    const QByteArray Bytes = (Line + u'\n').toLocal8Bit();
    std::fwrite(Bytes.constData(), 1, static_cast<size_t>(Bytes.size()), stdout);
    std::fflush(stdout);
}

}  // namespace KestrelLogsPlatform
