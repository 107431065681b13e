/*
 * Keeps one student's enrolment in a subject as a record that reads and writes itself by field
 * name, and lists such records without repeating a number. Two grid sources then show the list as
 * tables. A cell is addressed by course and item number: one set of item switches turns the number
 * into a course field for reading, another for writing. The subject grid takes student and class
 * items itself and shifts the rest down to the student grid's numbering, so both grids share these
 * switches. Read-only items are simply those without a case on the writing side.
 */
#include "uCourses.h"

#include "KestrelConsts.h"
#include "KestrelMemTable.h"
#include "uClasses.h"
#include "uMyAlbatrosConsts.h"
#include "uMyAlbatrosError.h"
#include "uProject.h"

#include <QSet>

namespace {

// Upper- or lower-cases the ASCII letters only, whatever the locale.
QString WithAsciiCase(const QString& Text, bool Upper) {
    // The copy is changed character by character and the caller's text stays as it was.
    QString Result = Text;
    for (QChar& Char : Result) {
        const char16_t Unit = Char.unicode();
        // Upper and lower case lie 32 apart in ASCII: "m" is 109 and becomes 77, "M". An umlaut
        // such as "ä" (228) lies outside both ranges and is kept.
        if (Upper && Unit >= u'a' && Unit <= u'z') {
            Char = QChar(static_cast<char16_t>(Unit - 32));
        } else if (!Upper && Unit >= u'A' && Unit <= u'Z') {
            Char = QChar(static_cast<char16_t>(Unit + 32));
        }
    }
    return Result;
}

}  // namespace

// Fields are listed by hand, so a new field has to be added here as well as in ReadData and
// WriteData. Otherwise a reused course keeps the old value.
void TCourse::ClearData() {
    inherited::ClearData();
    // The loop works on pointers because the fields themselves must be changed. The list holds a
    // single type, which is why the float FFaktor is set to null separately below.
    for (TMyAlbatrosInteger* Value :
         {&FAlbatrosId,    &FSubjectId,     &FNote1Id,       &FNote2Id,       &FNote3Id,
          &FNote4Id,       &FNote5Id,       &FEndnote1Id,    &FEndnote2Id,    &FMahnung,
          &FKursNr,        &FPosition,      &FZusatzNote1Id, &FZusatzNote2Id, &FZusatzNote3Id,
          &FZusatzNote4Id, &FZusatzNote5Id, &FZusatzNote6Id, &FZusatzNote7Id, &FZusatzNote8Id,
          &FZusatzNote9Id, &FVornoteId,     &FVergesseneHA,  &FVergesseneAM}) {
        Value->SetNull();
    }
    for (QString* Value : {&FSubjectToken, &FFachstatus, &FSchwerpunkt, &FUnterrichtsart, &FNiveau, &FMerkmal,
                           &FBeurteilung, &FFachlehrer, &FTutor}) {
        Value->clear();
    }
    // Only the link is dropped. The student belongs to the student list and must not be freed
    // here.
    FStudent = nullptr;
    FFaktor.SetNull();
}

// Relies on ClearData for the starting state, so a fresh course has null numbers, empty texts and
// no student.
void TCourse::CreateData() {
    inherited::CreateData();
    ClearData();
}

