/*
 * Holds a teacher's project in memory and loads and saves it as binary, plain XML or encrypted
 * XML. LoadFile and SaveFile pick the way by ProjectFileKind: the first two kinds go to the
 * storage base class, while encrypted files pass through memory and Crypt. FExclusiveFileStream
 * keeps an encrypted project file open between these operations: the Before methods release it and
 * the After methods take it again, after a failure too. FReadOnly must be set before a file is
 * opened or locked, because it decides the sharing. The remaining methods check the password,
 * select courses and count missing grades.
 */
#include "uProject.h"

#include "KestrelAesCipher.h"
#include "KestrelDataStorageConsts.h"
#include "KestrelFileReplace.h"
#include "KestrelMemTable.h"
#include "KestrelStrUtils.h"
#include "KestrelXmlDocument.h"
#include "uCourseFields.h"
#include "uMyAlbatrosClasses.h"
#include "uMyAlbatrosConsts.h"
#include "uMyAlbatrosError.h"
#include "uProgramFolders.h"
#include "uProgramLog.h"

#include <QFileInfo>

#include <algorithm>

namespace {

constexpr char16_t StudentColumnPrefix[] = u"col_student_course_";
constexpr char16_t SubjectColumnPrefix[] = u"col_subject_course_";

// The classes a teacher data file may hold, registered before the first project reads or writes.
void RegisterProjectClasses() {
    // The static initializer runs once per process, however many projects are created. A fallback
    // backup folder that has been set before is kept.
    static const bool Registered = [] {
        RegisterMyAlbatrosClasses(TMyAlbatrosProject::StaticClassInfo(), &TDataOptions::StaticDataClass());
        // Where a file can only be written in place and no backup fits beside it.
        if (FallbackBackupFolder().isEmpty()) {
            SetFallbackBackupFolder(PrivateBackupFolder());
        }
        return true;
    }();
    (void)Registered;
}

template <class T>
T* CreateList(TKestrelAbstractDataObject* AnOwner) {
    return KestrelCreate<T>(AnOwner, true);
}

// Takes the pointer by reference, so the member itself becomes null and no stale address stays
// behind.
template <class T>
void FreeAndNil(T*& AnObject) {
    KestrelFree(AnObject);
    AnObject = nullptr;
}

// In place: a whole file's content is never held twice.
QByteArray Crypt(QByteArray Data, bool Encrypting) {
    TKestrelAesCipher Cipher;
    // Raises when no pass phrase is configured. Both directions therefore fail here, before any
    // byte has been changed.
    Cipher.Init(EncryptedXmlPassPhrase());
    // data() makes a private copy only while the bytes are shared. Callers that move their array
    // in avoid that copy; a caller that passes a copy keeps its own bytes unchanged.
    char* Bytes = Data.data();
    if (Encrypting) {
        Cipher.Encrypt(Bytes, Bytes, static_cast<size_t>(Data.size()));
    } else {
        Cipher.Decrypt(Bytes, Bytes, static_cast<size_t>(Data.size()));
    }
    Cipher.Burn();
    return Data;
}

// The first bytes of an encrypted file that are decrypted on their own, a whole number of cipher
// blocks: a foreign file is refused before the rest is read, however large it is.
constexpr qsizetype EncryptedPrefixSize = 64 * 1024;

// Whether a file opened with AAccess is held for reading only.
bool OpensReadOnly(const QString& Name, TProjectOpenAccess AAccess) {
    // A request for write access is not enough: a file that cannot be written is opened read-only
    // as well.
    return AAccess == TProjectOpenAccess::poaReadOnly || !KestrelCanWriteFile(Name);
}

// Returns the content still encrypted. A file of 200 KB (204800 bytes) is read as 65536 bytes,
// tested, and then completed with the other 139264. A file of at most 65536 bytes is read at once
// and is first tested by the caller's decryption.
QByteArray ReadEncryptedFile(const QString& Name) {
    TKestrelFileStream File(Name, TKestrelFileOpenMode::fomOpenRead,
                            TKestrelFileAccessMode::famShareDenyWrite);
    const qint64 Size = File.GetSize();
    // The bytes are uninitialized until ReadBuffer has filled them.
    QByteArray Content(std::min<qint64>(Size, EncryptedPrefixSize), Qt::Uninitialized);
    File.ReadBuffer(Content.data(), Content.size());
    if (Size > Content.size()) {
        // Called only for its exception; the result is dropped. Content is passed as a copy, so it
        // stays encrypted and the caller can decrypt the whole file from its first byte.
        DecryptProjectXml(Content, Name);
        const qsizetype Prefix = Content.size();
        Content.reserve(static_cast<qsizetype>(Size));  // a growing resize would leave half as much again
        Content.resize(static_cast<qsizetype>(Size));
        File.ReadBuffer(Content.data() + Prefix, Content.size() - Prefix);
    }
    return Content;
}

// These two kinds are opened and stored by the base class. Encrypted files are read, written and
// locked by this class itself.
bool IsHeldByStorage(TProjectFileKind Kind) {
    return Kind == TProjectFileKind::pfkBinary || Kind == TProjectFileKind::pfkPlainXml;
}

// Whatever is not binary counts as XML, so callers test the kind with IsHeldByStorage first.
TKestrelDataStorageFormat StorageFormat(TProjectFileKind Kind) {
    return Kind == TProjectFileKind::pfkBinary ? TKestrelDataStorageFormat::dsfBinary
                                               : TKestrelDataStorageFormat::dsfXml;
}

// What support needs of a file: its kind and size, never its name (it may name a pupil) or content.
void LogFile(const char* What, const QString& Name) {
    ProgramLog::Info(QStringLiteral("Datei %1: Art %2, %3 Bytes")
                         .arg(QString::fromUtf8(What), ProjectFileExtension(Name))
                         .arg(QFileInfo(Name).size()));
}

}  // namespace

