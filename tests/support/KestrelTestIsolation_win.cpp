#include "KestrelTestIsolation.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

namespace {

// The parent of the tests' keys stays in the build's Wine prefix: deleted while another test program
// creates its key below it, that creation fails.
const wchar_t* const TestsKey = L"Software\\MyAlbatros Tests";

const wchar_t* Wide(const QString& S) {
    return reinterpret_cast<const wchar_t*>(S.utf16());
}

void PointFolder(const QString& Variable, const QString& Folder) {
    EXPECT_TRUE(QDir().mkpath(Folder)) << Folder.toStdString();
    qputenv(Variable.toLatin1(), QDir::toNativeSeparators(QDir(Folder).absolutePath()).toLocal8Bit());
}

// Before each test: a fresh key below the real HKEY_CURRENT_USER stands in for it in this process, and
// the application data folders lie in a temporary folder. After it: both are gone, the variables as
// they were.
class TTestIsolation : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override {
        FOldConfig = qgetenv(KestrelConfigFolderVariable.toLatin1());
        FOldState = qgetenv(KestrelStateFolderVariable.toLatin1());
        FFolders = std::make_unique<QTemporaryDir>();
        KestrelTestPointConfigFolder(FFolders->filePath(QStringLiteral("Roaming")));
        KestrelTestPointStateFolder(FFolders->filePath(QStringLiteral("Local")));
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
        }
    }

    void OnTestEnd(const testing::TestInfo&) override {
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegDeleteTreeW(HKEY_CURRENT_USER, Wide(FKey));
        RegDeleteKeyW(HKEY_CURRENT_USER, Wide(FKey));
        qputenv(KestrelConfigFolderVariable.toLatin1(), FOldConfig);
        qputenv(KestrelStateFolderVariable.toLatin1(), FOldState);
        FFolders.reset();
    }

private:
    QString FKey;
    int FCount = 0;
    QByteArray FOldConfig;
    QByteArray FOldState;
    std::unique_ptr<QTemporaryDir> FFolders;
};

[[maybe_unused]] const bool Registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new TTestIsolation);
    return true;
}();

}  // namespace

void KestrelTestPointConfigFolder(const QString& Folder) {
    PointFolder(KestrelConfigFolderVariable, Folder);
}

void KestrelTestPointStateFolder(const QString& Folder) {
    PointFolder(KestrelStateFolderVariable, Folder);
}
