/*
 * Builds the tables that the HTML and XLSX writers export, one per student or one per subject,
 * from a project's courses. Static column lists describe what the two grid views can show; the
 * project's layout then picks the visible columns, courses are grouped by student or subject, and
 * each course becomes a row of variants. A column's position in its list ties everything together:
 * it selects the cell's source and, in the students view, also stands for the grid's item number.
 * The same column list serves TCourseFieldCells, which gives a course's cells without regard to
 * the layout's visibility.
 */
#include "uExportTables.h"

#include "KestrelDateTime.h"
#include "uCourseFields.h"
#include "uExportHtml.h"
#include "uExportXlsx.h"
#include "uMyAlbatrosConsts.h"
#include "uMyAlbatrosError.h"
#include "uProject.h"

#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// What the grid needs besides the course to show one row.
class TLookups {
public:
    // Keeps pointers to the project's classes, so the project must outlive the lookups and its
    // classes must not change meanwhile.
    explicit TLookups(const TMyAlbatrosProject& Project) {
        const TGrades& Grades = *Project.Noten();
        // Walking backwards makes this work, as a later insert replaces an earlier one: with
        // number 3 at items 0 and 2, item 2 goes in first and item 0 then overwrites it.
        for (int I = Grades.Count() - 1; I >= 0; --I) {
            // The first grade of a number wins, as the catalog's lookup finds it.
            FGradeTokens.insert(Grades.Item(I)->AlbatrosId(), Grades.Item(I)->Token());
        }
        const TClasses& Classes = *Project.Classes();
        // Backwards for the same reason: the first class of a number wins.
        for (int I = Classes.Count() - 1; I >= 0; --I) {
            FClasses.insert(Classes.Item(I)->AlbatrosId(), Classes.Item(I));
        }
    }

    // The token the lookup editor shows; empty for a number the catalog does not know, or that
    // number where no change may hide behind an empty cell.
    QVariant Grade(const TMyAlbatrosInteger& Id) const {
        // A null number goes straight to the end position, so it counts as not found and is not
        // looked up under some default number.
        const auto Found = Id.IsNull() ? FGradeTokens.end() : FGradeTokens.find(Id.AsInt());
        if (Found != FGradeTokens.end()) {
            // The token becomes a number where it reads as one: "2" an integer, "2,5" a decimal,
            // while "2-" stays text.
            return ExportShownCell(*Found);
        }
        return FUnknownAsNumber && !Id.IsNull() ? QVariant(Id.AsInt()) : QVariant();
    }
    void ShowUnknownGradesAsNumbers() { FUnknownAsNumber = true; }
    // Null without a student, for a student without a class number, and for a number that no class
    // has; callers must expect it.
    const TClass* ClassOf(const TStudent* Student) const {
        return Student != nullptr && !Student->ClassId().IsNull() ? FClasses.value(Student->ClassId().AsInt())
                                                                  : nullptr;
    }

private:
    QHash<int32_t, QString> FGradeTokens;
    QHash<int32_t, const TClass*> FClasses;
    bool FUnknownAsNumber = false;
};

// One course with what its cells need. It holds references and is meant to live no longer than the
// call that fills a row; Student and Class may be null.
struct TRow {
    const TCourse& Course;
    const TStudent* Student;
    const TClass* Class;
    const TLookups& Lookups;

    QVariant Grade(const TMyAlbatrosInteger& Id) const { return Lookups.Grade(Id); }
};

// An empty text becomes an invalid variant, which stands for an empty cell throughout the export.
QVariant Text(const QString& Value) {
    return Value.isEmpty() ? QVariant() : QVariant(Value);
}

// Null gives an empty cell, so that it stays distinct from a real 0.
QVariant Number(const TMyAlbatrosInteger& Value) {
    return Value.IsNull() ? QVariant() : QVariant(Value.AsInt());
}

QVariant Number(const TMyAlbatrosFloat& Value) {
    return Value.Value();
}

// The time of day is dropped. A null value or one that cannot be decoded gives an empty cell.
QVariant Date(const TMyAlbatrosDateTime& Value) {
    TKestrelDateTimeParts Parts;
    if (Value.IsNull() || !KestrelTryDecodeDateTime(Value.AsDateTime(), Parts)) {
        return QVariant();
    }
    return QDate(Parts.Year, Parts.Month, Parts.Day);
}

