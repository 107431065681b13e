/*
 * Walks a loaded project and gathers a list of findings on its consistency: repeated IDs and
 * course numbers, grades and tokens their catalogs lack, characters XML cannot hold, courses whose
 * student is not listed, and missing grades on request. One checker object does one pass: it first
 * fills its lookup sets from the catalogs, students and layout, then checks students and courses
 * against them and appends to one shared list. The field tables of students and courses decide
 * which members are checked and how. The project is read through a const reference, and its lists
 * and options must already exist.
 */
#include "uProjectChecks.h"

#include "uCourseFields.h"
#include "uMyAlbatrosConsts.h"
#include "uMyAlbatrosTypes.h"
#include "uProject.h"
#include "uStudentFields.h"

#include <QHash>
#include <QSet>

#include <array>
#include <optional>

using namespace uMyAlbatrosConsts;

namespace {

class TProjectChecker {
public:
    // Keeps a reference to the project, so the project must outlive the checker.
    TProjectChecker(const TMyAlbatrosProject& Project, bool WithMissingGrades)
        : FProject(Project), FWithMissingGrades(WithMissingGrades) {}

    // Meant for one call per checker, since a second would append the same findings again. The two
    // Collect steps must come before the loops: without them Listed finds no student, each grade
    // counts as absent from the catalog and no missing grade is reported.
    QList<TProjectFinding> Run() {
        CheckIds();
        CollectGrades();
        CollectShownGrades();
        for (int I = 0; I < FProject.Students()->Count(); ++I) {
            CheckStudent(*FProject.Students()->Item(I));
        }
        // Counts how often each course number has been seen so far.
        QHash<int32_t, int> CourseNumbers;
        for (int I = 0; I < FProject.Courses()->Count(); ++I) {
            const TCourse& Course = *FProject.Courses()->Item(I);
            CheckCourse(Course);
            // The old count is compared, so a number is reported once however often it repeats:
            // for three courses numbered 7 the test sees 0, 1 and 2, and the second one reports.
            // Courses without a number are skipped, so they do not count as duplicates of each
            // other.
            if (!Course.AlbatrosId().IsNull() && CourseNumbers[Course.AlbatrosId().AsInt()]++ == 1) {
                ReportFile(FormatResString(SCheckDuplicateCourseNumber, {Course.AlbatrosId().AsInt()}));
            }
        }
        if (FProject.TrailingBytes() > 0) {
            ReportFile(FormatResString(SCheckTrailingBytes, {QVariant::fromValue(FProject.TrailingBytes())}));
        }
        return FFindings;
    }

private:
    // Where the findings being made are: the object checked and the text that names it.
    struct TOwner {
        QString Name;
        // A template with the place filled in; Report copies it and adds kind, field and text, so
        // one owner serves many findings.
        TProjectFinding Where;
    };

    // A finding about the file as a whole: the fields that point to a student, course or column
    // stay empty.
    void ReportFile(const QString& Line) {
        FFindings.append({TFindingKind::fkFile, {}, {}, {}, {}, {}, Line});
    }
    // Field carries the layout name for grade findings and the property name for text and token
    // findings; it is empty when the finding concerns the course itself.
    void Report(const TOwner& Owner, TFindingKind Kind, const QString& Field, const QString& Line) {
        TProjectFinding Finding = Owner.Where;
        Finding.Kind = Kind;
        Finding.Field = Field;
        Finding.Text = Line;
        FFindings.append(Finding);
    }

