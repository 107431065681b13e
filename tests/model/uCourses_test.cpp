/*
 * Checks courses as stored objects and as a list. The byte tests fix the order and width of the
 * stored fields, including the student reference, which is written as a head only and resolved
 * after loading. The remaining tests cover the course name built from token, kind and number, the
 * refusal of duplicate numbers, the list of distinct subjects and the student number of a course
 * without student. A null number is stored as -1 throughout.
 */
#include "uCourses.h"

#include "ModelTestStorage.h"

#include <gtest/gtest.h>

using namespace ModelTest;

namespace {

class CoursesTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterModelTestClasses(); }

    TKestrelOwned<TModelStorage> FStorage = KestrelMakeOwned<TModelStorage>();
};

}  // namespace

TEST_F(CoursesTest, BinaryFieldsFollowTheFileOrder) {
    TStudent* Student = FStorage->AddStudent(4711);
    TCourse* Course = FStorage->AddCourse(900, Student);
    Course->SubjectId().SetAsInt(30);
    Course->SetSubjectToken("Ma");
    // The array lists the seven grades in stored order. Each gets its own value, 101 to 107, so
    // two swapped fields would change the bytes.
    TMyAlbatrosInteger* Grades[] = {&Course->Note1Id(),   &Course->Note2Id(), &Course->Note3Id(),
                                    &Course->Note4Id(),   &Course->Note5Id(), &Course->Endnote1Id(),
                                    &Course->Endnote2Id()};
    for (int Index = 0; Index < 7; ++Index) {
        Grades[Index]->SetAsInt(101 + Index);
    }
    Course->SetFachstatus("F");
    Course->SetSchwerpunkt("S");
    Course->SetUnterrichtsart("GK");
    Course->SetNiveau("E");
    Course->SetMerkmal("M");
    Course->Mahnung().SetAsInt(3);
    Course->KursNr().SetAsInt(2);
    Course->Position().SetAsInt(5);
    Course->Faktor().SetAsFloat(1.5f);
    Course->SetBeurteilung("Arbeitet gut mit.");
    // The umlaut and the ß count as one UTF-16 unit each, so "Müller" is stored with length 6 and
    // 12 bytes.
    Course->SetFachlehrer("Müller");
    Course->SetTutor("Groß");
    TMyAlbatrosInteger* Extra[] = {
        &Course->ZusatzNote1Id(), &Course->ZusatzNote2Id(), &Course->ZusatzNote3Id(),
        &Course->ZusatzNote4Id(), &Course->ZusatzNote5Id(), &Course->ZusatzNote6Id(),
        &Course->ZusatzNote7Id(), &Course->ZusatzNote8Id(), &Course->ZusatzNote9Id()};
    for (int Index = 0; Index < 9; ++Index) {
        Extra[Index]->SetAsInt(201 + Index);
    }
    Course->VornoteId().SetAsInt(301);
    Course->VergesseneHA().SetAsInt(4);

    TBytes Expected;
    // The student appears as presence, class name and ID only; the student's own fields are not
    // repeated inside the course.
    Expected.ObjectHead(*Course).Long(900).Long(30).Str("Ma").ObjectHead(*Student);
    for (int Index = 0; Index < 7; ++Index) {
        Expected.Long(101 + Index);
    }
    // Mahnung takes two bytes, whereas the course number and position after it take four.
    Expected.Str("F").Str("S").Str("GK").Str("E").Str("M").Small(3).Long(2).Long(5).Single(1.5f);
    Expected.Str("Arbeitet gut mit.").Str("Müller").Str("Groß");
    for (int Index = 0; Index < 9; ++Index) {
        Expected.Long(201 + Index);
    }
    Expected.Long(301).Long(4).Long(-1);  // VergesseneAM is null
    EXPECT_EQ(ObjectBytes(*FStorage, *Course), Expected.Bytes());
}

TEST_F(CoursesTest, TheStudentReferenceResolvesToTheStudentReadLater) {
    TStudent* Student = FStorage->AddStudent(4711);
    TCourse* Course = FStorage->AddCourse(900, Student);
    Course->Mahnung().SetAsInt(3);
    // A second course without student covers the absent reference in the same file.
    FStorage->AddCourse(901, nullptr);
    for (const TKestrelDataStorageFormat Format :
         {TKestrelDataStorageFormat::dsfBinary, TKestrelDataStorageFormat::dsfXml}) {
        const QByteArray Bytes = Save(*FStorage, Format);
        auto Copy = KestrelMakeOwned<TModelStorage>();
        Load(*Copy, Bytes, Format);
        ASSERT_EQ(Copy->FCourses->Count(), 2);
        // The pointer has to be the copy's own student, matched by the stored ID. TModelStorage
        // writes Courses before Students, so the target does not exist yet when the reference is
        // read.
        EXPECT_EQ(Copy->FCourses->Item(0)->Student(), Copy->FStudents->Item(0));
        EXPECT_EQ(Copy->FCourses->Item(0)->Mahnung().AsInt(), 3);
        // Faktor was not set, so this shows that null survives a number field in both forms.
        EXPECT_TRUE(Copy->FCourses->Item(0)->Faktor().IsNull());
        EXPECT_EQ(Copy->FCourses->Item(1)->Student(), nullptr);
        EXPECT_EQ(Save(*Copy, Format), Bytes);
    }
}

