#include "KestrelCodePage.h"

#include "KestrelConsts.h"
#include "KestrelExceptions.h"

#include <windows.h>

#include <limits>

namespace {

// The system calls count in int; no stored text comes near that.
int CheckedLength(qsizetype Length) {
    if (Length > std::numeric_limits<int>::max()) {
        throw EArgumentOutOfRangeException(LoadResString(KestrelConsts::SArgumentOutOfRange));
    }
    return static_cast<int>(Length);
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
