#include "KestrelTestIsolation.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

namespace {

const wchar_t* const TestsKey = L"Software\\MyAlbatros Tests";
const wchar_t* const ShellFolders =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

const wchar_t* Wide(const QString& S) {
    return reinterpret_cast<const wchar_t*>(S.utf16());
}

// The known folder Name (a value of "User Shell Folders") of the running test becomes Folder.
void PointKnownFolder(const wchar_t* Name, const QString& Folder) {
    ASSERT_TRUE(QDir().mkpath(Folder)) << Folder.toStdString();
    const QString Native = QDir::toNativeSeparators(QDir(Folder).absolutePath());
    HKEY Key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, ShellFolders, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_SET_VALUE, nullptr, &Key, nullptr),
              ERROR_SUCCESS);
    const LSTATUS Status =
        RegSetValueExW(Key, Name, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(Native.utf16()),
                       static_cast<DWORD>((Native.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(Key);
    ASSERT_EQ(Status, ERROR_SUCCESS);
}

// Before each test: a fresh key below the real HKEY_CURRENT_USER stands in for it in this process, and
// the application data folders lie in a temporary folder. After it: both are gone.
class TTestIsolation : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override {
        FKey = QStringLiteral("%1\\%2-%3")
                   .arg(QString::fromWCharArray(TestsKey))
                   .arg(GetCurrentProcessId())
                   .arg(++FCount);
        HKEY Key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, Wide(FKey), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &Key, nullptr) != ERROR_SUCCESS) {
            ADD_FAILURE() << "no private registry key for the test";
            return;
        }
        const LSTATUS Status = RegOverridePredefKey(HKEY_CURRENT_USER, Key);
        RegCloseKey(Key);
        if (Status != ERROR_SUCCESS) {
            ADD_FAILURE() << "HKEY_CURRENT_USER cannot be replaced: " << Status;
            return;
        }
        FFolders = std::make_unique<QTemporaryDir>();
        KestrelTestPointConfigFolder(FFolders->filePath(QStringLiteral("Roaming")));
        KestrelTestPointStateFolder(FFolders->filePath(QStringLiteral("Local")));
    }

    void OnTestEnd(const testing::TestInfo&) override {
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegDeleteTreeW(HKEY_CURRENT_USER, Wide(FKey));
        RegDeleteKeyW(HKEY_CURRENT_USER, Wide(FKey));
        RegDeleteKeyW(HKEY_CURRENT_USER, TestsKey);  // fails while other programs' tests run
        FFolders.reset();
    }

private:
    QString FKey;
    int FCount = 0;
    std::unique_ptr<QTemporaryDir> FFolders;
};

[[maybe_unused]] const bool Registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new TTestIsolation);
    return true;
}();

}  // namespace

void KestrelTestPointConfigFolder(const QString& Folder) {
    PointKnownFolder(L"AppData", Folder);
}

void KestrelTestPointStateFolder(const QString& Folder) {
    PointKnownFolder(L"Local AppData", Folder);
}