QByteArray EncryptProjectXml(QByteArray Xml) {
    return Crypt(std::move(Xml), true);
}

QByteArray DecryptProjectXml(QByteArray Encrypted, const QString& AFileName) {
    QByteArray Xml = Crypt(std::move(Encrypted), false);
    // The cipher has no integrity check: a wrong key yields noise, which is told apart from XML.
    if (!KestrelXml::LooksLikeXml(Xml)) {
        throw EMyAlbatrosError(FormatResString(uMyAlbatrosConsts::SWrongPassPhrase, {AFileName}));
    }
    return Xml;
}

// ---------------------------------------------------------------------------------------------
// TDataOptions

void TDataOptions::ClearData() {
    inherited::ClearData();
    FAbsenceBehaviour = TAbsenceBehaviour::abNone;
    FColumns->Clear();
}

void TDataOptions::DestroyData() {
    FreeAndNil(FColumns);
    inherited::DestroyData();
}

// The list must exist before ClearData, which empties it without a null test.
void TDataOptions::CreateData() {
    inherited::CreateData();
    FColumns = CreateList<TColumns>(this);
    ClearData();
}

void TDataOptions::ReadData(TKestrelDataObjectReader& AReader) {
    inherited::ReadData(AReader);
    // The current value serves as the default, so a file without this entry leaves it as it was.
    FAbsenceBehaviour = static_cast<TAbsenceBehaviour>(
        AReader.ReadByte(u"AbsenceBehaviour", static_cast<uint8_t>(FAbsenceBehaviour)));
    AReader.ReadDataList(u"Columns", FColumns);
}

// The names are the link to ReadData: one changed here alone would no longer be found on reading.
void TDataOptions::WriteData(TKestrelDataObjectWriter& AWriter) const {
    inherited::WriteData(AWriter);
    AWriter.WriteByte(u"AbsenceBehaviour", static_cast<uint8_t>(FAbsenceBehaviour));
    AWriter.WriteDataList(u"Columns", FColumns);
}

// ---------------------------------------------------------------------------------------------
// TMyAlbatrosProject: data

