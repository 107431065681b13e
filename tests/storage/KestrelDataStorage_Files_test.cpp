/*
 * Tests how a storage moves its document to and from disk, and when it keeps the file open
 * afterwards. The fixture gives a test its own temporary folder, a storage and a recorder; the
 * storage writes its hook names into the recorder's list, so hooks and events can be compared as
 * one ordered log. A typical test prepares a file through a second storage, empties the log with
 * Take, runs one operation and then checks the log, the document state and the bytes on disk.
 * Whether a file is held, and how strictly, is found by trying to open it a second time with
 * CanOpen.
 */
#include "KestrelDataStorage.h"

#include "KestrelStorageTestClasses.h"
#include "KestrelZLib.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#include <csignal>
#endif

using namespace KestrelStorageTest;
using enum TKestrelFileOpenMode;
using enum TKestrelFileAccessMode;

namespace {

constexpr TKestrelDataStorageFormat Json = TKestrelDataStorageFormat::dsfJson;

// A catalog storage that notes its file hooks in the log of the events it hears, and that can be
// told to fail while its fields are read or written.
class TRecordingStorage : public TCatalogStorage {
    KESTREL_CLASS(TRecordingStorage, TCatalogStorage)

public:
    // Null until SetUp points it at the recorder's list; Note skips logging while it is null.
    QStringList* FLog = nullptr;
    QString FAlternativeFileName;
    bool FFailRead = false;
    bool FFailWrite = false;

    void AfterNewFile() override { Note("AfterNewFile"); }
    void AfterOpenFile() override { Note("AfterOpenFile"); }
    void AfterSaveFile() override { Note("AfterSaveFile"); }
    void BeforeNewFile() override { Note("BeforeNewFile"); }
    void BeforeOpenFile() override { Note("BeforeOpenFile"); }
    void BeforeSaveFile() override { Note("BeforeSaveFile"); }
    QString GetAlternativeFileName() const override { return FAlternativeFileName; }

    void WriteData(TKestrelDataObjectWriter& AWriter) const override {
        inherited::WriteData(AWriter);
        // The throw comes after the inherited part has written its fields, so a failing save has
        // already produced output by then. Tests use this to check that such output never reaches
        // the target file.
        if (FFailWrite) {
            throw EKestrelException("write failed");
        }
    }
    void ReadData(TKestrelDataObjectReader& AReader) override {
        inherited::ReadData(AReader);
        // Thrown after the inherited read, so the tree is already filled when the load fails. This
        // is how tests get a document that must be emptied or kept from being stored.
        if (FFailRead) {
            throw EKestrelException("read failed");
        }
    }

private:
    void Note(const char* Hook) {
        if (FLog) {
            *FLog << QString::fromLatin1(Hook);
        }
    }
};

QByteArray ReadFile(const QString& Name) {
    QFile File(Name);
    // The marker keeps a file that cannot be opened distinct from an empty one, so a comparison
    // with expected bytes cannot pass by accident when the file is gone.
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
}

// The system code of the file error that Action raises, 0 for none.
template <class TAction>
uint32_t FileErrorOf(TAction&& Action) {
    // Only file handle errors are turned into a code. Another kind of exception passes through and
    // fails the test instead of being mistaken for success.
    try {
        Action();
    } catch (const EKestrelFileHandleError& E) {
        return E.ErrorCode();
    }
    return 0;
}

bool CanOpen(const QString& Name, TKestrelFileOpenMode OpenMode, TKestrelFileAccessMode AccessMode) {
    // The probe is destroyed as soon as the lambda returns, so a successful check leaves no handle
    // that could disturb the next step. A missing file also counts as not openable.
    return FileErrorOf([&] { TKestrelFileStream Probe(Name, OpenMode, AccessMode); }) == 0;
}

class DataStorageFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        DataClassRegistry().AddClass(TRecordingStorage::StaticClassInfo(), TCatalog::StaticDataClass());
        // Hooks go into the same list the recorder fills, which is what makes their order relative
        // to the storage events testable.
        FStorage->FLog = &FEvents.FLog;
    }
    // The storage holds a raw pointer into FEvents, and members are destroyed in reverse order,
    // FEvents before FStorage. Resetting the storage here ends it while the list still exists, and
    // before the temporary folder is removed.
    void TearDown() override { FStorage.reset(); }

    // A file written by another storage, holding entries with the given tokens.
    QString MakeFile(const QString& Name, std::initializer_list<const char*> Tokens) {
        // A separate storage keeps FStorage's name, document and log untouched while the file is
        // prepared.
        TKestrelOwned<TCatalogStorage> Other = KestrelMakeOwned<TCatalogStorage>();
        for (const char* Token : Tokens) {
            Other->AddCatalog(QString::fromUtf8(Token));
        }
        const QString Path = FDir.filePath(Name);
        Other->SaveToFile(Path, Json);
        return Path;
    }
    QStringList Tokens() const {
        QStringList Result;
        for (int I = 0; I < FStorage->FCatalogs->Count(); ++I) {
            Result << FStorage->FCatalogs->Item(I)->FToken;
        }
        return Result;
    }
    // Gives the JSON bytes a save of the current document should produce. It also empties the log,
    // so events of interest must be taken before this call; called before a save, it clears away
    // the events of earlier edits.
    QByteArray Rendered() {
        TKestrelMemoryStream Stream;
        FStorage->SaveToJsonStream(Stream);
        FEvents.Take();
        return Stream.Bytes();
    }
    QStringList FolderEntries(const QString& Folder) const {
        // Hidden and system files are listed too, so that a temporary file left behind by a save
        // shows up in the comparison.
        return QDir(Folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    QTemporaryDir FDir;
    TKestrelOwned<TRecordingStorage> FStorage = KestrelMakeOwned<TRecordingStorage>();
    // Bound to *FStorage on construction, so it has to be declared after FStorage.
    TEventRecorder FEvents{*FStorage};
};

}  // namespace