    static TOwner StudentOwner(const TStudent& Student) {
        return {StudentName(Student), StudentWhere(&Student)};
    }
    // Goes through Listed, so a course whose student is not in the list gets an empty student part
    // but still carries its own ID and subject.
    TOwner CourseOwner(const TCourse& Course) const {
        TProjectFinding Where = StudentWhere(Listed(Course));
        Where.CourseId = Course.ID().ToString();
        Where.Subject = Course.SubjectToken();
        return {CourseName(Course), Where};
    }
    static TProjectFinding StudentWhere(const TStudent* Student) {
        TProjectFinding Where;
        if (Student != nullptr) {
            Where.StudentId = Student->AlbatrosId().Value();
            Where.StudentName = Student->Vorname() + QLatin1Char(' ') + Student->Nachname();
        }
        return Where;
    }
    // The course's student when the student list holds it.
    const TStudent* Listed(const TCourse& Course) const {
        // Compares addresses and does not dereference the pointer. A student object outside the
        // project's list therefore gives null, even if its number matches a listed one.
        return FStudents.contains(Course.Student()) ? Course.Student() : nullptr;
    }
    // The kind of grades the student's class is given; none without a class.
    std::optional<TGradeTypes> ClassGradeType(const TStudent* Student) const {
        // A null student, or a class number that Classes does not hold, both end in no kind, and
        // CheckGrade then leaves out the comparison of kinds.
        const TClass* Class =
            Student != nullptr ? FProject.Classes()->Find(Student->ClassId().Value()) : nullptr;
        return Class != nullptr ? std::optional(Class->GradeType()) : std::nullopt;
    }

    static QString CourseName(const TCourse& Course) {
        return FormatResString(SCheckCourse, {Course.AlbatrosId().AsInt(), Course.SubjectToken()});
    }
    static QString StudentName(const TStudent& Student) {
        return FormatResString(SCheckStudent,
                               {Student.AlbatrosId().AsInt(), Student.Vorname(), Student.Nachname()});
    }

    // Every object of the file once; an ID that appears twice is a finding.
    void CheckIds() {
        // One set for all the lists, so an ID shared by a student and a course is found too. Each
        // repeat is reported: three objects with one ID give two findings.
        QSet<QString> Seen;
        const auto Visit = [&](const TKestrelDataList* List) {
            for (int I = 0; I < List->Count(); ++I) {
                const QString ID = List->GetItem(I)->ID().ToString();
                if (Seen.contains(ID)) {
                    ReportFile(FormatResString(SCheckDuplicateId, {ID}));
                }
                Seen.insert(ID);
            }
        };
        for (const TKestrelDataList* List : Lists()) {
            Visit(List);
        }
        Visit(FProject.Options()->Columns());
    }

    // A new list of the project must be added here and the size raised, or its IDs go unchecked. A
    // size larger than the number of entries would leave null pointers, which Visit dereferences.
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

    // Also gathers the students' addresses, which Listed needs.
    void CollectGrades() {
        for (int I = 0; I < FProject.Noten()->Count(); ++I) {
            FGrades.insert(FProject.Noten()->Item(I)->AlbatrosId());
        }
        for (int I = 0; I < FProject.Students()->Count(); ++I) {
            FStudents.insert(FProject.Students()->Item(I));
        }
    }

    // A grade field: its name in the file and in the layout.
    struct TGradeField {
        QLatin1StringView Name;
        QLatin1StringView LayoutName;
        const TMyAlbatrosInteger* Grade;
    };

    // Fits: fill-in entries fit every kind.
    void CheckGrade(const TOwner& Owner, const TGradeField& Field, std::optional<TGradeTypes> Fits) {
        // A grade gives at most one finding: an empty one is passed over, an unknown one is
        // reported as such, and the kind is compared only for a grade the catalog has. With no
        // value in Fits, being in the catalog is enough.
        const TMyAlbatrosInteger& Grade = *Field.Grade;
        if (Grade.IsNull()) {
            return;
        }
        const QString Name(Field.Name);
        const QString LayoutName(Field.LayoutName);
        const TGrade* Entry = FProject.Noten()->Find(Grade.AsInt());
        if (!FGrades.contains(Grade.AsInt()) || Entry == nullptr) {
            Report(Owner, TFindingKind::fkGradeNotInCatalog, LayoutName,
                   FormatResString(SCheckGradeNotInCatalog, {Owner.Name, Name, Grade.AsInt()}));
        } else if (Fits && Entry->GradeType() != *Fits && Entry->GradeType() != TGradeTypes::gtFill) {
            Report(Owner, TFindingKind::fkGradeNotForClass, LayoutName,
                   FormatResString(SCheckGradeNotForClass,
                                   {Owner.Name, Name, Entry->Token(), GradeTypeDisplayName(*Fits)}));
        }
    }

