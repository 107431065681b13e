/*
 * Turns the rows of a spreadsheet into proposed changes of grades and assessment texts in a
 * project's courses, and writes them in a separate step. The caption row is found first, each
 * column then gets a target, automatically or from a text, and PlanImport runs one TPlanner over
 * the sheets to find the student, the course and the new value behind the filled field cells.
 * Planning changes nothing in the project: ImportWrites picks what to write from the plan, and
 * ApplyImportWrites sets the new values or puts the old ones back. Plan and writes hold plain
 * pointers to the project's courses, so these must outlive both.
 */
#include "uGradeImport.h"

#include "KestrelDateTime.h"
#include "uCatalogs.h"
#include "uClasses.h"
#include "uColumns.h"
#include "uCourseFields.h"
#include "uCourses.h"
#include "uExportTables.h"
#include "uMyAlbatrosConsts.h"
#include "uMyAlbatrosError.h"
#include "uOptions.h"
#include "uProject.h"
#include "uStudents.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace {

using TKind = TImportTarget::TKind;
using TStatus = TImportChange::TStatus;

// The course fields an import may write (cffImported): the grades by their catalog's tokens and the
// assessment text, each by its layout row's name.
const std::vector<const TCourseField*>& ImportFields() {
    // Built on first use and kept. The entries point into the table TCourseFields::Fields and keep
    // its order, which is also the order in which ImportTargets offers them.
    static const std::vector<const TCourseField*> Fields = [] {
        std::vector<const TCourseField*> Result;
        for (const TCourseField& Field : TCourseFields::Fields) {
            if (Field.Has(cffImported)) {
                Result.push_back(&Field);
            }
        }
        return Result;
    }();
    return Fields;
}

bool IsGrade(const TCourseField& Field) {
    return Field.Kind == TCourseFieldKind::cfkGrade;
}

// Null for a name that is no importable field, even if the course has such a field.
// WriteImportValue ignores such a name, while PlanCell dereferences the result, so a mapping entry
// of kind Field must carry a name from ImportFields.
const TCourseField* FieldNamed(const QString& Name) {
    for (const TCourseField* Field : ImportFields()) {
        if (Name.compare(Field->LayoutName, Qt::CaseInsensitive) == 0) {
            return Field;
        }
    }
    return nullptr;
}

// An empty text gives an invalid value just as a null grade does. PlanCell relies on this to tell
// a field that is still free from one that already holds something.
QVariant StoredValue(const TCourseField& Field, const TCourse& Course) {
    if (IsGrade(Field)) {
        const TMyAlbatrosInteger& Id = Course.*Field.Integer;
        return Id.IsNull() ? QVariant() : QVariant(Id.AsInt());
    }
    const QString& Text = Course.*Field.Text;
    return Text.isEmpty() ? QVariant() : QVariant(Text);
}

// Caption points to the resource string instead of holding its text, so the text is loaded when
// ImportTargetCaption asks for it.
struct TFixedTarget {
    TKind Kind;
    const char16_t* Key;
    const TKestrelResString* Caption;
};

// The keys are what ImportMappingText writes and ParseImportMapping reads: after renaming one,
// mapping texts written earlier are rejected.
const std::vector<TFixedTarget>& FixedTargets() {
    using namespace uMyAlbatrosConsts;
    static const std::vector<TFixedTarget> Targets = {
        {TKind::Ignore, u"ignorieren", &SImportTargetIgnore},
        {TKind::Nachname, u"nachname", &SExportCaptionNachname},
        {TKind::Vorname, u"vorname", &SExportCaptionVorname},
        {TKind::Geburtsdatum, u"geburtsdatum", &SExportCaptionGeburtsdatum},
        {TKind::Klasse, u"klasse", &SExportCaptionKlasse},
        {TKind::Personalnr, u"personalnr", &SImportTargetPersonalnr},
        {TKind::StudentId, u"id", &SImportTargetId},
        {TKind::Fach, u"fach", &SExportCaptionFach},
        {TKind::Kurs, u"kurs", &SExportCaptionKurs},
    };
    return Targets;
}

// The form in which names, classes, subjects and captions are compared: "  Anna   MARIA " becomes
// "anna maria". Both sides of a comparison must go through it, which is why the planner's indexes
// store texts already simplified.
QString Simplified(const QString& Text) {
    return Text.simplified().toCaseFolded();
}

// A cell as text, the way a teacher reads it: whole numbers without decimals, others with a comma.
QString CellText(const QVariant& Cell) {
    if (Cell.typeId() == QMetaType::Double) {
        const double Value = Cell.toDouble();
        // The tolerance takes 3.0000000001 for 3, and the upper bound keeps the value well inside
        // the range of qint64.
        if (std::fabs(Value - std::round(Value)) < 1e-9 && std::fabs(Value) < 1e15) {
            return QString::number(static_cast<qint64>(std::llround(Value)));
        }
        // Fifteen significant digits drop the noise of binary fractions: 0.1 + 0.2 is shown as
        // "0,3".
        return QString::number(Value, 'g', 15).replace(u'.', u',');
    }
    if (Cell.typeId() == QMetaType::QDate) {
        return Cell.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    }
    return Cell.toString();
}

