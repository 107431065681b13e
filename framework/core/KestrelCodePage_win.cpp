#include "KestrelCodePage.h"

#include "KestrelConsts.h"
#include "KestrelExceptions.h"

#include <QDir>

#include <windows.h>

#include <limits>
#include <string>

namespace {

// The system calls count in int; no stored text comes near that.
int CheckedLength(qsizetype Length) {
    if (Length > std::numeric_limits<int>::max()) {
        throw EArgumentOutOfRangeException(LoadResString(KestrelConsts::SArgumentOutOfRange));
    }
    return static_cast<int>(Length);
}

// Name in the code page when it survives the way there and back, else empty.
QByteArray AnsiWhole(const QString& Name) {
    QByteArray Bytes = KestrelToAnsi(Name);
    return KestrelFromAnsi(Bytes) == Name ? Bytes : QByteArray();
}

}  // namespace

QByteArray KestrelToAnsi(QStringView Text) {
    const int Length = CheckedLength(Text.size());
    if (Length == 0) {
        return {};
    }
    // No best-fit mapping: a character the code page lacks becomes "?", not a look-alike. A UTF-8
    // code page lacks nothing and accepts neither flag nor default character.
    const bool Utf8 = GetACP() == CP_UTF8;
    const DWORD Flags = Utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const char* DefaultChar = Utf8 ? nullptr : "?";
    const auto* Source = reinterpret_cast<const wchar_t*>(Text.utf16());
    const int Size = WideCharToMultiByte(CP_ACP, Flags, Source, Length, nullptr, 0, DefaultChar, nullptr);
    QByteArray Result(Size, Qt::Uninitialized);
    WideCharToMultiByte(CP_ACP, Flags, Source, Length, Result.data(), Size, DefaultChar, nullptr);
    return Result;
}

QString KestrelFromAnsi(QByteArrayView Bytes) {
    const int Length = CheckedLength(Bytes.size());
    if (Length == 0) {
        return {};
    }
    const int Size = MultiByteToWideChar(CP_ACP, 0, Bytes.data(), Length, nullptr, 0);
    QString Result(Size, Qt::Uninitialized);
    MultiByteToWideChar(CP_ACP, 0, Bytes.data(), Length, reinterpret_cast<wchar_t*>(Result.data()), Size);
    return Result;
}

QByteArray KestrelNarrowFileName(const QString& APath) {
    const QString Native = QDir::toNativeSeparators(APath);
    if (QByteArray Bytes = AnsiWhole(Native); !Bytes.isEmpty()) {
        return Bytes;
    }
    // A user name outside the code page (a teacher "Łukasz" on a German Windows) is in every path of
    // his profile; the short names are plain ASCII where the volume keeps them.
    const std::wstring Wide = Native.toStdWString();
    const DWORD Size = GetShortPathNameW(Wide.c_str(), nullptr, 0);
    if (Size == 0) {
        return {};
    }
    std::wstring Short(Size, L'\0');
    const DWORD Length = GetShortPathNameW(Wide.c_str(), Short.data(), Size);
    if (Length == 0 || Length >= Size) {
        return {};
    }
    Short.resize(Length);
    return AnsiWhole(QString::fromStdWString(Short));
}