void TMyAlbatrosProject::ClearData() {
    // Empties the lists but keeps the list objects, so pointers to the lists stay valid while
    // pointers to their former items do not. FProductVersion is left alone; CreateData and
    // ReadData set it.
    inherited::ClearData();
    FPasswordProtected = false;
    FPassword.clear();
    FTenantId.SetNull();
    FTeacherId.SetNull();
    FTermId.SetNull();
    FTeacherToken.clear();
    FTeacherName.clear();
    FTermName.clear();
    FDescription.clear();
    // Courses refer to students: they go first.
    const std::initializer_list<TKestrelDataList*> Lists = {FCourses,
                                                            FStudents,
                                                            FClasses,
                                                            FCertificateComments,
                                                            FZeugnisbeurteilungen,
                                                            FVersetzungsarten,
                                                            FUnterrichtsarten,
                                                            FNoten,
                                                            FNiveaus,
                                                            FFachstati,
                                                            FEmpfehlungen,
                                                            FAbschlussarten,
                                                            FAbschluesse};
    for (TKestrelDataList* List : Lists) {
        List->Clear();
    }
    FOptions->ClearData();
}

void TMyAlbatrosProject::DestroyData() {
    // Courses refer to students: they go first.
    FreeAndNil(FCourses);
    FreeAndNil(FStudents);
    FreeAndNil(FClasses);
    FreeAndNil(FCertificateComments);
    FreeAndNil(FZeugnisbeurteilungen);
    FreeAndNil(FVersetzungsarten);
    FreeAndNil(FUnterrichtsarten);
    FreeAndNil(FNoten);
    FreeAndNil(FNiveaus);
    FreeAndNil(FFachstati);
    FreeAndNil(FEmpfehlungen);
    FreeAndNil(FAbschlussarten);
    FreeAndNil(FAbschluesse);
    FreeAndNil(FOptions);
    // Closing the stream gives the encrypted file free for others.
    FExclusiveFileStream.reset();
    inherited::DestroyData();
}

void TMyAlbatrosProject::CreateData() {
    // Has to come before anything is read or written, since the reader needs the registered
    // classes.
    RegisterProjectClasses();
    inherited::CreateData();
    // Stands for a new project; ReadData replaces it with the version recorded in the file, if
    // there is one.
    FProductVersion = InstalledProductVersion();
    // A teacher can go back one save.
    SetKeepBackup(true);
    FAbschluesse = CreateList<TCatalogs>(this);
    FAbschlussarten = CreateList<TCatalogs>(this);
    FEmpfehlungen = CreateList<TCatalogs>(this);
    FFachstati = CreateList<TCatalogs>(this);
    FNiveaus = CreateList<TCatalogs>(this);
    FNoten = CreateList<TGrades>(this);
    FUnterrichtsarten = CreateList<TCatalogs>(this);
    FVersetzungsarten = CreateList<TCatalogs>(this);
    FZeugnisbeurteilungen = CreateList<TCatalogs>(this);
    FCertificateComments = CreateList<TCertificateComments>(this);
    FClasses = CreateList<TClasses>(this);
    FCourses = CreateList<TCourses>(this);
    FStudents = CreateList<TStudents>(this);
    FOptions = KestrelCreate<TDataOptions>(this);
    // Comes last because it goes through every list and the options created above.
    ClearData();
}

// The simple values are read with the present value as fallback, so an entry missing from the file
// changes nothing. The names must match those in WriteData.
void TMyAlbatrosProject::ReadData(TKestrelDataObjectReader& AReader) {
    inherited::ReadData(AReader);
    FProductVersion = AReader.ReadString(u"ProductVersion", FProductVersion);
    FPasswordProtected = AReader.ReadBoolean(u"PasswordProtected", FPasswordProtected);
    FPassword = AReader.ReadString(u"Password", FPassword);
    ReadNullableLongInt(AReader, u"TenantId", FTenantId);
    ReadNullableLongInt(AReader, u"TeacherId", FTeacherId);
    ReadNullableLongInt(AReader, u"TermId", FTermId);
    FTeacherToken = AReader.ReadString(u"TeacherToken", FTeacherToken);
    FTeacherName = AReader.ReadString(u"TeacherName", FTeacherName);
    FTermName = AReader.ReadString(u"TermName", FTermName);
    FDescription = AReader.ReadString(u"Description", FDescription);
    AReader.ReadDataList(u"Abschluesse", FAbschluesse);
    AReader.ReadDataList(u"Abschlussarten", FAbschlussarten);
    AReader.ReadDataList(u"Empfehlungen", FEmpfehlungen);
    AReader.ReadDataList(u"Fachstati", FFachstati);
    AReader.ReadDataList(u"Niveaus", FNiveaus);
    AReader.ReadDataList(u"Noten", FNoten);
    AReader.ReadDataList(u"Unterrichtsarten", FUnterrichtsarten);
    AReader.ReadDataList(u"Versetzungsarten", FVersetzungsarten);
    AReader.ReadDataList(u"Zeugnisbeurteilungen", FZeugnisbeurteilungen);
    AReader.ReadDataList(u"CertificateComments", FCertificateComments);
    AReader.ReadDataList(u"Classes", FClasses);
    AReader.ReadDataList(u"Courses", FCourses);
    AReader.ReadDataList(u"Students", FStudents);
    // The member takes the object the reader returns, which need not be the one passed in.
    FOptions = AReader.ReadDataObject<TDataOptions>(u"DataOptions", FOptions);
}