// The image combo's texts for the reminder kinds 0, 1 and 2; nothing for another number.
QVariant Reminder(const TMyAlbatrosInteger& Value) {
    static const TKestrelResString* const Texts[] = {&uMyAlbatrosConsts::SExportMahnung,
                                                     &uMyAlbatrosConsts::SExportNachmahnung,
                                                     &uMyAlbatrosConsts::SExportNachpruefung};
    const int Kind = Value.AsInt();
    // The range test guards the array index: 1 gives the second text, while -1 or 3 gives an empty
    // cell.
    return Kind >= 0 && Kind < 3 ? QVariant(LoadResString(*Texts[Kind])) : QVariant();
}

// Always ignores the layout, ByLayout needs a visible layout column, and Never skips the column in
// the export while it still holds its position in the list.
enum class TShown { Always, ByLayout, Never };

struct TColumnSpec {
    // The column's name after the grid's prefix: the layout's field name for it.
    QString Field;
    // The fixed caption; none takes the layout's.
    const TKestrelResString* Caption;
    // A spec that is shown Always must have a Caption, because ShownColumns looks up a layout
    // column only for ByLayout.
    TShown Shown;
    // Needed when both pointers below are null, as CellOf then calls it unchecked. Being a plain
    // function pointer, it takes lambdas without captures only.
    QVariant (*Value)(const TRow& Row) = nullptr;
    // A course field's column takes its value from the field instead, a student's from the student.
    const TCourseField* CourseField = nullptr;
    const TSubjectStudentColumn* StudentColumn = nullptr;
};

using TColumnSpecs = std::vector<TColumnSpec>;

// A course field's cell as the grid shows it.
QVariant CourseFieldCell(const TRow& R, const TCourseField& Field) {
    // The kind decides which member pointer of the field is followed, so a field must have the
    // pointer set that fits its kind. A student field has no cell here and comes out empty.
    switch (Field.Kind) {
        case TCourseFieldKind::cfkGrade:
            return R.Grade(R.Course.*Field.Integer);
        case TCourseFieldKind::cfkReminder:
            return Reminder(R.Course.*Field.Integer);
        case TCourseFieldKind::cfkNumber:
        case TCourseFieldKind::cfkCount:
            return Number(R.Course.*Field.Integer);
        case TCourseFieldKind::cfkFactor:
            return Number(R.Course.*Field.Float);
        case TCourseFieldKind::cfkToken:
        case TCourseFieldKind::cfkText:
            return Text(R.Course.*Field.Text);
        case TCourseFieldKind::cfkStudent:
            break;
    }
    return QVariant();
}

// A student's cell: texts, the birth date as a date.
QVariant StudentCell(const TRow& R, const TSubjectStudentColumn& Column) {
    if (R.Student == nullptr) {
        return QVariant();
    }
    const TStudentField& Field = TStudentFields::Of(Column.Field);
    // A student field with a date member is read as a date; otherwise its text member is followed
    // and must be set.
    return Field.Date != nullptr ? Date(R.Student->*Field.Date) : Text(R.Student->*Field.Text);
}

QVariant CellOf(const TColumnSpec& Spec, const TRow& Row) {
    // The course field goes first, then the student column, and the spec's own function last.
    if (Spec.CourseField != nullptr) {
        return CourseFieldCell(Row, *Spec.CourseField);
    }
    return Spec.StudentColumn != nullptr ? StudentCell(Row, *Spec.StudentColumn) : Spec.Value(Row);
}

// The course columns both views show after their own first columns, in the views' order; the
// subjects view gives some of them fixed captions.
TColumnSpecs CourseColumns(bool SubjectCaptions) {
    TColumnSpecs Specs;
    for (const TCourseField* Field : CourseGridFields()) {
        // The spec keeps the field's address, and the lists built from it are static, so the
        // fields must last as long as the program uses them.
        Specs.push_back({QString(Field->ColumnName), SubjectCaptions ? Field->SubjectCaption : nullptr,
                         TShown::ByLayout, nullptr, Field});
    }
    return Specs;
}

TColumnSpecs Joined(TColumnSpecs Head, const TColumnSpecs& Tail) {
    Head.insert(Head.end(), Tail.begin(), Tail.end());
    return Head;
}

QVariant CourseName(const TRow& R) {
    return Text(R.Course.Name());
}

QVariant SubjectToken(const TRow& R) {
    return Text(R.Course.SubjectToken());
}