TEST_F(DataStorageFilesTest, LoadingAMissingFileDoesNothing) {
    FStorage->AddCatalog("kept");
    FEvents.Take();
    const QString Missing = FDir.filePath("missing.json");
    FStorage->LoadFromFile(Missing, Json);
    // A missing file is not treated as a failure: the Try form returns true, and the plain forms
    // raise nothing.
    EXPECT_TRUE(FStorage->TryLoadFromFile(Missing, Json));
    FStorage->OpenFile(Missing, Json);
    FStorage->OpenFileExclusive(Missing, Json);
    FStorage->LoadFromFile(QString(), Json);
    EXPECT_EQ(Tokens(), QStringList{"kept"});
    EXPECT_EQ(FStorage->FileName(), "Katalog.qvb");
    // Not even BeforeOpenFile is logged, so the decision to do nothing comes before the first
    // hook. An empty file name behaves the same way.
    EXPECT_EQ(FEvents.Take(), QStringList());
}

TEST_F(DataStorageFilesTest, SaveToFileWritesTheFormatsBytesIntoNewFolders) {
    FStorage->AddCatalog("A");
    // Taken before the save, because rendering also discards the event log; the list checked below
    // then starts with the save itself.
    const QByteArray Expected = Rendered();
    const QString Name = FDir.filePath("new/deeper/data.json");
    FStorage->SaveToFile(Name, Json);
    EXPECT_EQ(ReadFile(Name), Expected);
    EXPECT_EQ(FEvents.Take(),
              QStringList({"BeforeSaveFile", "storage save", "storage save as", "AfterSaveFile"}));
    EXPECT_EQ(FStorage->FileName(), Name);
    EXPECT_FALSE(FStorage->Modified());
    EXPECT_FALSE(FStorage->FileIsOpen());
    // The data file must be the only entry: whatever the save used on the way has to be gone.
    EXPECT_EQ(FolderEntries(FDir.filePath("new/deeper")), QStringList{"data.json"});
}

TEST_F(DataStorageFilesTest, LoadFromFileReadsWithoutHolding) {
    const QString Name = MakeFile("data.json", {"A", "B"});
    FStorage->SetModified(true);
    FStorage->LoadFromFile(Name, Json);
    EXPECT_EQ(Tokens(), QStringList({"A", "B"}));
    EXPECT_EQ(FStorage->FileName(), Name);
    EXPECT_FALSE(FStorage->Modified());
    EXPECT_FALSE(FStorage->FileIsOpen());
    const QStringList Log = FEvents.Take();
    EXPECT_EQ(Log.first(), "BeforeOpenFile");
    // Only the ends of the log are pinned down. What is logged between them while the old document
    // is replaced is left open.
    EXPECT_EQ(Log.mid(Log.size() - 2), QStringList({"storage load", "AfterOpenFile"}));
    // An exclusive open succeeds only if no other handle is left, which proves that loading let go
    // of the file.
    EXPECT_TRUE(CanOpen(Name, fomOpenReadWrite, famShareExclusive));
}