TEST_F(CoursesTest, ANullWarningIsStoredAsMinusOneInSixteenBits) {
    TCourse* Course = FStorage->AddCourse(900, nullptr);
    const QByteArray Bytes = ObjectBytes(*FStorage, *Course);
    // Head, two numbers, the empty token, the absent student, seven grades, five empty texts.
    const qsizetype MahnungAt = TBytes().ObjectHead(*Course).Bytes().size() + 4 + 4 + 4 + 1 + 7 * 4 + 5 * 4;
    EXPECT_EQ(Bytes.mid(MahnungAt, 2), QByteArray::fromHex("FFFF"));

    auto Copy = KestrelMakeOwned<TModelStorage>();
    Load(*Copy, Save(*FStorage, TKestrelDataStorageFormat::dsfBinary), TKestrelDataStorageFormat::dsfBinary);
    // The two bytes FFFF have to be read as signed. Taken as 65535 they would no longer mean null.
    EXPECT_TRUE(Copy->FCourses->Item(0)->Mahnung().IsNull());
}

TEST_F(CoursesTest, TheNameCasesTheTokenForBasicAndAdvancedCourses) {
    struct TCase {
        const char* Token;
        int32_t KursNr;
        const char* Unterrichtsart;
        const char* Name;
    };
    // GK lowers the token and LK raises it, while any other kind, even "gk", leaves it alone. Only
    // ASCII letters change case: "äk" becomes "äK" and "ÖK" becomes "Ök". A number of -1 is left
    // out of the name.
    const TCase Cases[] = {
        {"Ma", 2, "GK", "ma2"}, {"Ma", 2, "LK", "MA2"}, {"Ma", 2, "", "Ma2"},   {"Ma", 2, "gk", "Ma2"},
        {"Ma", -1, "GK", "ma"}, {"Ma", -1, "", "Ma"},   {"äk", 1, "LK", "äK1"}, {"ÖK", 10, "GK", "Ök10"},
    };
    TCourse* Course = FStorage->AddCourse(1, nullptr);
    for (const TCase& Case : Cases) {
        Course->SetSubjectToken(QString::fromUtf8(Case.Token));
        Course->KursNr().SetAsInt(Case.KursNr);
        Course->SetUnterrichtsart(Case.Unterrichtsart);
        EXPECT_EQ(Course->Name(), QString::fromUtf8(Case.Name)) << Case.Token << " " << Case.Unterrichtsart;
    }
}

TEST_F(CoursesTest, AddCourseFreesADuplicateNumber) {
    TCourses& Courses = *FStorage->FCourses;
    // The course is created outside the list's items, and AddCourse takes it over whatever it
    // returns: it is kept on true and freed on false.
    auto* First = KestrelCreate<TCourse>(&Courses);
    First->AlbatrosId().SetAsInt(5);
    EXPECT_TRUE(Courses.AddCourse(First));
    auto* Second = KestrelCreate<TCourse>(&Courses);
    Second->AlbatrosId().SetAsInt(5);
    EXPECT_FALSE(Courses.AddCourse(Second));  // freed; the sanitizer build catches a leak or double free
    // Second is a dangling pointer from here on, so the checks use First alone.
    ASSERT_EQ(Courses.Count(), 1);
    EXPECT_EQ(Courses.Item(0), First);
    EXPECT_EQ(Courses.Find(5), First);
    EXPECT_EQ(Courses.Find(6), nullptr);
    EXPECT_TRUE(Courses.Exists(*First));
}

TEST_F(CoursesTest, SubjectsAreListedOncePerNumberInOrderOfFirstAppearance) {
    const struct {
        // The third entry repeats number 10 under another token, and the fourth has the null
        // number -1.
        int32_t SubjectId;
        const char* Token;
    } Courses[] = {{10, "De"}, {20, "Ma"}, {10, "Deutsch"}, {-1, "?"}};
    int32_t Number = 0;
    for (const auto& Entry : Courses) {
        TCourse* Course = FStorage->AddCourse(++Number, nullptr);
        Course->SubjectId().SetAsInt(Entry.SubjectId);
        Course->SetSubjectToken(Entry.Token);
    }
    const QList<TSubjectRow> Rows = FStorage->FCourses->Subjects();
    ASSERT_EQ(Rows.size(), 3);
    EXPECT_EQ(Rows[0].ID, QVariant(10));
    // The later "Deutsch" must not overwrite the token of the first course with subject 10.
    EXPECT_EQ(Rows[0].Token, "De");
    EXPECT_EQ(Rows[1].ID, QVariant(20));
    // Courses without a subject number still get a row, with an invalid ID in place of -1.
    EXPECT_FALSE(Rows[2].ID.isValid());
}

TEST_F(CoursesTest, ACourseWithoutStudentHasANullStudentNumber) {
    const TCourse* Orphan = FStorage->AddCourse(1, nullptr);
    EXPECT_FALSE(Orphan->StudentAlbatrosId().isValid());
    const TCourse* Course = FStorage->AddCourse(2, FStorage->AddStudent(4711));
    EXPECT_EQ(Course->StudentAlbatrosId(), QVariant(4711));
}

TEST_F(CoursesTest, AStudentReferenceOfAnotherClassIsRefused) {
    FStorage->AddCourse(900, FStorage->AddStudent(4711));
    QByteArray Bytes = Save(*FStorage, TKestrelDataStorageFormat::dsfBinary);
    const QByteArray StudentName = TBytes().Str("TStudent").Bytes();
    // One occurrence is the reference in the course, the other the student in its own list. Any
    // other count would make the replacement below hit the wrong place.
    ASSERT_EQ(Bytes.count(StudentName), 2);
    // The reference in the course comes first; TCatalog is registered and of the same length.
    Bytes.replace(Bytes.indexOf(StudentName), StudentName.size(), TBytes().Str("TCatalog").Bytes());

    auto Copy = KestrelMakeOwned<TModelStorage>();
    // Both names have eight letters, so all later bytes keep their positions and the load can fail
    // only because of the class of the reference.
    EXPECT_THROW(Load(*Copy, Bytes, TKestrelDataStorageFormat::dsfBinary), EKestrelDataObjectReaderError);
}