// The number a cell stands for: a number cell, or a text written as a number the German way.
std::optional<double> CellNumber(const QVariant& Cell) {
    if (Cell.typeId() == QMetaType::Double) {
        return Cell.toDouble();
    }
    // GradeOf reads the catalog's tokens with the same helpers, so a cell and a token count as
    // numbers by one rule.
    const QVariant Shown = ExportShownCell(Cell.toString());
    if (IsExportNumber(Shown)) {
        return ExportNumber(Shown);
    }
    return std::nullopt;
}

QDate CellDate(const QVariant& Cell) {
    if (Cell.typeId() == QMetaType::QDate) {
        return Cell.toDate();
    }
    const QString Text = Cell.toString().trimmed();
    for (const QString& Format :
         {QStringLiteral("d.M.yyyy"), QStringLiteral("yyyy-MM-dd"), QStringLiteral("d.M.yy")}) {
        QDate Date = QDate::fromString(Text, Format);
        if (Date.isValid()) {
            // A two-digit year of a birth date lies in the past century when it would be in the future.
            if (Format.endsWith(u"yy") && !Format.endsWith(u"yyyy") && Date > QDate::currentDate()) {
                Date = Date.addYears(-100);
            }
            return Date;
        }
    }
    return QDate();
}

// Keeps just the calendar day, so that the stored date and time can be compared with the QDate of
// a cell. A null or undecodable value gives an invalid date.
QDate StudentBirthDate(const TStudent& Student) {
    TKestrelDateTimeParts Parts;
    if (Student.Geburtsdatum().IsNull() ||
        !KestrelTryDecodeDateTime(Student.Geburtsdatum().AsDateTime(), Parts)) {
        return QDate();
    }
    return QDate(Parts.Year, Parts.Month, Parts.Day);
}

// The cells of one row under the mapping.
class TRowFacts {
public:
    // Keeps references to the row and the mapping, so both must outlive the object; PlanRow makes
    // a new one for each row.
    TRowFacts(const TSpreadsheetRow& Row, const TImportMapping& Mapping) : FRow(Row), FMapping(Mapping) {}

    QVariant Cell(qsizetype Column) const {
        // A row may hold fewer cells than the mapping has columns; the missing ones read as empty.
        return Column < FRow.Cells.size() ? FRow.Cells[Column] : QVariant();
    }
    // The first filled cell of a column with that target.
    QVariant Of(TKind Kind) const {
        for (qsizetype Column = 0; Column < FMapping.size(); ++Column) {
            if (FMapping[Column].Kind == Kind && Cell(Column).isValid()) {
                return Cell(Column);
            }
        }
        return QVariant();
    }
    // Empty both when no column has the target and when the cell is blank, so StudentsOf can treat
    // the two alike: the fact is not known and rules nobody out.
    QString TextOf(TKind Kind) const { return CellText(Of(Kind)).trimmed(); }

private:
    const TSpreadsheetRow& FRow;
    const TImportMapping& FMapping;
};

// Plans one import across its sheets. The constructor builds the indexes, then MappingFault must
// be asked before PlanSheet, which does not check the mapping itself. FPlanned lives as long as
// the planner, so a field named on two sheets is noticed as well as one named twice on the same
// sheet.
class TPlanner {
public:
    explicit TPlanner(const TMyAlbatrosProject& Project) : FProject(Project) {
        const TCourses& Courses = *Project.Courses();
        for (int I = 0; I < Courses.Count(); ++I) {
            TCourse* Course = Courses.Item(I);
            // Rows reach a course through its student, so a course without one could not be found
            // anyway.
            if (Course->Student() != nullptr) {
                FCoursesOf[Course->Student()].append({Course, Simplified(Course->SubjectToken())});
            }
        }
        const TGrades& Grades = *Project.Noten();
        // Runs backwards because insert replaces an entry with the same key: if two grades shared
        // an id, the one that comes first in the catalog would remain.
        for (int I = Grades.Count() - 1; I >= 0; --I) {
            FGradeById.insert(Grades.Item(I)->AlbatrosId(), Grades.Item(I));
        }
        for (const TCourseField* Field : ImportFields()) {
            const QString Name(Field->LayoutName);
            // Caption and editability are looked up once per field here instead of once per cell.
            // The keys are spelled as in LayoutName, and reading them is case-sensitive.
            FFieldCaptions.insert(Name, ImportTargetCaption(Project, {TKind::Field, Name}));
            FEditable.insert(Name, Project.Options()->Columns()->IsEditable(Name));
        }
        IndexStudents();
    }

    // Why the mapping cannot import the sheet, or nothing. Without a column of the student, the sheet
    // must be one the students' list names after its student.
    QString MappingFault(const TImportMapping& Mapping, const QString& SheetName) const {
        using namespace uMyAlbatrosConsts;
        if (!HasStudentColumn(Mapping) && !FStudentOfSheet.contains(SheetName)) {
            return LoadResString(SImportNoStudentColumn);
        }
        // The subject is what CourseOf searches by. A column with the course name cannot replace
        // it, since that name only decides between several courses of one subject.
        if (!Mapped(Mapping, TKind::Fach)) {
            return LoadResString(SImportNoSubjectColumn);
        }
        if (!Mapped(Mapping, TKind::Field)) {
            return LoadResString(SImportNoFieldColumn);
        }
        return QString();
    }