// The students view's course columns, by their item in the grid.
const TColumnSpecs& StudentColumns() {
    using namespace uMyAlbatrosConsts;
    // Built on first use and then shared. Positions 0 and 1 are the course name and the subject,
    // and the course fields follow from 2 on. ShownForTextGrading hands these positions on as item
    // numbers, so a column added or moved here must match the grid's items.
    static const TColumnSpecs Specs = Joined(
        {
            {u"name"_s, &SExportCaptionKurs, TShown::Always, CourseName},
            {u"token"_s, &SExportCaptionFach, TShown::Always, SubjectToken},
        },
        CourseColumns(false));
    return Specs;
}

// The columns a class graded by assessment texts shows.
bool ShownForTextGrading(size_t Item) {
    // An item without a course field is left out as well.
    const TCourseField* Field = CourseFieldOfItem(static_cast<int>(Item));
    return Field != nullptr && Field->Has(cffTextGraded);
}

// The subjects view's columns of the course's student.
TColumnSpecs SubjectStudentSpecs() {
    TColumnSpecs Specs;
    for (const TSubjectStudentColumn& Column : SubjectStudentColumns()) {
        // A fixed caption also makes the column permanent; without one the layout decides on both
        // caption and visibility. This keeps the rule that a permanent column has a caption.
        Specs.push_back({QString(Column.ColumnName), Column.Caption,
                         Column.Caption != nullptr ? TShown::Always : TShown::ByLayout, nullptr, nullptr,
                         &Column});
    }
    return Specs;
}

// The subjects view's columns. The grade type as a number filters the grid and takes no width.
const TColumnSpecs& SubjectColumns() {
    using namespace uMyAlbatrosConsts;
    // Joined from the front in the grid's order: course name, grade type number, student columns,
    // class, subject, course fields, and the grade type as text at the end.
    static const TColumnSpecs Specs = [] {
        TColumnSpecs Result = {
            {u"name"_s, &SExportCaptionKurs, TShown::Always, CourseName},
            {u"class_gradetype"_s, nullptr, TShown::Never, [](const TRow&) { return QVariant(); }},
        };
        Result = Joined(Result, SubjectStudentSpecs());
        Result =
            Joined(Result, {
                               {u"class"_s, &SExportCaptionKlasse, TShown::Always,
                                [](const TRow& R) { return R.Class ? Text(R.Class->Token()) : QVariant(); }},
                               {u"token"_s, &SExportCaptionFach, TShown::Always, SubjectToken},
                           });
        Result = Joined(Result, CourseColumns(true));
        return Joined(Result, {{u"class_gradetype_text"_s, &SExportCaptionBeurteilungsart, TShown::Always,
                                [](const TRow& R) {
                                    // A course whose student has no known class leaves the cell
                                    // empty.
                                    return R.Class ? GradeTypeDisplayName(R.Class->GradeType()) : QVariant();
                                }}});
    }();
    return Specs;
}

// A column the layout lets the grid show, with its caption.
struct TShownColumn {
    // Index into the spec list the column was chosen from; it means nothing with the other view's
    // list.
    size_t Position;
    QString Caption;
};

QList<TShownColumn> ShownColumns(const TMyAlbatrosProject& Project, const TColumnSpecs& Specs) {
    QList<TShownColumn> Result;
    for (size_t Position = 0; Position < Specs.size(); ++Position) {
        const TColumnSpec& Spec = Specs[Position];
        const TColumn* Layout = nullptr;
        if (Spec.Shown == TShown::Never) {
            continue;
        }
        if (Spec.Shown == TShown::ByLayout) {
            Layout = Project.Options()->Columns()->Find(Spec.Field);
            // A column the layout does not know counts as hidden.
            if (Layout == nullptr || !Layout->Visible()) {
                continue;
            }
        }
        // Layout is set whenever the spec has no caption, because such a column is shown by layout
        // and got past the test above.
        const QString Caption = Spec.Caption != nullptr ? LoadResString(*Spec.Caption) : Layout->Customname();
        // A layout column without a custom name shows its field name, so the header is not blank.
        Result.append({Position, Caption.isEmpty() && Layout != nullptr ? Layout->Fieldname() : Caption});
    }
    return Result;
}

QStringList Captions(const QList<TShownColumn>& Columns) {
    QStringList Result;
    for (const TShownColumn& Column : Columns) {
        Result << Column.Caption;
    }
    return Result;
}

