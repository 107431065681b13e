#pragma once

#include "KestrelDataStorage.h"
#include "uCatalogs.h"
#include "uClasses.h"
#include "uColumns.h"
#include "uCourses.h"
#include "uHelper.h"
#include "uMyAlbatrosTypes.h"
#include "uStudents.h"

#include <QVariant>

#include <functional>
#include <memory>

class TMyAlbatrosProject;
class TKestrelMemTable;

// The options of a teacher data file: the absence handling and the column layout the school allows.
class TDataOptions : public TKestrelDataObject {
    KESTREL_DATA_CLASS(TDataOptions, TKestrelDataObject)

public:
    void ClearData() override;
    void DestroyData() override;
    void CreateData() override;
    void ReadData(TKestrelDataObjectReader& AReader) override;
    void WriteData(TKestrelDataObjectWriter& AWriter) const override;

    TAbsenceBehaviour AbsenceBehaviour() const { return FAbsenceBehaviour; }
    void SetAbsenceBehaviour(TAbsenceBehaviour Value) { FAbsenceBehaviour = Value; }
    TColumns* Columns() const { return FColumns; }

private:
    TAbsenceBehaviour FAbsenceBehaviour = TAbsenceBehaviour::abNone;
    TColumns* FColumns = nullptr;
};

// How a teacher data file is opened: to be edited (a file the user may not write then opens read-only),
// or only to be looked at.
enum class TProjectOpenAccess { poaEdit, poaReadOnly };

using TOnMyAlbatrosLoadFile = std::function<void(TMyAlbatrosProject* ProjectObj, TFileLoadTimeType FiredOn)>;
using TOnMyAlbatrosModified = std::function<void()>;

// One teacher data file: header, catalogs, classes, courses, students and the column layout. Loads
// and saves by the file's extension; a binary or plain XML file is held by the storage, an encrypted
// one by the project's own exclusive lock.
class TMyAlbatrosProject : public TKestrelDataStorage {
    KESTREL_CLASS(TMyAlbatrosProject, TKestrelDataStorage)

public:
    void ClearData() override;
    void DestroyData() override;
    void CreateData() override;
    void ReadData(TKestrelDataObjectReader& AReader) override;
    void WriteData(TKestrelDataObjectWriter& AWriter) const override;
    int GetStorageVersion() const override { return 700; }
    void AfterOpenFile() override;
    void AfterSaveFile() override;
    void BeforeOpenFile() override;
    void BeforeSaveFile() override;

    // Loads the file (empty: FileName) by its extension. Every failure raises with its German message
    // and leaves the project unfit for saving over a file: a missing binary or XML file, an
    // unreadable, undecryptable or unparsable one. An unknown extension loads nothing. Held read-only
    // (IsReadOnly), the file stays readable by others, but nobody may write it meanwhile.
    void LoadFile(const QString& AFilename, TProjectOpenAccess AAccess = TProjectOpenAccess::poaEdit);
    // Saves by the extension of AFilename (empty: FileName); the old file stays whole when saving
    // fails. An unknown extension raises and keeps Modified and FileName.
    void SaveFile(const QString& AFilename);
    // The bytes a save to a file of AKind writes, without touching any file (pfkNone raises).
    QByteArray FileContent(TProjectFileKind AKind);
    // Whether the entered password is the file's; both must be non-empty. The comparison takes the
    // same time for every text of the stored length.
    bool CheckPassword(const QString& EnteredPassword) const;
    // Stores the value as given (the complemented form), without touching PasswordProtected.
    void SetPassword(const QString& Value);
    // Sets Modified, then fires OnModified.
    void SetModified(bool IsModified);

    // Puts empty options with the given identifier in place of the current ones, for files whose
    // identifiers come from a seed.
    void ReplaceOptions(const TKestrelGuid& AnID);
    // Hands the course to Courses, which adds it or frees it when its number exists.
    void AddCourse(TCourse* Course);
    // New non-owning lists, in file order, of the courses of a student (by the student's number) or
    // of a subject.
    TKestrelOwned<TCourses> CoursesByStudent(const QVariant& StudentId) const;
    TKestrelOwned<TCourses> CoursesBySubject(const QVariant& SubjectId) const;
    // Whether the layout lets the teacher edit the grid column (a student or subject grid prefix is
    // ignored); false for a column the layout does not know.
    bool EditableColumn(const QString& Columnname) const;
    // Closes and reopens the table ("ID", "Token"), then fills it with one row per distinct subject
    // of the courses, in order of first appearance.
    void PopulateSubjects(TKestrelMemTable& MemData) const;

    // How many grades the layout's visible grade columns still lack.
    struct TMissingGrades {
        // -1 when none of the kind's columns is visible.
        int Noten1To5Count = 0;
        int Endnote1Count = 0;
        int Endnote2Count = 0;
    };
    TMissingGrades MissingGrades() const;