    // Sets the mapping and the sheet's student that PlanRow and StudentsOf read from the fields.
    // The pointer to the mapping is meant for the duration of this call: PlanImport passes a local
    // variable of its loop.
    void PlanSheet(const TSpreadsheetSheet& Sheet, int HeaderRow, const TImportMapping& Mapping,
                   TImportPlan& Plan) {
        FMapping = &Mapping;
        // A student column takes precedence over the sheet's name; the name counts only when there
        // is no such column.
        FSheetStudent = HasStudentColumn(Mapping) ? nullptr : FStudentOfSheet.value(Sheet.Name);
        // HeaderRow is an index into Rows, not the row number that Row.Number reports: with the
        // captions at index 1 the data starts at index 2.
        for (size_t I = static_cast<size_t>(HeaderRow) + 1; I < Sheet.Rows.size(); ++I) {
            PlanRow(Sheet.Name, Sheet.Rows[I], Plan);
        }
    }

private:
    static bool Mapped(const TImportMapping& Mapping, TKind Kind) {
        return std::any_of(Mapping.begin(), Mapping.end(),
                           [Kind](const TImportTarget& T) { return T.Kind == Kind; });
    }
    // Vorname and Klasse do not count here. They only narrow down what the other facts find, and
    // StudentsOf also finds nobody by them alone.
    static bool HasStudentColumn(const TImportMapping& Mapping) {
        return Mapped(Mapping, TKind::StudentId) || Mapped(Mapping, TKind::Personalnr) ||
               Mapped(Mapping, TKind::Nachname) || Mapped(Mapping, TKind::Geburtsdatum);
    }

    // The students that every filled fact of the row fits.
    // What a row is compared with, made once per student rather than once per row.
    struct TStudentKeys {
        TStudent* Student;
        const TClass* Class;
        QString Nachname;
        QString Vorname;
        QString Personalnr;
        QString Klasse;
        QDate Birth;
    };

    void IndexStudents() {
        const TStudents& Students = *FProject.Students();
        for (int I = 0; I < Students.Count(); ++I) {
            TStudent* Student = Students.Item(I);
            const TClass* Class = FProject.Classes()->Find(Student->ClassId().Value());
            // The class may be null. Such a student has an empty class token below, so a filled
            // class cell does not fit, and Allowed then goes by the grade type gtValue.
            FClassOf.insert(Student, Class);
            FKeys.push_back({Student, Class, Simplified(Student->Nachname()), Simplified(Student->Vorname()),
                             Student->Personalnummer().trimmed(),
                             Class != nullptr ? Simplified(Class->Token()) : QString(),
                             StudentBirthDate(*Student)});
            // Stores a position and not a pointer, because FKeys still grows and may move its
            // elements.
            FByNachname[FKeys.back().Nachname].push_back(FKeys.size() - 1);
        }
        // The sheets of the students' list, named as the export names them.
        QList<TExportTable> Named;
        for (int I = 0; I < Students.Count(); ++I) {
            Named.append({Students.Item(I)->ViewDisplayName(*FProject.Classes()), {}, {}, {}});
        }
        // The names are made for all students together and assigned by position: SheetNames[I]
        // belongs to student I. This relies on one name per table, in the same order, so no
        // student may be skipped in the loop above.
        const QStringList SheetNames = ExportSheetNames(Named);
        for (int I = 0; I < Students.Count(); ++I) {
            FStudentOfSheet.insert(SheetNames[I], Students.Item(I));
        }
    }

    // The students that every filled fact of the row fits.
    QList<TStudent*> StudentsOf(const TRowFacts& Facts) const {
        // Without a student column all rows of the sheet belong to the student it is named after.
        if (!HasStudentColumn(*FMapping)) {
            return FSheetStudent != nullptr ? QList<TStudent*>{FSheetStudent} : QList<TStudent*>();
        }
        const QVariant Id = Facts.Of(TKind::StudentId);
        // Not a number where the cell holds none: it equals no student's number.
        const double IdNumber = CellNumber(Id).value_or(std::nan(""));
        const QString Personalnr = Facts.TextOf(TKind::Personalnr);
        const QString Nachname = Simplified(Facts.TextOf(TKind::Nachname));
        const QString Vorname = Simplified(Facts.TextOf(TKind::Vorname));
        const QString Klasse = Simplified(Facts.TextOf(TKind::Klasse));
        const QVariant BirthCell = Facts.Of(TKind::Geburtsdatum);
        const QDate Birth = CellDate(BirthCell);
        // A row holding only a first name or a class finds nobody. Without this exit a row with
        // just "5a" would fit everyone in that class, and if the class had a single student, the
        // grade would go to that one.
        if (!Id.isValid() && Personalnr.isEmpty() && Nachname.isEmpty() && !Birth.isValid()) {
            return {};
        }
        // A blank fact passes, a filled one must agree. Facts that contradict each other therefore
        // leave nobody: an id of one student next to the surname of another refuses the row
        // instead of letting one of the two win.
        const auto Fits = [&](const TStudentKeys& Keys) {
            const TStudent& Student = *Keys.Student;
            return (!Id.isValid() ||
                    (!Student.AlbatrosId().IsNull() && IdNumber == Student.AlbatrosId().AsInt())) &&
                   (Personalnr.isEmpty() || Personalnr == Keys.Personalnr) &&
                   (Nachname.isEmpty() || Nachname == Keys.Nachname) &&
                   (Vorname.isEmpty() || Vorname == Keys.Vorname) &&
                   (!BirthCell.isValid() || Birth == Keys.Birth) &&
                   (Klasse.isEmpty() || Klasse == Keys.Klasse);
        };
        QList<TStudent*> Result;
        // With a surname only the students of that name are tested, through the index; otherwise
        // the loop below has to go through all of them. Fits checks every fact in both cases.
        if (!Nachname.isEmpty()) {
            for (const size_t Index : FByNachname.value(Nachname)) {
                if (Fits(FKeys[Index])) {
                    Result.append(FKeys[Index].Student);
                }
            }
            return Result;
        }
        for (const TStudentKeys& Keys : FKeys) {
            if (Fits(Keys)) {
                Result.append(Keys.Student);
            }
        }
        return Result;
    }

