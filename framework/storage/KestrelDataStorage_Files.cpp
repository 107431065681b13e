// The storage's file side: new, load, open, save and store, and the compressed stream form.
#include "KestrelDataStorage.h"

#include "KestrelDataStorageConsts.h"
#include "KestrelFileReplace.h"
#include "KestrelXmlDocument.h"
#include "KestrelZLib.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>

using TOpenMode = TKestrelFileOpenMode;
using TAccessMode = TKestrelFileAccessMode;

namespace {

using namespace KestrelDataStorageConsts;

// Modes and fallback of the file operations.
struct TFileModes {
    TOpenMode OpenMode;
    TAccessMode AccessMode;
    bool WithFallback;
};

constexpr TFileModes LoadModes{TOpenMode::fomOpenRead, TAccessMode::famShareDenyWrite, true};
constexpr TFileModes FallbackModes{TOpenMode::fomOpenRead, TAccessMode::famShareDenyNone, false};
constexpr TFileModes OpenModes{TOpenMode::fomOpenReadWrite, TAccessMode::famShareDenyWrite, true};
constexpr TFileModes ReadOnlyModes{TOpenMode::fomOpenRead, TAccessMode::famShareDenyNone, false};
constexpr TFileModes ExclusiveModes{TOpenMode::fomOpenReadWrite, TAccessMode::famShareExclusive, false};
constexpr TFileModes ReadSharedModes{TOpenMode::fomOpenRead, TAccessMode::famShareDenyWrite, false};
// The saves create the file; StoreFile then holds it for reading and writing.
constexpr TAccessMode SaveAccess = TAccessMode::famShareExclusive;
constexpr TAccessMode StoreAccess = TAccessMode::famShareDenyWrite;

std::unique_ptr<TKestrelFileStream> OpenStream(const QString& AFileName, const TFileModes& Modes) {
    if (Modes.WithFallback) {
        return std::make_unique<TKestrelFileStream>(AFileName, Modes.OpenMode, Modes.AccessMode,
                                                    FallbackModes.OpenMode, FallbackModes.AccessMode);
    }
    return std::make_unique<TKestrelFileStream>(AFileName, Modes.OpenMode, Modes.AccessMode);
}

// Reads until Count bytes have come or the stream ends; returns how many came.
qint64 ReadFully(TKestrelStream& AStream, char* Buffer, qint64 Count) {
    qint64 Filled = 0;
    while (Filled < Count) {
        const qint64 N = AStream.Read(Buffer + Filled, Count - Filled);
        if (N <= 0) {
            break;
        }
        Filled += N;
    }
    return Filled;
}

// The first Count bytes of the file (fewer if it is shorter).
QByteArray ReadPrefix(TKestrelStream& AStream, qint64 Count) {
    AStream.SetPosition(0);
    QByteArray Content(static_cast<qsizetype>(std::min(AStream.GetSize(), Count)), Qt::Uninitialized);
    Content.truncate(static_cast<qsizetype>(ReadFully(AStream, Content.data(), Content.size())));
    return Content;
}

// Whether the stream's first Count bytes are zeros; reads until the first other byte.
bool ZerosAlone(TKestrelStream& AStream, qint64 Count) {
    AStream.SetPosition(0);
    char Chunk[4096];
    while (Count > 0) {
        const qint64 N = ReadFully(AStream, Chunk, std::min<qint64>(Count, sizeof Chunk));
        if (N <= 0) {
            return true;
        }
        if (std::any_of(Chunk, Chunk + N, [](char C) { return C != 0; })) {
            return false;
        }
        Count -= N;
    }
    return true;
}

// The whole file in one read, so decoding never waits on the disk.
QByteArray ReadWhole(TKestrelStream& AStream) {
    return ReadPrefix(AStream, AStream.GetSize());
}

// What writing through a read-only handle gives.
[[noreturn]] void RaiseReadOnly() {
    throw EKestrelFileHandleError(TKestrelSystemError{
        KestrelErrorCodes::AccessDenied, KestrelSystemErrorText(KestrelErrorCodes::AccessDenied)});
}

// The first bytes of a file in the XML form that tell it from a foreign file.
constexpr qsizetype XmlPrefixSize = 64 * 1024;
// How much more of a file in the binary form is read whenever its reader runs out.
constexpr qint64 ReadAheadSize = 1 << 20;

// A file's content in memory, read from the file only as far as the reader has come. The binary
// form has no mark of its own, so a foreign file is found out only when a length in it exceeds the
// file, a class name is unknown or the tree is zeros alone: by then little of a large file has
// been read.
class TReadAheadStream final : public TKestrelStream {
public:
    explicit TReadAheadStream(TKestrelStream& AFile) : FFile(AFile), FSize(AFile.GetSize()) {
        FFile.SetPosition(0);
    }