TEST_F(DataStorageFilesTest, AFailedLoadFromFileLeavesAnEmptyDocumentAndReportsTheError) {
    const QString Name = MakeFile("data.json", {"A"});
    FStorage->FFailRead = true;
    EXPECT_THROW(FStorage->LoadFromFile(Name, Json), EKestrelException);
    // A failed load drops both the name and the partly read tree, and LoadFailed stays false. A
    // failed open behaves differently: it keeps the name and sets LoadFailed, as
    // AFailedOpenIsReportedAndItsTreeIsNeverStored checks.
    EXPECT_EQ(FStorage->FileName(), "");
    EXPECT_EQ(Tokens(), QStringList());
    EXPECT_FALSE(FStorage->LoadFailed());
    EXPECT_FALSE(FEvents.Take().contains("AfterOpenFile"));

    QStringList Shown;
    // The Try form returns false and passes caption and message to this handler instead of
    // raising. The handler captures the local list by reference, so it is removed again before the
    // test ends.
    SetFileErrorHandler([&](const QString& Caption, const QString& Message) { Shown << Caption << Message; });
    EXPECT_FALSE(FStorage->TryLoadFromFile(Name, Json));
    SetFileErrorHandler({});
    EXPECT_EQ(Shown, QStringList({"Fehler", "read failed"}));
}

// An older file under another name is read in the XML form, and the document then has the new name.
TEST_F(DataStorageFilesTest, TheAlternativeFileIsReadAsXmlWhenTheFileIsMissing) {
    const QString Name = FDir.filePath("data.json");
    // With both files missing the load does nothing, just as without an alternative: no events,
    // and the name stays as it was.
    FStorage->FAlternativeFileName = FDir.filePath("missing-too.xml");
    FStorage->LoadFromFile(Name, Json);
    EXPECT_EQ(FEvents.Take(), QStringList());
    EXPECT_EQ(FStorage->FileName(), "Katalog.qvb");

    TKestrelOwned<TCatalogStorage> Old = KestrelMakeOwned<TCatalogStorage>();
    Old->AddCatalog("old");
    FStorage->FAlternativeFileName = FDir.filePath("old.xml");
    // Written as XML although the load below asks for JSON: the requested format applies to the
    // main file, not to the alternative.
    Old->SaveToFile(FStorage->FAlternativeFileName, TKestrelDataStorageFormat::dsfXml);
    FStorage->LoadFromFile(Name, Json);
    EXPECT_EQ(Tokens(), QStringList{"old"});
    EXPECT_EQ(FStorage->FileName(), Name);
    // The document takes the new name at once, but loading creates no file under it; that is left
    // to a later save.
    EXPECT_FALSE(QFile::exists(Name));
    const QStringList Log = FEvents.Take();
    EXPECT_EQ(Log.first(), "BeforeOpenFile");
    EXPECT_EQ(Log.last(), "AfterOpenFile");
}

TEST_F(DataStorageFilesTest, EveryFormatRoundTripsThroughAFile) {
    for (const auto Format : {TKestrelDataStorageFormat::dsfBinary, TKestrelDataStorageFormat::dsfXml,
                              TKestrelDataStorageFormat::dsfJson}) {
        SCOPED_TRACE(static_cast<int>(Format));
        // Besides emptying the document, this releases the file the previous round left open.
        // While a file is held, SaveToFile writes to that one and ignores the new name.
        FStorage->NewFile();
        FStorage->AddCatalog("A");
        FStorage->AddCatalog("B");
        TKestrelMemoryStream Expected;
        FStorage->SaveToStream(Expected, Format);
        const QString Name = FDir.filePath(QStringLiteral("data.%1").arg(static_cast<int>(Format)));
        FStorage->SaveToFile(Name, Format);
        EXPECT_EQ(ReadFile(Name), Expected.Bytes());
        // Empties the document so that the tokens checked below can only have come from the file.
        FStorage->NewFile();
        FStorage->OpenFile(Name, Format);
        EXPECT_EQ(Tokens(), QStringList({"A", "B"}));
    }
}