QVariantList RowCells(const QList<TShownColumn>& Columns, const TColumnSpecs& Specs, const TRow& Row) {
    QVariantList Cells;
    Cells.reserve(Columns.size());
    for (const TShownColumn& Column : Columns) {
        // The cells follow the order of Columns, as Captions does, so headers and cells line up.
        Cells.append(CellOf(Specs[Column.Position], Row));
    }
    return Cells;
}

// The project's courses grouped by a key, each group in file order; the order of the first course
// of each group is kept alongside.
struct TCourseGroups {
    QList<int32_t> Keys;
    QHash<int32_t, QList<const TCourse*>> Courses;
};

template <class TKeyOf>
TCourseGroups GroupCourses(const TMyAlbatrosProject& Project, TKeyOf KeyOf) {
    TCourseGroups Groups;
    const TCourses& Courses = *Project.Courses();
    for (int I = 0; I < Courses.Count(); ++I) {
        const TCourse* Course = Courses.Item(I);
        // The first access creates an empty group, and that emptiness marks a new key. For courses
        // with the keys 7, 3, 7 the result is Keys 7, 3 with two courses under 7. Keys is needed
        // because a QHash has no dependable order.
        QList<const TCourse*>& Group = Groups.Courses[KeyOf(*Course)];
        if (Group.isEmpty()) {
            Groups.Keys.append(KeyOf(*Course));
        }
        Group.append(Course);
    }
    return Groups;
}

QString TitleWith(const TMyAlbatrosProject& Project, const TKestrelResString& Text, const QString& What) {
    return FormatResString(Text, {Project.TeacherName(), Project.TermName(), What});
}

// Fits a name to Excel's rules for sheets: at most 31 characters, none of the forbidden ones, no
// apostrophe at either end. For example 'Deutsch/Bio' with its apostrophes becomes Deutsch_Bio.
QString ValidSheetName(QString Name) {
    static const QString Forbidden = QStringLiteral("[]:*?/\\");
    for (QChar& C : Name) {
        if (Forbidden.contains(C) || C.unicode() < 0x20) {
            C = u'_';
        }
    }
    // Leading apostrophes go before the cut, so that they use up none of the 31 places; trailing
    // ones go after it, since the cut itself can leave one at the end.
    while (Name.startsWith(u'\'')) {
        Name.remove(0, 1);
    }
    Name = Name.left(31);
    while (Name.endsWith(u'\'')) {
        Name.chop(1);
    }
    // A lone high surrogate left by the cut is no character.
    if (!Name.isEmpty() && Name.back().isHighSurrogate()) {
        Name.chop(1);
    }
    // A name that is empty or just blanks gets the default name.
    return Name.trimmed().isEmpty() ? LoadResString(uMyAlbatrosConsts::SExportSheetName) : Name;
}

}  // namespace

bool IsExportNumber(const QVariant& Cell) {
    // TExportDecimal is a type of its own without a QMetaType constant, so it is compared by meta
    // type ahead of the switch.
    if (Cell.metaType() == QMetaType::fromType<TExportDecimal>()) {
        return true;
    }
    switch (Cell.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return false;
    }
}

// Anything that is no number gives 0, so ask IsExportNumber first where the difference matters.
double ExportNumber(const QVariant& Cell) {
    if (Cell.metaType() == QMetaType::fromType<TExportDecimal>()) {
        return Cell.value<TExportDecimal>().Value;
    }
    return IsExportNumber(Cell) ? Cell.toDouble() : 0.0;
}

// The result -1 means that the cell is not a decimal with fixed places; 0 or more is its number of
// places.
int ExportDecimals(const QVariant& Cell) {
    return Cell.metaType() == QMetaType::fromType<TExportDecimal>() ? Cell.value<TExportDecimal>().Decimals
                                                                    : -1;
}

QVariant ExportShownCell(const QString& Shown) {
    // Whole digits with at most one decimal comma: "1.000" or "2-" are no numbers a teacher wrote.
    static const QRegularExpression GermanNumber(QStringLiteral("^-?[0-9]{1,9}(,[0-9]{1,6})?$"));
    const QString Text = Shown.trimmed();
    if (Text.isEmpty()) {
        return QVariant();
    }
    if (!GermanNumber.match(Text).hasMatch()) {
        // Text that is no number goes back as it came, with its outer blanks.
        return Shown;
    }
    const qsizetype Comma = Text.indexOf(u',');
    if (Comma < 0) {
        // The pattern allows nine digits at most, so the value fits an int.
        return Text.toInt();
    }
    QString Point = Text;
    Point[Comma] = u'.';
    return QVariant::fromValue(TExportDecimal{Point.toDouble(), static_cast<int>(Text.size() - Comma - 1)});
}

