#pragma once

#include "uCourses.h"
#include "uLookupTables.h"
#include "uMyAlbatrosConsts.h"
#include "uStudentFields.h"

#include <QLatin1StringView>
#include <QUtf8StringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

// The items of the course grids' data sources. A cell is addressed by its course and its item; the
// views create their columns in this order, so the item is also the column. The course's own fields
// are numbered as in the students grid; the subjects grid shows them SubjectItem() further on.
enum TStudentCourseItem : int {
    sciNone = -1,
    sciName,
    sciSubjectToken,
    sciPosition,
    sciFaktor,
    sciUnterrichtsart,
    sciFachstatus,
    sciSchwerpunkt,
    sciNiveau,
    sciNote1,
    sciNote2,
    sciNote3,
    sciNote4,
    sciNote5,
    sciEndnote1,
    sciEndnote2,
    sciBeurteilung,
    sciMerkmal,
    sciMahnung,
    sciTutor,
    sciFachlehrer,
    sciZusatzNote1,
    sciZusatzNote2,
    sciZusatzNote3,
    sciZusatzNote4,
    sciZusatzNote5,
    sciZusatzNote6,
    sciZusatzNote7,
    sciZusatzNote8,
    sciZusatzNote9,
    sciVornote,
    sciVergesseneHA,
    sciVergesseneAM,
    sciCount
};

// The subjects grid's own items around the course's fields: its student and class come first.
enum TSubjectCourseItem : int {
    suiName,
    suiGradeType,  // the class's grade type as a number (0, 1, 2)
    suiNachname,
    suiVorname,
    suiGeburtsdatum,
    suiPersonalnummer,
    suiClassToken,
    suiSubjectToken,
    // The class's grade kind as text, after the course's fields.
    suiGradeTypeText = sciCount + suiSubjectToken + 1 - sciPosition,
    suiCount
};

// The subjects grid's item of a course field from the students grid's Position on.
constexpr int SubjectItem(TStudentCourseItem Item) {
    return Item + (suiSubjectToken + 1 - sciPosition);
}

static_assert(sciNote1 == 8 && sciBeurteilung == 15 && sciZusatzNote1 == 20 && sciVergesseneAM == 31);
static_assert(SubjectItem(sciNote1) == 14 && SubjectItem(sciVergesseneAM) == 37);

// What a course field holds, which decides how it is stored, shown, edited and checked.
enum class TCourseFieldKind : uint8_t {
    cfkNumber,    // a 32-bit number
    cfkCount,     // a 32-bit count the teacher enters (forgotten homework)
    cfkReminder,  // the kind of warning, 0 to 2, stored in 16 bits
    cfkFactor,    // a single float
    cfkGrade,     // the number of a grade catalog entry, shown as its token
    cfkToken,     // a token of one of the file's catalogs
    cfkText,
    cfkStudent,  // the reference to the course's student
};

enum TCourseFieldFlag : uint8_t {
    cffWritable = 1,      // the grid sources store it
    cffTyped = 2,         // text the teacher types: checked for characters XML cannot hold
    cffMissingGrade = 4,  // an empty grade here counts as missing where the layout shows it
    cffTextGraded = 8,    // shown for a class graded by assessment texts
    cffInMean = 16,       // a grade the mean and the suggested final grade are drawn from
    cffImported = 32,     // the spreadsheet import writes it
};

struct TCourseField {
    // Under this name in the XML and JSON forms; every form holds the fields in the table's order.
    QUtf8StringView FileName;
    // The property's name, as the checks' messages name the field.
    QLatin1StringView PropertyName;
    TCourseFieldKind Kind;
    TStudentCourseItem Item = sciNone;
    uint8_t Flags = 0;
    // The grid column's name after its prefix (col_student_course_<ColumnName>), which also finds
    // the field's row of the layout for editing and the lists; empty for a field no grid shows.
    QLatin1StringView ColumnName = {};
    // The field's row of the layout for the grids' visibility and captions and the checks.
    QLatin1StringView LayoutName = {};
    // The lookup table of a token's catalog or of the grades.
    TLookupTables::TTable Catalog = TLookupTables::tGrades;
    // The subjects view's and list's fixed caption; none takes the layout's.
    const TKestrelResString* SubjectCaption = nullptr;

    // The field in the course, by kind.
    TMyAlbatrosInteger TCourse::*Integer = nullptr;
    TMyAlbatrosFloat TCourse::*Float = nullptr;
    QString TCourse::*Text = nullptr;
    TStudent* TCourse::*Student = nullptr;

    constexpr bool Has(TCourseFieldFlag Flag) const { return (Flags & Flag) != 0; }
    constexpr TCourseField WithFloat(TMyAlbatrosFloat TCourse::*Member) const {
        TCourseField Field = *this;
        Field.Float = Member;
        return Field;
    }
    constexpr TCourseField WithStudent(TStudent* TCourse::*Member) const {
        TCourseField Field = *this;
        Field.Student = Member;
        return Field;
    }
    constexpr TCourseField WithSubjectCaption(const TKestrelResString* Caption) const {
        TCourseField Field = *this;
        Field.SubjectCaption = Caption;
        return Field;
    }
};

