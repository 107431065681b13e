/*
 * Hands the target to the Windows shell as UTF-16 text, with an empty parameter string or start
 * folder passed as a null pointer.
 */
#include "uTools.h"

#include <shellapi.h>
#include <windows.h>

namespace {

LPCWSTR OrNull(const QString& S) {
    return S.isEmpty() ? nullptr : reinterpret_cast<LPCWSTR>(S.utf16());
}

}  // namespace

void TCommonUtils::FileExecute(const QString& Filename, const QString& StartParams, const QString& StartDir) {
    ShellExecuteW(GetActiveWindow(), L"open", reinterpret_cast<LPCWSTR>(Filename.utf16()),
                  OrNull(StartParams), OrNull(StartDir), SW_SHOWNORMAL);
}