TExportFormat ExportFormatOf(const QString& FileName) {
    // Lower case makes Liste.XLSX count as xlsx. A name without an extension ends in the error
    // below.
    const QString Extension = QFileInfo(FileName).suffix().toLower();
    if (Extension == u"xlsx") {
        return TExportFormat::efXlsx;
    }
    if (Extension == u"html" || Extension == u"htm") {
        return TExportFormat::efHtml;
    }
    throw EMyAlbatrosError(FormatResString(uMyAlbatrosConsts::SUnsupportedFileKind, {Extension}));
}

void WriteExportFile(const QList<TExportTable>& Tables, const QString& FileName, TExportFormat Format) {
    switch (Format) {
        case TExportFormat::efXlsx:
            WriteXlsxFile(Tables, FileName);
            return;
        case TExportFormat::efHtml:
            WriteHtmlFile(Tables, FileName);
            return;
    }
}

EMyAlbatrosError ExportWriteError(const QString& FileName, const EPlatformException& Cause) {
    // A system error's own text says it without the code the message leads with.
    const auto* SystemError = dynamic_cast<const EKestrelWin32Error*>(&Cause);
    // Other errors, and system errors without a text of their own, give their whole message.
    return ExportWriteError(FileName, SystemError != nullptr && !SystemError->ErrorMsg().isEmpty()
                                          ? SystemError->ErrorMsg()
                                          : Cause.Message());
}

EMyAlbatrosError ExportWriteError(const QString& FileName, const QString& Reason) {
    return EMyAlbatrosError(FormatResString(uMyAlbatrosConsts::SExportWriteError, {FileName, Reason}));
}

QString StudentExportTitle(const TMyAlbatrosProject& Project, const TStudent& Student) {
    return TitleWith(Project, uMyAlbatrosConsts::SExportStudentTitle,
                     Student.ViewDisplayName(*Project.Classes()));
}

QString SubjectExportTitle(const TMyAlbatrosProject& Project, const QString& SubjectToken) {
    return TitleWith(Project, uMyAlbatrosConsts::SExportSubjectTitle, SubjectToken);
}

QList<TExportTable> StudentExportTables(const TMyAlbatrosProject& Project) {
    const TLookups Lookups(Project);
    const TColumnSpecs& Specs = StudentColumns();
    const QList<TShownColumn> Columns = ShownColumns(Project, Specs);
    // These columns keep their positions in Specs, so RowCells works with either list.
    QList<TShownColumn> TextColumns;
    for (const TShownColumn& Column : Columns) {
        if (ShownForTextGrading(Column.Position)) {
            TextColumns.append(Column);
        }
    }
    // A course without student belongs to no student's list.
    const TCourseGroups Groups = GroupCourses(Project, [](const TCourse& Course) {
        // Courses without a student gather under INT32_MIN, a key meant to match no student's
        // number, so the loop below does not pick them up.
        return Course.Student() != nullptr ? Course.Student()->AlbatrosId().AsInt() : INT32_MIN;
    });

    QList<TExportTable> Tables;
    const TStudents& Students = *Project.Students();
    for (int I = 0; I < Students.Count(); ++I) {
        const TStudent& Student = *Students.Item(I);
        const TClass* Class = Lookups.ClassOf(&Student);
        // A student in a class of grade type gtFill gets the reduced columns; one without a known
        // class gets the full set.
        const QList<TShownColumn>& Shown =
            Class != nullptr && Class->GradeType() == TGradeTypes::gtFill ? TextColumns : Columns;
        TExportTable Table{Student.ViewDisplayName(*Project.Classes()),
                           StudentExportTitle(Project, Student),
                           Captions(Shown),
                           {}};
        // Tables follow the order of the students, not that of the groups. A student without
        // courses finds an empty list and still gets a table with headers.
        for (const TCourse* Course : Groups.Courses.value(Student.AlbatrosId().AsInt())) {
            Table.Rows.append(RowCells(Shown, Specs, {*Course, &Student, Class, Lookups}));
        }
        Tables.append(std::move(Table));
    }
    return Tables;
}