TEST_F(DataStorageFilesTest, TheZipFormIsTheBinaryFormInAZlibStream) {
    FStorage->AddCatalog("A");
    FStorage->AddCatalog("B");
    TKestrelMemoryStream Binary;
    FStorage->SaveToBinStream(Binary);
    TKestrelMemoryStream Zip;
    FStorage->SaveToZipStream(Zip);
    const QByteArray Packed = Zip.Bytes();
    ASSERT_GE(Packed.size(), 2);
    // These two bytes are a zlib header. Read as one 16-bit number it must be divisible by 31:
    // 0x78DA is 30938, which is 31 * 998.
    EXPECT_EQ(Packed.left(2), QByteArray("\x78\xDA"));
    TKestrelMemoryStream In(Packed);
    TKestrelZDecompressionStream Unpacked(In);
    // One byte larger than the binary form, so that unpacked data that is too long shows up as a
    // higher count from Read instead of being cut off unnoticed.
    QByteArray Plain(Binary.GetSize() + 1, Qt::Uninitialized);
    EXPECT_EQ(Unpacked.Read(Plain.data(), Plain.size()), Binary.GetSize());
    EXPECT_EQ(Plain.left(Binary.GetSize()), Binary.Bytes());

    FStorage->NewFile();
    // The stream has just been written, so it is set back to its start before it is read.
    Zip.SetPosition(0);
    FStorage->LoadFromZipStream(Zip);
    EXPECT_EQ(Tokens(), QStringList({"A", "B"}));

    // Half of the packed data must raise an error rather than pass for a shorter document.
    TKestrelMemoryStream Truncated(Packed.left(Packed.size() / 2));
    EXPECT_THROW(FStorage->LoadFromZipStream(Truncated), EKestrelException);
}

TEST_F(DataStorageFilesTest, OpenFileHoldsTheFileAgainstOtherWriters) {
    const QString Name = MakeFile("data.json", {"A"});
    FStorage->OpenFile(Name, Json);
    EXPECT_TRUE(FStorage->FileIsOpen());
    EXPECT_FALSE(FStorage->FileIsReadOnly());
    EXPECT_EQ(Tokens(), QStringList{"A"});
    EXPECT_TRUE(CanOpen(Name, fomOpenRead, famShareDenyNone));
    // The hold shares reading but not writing: the same probe with fomOpenRead succeeds just
    // above, while one that asks for write access is refused even though it denies nothing itself.
    EXPECT_FALSE(CanOpen(Name, fomOpenReadWrite, famShareDenyNone));
    FStorage->CloseFile();
    EXPECT_FALSE(FStorage->FileIsOpen());
    // Closing gives up the handle only; the document keeps its name.
    EXPECT_EQ(FStorage->FileName(), Name);
    EXPECT_TRUE(CanOpen(Name, fomOpenReadWrite, famShareExclusive));
}

TEST_F(DataStorageFilesTest, OpenFileFallsBackToReadOnlyWhileAnotherHandleWrites) {
    const QString Name = MakeFile("data.json", {"A"});
    // This handle already has write access, so the storage cannot deny writing to others and has
    // to settle for a read-only hold.
    TKestrelFileStream Writer(Name, fomOpenReadWrite, famShareDenyNone);
    FStorage->OpenFile(Name, Json);
    EXPECT_TRUE(FStorage->FileIsOpen());
    EXPECT_TRUE(FStorage->FileIsReadOnly());
    EXPECT_EQ(Tokens(), QStringList{"A"});
    // Storing through a read-only hold is refused, and the file stays as it was.
    const QByteArray Before = ReadFile(Name);
    EXPECT_EQ(FileErrorOf([&] { FStorage->StoreFile(Json); }), KestrelErrorCodes::AccessDenied);
    EXPECT_EQ(ReadFile(Name), Before);
}

// Another program writing the file: the storage holds it read-only, and that program can go on writing.
TEST_F(DataStorageFilesTest, OpenFileFallsBackToReadOnlyWhileAnotherProgramWrites) {
    const QString Name = MakeFile("data.json", {"A"});
    QProcess Other;
    Other.start(QStringLiteral(KESTREL_TEST_HELPER), {"hold", Name, "fomOpenReadWrite", "famShareDenyNone"});
    QByteArray Output;
    // Output may arrive in pieces, so it is collected until a whole line is there. The loop also
    // ends when nothing arrives for ten seconds or the helper stops; the check below then fails
    // the test.
    while (!Output.contains('\n') && Other.waitForReadyRead(10000)) {
        Output += Other.readAllStandardOutput();
    }
    ASSERT_TRUE(Output.startsWith("ready")) << Output.constData();
    FStorage->OpenFile(Name, Json);
    EXPECT_TRUE(FStorage->FileIsReadOnly());
    EXPECT_EQ(Tokens(), QStringList{"A"});
    FStorage->CloseFile();
    // Closing the helper's input tells it to finish. Waiting for its exit matters, since the next
    // open gets a writable hold only once the helper's handle is gone.
    Other.closeWriteChannel();
    Other.waitForFinished(10000);
    FStorage->OpenFile(Name, Json);
    EXPECT_FALSE(FStorage->FileIsReadOnly());
}