    // The student as the sheet names them, for rows that match nobody in the project, for example
    // "Anna Berg (5a)". Without any name the Personalnr stands in, then the id. PlanRow replaces
    // the result once the student is found.
    QString SheetStudentName(const TRowFacts& Facts) const {
        QStringList Parts;
        for (const TKind Kind : {TKind::Vorname, TKind::Nachname}) {
            if (!Facts.TextOf(Kind).isEmpty()) {
                Parts << Facts.TextOf(Kind);
            }
        }
        QString Name = Parts.join(u' ');
        if (Name.isEmpty()) {
            Name = !Facts.TextOf(TKind::Personalnr).isEmpty() ? Facts.TextOf(TKind::Personalnr)
                                                              : Facts.TextOf(TKind::StudentId);
        }
        const QString Klasse = Facts.TextOf(TKind::Klasse);
        return Klasse.isEmpty() ? Name : QStringLiteral("%1 (%2)").arg(Name, Klasse);
    }

    // Settles student and course once for the row, then plans its field cells one by one. A fault
    // of the row itself gives a single refused item with an empty Field, by which ImportChangeLine
    // recognises it.
    void PlanRow(const QString& SheetName, const TSpreadsheetRow& Row, TImportPlan& Plan) {
        using namespace uMyAlbatrosConsts;
        const TImportMapping& Mapping = *FMapping;
        const TRowFacts Facts(Row, Mapping);
        // The field cells of the row; a row without any changes nothing.
        QList<qsizetype> FieldColumns;
        for (qsizetype Column = 0; Column < Mapping.size(); ++Column) {
            // Blank cells, also those with nothing but spaces, are left out, so an import never
            // clears a field.
            if (Mapping[Column].Kind == TKind::Field && Facts.Cell(Column).isValid() &&
                !CellText(Facts.Cell(Column)).trimmed().isEmpty()) {
                FieldColumns.append(Column);
            }
        }
        if (FieldColumns.isEmpty()) {
            return;
        }
        TImportChange Base;
        Base.Sheet = SheetName;
        Base.Row = Row.Number;
        Base.StudentName = SheetStudentName(Facts);
        Base.Subject = Facts.TextOf(TKind::Fach);
        const QList<TStudent*> Students = StudentsOf(Facts);
        QString Refusal;
        if (Students.size() != 1) {
            Refusal = LoadResString(Students.isEmpty() ? SImportUnknownStudent : SImportAmbiguousStudent);
        } else {
            Base.Student = Students.first();
            Base.StudentName = Base.Student->ViewDisplayName(*FProject.Classes());
            // CourseOf either returns a course or fills Refusal. Past the check below Base.Course
            // is therefore set, which PlanCell needs.
            Base.Course = CourseOf(*Base.Student, Facts, Refusal);
        }
        if (!Refusal.isEmpty()) {
            Base.Status = TStatus::Refused;
            Base.Reason = Refusal;
            Plan.Items.append(Base);
            return;
        }
        for (const qsizetype Column : FieldColumns) {
            PlanCell(Base, Mapping[Column].Field, Facts.Cell(Column), Plan);
        }
    }

    // Finds the one course of the student that has the row's subject. None or several is a
    // refusal, never a guess, and the message names the subject as the sheet writes it.
    TCourse* CourseOf(TStudent& Student, const TRowFacts& Facts, QString& Refusal) const {
        using namespace uMyAlbatrosConsts;
        const QString Subject = Facts.TextOf(TKind::Fach);
        if (Subject.isEmpty()) {
            Refusal = LoadResString(SImportNoSubject);
            return nullptr;
        }
        QList<TCourse*> Found;
        const QString Wanted = Simplified(Subject);
        for (const auto& [Course, Token] : FCoursesOf.value(&Student)) {
            if (Token == Wanted) {
                Found.append(Course);
            }
        }
        const QString CourseName = Simplified(Facts.TextOf(TKind::Kurs));
        // The course name is consulted only when the subject alone is ambiguous, so a differing
        // name does no harm to a student with one course of it. If the name fits none of several
        // courses, all are removed and the row is refused as an unknown subject.
        if (Found.size() > 1 && !CourseName.isEmpty()) {
            Found.removeIf([&](const TCourse* Course) { return Simplified(Course->Name()) != CourseName; });
        }
        if (Found.size() != 1) {
            Refusal =
                FormatResString(Found.isEmpty() ? SImportUnknownSubject : SImportAmbiguousSubject, {Subject});
            return nullptr;
        }
        return Found.first();
    }

    QString GradeShown(const QVariant& Id) const {
        if (!Id.isValid()) {
            return QString();
        }
        const TGrade* Grade = FGradeById.value(Id.toInt());
        // An id that the catalog does not know is shown as its number, so that the old value stays
        // visible in the plan.
        return Grade != nullptr ? Grade->Token() : Id.toString();
    }