QList<TExportTable> SubjectExportTables(const TMyAlbatrosProject& Project, int GradeTypeFilter) {
    const TLookups Lookups(Project);
    const TColumnSpecs& Specs = SubjectColumns();
    const QList<TShownColumn> Columns = ShownColumns(Project, Specs);
    const TCourseGroups Groups =
        GroupCourses(Project, [](const TCourse& Course) { return Course.SubjectId().AsInt(); });

    QList<TExportTable> Tables;
    // Subjects come in the order in which their first courses stand in the file.
    for (const int32_t Key : Groups.Keys) {
        const QList<const TCourse*>& Courses = Groups.Courses[Key];
        // A key is recorded together with its first course, so the group is not empty. That
        // course's token names the table.
        const QString Token = Courses.first()->SubjectToken();
        TExportTable Table{Token, SubjectExportTitle(Project, Token), Captions(Columns), {}};
        for (const TCourse* Course : Courses) {
            const TClass* Class = Lookups.ClassOf(Course->Student());
            // With a filter set, a course without a known class is dropped too; without one it
            // stays, with empty class cells.
            if (GradeTypeFilter != ExportAllGradeTypes &&
                (Class == nullptr || static_cast<int>(Class->GradeType()) != GradeTypeFilter)) {
                continue;
            }
            Table.Rows.append(RowCells(Columns, Specs, {*Course, Course->Student(), Class, Lookups}));
        }
        // Added even when the filter left no rows, so a subject can appear with headers alone.
        Tables.append(std::move(Table));
    }
    return Tables;
}

QStringList ExportSheetNames(const QList<TExportTable>& Tables) {
    QStringList Names;
    QSet<QString> Taken;
    for (const TExportTable& Table : Tables) {
        const QString Base = ValidSheetName(Table.Name);
        QString Name = Base;
        // Excel compares sheet names without regard to case, so "Bio" and "bio" collide and the
        // second becomes "bio (2)".
        for (int N = 2; Taken.contains(Name.toCaseFolded()); ++N) {
            const QString Suffix = QStringLiteral(" (%1)").arg(N);
            // The base is shortened to make room: for " (2)" it keeps 31 - 4 = 27 characters, so
            // the number that makes the name unique is not cut off.
            Name = ValidSheetName(Base.left(31 - Suffix.size()) + Suffix);
        }
        Taken.insert(Name.toCaseFolded());
        Names << Name;
    }
    return Names;
}

struct TCourseFieldCells::TData {
    explicit TData(const TMyAlbatrosProject& Project) : Lookups(Project) {
        // Must happen in the constructor, since the object is held as const afterwards. Without it
        // two different unknown grades would both show as empty cells.
        Lookups.ShowUnknownGradesAsNumbers();
    }
    TLookups Lookups;
};

TCourseFieldCells::TCourseFieldCells(const TMyAlbatrosProject& Project)
    : FData(std::make_unique<const TData>(Project)) {
    const TColumnSpecs& Specs = StudentColumns();
    // Starts at 1 to leave out the course name. Cells starts at the same position, so a caption
    // and its cell share an index; change both together.
    for (size_t Position = 1; Position < Specs.size(); ++Position) {
        const TColumnSpec& Spec = Specs[Position];
        const QString& Field = Spec.Field;
        // Visibility is not asked here: hidden columns are included, and one the layout does not
        // know falls back to its field name below.
        const TColumn* Layout = Spec.Caption == nullptr ? Project.Options()->Columns()->Find(Field) : nullptr;
        const QString Caption = Spec.Caption != nullptr ? LoadResString(*Spec.Caption)
                                : Layout != nullptr     ? Layout->Customname()
                                                        : QString();
        FCaptions << (Caption.isEmpty() ? Field : Caption);
    }
}

// Defined here because destroying the data needs the complete TData.
TCourseFieldCells::~TCourseFieldCells() = default;

QVariantList TCourseFieldCells::Cells(const TCourse& Course) const {
    const TColumnSpecs& Specs = StudentColumns();
    // A course without a student is allowed, as the columns used here read the course and the
    // lookups but not the student.
    const TRow Row{Course, Course.Student(), FData->Lookups.ClassOf(Course.Student()), FData->Lookups};
    QVariantList Result;
    Result.reserve(static_cast<qsizetype>(Specs.size()) - 1);
    for (size_t Position = 1; Position < Specs.size(); ++Position) {
        Result.append(CellOf(Specs[Position], Row));
    }
    return Result;
}
