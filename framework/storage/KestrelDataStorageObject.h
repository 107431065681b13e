#pragma once

#include "KestrelDataRegistries.h"

#include <optional>
#include <utility>

// The storage: the root of a data tree, loaded and saved as a whole, and its file errors.

// A tree as bytes of one form.
struct TKestrelStoredTree {
    QByteArray Bytes;
    TKestrelDataStorageFormat Format = TKestrelDataStorageFormat::dsfBinary;
};

// The root of a data tree and the unit that is loaded and saved.
class TKestrelDataStorage : public TKestrelAbstractDataObject {
    KESTREL_CLASS(TKestrelDataStorage, TKestrelAbstractDataObject)

public:
    TKestrelDataStorage();
    ~TKestrelDataStorage() override;

    // Only marks the storage modified; no event.
    void Changed() override;
    // Takes the file name from GetDefaultFileName, then runs CreateData in dssCreating.
    void AfterConstruction() override;
    // Runs DestroyData in dssDestroying, then frees the placeholders no object adopted.
    void BeforeDestruction() override;

    // The version that the XML and JSON forms store; a class-level value.
    virtual int GetStorageVersion() const { return 1; }
    virtual void AfterNewFile() {}
    virtual void AfterOpenFile() {}
    virtual void AfterSaveFile() {}
    virtual void BeforeNewFile() {}
    virtual void BeforeOpenFile() {}
    virtual void BeforeSaveFile() {}
    virtual QString GetDefaultFileName() const { return QString(); }
    virtual QString GetAlternativeFileName() const { return QString(); }

    // ClearData in dssClearing, then storage-clear.
    void Clear();

    // Reads or writes the whole tree in one format from the stream's current position.
    void LoadFromBinStream(TKestrelStream& AStream);
    void SaveToBinStream(TKestrelStream& AStream);
    void LoadFromXmlStream(TKestrelStream& AStream);
    void SaveToXmlStream(TKestrelStream& AStream);
    void LoadFromJsonStream(TKestrelStream& AStream);
    void SaveToJsonStream(TKestrelStream& AStream);

    // The stream load and save of every format around the format's own reader or writer: ReadData
    // (WriteData) in dssLoading (dssSaving); on success Modified false and storage-load (only
    // storage-save). The state returns to dssNormal in every case; errors pass on.
    void LoadFromReader(TKestrelDataObjectReader& AReader);
    void SaveToWriter(TKestrelDataObjectWriter& AWriter);

    // Files (KestrelDataStorage_Files.cpp). The forms without a file name use FileName. A format
    // outside the three does nothing. Every save renders the whole document first, writes it to a
    // new file beside the target and puts that in the target's place, so a failed save leaves the
    // old file as it was and Modified unchanged. A load that fails part-way marks the tree as
    // incomplete (LoadFailed); such a tree is never saved to a file, until NewFile or a load succeeds.