void TMyAlbatrosProject::WriteData(TKestrelDataObjectWriter& AWriter) const {
    inherited::WriteData(AWriter);
    AWriter.WriteString(u"ProductVersion", FProductVersion);
    AWriter.WriteBoolean(u"PasswordProtected", FPasswordProtected);
    AWriter.WriteString(u"Password", FPassword);
    WriteNullableLongInt(AWriter, u"TenantId", FTenantId);
    WriteNullableLongInt(AWriter, u"TeacherId", FTeacherId);
    WriteNullableLongInt(AWriter, u"TermId", FTermId);
    AWriter.WriteString(u"TeacherToken", FTeacherToken);
    AWriter.WriteString(u"TeacherName", FTeacherName);
    AWriter.WriteString(u"TermName", FTermName);
    AWriter.WriteString(u"Description", FDescription);
    AWriter.WriteDataList(u"Abschluesse", FAbschluesse);
    AWriter.WriteDataList(u"Abschlussarten", FAbschlussarten);
    AWriter.WriteDataList(u"Empfehlungen", FEmpfehlungen);
    AWriter.WriteDataList(u"Fachstati", FFachstati);
    AWriter.WriteDataList(u"Niveaus", FNiveaus);
    AWriter.WriteDataList(u"Noten", FNoten);
    AWriter.WriteDataList(u"Unterrichtsarten", FUnterrichtsarten);
    AWriter.WriteDataList(u"Versetzungsarten", FVersetzungsarten);
    AWriter.WriteDataList(u"Zeugnisbeurteilungen", FZeugnisbeurteilungen);
    AWriter.WriteDataList(u"CertificateComments", FCertificateComments);
    AWriter.WriteDataList(u"Classes", FClasses);
    AWriter.WriteDataList(u"Courses", FCourses);
    AWriter.WriteDataList(u"Students", FStudents);
    AWriter.WriteDataObject(u"DataOptions", FOptions);
}

// ---------------------------------------------------------------------------------------------
// TMyAlbatrosProject: files

void TMyAlbatrosProject::AfterOpenFile() {
    inherited::AfterOpenFile();
    // The lock comes before the event, so handlers run with the file already held. If the lock
    // fails, its exception leaves here and the event is not fired.
    TakeExclusiveLock();
    FireLoadFile(TFileLoadTimeType::lfAfter);
}

void TMyAlbatrosProject::AfterSaveFile() {
    inherited::AfterSaveFile();
    TakeExclusiveLock();
}

void TMyAlbatrosProject::BeforeOpenFile() {
    inherited::BeforeOpenFile();
    // The project's own exclusive handle would otherwise block reopening the same file.
    FExclusiveFileStream.reset();
    FireLoadFile(TFileLoadTimeType::lfBefore);
}

void TMyAlbatrosProject::BeforeSaveFile() {
    inherited::BeforeSaveFile();
    // The save replaces the file and probes it for exclusive access, which this handle would make
    // fail.
    FExclusiveFileStream.reset();
}