    // The grades a student of the class may get: those of the class's grade type, and the fill-in texts.
    static bool Allowed(const TGrade& Grade, const TClass* Class) {
        // Without a class the type gtValue is assumed.
        return Grade.GradeType() == TGradeTypes::gtFill ||
               Grade.GradeType() == (Class != nullptr ? Class->GradeType() : TGradeTypes::gtValue);
    }

    // The grade the cell names among those allowed: its token as written, else with case ignored, else
    // the one whose token is the same number. Sets Refusal when none or several fit.
    const TGrade* GradeOf(const QVariant& Cell, const TClass* Class, QString& Refusal) const {
        using namespace uMyAlbatrosConsts;
        const QString Text = CellText(Cell).trimmed();
        const TGrades& Grades = *FProject.Noten();
        // The exact pass covers the whole catalog before case is ignored. With both "e" and "E" in
        // the catalog each is found as written, whichever comes first.
        for (const Qt::CaseSensitivity Case : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
            for (int I = 0; I < Grades.Count(); ++I) {
                const TGrade* Grade = Grades.Item(I);
                if (Allowed(*Grade, Class) && Grade->Token().trimmed().compare(Text, Case) == 0) {
                    return Grade;
                }
            }
        }
        const std::optional<double> Number = CellNumber(Cell);
        QList<const TGrade*> Found;
        // The loop does not run when the cell holds no number. Otherwise a token read as the
        // number 2 fits a cell with 2 even if the two are written differently.
        for (int I = 0; Number && I < Grades.Count(); ++I) {
            const TGrade* Grade = Grades.Item(I);
            const QVariant Token = ExportShownCell(Grade->Token());
            if (Allowed(*Grade, Class) && IsExportNumber(Token) &&
                std::fabs(ExportNumber(Token) - *Number) < 1e-9) {
                Found.append(Grade);
            }
        }
        // Unlike the comparison by text, this one does not take the first match: several tokens
        // with the same number leave open which is meant.
        if (Found.size() == 1) {
            return Found.first();
        }
        if (!Found.isEmpty()) {
            Refusal = FormatResString(SImportTokenAmbiguous, {Text});
        } else if (Class == nullptr) {
            Refusal = FormatResString(SImportTokenUnknown, {Text});
        } else {
            Refusal =
                FormatResString(SImportTokenRefused,
                                {Text, Class->Token(), GradeTypeDisplayName(Class->GradeType()).toString()});
        }
        return nullptr;
    }

    // The text the cell gives a field that holds Old: line breaks as Old writes them.
    static QString NewText(const QVariant& Cell, const QString& Old) {
        QString Text = CellText(Cell);
        // All breaks become plain line feeds first. Replacing the line feeds of a text that still
        // held "\r\n" would give "\r\r\n".
        Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (Old.contains(QStringLiteral("\r\n"))) {
            Text.replace(u'\n', QStringLiteral("\r\n"));
        }
        return Text;
    }

    // For comparing only: a text that differs just in its kind of line break or in outer spaces is
    // not a change. What gets written is the text from NewText, not this one.
    static QString Unbroken(QString Text) {
        return Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed();
    }

    // Leaves either nothing, when the field already has the value, or one item in the plan. Base
    // must carry a student and a course. The order matters: unchanged cells drop out first, then
    // duplicates are looked for, then locked fields.
    void PlanCell(const TImportChange& Base, const QString& FieldName, const QVariant& Cell,
                  TImportPlan& Plan) {
        using namespace uMyAlbatrosConsts;
        const TCourseField& Field = *FieldNamed(FieldName);
        TImportChange Change = Base;
        // Takes the table's spelling of the name, since FFieldCaptions, FEditable and FPlanned are
        // case-sensitive while FieldNamed is not.
        Change.Field = QString(Field.LayoutName);
        Change.FieldCaption = FFieldCaptions.value(Change.Field);
        Change.OldValue = StoredValue(Field, *Base.Course);
        const TClass* Class = FClassOf.value(Base.Student);
        if (IsGrade(Field)) {
            Change.OldShown = GradeShown(Change.OldValue);
            // The comparison by number below first asks whether the cell is a number at all. Two
            // empty optionals are equal, so without that question a cell "B" would pass for the
            // same as a stored "A".
            const QString Text = CellText(Cell).trimmed();
            // The token the field shows already: nothing to do, whether or not the catalog allows it.
            if (Change.OldValue.isValid() &&
                (Text == Change.OldShown.trimmed() ||
                 (CellNumber(Cell) && CellNumber(Change.OldShown) == CellNumber(Cell)))) {
                return;
            }
            // The cell's own text stays in place when no grade is found, so the refusal shows what
            // the sheet says.
            Change.NewShown = Text;
            // On failure GradeOf puts its message into Change.Reason, and NewValue remains
            // invalid.
            const TGrade* Grade = GradeOf(Cell, Class, Change.Reason);
            if (Grade != nullptr) {
                Change.NewValue = Grade->AlbatrosId();
                Change.NewShown = Grade->Token();
            }
        } else {
            Change.OldShown = Change.OldValue.toString();
            const QString Text = NewText(Cell, Change.OldShown);
            if (Unbroken(Text) == Unbroken(Change.OldShown)) {
                return;
            }
            Change.NewValue = Text;
            Change.NewShown = Text;
        }
        // Reason has to be tested too: for an unknown token in an empty field both values are
        // invalid and hence equal, and the refusal would be lost. The comparison itself catches
        // cells like "e" where the field already holds "E".
        if (Change.Reason.isEmpty() && Change.NewValue == Change.OldValue) {
            return;
        }
        // The key is course and field, without row or sheet, so it also meets duplicates that lie
        // far apart.
        const QPair<const TCourse*, QString> Key{Base.Course, Change.Field};
        if (const auto Earlier = FPlanned.find(Key); Earlier != FPlanned.end()) {
            // Two rows for one field: the same value twice is one change, another is refused.
            if (*Earlier == Change.NewValue && Change.Reason.isEmpty()) {
                return;
            }
            Change.Reason = FormatResString(
                SImportDuplicate, {Change.NewShown.isEmpty() ? QString() : GradeOrText(*Earlier, Field)});
        } else if (Change.Reason.isEmpty() && !FEditable.value(Change.Field)) {
            // A locked field is reported only when the cell would really alter it; cells that
            // repeat the present value have left the method before.
            Change.Reason = FormatResString(SImportNotEditable, {Change.FieldCaption});
        }
        if (!Change.Reason.isEmpty()) {
            Change.Status = TStatus::Refused;
        } else {
            // Only accepted values are remembered, so a refused cell does not stand in the way of
            // a later valid one for the same field.
            FPlanned.insert(Key, Change.NewValue);
            // Conflict means that the field already holds another value; ImportWrites writes these
            // only on request.
            Change.Status = Change.OldValue.isValid() ? TStatus::Conflict : TStatus::Change;
        }
        Plan.Items.append(Change);
    }