    // Closes the file and makes an empty, unnamed document.
    void NewFile();
    // Releases the held file; nothing else changes.
    void CloseFile();
    // Reads a file without keeping it open; a failed load empties the document and passes on.
    void LoadFromFile(TKestrelDataStorageFormat AFormat) { LoadFromFile(FFileName, AFormat); }
    virtual void LoadFromFile(const QString& AFileName, TKestrelDataStorageFormat AFormat);
    // LoadFromFile, showing an error through ShowFileError and returning false instead of raising.
    bool TryLoadFromFile(TKestrelDataStorageFormat AFormat) { return TryLoadFromFile(FFileName, AFormat); }
    bool TryLoadFromFile(const QString& AFileName, TKestrelDataStorageFormat AFormat);
    // Read a file and hold it: writable by the storage and readable by others (read-only, fully
    // shared when that fails); read-only and fully shared; for the storage alone. A failed load
    // releases the file and passes on.
    void OpenFile(TKestrelDataStorageFormat AFormat) { OpenFile(FFileName, AFormat); }
    void OpenFile(const QString& AFileName, TKestrelDataStorageFormat AFormat);
    void OpenFileReadOnly(TKestrelDataStorageFormat AFormat) { OpenFileReadOnly(FFileName, AFormat); }
    void OpenFileReadOnly(const QString& AFileName, TKestrelDataStorageFormat AFormat);
    void OpenFileExclusive(const QString& AFileName, TKestrelDataStorageFormat AFormat);
    // Reads a file and holds it for reading only, readable but not writable by others meanwhile: for
    // files that are only looked at, and files the user may not write.
    void OpenFileReadShared(const QString& AFileName, TKestrelDataStorageFormat AFormat);
    // Writes the tree to a file that is not kept open (to the held file's name while one is held).
    void SaveToFile(TKestrelDataStorageFormat AFormat) { SaveToFile(FFileName, AFormat); }
    virtual void SaveToFile(const QString& AFileName, TKestrelDataStorageFormat AFormat);
    bool TrySaveToFile(TKestrelDataStorageFormat AFormat) { return TrySaveToFile(FFileName, AFormat); }
    bool TrySaveToFile(const QString& AFileName, TKestrelDataStorageFormat AFormat);
    // Replaces the content of the held file and holds it again as before; nothing without one.
    void StoreFile(TKestrelDataStorageFormat AFormat);
    // Writes the tree to the named file and holds it, readable by others.
    void StoreFile(const QString& AFileName, TKestrelDataStorageFormat AFormat);

    // The binary form inside a zlib stream (best compression, 32 KiB window).
    void LoadFromZipStream(TKestrelStream& AStream);
    void SaveToZipStream(TKestrelStream& AStream);
    // The stream load or save of a format.
    void LoadFromStream(TKestrelStream& AStream, TKestrelDataStorageFormat AFormat);
    void SaveToStream(TKestrelStream& AStream, TKestrelDataStorageFormat AFormat);

    // Whether a save keeps the replaced file's previous content as "NAME.bak" beside it, and whether
    // the last save could not write that backup (the save itself went through).
    bool KeepBackup() const { return FKeepBackup; }
    void SetKeepBackup(bool Value) { FKeepBackup = Value; }
    bool BackupFailed() const { return FBackupFailed; }
    // Where the last save kept the replaced content: beside the file, or in the fallback backup folder
    // when the file had to be written in place; empty when it kept none.
    const QString& BackupName() const { return FBackupName; }
    // Who may read a file the storage creates, and the folders it creates for it: the user's
    // documents by default (the umask decides), the program's own files for the user alone.
    TKestrelNewFileAccess NewFileAccess() const { return FNewFileAccess; }
    void SetNewFileAccess(TKestrelNewFileAccess Value) { FNewFileAccess = Value; }

    bool FileIsOpen() const { return FFileStream != nullptr; }
    bool FileIsReadOnly() const;
    bool LoadFailed() const { return FLoadFailed; }
    // The file a load reads, for the readers' messages: the one a guarded load names, else FileName.
    const QString& LoadSourceName() const { return FLoadSourceName.isEmpty() ? FFileName : FLoadSourceName; }
    // The bytes that followed the tree in the last binary file loaded; the reader leaves them.
    qint64 TrailingBytes() const { return FTrailingBytes; }
    // When asked for, a load of a binary file keeps the bytes it read of the tree, so that the tree
    // as loaded can be read again without rendering it: until taken, or until the tree is read anew
    // (none when that was no binary file's load, or it failed). The text of the other forms is not
    // kept: it is several times the binary form and reads many times slower.
    void SetKeepsLoadedTree(bool Value) { FKeepsLoadedTree = Value; }
    std::optional<TKestrelStoredTree> TakeLoadedTree() { return std::exchange(FLoadedTree, std::nullopt); }

    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& Value) { FFileName = Value; }
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    TKestrelDataStorageState State() const { return FState; }
    TKestrelDataObjectRegistry& ObjectRegistry() const { return *FObjectRegistry; }
    TKestrelDataObserver& Observer() const { return *FObserver; }