    // The first character of the text that XML 1.0 cannot hold, or none.
    static std::optional<char32_t> BadXmlCharacter(const QString& Text) {
        // Works on whole code points, so a character stored as a surrogate pair is judged by its
        // real value, not by its two halves.
        for (const char32_t C : Text.toUcs4()) {
            const bool Allowed = C == 0x9 || C == 0xA || C == 0xD || (C >= 0x20 && C <= 0xD7FF) ||
                                 (C >= 0xE000 && C <= 0xFFFD) || (C >= 0x10000 && C <= 0x10FFFF);
            if (!Allowed) {
                return C;
            }
        }
        return std::nullopt;
    }

    // Reports the first bad character of a text, as at least four hex digits: a vertical tab, 0xB,
    // fails the test and shows as 000B.
    void CheckText(const TOwner& Owner, QLatin1StringView Field, const QString& Text) {
        if (const std::optional<char32_t> C = BadXmlCharacter(Text)) {
            const QString Name(Field);
            Report(Owner, TFindingKind::fkXmlCharacter, Name,
                   FormatResString(
                       SCheckXmlCharacter,
                       {Owner.Name, Name, QString::number(*C, 16).toUpper().rightJustified(4, u'0')}));
        }
    }

    void CheckToken(const TOwner& Owner, QLatin1StringView Field, const QString& Token,
                    const TCatalogs* Catalog, const QString& CatalogName) {
        // A field table's token row names a catalog the project has; none checks nothing.
        if (Token.isEmpty() || Catalog == nullptr) {
            return;
        }
        // The token must match an entry exactly, including upper and lower case.
        for (int I = 0; I < Catalog->Count(); ++I) {
            if (Catalog->Item(I)->Token() == Token) {
                return;
            }
        }
        Report(Owner, TFindingKind::fkTokenNotInCatalog, QString(Field),
               FormatResString(SCheckTokenNotInCatalog, {Owner.Name, QString(Field), Token, CatalogName}));
    }

    // Three passes over the same table group the findings by check: texts, then grades, then
    // tokens. The flag or kind of a table row decides which member pointer is read, so a row
    // marked for a check must have that pointer set.
    void CheckStudent(const TStudent& Student) {
        const TOwner Owner = StudentOwner(Student);
        for (const TStudentField& Field : TStudentFields::Fields) {
            if (Field.XmlChecked) {
                CheckText(Owner, Field.PropertyName, Student.*Field.Text);
            }
        }
        // The certificate data offer grades, whatever the class's kind.
        const std::optional<TGradeTypes> Fits =
            ClassGradeType(&Student) ? std::optional(TGradeTypes::gtValue) : std::nullopt;
        for (const TStudentField& Field : TStudentFields::Fields) {
            if (Field.Kind == TStudentFieldKind::sfkGrade) {
                CheckGrade(Owner, {Field.PropertyName, Field.LayoutName, &(Student.*Field.Integer)}, Fits);
            }
        }
        for (const TStudentField& Field : TStudentFields::Fields) {
            if (Field.Kind == TStudentFieldKind::sfkToken) {
                CheckToken(Owner, Field.PropertyName, Student.*Field.Text,
                           TLookupTables::Catalog(FProject, Field.Catalog),
                           TLookupTables::TableName(Field.Catalog));
            }
        }
    }