TEST_F(DataStorageFilesTest, OpenFileReadOnlyLetsOthersDoAnything) {
    const QString Name = MakeFile("data.json", {"A"});
    FStorage->OpenFileReadOnly(Name, Json);
    EXPECT_TRUE(FStorage->FileIsReadOnly());
    EXPECT_TRUE(CanOpen(Name, fomOpenReadWrite, famShareDenyNone));
    FEvents.Take();
    // Saving through the read-only hold is refused before anything is written.
    EXPECT_EQ(FileErrorOf([&] { FStorage->SaveToFile(Json); }), KestrelErrorCodes::AccessDenied);
    // The refusal comes after the first hook but before any save event, so a listener sees
    // BeforeSaveFile without a matching AfterSaveFile.
    EXPECT_EQ(FEvents.Take(), QStringList{"BeforeSaveFile"});
    // Stored under its name it is held anew, for writing.
    FStorage->AddCatalog("B");
    FStorage->StoreFile(Name, Json);
    EXPECT_FALSE(FStorage->FileIsReadOnly());
    EXPECT_EQ(ReadFile(Name), Rendered());
}

TEST_F(DataStorageFilesTest, OpenFileExclusiveOnAFileHeldElsewhereRaisesAfterReleasingTheOldOne) {
    const QString First = MakeFile("first.json", {"A"});
    const QString Second = MakeFile("second.json", {"B"});
    FStorage->OpenFile(First, Json);
    // Even a plain reader that denies nothing is enough to make an exclusive open fail.
    TKestrelFileStream Reader(Second, fomOpenRead, famShareDenyNone);
    FEvents.Take();
    EXPECT_EQ(FileErrorOf([&] { FStorage->OpenFileExclusive(Second, Json); }),
              KestrelErrorCodes::SharingViolation);
    EXPECT_FALSE(FStorage->FileIsOpen());
    // After the failure the state is mixed: the name is already the second file's, the tree is
    // still the first one's, and no file is held.
    EXPECT_EQ(FStorage->FileName(), Second);
    EXPECT_EQ(Tokens(), QStringList{"A"});
    EXPECT_EQ(FEvents.Take(), QStringList{"BeforeOpenFile"});
    EXPECT_TRUE(CanOpen(First, fomOpenReadWrite, famShareExclusive));
}

TEST_F(DataStorageFilesTest, StoreFileReplacesTheHeldFileAndKeepsHoldingIt) {
    const QString Name = MakeFile("data.json", {"A"});
    FStorage->OpenFileExclusive(Name, Json);
    EXPECT_FALSE(CanOpen(Name, fomOpenRead, famShareDenyNone));
    FStorage->AddCatalog("B");
    const QByteArray Expected = Rendered();
    FStorage->StoreFile(Json);
    // There is no "storage save as" here, since the held file is stored under the name it already
    // has.
    EXPECT_EQ(FEvents.Take(), QStringList({"BeforeSaveFile", "storage save", "AfterSaveFile"}));
    EXPECT_FALSE(FStorage->Modified());
    EXPECT_TRUE(FStorage->FileIsOpen());
    // Still exclusive.
    EXPECT_FALSE(CanOpen(Name, fomOpenRead, famShareDenyNone));
    // Windows lets no reader in meanwhile: the bytes are read once the storage has let go.
    FStorage->CloseFile();
    EXPECT_EQ(ReadFile(Name), Expected);

    // Stored under its name, others may read it but not write it.
    FStorage->OpenFileExclusive(Name, Json);
    // Storing with a name replaces the exclusive hold by one that lets readers in, whereas storing
    // without a name keeps the kind of hold that was there.
    FStorage->StoreFile(Name, Json);
    EXPECT_TRUE(FStorage->FileIsOpen());
    EXPECT_TRUE(CanOpen(Name, fomOpenRead, famShareDenyNone));
    EXPECT_FALSE(CanOpen(Name, fomOpenReadWrite, famShareDenyNone));
    EXPECT_EQ(ReadFile(Name), Expected);
    EXPECT_EQ(FolderEntries(FDir.path()), QStringList{"data.json"});
}

TEST_F(DataStorageFilesTest, StoreFileWithoutAHeldFileDoesNothing) {
    FStorage->SetModified(true);
    FStorage->StoreFile(Json);
    // Modified stays set, so a call that stored nothing does not make the document look saved.
    EXPECT_TRUE(FStorage->Modified());
    EXPECT_EQ(FEvents.Take(), QStringList());
}