    qint64 Read(void* Buffer, qint64 Count) override {
        const qint64 Wanted = std::min(std::max<qint64>(Count, 0), std::max<qint64>(FSize - FPosition, 0));
        Fill(FPosition + Wanted);
        const qint64 N = std::min<qint64>(Wanted, FData.size() - FPosition);
        if (N <= 0) {
            return 0;
        }
        std::memcpy(Buffer, FData.constData() + FPosition, static_cast<size_t>(N));
        FPosition += N;
        return N;
    }
    // What has been read of the file from the position on, at least MinCount bytes (or a read-ahead
    // step) when the file has them.
    QByteArrayView ReadInPlace(qint64 MinCount) override {
        Fill(FPosition + std::max<qint64>(MinCount, 1));
        if (FPosition >= FData.size()) {
            return {};
        }
        const QByteArrayView Bytes(FData.constData() + FPosition, FData.size() - FPosition);
        FPosition = FData.size();
        return Bytes;
    }
    qint64 Write(const void*, qint64) override { return 0; }
    qint64 Seek(qint64 Offset, TKestrelSeekOrigin Origin) override {
        const qint64 Base = Origin == TKestrelSeekOrigin::soBeginning ? 0
                            : Origin == TKestrelSeekOrigin::soCurrent ? FPosition
                                                                      : FSize;
        FPosition = std::max<qint64>(Base + Offset, 0);
        return FPosition;
    }
    qint64 GetSize() override { return FSize; }
    void SetSize(qint64) override { RaiseReadOnly(); }

    // What has been read of the file, taken out of the stream.
    QByteArray ExtractRead() { return std::exchange(FData, QByteArray()); }

private:
    void Fill(qint64 End) {
        const qint64 Have = FData.size();
        if (End <= Have) {
            return;
        }
        const qint64 Target = std::min(FSize, std::max(End, Have + ReadAheadSize));
        if (FData.capacity() < Target) {
            FData.reserve(static_cast<qsizetype>(std::min(FSize, std::max(Target, 2 * Have))));
        }
        FData.resize(static_cast<qsizetype>(Target));
        const qint64 Filled = Have + ReadFully(FFile, FData.data() + Have, Target - Have);
        FData.truncate(static_cast<qsizetype>(Filled));
        if (Filled < Target) {
            FSize = Filled;  // the file is shorter than it said
        }
    }

    TKestrelStream& FFile;
    qint64 FSize;
    qint64 FPosition = 0;
    QByteArray FData;
};

// A held file is held again for reading and writing: opening it to create would empty it.
TOpenMode HoldAgainMode(TOpenMode AOpenMode) {
    return AOpenMode == TOpenMode::fomOpenRead ? AOpenMode : TOpenMode::fomOpenReadWrite;
}

// Raises the file stream's error when another handle forbids writing the existing file with
// AAccessMode, as creating it in place would have.
void CheckWritable(const QString& AFileName, TAccessMode AAccessMode) {
    if (QFileInfo::exists(AFileName)) {
        TKestrelFileStream Probe(AFileName, TOpenMode::fomOpenWrite, AAccessMode);
    }
}

TKestrelFileErrorHandler& FileErrorHandler() {
    static TKestrelFileErrorHandler Handler;
    return Handler;
}

}  // namespace

bool TKestrelDataStorage::FileIsReadOnly() const {
    return FFileStream && FFileStream->OpenMode() == TOpenMode::fomOpenRead;
}

bool TKestrelDataStorage::HoldsFile(const QString& AFileName) const {
    return FFileStream && QFileInfo(FFileStream->Name()) == QFileInfo(AFileName);
}

void TKestrelDataStorage::NewFile() {
    BeforeNewFile();
    CloseFile();
    Clear();
    FFileName.clear();
    FModified = false;
    FLoadFailed = false;
    AfterNewFile();
}

void TKestrelDataStorage::CloseFile() {
    FFileStream.reset();
}

// ---------------------------------------------------------------------------------------------
// Streams

void TKestrelDataStorage::LoadFromStream(TKestrelStream& AStream, TKestrelDataStorageFormat AFormat) {
    switch (AFormat) {
        case TKestrelDataStorageFormat::dsfBinary:
            LoadFromBinStream(AStream);
            break;
        case TKestrelDataStorageFormat::dsfXml:
            LoadFromXmlStream(AStream);
            break;
        case TKestrelDataStorageFormat::dsfJson:
            LoadFromJsonStream(AStream);
            break;
    }
}

