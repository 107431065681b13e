/*
 * Opens, locks, reads and resizes real files through TKestrelFileStream and checks the outcome,
 * including the numeric system error codes a failed open carries. The fixture gives each test a
 * new temporary folder with a seven-byte data.bin. Most open attempts go through OpenError, which
 * turns the thrown error into its code and gives 0 for success. Sharing between processes runs
 * through a helper program: THeldByOtherProcess keeps a file open there, and OpenInOtherProcess
 * has it try one open and returns its answer. A test must check Ready before it relies on such a
 * hold.
 */
#include "KestrelFileStreams.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#ifndef _WIN32
#include <unistd.h>
#endif

using namespace std::chrono_literals;
using enum TKestrelFileOpenMode;
using enum TKestrelFileAccessMode;

namespace {

// Indexed by the numeric value of the enum, so the order here must follow its declaration. With
// the two out of step, the helper would be told to open in a different mode than the test means.
const char* const OpenModeNames[] = {"fomCreate", "fomOpenRead", "fomOpenWrite", "fomOpenReadWrite",
                                     "fomOpenReadWriteOrCreate"};
// Follows the same order rule as the open modes. Both tables also supply the text that names a
// failing row in the sharing test.
const char* const AccessModeNames[] = {"famShareExclusive", "famShareDenyWrite", "famShareDenyRead",
                                       "famShareDenyNone"};

// Builds one argument layout for both helper commands: command, file, open mode, access mode. A
// hold might read "hold", the path, "fomOpenRead", "famShareDenyWrite".
QStringList HelperArguments(const char* Command, const QString& FileName, TKestrelFileOpenMode OpenMode,
                            TKestrelFileAccessMode AccessMode) {
    return {QString::fromLatin1(Command), FileName,
            QString::fromLatin1(OpenModeNames[static_cast<int>(OpenMode)]),
            QString::fromLatin1(AccessModeNames[static_cast<int>(AccessMode)])};
}

// The other process, holding a file until it is destroyed.
class THeldByOtherProcess {
public:
    // Blocks until the helper has printed its first line, so a test does not race against a
    // process that is still starting.
    THeldByOtherProcess(const QString& FileName, TKestrelFileOpenMode OpenMode,
                        TKestrelFileAccessMode AccessMode) {
        FProcess.start(QStringLiteral(KESTREL_TEST_HELPER),
                       HelperArguments("hold", FileName, OpenMode, AccessMode));
        // Output can arrive in pieces, hence the loop up to a line break. Each wait lasts at most
        // 10 seconds, and a failed wait ends the loop and leaves Ready to report it.
        while (!FOutput.contains('\n') && FProcess.waitForReadyRead(10000)) {
            FOutput += FProcess.readAllStandardOutput();
        }
    }
    // Closing the helper's standard input comes first, then up to 10 seconds of waiting for it to
    // exit. The exclusive holder test opens the file right after this scope ends and needs the
    // hold to be gone.
    ~THeldByOtherProcess() {
        FProcess.closeWriteChannel();
        FProcess.waitForFinished(10000);
    }
    // Compares just the beginning, so the line ending does not matter. A helper that did not start
    // or printed something else gives false.
    bool Ready() const { return FOutput.startsWith("ready"); }

private:
    QProcess FProcess;
    QByteArray FOutput;
};

// What the other process answers when it tries to open the file.
QString OpenInOtherProcess(const QString& FileName, TKestrelFileOpenMode OpenMode,
                           TKestrelFileAccessMode AccessMode) {
    QProcess Process;
    Process.start(QStringLiteral(KESTREL_TEST_HELPER),
                  HelperArguments("open", FileName, OpenMode, AccessMode));
    Process.waitForFinished(10000);
    // Trimming drops the line ending, so the answer can be compared with plain "ok". A helper that
    // fails to start gives an empty string, which matches no expected answer.
    return QString::fromUtf8(Process.readAllStandardOutput()).trimmed();
}

// The stream lives inside the try block, so a successful open is closed again before 0 is returned
// and leaves no lock behind. With fomCreate the call still has its effect on the file. Other
// exception types pass through and fail the test.
uint32_t OpenError(const QString& FileName, TKestrelFileOpenMode OpenMode,
                   TKestrelFileAccessMode AccessMode) {
    try {
        TKestrelFileStream Stream(FileName, OpenMode, AccessMode);
    } catch (const EKestrelFileHandleError& E) {
        return E.ErrorCode();
    }
    return 0;
}

bool RunningAsRoot() {
#ifndef _WIN32
    // The effective user id is the one that counts for permission checks, not the id of the user
    // who started the program.
    return geteuid() == 0;
#else
    return false;
#endif
}

// GoogleTest builds a new fixture object for each test, so a test may truncate, lock or
// write-protect data.bin without affecting the next one.
class KestrelFileStreamTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without its
        // folder.
        ASSERT_TRUE(FDir.isValid());
        FFile = FDir.filePath(QStringLiteral("data.bin"));
        WriteFile(FFile, "content");
    }

    // Opening with WriteOnly empties an existing file first. The bytes are flushed when File is
    // destroyed, so they are in place once the call returns.
    static void WriteFile(const QString& Name, const QByteArray& Bytes) {
        QFile File(Name);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
    }
    // A file that cannot be opened reads as empty. Comparing with "content" therefore shows both
    // that the file could be opened and that it is unchanged.
    static QByteArray ReadFile(const QString& Name) {
        QFile File(Name);
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }

    QTemporaryDir FDir;
    QString FFile;
};

}  // namespace