TEST_F(DataStorageFilesTest, StoreFileWithANameCreatesAndHoldsTheFile) {
    const QString Held = MakeFile("held.json", {"A"});
    FStorage->OpenFile(Held, Json);
    const QString Name = FDir.filePath("sub/stored.json");
    FStorage->StoreFile(Name, Json);
    EXPECT_EQ(FStorage->FileName(), Name);
    EXPECT_EQ(ReadFile(Name), Rendered());
    EXPECT_TRUE(FStorage->FileIsOpen());
    EXPECT_FALSE(CanOpen(Name, fomOpenReadWrite, famShareDenyNone));
    // The hold moves to the new file and the earlier one is released completely. SaveToFile
    // differs here: while a file is held it ignores the given name.
    EXPECT_TRUE(CanOpen(Held, fomOpenReadWrite, famShareExclusive));
}

// The given name is ignored while a file is held: the held file is written, without a collision
// with the storage's own handle.
TEST_F(DataStorageFilesTest, SaveToFileWhileHoldingWritesTheHeldFile) {
    const QString Name = MakeFile("data.json", {"A"});
    FStorage->OpenFile(Name, Json);
    FStorage->AddCatalog("B");
    const QString Other = FDir.filePath("other.json");
    FStorage->SaveToFile(Other, Json);
    EXPECT_FALSE(QFile::exists(Other));
    EXPECT_EQ(ReadFile(Name), Rendered());
    EXPECT_EQ(FStorage->FileName(), Name);
    EXPECT_TRUE(FStorage->FileIsOpen());
    EXPECT_FALSE(CanOpen(Name, fomOpenReadWrite, famShareDenyNone));
}

TEST_F(DataStorageFilesTest, SaveThenSaveAsFiresSaveAndSaveAs) {
    const QString Name = FDir.filePath("data.json");
    FStorage->StoreFile(Name, Json);
    // StoreFile logs no "storage save as" even for a name the document did not have before; the
    // SaveToFile below does.
    EXPECT_EQ(FEvents.Take(), QStringList({"BeforeSaveFile", "storage save", "AfterSaveFile"}));
    // Without this the next save would go to the held file instead of creating the copy.
    FStorage->CloseFile();
    const QString Copy = FDir.filePath("copy.json");
    FStorage->SaveToFile(Copy, Json);
    EXPECT_EQ(FEvents.Take(),
              QStringList({"BeforeSaveFile", "storage save", "storage save as", "AfterSaveFile"}));
    EXPECT_EQ(ReadFile(Copy), ReadFile(Name));
    EXPECT_EQ(FStorage->FileName(), Copy);
}

TEST_F(DataStorageFilesTest, SaveToFileIsRefusedWhileAnotherHandleHoldsTheFile) {
    const QString Name = MakeFile("data.json", {"A"});
    const QByteArray Before = ReadFile(Name);
    // The other handle only reads and shares everything, yet the save is still refused with a
    // sharing violation.
    TKestrelFileStream Reader(Name, fomOpenRead, famShareDenyNone);
    EXPECT_EQ(FileErrorOf([&] { FStorage->SaveToFile(Name, Json); }), KestrelErrorCodes::SharingViolation);
    EXPECT_EQ(ReadFile(Name), Before);
}

TEST_F(DataStorageFilesTest, NewFileMakesAnEmptyUnnamedClosedDocument) {
    const QString Name = MakeFile("data.json", {"A"});
    FStorage->OpenFile(Name, Json);
    FStorage->SetModified(true);
    FEvents.Take();
    FStorage->NewFile();
    const QStringList Log = FEvents.Take();
    EXPECT_EQ(Log.first(), "BeforeNewFile");
    EXPECT_EQ(Log.mid(Log.size() - 2), QStringList({"storage clear", "AfterNewFile"}));
    EXPECT_EQ(FStorage->FileName(), "");
    EXPECT_FALSE(FStorage->Modified());
    EXPECT_FALSE(FStorage->FileIsOpen());
    EXPECT_EQ(Tokens(), QStringList());
}

