// Who may read a teacher data file after a save by its owner or a colleague, under each umask and
// folder the school may use; and that no copy a save makes can be read by anyone the file itself
// keeps out. The saves run in a helper that becomes another user id, so these tests need root; they
// carry the ctest label "rights" and skip themselves otherwise.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <cstdint>
#include <optional>

namespace {

// User and group ids without accounts: root may become them all the same.
constexpr uid_t Owner = 61801;
constexpr uid_t Colleague = 61802;
constexpr uid_t Outsider = 61803;
constexpr gid_t OwnerGroup = 61801;
constexpr gid_t ColleagueGroup = 61802;
constexpr gid_t OutsiderGroup = 61803;
constexpr gid_t Staff = 61810;

struct TUser {
    uid_t Uid;
    gid_t Gid;
    const char* Groups;  // supplementary, comma-separated, or "-"
};

const TUser OwnerUser{Owner, OwnerGroup, "61810"};
const TUser ColleagueUser{Colleague, ColleagueGroup, "61810"};

struct TFileSetup {
    uid_t Uid;
    gid_t Gid;
    mode_t Mode;
};

struct TRightsCase {
    const char* Name;
    mode_t Umask;
    TFileSetup Folder;               // Mode with S_ISGID for a group folder that passes its group on
    std::optional<TFileSetup> File;  // none: the save creates the file
    TUser Saver;
    bool Saved;  // false: refused, the file unchanged
    TFileSetup Expected;
    bool SameFile;  // the file keeps its inode (written in place, or not at all)
};

const TRightsCase Cases[] = {
    {"NewFileUmask022",
     022,
     {Owner, OwnerGroup, 0755},
     std::nullopt,
     OwnerUser,
     true,
     {Owner, OwnerGroup, 0644},
     false},
    {"NewFileUmask077",
     077,
     {Owner, OwnerGroup, 0755},
     std::nullopt,
     OwnerUser,
     true,
     {Owner, OwnerGroup, 0600},
     false},
    {"NewFileInSetgidGroupFolder",
     002,
     {Owner, Staff, 02775},
     std::nullopt,
     ColleagueUser,
     true,
     {Colleague, Staff, 0664},
     false},
    {"ColleagueInSetgidGroupFolder",
     022,
     {Owner, Staff, 02775},
     TFileSetup{Owner, Staff, 0660},
     ColleagueUser,
     true,
     {Owner, Staff, 0660},
     true},
    {"ColleagueInGroupFolder",
     077,
     {Owner, Staff, 0775},
     TFileSetup{Owner, Staff, 0664},
     ColleagueUser,
     true,
     {Owner, Staff, 0664},
     true},
    {"OwnerWithTheFilesGroup",
     077,
     {Owner, OwnerGroup, 0755},
     TFileSetup{Owner, Staff, 0640},
     OwnerUser,
     true,
     {Owner, Staff, 0640},
     false},
    {"OwnerInReadOnlyFolder",
     022,
     {Owner, OwnerGroup, 0555},
     TFileSetup{Owner, OwnerGroup, 0604},
     OwnerUser,
     true,
     {Owner, OwnerGroup, 0604},
     true},
    {"ReadOnlyFile",
     022,
     {Owner, OwnerGroup, 0755},
     TFileSetup{Owner, OwnerGroup, 0444},
     OwnerUser,
     false,
     {Owner, OwnerGroup, 0444},
     true},
    {"ColleagueOnReadOnlyFile",
     022,
     {Owner, Staff, 02775},
     TFileSetup{Owner, Staff, 0640},
     ColleagueUser,
     false,
     {Owner, Staff, 0640},
     true},
};

QByteArray Fact(const QList<QByteArray>& Facts, const QByteArray& Key) {
    for (const QByteArray& Line : Facts) {
        if (Line.startsWith(Key + ' ')) {
            return Line.mid(Key.size() + 1);
        }
    }
    return "<missing>";
}

struct stat StatOf(const QString& Name) {
    struct stat Info {};
    ::stat(QFile::encodeName(Name).constData(), &Info);
    return Info;
}

QByteArray Bytes(const QString& Name) {
    QFile File(Name);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

void Apply(const QString& Name, const TFileSetup& Setup) {
    const QByteArray Native = QFile::encodeName(Name);
    ASSERT_EQ(::chown(Native.constData(), Setup.Uid, Setup.Gid), 0);
    ASSERT_EQ(::chmod(Native.constData(), Setup.Mode), 0);
}

class SaveRights : public testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "only root can become the other users these tests need";
        }
        ASSERT_TRUE(FBase.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(FBase.path()).constData(), 0755), 0);
        // Each user's own settings folder, where backups go that fit nowhere else.
        for (const uid_t Uid : {Owner, Colleague, Outsider}) {
            const QString Home = HomeOf(Uid);
            ASSERT_TRUE(QDir().mkpath(Home));
            Apply(Home, {Uid, Uid, 0700});
        }
    }

    void ExpectRightsAfterSave(const TRightsCase& Case, const QString& Kind);

    QString HomeOf(uid_t Uid) const { return FBase.filePath(QStringLiteral("home-%1").arg(Uid)); }

    // A file in the binary form made by the owner.
    void MakeFile(const QString& Name, const TFileSetup& Setup) {
        const QList<QByteArray> Facts = SaveAs(OwnerUser, 022, Name);
        ASSERT_EQ(Fact(Facts, "error"), "none");
        Apply(Name, Setup);
    }

    QList<QByteArray> SaveAs(const TUser& User, mode_t Umask, const QString& Name, int Count = 1) {
        QProcess Helper;
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert(QStringLiteral("HOME"), HomeOf(User.Uid));
        Environment.insert(QStringLiteral("XDG_CONFIG_HOME"), HomeOf(User.Uid) + QStringLiteral("/.config"));
        Environment.insert(QStringLiteral("MYALBATROS_XML_PASSPHRASE"),
                           QStringLiteral("Schlüssel der Rechte-Tests"));
        Helper.setProcessEnvironment(Environment);
        Helper.start(
            QStringLiteral(MYALBATROS_RIGHTS_HELPER),
            {QStringLiteral("save"), QString::number(User.Uid), QString::number(User.Gid),
             QString::fromLatin1(User.Groups), QString::number(Umask, 8), Name, QString::number(Count)});
        if (!Helper.waitForFinished(120000)) {
            return {"helper did not finish"};
        }
        return Helper.readAllStandardOutput().split('\n');
    }

    QTemporaryDir FBase;
};

}  // namespace