// Works on FileName() and FReadOnly, so both must be right before the call. Other kinds of file,
// and a project whose file does not exist yet, end up without a lock. When another program already
// holds the file the constructor raises, and the member stays empty.
void TMyAlbatrosProject::TakeExclusiveLock() {
    FExclusiveFileStream.reset();
    if (ProjectFileKind(FileName()) == TProjectFileKind::pfkEncryptedXml && QFileInfo::exists(FileName())) {
        // A file only looked at stays readable by others.
        FExclusiveFileStream =
            std::make_unique<TKestrelFileStream>(FileName(), TKestrelFileOpenMode::fomOpenRead,
                                                 FReadOnly ? TKestrelFileAccessMode::famShareDenyWrite
                                                           : TKestrelFileAccessMode::famShareExclusive);
    }
}

void TMyAlbatrosProject::FireLoadFile(TFileLoadTimeType FiredOn) {
    if (FOnLoadFile) {
        FOnLoadFile(this, FiredOn);
    }
}

// An empty name reloads the project's own file. For pfkNone there is neither an existence check
// nor a load.
void TMyAlbatrosProject::LoadFile(const QString& AFilename, TProjectOpenAccess AAccess) {
    const QString Name = AFilename.isEmpty() ? FileName() : AFilename;
    const TProjectFileKind Kind = ProjectFileKind(Name);
    if (Kind != TProjectFileKind::pfkNone && !QFileInfo::exists(Name)) {
        throw EMyAlbatrosError(FormatResString(KestrelDataStorageConsts::SFileNotExists, {Name}));
    }
    const bool OldReadOnly = FReadOnly;
    if (Kind != TProjectFileKind::pfkNone) {
        // Set before loading, because the open mode and the lock's sharing both follow from it.
        FReadOnly = OpensReadOnly(Name, AAccess);
    }
    try {
        if (IsHeldByStorage(Kind)) {
            LoadBinaryOrXmlFile(Name, Kind);
        } else if (Kind == TProjectFileKind::pfkEncryptedXml) {
            LoadEncryptedFile(Name);
        }
    } catch (...) {
        // LoadFailed tells whether the project's content was already touched. If not, it still is
        // the old file's project and gets its old access back; otherwise the new value stays.
        if (!LoadFailed()) {
            FReadOnly = OldReadOnly;
        }
        throw;
    }
    // Reading may have marked the project as modified, so the flag is cleared last.
    SetModified(false);
    LogFile("geöffnet", Name);
}

void TMyAlbatrosProject::LoadBinaryOrXmlFile(const QString& Name, TProjectFileKind Kind) {
    const QString OldName = FileName();
    const bool OldReadOnly = FReadOnly;
    try {
        if (FReadOnly) {
            OpenFileReadShared(Name, StorageFormat(Kind));
        } else {
            OpenFileExclusive(Name, StorageFormat(Kind));
        }
    } catch (...) {
        // After a failure in the middle of reading, the old name must not return: the content no
        // longer is that file's.
        if (!LoadFailed()) {
            // The file could not be opened, so nothing was read: the project still is the old file's.
            SetFileName(OldName);
            FReadOnly = OldReadOnly;
            try {
                // Needs the restored name. It takes a lock only when the old file is an encrypted
                // one.
                TakeExclusiveLock();
            } catch (...) {
                // The open's own failure is the one to report.
            }
        }
        throw;
    }
}

void TMyAlbatrosProject::LoadEncryptedFile(const QString& Name) {
    KestrelRemoveStaleReplacements(Name);
    // Releases the lock first; without that, reloading the same encrypted file would fail on the
    // project's own handle.
    BeforeOpenFile();
    try {
        // Nothing of the project changes before the content has been decrypted.
        TKestrelMemoryStream Xml(DecryptProjectXml(ReadEncryptedFile(Name), Name));
        LoadGuarded(Xml, TKestrelDataStorageFormat::dsfXml, Name);
        // The project now stands for this file alone.
        CloseFile();
        // The name changes only after loading has succeeded, so after a failed decryption the
        // handler below still finds the old file's name.
        SetFileName(Name);
    } catch (...) {
        try {
            // BeforeOpenFile has already released the lock and announced the load. This takes the
            // lock again and fires the closing event, so that listeners are not left waiting.
            AfterOpenFile();
        } catch (...) {
            // The load's own failure is the one to report.
        }
        throw;
    }
    // Stands outside the try block, so that a failure here does not run AfterOpenFile a second
    // time.
    AfterOpenFile();
}