void TKestrelDataStorage::SaveToStream(TKestrelStream& AStream, TKestrelDataStorageFormat AFormat) {
    switch (AFormat) {
        case TKestrelDataStorageFormat::dsfBinary:
            SaveToBinStream(AStream);
            break;
        case TKestrelDataStorageFormat::dsfXml:
            SaveToXmlStream(AStream);
            break;
        case TKestrelDataStorageFormat::dsfJson:
            SaveToJsonStream(AStream);
            break;
    }
}

void TKestrelDataStorage::LoadFromZipStream(TKestrelStream& AStream) {
    TKestrelZDecompressionStream Unpacked(AStream);
    LoadFromBinStream(Unpacked);
}

void TKestrelDataStorage::SaveToZipStream(TKestrelStream& AStream) {
    TKestrelZCompressionStream Packed(AStream);
    SaveToBinStream(Packed);
    Packed.Finish();
}

void TKestrelDataStorage::LoadGuarded(TKestrelStream& AStream, TKestrelDataStorageFormat AFormat,
                                      const QString& ASourceName) {
    FLoadSourceName = ASourceName;
    try {
        FTrailingBytes = 0;
        LoadFromStream(AStream, AFormat);
        if (AFormat == TKestrelDataStorageFormat::dsfBinary) {
            // The binary form has no mark of its own, and what follows its tree is not read: a blank
            // file (zeros) would read as a tree of defaults. Real trees hold a non-zero byte early.
            const qint64 TreeEnd = AStream.GetPosition();
            if (TreeEnd > 0 && ZerosAlone(AStream, TreeEnd)) {
                throw EKestrelDataObjectReaderError(LoadResString(SNotBinaryData));
            }
            FTrailingBytes = std::max<qint64>(AStream.GetSize() - TreeEnd, 0);
        }
    } catch (...) {
        FLoadSourceName.clear();
        FLoadFailed = true;
        throw;
    }
    FLoadSourceName.clear();
    FLoadFailed = false;
}

void TKestrelDataStorage::LoadFileContent(TKestrelStream& AFile, TKestrelDataStorageFormat AFormat) {
    if (AFormat == TKestrelDataStorageFormat::dsfBinary) {
        TReadAheadStream Content(AFile);
        LoadGuarded(Content, AFormat);
        // The reader has come to the tree's end at least.
        KeepLoadedTree(Content.ExtractRead(), AFormat);
        return;
    }
    // Nothing has been read into the tree when the beginning already shows another kind of file.
    if (AFormat == TKestrelDataStorageFormat::dsfXml &&
        !KestrelXml::LooksLikeXml(ReadPrefix(AFile, XmlPrefixSize))) {
        throw EKestrelDataObjectReaderError(LoadResString(SNotXmlData));
    }
    TKestrelMemoryStream Content(ReadWhole(AFile));
    LoadGuarded(Content, AFormat);
}

void TKestrelDataStorage::KeepLoadedTree(QByteArray Bytes, TKestrelDataStorageFormat AFormat) {
    if (FKeepsLoadedTree) {
        FLoadedTree = TKestrelStoredTree{std::move(Bytes), AFormat};
    }
}

QByteArray TKestrelDataStorage::Render(TKestrelDataStorageFormat AFormat) {
    TKestrelMemoryStream Content;
    SaveToStream(Content, AFormat);
    return Content.Extract();
}

void TKestrelDataStorage::CheckHeldWritable() const {
    if (FileIsReadOnly()) {
        RaiseReadOnly();
    }
}

void TKestrelDataStorage::CheckComplete() const {
    if (FLoadFailed) {
        throw EKestrelDataStorageError(FormatResString(SLoadIncomplete, {FFileName}));
    }
}

// ---------------------------------------------------------------------------------------------
// Loading

void TKestrelDataStorage::LoadFromFile(const QString& AFileName, TKestrelDataStorageFormat AFormat) {
    if (AFileName.isEmpty()) {
        return;
    }
    QString Name = AFileName;
    if (!QFileInfo::exists(Name)) {
        // An older file of another name is read in the XML form and then saved under the new name.
        Name = GetAlternativeFileName();
        AFormat = TKestrelDataStorageFormat::dsfXml;
        if (Name.isEmpty() || !QFileInfo::exists(Name)) {
            return;
        }
    }
    KestrelRemoveStaleReplacements(Name);
    BeforeOpenFile();
    FFileName = Name;
    try {
        LoadFileContent(*OpenStream(Name, LoadModes), AFormat);
    } catch (...) {
        NewFile();
        throw;
    }
    FFileName = AFileName;
    AfterOpenFile();
}

