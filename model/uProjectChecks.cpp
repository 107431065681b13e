#include "uProjectChecks.h"

#include "uMyAlbatrosConsts.h"
#include "uProject.h"

#include <QHash>
#include <QSet>

#include <array>

using namespace uMyAlbatrosConsts;

namespace {

class TProjectChecker {
public:
    explicit TProjectChecker(const TMyAlbatrosProject& Project) : FProject(Project) {}

    QStringList Run() {
        CheckIds();
        CollectGrades();
        for (int I = 0; I < FProject.Students()->Count(); ++I) {
            CheckStudent(*FProject.Students()->Item(I));
        }
        QHash<int32_t, int> CourseNumbers;
        for (int I = 0; I < FProject.Courses()->Count(); ++I) {
            const TCourse& Course = *FProject.Courses()->Item(I);
            CheckCourse(Course);
            if (!Course.AlbatrosId().IsNull() && CourseNumbers[Course.AlbatrosId().AsInt()]++ == 1) {
                Report(FormatResString(SCheckDuplicateCourseNumber, {Course.AlbatrosId().AsInt()}));
            }
        }
        if (FProject.TrailingBytes() > 0) {
            Report(FormatResString(SCheckTrailingBytes, {QVariant::fromValue(FProject.TrailingBytes())}));
        }
        return FFindings;
    }

private:
    void Report(const QString& Line) { FFindings << Line; }

    static QString CourseName(const TCourse& Course) {
        return FormatResString(SCheckCourse, {Course.AlbatrosId().AsInt(), Course.SubjectToken()});
    }
    static QString StudentName(const TStudent& Student) {
        return FormatResString(SCheckStudent,
                               {Student.AlbatrosId().AsInt(), Student.Vorname(), Student.Nachname()});
    }

    // Every object of the file once; an ID that appears twice is a finding.
    void CheckIds() {
        QSet<QString> Seen;
        const auto Visit = [&](const TKestrelDataList* List) {
            for (int I = 0; I < List->Count(); ++I) {
                const QString ID = List->GetItem(I)->ID().ToString();
                if (Seen.contains(ID)) {
                    Report(FormatResString(SCheckDuplicateId, {ID}));
                }
                Seen.insert(ID);
            }
        };
        for (const TKestrelDataList* List : Lists()) {
            Visit(List);
        }
        Visit(FProject.Options()->Columns());
    }

    std::array<const TKestrelDataList*, 13> Lists() const {
        return {FProject.Abschluesse(),
                FProject.Abschlussarten(),
                FProject.Empfehlungen(),
                FProject.Fachstati(),
                FProject.Niveaus(),
                FProject.Noten(),
                FProject.Unterrichtsarten(),
                FProject.Versetzungsarten(),
                FProject.Zeugnisbeurteilungen(),
                FProject.CertificateComments(),
                FProject.Classes(),
                FProject.Courses(),
                FProject.Students()};
    }

    void CollectGrades() {
        for (int I = 0; I < FProject.Noten()->Count(); ++I) {
            FGrades.insert(FProject.Noten()->Item(I)->AlbatrosId());
        }
        for (int I = 0; I < FProject.Students()->Count(); ++I) {
            FStudents.insert(FProject.Students()->Item(I));
        }
    }

    void CheckGrade(const QString& Owner, const char* Field, const TMyAlbatrosInteger& Grade) {
        if (!Grade.IsNull() && !FGrades.contains(Grade.AsInt())) {
            Report(
                FormatResString(SCheckGradeNotInCatalog, {Owner, QString::fromLatin1(Field), Grade.AsInt()}));
        }
    }

    void CheckToken(const QString& Owner, const char* Field, const QString& Token, const TCatalogs* Catalog,
                    const char* CatalogName) {
        if (Token.isEmpty()) {
            return;
        }
        for (int I = 0; I < Catalog->Count(); ++I) {
            if (Catalog->Item(I)->Token() == Token) {
                return;
            }
        }
        Report(FormatResString(SCheckTokenNotInCatalog,
                               {Owner, QString::fromLatin1(Field), Token, QString::fromLatin1(CatalogName)}));
    }

    void CheckStudent(const TStudent& Student) {
        const QString Owner = StudentName(Student);
        CheckGrade(Owner, "MitarbeitGradeId", Student.MitarbeitGradeId());
        CheckGrade(Owner, "VerhaltenGradeId", Student.VerhaltenGradeId());
        CheckToken(Owner, "Versetzungsart", Student.Versetzungsart(), FProject.Versetzungsarten(),
                   "Versetzungsarten");
        CheckToken(Owner, "Abschluss1", Student.Abschluss1(), FProject.Abschluesse(), "Abschluesse");
        CheckToken(Owner, "Abschluss1Art", Student.Abschluss1Art(), FProject.Abschlussarten(),
                   "Abschlussarten");
        CheckToken(Owner, "Abschluss2", Student.Abschluss2(), FProject.Abschluesse(), "Abschluesse");
        CheckToken(Owner, "Abschluss2Art", Student.Abschluss2Art(), FProject.Abschlussarten(),
                   "Abschlussarten");
        CheckToken(Owner, "Empfehlung", Student.Empfehlung(), FProject.Empfehlungen(), "Empfehlungen");
    }

    void CheckCourse(const TCourse& Course) {
        const QString Owner = CourseName(Course);
        if (Course.Student() == nullptr || !FStudents.contains(Course.Student())) {
            Report(FormatResString(SCheckStudentNotListed, {Owner}));
        }
        const std::pair<const char*, const TMyAlbatrosInteger*> Grades[] = {
            {"Note1Id", &Course.Note1Id()},
            {"Note2Id", &Course.Note2Id()},
            {"Note3Id", &Course.Note3Id()},
            {"Note4Id", &Course.Note4Id()},
            {"Note5Id", &Course.Note5Id()},
            {"Endnote1Id", &Course.Endnote1Id()},
            {"Endnote2Id", &Course.Endnote2Id()},
            {"ZusatzNote1Id", &Course.ZusatzNote1Id()},
            {"ZusatzNote2Id", &Course.ZusatzNote2Id()},
            {"ZusatzNote3Id", &Course.ZusatzNote3Id()},
            {"ZusatzNote4Id", &Course.ZusatzNote4Id()},
            {"ZusatzNote5Id", &Course.ZusatzNote5Id()},
            {"ZusatzNote6Id", &Course.ZusatzNote6Id()},
            {"ZusatzNote7Id", &Course.ZusatzNote7Id()},
            {"ZusatzNote8Id", &Course.ZusatzNote8Id()},
            {"ZusatzNote9Id", &Course.ZusatzNote9Id()},
            {"VornoteId", &Course.VornoteId()}};
        for (const auto& [Field, Grade] : Grades) {
            CheckGrade(Owner, Field, *Grade);
        }
        CheckToken(Owner, "Fachstatus", Course.Fachstatus(), FProject.Fachstati(), "Fachstati");
        CheckToken(Owner, "Unterrichtsart", Course.Unterrichtsart(), FProject.Unterrichtsarten(),
                   "Unterrichtsarten");
        CheckToken(Owner, "Niveau", Course.Niveau(), FProject.Niveaus(), "Niveaus");
    }

    const TMyAlbatrosProject& FProject;
    QSet<int32_t> FGrades;
    QSet<const TStudent*> FStudents;
    QStringList FFindings;
};

}  // namespace

QStringList CheckProject(const TMyAlbatrosProject& Project) {
    return TProjectChecker(Project).Run();
}
