/*
 * Works on path strings and, building on them, on files, directories and volumes. The path
 * functions split a path at its last delimiter and rejoin the parts through Combine and
 * AddExtension, leaving the disk alone except where a relative path is completed or a temporary
 * file is made. The file operations use small System functions that report failure through the
 * system's last error, which is turned into EKestrelFileSystemError before another call can
 * overwrite it. GetFiles supplies the listing for ClearDirectory, which calls DeleteDirectory for
 * sub-directories, and that in turn clears each one before removing it.
 */
#include "KestrelFileSystem.h"

#include "KestrelConsts.h"
#include "KestrelFileStreams.h"
#include "KestrelHash.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <thread>

namespace {

using TStyle = TKestrelPathStyle;

// Also the step in which DeleteFile counts its waiting, so a timeout is effectively rounded up to
// a multiple of it.
constexpr std::chrono::milliseconds RetryInterval{100};

bool IsDelimiter(QChar C) {
    return C == u'\\' || C == u'/';
}

QChar Separator(TStyle Style) {
    return Style == TStyle::psWindows ? u'\\' : u'/';
}

Qt::CaseSensitivity PathCase(TStyle Style) {
    return Style == TStyle::psWindows ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

// The last character that ends a directory or drive part, or -1.
qsizetype LastNameDelimiter(const QString& Path, TStyle Style) {
    // Under Windows rules the colon ends a drive part, so "C:a.txt" gives 1 and splits into "C:"
    // and "a.txt".
    for (qsizetype I = Path.size() - 1; I >= 0; --I) {
        if (IsDelimiter(Path[I]) || (Style == TStyle::psWindows && Path[I] == u':')) {
            return I;
        }
    }
    return -1;
}

// The position of the extension's dot, or -1.
qsizetype ExtensionDot(const QString& Path, TStyle Style) {
    // A dot in a directory name doesn't count: in "C:\my.dir\file" the dot is at 5 but the last
    // delimiter at 9, so the result is -1. A leading dot does count, which makes "profile" the
    // extension of ".profile".
    const qsizetype Dot = Path.lastIndexOf(u'.');
    return Dot > LastNameDelimiter(Path, Style) ? Dot : -1;
}

// One separator for both kinds, so that paths compare by their parts.
QString UnifyDelimiters(QString Path) {
    // Replaces one character by one, so positions in the result are also valid in the original;
    // GetRelativePath relies on that. The backslash is used for both styles, so the result is for
    // comparing, not for opening files.
    return Path.replace(u'/', u'\\');
}

// Makes "C:/dir" and "C:\dir\" the same text, "C:\dir\". Parts such as ".." in a rooted path are
// not resolved, so "C:\a\..\b" and "C:\b" stay different.
QString ComparablePath(const QString& Path, TStyle Style) {
    return UnifyDelimiters(
        TKestrelFilePath::AddTrailingPathDelimiter(TKestrelFilePath::GetFullPath(Path, Style), Style));
}

QString UncDriveName(const QString& Path) {
    qsizetype Delimiters = 0;
    // Starts behind the two leading delimiters and stops at the second one after them:
    // "\\server\share\dir" gives "\\server\share". With fewer delimiters the whole path is the
    // drive name.
    for (qsizetype I = 2; I < Path.size(); ++I) {
        if (IsDelimiter(Path[I]) && ++Delimiters == 2) {
            return Path.left(I);
        }
    }
    return Path;
}

// The leading dash is what parts the stamp from the name, since StampedFileName appends the stamp
// directly.
const QString TimeStampPattern = QStringLiteral("-yyyyy-mm-dd-ddd-hh-nn-ss");
const QString DateStampPattern = QStringLiteral("-yyyyy-mm-dd");

// Keeps the code and text of a stream's exception but changes its type, so that callers of the
// copy functions have one exception type to catch.
EKestrelFileSystemError FileSystemError(const EKestrelWin32Error& E) {
    return EKestrelFileSystemError(TKestrelSystemError{E.ErrorCode(), E.ErrorMsg()});
}

// The order must follow the fields of TKestrelFileTimes: creation, access, write. The creation
// time is an invalid QDateTime where the file system doesn't record one.
TKestrelFileTimes TimesOf(const QFileInfo& Info) {
    return {Info.birthTime(), Info.lastRead(), Info.lastModified()};
}

}  // namespace

// ---- Path functions

QString TKestrelFilePath::GetDirectoryName(const QString& Path, TStyle Style) {
    qsizetype I = LastNameDelimiter(Path, Style);
    if (I < 0) {
        return QString();
    }
    // Dropping the delimiter would change the meaning after a drive or at the start: "C:" is the
    // drive's current directory but "C:\" its root, and "/a" would give an empty text instead of
    // "/".
    const bool KeepDelimiter = Path[I] == u':' || I == 0 || IsDelimiter(Path[I - 1]) || Path[I - 1] == u':';
    return Path.left(KeepDelimiter ? I + 1 : I);
}

QString TKestrelFilePath::GetFileName(const QString& Path, TStyle Style) {
    // Without a delimiter the index is -1, so the whole path is returned; a path ending in a
    // delimiter gives an empty name.
    return Path.mid(LastNameDelimiter(Path, Style) + 1);
}

QString TKestrelFilePath::GetExtension(const QString& Path, TStyle Style) {
    const qsizetype Dot = ExtensionDot(Path, Style);
    return Dot < 0 ? QString() : Path.mid(Dot + 1);
}

QString TKestrelFilePath::RemoveExtension(const QString& Path, TStyle Style) {
    const qsizetype Dot = ExtensionDot(Path, Style);
    // A lone final dot is removed too: "a." becomes "a", although GetExtension returns an empty
    // text for it.
    return Dot < 0 ? Path : Path.left(Dot);
}

QString TKestrelFilePath::GetFileNameWithoutExtension(const QString& Path, TStyle Style) {
    return RemoveExtension(GetFileName(Path, Style), Style);
}

QString TKestrelFilePath::AddExtension(const QString& Path, const QString& Extension) {
    // The dot is added here, so Extension comes without one; ".txt" would give "a..txt". An empty
    // extension leaves no dangling dot.
    return Path.isEmpty() || Extension.isEmpty() ? Path : Path + u'.' + Extension;
}

QString TKestrelFilePath::ChangeExtension(const QString& Path, const QString& Extension, TStyle Style) {
    return AddExtension(RemoveExtension(Path, Style), Extension);
}

QString TKestrelFilePath::ForceExtension(const QString& Path, const QString& Extension, TStyle Style) {
    // Keeps the existing spelling: "a.TXT" forced to "txt" stays as it is, while "a.doc" becomes
    // "a.txt".
    return IsExtensionEqual(Path, Extension, Style) ? Path : ChangeExtension(Path, Extension, Style);
}

QString TKestrelFilePath::ChangeFileName(const QString& Path, const QString& NewFileName, TStyle Style) {
    // NewFileName is expected without an extension: for "C:\dir\a.txt", "b" gives "C:\dir\b.txt"
    // but "b.doc" gives "C:\dir\b.doc.txt".
    return AddExtension(Combine(GetDirectoryName(Path, Style), NewFileName, Style),
                        GetExtension(Path, Style));
}

QString TKestrelFilePath::ChangeDirectoryName(const QString& Path, const QString& NewDirectoryName,
                                              TStyle Style) {
    return Combine(NewDirectoryName, GetFileName(Path, Style), Style);
}

QString TKestrelFilePath::ChangeDriveLetter(const QString& Path, QChar Letter) {
    if (Path.size() < 2 || Path[1] != u':') {
        return Path;
    }
    return Letter + Path.mid(1);
}

QString TKestrelFilePath::GetDriveName(const QString& Path, TStyle Style) {
    if (Style == TStyle::psPosix) {
        return !Path.isEmpty() && IsDelimiter(Path[0]) ? Path.left(1) : QString();
    }
    // Only the colon is tested, so "C:a.txt" also has a drive and counts as rooted. A path with a
    // single leading delimiter, such as "\dir", has none and does not.
    if (Path.size() >= 2 && Path[1] == u':') {
        return Path.left(2);
    }
    if (Path.size() >= 2 && IsDelimiter(Path[0]) && IsDelimiter(Path[1])) {
        return UncDriveName(Path);
    }
    return QString();
}

bool TKestrelFilePath::IsPathRooted(const QString& Path, TStyle Style) {
    return !GetDriveName(Path, Style).isEmpty();
}

bool TKestrelFilePath::IsRoot(const QString& Path, TStyle Style) {
    const QString Drive = GetDriveName(Path, Style);
    // IsPathEqual evens out the trailing delimiter, so both "C:" and "C:\" are roots.
    return !Drive.isEmpty() && IsPathEqual(Path, Drive, Style);
}

QString TKestrelFilePath::Combine(const QString& Path1, const QString& Path2, TStyle Style) {
    // A rooted second path replaces the first. An empty first path must be caught here, because
    // AddTrailingPathDelimiter would turn it into a lone separator and so move a relative path to
    // the root.
    if (Path1.isEmpty() || IsPathRooted(Path2, Style)) {
        return Path2;
    }
    if (Path2.isEmpty()) {
        return Path1;
    }
    // Reached for a Windows path like "\b", which has no drive: "C:\a" and "\b" give "C:\a\b" with
    // one separator. Under POSIX rules such a path is rooted and was returned above.
    if (IsDelimiter(Path2[0])) {
        return RemoveTrailingPathDelimiter(Path1) + Path2;
    }
    return AddTrailingPathDelimiter(Path1, Style) + Path2;
}

QString TKestrelFilePath::Combine(const QStringList& Paths, TStyle Style) {
    QString Result;
    for (const QString& Path : Paths) {
        // Starting from an empty result adds no separator in front. Empty parts drop out, and a
        // rooted part discards what came before: "a", "C:\b", "c" give "C:\b\c".
        Result = Combine(Result, Path, Style);
    }
    return Result;
}

QString TKestrelFilePath::AddTrailingPathDelimiter(const QString& Path, TStyle Style) {
    // An empty path becomes a lone separator, so callers for whom empty means "no directory" test
    // for that themselves.
    return !Path.isEmpty() && IsDelimiter(Path.back()) ? Path : Path + Separator(Style);
}

QString TKestrelFilePath::AddTrailingHTTPPathDelimiter(const QString& Path) {
    return Path.endsWith(u'/') ? Path : Path + u'/';
}

QString TKestrelFilePath::RemoveTrailingPathDelimiter(const QString& Path) {
    qsizetype Size = Path.size();
    // Strips the delimiter of a root as well: "C:\" becomes "C:" and "/" becomes empty.
    // CreateDirectory and ForceDirectory check for these results.
    while (Size > 0 && IsDelimiter(Path[Size - 1])) {
        --Size;
    }
    return Path.left(Size);
}

QString TKestrelFilePath::RemoveLeadingPathDelimiter(const QString& Path) {
    qsizetype Start = 0;
    while (Start < Path.size() && IsDelimiter(Path[Start])) {
        ++Start;
    }
    return Path.mid(Start);
}

QString TKestrelFilePath::GetFullPath(const QString& Path, TStyle Style) {
    return Path.isEmpty() || IsPathRooted(Path, Style) ? Path : SystemFullPath(Path);
}

QString TKestrelFilePath::GetRelativePath(const QString& Path, const QString& BaseDirectory, TStyle Style) {
    // The trailing delimiter on both sides keeps "C:\dir2" from counting as lying below "C:\dir".
    // The comparison is purely textual, with no completion of relative paths.
    const QString Base = UnifyDelimiters(AddTrailingPathDelimiter(BaseDirectory, Style));
    const QString Unified = UnifyDelimiters(AddTrailingPathDelimiter(Path, Style));
    if (BaseDirectory.isEmpty() || !Unified.startsWith(Base, PathCase(Style))) {
        return Path;
    }
    // Base may be one longer than Path when both name the same directory: for "C:\dir" it is 7
    // against 6, and the result is empty. For "C:\dir\sub\a.txt" the cut at 7 leaves "sub\a.txt".
    return RemoveLeadingPathDelimiter(Path.mid(std::min(Base.size(), Path.size())));
}

bool TKestrelFilePath::IsPathEqual(const QString& Path1, const QString& Path2, TStyle Style) {
    if (Path1.isEmpty() || Path2.isEmpty()) {
        return false;
    }
    return ComparablePath(Path1, Style).compare(ComparablePath(Path2, Style), PathCase(Style)) == 0;
}

bool TKestrelFilePath::HasExtension(const QString& Path, TStyle Style) {
    return !GetExtension(Path, Style).isEmpty();
}

bool TKestrelFilePath::IsExtensionEqual(const QString& Path, const QString& Extension, TStyle Style) {
    return GetExtension(Path, Style).compare(Extension, Qt::CaseInsensitive) == 0;
}

bool TKestrelFilePath::IsPath(const QString& S, TStyle Style) {
    const QString T = S.trimmed();
    if (Style == TStyle::psPosix) {
        return !T.isEmpty() && IsDelimiter(T[0]);
    }
    // Stricter than IsPathRooted: a drive needs a delimiter after its colon, so "C:" and "C:a" are
    // not taken for paths.
    return (T.size() >= 2 && IsDelimiter(T[0]) && IsDelimiter(T[1])) ||
           (T.size() >= 3 && T[1] == u':' && IsDelimiter(T[2]));
}

QString TKestrelFilePath::GetDisplayName(const QString& Path) {
    return Path.isEmpty() ? LoadResString(KestrelConsts::SUntitled) : Path;
}

QString TKestrelFilePath::StampedFileName(const QString& Path, const QString& Stamp, TStyle Style) {
    const QString Name =
        AddExtension(GetFileNameWithoutExtension(Path, Style) + Stamp, GetExtension(Path, Style));
    return Combine(GetDirectoryName(Path, Style), Name, Style);
}

QString TKestrelFilePath::GetTimeStampedFileName(const QString& Path, TStyle Style) {
    return GetTimeStampedFileName(Path, KestrelNow(), KestrelUserFormatSettings(), Style);
}

QString TKestrelFilePath::GetTimeStampedFileName(const QString& Path, double TimeStamp,
                                                 const TKestrelFormatSettings& Settings, TStyle Style) {
    return StampedFileName(Path, KestrelFormatDateTime(TimeStampPattern, TimeStamp, Settings), Style);
}

QString TKestrelFilePath::GetDateStampedFileName(const QString& Path, TStyle Style) {
    return GetDateStampedFileName(Path, KestrelNow(), KestrelUserFormatSettings(), Style);
}

QString TKestrelFilePath::GetDateStampedFileName(const QString& Path, double DateStamp,
                                                 const TKestrelFormatSettings& Settings, TStyle Style) {
    return StampedFileName(Path, KestrelFormatDateTime(DateStampPattern, DateStamp, Settings), Style);
}

QString TKestrelFilePath::GetGuidFileName(const TKestrelGuid& Guid, const QString& Prefix,
                                          const QString& Extension) {
    const QString Name = Prefix + u'-' + Guid.ToString(TKestrelGuidFormat::gfWithoutBrackets);
    return Extension.isEmpty() ? Name : Name + u'.' + Extension;
}

QString TKestrelFilePath::GetUniqueFileName(const QString& Prefix, const QString& Extension) {
    return GetGuidFileName(TKestrelGuid::NewGuid(), Prefix, Extension);
}

QString TKestrelFilePath::GetTempPath() {
    return AddTrailingPathDelimiter(QDir::toNativeSeparators(QDir::tempPath()));
}

QString TKestrelFilePath::GetTempFileName(const QString& Prefix) {
    QTemporaryFile File(QDir::tempPath() + u'/' + Prefix + QStringLiteral("XXXXXX.tmp"));
    // QTemporaryFile would otherwise delete the file when it goes out of scope on return, and the
    // name would no longer be reserved.
    File.setAutoRemove(false);
    // Opening creates the file and replaces the X's of the template, so the name may be read only
    // after it.
    return File.open() ? QDir::toNativeSeparators(File.fileName()) : QString();
}

// ---- Files and directories as objects

TKestrelAbstractFile::TKestrelAbstractFile(const QString& AFullName, TKestrelFileAttributes AAttributes,
                                           const TKestrelFileTimes& ATimes)
    : FFullName(AFullName),
      FAttributes(AAttributes),
      FCreationTime(ATimes.CreationTime),
      FLastAccessTime(ATimes.LastAccessTime),
      FLastWriteTime(ATimes.LastWriteTime) {}

QString TKestrelAbstractFile::Name() const {
    return TKestrelFilePath::GetFileName(FFullName);
}

QString TKestrelAbstractFile::Extension() const {
    return TKestrelFilePath::GetExtension(FFullName);
}

bool TKestrelAbstractFile::Equals(const TKestrelObject* AnObject) const {
    // A null pointer or an object of another kind gives a null result and so compares unequal. A
    // TKestrelFile and a TKestrelDirectory with the same full name are equal.
    const auto* Other = dynamic_cast<const TKestrelAbstractFile*>(AnObject);
    return Other && FFullName.compare(Other->FFullName, Qt::CaseInsensitive) == 0;
}

// Folded like Equals, so that equal objects land in the same bucket.
int TKestrelAbstractFile::GetHashCode() const {
    return ElfHash(FFullName.toCaseFolded());
}

TKestrelFile::TKestrelFile(const QString& AFullName, TKestrelFileAttributes AAttributes,
                           const TKestrelFileTimes& ATimes, qint64 ASize)
    : TKestrelAbstractFile(AFullName, AAttributes, ATimes), FSize(ASize) {}

QString TKestrelFile::DirectoryName() const {
    return TKestrelFilePath::GetDirectoryName(FullName());
}

QString TKestrelFile::DriveName() const {
    return TKestrelFilePath::GetDriveName(FullName());
}

TKestrelDirectory::TKestrelDirectory(const QString& AFullName, TKestrelFileAttributes AAttributes,
                                     const TKestrelFileTimes& ATimes)
    : TKestrelAbstractFile(AFullName, AAttributes, ATimes) {}

QString TKestrelDirectory::ParentName() const {
    return TKestrelFilePath::GetDirectoryName(FullName());
}

QString TKestrelDriveInfo::DriveDisplayName() const {
    return FData.VolumeLabel.isEmpty() ? FData.DrivePath : FData.VolumeLabel + " (" + FData.DrivePath + ')';
}

// ---- File system operations

void TKestrelFileSystem::CreateDirectory(const QString& Path) {
    using P = TKestrelFilePath;
    // The recursion ends here: for "C:\a\b" it climbs to "C:\a" and then to "C:\", which is a
    // root.
    if (Path.isEmpty() || Path.endsWith(u':') || P::IsRoot(Path)) {
        return;
    }
    // With the delimiter left on, GetDirectoryName would turn "C:\a\" into "C:\a", the directory
    // itself instead of its parent.
    const QString Directory = P::RemoveTrailingPathDelimiter(Path);
    if (Directory.isEmpty() || Exists(Directory)) {
        return;
    }
    const QString Parent = P::GetDirectoryName(Directory);
    if (Parent != Directory) {
        // The parents come first, because the system call creates a single level.
        CreateDirectory(Parent);
    }
    if (!SystemCreateDirectory(Directory)) {
        RaiseLastError(Directory);
    }
}

void TKestrelFileSystem::ForceDirectory(const QString& Path) {
    const QString Directory = TKestrelFilePath::RemoveTrailingPathDelimiter(Path);
    // Two characters are at most a drive ("C:") on Windows; on POSIX systems "/a" is a directory.
    const qsizetype MinimumSize = KestrelNativePathStyle == TKestrelPathStyle::psWindows ? 3 : 1;
    if (Directory.size() < MinimumSize || IsDirectory(Directory)) {
        return;
    }
    const QString Parent = TKestrelFilePath::GetDirectoryName(Directory);
    // A path ending in a colon, such as "abc:" on Windows, is its own parent; without this test
    // the recursion would not end.
    if (Parent == Directory) {
        return;
    }
    ForceDirectory(Parent);
    CreateDirectory(Directory);
}

TKestrelFileMode TKestrelFileSystem::GetFileMode(const QString& Path) {
    using enum TKestrelFileOpenMode;
    // Read-write is tried first, since a writable file would also open for reading and be reported
    // as read-only.
    const std::pair<TKestrelFileOpenMode, TKestrelFileMode> Tries[] = {
        {fomOpenReadWrite, TKestrelFileMode::fmodeReadWrite}, {fomOpenRead, TKestrelFileMode::fmodeReadOnly}};
    for (const auto& [OpenMode, FileMode] : Tries) {
        try {
            // The temporary stream is closed again at the end of the statement. Sharing everything
            // lets the test succeed beside other users of the file; one that another process has
            // locked for itself yields fmodeUnknown.
            TKestrelFileStream(Path, OpenMode, TKestrelFileAccessMode::famShareDenyNone);
            return FileMode;
        } catch (const EKestrelFileHandleError&) {
        }
    }
    return TKestrelFileMode::fmodeUnknown;
}

void TKestrelFileSystem::CopyFile(const QString& Source, const QString& Dest, bool ReplaceExisting) {
    CopyFileEx(Source, Dest, ReplaceExisting, nullptr);
}

bool TKestrelFileSystem::CopyFileEx(const QString& Source, const QString& Dest, bool ReplaceExisting,
                                    const TKestrelCopyProgressEvent& Progress) {
    using enum TKestrelFileOpenMode;
    using enum TKestrelFileAccessMode;
    const QString Target =
        IsDirectory(Dest) ? TKestrelFilePath::Combine(Dest, TKestrelFilePath::GetFileName(Source)) : Dest;
    // Has to come before the streams are opened, as fomCreate empties an existing file.
    if (!ReplaceExisting && Exists(Target)) {
        throw EKestrelFileSystemError(KestrelErrorCodes::FileExists);
    }
    try {
        TKestrelFileStream In(Source, fomOpenRead, famShareDenyWrite);
        TKestrelFileStream Out(Target, fomCreate, famShareExclusive);
        const qint64 Total = In.GetSize();
        QByteArray Buffer(64 * 1024, Qt::Uninitialized);
        qint64 Copied = 0;
        // An empty Progress means the copy is never cancelled. The first call reports 0 bytes, so
        // the receiver can cancel before anything is copied; a file of 100000 bytes read in full
        // blocks then reports 65536 and 100000.
        bool Go = !Progress || Progress(Total, 0);
        while (Go) {
            const qint64 Count = In.Read(Buffer.data(), Buffer.size());
            if (Count == 0) {
                break;
            }
            Out.WriteBuffer(Buffer.constData(), Count);
            Copied += Count;
            Go = !Progress || Progress(Total, Copied);
        }
        // Closed before the partial target is deleted, since Windows refuses to delete a file that
        // is open without sharing, and before the time is set below.
        Out.Close();
        if (!Go) {
            DeleteFile(Target);
            return false;
        }
    } catch (const EKestrelFileHandleError& E) {
        throw FileSystemError(E);
    }
    // Set after the last write, which would otherwise replace it with the current time. The
    // attributes follow last, so that a read-only state is not in place while the target is still
    // being changed.
    SetTime(Target, LastWrite, GetTime(Source, LastWrite, true), true);
    SetAttributes(Target, GetAttributes(Source));
    return true;
}

void TKestrelFileSystem::MoveFile(const QString& Source, const QString& Dest, bool ReplaceExisting) {
    if (SystemRename(Source, Dest, ReplaceExisting)) {
        return;
    }
    // Judges the error left by SystemRename, so no other system call may come between the two.
    if (!SystemIsCrossVolumeError()) {
        RaiseLastError(Dest);
    }
    // The source is deleted only after a complete copy; if the copy throws, it is still there.
    CopyFile(Source, Dest, ReplaceExisting);
    DeleteFile(Source);
}

void TKestrelFileSystem::DeleteFile(const QString& Path, bool CheckExistence, TimeOut LockedFileTimeout) {
    TimeOut Waited{0};
    while (!SystemDeleteFile(Path)) {
        // Saved first, because the Exists calls below may overwrite the last error.
        const TKestrelSystemError Error = KestrelLastSystemError(Path);
        if (CheckExistence && !Exists(Path)) {
            return;
        }
        // A missing file is reported at once, as waiting can't help. Otherwise the delete is tried
        // at least twice: with a timeout of 0 the second failure has Waited at 100 and throws, and
        // with 250 the attempts come after 0, 100, 200 and 300 ms.
        if (Waited > LockedFileTimeout || !Exists(Path)) {
            throw EKestrelFileSystemError(Error);
        }
        std::this_thread::sleep_for(RetryInterval);
        Waited += RetryInterval;
    }
}

bool TKestrelFileSystem::IsDirectoryEntry(const QString& Path) {
    // Exists is asked first because GetAttributes raises for a missing path, whereas here that is
    // simply false.
    return Exists(Path) && GetAttributes(Path).testFlag(TKestrelFileAttribute::fattrDirectory);
}

void TKestrelFileSystem::ClearDirectory(const QString& Path, bool Recursiv, TimeOut LockedFileTimeout) {
    if (!IsDirectoryEntry(Path)) {
        return;
    }
    TKestrelFileList Entries;
    // The list is complete before the first deletion, so removing entries doesn't disturb the
    // walk. The empty filters take in hidden and system files.
    GetFiles(Path, QStringLiteral("*"), {}, {}, Entries);
    for (const auto& Entry : Entries) {
        const TKestrelFileAttributes Attributes = Entry->Attributes();
        if (Attributes.testFlag(TKestrelFileAttribute::fattrDirectory)) {
            // Without Recursiv the sub-directories stay, and a DeleteDirectory that called this
            // then fails on the directory that isn't empty.
            if (Recursiv) {
                DeleteDirectory(Entry->FullName(), true, LockedFileTimeout);
            }
            continue;
        }
        if (Attributes.testFlag(TKestrelFileAttribute::fattrReadOnly)) {
            // Windows refuses to delete a read-only file, so that one attribute is taken away and
            // the others are kept.
            SetAttributes(Entry->FullName(),
                          Attributes & ~TKestrelFileAttributes(TKestrelFileAttribute::fattrReadOnly));
        }
        // With CheckExistence on, a file that another process removed since the listing is no
        // error.
        DeleteFile(Entry->FullName(), true, LockedFileTimeout);
    }
}

void TKestrelFileSystem::DeleteDirectory(const QString& Path, bool Recursiv, TimeOut LockedFileTimeout) {
    if (!IsDirectoryEntry(Path)) {
        return;
    }
    ClearDirectory(Path, Recursiv, LockedFileTimeout);
    // The system removes only empty directories, so the clearing above must come first.
    if (!SystemRemoveDirectory(Path)) {
        RaiseLastError(Path);
    }
}

void TKestrelFileSystem::MoveDirectory(const QString& Source, const QString& Dest) {
    // Unlike MoveFile, this has no fallback to copying: a failed rename raises, also between
    // volumes.
    if (!SystemRename(Source, Dest, false)) {
        RaiseLastError(Dest);
    }
}

QString TKestrelFileSystem::GetCurrentDirectory() {
    return QDir::toNativeSeparators(QDir::currentPath());
}

int TKestrelFileSystem::GetFiles(const QString& Path, const QString& SearchPattern,
                                 TKestrelFileAttributes PosAttrFilter, TKestrelFileAttributes NegAttrFilter,
                                 TKestrelFileList& FileList) {
    if (!IsDirectory(Path)) {
        throw EKestrelFileSystemError(KestrelErrorCodes::PathNotFound);
    }
    const QDir Directory(TKestrelFilePath::ToNativePath(Path));
    const QFileInfoList Entries = Directory.entryInfoList(
        {SearchPattern}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    int Count = 0;
    for (const QFileInfo& Info : Entries) {
        const QString FullName = TKestrelFilePath::Combine(Path, Info.fileName());
        // Taken from GetAttributes and not from QFileInfo, so that a link is described as itself;
        // ClearDirectory depends on this to delete a link without following it.
        const TKestrelFileAttributes Attributes = GetAttributes(FullName);
        // All wanted bits must be present: a filter of read-only and hidden is 0x48, and an entry
        // with only 0x40 is skipped. One unwanted bit is enough to reject. Empty filters let
        // everything pass.
        if ((Attributes & PosAttrFilter) != PosAttrFilter || (Attributes & NegAttrFilter)) {
            continue;
        }
        if (Attributes.testFlag(TKestrelFileAttribute::fattrDirectory)) {
            FileList.push_back(KestrelMakeOwned<TKestrelDirectory>(FullName, Attributes, TimesOf(Info)));
        } else {
            FileList.push_back(
                KestrelMakeOwned<TKestrelFile>(FullName, Attributes, TimesOf(Info), Info.size()));
        }
        // Counts only this call's additions; FileList is appended to and keeps what it already
        // held.
        ++Count;
    }
    return Count;
}

QString TKestrelFileSystem::MakeFileNameUnique(const QString& Path) {
    using P = TKestrelFilePath;
    const QString Directory = P::GetDirectoryName(Path);
    const QString Name = P::GetFileNameWithoutExtension(Path);
    const QString Extension = P::GetExtension(Path);
    QString Result = Path;
    for (int N = 1; Exists(Result); ++N) {
        // Built from the original name each time, so the numbers don't pile up: when "a.txt" and
        // "a (1).txt" exist, the result is "a (2).txt". The file is not created here.
        Result = P::Combine(Directory, P::AddExtension(Name + QStringLiteral(" (%1)").arg(N), Extension));
    }
    return Result;
}

bool TKestrelFileSystem::SameFile(const QString& Path1, const QString& Path2) {
    return TKestrelFilePath::IsPathEqual(Path1, Path2);
}

bool TKestrelFileSystem::IsFileInDirectory(const QString& DirPath, const QString& FilePath) {
    using P = TKestrelFilePath;
    // The path is completed first, because a bare "a.txt" has an empty directory part, which
    // IsPathEqual never accepts.
    return P::IsPathEqual(P::GetDirectoryName(P::GetFullPath(FilePath)), DirPath);
}

bool TKestrelFileSystem::IsRemote(const QString& Path) {
    return GetDriveType(Path) == TKestrelDriveType::dtypeRemoteDrive;
}

int TKestrelFileSystem::GetDrives(TKestrelDriveTypes TypeFilter, TKestrelDriveList& DriveList) {
    int Count = 0;
    for (const QStorageInfo& Volume : QStorageInfo::mountedVolumes()) {
        TKestrelDriveData Data = DriveData(Volume.rootPath());
        if (TypeFilter && !TypeFilter.testFlag(Data.DriveType)) {
            continue;
        }
        // Data is moved away here, so its type has to be tested before.
        DriveList.push_back(KestrelMakeOwned<TKestrelDriveInfo>(std::move(Data)));
        ++Count;
    }
    return Count;
}

bool TKestrelFileSystem::GetDiskInfo(const QString& Path, qint64& TotalNumberOfBytes,
                                     qint64& TotalNumberOfFreeBytes) {
    const QStorageInfo Volume(TKestrelFilePath::ToNativePath(Path));
    // On failure both output arguments keep their old values.
    if (!Volume.isValid() || !Volume.isReady()) {
        return false;
    }
    TotalNumberOfBytes = Volume.bytesTotal();
    // Counts all free bytes of the volume, which can be more than the current user may use under a
    // quota.
    TotalNumberOfFreeBytes = Volume.bytesFree();
    return true;
}

QString TKestrelFileSystem::GetVolumeLabel(const QString& Path) {
    return QStorageInfo(TKestrelFilePath::ToNativePath(Path)).name();
}

void TKestrelFileSystem::RaiseLastError(const QString& Path) {
    // Call it directly after the failed system call, since a later one may replace the last error
    // it reads.
    throw EKestrelFileSystemError(KestrelLastSystemError(Path));
}