void TMyAlbatrosProject::SaveFile(const QString& AFilename) {
    const QString Name = AFilename.isEmpty() ? FileName() : AFilename;
    const TProjectFileKind Kind = ProjectFileKind(Name);
    // The kind is checked before anything is written, so an unknown extension leaves the disk
    // untouched.
    if (Kind == TProjectFileKind::pfkNone) {
        throw EMyAlbatrosError(
            FormatResString(uMyAlbatrosConsts::SUnsupportedFileKind, {ProjectFileExtension(Name)}));
    }
    if (IsHeldByStorage(Kind)) {
        StoreBinaryOrXmlFile(Name, Kind);
    } else {
        SaveEncryptedFile(Name);
    }
    SetModified(false);
    LogFile("gespeichert", Name);
    // The project's file has just been written, so it may be written again.
    if (Name == FileName()) {
        FReadOnly = false;
    }
}

// Gives the bytes of a file of this kind without touching the disk, the file name or the modified
// flag. Encrypted content is the plain XML passed through the cipher, just as SaveEncryptedFile
// builds it.
QByteArray TMyAlbatrosProject::FileContent(TProjectFileKind AKind) {
    if (AKind == TProjectFileKind::pfkNone) {
        throw EMyAlbatrosError(FormatResString(uMyAlbatrosConsts::SUnsupportedFileKind, {QString()}));
    }
    CheckComplete();
    TKestrelMemoryStream Content;
    SaveToStream(Content, AKind == TProjectFileKind::pfkBinary ? TKestrelDataStorageFormat::dsfBinary
                                                               : TKestrelDataStorageFormat::dsfXml);
    return AKind == TProjectFileKind::pfkEncryptedXml ? EncryptProjectXml(Content.Extract())
                                                      : Content.Extract();
}

void TMyAlbatrosProject::StoreBinaryOrXmlFile(const QString& Name, TProjectFileKind Kind) {
    const QString OldName = FileName();
    try {
        StoreFile(Name, StorageFormat(Kind));
    } catch (...) {
        // Nothing was saved: the project keeps the name of the file it stands for.
        SetFileName(OldName);
        try {
            TakeExclusiveLock();
        } catch (...) {
            // The save's own failure is the one to report.
        }
        throw;
    }
}

void TMyAlbatrosProject::SaveEncryptedFile(const QString& Name) {
    // Checking, writing the XML and encrypting all come before BeforeSaveFile. A failure in one of
    // them, such as a missing pass phrase, leaves both the lock and the file on disk alone.
    CheckComplete();
    TKestrelMemoryStream Xml;
    SaveToXmlStream(Xml);
    const QByteArray Content = EncryptProjectXml(Xml.Extract());
    BeforeSaveFile();
    try {
        ReplaceEncryptedFile(Name, Content);
    } catch (...) {
        try {
            // Takes back the lock that BeforeSaveFile released; FileName() has not been changed
            // here.
            AfterSaveFile();
        } catch (...) {
            // The save's own failure is the one to report.
        }
        throw;
    }
    // A binary or XML file held so far is not this project's file any more; the one just written may
    // be written again.
    if (Name == FileName()) {
        CloseFile();
        FReadOnly = false;
    }
    AfterSaveFile();
}

// The new content is written in full before the old file is touched. The caller must have released
// the project's own lock, or the probe below would meet it.
void TMyAlbatrosProject::ReplaceEncryptedFile(const QString& Name, const QByteArray& Content) {
    KestrelCreateFolderOf(Name, TKestrelNewFileAccess::nfaUserDefault);
    TKestrelFileReplacement Replacement(Name, TKestrelNewFileAccess::nfaUserDefault);
    Replacement.SetKeepBackup(KeepBackup());
    Replacement.Write(Content);
    if (QFileInfo::exists(Replacement.TargetName())) {
        // Raises when another program has the target open, while the old file is still in place.
        // The handle closes at the end of this block, since it would itself stand in the way of
        // the commit.
        const TKestrelFileStream Probe(Replacement.TargetName(), TKestrelFileOpenMode::fomOpenWrite,
                                       TKestrelFileAccessMode::famShareExclusive);
    }
    Replacement.Commit();
    // The outcome of the backup is known only after the commit.
    SetBackupResult(Replacement);
}

