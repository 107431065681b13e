/*
 * Reports the calling thread's last Windows error with the text the system holds for it; the path
 * is not needed here.
 */
#include "KestrelExceptions.h"

#include <windows.h>

TKestrelSystemError KestrelLastSystemError(const QString&) {
    // Read first, because later system calls may overwrite it.
    const DWORD Code = GetLastError();
    return {Code, KestrelSystemErrorText(Code)};
}

QString KestrelSystemErrorText(uint32_t Code) {
    wchar_t* Buffer = nullptr;
    const DWORD Length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        Code, 0, reinterpret_cast<LPWSTR>(&Buffer), 0, nullptr);
    // System messages end in a line break, hence the trimming; an unknown code gives an empty
    // text.
    QString Text = Length ? QString::fromWCharArray(Buffer, Length).trimmed() : QString();
    LocalFree(Buffer);
    return Text;
}