    // FPlanned holds stored values, so a grade's id has to be turned back into its token for a
    // message.
    QString GradeOrText(const QVariant& Value, const TCourseField& Field) const {
        return IsGrade(Field) ? GradeShown(Value) : Value.toString();
    }

    const TMyAlbatrosProject& FProject;
    // The mapping of the sheet being planned, and its student where the sheet names it.
    const TImportMapping* FMapping = nullptr;
    TStudent* FSheetStudent = nullptr;
    QHash<QString, TStudent*> FStudentOfSheet;
    // Each student's courses with their subject as rows are compared with it.
    QHash<const TStudent*, QList<std::pair<TCourse*, QString>>> FCoursesOf;
    QHash<int32_t, const TGrade*> FGradeById;
    QHash<QPair<const TCourse*, QString>, QVariant> FPlanned;
    QHash<QString, QString> FFieldCaptions;
    QHash<QString, bool> FEditable;
    // Must keep its order once IndexStudents has run, because FByNachname refers to its entries by
    // position.
    std::vector<TStudentKeys> FKeys;
    QHash<QString, std::vector<size_t>> FByNachname;
    QHash<const TStudent*, const TClass*> FClassOf;
};

}  // namespace

// Fixed targets come before fields. ImportTargetOfKey and AutomaticImportMapping both take the
// first match, so this order decides when a key or caption fits two targets.
QList<TImportTarget> ImportTargets() {
    QList<TImportTarget> Result;
    for (const TFixedTarget& Fixed : FixedTargets()) {
        Result.append({Fixed.Kind, QString()});
    }
    for (const TCourseField* Field : ImportFields()) {
        Result.append({TKind::Field, QString(Field->LayoutName)});
    }
    return Result;
}

QString ImportTargetKey(const TImportTarget& Target) {
    if (Target.Kind == TKind::Field) {
        // A field's key comes from its name and not from its caption, so a mapping text stays
        // valid when a column gets another caption.
        return Target.Field.toLower();
    }
    for (const TFixedTarget& Fixed : FixedTargets()) {
        if (Fixed.Kind == Target.Kind) {
            return QString::fromUtf16(Fixed.Key);
        }
    }
    return QString();
}

// Searches by way of ImportTargetKey, so writing and reading a key cannot drift apart. Case and
// outer spaces do not matter: " ID " gives StudentId.
std::optional<TImportTarget> ImportTargetOfKey(const QString& Key) {
    for (const TImportTarget& Target : ImportTargets()) {
        if (ImportTargetKey(Target).compare(Key.trimmed(), Qt::CaseInsensitive) == 0) {
            return Target;
        }
    }
    return std::nullopt;
}

QString ImportTargetCaption(const TMyAlbatrosProject& Project, const TImportTarget& Target) {
    if (Target.Kind == TKind::Field) {
        const TColumn* Layout = Project.Options()->Columns()->Find(Target.Field);
        return Layout != nullptr && !Layout->Customname().isEmpty() ? Layout->Customname() : Target.Field;
    }
    // This fixed target has a layout column as well. Without a custom name there the search goes
    // on to the caption in the table below.
    if (Target.Kind == TKind::Personalnr) {
        const TColumn* Layout = Project.Options()->Columns()->Find(QStringLiteral("Personalnr"));
        if (Layout != nullptr && !Layout->Customname().isEmpty()) {
            return Layout->Customname();
        }
    }
    for (const TFixedTarget& Fixed : FixedTargets()) {
        if (Fixed.Kind == Target.Kind) {
            return LoadResString(*Fixed.Caption);
        }
    }
    return QString();
}

TImportHeader FindImportHeader(const TSpreadsheetSheet& Sheet) {
    for (size_t I = 0; I < Sheet.Rows.size(); ++I) {
        const QVariantList& Cells = Sheet.Rows[I].Cells;
        const auto Filled =
            std::count_if(Cells.begin(), Cells.end(), [](const QVariant& C) { return C.isValid(); });
        // A row with a single filled cell is taken for a title. In a sheet with the title alone in
        // the first row and the captions in the second, the result is index 1.
        if (Filled >= 2) {
            TImportHeader Header{static_cast<int>(I), {}};
            // Empty cells are kept as empty captions, so that a caption's position is also its
            // column.
            for (const QVariant& Cell : Cells) {
                Header.Captions << CellText(Cell).simplified();
            }
            return Header;
        }
    }
    return {};
}

