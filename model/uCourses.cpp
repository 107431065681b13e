/*
 * Holds the courses, loads and saves them, and feeds the two grids that show them. Clearing,
 * reading and writing a course walk the same field table, so the three cannot disagree about which
 * fields exist or in what order. The list finds courses by number, refuses duplicates and gathers
 * the distinct subjects. The grid sources translate an item number into a table row and leave the
 * value itself to the functions of uCourseFields, adding what is not a course field: the composed
 * name, the student and the class.
 */
#include "uCourses.h"

#include "KestrelConsts.h"
#include "KestrelMemTable.h"
#include "uClasses.h"
#include "uCourseFields.h"
#include "uMyAlbatrosConsts.h"
#include "uMyAlbatrosError.h"
#include "uProject.h"

#include <QSet>

namespace {

// Upper- or lower-cases the ASCII letters only, whatever the locale.
QString WithAsciiCase(const QString& Text, bool Upper) {
    QString Result = Text;
    for (QChar& Char : Result) {
        const char16_t Unit = Char.unicode();
        // Only the 26 plain letters are moved by 32, the distance between the two cases, so an
        // umlaut in a token stays as it is.
        if (Upper && Unit >= u'a' && Unit <= u'z') {
            Char = QChar(static_cast<char16_t>(Unit - 32));
        } else if (!Upper && Unit >= u'A' && Unit <= u'Z') {
            Char = QChar(static_cast<char16_t>(Unit + 32));
        }
    }
    return Result;
}

}  // namespace

void TCourse::ClearData() {
    inherited::ClearData();
    TCourseFields::ForEach([this](auto I) {
        // The index arrives as a type whose value is known at compile time, so the row is a
        // constant and only the branch for its kind of member is compiled. The last branch is left
        // for the student reference.
        constexpr const TCourseField& Field = TCourseFields::Fields[I];
        if constexpr (Field.Integer != nullptr) {
            (this->*Field.Integer).SetNull();
        } else if constexpr (Field.Float != nullptr) {
            (this->*Field.Float).SetNull();
        } else if constexpr (Field.Text != nullptr) {
            (this->*Field.Text).clear();
        } else {
            this->*Field.Student = nullptr;
        }
    });
}

void TCourse::CreateData() {
    inherited::CreateData();
    // Starts a new course with null numbers, empty texts and no student.
    ClearData();
}

void TCourse::ReadData(TKestrelDataObjectReader& AReader) {
    inherited::ReadData(AReader);
    // Fields are taken in table order after the inherited part, exactly as WriteData puts them
    // out. Reordering the table therefore changes both sides together, but also the order expected
    // in files already saved.
    TCourseFields::ForEach([this, &AReader](auto I) {
        constexpr const TCourseField& Field = TCourseFields::Fields[I];
        // Must come before the general integer test: a reminder also sets the Integer pointer and
        // would otherwise be read as 32 bits instead of 16.
        if constexpr (Field.Kind == TCourseFieldKind::cfkReminder) {
            ReadNullableSmallInt(AReader, Field.FileName, this->*Field.Integer);
        } else if constexpr (Field.Integer != nullptr) {
            ReadNullableLongInt(AReader, Field.FileName, this->*Field.Integer);
        } else if constexpr (Field.Float != nullptr) {
            ReadNullableSingle(AReader, Field.FileName, this->*Field.Float);
        } else if constexpr (Field.Text != nullptr) {
            this->*Field.Text = AReader.ReadString(Field.FileName, this->*Field.Text);
        } else {
            this->*Field.Student = AReader.ReadDataObjectRef<TStudent>(Field.FileName);
        }
    });
}