bool TKestrelDataStorage::TryLoadFromFile(const QString& AFileName, TKestrelDataStorageFormat AFormat) {
    try {
        LoadFromFile(AFileName, AFormat);
        return true;
    } catch (const std::exception& E) {
        ShowFileError(*this, E);
        return false;
    }
}

void TKestrelDataStorage::LoadHeldFile(TKestrelFileOpenMode AOpenMode, TKestrelFileAccessMode AAccessMode,
                                       bool WithFallback, const QString& AFileName,
                                       TKestrelDataStorageFormat AFormat) {
    if (AFileName.isEmpty() || !QFileInfo::exists(AFileName)) {
        return;
    }
    CloseFile();
    KestrelRemoveStaleReplacements(AFileName);
    BeforeOpenFile();
    FFileName = AFileName;
    FFileStream = OpenStream(AFileName, {AOpenMode, AAccessMode, WithFallback});
    try {
        LoadFileContent(*FFileStream, AFormat);
    } catch (...) {
        // The partly read tree stays marked, so it is never stored over the file.
        CloseFile();
        AfterOpenFile();
        throw;
    }
    AfterOpenFile();
}

void TKestrelDataStorage::OpenFile(const QString& AFileName, TKestrelDataStorageFormat AFormat) {
    LoadHeldFile(OpenModes.OpenMode, OpenModes.AccessMode, OpenModes.WithFallback, AFileName, AFormat);
}

void TKestrelDataStorage::OpenFileReadOnly(const QString& AFileName, TKestrelDataStorageFormat AFormat) {
    LoadHeldFile(ReadOnlyModes.OpenMode, ReadOnlyModes.AccessMode, ReadOnlyModes.WithFallback, AFileName,
                 AFormat);
}

void TKestrelDataStorage::OpenFileExclusive(const QString& AFileName, TKestrelDataStorageFormat AFormat) {
    LoadHeldFile(ExclusiveModes.OpenMode, ExclusiveModes.AccessMode, ExclusiveModes.WithFallback, AFileName,
                 AFormat);
}

void TKestrelDataStorage::OpenFileReadShared(const QString& AFileName, TKestrelDataStorageFormat AFormat) {
    LoadHeldFile(ReadSharedModes.OpenMode, ReadSharedModes.AccessMode, ReadSharedModes.WithFallback,
                 AFileName, AFormat);
}

// ---------------------------------------------------------------------------------------------
// Saving

void TKestrelDataStorage::ReplaceFile(const QString& AFileName, const QByteArray& AContent,
                                      TKestrelFileAccessMode AAccessMode) {
    TKestrelFileReplacement Replacement(AFileName, FNewFileAccess);
    Replacement.SetKeepBackup(FKeepBackup);
    Replacement.Write(AContent);
    CheckWritable(Replacement.TargetName(), AAccessMode);
    Replacement.Commit();
    SetBackupResult(Replacement);
}

void TKestrelDataStorage::ReplaceHeldFile(const QByteArray& AContent, TKestrelFileAccessMode AAccessMode) {
    const THeldFile Held = HeldFile();
    TKestrelFileReplacement Replacement(Held.Name, FNewFileAccess);
    Replacement.SetKeepBackup(FKeepBackup);
    Replacement.Write(AContent);
    // The own handle goes first: on Windows it would keep the file from being replaced.
    CloseFile();
    try {
        Replacement.Commit();
    } catch (...) {
        // The old file is whole; hold it again if nobody took it meanwhile, and report the failure.
        HoldAgain(Held);
        throw;
    }
    SetBackupResult(Replacement);
    FFileStream = std::make_unique<TKestrelFileStream>(Held.Name, Held.OpenMode, AAccessMode);
}

void TKestrelDataStorage::SaveToFile(const QString& AFileName, TKestrelDataStorageFormat AFormat) {
    if (AFileName.isEmpty()) {
        return;
    }
    CheckComplete();
    BeforeSaveFile();
    if (!FFileStream) {
        FFileName = AFileName;
    }
    CheckHeldWritable();
    KestrelCreateFolderOf(FFileName, FNewFileAccess);
    const QByteArray Content = Render(AFormat);
    if (FFileStream) {
        ReplaceHeldFile(Content, FFileStream->AccessMode());
    } else {
        ReplaceFile(FFileName, Content, SaveAccess);
    }
    FModified = false;
    FObserver->NotifyStorageSaveAs();
    AfterSaveFile();
}