// Never returns an empty list but throws instead. The pointers lead into Spreadsheet, which must
// outlive them. The first sheet has a special role later: its captions are the ones that get
// mapped.
QList<const TSpreadsheetSheet*> ImportSheets(const TSpreadsheet& Spreadsheet, const QString& Name,
                                             const QString& FileName) {
    QList<const TSpreadsheetSheet*> Sheets;
    if (!Name.isEmpty()) {
        const TSpreadsheetSheet* Sheet = Spreadsheet.Sheet(Name);
        if (Sheet == nullptr) {
            throw SpreadsheetError(FileName, FormatResString(uMyAlbatrosConsts::SImportSheetMissing, {Name}));
        }
        return {Sheet};
    }
    for (const TSpreadsheetSheet& Sheet : Spreadsheet.Sheets) {
        Sheets.append(&Sheet);
    }
    if (Sheets.isEmpty()) {
        throw SpreadsheetError(FileName, LoadResString(uMyAlbatrosConsts::SImportNoSheets));
    }
    return Sheets;
}

// Reads the captions of the first sheet only. PlanImport adapts the mapping made for them to
// sheets with other captions.
QStringList ImportCaptions(const QList<const TSpreadsheetSheet*>& Sheets, const QString& FileName) {
    const TImportHeader Header = Sheets.isEmpty() ? TImportHeader() : FindImportHeader(*Sheets.first());
    if (Header.RowIndex < 0) {
        throw SpreadsheetError(FileName, LoadResString(uMyAlbatrosConsts::SImportNoHeader));
    }
    return Header.Captions;
}

// Returns one entry per caption, with Ignore where nothing fits, so that positions in the mapping
// and in Captions agree.
TImportMapping AutomaticImportMapping(const TMyAlbatrosProject& Project, const QStringList& Captions) {
    // Each target by the captions that name it: the layout's, and a field's own name.
    QList<std::pair<TImportTarget, QStringList>> Names;
    for (const TImportTarget& Target : ImportTargets()) {
        if (Target.Kind != TKind::Ignore) {
            QStringList Own{Simplified(ImportTargetCaption(Project, Target))};
            if (Target.Kind == TKind::Field) {
                Own << Simplified(Target.Field);
            }
            Names.append({Target, Own});
        }
    }
    TImportMapping Mapping;
    for (const QString& Caption : Captions) {
        const QString Wanted = Simplified(Caption);
        TImportTarget Found;
        for (const auto& [Target, Own] : Names) {
            // A column without a caption stays ignored, even if a target's own caption were blank.
            if (!Wanted.isEmpty() && Own.contains(Wanted)) {
                Found = Target;
                break;
            }
        }
        // A caption names one column: a second of the same target is left out.
        if (Found.Kind != TKind::Ignore && Mapping.contains(Found)) {
            Found = {};
        }
        Mapping.append(Found);
    }
    return Mapping;
}

// One line per column, such as "Name=nachname", in the form ParseImportMapping reads. Ignored
// columns are written too, so that reading the text over an automatic mapping switches them off
// again.
QString ImportMappingText(const QStringList& Captions, const TImportMapping& Mapping) {
    QStringList Lines;
    for (qsizetype I = 0; I < Captions.size() && I < Mapping.size(); ++I) {
        Lines << Captions[I] + u'=' + ImportTargetKey(Mapping[I]);
    }
    return Lines.join(u'\n');
}

// Changes only the columns that Text names and leaves the others as in Base. Base is a copy, so
// the caller's mapping stays whole when an entry is rejected.
TImportMapping ParseImportMapping(const QString& Text, const QStringList& Captions, TImportMapping Base) {
    // Gives one entry per caption whatever the length of Base, so the assignment by column below
    // stays in range.
    Base.resize(Captions.size());
    static const QRegularExpression Separators(QStringLiteral("[;\\r\\n]"));
    for (const QString& Entry : Text.split(Separators, Qt::SkipEmptyParts)) {
        if (Entry.trimmed().isEmpty()) {
            continue;
        }
        // The last equals sign separates, so a caption may contain one itself: "Note=1=fach" maps
        // the caption "Note=1" to fach.
        const qsizetype Equals = Entry.lastIndexOf(u'=');
        const QString Caption = Equals < 0 ? Entry : Entry.left(Equals);
        const std::optional<TImportTarget> Target =
            Equals < 0 ? std::nullopt : ImportTargetOfKey(Entry.mid(Equals + 1));
        // An entry without an equals sign is rejected here just like one with an unknown key.
        if (!Target) {
            throw EMyAlbatrosError(
                FormatResString(uMyAlbatrosConsts::SImportMappingTarget, {Entry.trimmed()}));
        }
        qsizetype Column = -1;
        for (qsizetype I = 0; I < Captions.size() && Column < 0; ++I) {
            // The search ends at the first hit, so of two columns with the same caption the first
            // is meant.
            Column = Simplified(Captions[I]) == Simplified(Caption) ? I : -1;
        }
        if (Column < 0) {
            throw EMyAlbatrosError(
                FormatResString(uMyAlbatrosConsts::SImportMappingColumn, {Caption.trimmed()}));
        }
        Base[Column] = *Target;
    }
    return Base;
}