// ---------------------------------------------------------------------------------------------
// TMyAlbatrosProject: password, modification, queries

bool TMyAlbatrosProject::CheckPassword(const QString& EnteredPassword) const {
    // FPassword holds the complemented form, so the entered text is complemented before comparing.
    // An empty entry or an empty stored password does not match, not even each other. Equal
    // lengths are needed because the loop indexes both strings with I.
    if (EnteredPassword.isEmpty() || FPassword.isEmpty() || EnteredPassword.size() != FPassword.size()) {
        return false;
    }
    QString Entered = ComplementString(EnteredPassword);
    char16_t Difference = 0;
    for (qsizetype I = 0; I < Entered.size(); ++I) {
        // Collects the differing bits of all positions instead of stopping at the first: 0x41
        // against 0x43 leaves 0x02, and later equal characters cannot clear it. The number of
        // steps thus does not depend on where the texts differ.
        Difference |= Entered[I].unicode() ^ FPassword[I].unicode();
    }
    // The entered text is held no longer than the comparison.
    Entered.fill(QChar(0));
    return Difference == 0;
}

// Expects the complemented form that CheckPassword compares with; nothing is converted here.
void TMyAlbatrosProject::SetPassword(const QString& Value) {
    if (Value != FPassword) {
        FPassword = Value;
    }
}

void TMyAlbatrosProject::SetModified(bool IsModified) {
    inherited::SetModified(IsModified);
    // The handler is called on each call, also when the state has not changed, so it must bear
    // repeated calls.
    if (FOnModified) {
        FOnModified();
    }
}

void TMyAlbatrosProject::ReplaceOptions(const TKestrelGuid& AnID) {
    // The old options are freed before the new ones exist, so pointers to them or to their columns
    // must not be kept across this call.
    FreeAndNil(FOptions);
    FOptions = KestrelCreate<TDataOptions>(this, AnID);
}

void TMyAlbatrosProject::AddCourse(TCourse* Course) {
    FCourses->AddCourse(Course);
}

TKestrelOwned<TCourses> TMyAlbatrosProject::CoursesWhere(
    const std::function<bool(const TCourse&)>& Matches) const {
    // The list is filled with pointers to the project's own courses. They are usable only as long
    // as the project keeps those courses, so the result must not outlive a reload or ClearData.
    TKestrelOwned<TCourses> Result = KestrelMakeOwned<TCourses>(false);
    for (int I = 0; I < FCourses->Count(); ++I) {
        TCourse* Course = FCourses->Item(I);
        if (Matches(*Course)) {
            Result->Add(Course);
        }
    }
    return Result;
}

TKestrelOwned<TCourses> TMyAlbatrosProject::CoursesByStudent(const QVariant& StudentId) const {
    return CoursesWhere(
        [&](const TCourse& Course) { return MyAlbatrosVarEquals(Course.StudentAlbatrosId(), StudentId); });
}

TKestrelOwned<TCourses> TMyAlbatrosProject::CoursesBySubject(const QVariant& SubjectId) const {
    return CoursesWhere(
        [&](const TCourse& Course) { return MyAlbatrosVarEquals(Course.SubjectId().Value(), SubjectId); });
}

void TMyAlbatrosProject::PopulateSubjects(TKestrelMemTable& MemData) const {
    // Declared first, so that it lives until the table has been closed, reopened and filled.
    const TKestrelMemTableUpdate Update(MemData);
    MemData.Close();
    MemData.Open();
    FCourses->PopulateSubjects(MemData);
}

// The cast makes sure that a project's own SetModified runs, which also calls FOnModified. Other
// storages get their plain flag, and an object without a storage is left alone.
void MarkProjectModified(const TKestrelAbstractDataObject& AnObject) {
    if (auto* Project = dynamic_cast<TMyAlbatrosProject*>(AnObject.Storage())) {
        Project->SetModified(true);
    } else if (TKestrelDataStorage* AnyStorage = AnObject.Storage()) {
        AnyStorage->SetModified(true);
    }
}