// The rows of the table, by the kind of member.
namespace CourseFieldRow {

constexpr TCourseField Integer(const char* FileName, const char* PropertyName, TCourseFieldKind Kind,
                               TMyAlbatrosInteger TCourse::*Member, TStudentCourseItem Item = sciNone,
                               uint8_t Flags = 0, const char* ColumnName = nullptr,
                               const char* LayoutName = nullptr) {
    TCourseField Field{QUtf8StringView(FileName),     QLatin1StringView(PropertyName), Kind, Item, Flags,
                       QLatin1StringView(ColumnName), QLatin1StringView(LayoutName)};
    Field.Integer = Member;
    return Field;
}

// A grade of the catalog, which the grids edit.
constexpr TCourseField Grade(const char* FileName, const char* PropertyName,
                             TMyAlbatrosInteger TCourse::*Member, TStudentCourseItem Item,
                             const char* ColumnName, const char* LayoutName, uint8_t Flags = 0) {
    return Integer(FileName, PropertyName, TCourseFieldKind::cfkGrade, Member, Item,
                   cffWritable | cffImported | Flags, ColumnName, LayoutName);
}

constexpr TCourseField Text(const char* Name, QString TCourse::*Member, TStudentCourseItem Item,
                            uint8_t Flags, const char* ColumnName, const char* LayoutName = nullptr,
                            TCourseFieldKind Kind = TCourseFieldKind::cfkText,
                            TLookupTables::TTable Catalog = TLookupTables::tGrades) {
    TCourseField Field{QUtf8StringView(Name),
                       QLatin1StringView(Name),
                       Kind,
                       Item,
                       Flags,
                       QLatin1StringView(ColumnName),
                       QLatin1StringView(LayoutName ? LayoutName : Name),
                       Catalog};
    Field.Text = Member;
    return Field;
}

constexpr TCourseField Token(const char* Name, QString TCourse::*Member, TStudentCourseItem Item,
                             const char* ColumnName, TLookupTables::TTable Catalog) {
    return Text(Name, Member, Item, cffWritable, ColumnName, Name, TCourseFieldKind::cfkToken, Catalog);
}

}  // namespace CourseFieldRow

