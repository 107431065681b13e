/*
 * Supplies the sample project, the raw file access and the environment guard that the project's
 * tests share. MakeProject fills a project with fixed values through AddStudent and AddCourse.
 * Tests rely on these numbers and on the order of insertion, so a change here alters their
 * expected results.
 */
#pragma once

#include "uProject.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <ostream>

// Readable texts in test failures.
inline void PrintTo(const QString& S, std::ostream* Os) {
    *Os << '"' << S.toStdString() << '"';
}

// Small hand-made teacher data files for the project's tests.
namespace ProjectTest {

using TProject = TKestrelOwned<TMyAlbatrosProject>;

// Add returns the item under a more general type; the cast holds because the class passed in is
// that of TStudent.
inline TStudent* AddStudent(TMyAlbatrosProject& Project, int32_t Id, const QString& Vorname) {
    auto* Student = static_cast<TStudent*>(Project.Students()->Add(TStudent::StaticDataClass()));
    Student->AlbatrosId().SetAsInt(Id);
    Student->SetVorname(Vorname);
    Student->SetNachname(QStringLiteral("Müßig"));
    return Student;
}

// A SubjectId of -1 leaves the subject number null, which makes a course without a subject number.
inline TCourse* AddCourse(TMyAlbatrosProject& Project, TStudent* Student, int32_t Id, int32_t SubjectId,
                          const QString& Token) {
    auto* Course = static_cast<TCourse*>(Project.Courses()->Add(TCourse::StaticDataClass()));
    Course->AlbatrosId().SetAsInt(Id);
    Course->SubjectId().SetAsInt(SubjectId);
    Course->SetSubjectToken(Token);
    Course->SetStudent(Student);
    return Course;
}

// A file with a header, catalogs, two students with three courses and a small layout.
inline TProject MakeProject() {
    TProject Project = KestrelMakeOwned<TMyAlbatrosProject>();
    Project->TeacherId().SetAsInt(4711);
    Project->TermId().SetAsInt(12);
    Project->SetTeacherToken(QStringLiteral("MÜL"));
    Project->SetTeacherName(QStringLiteral("Müller, Jörg"));
    Project->SetTermName(QStringLiteral("Schuljahr 2026/27, 1. Halbjahr"));
    Project->SetDescription(QStringLiteral("Export für die Zeugniskonferenz\r\nZeile zwei"));
    Project->Abschluesse()->AddCatalog(QStringLiteral("HSA"), QStringLiteral("Hauptschulabschluss"));
    Project->Fachstati()->AddCatalog(QStringLiteral("B"), QStringLiteral("befreit"));
    Project->Noten()->AddNote(1, QStringLiteral("1"), QStringLiteral("sehr gut"), 1.0f, TGradeTypes::gtValue);
    Project->Noten()->AddNote(2, QStringLiteral("2+"), QStringLiteral("gut plus"), 1.7f,
                              TGradeTypes::gtValue);
    Project->Classes()->AddClass(7, QStringLiteral("7a"), TGradeTypes::gtValue);
    TStudent* Anna = AddStudent(*Project, 100, QStringLiteral("Anna"));
    TStudent* Ole = AddStudent(*Project, 101, QStringLiteral("Ole"));
    // A course refers to its grade by number: 2 is the grade "2+" added above.
    AddCourse(*Project, Anna, 1, 30, QStringLiteral("D"))->Note1Id().SetAsInt(2);
    AddCourse(*Project, Anna, 2, 31, QStringLiteral("M"));
    AddCourse(*Project, Ole, 3, 30, QStringLiteral("D"));
    TColumns* Columns = Project->Options()->Columns();
    Columns->AddColumn(QStringLiteral("Note1"), QStringLiteral("Note 1"), true, true, true, {});
    Columns->AddColumn(QStringLiteral("Faktor"), QStringLiteral("Faktor"), false, true, true, {});
    // Clears any mark left by the filling, so that a test starts with an unmodified project.
    Project->SetModified(false);
    return Project;
}

// A missing or unreadable file gives an empty array, just like an empty file. Two such results
// compare equal, so a comparison needs a separate check that there is content.
inline QByteArray FileBytes(const QString& Name) {
    QFile File(Name);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// Replaces the whole content; if the file cannot be opened, nothing is written and no error is
// raised.
inline void WriteBytes(const QString& Name, const QByteArray& Bytes) {
    QFile File(Name);
    if (File.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        File.write(Bytes);
    }
}

// Sets an environment variable for one scope and restores it.
class TEnvironment {
public:
    // The initializers read the old state before the body changes it. FHadOld is needed because
    // qgetenv gives an empty array both for an unset and for an empty variable. A null Value
    // removes the variable, while an empty one that is not null sets it to an empty text.
    TEnvironment(const char* Name, const QByteArray& Value)
        : FName(Name), FOld(qgetenv(Name)), FHadOld(qEnvironmentVariableIsSet(Name)) {
        if (Value.isNull()) {
            qunsetenv(Name);
        } else {
            qputenv(Name, Value);
        }
    }
    ~TEnvironment() {
        if (FHadOld) {
            qputenv(FName, FOld);
        } else {
            qunsetenv(FName);
        }
    }
    // A copy would restore the variable a second time, perhaps while another guard has it set.
    TEnvironment(const TEnvironment&) = delete;
    TEnvironment& operator=(const TEnvironment&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* FName;
    QByteArray FOld;
    bool FHadOld;
};

}  // namespace ProjectTest