// Turns a grid column's name into the layout's name: "col_student_course_Note1" loses its first 19
// characters and is looked up as "Note1". A name without a prefix is looked up as it stands, and a
// column the layout does not know is not editable.
bool TMyAlbatrosProject::EditableColumn(const QString& Columnname) const {
    QString Name = Columnname;
    for (const QStringView Prefix : {QStringView(StudentColumnPrefix), QStringView(SubjectColumnPrefix)}) {
        if (Name.startsWith(Prefix, Qt::CaseInsensitive)) {
            Name.remove(0, Prefix.size());
            // One prefix at most is removed; a second one would belong to the name itself.
            break;
        }
    }
    const TColumn* Column = FOptions->Columns()->Find(Name);
    return Column != nullptr && Column->Editable();
}

// Selects the fields first and then walks the courses once. It counts missing grades, not courses:
// one course lacking two visible grades of the same kind adds 2.
TMyAlbatrosProject::TMissingGrades TMyAlbatrosProject::MissingGrades() const {
    const TColumns& Columns = *FOptions->Columns();
    // Each counted grade the layout shows, and the count it goes to: grades 1 to 5 together, the
    // final grades each on their own.
    struct TCounted {
        const TCourseField* Field;
        // A pointer to member names the counter, so that the counting loop needs no case
        // distinction.
        int TMissingGrades::*Count;
    };
    std::vector<TCounted> Counted;
    for (const TCourseField& Field : TCourseFields::Fields) {
        if (Field.Has(cffMissingGrade) && Columns.IsVisible(QString(Field.LayoutName))) {
            // Grades that go into the mean share one counter. Of the others, sciEndnote1 has its
            // own, and whatever remains falls to Endnote2Count, so a new field with
            // cffMissingGrade but without cffInMean would be counted there.
            Counted.push_back({&Field, Field.Has(cffInMean)        ? &TMissingGrades::Noten1To5Count
                                       : Field.Item == sciEndnote1 ? &TMissingGrades::Endnote1Count
                                                                   : &TMissingGrades::Endnote2Count});
        }
    }
    TMissingGrades Counts;
    for (int I = 0; I < FCourses->Count(); ++I) {
        const TCourse& Course = *FCourses->Item(I);
        for (const TCounted& Grade : Counted) {
            // Field->Integer points to a member of TCourse, so this reads the grade of that field
            // from the current course.
            Counts.*Grade.Count += (Course.*Grade.Field->Integer).IsNull() ? 1 : 0;
        }
    }
    // -1 for a kind without a column shown.
    for (int TMissingGrades::*Count :
         {&TMissingGrades::Noten1To5Count, &TMissingGrades::Endnote1Count, &TMissingGrades::Endnote2Count}) {
        // Tells "not shown" from "nothing missing": without any courses, a kind with a visible
        // column stays at 0 while a hidden one becomes -1.
        if (std::none_of(Counted.begin(), Counted.end(), [Count](const TCounted& C) { return C.Count == Count; })) {
            Counts.*Count = -1;
        }
    }
    return Counts;
}

QString MissingGradesSummary(const TMyAlbatrosProject::TMissingGrades& Counts) {
    using namespace uMyAlbatrosConsts;
    const std::pair<int, const TKestrelResString*> Lines[] = {{Counts.Noten1To5Count, &SMissingNoten1To5},
                                                              {Counts.Endnote1Count, &SMissingEndnote1},
                                                              {Counts.Endnote2Count, &SMissingEndnote2}};
    // Both 0 and -1 count as nothing missing, so counts of 0, 0 and -1 give the short message.
    if (std::none_of(std::begin(Lines), std::end(Lines), [](const auto& Line) { return Line.first > 0; })) {
        return LoadResString(SNoGradesMissing);
    }
    QString Summary = LoadResString(SMissingGradesHeading);
    for (const auto& [Count, Text] : Lines) {
        // Hidden kinds get no line, but a shown kind with nothing missing does: counts of 3, 0 and
        // -1 give the heading and two lines, with 3 and 0.
        if (Count != -1) {
            Summary += QStringLiteral("\r\n") + FormatResString(*Text, {Count});
        }
    }
    return Summary;
}
