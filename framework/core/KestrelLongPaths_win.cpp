#include "KestrelLongPaths.h"

#include <windows.h>

namespace {

// CreateDirectoryW takes 12 characters less than MAX_PATH, room for an 8.3 name inside.
constexpr qsizetype PlainCallLimit = MAX_PATH - 12;

QString NativeSeparators(const QString& Path) {
    return QString(Path).replace(u'/', u'\\');
}

bool IsAbsolute(const QString& Path) {
    return Path.startsWith(QStringLiteral("\\\\")) ||
           (Path.size() >= 3 && Path[1] == u':' && Path[2] == u'\\');
}

}  // namespace

QString KestrelFullPathName(const QString& Path) {
    const std::wstring Name = NativeSeparators(Path).toStdWString();
    std::wstring Buffer(MAX_PATH, L'\0');
    // A buffer too small gives the size needed (with the terminating zero); the second call fits.
    for (int Attempt = 0; Attempt < 2; ++Attempt) {
        const DWORD Length =
            GetFullPathNameW(Name.c_str(), static_cast<DWORD>(Buffer.size()), Buffer.data(), nullptr);
        if (Length == 0) {
            return QString();
        }
        if (Length < Buffer.size()) {
            return QString::fromWCharArray(Buffer.data(), Length);
        }
        Buffer.resize(Length);
    }
    return QString();
}

std::wstring KestrelSystemFileName(const QString& Path) {
    const QString Native = NativeSeparators(Path);
    if (Native.size() < PlainCallLimit || !IsAbsolute(Native) ||
        Native.startsWith(QStringLiteral("\\\\?\\")) || Native.startsWith(QStringLiteral("\\\\.\\"))) {
        return Native.toStdWString();
    }
    // Behind "\\?\" nothing is resolved any more: ".", ".." and doubled separators go first.
    const QString Full = KestrelFullPathName(Native);
    if (Full.isEmpty()) {
        return Native.toStdWString();
    }
    const QString Long = Full.startsWith(QStringLiteral("\\\\"))
                             ? QStringLiteral("\\\\?\\UNC\\") + Full.mid(2)
                             : QStringLiteral("\\\\?\\") + Full;
    return Long.toStdWString();
}
