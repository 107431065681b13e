#include "uTools.h"

// windows.h first: shellapi.h uses its types without including it.
#include <windows.h>

#include <shellapi.h>

namespace {

LPCWSTR OrNull(const QString& S) {
    return S.isEmpty() ? nullptr : reinterpret_cast<LPCWSTR>(S.utf16());
}

}  // namespace

void TCommonUtils::FileExecute(const QString& Filename, const QString& StartParams, const QString& StartDir) {
    ShellExecuteW(GetActiveWindow(), L"open", reinterpret_cast<LPCWSTR>(Filename.utf16()),
                  OrNull(StartParams), OrNull(StartDir), SW_SHOWNORMAL);
}