    const QString& ProductVersion() const { return FProductVersion; }
    bool PasswordProtected() const { return FPasswordProtected; }
    void SetPasswordProtected(bool Value) { FPasswordProtected = Value; }
    // The stored, complemented form; never show or log it.
    const QString& Password() const { return FPassword; }
    TMyAlbatrosInteger& TenantId() { return FTenantId; }
    const TMyAlbatrosInteger& TenantId() const { return FTenantId; }
    TMyAlbatrosInteger& TeacherId() { return FTeacherId; }
    const TMyAlbatrosInteger& TeacherId() const { return FTeacherId; }
    TMyAlbatrosInteger& TermId() { return FTermId; }
    const TMyAlbatrosInteger& TermId() const { return FTermId; }
    const QString& TeacherToken() const { return FTeacherToken; }
    void SetTeacherToken(const QString& Value) { FTeacherToken = Value; }
    const QString& TeacherName() const { return FTeacherName; }
    void SetTeacherName(const QString& Value) { FTeacherName = Value; }
    const QString& TermName() const { return FTermName; }
    void SetTermName(const QString& Value) { FTermName = Value; }
    const QString& Description() const { return FDescription; }
    void SetDescription(const QString& Value) { FDescription = Value; }
    TCatalogs* Abschluesse() const { return FAbschluesse; }
    TCatalogs* Abschlussarten() const { return FAbschlussarten; }
    TCatalogs* Empfehlungen() const { return FEmpfehlungen; }
    TCatalogs* Fachstati() const { return FFachstati; }
    TCatalogs* Niveaus() const { return FNiveaus; }
    TGrades* Noten() const { return FNoten; }
    TCatalogs* Unterrichtsarten() const { return FUnterrichtsarten; }
    TCatalogs* Versetzungsarten() const { return FVersetzungsarten; }
    TCatalogs* Zeugnisbeurteilungen() const { return FZeugnisbeurteilungen; }
    TCertificateComments* CertificateComments() const { return FCertificateComments; }
    TClasses* Classes() const { return FClasses; }
    TCourses* Courses() const { return FCourses; }
    TStudents* Students() const { return FStudents; }
    TDataOptions* Options() const { return FOptions; }
    // Whether the project's file was opened for reading only: asked for, or the user may not write it.
    // A save replaces it only where the user may write it (else access is denied); a save clears it.
    bool IsReadOnly() const { return FReadOnly; }
    // Whether the project holds its encrypted file locked.
    bool HoldsExclusiveLock() const { return FExclusiveFileStream != nullptr; }
    // Lets go of the file and of its lock: the project stands for no file on disk any more.
    void ReleaseFiles() {
        CloseFile();
        FExclusiveFileStream.reset();
    }

    const TOnMyAlbatrosLoadFile& OnLoadFile() const { return FOnLoadFile; }
    void SetOnLoadFile(TOnMyAlbatrosLoadFile Value) { FOnLoadFile = std::move(Value); }
    const TOnMyAlbatrosModified& OnModified() const { return FOnModified; }
    void SetOnModified(TOnMyAlbatrosModified Value) { FOnModified = std::move(Value); }

private:
    void LoadBinaryOrXmlFile(const QString& Name, TProjectFileKind Kind);
    void LoadEncryptedFile(const QString& Name);
    void StoreBinaryOrXmlFile(const QString& Name, TProjectFileKind Kind);
    void SaveEncryptedFile(const QString& Name);
    // Writes beside the file and replaces it in one step, after checking that no other process holds it.
    void ReplaceEncryptedFile(const QString& Name, const QByteArray& Content);
    // Locks FileName for this project alone when it is an encrypted file.
    void TakeExclusiveLock();
    void FireLoadFile(TFileLoadTimeType FiredOn);
    TKestrelOwned<TCourses> CoursesWhere(const std::function<bool(const TCourse&)>& Matches) const;

    std::unique_ptr<TKestrelFileStream> FExclusiveFileStream;
    QString FProductVersion;
    bool FPasswordProtected = false;
    bool FReadOnly = false;
    QString FPassword;
    TMyAlbatrosInteger FTenantId;
    TMyAlbatrosInteger FTeacherId;
    TMyAlbatrosInteger FTermId;
    QString FTeacherToken;
    QString FTeacherName;
    QString FTermName;
    QString FDescription;
    TCatalogs* FAbschluesse = nullptr;
    TCatalogs* FAbschlussarten = nullptr;
    TCatalogs* FEmpfehlungen = nullptr;
    TCatalogs* FFachstati = nullptr;
    TCatalogs* FNiveaus = nullptr;
    TGrades* FNoten = nullptr;
    TCatalogs* FUnterrichtsarten = nullptr;
    TCatalogs* FVersetzungsarten = nullptr;
    TCatalogs* FZeugnisbeurteilungen = nullptr;
    TCertificateComments* FCertificateComments = nullptr;
    TClasses* FClasses = nullptr;
    TCourses* FCourses = nullptr;
    TStudents* FStudents = nullptr;
    TDataOptions* FOptions = nullptr;
    TOnMyAlbatrosLoadFile FOnLoadFile;
    TOnMyAlbatrosModified FOnModified;
};

// Marks the project that holds the object modified (firing its OnModified); an object outside a
// teacher data file marks its storage, if any.
void MarkProjectModified(const TKestrelAbstractDataObject& AnObject);

// "Folgende Noten sind noch einzugeben:" with a line for each counted kind, or "Keine Noten einzugeben"
// when nothing is missing.
QString MissingGradesSummary(const TMyAlbatrosProject::TMissingGrades& Counts);

// The encrypted kind's content: the XML form through AES under the configured pass phrase.
QByteArray EncryptProjectXml(QByteArray Xml);
// Raises EMyAlbatrosError naming AFileName when the result is plainly not XML (a wrong key).
QByteArray DecryptProjectXml(QByteArray Encrypted, const QString& AFileName);