// The quoted names are the stored names and must match those in WriteData letter by letter. They
// don't always follow the field's spelling: FKursNr is stored as "Kursnr", FNote1Id as "Note1ID".
// Renaming one on a single side would lose the value on the next round trip.
void TCourse::ReadData(TKestrelDataObjectReader& AReader) {
    inherited::ReadData(AReader);
    ReadNullableLongInt(AReader, "AlbatrosId", FAlbatrosId);
    ReadNullableLongInt(AReader, "SubjectId", FSubjectId);
    FSubjectToken = AReader.ReadString("SubjectToken", FSubjectToken);
    // Read as a reference, so the course points to a student object held elsewhere and has no copy
    // of its own.
    FStudent = AReader.ReadDataObjectRef<TStudent>("Student");
    ReadNullableLongInt(AReader, "Note1ID", FNote1Id);
    ReadNullableLongInt(AReader, "Note2ID", FNote2Id);
    ReadNullableLongInt(AReader, "Note3ID", FNote3Id);
    ReadNullableLongInt(AReader, "Note4ID", FNote4Id);
    ReadNullableLongInt(AReader, "Note5ID", FNote5Id);
    ReadNullableLongInt(AReader, "Endnote1ID", FEndnote1Id);
    ReadNullableLongInt(AReader, "Endnote2ID", FEndnote2Id);
    FFachstatus = AReader.ReadString("Fachstatus", FFachstatus);
    FSchwerpunkt = AReader.ReadString("Schwerpunkt", FSchwerpunkt);
    FUnterrichtsart = AReader.ReadString("Unterrichtsart", FUnterrichtsart);
    FNiveau = AReader.ReadString("Niveau", FNiveau);
    FMerkmal = AReader.ReadString("Merkmal", FMerkmal);
    // Read as a small integer although the field has the same type as the other numbers; WriteData
    // uses the matching small integer call.
    ReadNullableSmallInt(AReader, "Mahnung", FMahnung);
    ReadNullableLongInt(AReader, "Kursnr", FKursNr);
    ReadNullableLongInt(AReader, "Position", FPosition);
    ReadNullableSingle(AReader, "Faktor", FFaktor);
    FBeurteilung = AReader.ReadString("Beurteilung", FBeurteilung);
    FFachlehrer = AReader.ReadString("Fachlehrer", FFachlehrer);
    FTutor = AReader.ReadString("Tutor", FTutor);
    ReadNullableLongInt(AReader, "ZusatzNote1ID", FZusatzNote1Id);
    ReadNullableLongInt(AReader, "ZusatzNote2ID", FZusatzNote2Id);
    ReadNullableLongInt(AReader, "ZusatzNote3ID", FZusatzNote3Id);
    ReadNullableLongInt(AReader, "ZusatzNote4ID", FZusatzNote4Id);
    ReadNullableLongInt(AReader, "ZusatzNote5ID", FZusatzNote5Id);
    ReadNullableLongInt(AReader, "ZusatzNote6ID", FZusatzNote6Id);
    ReadNullableLongInt(AReader, "ZusatzNote7ID", FZusatzNote7Id);
    ReadNullableLongInt(AReader, "ZusatzNote8ID", FZusatzNote8Id);
    ReadNullableLongInt(AReader, "ZusatzNote9ID", FZusatzNote9Id);
    ReadNullableLongInt(AReader, "VornoteID", FVornoteId);
    ReadNullableLongInt(AReader, "VergesseneHA", FVergesseneHA);
    ReadNullableLongInt(AReader, "VergesseneAM", FVergesseneAM);
}

// Writes the same fields under the same names and in the same order as ReadData. Name() is not
// stored, since it is derived from the token, the kind of course and the course number.
void TCourse::WriteData(TKestrelDataObjectWriter& AWriter) const {
    inherited::WriteData(AWriter);
    WriteNullableLongInt(AWriter, "AlbatrosId", FAlbatrosId);
    WriteNullableLongInt(AWriter, "SubjectId", FSubjectId);
    AWriter.WriteString("SubjectToken", FSubjectToken);
    // FStudent may be null here, as ClearData leaves it.
    AWriter.WriteDataObjectRef("Student", FStudent);
    WriteNullableLongInt(AWriter, "Note1ID", FNote1Id);
    WriteNullableLongInt(AWriter, "Note2ID", FNote2Id);
    WriteNullableLongInt(AWriter, "Note3ID", FNote3Id);
    WriteNullableLongInt(AWriter, "Note4ID", FNote4Id);
    WriteNullableLongInt(AWriter, "Note5ID", FNote5Id);
    WriteNullableLongInt(AWriter, "Endnote1ID", FEndnote1Id);
    WriteNullableLongInt(AWriter, "Endnote2ID", FEndnote2Id);
    AWriter.WriteString("Fachstatus", FFachstatus);
    AWriter.WriteString("Schwerpunkt", FSchwerpunkt);
    AWriter.WriteString("Unterrichtsart", FUnterrichtsart);
    AWriter.WriteString("Niveau", FNiveau);
    AWriter.WriteString("Merkmal", FMerkmal);
    WriteNullableSmallInt(AWriter, "Mahnung", FMahnung);
    WriteNullableLongInt(AWriter, "Kursnr", FKursNr);
    WriteNullableLongInt(AWriter, "Position", FPosition);
    WriteNullableSingle(AWriter, "Faktor", FFaktor);
    AWriter.WriteString("Beurteilung", FBeurteilung);
    AWriter.WriteString("Fachlehrer", FFachlehrer);
    AWriter.WriteString("Tutor", FTutor);
    WriteNullableLongInt(AWriter, "ZusatzNote1ID", FZusatzNote1Id);
    WriteNullableLongInt(AWriter, "ZusatzNote2ID", FZusatzNote2Id);
    WriteNullableLongInt(AWriter, "ZusatzNote3ID", FZusatzNote3Id);
    WriteNullableLongInt(AWriter, "ZusatzNote4ID", FZusatzNote4Id);
    WriteNullableLongInt(AWriter, "ZusatzNote5ID", FZusatzNote5Id);
    WriteNullableLongInt(AWriter, "ZusatzNote6ID", FZusatzNote6Id);
    WriteNullableLongInt(AWriter, "ZusatzNote7ID", FZusatzNote7Id);
    WriteNullableLongInt(AWriter, "ZusatzNote8ID", FZusatzNote8Id);
    WriteNullableLongInt(AWriter, "ZusatzNote9ID", FZusatzNote9Id);
    WriteNullableLongInt(AWriter, "VornoteID", FVornoteId);
    WriteNullableLongInt(AWriter, "VergesseneHA", FVergesseneHA);
    WriteNullableLongInt(AWriter, "VergesseneAM", FVergesseneAM);
}