protected:
    // For storages that read and write a file of their own: a stream load that marks the tree
    // incomplete when it fails, and the refusal to save such a tree. A binary stream read from its
    // beginning must not hold zeros alone. A fault of the XML or JSON form names ASourceName as the
    // file, else FileName.
    void LoadGuarded(TKestrelStream& AStream, TKestrelDataStorageFormat AFormat,
                     const QString& ASourceName = {});
    void CheckComplete() const;
    // For storages that replace their file themselves.
    void SetBackupResult(const TKestrelFileReplacement& AReplacement) {
        FBackupFailed = AReplacement.BackupFailed();
        FBackupName = AReplacement.BackupName();
    }
    TKestrelDataStorage* AsDataStorage() override { return this; }

private:
    friend class TKestrelDataObjectReader;
    friend class TKestrelDataObject;

    class TStateScope;

    // Loads a file's content, refusing a foreign file from its beginning without reading it whole.
    void LoadFileContent(TKestrelStream& AFile, TKestrelDataStorageFormat AFormat);
    void KeepLoadedTree(QByteArray Bytes, TKestrelDataStorageFormat AFormat);

    // Objects a reader made for references whose targets have not been read: the storage owns
    // them until a list or field adopts them, and frees the rest with itself.
    bool IsPlaceholder(const TKestrelDataObject* AnObject) const;
    void AddPlaceholder(TKestrelDataObject* AnObject);
    void RemovePlaceholder(TKestrelDataObject* AnObject);
    void FreePlaceholders();

    void LoadHeldFile(TKestrelFileOpenMode AOpenMode, TKestrelFileAccessMode AAccessMode, bool WithFallback,
                      const QString& AFileName, TKestrelDataStorageFormat AFormat);
    // A file held read-only is not written through.
    void CheckHeldWritable() const;
    QByteArray Render(TKestrelDataStorageFormat AFormat);
    // Replaces the held file's content and holds it again with AAccessMode.
    void ReplaceHeldFile(const QByteArray& AContent, TKestrelFileAccessMode AAccessMode);
    // Writes AContent over AFileName, which the storage does not hold.
    void ReplaceFile(const QString& AFileName, const QByteArray& AContent,
                     TKestrelFileAccessMode AAccessMode);
    bool HoldsFile(const QString& AFileName) const;
    // A held file as it was held, to hold it again after a failed save elsewhere.
    struct THeldFile {
        QString Name;
        TKestrelFileOpenMode OpenMode;
        TKestrelFileAccessMode AccessMode;
    };
    THeldFile HeldFile() const;
    void HoldAgain(const std::optional<THeldFile>& AFile) noexcept;

    QString FFileName;
    std::unique_ptr<TKestrelFileStream> FFileStream;
    bool FLoadFailed = false;
    qint64 FTrailingBytes = 0;
    bool FKeepsLoadedTree = false;
    std::optional<TKestrelStoredTree> FLoadedTree;
    QString FLoadSourceName;  // the file a guarded load reads, when it is not FileName
    bool FModified = false;
    bool FKeepBackup = false;
    bool FBackupFailed = false;
    QString FBackupName;
    TKestrelNewFileAccess FNewFileAccess = TKestrelNewFileAccess::nfaUserDefault;
    std::unique_ptr<TKestrelDataObjectRegistry> FObjectRegistry;
    std::unique_ptr<TKestrelDataObserver> FObserver;
    TKestrelDataStorageState FState = TKestrelDataStorageState::dssNormal;
    // In no order; each knows its index, so taking one out moves the last into its place.
    std::vector<TKestrelDataObject*> FPlaceholders;
};

// Shows a failed file operation of AStorage to the user: the caption "Fehler" and, for a missing
// file, a missing path or denied access, the storage's message naming its FileName, otherwise the
// error's own message. It goes to the handler the application installs, else to stderr.
void ShowFileError(const TKestrelDataStorage& AStorage, const std::exception& AnError);
// The message ShowFileError shows.
QString FileErrorMessage(const TKestrelDataStorage& AStorage, const std::exception& AnError);
using TKestrelFileErrorHandler = std::function<void(const QString& ACaption, const QString& AMessage)>;
// Installs the handler; an empty one restores stderr.
void SetFileErrorHandler(TKestrelFileErrorHandler AHandler);
