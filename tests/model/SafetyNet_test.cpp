// Backups, permissions and recovery copies of teacher data files, made by the saves.
#include "uProject.h"
#include "uRecovery.h"
#include "uSampleData.h"

#include "KestrelFileReplace.h"
#include "KestrelUtils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

QByteArray Bytes(const QString& Name) {
    QFile File(Name);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("missing");
}

#ifndef _WIN32
mode_t Mode(const QString& Name) {
    struct stat Info {};
    return ::stat(QFile::encodeName(Name).constData(), &Info) == 0 ? (Info.st_mode & 07777) : 07777;
}
#endif

TKestrelOwned<TMyAlbatrosProject> SampleProject() {
    TKestrelOwned<TMyAlbatrosProject> Project = KestrelMakeOwned<TMyAlbatrosProject>();
    GenerateSampleData(*Project, 3, 7, 2);
    return Project;
}

// Saves under Name as the main window does: the project takes the name first.
void SaveAs(TMyAlbatrosProject& Project, const QString& Name) {
    Project.SetFileName(Name);
    Project.SaveFile(QString());
}

class SafetyNet : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        qputenv("MYALBATROS_XML_PASSPHRASE", "Prüf-Schlüssel der Sicherungen");
        FName = FDir.filePath(QStringLiteral("Lehrer.") + QString::fromLatin1(GetParam()));
    }

    QTemporaryDir FDir;
    QString FName;
};

}  // namespace

// Each save keeps what the one before wrote, readable by whoever may read the file; a new file gets
// the user's umask, an existing one keeps its permissions.
TEST_P(SafetyNet, ABackupHoldsThePreviousSaveWithTheFilesPermissions) {
    // Windows files carry no mode bits: there the backups alone are checked.
#ifndef _WIN32
    const mode_t Umask = ::umask(027);
#endif
    TKestrelOwned<TMyAlbatrosProject> Project = SampleProject();
    SaveAs(*Project, FName);
    EXPECT_FALSE(QFileInfo::exists(BackupFileName(FName)));
#ifndef _WIN32
    ::umask(Umask);
    EXPECT_EQ(Mode(FName), 0640u);
    ::chmod(QFile::encodeName(FName).constData(), 0604);
#endif

    // Windows lets no reader into the encrypted file the project locks: it is read once the project
    // has let go of the lock, which each save gives up first anyway. The other kinds stay readable.
    const auto LetGoOfTheLock = [&Project] {
        if (Project->HoldsExclusiveLock()) {
            Project->ReleaseFiles();
        }
    };
    LetGoOfTheLock();
    QByteArray Previous = Bytes(FName);
    for (const char* Description : {"erste Änderung", "zweite Änderung"}) {
        Project->SetDescription(QString::fromUtf8(Description));
        Project->SaveFile(QString());
        EXPECT_FALSE(Project->BackupFailed());
        LetGoOfTheLock();
        EXPECT_EQ(Bytes(BackupFileName(FName)), Previous) << Description;
        EXPECT_NE(Bytes(FName), Previous);
#ifndef _WIN32
        EXPECT_EQ(Mode(BackupFileName(FName)), 0604u);
        EXPECT_EQ(Mode(FName), 0604u);
#endif
        Previous = Bytes(FName);
    }
    // Only the file and its backup: nothing of the saves is left beside them.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// A backup that cannot be written is said afterwards; the save itself goes through.
TEST_P(SafetyNet, ABackupThatCannotBeWrittenDoesNotStopTheSave) {
    TKestrelOwned<TMyAlbatrosProject> Project = SampleProject();
    SaveAs(*Project, FName);
    ASSERT_TRUE(QDir().mkpath(BackupFileName(FName) + QStringLiteral("/besetzt")));
    Project->SetDescription(QStringLiteral("trotzdem gespeichert"));
    ASSERT_NO_THROW(Project->SaveFile(QString()));
    EXPECT_TRUE(Project->BackupFailed());
    EXPECT_FALSE(Project->Modified());
    EXPECT_EQ(Bytes(FName), Project->FileContent(ProjectFileKind(FName)));
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The copy is of the binary kind whatever the file's kind (the quickest to render), private, and
// read back as the project's data into a project that keeps the file it holds; it goes with Remove.
TEST_P(SafetyNet, TheRecoveryCopyHoldsTheProjectInTheBinaryKind) {
    TKestrelOwned<TMyAlbatrosProject> Project = SampleProject();
    SaveAs(*Project, FName);
    Project->SetDescription(QStringLiteral("ungespeichert"));
    const TRecoveryStore Store(FDir.filePath(QStringLiteral("config/Recovery")));
    TRecoveryStore(Store.Folder()).Write(*Project, QDateTime(QDate(2026, 12, 18), QTime(9, 30), Qt::UTC));

    const std::optional<TRecoveryInfo> Info = Store.Find();
    ASSERT_TRUE(Info);
    EXPECT_EQ(Info->OriginalFileName, FName);
    EXPECT_EQ(Info->SavedAt, QDateTime(QDate(2026, 12, 18), QTime(9, 30), Qt::UTC));
    EXPECT_EQ(ProjectFileKind(Info->CopyFileName), TProjectFileKind::pfkBinary);
    EXPECT_EQ(Bytes(Info->CopyFileName), Project->FileContent(TProjectFileKind::pfkBinary));
#ifndef _WIN32  // on Windows the folder lies in the user's profile, which is his alone
    EXPECT_EQ(Mode(Info->CopyFileName), 0600u);
    EXPECT_EQ(Mode(Store.Folder()), 0700u);
#endif
    TKestrelOwned<TMyAlbatrosProject> Restored = KestrelMakeOwned<TMyAlbatrosProject>();
    Project.reset();
    Restored->LoadFile(FName);
    TRecoveryStore::ReadInto(*Restored, *Info);
    EXPECT_EQ(Restored->Description(), QStringLiteral("ungespeichert"));
    EXPECT_EQ(Restored->FileName(), FName);
    // The teacher's file stays held by the restored project.
    EXPECT_TRUE(Restored->FileIsOpen() || Restored->HoldsExclusiveLock());
    Restored.reset();

    Store.Remove();
    EXPECT_FALSE(Store.Find());
    EXPECT_TRUE(QDir(Store.Folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SafetyNet, testing::Values("qvb7", "qvb", "qvbxr", "qvbx"));