// One table: umask, folder, the file as it was and who saves it; then owner, group and mode after,
// for each kind of file.
TEST_F(SaveRights, OwnerGroupAndModeAfterASave) {
    for (const char* Kind : {"qvb7", "qvbxr", "qvbx"}) {
        for (const TRightsCase& Case : Cases) {
            ExpectRightsAfterSave(Case, QString::fromLatin1(Kind));
        }
    }
}

void SaveRights::ExpectRightsAfterSave(const TRightsCase& Case, const QString& Kind) {
    SCOPED_TRACE(std::string(Case.Name) + " " + Kind.toStdString());
    const QString Folder = FBase.filePath(QString::fromLatin1(Case.Name) + u'-' + Kind);
    ASSERT_TRUE(QDir().mkpath(Folder));
    Apply(Folder, {Case.Folder.Uid, Case.Folder.Gid, 0777});
    const QString FileName = QStringLiteral("Lehrer.") + Kind;
    const QString Name = Folder + u'/' + FileName;
    QByteArray Old;
    ino_t OldInode = 0;
    if (Case.File) {
        MakeFile(Name, *Case.File);
        Old = Bytes(Name);
        OldInode = StatOf(Name).st_ino;
    }
    Apply(Folder, Case.Folder);

    const QList<QByteArray> Facts = SaveAs(Case.Saver, Case.Umask, Name);
    const struct stat After = StatOf(Name);
    if (Case.Saved) {
        EXPECT_EQ(Fact(Facts, "error"), "none");
        EXPECT_NE(Bytes(Name), Old);
    } else {
        EXPECT_NE(Fact(Facts, "error"), "none");
        EXPECT_TRUE(Fact(Facts, "error").contains(QFile::encodeName(Name)))
            << Fact(Facts, "error").constData();
        EXPECT_EQ(Bytes(Name), Old);
        EXPECT_EQ(Fact(Facts, "readonly"), "1");
    }
    EXPECT_EQ(After.st_uid, Case.Expected.Uid);
    EXPECT_EQ(After.st_gid, Case.Expected.Gid);
    EXPECT_EQ(After.st_mode & 07777, Case.Expected.Mode);
    if (Case.File) {
        EXPECT_EQ(After.st_ino == OldInode, Case.SameFile);
    }
    if (Case.File && Case.Saved) {
        // The previous content is kept, and no more readable than the file was.
        const QString Backup = QFile::decodeName(Fact(Facts, "backup"));
        ASSERT_NE(Backup, u"-");
        EXPECT_EQ(Bytes(Backup), Old);
        EXPECT_EQ(StatOf(Backup).st_mode & ~Case.Expected.Mode & 0077, 0u) << Backup.toStdString();
    }
    // Nothing of the save is left beside the file.
    QStringList Left = QDir(Folder).entryList(QDir::Files | QDir::Hidden);
    Left.removeAll(FileName);
    Left.removeAll(FileName + QStringLiteral(".bak"));
    EXPECT_TRUE(Left.isEmpty()) << Left.join(u' ').toStdString();
    ::chmod(QFile::encodeName(Folder).constData(), 0755);
}

