#pragma once

#include "uCatalogs.h"
#include "uDataSource.h"
#include "uHelper.h"
#include "uStudents.h"

#include <QHash>
#include <QList>
#include <QVariant>

class TClass;
class TKestrelMemTable;

// One student's enrolment in one subject of the file's teacher, with everything the teacher records
// for it. Grades are numbers of grade catalog entries.
class TCourse : public TKestrelDataObject {
    KESTREL_DATA_CLASS(TCourse, TKestrelDataObject)
    // The table of the fields (uCourseFields) reaches them by member pointers.
    friend class TCourseFields;
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, AlbatrosId)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, SubjectId)
    MYALBATROS_FIELD(QString, SubjectToken)

public:
    // Not owned; the student list owns it. None only in a damaged file.
    TStudent* Student() const { return FStudent; }
    void SetStudent(TStudent* Value) { FStudent = Value; }

private:
    TStudent* FStudent = nullptr;

    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, Note1Id)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, Note2Id)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, Note3Id)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, Note4Id)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, Note5Id)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, Endnote1Id)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, Endnote2Id)
    MYALBATROS_FIELD(QString, Fachstatus)
    MYALBATROS_FIELD(QString, Schwerpunkt)
    MYALBATROS_FIELD(QString, Unterrichtsart)
    MYALBATROS_FIELD(QString, Niveau)
    MYALBATROS_FIELD(QString, Merkmal)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, Mahnung)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, KursNr)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, Position)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosFloat, Faktor)
    MYALBATROS_FIELD(QString, Beurteilung)
    MYALBATROS_FIELD(QString, Fachlehrer)
    MYALBATROS_FIELD(QString, Tutor)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, ZusatzNote1Id)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, ZusatzNote2Id)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, ZusatzNote3Id)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, ZusatzNote4Id)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, ZusatzNote5Id)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, ZusatzNote6Id)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, ZusatzNote7Id)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, ZusatzNote8Id)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, ZusatzNote9Id)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, VornoteId)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, VergesseneHA)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, VergesseneAM)

public:
    void ClearData() override;
    void CreateData() override;
    void ReadData(TKestrelDataObjectReader& AReader) override;
    void WriteData(TKestrelDataObjectWriter& AWriter) const override;

    // The subject token followed by the course number: lower case for "GK", upper case for "LK".
    QString Name() const;
    // The student's number as a variant; null for a course without student, which a crafted or
    // damaged file can hold.
    QVariant StudentAlbatrosId() const;
};

// One distinct subject of the courses: its number and the token of its first course.
struct TSubjectRow {
    QVariant ID;
    QString Token;
};

class TCourses : public TMyAlbatrosList<TCourse> {
    KESTREL_CLASS(TCourses, TKestrelDataList)

public:
    using TMyAlbatrosList::TMyAlbatrosList;

    // The first course whose number (-1 when null) equals the argument, or none.
    TCourse* Find(int32_t AlbatrosId) const;
    bool Exists(const TCourse& Course) const { return Find(Course.AlbatrosId().AsInt()) != nullptr; }
    // Appends the course, or frees it when a course with the same number is in the list: the caller
    // must not use it afterwards. True when it was added.
    bool AddCourse(TCourse* Course);
    // One row per distinct subject number, in order of first appearance.
    QList<TSubjectRow> Subjects() const;
    // Appends a row ("ID", "Token") for each course whose subject number the table's "ID" does not
    // hold yet, in list order; the table is not emptied first.
    void PopulateSubjects(TKestrelMemTable& MemData) const;
};

// The courses of one student, one row per course, by the items TStudentCourseItem (uCourseFields):
// the course name, then the fields of the course field table that have an item. The name and the
// fields the table does not mark writable are read-only; any other number reads as null and writes
// nothing.
class TStudentCoursesSource : public TMyAlbatrosSource {
    KESTREL_CLASS(TStudentCoursesSource, TMyAlbatrosSource)

public:
    using TMyAlbatrosSource::TMyAlbatrosSource;

    QVariant GetValue(const TCourse* Course, int Item) const override;

protected:
    void StoreValue(TCourse& Course, int Item, const QVariant& AValue) override;
};

// The courses of one subject, one row per course with its student, by the items TSubjectCourseItem:
// the name, the student and the class, the subject token, the course's fields from Position on
// (SubjectItem), the class's grade kind as text. Only the writable course fields store. Student and
// class items of a course without student or class are null. Reading any other number raises
// EMyAlbatrosError "<n> not found"; writing it stores nothing.
class TSubjectCoursesSource : public TMyAlbatrosSource {
    KESTREL_CLASS(TSubjectCoursesSource, TMyAlbatrosSource)

public:
    using TMyAlbatrosSource::TMyAlbatrosSource;

    QVariant GetValue(const TCourse* Course, int Item) const override;

protected:
    void StoreValue(TCourse& Course, int Item, const QVariant& AValue) override;

private:
    // The class of the course's student, or none.
    const TClass* ClassOf(const TCourse& Course) const;

    // The classes by number, of the project they were taken from: every row asks for its class
    // several times, and the classes do not change while a grid shows them.
    mutable QHash<int32_t, const TClass*> FClassById;
    mutable const TKestrelDataStorage* FClassesOf = nullptr;
};