// A load that fails inside an open is reported, and the partly read tree never replaces the file.
TEST_F(DataStorageFilesTest, AFailedOpenIsReportedAndItsTreeIsNeverStored) {
    const QString Name = MakeFile("data.json", {"A", "B"});
    const QByteArray Original = ReadFile(Name);
    FStorage->FFailRead = true;
    // Both open methods must treat a failed load alike. OpenFile is overloaded, so the cast picks
    // the version that takes a name and a format.
    for (auto Open : {&TKestrelDataStorage::OpenFileExclusive,
                      static_cast<void (TKestrelDataStorage::*)(const QString&, TKestrelDataStorageFormat)>(
                          &TKestrelDataStorage::OpenFile)}) {
        FEvents.Take();
        EXPECT_THROW((FStorage.get()->*Open)(Name, Json), EKestrelException);
        // The closing hook comes even when the load raises, so code that pairs BeforeOpenFile with
        // AfterOpenFile stays balanced. A failed LoadFromFile does not log it.
        EXPECT_EQ(FEvents.Take().last(), "AfterOpenFile");
        EXPECT_FALSE(FStorage->FileIsOpen());
        EXPECT_TRUE(FStorage->LoadFailed());
        EXPECT_EQ(FStorage->FileName(), Name);
    }
    // Reading works again from here on, so the refusals below can only come from the remembered
    // failure.
    FStorage->FFailRead = false;
    EXPECT_THROW(FStorage->StoreFile(Name, Json), EKestrelDataStorageError);
    EXPECT_THROW(FStorage->SaveToFile(Json), EKestrelDataStorageError);
    EXPECT_FALSE(FStorage->TrySaveToFile(Json));
    // The guard acts before the first hook: three refused saves leave the log empty.
    EXPECT_EQ(FEvents.Take(), QStringList());
    EXPECT_EQ(ReadFile(Name), Original);

    // A successful load lifts the guard, and so does NewFile.
    FStorage->OpenFile(Name, Json);
    EXPECT_FALSE(FStorage->LoadFailed());
    FStorage->StoreFile(Json);
    FStorage->FFailRead = true;
    EXPECT_THROW(FStorage->OpenFileReadOnly(Name, Json), EKestrelException);
    // The new document no longer stems from the failed load, so the save below may overwrite the
    // file under the same name.
    FStorage->NewFile();
    EXPECT_FALSE(FStorage->LoadFailed());
    FStorage->SaveToFile(Name, Json);
}

TEST_F(DataStorageFilesTest, AFailingWriterLeavesTheOldFileAndModified) {
    const QString Name = MakeFile("data.json", {"A"});
    const QByteArray Original = ReadFile(Name);
    FStorage->AddCatalog("B");
    FStorage->FFailWrite = true;
    EXPECT_THROW(FStorage->SaveToFile(Name, Json), EKestrelException);
    EXPECT_THROW(FStorage->StoreFile(Name, Json), EKestrelException);
    // Nothing was held before, and a failed StoreFile must not leave the file held either.
    EXPECT_FALSE(FStorage->FileIsOpen());
    EXPECT_TRUE(FStorage->Modified());
    EXPECT_FALSE(FEvents.Take().contains("AfterSaveFile"));
    EXPECT_EQ(ReadFile(Name), Original);
    // Neither failed save may leave a partly written file next to the original.
    EXPECT_EQ(FolderEntries(FDir.path()), QStringList{"data.json"});
}

#ifndef _WIN32
// The file system cuts the write short after N bytes (a size limit standing in for a full disk), for
// every N: each save raises, keeps Modified, keeps a held file held, and the old file stays whole.
TEST_F(DataStorageFilesTest, AWriteCutShortAtAnyByteLeavesTheOldFileWhole) {
    const QString Name = MakeFile("data.json", {"old"});
    const QByteArray Original = ReadFile(Name);
    FStorage->AddCatalog("a new entry that is longer than the old one");
    const qsizetype NewSize = Rendered().size();
    rlimit Old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &Old), 0);
    // Exceeding the limit sends SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error that the storage can report.
    const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    const auto Limit = [&](rlim_t Bytes) {
        // Only the soft limit is lowered. The hard limit stays, so the process can raise its own
        // limit again without special rights.
        rlimit Limited = Old;
        Limited.rlim_cur = Bytes;
        return ::setrlimit(RLIMIT_FSIZE, &Limited) == 0;
    };
    // Three ways to save: with no file held, through a shared hold, and by name over an exclusive
    // hold.
    const std::function<void()> Saves[] = {
        [&] { FStorage->SaveToFile(Name, Json); },
        [&] {
            FStorage->OpenFile(Name, Json);
            FStorage->AddCatalog("changed");
            FStorage->StoreFile(Json);
        },
        [&] {
            FStorage->OpenFileExclusive(Name, Json);
            FStorage->AddCatalog("changed");
            FStorage->StoreFile(Name, Json);
        },
    };
    for (qsizetype N = 0; N < NewSize; ++N) {
        for (size_t S = 0; S < std::size(Saves); ++S) {
            SCOPED_TRACE(testing::Message() << "save " << S << " cut at " << N);
            // Releases the hold left by the previous save. Otherwise the first way would write
            // through a held file and no longer test saving without one.
            FStorage->CloseFile();
            FStorage->SetModified(true);
            bool Raised = false;
            ASSERT_TRUE(Limit(static_cast<rlim_t>(N)));
            try {
                Saves[S]();
            } catch (const EKestrelFileHandleError&) {
                Raised = true;
            }
            ::setrlimit(RLIMIT_FSIZE, &Old);
            // The limit has been restored before these checks, so that the test's own output is
            // not cut short when it goes to a file.
            EXPECT_TRUE(Raised);
            EXPECT_TRUE(FStorage->Modified());
            // Save 0 never opens the file for holding; saves 1 and 2 open it first and must still
            // hold it after the failure.
            EXPECT_EQ(FStorage->FileIsOpen(), S > 0);
            // Stops at the first damage, because later rounds load this same file again and would
            // only report follow-up errors.
            ASSERT_EQ(ReadFile(Name), Original);
        }
    }
    std::signal(SIGXFSZ, OldHandler);
    EXPECT_EQ(FolderEntries(FDir.path()), QStringList{"data.json"});
}