// With token "Ma" and course number 2, "LK" gives "MA2", "GK" gives "ma2" and any other kind gives
// "Ma2". The comparison is exact, so "gk" in lower case leaves the token as it is.
QString TCourse::Name() const {
    QString Token = FSubjectToken;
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

// Searches from the front on each call, so the cost grows with the list. Since a null number
// compares as -1, Find(-1) can return a course that has no number.
TCourse* TCourses::Find(int32_t AlbatrosId) const {
    for (int Index = 0; Index < Count(); ++Index) {
        if (Item(Index)->AlbatrosId().AsInt() == AlbatrosId) {
            return Item(Index);
        }
    }
    return nullptr;
}

// Takes over the course in both outcomes, except for a null pointer. The course must not be in the
// list yet, because it would then match its own number and be freed while still listed. Null
// numbers all compare as -1, so a second course without number counts as a duplicate.
bool TCourses::AddCourse(TCourse* Course) {
    if (Course == nullptr) {
        return false;
    }
    if (Exists(*Course)) {
        // The caller has given the course away, so freeing it here is what prevents a leak.
        KestrelFree(Course);
        return false;
    }
    Add(Course);
    return true;
}

// Subject numbers 5, null, 5 give two rows, first 5 and then null. A later course of subject 5
// with another token changes nothing, as the first token stands for the subject.
QList<TSubjectRow> TCourses::Subjects() const {
    QList<TSubjectRow> Rows;
    QSet<QString> Seen;
    for (int Index = 0; Index < Count(); ++Index) {
        const TCourse* Course = Item(Index);
        const QVariant ID = Course->SubjectId().Value();
        // The text form keys both null and numbers exactly; a null subject has its own row.
        const QString Key = ID.isNull() ? QStringLiteral("null") : ID.toString();
        if (!Seen.contains(Key)) {
            // The set only answers whether a subject was seen; the order of the rows comes from
            // the list, because a QSet has no defined order.
            Seen.insert(Key);
            Rows.append({ID, Course->SubjectToken()});
        }
    }
    return Rows;
}

// Works like Subjects(), but uses the table itself as the memory of what was seen. Calling it
// again on the same table with unchanged courses therefore adds no rows for the numbers already
// found there.
void TCourses::PopulateSubjects(TKestrelMemTable& MemData) const {
    // The object needs a name so that it lives until the method returns and spans all the appends
    // below.
    const TKestrelMemTableUpdate Update(MemData);
    for (int Index = 0; Index < Count(); ++Index) {
        const TCourse* Course = Item(Index);
        const QVariant ID = Course->SubjectId().Value();
        // A negative result means not found. Rows appended in earlier rounds are searched too,
        // which keeps a repeated subject down to one row.
        if (MemData.Locate(u"ID", ID) < 0) {
            MemData.Append({{u"ID", ID}, {u"Token", Course->SubjectToken()}});
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Grid data sources

namespace {

// The course's own columns, numbered as in the student grid (1 to 31); the subject grid shows the
// same fields from its item 7 on.
constexpr int FirstCourseItem = 1;
constexpr int LastCourseItem = 31;
// Subject item 8 becomes 8 - 6 = 2, Position, and item 37 becomes 31, VergesseneAM.
constexpr int SubjectItemOffset = 6;

// The nullable number of an item, none for the text items. Const-ness follows the course.
template <class TCourseRef>
auto* NullableInteger(TCourseRef& Course, int Item) {
    using TResult = decltype(&Course.Position());
    // Both reading and writing go through this switch, so an integer item added here becomes
    // readable and writable at once. The returned pointer leads into the course and is valid only
    // as long as the course lives.
    switch (Item) {
        case 2:
            return TResult(&Course.Position());
        case 8:
            return TResult(&Course.Note1Id());
        case 9:
            return TResult(&Course.Note2Id());
        case 10:
            return TResult(&Course.Note3Id());
        case 11:
            return TResult(&Course.Note4Id());
        case 12:
            return TResult(&Course.Note5Id());
        case 13:
            return TResult(&Course.Endnote1Id());
        case 14:
            return TResult(&Course.Endnote2Id());
        case 17:
            return TResult(&Course.Mahnung());
        case 20:
            return TResult(&Course.ZusatzNote1Id());
        case 21:
            return TResult(&Course.ZusatzNote2Id());
        case 22:
            return TResult(&Course.ZusatzNote3Id());
        case 23:
            return TResult(&Course.ZusatzNote4Id());
        case 24:
            return TResult(&Course.ZusatzNote5Id());
        case 25:
            return TResult(&Course.ZusatzNote6Id());
        case 26:
            return TResult(&Course.ZusatzNote7Id());
        case 27:
            return TResult(&Course.ZusatzNote8Id());
        case 28:
            return TResult(&Course.ZusatzNote9Id());
        case 29:
            return TResult(&Course.VornoteId());
        case 30:
            return TResult(&Course.VergesseneHA());
        case 31:
            return TResult(&Course.VergesseneAM());
        default:
            // The cast gives the null pointer the same type as the other results, which the
            // deduced return type requires. Callers take null as "not an integer item" and try the
            // other kinds.
            return TResult(nullptr);
    }
}

// The only fractional item. It has its own type and so cannot be returned by NullableInteger.
constexpr int FaktorItem = 3;

// Items 6, 18 and 19 are found here but have no case in StoreCourseItem, which makes them
// read-only.
QVariant CourseText(const TCourse& Course, int Item) {
    switch (Item) {
        case 1:
            return Course.SubjectToken();
        case 4:
            return Course.Unterrichtsart();
        case 5:
            return Course.Fachstatus();
        case 6:
            return Course.Schwerpunkt();
        case 7:
            return Course.Niveau();
        case 15:
            return Course.Beurteilung();
        case 16:
            return Course.Merkmal();
        case 18:
            return Course.Tutor();
        case 19:
            return Course.Fachlehrer();
        default:
            return QVariant();
    }
}

// Tries the integer items, then the factor, then the texts. The order is free of conflicts because
// no item number appears in two of these groups.
QVariant CourseItemValue(const TCourse& Course, int Item) {
    // The pointer tells whether the item is an integer at all, not whether the field holds a
    // number; an empty field still gives a valid pointer.
    if (const TMyAlbatrosInteger* Value = NullableInteger(Course, Item)) {
        return Value->Value();
    }
    if (Item == FaktorItem) {
        return Course.Faktor().Value();
    }
    return CourseText(Course, Item);
}

// A number field refuses what is no number with the conversion error of its kind.
template <class TNullable>
void StoreNumber(TNullable& Field, const QVariant& AValue, const TKestrelResString& RefusedText) {
    // Only the refused cast is translated. Other exceptions pass through unchanged.
    try {
        Field.SetValue(AValue);
    } catch (const EInvalidCast&) {
        // The message names the refused input, so typing "abc" into a number cell shows "abc" to
        // the user.
        throw EConvertError(FormatResString(RefusedText, {AValue.toString()}));
    }
}

// Stores the writable course items of the student grid; read-only and unknown items store nothing.
void StoreCourseItem(TCourse& Course, int Item, const QVariant& AValue) {
    // Integer items are done after this branch. Without the return the value would run on into the
    // text switch.
    if (TMyAlbatrosInteger* Value = NullableInteger(Course, Item)) {
        StoreNumber(*Value, AValue, KestrelConsts::SInvalidInteger);
        return;
    }
    const QString Text = AValue.toString();  // a cleared cell stores an empty text
    switch (Item) {
        case 1:
            Course.SetSubjectToken(Text);
            break;
        case FaktorItem:
            // The factor receives the original variant rather than Text, so a number or a null
            // reaches the field in its own type.
            StoreNumber(Course.Faktor(), AValue, KestrelConsts::SInvalidFloat);
            break;
        case 4:
            Course.SetUnterrichtsart(Text);
            break;
        case 5:
            Course.SetFachstatus(Text);
            break;
        case 7:
            Course.SetNiveau(Text);
            break;
        case 15:
            Course.SetBeurteilung(Text);
            break;
        case 16:
            Course.SetMerkmal(Text);
            break;
        // The read-only items 6, 18 and 19 end here together with unknown numbers.
        default:
            break;
    }
}

// Takes the subject grid's own numbers 2 to 5. The default stands for 5, so callers must not pass
// anything outside that range.
QVariant StudentItemValue(const TStudent* Student, int Item) {
    if (Student == nullptr) {
        return QVariant();
    }
    switch (Item) {
        case 2:
            return Student->Nachname();
        case 3:
            return Student->Vorname();
        case 4:
            return Student->Geburtsdatum().Value();
        default:
            return Student->Personalnummer();
    }
}

}  // namespace

QVariant TStudentCoursesSource::GetValue(const TCourse* Course, int Item) const {
    if (Course == nullptr) {
        return QVariant();
    }
    // The name is computed from several fields. It has no case in the shared switches and
    // therefore cannot be written.
    if (Item == 0) {
        return Course->Name();
    }
    return CourseItemValue(*Course, Item);
}

void TStudentCoursesSource::StoreValue(TCourse& Course, int Item, const QVariant& AValue) {
    StoreCourseItem(Course, Item, AValue);
}

// The range is checked before the course, so a wrong item number raises the error even when there
// is no course.
QVariant TSubjectCoursesSource::GetValue(const TCourse* Course, int Item) const {
    if (Item < 0 || Item >= ItemCount) {
        throw EMyAlbatrosError(FormatResString(uMyAlbatrosConsts::SSourceItemNotFound, {Item}));
    }
    if (Course == nullptr) {
        return QVariant();
    }
    switch (Item) {
        case 0:
            return Course->Name();
        case 1:
        case 6:
        case 38: {
            // The three class items share one lookup, and a course without a class gives null for
            // each of them.
            const TClass* Class = ClassOf(*Course);
            if (Class == nullptr) {
                return QVariant();
            }
            if (Item == 1) {
                // The cast makes the cell hold a plain number in place of the enumeration value.
                return static_cast<int>(Class->GradeType());
            }
            return Item == 6 ? QVariant(Class->Token()) : GradeTypeDisplayName(Class->GradeType());
        }
        case 2:
        case 3:
        case 4:
        case 5:
            return StudentItemValue(Course->Student(), Item);
        case 7:
            return Course->SubjectToken();
        default:
            // Items 8 to 37 arrive here and become 2 to 31; for example 9 - 6 = 3 reads the
            // factor.
            return CourseItemValue(*Course, Item - SubjectItemOffset);
    }
}

// Builds the map of classes on first use and again when a course from another storage is asked
// for. The members are mutable because this happens inside the const GetValue.
const TClass* TSubjectCoursesSource::ClassOf(const TCourse& Course) const {
    const TStudent* Student = Course.Student();
    const TKestrelDataStorage* Storage = Course.Storage();
    if (Student == nullptr || Student->ClassId().IsNull() || Storage == nullptr) {
        return nullptr;
    }
    // Storages are compared by address and the map holds plain pointers. Classes must therefore
    // stay in place while this source works with the same storage, since a change among them does
    // not trigger a rebuild.
    if (Storage != FClassesOf) {
        // Clearing comes before the cast, so a storage that is no project leaves an empty map, and
        // its courses get no class.
        FClassById.clear();
        FClassesOf = Storage;
        if (const auto* Project = dynamic_cast<const TMyAlbatrosProject*>(Storage)) {
            const TClasses& Classes = *Project->Classes();
            for (int Index = 0; Index < Classes.Count(); ++Index) {
                const TClass* Class = Classes.Item(Index);
                if (!FClassById.contains(Class->AlbatrosId())) {
                    FClassById.insert(Class->AlbatrosId(), Class);  // as Find: the first of a number
                }
            }
        }
    }
    // A class number missing from the map gives none, the same answer as for a student without
    // class.
    return FClassById.value(Student->ClassId().AsInt(), nullptr);
}

void TSubjectCoursesSource::StoreValue(TCourse& Course, int Item, const QVariant& AValue) {
    // The subject token names the grid's subject here and is read-only.
    if (Item > 7 && Item - SubjectItemOffset >= FirstCourseItem &&
        Item - SubjectItemOffset <= LastCourseItem) {
        // Items 12, 24 and 25 pass the range check but become 6, 18 and 19, which store nothing.
        // Item 38 would become 32 and is stopped before this call.
        StoreCourseItem(Course, Item - SubjectItemOffset, AValue);
    }
}