void TCourse::WriteData(TKestrelDataObjectWriter& AWriter) const {
    inherited::WriteData(AWriter);
    TCourseFields::ForEach([this, &AWriter](auto I) {
        constexpr const TCourseField& Field = TCourseFields::Fields[I];
        // Tested first for the same reason as in ReadData, and both must choose the same width for
        // a field.
        if constexpr (Field.Kind == TCourseFieldKind::cfkReminder) {
            WriteNullableSmallInt(AWriter, Field.FileName, this->*Field.Integer);
        } else if constexpr (Field.Integer != nullptr) {
            WriteNullableLongInt(AWriter, Field.FileName, this->*Field.Integer);
        } else if constexpr (Field.Float != nullptr) {
            WriteNullableSingle(AWriter, Field.FileName, this->*Field.Float);
        } else if constexpr (Field.Text != nullptr) {
            AWriter.WriteString(Field.FileName, this->*Field.Text);
        } else {
            AWriter.WriteDataObjectRef(Field.FileName, this->*Field.Student);
        }
    });
}

QString TCourse::Name() const {
    QString Token = FSubjectToken;
    // Any other kind of course keeps the token as stored. Token "Ma" with course number 3 gives
    // "ma3" for "GK", "MA3" for "LK" and "Ma3" otherwise.
    if (FUnterrichtsart == u"GK") {
        Token = WithAsciiCase(Token, false);
    } else if (FUnterrichtsart == u"LK") {
        Token = WithAsciiCase(Token, true);
    }
    return Token + FKursNr.ToString();
}

QVariant TCourse::StudentAlbatrosId() const {
    return FStudent != nullptr ? FStudent->AlbatrosId().Value() : QVariant();
}

TCourse* TCourses::Find(int32_t AlbatrosId) const {
    for (int Index = 0; Index < Count(); ++Index) {
        // A linear search, and a null number compares as -1. Exists relies on this too, so
        // AddCourse accepts only one course without a number.
        if (Item(Index)->AlbatrosId().AsInt() == AlbatrosId) {
            return Item(Index);
        }
    }
    return nullptr;
}

bool TCourses::AddCourse(TCourse* Course) {
    if (Course == nullptr) {
        return false;
    }
    // The check has to run before Add, because afterwards the course would find itself.
    if (Exists(*Course)) {
        KestrelFree(Course);
        return false;
    }
    Add(Course);
    return true;
}

QList<TSubjectRow> TCourses::Subjects() const {
    QList<TSubjectRow> Rows;
    QSet<QString> Seen;
    for (int Index = 0; Index < Count(); ++Index) {
        const TCourse* Course = Item(Index);
        // Only the first course of a subject supplies the token. Courses with the subjects 12,
        // null and 12 give two rows, 12 and null, even if the third course has a different token.
        const QVariant ID = Course->SubjectId().Value();
        // The text form keys both null and numbers exactly; a null subject has its own row.
        const QString Key = ID.isNull() ? QStringLiteral("null") : ID.toString();
        if (!Seen.contains(Key)) {
            Seen.insert(Key);
            Rows.append({ID, Course->SubjectToken()});
        }
    }
    return Rows;
}