// The grades 1 to 5 and the additional grades, named after their number everywhere.
#define MYALBATROS_COURSE_NOTE(N)                                                                        \
    CourseFieldRow::Grade("Note" #N "ID", "Note" #N "Id", &TCourse::FNote##N##Id, sciNote##N, "note" #N, \
                          "Note" #N, cffMissingGrade | cffInMean)
#define MYALBATROS_COURSE_ZUSATZNOTE(N)                                                             \
    CourseFieldRow::Grade("ZusatzNote" #N "ID", "ZusatzNote" #N "Id", &TCourse::FZusatzNote##N##Id, \
                          sciZusatzNote##N, "zusatzNote" #N, "Zusatznote" #N)

// Every field of a course, in the order the readers and writers of all forms take them: adding a
// field to a course means adding its row here.
class TCourseFields {
public:
    static constexpr std::array Fields = {
        CourseFieldRow::Integer("AlbatrosId", "AlbatrosId", TCourseFieldKind::cfkNumber,
                                &TCourse::FAlbatrosId),
        CourseFieldRow::Integer("SubjectId", "SubjectId", TCourseFieldKind::cfkNumber, &TCourse::FSubjectId),
        CourseFieldRow::Text("SubjectToken", &TCourse::FSubjectToken, sciSubjectToken,
                             cffWritable | cffTextGraded, "token", ""),
        TCourseField{QUtf8StringView("Student"), QLatin1StringView("Student"), TCourseFieldKind::cfkStudent}
            .WithStudent(&TCourse::FStudent),
        MYALBATROS_COURSE_NOTE(1),
        MYALBATROS_COURSE_NOTE(2),
        MYALBATROS_COURSE_NOTE(3),
        MYALBATROS_COURSE_NOTE(4),
        MYALBATROS_COURSE_NOTE(5),
        CourseFieldRow::Grade("Endnote1ID", "Endnote1Id", &TCourse::FEndnote1Id, sciEndnote1, "endnote1",
                              "Endnote1", cffMissingGrade),
        CourseFieldRow::Grade("Endnote2ID", "Endnote2Id", &TCourse::FEndnote2Id, sciEndnote2, "endnote2",
                              "Endnote2", cffMissingGrade),
        CourseFieldRow::Token("Fachstatus", &TCourse::FFachstatus, sciFachstatus, "fachstatus",
                              TLookupTables::tFachstati),
        // Neither source stores a Schwerpunkt.
        CourseFieldRow::Text("Schwerpunkt", &TCourse::FSchwerpunkt, sciSchwerpunkt, 0, "schwerpunkt"),
        CourseFieldRow::Token("Unterrichtsart", &TCourse::FUnterrichtsart, sciUnterrichtsart,
                              "unterrichtsart", TLookupTables::tUnterrichtsarten),
        CourseFieldRow::Token("Niveau", &TCourse::FNiveau, sciNiveau, "niveau", TLookupTables::tNiveaus),
        CourseFieldRow::Text("Merkmal", &TCourse::FMerkmal, sciMerkmal, cffWritable | cffTyped, "merkmal"),
        CourseFieldRow::Integer("Mahnung", "Mahnung", TCourseFieldKind::cfkReminder, &TCourse::FMahnung,
                                sciMahnung, cffWritable, "mahnung", "Mahnung"),
        CourseFieldRow::Integer("Kursnr", "KursNr", TCourseFieldKind::cfkNumber, &TCourse::FKursNr),
        CourseFieldRow::Integer("Position", "Position", TCourseFieldKind::cfkNumber, &TCourse::FPosition,
                                sciPosition, cffWritable | cffTextGraded, "position", "Position")
            .WithSubjectCaption(&uMyAlbatrosConsts::SExportCaptionPosition),
        TCourseField{QUtf8StringView("Faktor"), QLatin1StringView("Faktor"), TCourseFieldKind::cfkFactor,
                     sciFaktor, cffWritable, QLatin1StringView("faktor"), QLatin1StringView("Faktor")}
            .WithFloat(&TCourse::FFaktor)
            .WithSubjectCaption(&uMyAlbatrosConsts::SExportCaptionFaktor),
        CourseFieldRow::Text("Beurteilung", &TCourse::FBeurteilung, sciBeurteilung,
                             cffWritable | cffTyped | cffTextGraded | cffImported, "beurteilung"),
        CourseFieldRow::Text("Fachlehrer", &TCourse::FFachlehrer, sciFachlehrer, 0, "fachlehrer"),
        CourseFieldRow::Text("Tutor", &TCourse::FTutor, sciTutor, 0, "tutor"),
        MYALBATROS_COURSE_ZUSATZNOTE(1),
        MYALBATROS_COURSE_ZUSATZNOTE(2),
        MYALBATROS_COURSE_ZUSATZNOTE(3),
        MYALBATROS_COURSE_ZUSATZNOTE(4),
        MYALBATROS_COURSE_ZUSATZNOTE(5),
        MYALBATROS_COURSE_ZUSATZNOTE(6),
        MYALBATROS_COURSE_ZUSATZNOTE(7),
        MYALBATROS_COURSE_ZUSATZNOTE(8),
        MYALBATROS_COURSE_ZUSATZNOTE(9),
        // The grid column's name "vornoteId" finds the layout row "Vornote" by its prefix.
        CourseFieldRow::Grade("VornoteID", "VornoteId", &TCourse::FVornoteId, sciVornote, "vornoteId",
                              "Vornote"),
        CourseFieldRow::Integer("VergesseneHA", "VergesseneHA", TCourseFieldKind::cfkCount,
                                &TCourse::FVergesseneHA, sciVergesseneHA, cffWritable, "vergesseneHA",
                                "VergesseneHA"),
        CourseFieldRow::Integer("VergesseneAM", "VergesseneAM", TCourseFieldKind::cfkCount,
                                &TCourse::FVergesseneAM, sciVergesseneAM, cffWritable, "vergesseneAM",
                                "VergesseneAM"),
    };
    static constexpr std::size_t Count = Fields.size();

    // Calls Visit with each field's index as a std::integral_constant, so that a reader or writer
    // resolves the field at compile time: the load and save paths stay as fast as written out.
    template <class TVisit>
    static void ForEach(TVisit&& Visit) {
        ForEachIndex<Count>(Visit);
    }
};

#undef MYALBATROS_COURSE_NOTE
#undef MYALBATROS_COURSE_ZUSATZNOTE

// The field shown as that item of the students grid; none for the course name and other numbers.
const TCourseField* CourseFieldOfItem(int Item);
// The fields both grids show after their own first columns (Position to VergesseneAM), in item order.
std::span<const TCourseField* const> CourseGridFields();
// The field whose layout row is named so (exactly), or none.
const TCourseField* CourseFieldByLayoutName(const QString& LayoutName);

// The field's value as the grid sources give it: a copy of a nullable's variant, a text as string.
QVariant CourseFieldValue(const TCourse& Course, const TCourseField& Field);
// Stores a grid value into a writable field: numbers refuse what is no number with EConvertError, a
// text takes the value's text (a cleared cell an empty one). A read-only field stores nothing.
void StoreCourseField(TCourse& Course, const TCourseField& Field, const QVariant& Value);

// A column of the subjects grid that shows a field of the course's student.
struct TSubjectStudentColumn {
    TSubjectCourseItem Item;
    TStudentFieldId Field;
    // After the grid's prefix; the personal number's grid column keeps its historical full name.
    QLatin1StringView ColumnName;
    // The fixed caption; none takes the layout's row named as the student's field.
    const TKestrelResString* Caption;
};

// Items suiNachname to suiPersonalnummer, in order.
std::span<const TSubjectStudentColumn> SubjectStudentColumns();
// The student's value of such a column as the grid source gives it; null without a student.
QVariant SubjectStudentValue(const TStudent* Student, const TSubjectStudentColumn& Column);