TEST_F(DataStorageFilesTest, ASaveIntoAReadOnlyFolderFailsAndLeavesTheFile) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    const QString Name = MakeFile("data.json", {"A"});
    const QByteArray Original = ReadFile(Name);
    // Only the folder loses write permission; the file itself stays writable. The save is refused
    // all the same, so it depends on being allowed to change the folder.
    QFile::setPermissions(FDir.path(), QFile::ReadOwner | QFile::ExeOwner);
    FStorage->SetModified(true);
    EXPECT_EQ(FileErrorOf([&] { FStorage->SaveToFile(Name, Json); }), KestrelErrorCodes::AccessDenied);
    // Write permission is given back so that the temporary folder can be removed with its content.
    QFile::setPermissions(FDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(FStorage->Modified());
    EXPECT_EQ(ReadFile(Name), Original);
}
#endif

TEST_F(DataStorageFilesTest, FileErrorsNameTheFile) {
    // The file need not exist: the messages are built from the storage's name and the error alone.
    FStorage->SetFileName("C:\\Daten\\Lehrer.qvb7");
    struct {
        uint32_t Code;
        QString Message;
    } const Cases[] = {
        {KestrelErrorCodes::FileNotFound, u"Die Datei \"C:\\Daten\\Lehrer.qvb7\" existiert nicht."_qs},
        {KestrelErrorCodes::PathNotFound, u"Der Pfad \"C:\\Daten\\Lehrer.qvb7\" ist ungültig."_qs},
        {KestrelErrorCodes::AccessDenied,
         u"Der Zugriff auf die Datei \"C:\\Daten\\Lehrer.qvb7\" ist nicht möglich.\r\n\r\nEntweder Sie haben "
         "nicht die nötige Berechtigung oder auf die Datei wird durch einen anderen Prozess zugegriffen."_qs},
        {KestrelErrorCodes::SharingViolation,
         u"Fehler bei der Datei \"C:\\Daten\\Lehrer.qvb7\":\r\n"_qs +
             EKestrelFileHandleError(KestrelErrorCodes::SharingViolation).Message()},
    };
    for (const auto& Case : Cases) {
        // The first three codes have a wording of their own. The sharing violation gets the
        // general form, a line naming the file followed by the error's own message.
        EXPECT_EQ(FileErrorMessage(*FStorage, EKestrelFileHandleError(Case.Code)), Case.Message);
    }
    // Other messages name the file unless they do already.
    EXPECT_EQ(FileErrorMessage(*FStorage, EKestrelException("eigene Meldung")),
              u"Fehler bei der Datei \"C:\\Daten\\Lehrer.qvb7\":\r\neigene Meldung"_qs);
    EXPECT_EQ(FileErrorMessage(*FStorage, std::runtime_error("plain")),
              u"Fehler bei der Datei \"C:\\Daten\\Lehrer.qvb7\":\r\nplain"_qs);
    const QString Named = u"In C:\\Daten\\Lehrer.qvb7 fehlt etwas."_qs;
    // The text already contains the full file name, so it comes back unchanged, without the
    // introductory line.
    EXPECT_EQ(FileErrorMessage(*FStorage, EKestrelException(Named)), Named);
}

TEST_F(DataStorageFilesTest, AFormatOutsideTheThreeDoesNothing) {
    const auto Unknown = static_cast<TKestrelDataStorageFormat>(7);
    TKestrelMemoryStream Stream;
    FStorage->SaveToStream(Stream, Unknown);
    FStorage->LoadFromStream(Stream, Unknown);
    // An unknown format is passed over silently in both directions: no bytes, no events and no
    // exception.
    EXPECT_EQ(Stream.GetSize(), 0);
    EXPECT_EQ(FEvents.Take(), QStringList());
}