void TCourses::PopulateSubjects(TKestrelMemTable& MemData) const {
    // Lives until the function returns and so spans all the rows appended below.
    const TKestrelMemTableUpdate Update(MemData);
    for (int Index = 0; Index < Count(); ++Index) {
        const TCourse* Course = Item(Index);
        const QVariant ID = Course->SubjectId().Value();
        // The search runs on the table itself, so it sees rows that were there before the call as
        // well as those appended by earlier rounds of this loop.
        if (MemData.Locate(u"ID", ID) < 0) {
            MemData.Append({{u"ID", ID}, {u"Token", Course->SubjectToken()}});
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Grid data sources

namespace {

// The course field of a subjects grid item; none for the grid's own items.
const TCourseField* SubjectCourseField(int Item) {
    // The course fields sit 6 further on than in the students grid and take items 8 to 37 here.
    // Item 14, for example, becomes 14 - 8 + 2 = 8, which is Note1.
    return Item >= SubjectItem(sciPosition) && Item < SubjectItem(sciCount)
               ? CourseFieldOfItem(Item - SubjectItem(sciPosition) + sciPosition)
               : nullptr;
}

}  // namespace

QVariant TStudentCoursesSource::GetValue(const TCourse* Course, int Item) const {
    if (Course == nullptr) {
        return QVariant();
    }
    // Handled before the lookup, since the name has no table row and would read as null.
    if (Item == sciName) {
        return Course->Name();
    }
    const TCourseField* Field = CourseFieldOfItem(Item);
    return Field != nullptr ? CourseFieldValue(*Course, *Field) : QVariant();
}

void TStudentCoursesSource::StoreValue(TCourse& Course, int Item, const QVariant& AValue) {
    // The name and unknown numbers find no row and are dropped here. The subject token does have a
    // writable row, so this source stores it, unlike the subjects source.
    if (const TCourseField* Field = CourseFieldOfItem(Item)) {
        StoreCourseField(Course, *Field, AValue);
    }
}

QVariant TSubjectCoursesSource::GetValue(const TCourse* Course, int Item) const {
    // Checked before the course, so a wrong item number raises even for a row without a course.
    if (Item < 0 || Item >= suiCount) {
        throw EMyAlbatrosError(FormatResString(uMyAlbatrosConsts::SSourceItemNotFound, {Item}));
    }
    if (Course == nullptr) {
        return QVariant();
    }
    switch (Item) {
        case suiName:
            return Course->Name();
        case suiGradeType:
        case suiClassToken:
        case suiGradeTypeText: {
            // One lookup serves all three class items, which are null together when there is no
            // class.
            const TClass* Class = ClassOf(*Course);
            if (Class == nullptr) {
                return QVariant();
            }
            if (Item == suiGradeType) {
                return static_cast<int>(Class->GradeType());
            }
            return Item == suiClassToken ? QVariant(Class->Token())
                                         : GradeTypeDisplayName(Class->GradeType());
        }
        case suiNachname:
        case suiVorname:
        case suiGeburtsdatum:
        case suiPersonalnummer:
            // The first student item is 2, so the birthday, item 4, takes entry 2 of the columns.
            // A missing student is dealt with in the called function.
            return SubjectStudentValue(Course->Student(), SubjectStudentColumns()[Item - suiNachname]);
        case suiSubjectToken:
            return Course->SubjectToken();
        default:
            // The range check and the cases above leave only items 8 to 37, for which
            // SubjectCourseField finds a row. An item added to the enumeration outside that range
            // needs its own case, or a null pointer would be dereferenced here.
            return CourseFieldValue(*Course, *SubjectCourseField(Item));
    }
}

const TClass* TSubjectCoursesSource::ClassOf(const TCourse& Course) const {
    const TStudent* Student = Course.Student();
    const TKestrelDataStorage* Storage = Course.Storage();
    // A course outside any storage has no class list to search. The test also keeps a null storage
    // from matching the initial null of FClassesOf.
    if (Student == nullptr || Student->ClassId().IsNull() || Storage == nullptr) {
        return nullptr;
    }
    // The map is rebuilt only when a course comes from another storage than the last one. It holds
    // plain pointers into that project's class list, so the classes must outlive their use here.
    if (Storage != FClassesOf) {
        // Emptied even if the new storage turns out not to be a project, so that no class of the
        // previous one is found for its courses.
        FClassById.clear();
        FClassesOf = Storage;
        if (const auto* Project = dynamic_cast<const TMyAlbatrosProject*>(Storage)) {
            const TClasses& Classes = *Project->Classes();
            for (int Index = 0; Index < Classes.Count(); ++Index) {
                const TClass* Class = Classes.Item(Index);
                // Needed because insert would replace the earlier entry with a later class of the
                // same number.
                if (!FClassById.contains(Class->AlbatrosId())) {
                    FClassById.insert(Class->AlbatrosId(), Class);  // as Find: the first of a number
                }
            }
        }
    }
    return FClassById.value(Student->ClassId().AsInt(), nullptr);
}

void TSubjectCoursesSource::StoreValue(TCourse& Course, int Item, const QVariant& AValue) {
    // The subject token names the grid's subject here and is read-only.
    if (const TCourseField* Field = SubjectCourseField(Item)) {
        StoreCourseField(Course, *Field, AValue);
    }
}