    void CheckCourse(const TCourse& Course) {
        const TOwner Owner = CourseOwner(Course);
        if (Listed(Course) == nullptr) {
            Report(Owner, TFindingKind::fkCourseWithoutStudent, {},
                   FormatResString(SCheckStudentNotListed, {Owner.Name}));
        }
        // Without a listed student there is no kind, so the course's grades are still looked up in
        // the catalog but not compared with a class.
        const std::optional<TGradeTypes> Kind = ClassGradeType(Listed(Course));
        // Grades first, then the missing ones, tokens and texts, each in the table's order.
        for (const TCourseField& Field : TCourseFields::Fields) {
            if (Field.Kind == TCourseFieldKind::cfkGrade) {
                CheckGrade(Owner, {Field.PropertyName, Field.LayoutName, &(Course.*Field.Integer)}, Kind);
            }
        }
        CheckMissingGrades(Owner, Course, Kind);
        for (const TCourseField& Field : TCourseFields::Fields) {
            if (Field.Kind == TCourseFieldKind::cfkToken) {
                CheckToken(Owner, Field.PropertyName, Course.*Field.Text,
                           TLookupTables::Catalog(FProject, Field.Catalog),
                           TLookupTables::TableName(Field.Catalog));
            }
        }
        for (const TCourseField& Field : TCourseFields::Fields) {
            if (Field.Has(cffTyped)) {
                CheckText(Owner, Field.PropertyName, Course.*Field.Text);
            }
        }
    }

    // Grades 1 to 5 and the final grades that the layout shows, for a student whose class is not
    // graded by texts: the grids then show no grade columns.
    void CheckMissingGrades(const TOwner& Owner, const TCourse& Course, std::optional<TGradeTypes> Kind) {
        // An empty Kind does not equal gtFill, so a listed student without a known class is still
        // checked for missing grades.
        if (!FWithMissingGrades || Listed(Course) == nullptr || Kind == TGradeTypes::gtFill) {
            return;
        }
        for (const TCourseField& Field : TCourseFields::Fields) {
            if (!Field.Has(cffMissingGrade)) {
                continue;
            }
            const QString LayoutName(Field.LayoutName);
            const auto Shown = FShownGrades.constFind(LayoutName);
            if ((Course.*Field.Integer).IsNull() && Shown != FShownGrades.cend()) {
                Report(Owner, TFindingKind::fkMissingGrade, LayoutName,
                       FormatResString(SCheckMissingGrade, {Owner.Name, *Shown}));
            }
        }
    }

    // The grade columns the layout shows, each with the caption the teacher sees over it.
    void CollectShownGrades() {
        const TColumns& Layout = *FProject.Options()->Columns();
        for (const TCourseField& Field : TCourseFields::Fields) {
            const QString LayoutName(Field.LayoutName);
            if (Field.Has(cffMissingGrade) && Layout.IsVisible(LayoutName)) {
                // The result of Find is used without a null test, which relies on IsVisible being
                // true only for columns the layout holds. A column without a custom name is shown
                // under its layout name.
                const QString Caption = Layout.Find(LayoutName)->Customname();
                FShownGrades.insert(LayoutName, Caption.isEmpty() ? LayoutName : Caption);
            }
        }
    }

    const TMyAlbatrosProject& FProject;
    const bool FWithMissingGrades;
    QSet<int32_t> FGrades;
    // Layout name to caption; a column missing here is not shown, and its empty grades are not
    // reported.
    QHash<QString, QString> FShownGrades;
    // Used for comparing addresses, valid as long as the student list is not changed during the
    // run.
    QSet<const TStudent*> FStudents;
    QList<TProjectFinding> FFindings;
};

}  // namespace

QList<TProjectFinding> FindProblems(const TMyAlbatrosProject& Project, bool WithMissingGrades) {
    return TProjectChecker(Project, WithMissingGrades).Run();
}

// The texts alone, in the order found. Missing grades are left out, so a file whose grades are not
// all entered yet gives no lines for that.
QStringList CheckProject(const TMyAlbatrosProject& Project) {
    QStringList Lines;
    for (const TProjectFinding& Finding : FindProblems(Project, false)) {
        Lines << Finding.Text;
    }
    return Lines;
}