TEST_F(KestrelFileStreamTest, OpenFailuresCarryTheSystemCodes) {
    struct TCase {
        QString FileName;
        TKestrelFileOpenMode OpenMode;
        uint32_t Code;
    };
    // A missing file in an existing folder gives 2, a missing folder on the way gives 3 even for
    // fomCreate, and opening a folder itself gives 5.
    const TCase Cases[] = {
        {FDir.filePath(QStringLiteral("missing.bin")), fomOpenRead, 2},
        {FDir.filePath(QStringLiteral("missing.bin")), fomOpenReadWrite, 2},
        {FDir.filePath(QStringLiteral("no/such/folder/a.bin")), fomOpenRead, 3},
        {FDir.filePath(QStringLiteral("no/such/folder/a.bin")), fomCreate, 3},
        {FDir.path(), fomOpenRead, 5},
        {FDir.path(), fomOpenReadWrite, 5},
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(OpenError(Case.FileName, Case.OpenMode, famShareDenyNone), Case.Code)
            << Case.FileName.toStdString();
    }
    // The failed fomOpenReadWrite above must not leave a new file behind; creating is left to
    // fomCreate and fomOpenReadWriteOrCreate.
    EXPECT_FALSE(QFile::exists(FDir.filePath(QStringLiteral("missing.bin"))));
}

TEST_F(KestrelFileStreamTest, NotFoundMessageIsTheSystemText) {
    try {
        TKestrelFileStream Stream(FDir.filePath(QStringLiteral("missing.bin")), fomOpenRead,
                                  famShareDenyNone);
        FAIL() << "opened a missing file";
    } catch (const EKestrelFileHandleError& E) {
        // Compares the whole text, including the CR LF between the code and the German
        // description, so a change of wording or line break fails here.
        EXPECT_EQ(E.Message(),
                  QStringLiteral(
                      "Systemfehler (Fehlercode: 2).\r\nDas System kann die angegebene Datei nicht finden."));
    }
}

TEST_F(KestrelFileStreamTest, ReadOnlyFileDeniesWriting) {
    if (RunningAsRoot()) {
        GTEST_SKIP() << "permission bits do not stop root";
    }
    QFile::setPermissions(FFile, QFileDevice::ReadOwner);
    EXPECT_EQ(OpenError(FFile, fomOpenReadWrite, famShareDenyNone), 5u);
    // Creating over an existing file needs write permission on it, so it is refused like an open
    // for writing.
    EXPECT_EQ(OpenError(FFile, fomCreate, famShareDenyNone), 5u);
    EXPECT_EQ(OpenError(FFile, fomOpenRead, famShareDenyNone), 0u);
}

TEST_F(KestrelFileStreamTest, ReadWriteOrCreateReportsTheModeUsed) {
    const QString Missing = FDir.filePath(QStringLiteral("new.bin"));
    {
        // No file exists yet, so the stream must report fomCreate. The inner block closes it,
        // because its exclusive hold would otherwise refuse the second open with 32.
        TKestrelFileStream Stream(Missing, fomOpenReadWriteOrCreate, famShareExclusive);
        EXPECT_EQ(Stream.OpenMode(), fomCreate);
        Stream.WriteBuffer("abc", 3);
    }
    TKestrelFileStream Stream(Missing, fomOpenReadWriteOrCreate, famShareExclusive);
    EXPECT_EQ(Stream.OpenMode(), fomOpenReadWrite);
    // The three bytes written before are still there, which shows that the second open did not
    // empty the file.
    EXPECT_EQ(Stream.GetSize(), 3);
    EXPECT_EQ(Stream.Name(), Missing);
    EXPECT_EQ(Stream.AccessMode(), famShareExclusive);
}