// An outsider who may not read the file watches the folder while the owner saves it again and again:
// not one of the copies a save makes opens for the outsider, however early it tries.
TEST_F(SaveRights, NoCopyOfASaveIsReadableByWhomTheFileKeepsOut) {
    const QString Folder = FBase.filePath(QStringLiteral("watched"));
    ASSERT_TRUE(QDir().mkpath(Folder));
    Apply(Folder, {Owner, OwnerGroup, 0755});
    const QString Name = Folder + QStringLiteral("/Lehrer.qvb7");
    MakeFile(Name, {Owner, Staff, 0640});

    QProcess Watcher;
    Watcher.start(
        QStringLiteral(MYALBATROS_RIGHTS_HELPER),
        {QStringLiteral("watch"), QString::number(Outsider), QString::number(OutsiderGroup), Folder});
    ASSERT_TRUE(Watcher.waitForReadyRead(30000));
    ASSERT_EQ(Watcher.readLine().trimmed(), "ready");
    constexpr int Saves = 300;
    const QList<QByteArray> Facts = SaveAs(OwnerUser, 022, Name, Saves);
    Watcher.closeWriteChannel();
    ASSERT_TRUE(Watcher.waitForFinished(60000));
    const QList<QByteArray> Seen = Watcher.readAllStandardOutput().split('\n');

    EXPECT_EQ(Fact(Facts, "error"), "none");
    const long Events = Fact(Seen, "events").toLong();
    // Each save creates, fills, narrows and renames a new file, and renames the backup's link.
    EXPECT_GE(Events, Saves * 2);
    for (const QByteArray& Line : Seen) {
        EXPECT_FALSE(Line.startsWith("read ")) << "the outsider read " << Line.mid(5).constData();
    }
    EXPECT_EQ(StatOf(Name).st_mode & 07777, 0640u);
    EXPECT_EQ(StatOf(Name).st_gid, Staff);
    std::printf("%d saves, %ld file events, none readable by the outsider\n", Saves, Events);
}

// A file's extended attributes and POSIX ACL pass to the new file of a save, so a colleague the ACL
// names may still read it.
TEST_F(SaveRights, AttributesAndAclStayWithTheFile) {
    const QString Folder = FBase.filePath(QStringLiteral("acl"));
    ASSERT_TRUE(QDir().mkpath(Folder));
    Apply(Folder, {Owner, OwnerGroup, 0755});
    const QString Name = Folder + QStringLiteral("/Lehrer.qvb7");
    MakeFile(Name, {Owner, OwnerGroup, 0640});
    const QByteArray Native = QFile::encodeName(Name);
    // user::rw-, user:Colleague:r--, group::r--, mask::r--, other::---
    struct TEntry {
        uint16_t Tag;
        uint16_t Perm;
        uint32_t Id;
    };
    const uint32_t Version = 2;
    const TEntry Entries[] = {{0x01, 6, UINT32_MAX},
                              {0x02, 4, Colleague},
                              {0x04, 4, UINT32_MAX},
                              {0x10, 4, UINT32_MAX},
                              {0x20, 0, UINT32_MAX}};
    QByteArray Acl(reinterpret_cast<const char*>(&Version), sizeof Version);
    Acl.append(reinterpret_cast<const char*>(Entries), sizeof Entries);
    if (::setxattr(Native.constData(), "system.posix_acl_access", Acl.constData(), Acl.size(), 0) != 0 ||
        ::setxattr(Native.constData(), "user.schule", "Nord", 4, 0) != 0) {
        GTEST_SKIP() << "the file system keeps no ACLs or user attributes";
    }
    const ino_t OldInode = StatOf(Name).st_ino;
    const QList<QByteArray> Facts = SaveAs(OwnerUser, 077, Name);
    EXPECT_EQ(Fact(Facts, "error"), "none");
    EXPECT_NE(StatOf(Name).st_ino, OldInode);  // replaced by a rename, not written in place
    char Value[256];
    const ssize_t AclSize = ::getxattr(Native.constData(), "system.posix_acl_access", Value, sizeof Value);
    ASSERT_GT(AclSize, 0);
    EXPECT_EQ(QByteArray(Value, static_cast<qsizetype>(AclSize)), Acl);
    const ssize_t UserSize = ::getxattr(Native.constData(), "user.schule", Value, sizeof Value);
    EXPECT_EQ(QByteArray(Value, static_cast<qsizetype>(std::max<ssize_t>(UserSize, 0))), "Nord");
    EXPECT_EQ(StatOf(Name).st_mode & 07777, 0640u);
}
