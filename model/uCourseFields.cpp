/*
 * Turns grid item numbers into rows of the course field table and moves values between a course
 * and a grid cell through the member pointers of those rows. The lookup from item to row is worked
 * out at compile time and checked there, so a course item without a table row stops the build.
 * Reading and storing both take a row that the caller has looked up first. The student columns of
 * the subjects grid have a small table of their own.
 */
#include "uCourseFields.h"

#include "KestrelConsts.h"
#include "KestrelExceptions.h"

namespace {

// The table's index of each students grid item's field, -1 for none.
constexpr std::array<int, sciCount> FieldIndexOfItem = [] {
    std::array<int, sciCount> Index{};
    // The default of -1 stays for the name. Note1, for example, is row 4 of the table and item 8,
    // so Index[8] becomes 4.
    Index.fill(-1);
    for (std::size_t I = 0; I < TCourseFields::Count; ++I) {
        // A row without an item holds -1, which would index outside the array.
        if (TCourseFields::Fields[I].Item != sciNone) {
            Index[static_cast<std::size_t>(TCourseFields::Fields[I].Item)] = static_cast<int>(I);
        }
    }
    return Index;
}();

// Every item but the name is a field: the grids number their columns by the items.
constexpr bool EveryItemHasAField() {
    for (int Item = sciSubjectToken; Item < sciCount; ++Item) {
        if (FieldIndexOfItem[static_cast<std::size_t>(Item)] < 0) {
            return false;
        }
    }
    // The name must stay without a row because the grid sources compose it themselves.
    return FieldIndexOfItem[sciName] < 0;
}
static_assert(EveryItemHasAField());

// A number field refuses what is no number with the conversion error of its kind.
template <class TNullable>
void StoreNumber(TNullable& Field, const QVariant& AValue, const TKestrelResString& RefusedText) {
    try {
        Field.SetValue(AValue);
    } catch (const EInvalidCast&) {
        throw EConvertError(FormatResString(RefusedText, {AValue.toString()}));
    }
}

}  // namespace

const TCourseField* CourseFieldOfItem(int Item) {
    if (Item < 0 || Item >= sciCount) {
        return nullptr;
    }
    const int Index = FieldIndexOfItem[static_cast<std::size_t>(Item)];
    return Index >= 0 ? &TCourseFields::Fields[static_cast<std::size_t>(Index)] : nullptr;
}

std::span<const TCourseField* const> CourseGridFields() {
    // Built on the first call and unchanged afterwards, so the returned span stays valid. It holds
    // items 2 to 31, and the compile-time check rules out null entries.
    static const std::vector<const TCourseField*> Fields = [] {
        std::vector<const TCourseField*> Result;
        for (int Item = sciPosition; Item < sciCount; ++Item) {
            Result.push_back(CourseFieldOfItem(Item));
        }
        return Result;
    }();
    return Fields;
}

const TCourseField* CourseFieldByLayoutName(const QString& LayoutName) {
    for (const TCourseField& Field : TCourseFields::Fields) {
        // Without the test for empty, an empty request would match the first row that has no
        // layout name.
        if (!Field.LayoutName.isEmpty() && Field.LayoutName == LayoutName) {
            return &Field;
        }
    }
    return nullptr;
}

QVariant CourseFieldValue(const TCourse& Course, const TCourseField& Field) {
    if (Field.Integer != nullptr) {
        return (Course.*Field.Integer).Value();
    }
    if (Field.Float != nullptr) {
        return (Course.*Field.Float).Value();
    }
    if (Field.Text != nullptr) {
        return Course.*Field.Text;
    }
    // Only the student row has none of the three pointers, so it is shown as the student's number.
    return Course.StudentAlbatrosId();
}

void StoreCourseField(TCourse& Course, const TCourseField& Field, const QVariant& Value) {
    // The flag alone decides: Schwerpunkt, Tutor and Fachlehrer have items but are not stored.
    if (!Field.Has(cffWritable)) {
        return;
    }
    if (Field.Integer != nullptr) {
        StoreNumber(Course.*Field.Integer, Value, KestrelConsts::SInvalidInteger);
    } else if (Field.Float != nullptr) {
        StoreNumber(Course.*Field.Float, Value, KestrelConsts::SInvalidFloat);
    } else if (Field.Text != nullptr) {
        Course.*Field.Text = Value.toString();  // a cleared cell stores an empty text
    }
}

std::span<const TSubjectStudentColumn> SubjectStudentColumns() {
    using enum TStudentFieldId;
    using namespace uMyAlbatrosConsts;
    // The rows must follow the order of the items, since the subjects source picks one by its
    // distance from suiNachname. The assertion below checks their number only.
    static constexpr TSubjectStudentColumn Columns[] = {
        {suiNachname, sfNachname, QLatin1StringView("student_lastname"), &SExportCaptionNachname},
        {suiVorname, sfVorname, QLatin1StringView("student_firstname"), &SExportCaptionVorname},
        {suiGeburtsdatum, sfGeburtsdatum, QLatin1StringView("student_birthday"), &SExportCaptionGeburtsdatum},
        {suiPersonalnummer, sfPersonalnummer, QLatin1StringView("personalnr"), nullptr},
    };
    static_assert(suiPersonalnummer - suiNachname + 1 == std::size(Columns));
    return Columns;
}

QVariant SubjectStudentValue(const TStudent* Student, const TSubjectStudentColumn& Column) {
    if (Student == nullptr) {
        return QVariant();
    }
    const TStudentField& Field = TStudentFields::Of(Column.Field);
    return Field.Date != nullptr ? (Student->*Field.Date).Value() : QVariant(Student->*Field.Text);
}