TEST_F(KestrelFileStreamTest, CreateEmptiesAnExistingFile) {
    TKestrelFileStream Stream(FFile, fomCreate, famShareExclusive);
    EXPECT_EQ(Stream.GetSize(), 0);
}

TEST_F(KestrelFileStreamTest, RefusedCreateLeavesTheFileAsItIs) {
    // The sharing check has to come before the truncation. If fomCreate emptied the file first and
    // then found it held, the content would be lost although the open failed.
    TKestrelFileStream Holder(FFile, fomOpenRead, famShareDenyWrite);
    EXPECT_EQ(OpenError(FFile, fomCreate, famShareExclusive), 32u);
    EXPECT_EQ(ReadFile(FFile), QByteArray("content"));
}

TEST_F(KestrelFileStreamTest, SharingBetweenHandlesOfOneProcess) {
    struct TCase {
        TKestrelFileOpenMode HolderMode;
        TKestrelFileAccessMode HolderAccess;
        TKestrelFileOpenMode Mode;
        TKestrelFileAccessMode Access;
        bool Allowed;
    };
    // Each row reads holder first, then newcomer. In the third row the newcomer wants to write
    // while the holder denies writing, so 32 is expected; in the seventh, two writers get along
    // because reading alone is denied.
    const TCase Cases[] = {
        {fomOpenRead, famShareDenyWrite, fomOpenRead, famShareDenyNone, true},
        {fomOpenRead, famShareDenyWrite, fomOpenRead, famShareDenyWrite, true},
        {fomOpenRead, famShareDenyWrite, fomOpenReadWrite, famShareDenyNone, false},
        {fomOpenRead, famShareDenyWrite, fomOpenWrite, famShareDenyNone, false},
        {fomOpenReadWrite, famShareExclusive, fomOpenRead, famShareDenyNone, false},
        {fomOpenRead, famShareExclusive, fomOpenRead, famShareDenyNone, false},
        {fomOpenWrite, famShareDenyRead, fomOpenWrite, famShareDenyNone, true},
        {fomOpenWrite, famShareDenyRead, fomOpenRead, famShareDenyNone, false},
        {fomOpenReadWrite, famShareDenyNone, fomOpenReadWrite, famShareDenyNone, true},
        // The newcomer's own sharing mode must allow what the holder already does.
        {fomOpenReadWrite, famShareDenyNone, fomOpenRead, famShareDenyWrite, false},
        {fomOpenRead, famShareDenyNone, fomOpenReadWrite, famShareDenyRead, false},
        {fomOpenRead, famShareDenyNone, fomOpenRead, famShareExclusive, false},
    };
    for (const TCase& Case : Cases) {
        // Declared inside the loop so that it closes before the next row. An exclusive holder that
        // stayed open would refuse every later one.
        TKestrelFileStream Holder(FFile, Case.HolderMode, Case.HolderAccess);
        EXPECT_EQ(OpenError(FFile, Case.Mode, Case.Access), Case.Allowed ? 0u : 32u)
            << "holder " << OpenModeNames[static_cast<int>(Case.HolderMode)] << '/'
            << AccessModeNames[static_cast<int>(Case.HolderAccess)] << ", opener "
            << OpenModeNames[static_cast<int>(Case.Mode)] << '/'
            << AccessModeNames[static_cast<int>(Case.Access)];
    }
}

// POSIX record locks of a process vanish as soon as it closes any descriptor of the file. Closing
// First must still leave the deny-write of Second in force.
TEST_F(KestrelFileStreamTest, ClosingOneHandleKeepsTheLocksOfTheOthers) {
    auto First = std::make_unique<TKestrelFileStream>(FFile, fomOpenRead, famShareDenyWrite);
    TKestrelFileStream Second(FFile, fomOpenRead, famShareDenyWrite);
    First->Close();
    // Destroys a stream that is already closed, which must not disturb Second either.
    First.reset();
    EXPECT_EQ(OpenError(FFile, fomOpenReadWrite, famShareDenyNone), 32u);
    Second.Close();
    EXPECT_EQ(OpenError(FFile, fomOpenReadWrite, famShareDenyNone), 0u);
}