bool TKestrelDataStorage::TrySaveToFile(const QString& AFileName, TKestrelDataStorageFormat AFormat) {
    try {
        SaveToFile(AFileName, AFormat);
        return true;
    } catch (const std::exception& E) {
        ShowFileError(*this, E);
        return false;
    }
}

void TKestrelDataStorage::StoreFile(TKestrelDataStorageFormat AFormat) {
    if (!FFileStream) {
        return;
    }
    CheckComplete();
    BeforeSaveFile();
    CheckHeldWritable();
    ReplaceHeldFile(Render(AFormat), FFileStream->AccessMode());
    FModified = false;
    AfterSaveFile();
}

void TKestrelDataStorage::StoreFile(const QString& AFileName, TKestrelDataStorageFormat AFormat) {
    if (AFileName.isEmpty()) {
        return;
    }
    CheckComplete();
    // A read-only hold is given up like any other, as opening the file anew would.
    const bool SameFile = HoldsFile(AFileName) && !FileIsReadOnly();
    std::optional<THeldFile> Given;
    if (!SameFile && FFileStream) {
        Given = HeldFile();
    }
    if (!SameFile) {
        CloseFile();
    }
    try {
        BeforeSaveFile();
        FFileName = AFileName;
        KestrelCreateFolderOf(AFileName, FNewFileAccess);
        const QByteArray Content = Render(AFormat);
        if (SameFile) {
            ReplaceHeldFile(Content, StoreAccess);
        } else {
            ReplaceFile(AFileName, Content, StoreAccess);
            FFileStream =
                std::make_unique<TKestrelFileStream>(AFileName, TOpenMode::fomOpenReadWrite, StoreAccess);
        }
        FModified = false;
        AfterSaveFile();
    } catch (...) {
        // The same file is still held as before; a new one is not, and the one given up is held again.
        if (!SameFile) {
            CloseFile();
            HoldAgain(Given);
        }
        throw;
    }
}

TKestrelDataStorage::THeldFile TKestrelDataStorage::HeldFile() const {
    return {FFileStream->Name(), HoldAgainMode(FFileStream->OpenMode()), FFileStream->AccessMode()};
}

void TKestrelDataStorage::HoldAgain(const std::optional<THeldFile>& AFile) noexcept {
    if (!AFile) {
        return;
    }
    try {
        FFileStream = std::make_unique<TKestrelFileStream>(AFile->Name, AFile->OpenMode, AFile->AccessMode);
    } catch (...) {
        // Somebody took it meanwhile; the save's own failure is the one to report.
    }
}

// ---------------------------------------------------------------------------------------------
// Errors shown to the user

QString FileErrorMessage(const TKestrelDataStorage& AStorage, const std::exception& AnError) {
    if (const auto* SystemError = dynamic_cast<const EKestrelWin32Error*>(&AnError)) {
        switch (SystemError->ErrorCode()) {
            case KestrelErrorCodes::FileNotFound:
                return FormatResString(SFileNotExists, {AStorage.FileName()});
            case KestrelErrorCodes::PathNotFound:
                return FormatResString(SPathInvalid, {AStorage.FileName()});
            case KestrelErrorCodes::AccessDenied:
                return FormatResString(SFileAccessDenied, {AStorage.FileName()});
            default:
                break;
        }
    }
    const auto* Error = dynamic_cast<const EPlatformException*>(&AnError);
    const QString Message = Error ? Error->Message() : QString::fromUtf8(AnError.what());
    // Every message says which file it is about.
    if (AStorage.FileName().isEmpty() || Message.contains(AStorage.FileName())) {
        return Message;
    }
    return FormatResString(SFileError, {AStorage.FileName(), Message});
}

void ShowFileError(const TKestrelDataStorage& AStorage, const std::exception& AnError) {
    const QString Caption = LoadResString(SErrorCaption);
    const QString Message = FileErrorMessage(AStorage, AnError);
    if (const TKestrelFileErrorHandler& Handler = FileErrorHandler()) {
        Handler(Caption, Message);
    } else {
        std::fprintf(stderr, "%s: %s\n", Caption.toUtf8().constData(), Message.toUtf8().constData());
    }
}

void SetFileErrorHandler(TKestrelFileErrorHandler AHandler) {
    FileErrorHandler() = std::move(AHandler);
}