int TImportPlan::Count(TImportChange::TStatus Status) const {
    return static_cast<int>(std::count_if(Items.begin(), Items.end(),
                                          [Status](const TImportChange& C) { return C.Status == Status; }));
}

QString TImportPlan::Summary() const {
    return FormatResString(uMyAlbatrosConsts::SImportSummary,
                           {Count(TStatus::Change), Count(TStatus::Conflict), Count(TStatus::Refused)});
}

// Captions and Mapping describe the first sheet and belong together by position. One planner
// serves all sheets, so duplicates are found across them. Since nothing is written here, an
// exception leaves the project as it was.
TImportPlan PlanImport(const TMyAlbatrosProject& Project, const QList<const TSpreadsheetSheet*>& Sheets,
                       const QStringList& Captions, const TImportMapping& Mapping) {
    TPlanner Planner(Project);
    TImportPlan Plan;
    for (const TSpreadsheetSheet* Sheet : Sheets) {
        const TImportHeader Header = FindImportHeader(*Sheet);
        if (Header.RowIndex < 0) {
            Plan.SkippedSheets << Sheet->Name;
            continue;
        }
        // Another sheet's columns take what the mapping gives their captions, else what they name.
        TImportMapping Own = Mapping;
        if (Header.Captions != Captions) {
            Own = AutomaticImportMapping(Project, Header.Captions);
            for (qsizetype Column = 0; Column < Header.Captions.size(); ++Column) {
                const qsizetype Mapped = Captions.indexOf(Header.Captions[Column]);
                // With "Name" and "Fach" mapped and a sheet that has "Fach" and "Note", "Fach" is
                // found at position 1 and takes its target from there, while "Note" keeps the
                // automatic one. The second test covers a mapping shorter than the captions.
                Own[Column] = Mapped >= 0 && Mapped < Mapping.size() ? Mapping[Mapped] : Own[Column];
            }
        }
        // Asked after the adaptation, because a sheet with other captions may lack a column that
        // the first one has.
        const QString Fault = Planner.MappingFault(Own, Sheet->Name);
        if (!Fault.isEmpty()) {
            // The sheet the teacher mapped must import; another one that cannot is left out.
            if (Sheet == Sheets.first()) {
                throw EMyAlbatrosError(Fault);
            }
            Plan.SkippedSheets << Sheet->Name;
            continue;
        }
        Planner.PlanSheet(*Sheet, Header.RowIndex, Own, Plan);
    }
    return Plan;
}

// Refused items are left out whatever Overwrite says. The old value travels with each write, which
// makes undoing possible without the plan.
std::vector<TImportWrite> ImportWrites(const TImportPlan& Plan, bool Overwrite) {
    std::vector<TImportWrite> Writes;
    for (const TImportChange& Change : Plan.Items) {
        if (Change.Status == TStatus::Change || (Overwrite && Change.Status == TStatus::Conflict)) {
            Writes.push_back({Change.Course, Change.Field, Change.OldValue, Change.NewValue});
        }
    }
    return Writes;
}

// The counterpart of StoredValue: an invalid value sets a grade to null and a text to empty, which
// is how undoing restores a field that was empty before.
void WriteImportValue(TCourse& Course, const QString& FieldName, const QVariant& Value) {
    const TCourseField* Field = FieldNamed(FieldName);
    if (Field == nullptr) {
        return;
    }
    if (IsGrade(*Field)) {
        TMyAlbatrosInteger& Id = Course.*Field->Integer;
        Value.isValid() ? Id.SetAsInt(Value.toInt()) : Id.SetNull();
    } else {
        Course.*Field->Text = Value.toString();
    }
}

void ApplyImportWrites(const std::vector<TImportWrite>& Writes, bool Undo) {
    if (Undo) {
        // Undoing runs backwards, so that the oldest value is restored last. If one field went
        // from A to B and then to C, this gives B and finally A; forwards it would end at B.
        for (auto Write = Writes.rbegin(); Write != Writes.rend(); ++Write) {
            WriteImportValue(*Write->Course, Write->Field, Write->OldValue);
        }
        return;
    }
    for (const TImportWrite& Write : Writes) {
        WriteImportValue(*Write.Course, Write.Field, Write.NewValue);
    }
}

QString ImportChangeLine(const TImportChange& Change) {
    using namespace uMyAlbatrosConsts;
    const QString Where =
        Change.Field.isEmpty()
            ? QStringLiteral("%1, %2").arg(Change.StudentName, Change.Subject)
            : QStringLiteral("%1, %2, %3").arg(Change.StudentName, Change.Subject, Change.FieldCaption);
    // An empty value is put into words, so that the arrow has something on both sides.
    const QString Old = Change.OldShown.isEmpty() ? LoadResString(SDiffEmpty) : Change.OldShown;
    const QString New = Change.NewShown.isEmpty() ? LoadResString(SDiffEmpty) : Change.NewShown;
    QString Line = Change.Field.isEmpty() ? Where : QStringLiteral("%1: %2 → %3").arg(Where, Old, New);
    switch (Change.Status) {
        case TStatus::Change:
            return Line;
        case TStatus::Conflict:
            return Line + QStringLiteral(" (%1)").arg(LoadResString(SImportStatusConflict));
        case TStatus::Refused:
            return Line + QStringLiteral(" (%1: %2)").arg(LoadResString(SImportStatusRefused), Change.Reason);
    }
    return Line;
}