TEST_F(KestrelFileStreamTest, DenyWriteHolderInAnotherProcessLetsUsReadOnly) {
    THeldByOtherProcess Other(FFile, fomOpenRead, famShareDenyWrite);
    // Without a confirmed hold, the refusals expected below would prove nothing.
    ASSERT_TRUE(Other.Ready());
    EXPECT_EQ(OpenError(FFile, fomOpenRead, famShareDenyNone), 0u);
    // Written out instead of using OpenError because the message is checked along with the code.
    try {
        TKestrelFileStream Stream(FFile, fomOpenReadWrite, famShareDenyNone);
        FAIL() << "opened for writing a file another process denies writing";
    } catch (const EKestrelFileHandleError& E) {
        EXPECT_EQ(E.ErrorCode(), 32u);
        EXPECT_TRUE(E.Message().contains(QStringLiteral("da sie von einem anderen Prozess verwendet wird")));
    }
}

TEST_F(KestrelFileStreamTest, ExclusiveHolderInAnotherProcessLetsNobodyIn) {
    {
        THeldByOtherProcess Other(FFile, fomOpenReadWrite, famShareExclusive);
        ASSERT_TRUE(Other.Ready());
        EXPECT_EQ(OpenError(FFile, fomOpenRead, famShareDenyNone), 32u);
        EXPECT_EQ(OpenError(FFile, fomOpenWrite, famShareDenyNone), 32u);
    }
    // An exclusive open tolerates no other handle, so this success shows that the helper has let
    // go.
    EXPECT_EQ(OpenError(FFile, fomOpenReadWrite, famShareExclusive), 0u);
}

TEST_F(KestrelFileStreamTest, OurHolderStopsTheOtherProcess) {
    TKestrelFileStream Holder(FFile, fomOpenReadWrite, famShareDenyWrite);
    // The newcomer shares everything, so it accepts that the holder has write access. With
    // famShareDenyWrite of its own it would be refused.
    EXPECT_EQ(OpenInOtherProcess(FFile, fomOpenRead, famShareDenyNone), QStringLiteral("ok"));
    // The space after 32 keeps a longer code such as 320 from matching.
    EXPECT_TRUE(
        OpenInOtherProcess(FFile, fomOpenWrite, famShareDenyNone).startsWith(QStringLiteral("error 32 ")));
}

TEST_F(KestrelFileStreamTest, FallbackPairOpensWhenTheFirstIsRefused) {
    TKestrelFileStream Holder(FFile, fomOpenRead, famShareDenyWrite);
    // The first pair asks for write access, which Holder denies, so the second pair is tried. Both
    // share alike, and the reported open mode tells which one succeeded.
    TKestrelFileStream Stream(FFile, fomOpenReadWrite, famShareDenyNone, fomOpenRead, famShareDenyNone);
    EXPECT_EQ(Stream.OpenMode(), fomOpenRead);
    EXPECT_EQ(Stream.AccessMode(), famShareDenyNone);
}

TEST_F(KestrelFileStreamTest, FallbackErrorPassesOn) {
    const QString Missing = FDir.filePath(QStringLiteral("missing.bin"));
    try {
        // Both pairs fail on the missing file, and the failure of the second must reach the caller
        // instead of being swallowed.
        TKestrelFileStream Stream(Missing, fomOpenReadWrite, famShareDenyNone, fomOpenRead, famShareDenyNone);
        FAIL() << "opened a missing file";
    } catch (const EKestrelFileHandleError& E) {
        EXPECT_EQ(E.ErrorCode(), 2u);
    }
}

TEST_F(KestrelFileStreamTest, RetryGivesUpAfterTheTimeOut) {
    // A folder cannot be opened as a file: access denied, the code the retry waits out.
    const QString Folder = FDir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(Folder));
    QElapsedTimer Timer;
    Timer.start();
    try {
        TKestrelFileStream Stream(Folder, fomOpenReadWrite, famShareDenyNone, 250ms);
        FAIL() << "opened a folder";
    } catch (const EKestrelFileHandleError& E) {
        EXPECT_EQ(E.ErrorCode(), 5u);
    }
    // The bound lies above the 250 ms time-out, so the wait is expected to overrun it by at least
    // 50 ms. Giving up right at the time-out would fail here.
    EXPECT_GE(Timer.elapsed(), 300);
}

TEST_F(KestrelFileStreamTest, RetryStopsAtTheFirstSuccess) {
    const QString Name = FDir.filePath(QStringLiteral("later.bin"));
    // A folder under this name makes the first attempts fail with code 5, until the thread puts a
    // file in its place after 150 ms.
    ASSERT_TRUE(QDir().mkdir(Name));
    std::thread Replace([&] {
        std::this_thread::sleep_for(150ms);
        QDir().rmdir(Name);
        WriteFile(Name, "x");
    });
    TKestrelFileStream Stream(Name, fomOpenReadWrite, famShareDenyNone, 5000ms);
    // Joining first makes sure that the one byte has been written and flushed before the size is
    // taken.
    Replace.join();
    EXPECT_EQ(Stream.GetSize(), 1);
}

TEST_F(KestrelFileStreamTest, RetryDoesNotWaitOutOtherErrors) {
    TKestrelFileStream Holder(FFile, fomOpenRead, famShareExclusive);
    QElapsedTimer Timer;
    Timer.start();
    try {
        TKestrelFileStream Stream(FFile, fomOpenRead, famShareDenyNone, 5000ms);
        FAIL() << "opened an exclusively held file";
    } catch (const EKestrelFileHandleError& E) {
        EXPECT_EQ(E.ErrorCode(), 32u);
    }
    // A held file gives 32, which is not retried. Waiting out the time-out would take the full
    // 5000 ms.
    EXPECT_LT(Timer.elapsed(), 5000);
}

TEST_F(KestrelFileStreamTest, ReadWriteSeekAndSize) {
    TKestrelFileStream Stream(FFile, fomOpenReadWrite, famShareExclusive);
    // "content" has 7 bytes, and the write that follows makes it 9. Going back 4 from there gives
    // position 5, where "nt!!" is left to read.
    EXPECT_EQ(Stream.Seek(0, TKestrelSeekOrigin::soEnd), 7);
    EXPECT_EQ(Stream.Write("!!", 2), 2);
    EXPECT_EQ(Stream.Seek(-4, TKestrelSeekOrigin::soCurrent), 5);
    char Buffer[8] = {};
    // Asking for 8 bytes with 4 left returns 4 and raises nothing; at the end of the file the next
    // read returns 0.
    EXPECT_EQ(Stream.Read(Buffer, sizeof Buffer), 4);
    EXPECT_EQ(QByteArray(Buffer, 4), QByteArray("nt!!"));
    EXPECT_EQ(Stream.Read(Buffer, sizeof Buffer), 0);

    // The position was 9, beyond the new end, and is expected to move back to 3 along with the
    // size.
    Stream.SetSize(3);
    EXPECT_EQ(Stream.GetPosition(), 3);
    EXPECT_EQ(Stream.GetSize(), 3);
    Stream.SetPosition(1);
    // Cuts the file at the current position, which leaves one byte.
    Stream.SetEndOfFile();
    EXPECT_EQ(Stream.GetSize(), 1);
    Stream.Flush();
    Stream.Clear();
    EXPECT_EQ(Stream.GetSize(), 0);
    EXPECT_EQ(Stream.GetPosition(), 0);
    Stream.Close();
    // Closing twice is allowed, and the second call must do nothing.
    Stream.Close();
    EXPECT_EQ(ReadFile(FFile), QByteArray());
}

TEST_F(KestrelFileStreamTest, TransfersAgainstTheOpenModeAreDenied) {
    char Buffer[4];
    TKestrelFileStream Reader(FFile, fomOpenRead, famShareDenyNone);
    EXPECT_THROW(Reader.Write("x", 1), EKestrelFileHandleError);
    EXPECT_THROW(Reader.SetSize(0), EKestrelFileHandleError);
    // Opens beside Reader because both share everything. For the same reason ReadFile below can
    // open the file while both are still open.
    TKestrelFileStream Writer(FFile, fomOpenWrite, famShareDenyNone);
    try {
        Writer.Read(Buffer, sizeof Buffer);
        FAIL() << "read through a write-only handle";
    } catch (const EKestrelFileHandleError& E) {
        EXPECT_EQ(E.ErrorCode(), 5u);
    }
    EXPECT_EQ(ReadFile(FFile), QByteArray("content"));
}
