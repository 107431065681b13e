/*
 * Checks the student record at two levels. The first group keeps students in a bare storage and
 * tests defaults, the binary and XML forms, display names and lookup by number; two of its tests
 * save to bytes, edit them and load the result. The second group puts a student into a project,
 * where comment edits must set the modified flag, and titles and courses are drawn from the
 * project's own lists. Loading replaces what a storage held, so the tests fetch the student again
 * with Item(0) afterwards.
 */
#include "uStudents.h"

#include "ModelTestStorage.h"
#include "uProject.h"

#include <gtest/gtest.h>

using namespace ModelTest;

namespace {

// GoogleTest builds a new fixture for each test, so no students carry over. FStorage is
// constructed before SetUp runs, and the registration is repeated for each test, so it has to bear
// being called more than once in a run.
class StudentsTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterModelTestClasses(); }

    TKestrelOwned<TModelStorage> FStorage = KestrelMakeOwned<TModelStorage>();
};

}  // namespace

// The number -1 stands for "no number": AddStudent(-1) yields a student whose AlbatrosId is null.
// LehrerTyp has no null state here; 255 marks the missing type, because 0 is a value that can be
// set.
TEST_F(StudentsTest, ANewStudentIsMaleWithoutTeacherTypeAndAllNull) {
    const TStudent* Student = FStorage->AddStudent(-1);
    EXPECT_EQ(Student->Geschlecht(), QChar(u'M'));
    EXPECT_EQ(Student->LehrerTyp(), 255);
    EXPECT_TRUE(Student->AlbatrosId().IsNull());
    EXPECT_TRUE(Student->Geburtsdatum().IsNull());
    EXPECT_TRUE(Student->Abschluss1Note().IsNull());
    EXPECT_TRUE(Student->CertificateComments().ItemOwner());
}

// Pins the binary layout field by field. Nearly all values differ, for example 10 to 16 for the
// absence counters and 40000 to 47000 for the dates, so two swapped fields show up as a mismatch.
// A field added to the file needs its row at the same place in Expected.
TEST_F(StudentsTest, BinaryFieldsFollowTheFileOrder) {
    TStudent* Student = FStorage->AddStudent(4711);
    Student->StudentTermId().SetAsInt(17);
    Student->ClassId().SetAsInt(3);
    Student->SetVorname("Jörg");
    Student->SetNachname("Weiß");
    Student->SetGeschlecht(u'W');
    Student->Geburtsdatum().SetAsDateTime(40000.0);
    Student->SetPersonalnummer("P-9");
    // The list is written as its count, then each comment with its own head. The first Long(1)
    // after "P-9" is that count; the Long(1) after "A" is the last argument given here.
    TCertificateComment* Comment = Student->CertificateComments().AddCertificateComment("", "Gut.", "A", 1);
    Student->Ausbildungsjahr().SetAsInt(2);
    Student->Schulbesuchsjahr().SetAsInt(9);
    Student->Zugang().SetAsDateTime(41000.0);
    Student->Abgang().SetAsDateTime(42000.0);
    Student->Schulformeintritt().SetAsDateTime(43000.0);
    Student->Zeugnisdatum().SetAsDateTime(44000.0);
    Student->ZeugniskonferenzAm().SetAsDateTime(45000.0);
    Student->Fehlstunden().SetAsInt(10);
    Student->FehlstundenU().SetAsInt(11);
    Student->Fehltage().SetAsInt(12);
    Student->FehltageU().SetAsInt(13);
    Student->FehltagePraktikum().SetAsInt(14);
    Student->FehltagePraktikumU().SetAsInt(15);
    Student->Versaeumnisse().SetAsInt(16);
    Student->SetVersetzt("J");
    Student->SetVersetzungsart("R");
    Student->SetAbschluss1("HS");
    Student->SetAbschluss1Art("Q");
    Student->Abschluss1Datum().SetAsDateTime(46000.0);
    Student->Abschluss1Note().SetAsFloat(2.5f);
    Student->SetAbschluss2("MS");
    Student->SetAbschluss2Art("E");
    Student->Abschluss2Datum().SetAsDateTime(47000.0);
    Student->MitarbeitGradeId().SetAsInt(21);
    Student->VerhaltenGradeId().SetAsInt(22);
    Student->SetLehrerTyp(2);
    Student->SetTeilnahmeAnZusatzangebot(true);
    Student->Unterrichtstage().SetAsInt(190);
    Student->SetVonSportBefreit(false);
    Student->SetEmpfehlung("GY");
    Student->SetLeistungsanforderung("N");

    // The rows follow the file, not the setters above: the surname comes before the first name,
    // though it was set after it.
    const QByteArray Expected = TBytes()
                                    .ObjectHead(*Student)
                                    .Long(4711)
                                    .Long(17)
                                    .Long(3)
                                    .Str("Weiß")
                                    .Str("Jörg")
                                    .Char(u'W')
                                    .Date(40000.0)
                                    .Str("P-9")
                                    .Long(1)
                                    .ObjectHead(*Comment)
                                    .Str("")
                                    .Str("Gut.")
                                    .Str("A")
                                    .Long(1)
                                    .Long(2)
                                    .Long(9)
                                    .Date(41000.0)
                                    .Date(42000.0)
                                    .Date(43000.0)
                                    .Date(44000.0)
                                    .Date(45000.0)
                                    .Long(10)
                                    .Long(11)
                                    .Long(12)
                                    .Long(13)
                                    .Long(14)
                                    .Long(15)
                                    .Long(16)
                                    .Str("J")
                                    .Str("R")
                                    .Str("HS")
                                    .Str("Q")
                                    .Date(46000.0)
                                    .Single(2.5f)
                                    .Str("MS")
                                    .Str("E")
                                    .Date(47000.0)
                                    .Single(-1.0f)  // Abschluss2Note is null
                                    .Long(21)
                                    .Long(22)
                                    .Byte(2)
                                    .Bool(true)
                                    .Long(190)
                                    .Bool(false)
                                    .Str("GY")
                                    .Str("N")
                                    .Bytes();
    EXPECT_EQ(ObjectBytes(*FStorage, *Student), Expected);

    // Read back through the whole storage, the student writes the same bytes again.
    auto Copy = KestrelMakeOwned<TModelStorage>();
    // The copy is a separate storage, so nothing can be left over from the original. Expected
    // still holds the object heads of the first student and comment, which means that reading must
    // restore the heads as well as the fields.
    Load(*Copy, Save(*FStorage, TKestrelDataStorageFormat::dsfBinary), TKestrelDataStorageFormat::dsfBinary);
    EXPECT_EQ(ObjectBytes(*Copy, *Copy->FStudents->Item(0)), Expected);
    // The -1.0 in the file has to come back as null, not as a grade of -1.
    EXPECT_TRUE(Copy->FStudents->Item(0)->Abschluss2Note().IsNull());
}

// Saves a 5, patches it to -1 in the bytes and loads the result: the reader has to take -1 as
// null, and the writer has to produce the same -1 again.
TEST_F(StudentsTest, ReservedNumbersInTheFileReadAsNullAndAreWrittenBack) {
    TStudent* Student = FStorage->AddStudent(1);
    Student->Fehltage().SetAsInt(5);
    QByteArray Bytes = Save(*FStorage, TKestrelDataStorageFormat::dsfBinary);
    const QByteArray Five = TBytes().Long(5).Bytes();
    // The search knows nothing of fields, and replace changes every match. If the byte pattern of
    // 5 occurred twice, another field would be altered too, so the test stops here unless it is
    // found exactly once.
    ASSERT_EQ(Bytes.count(Five), 1);
    Bytes.replace(Five, TBytes().Long(-1).Bytes());

    Load(*FStorage, Bytes, TKestrelDataStorageFormat::dsfBinary);
    EXPECT_TRUE(FStorage->FStudents->Item(0)->Fehltage().IsNull());
    EXPECT_EQ(FStorage->FStudents->Item(0)->Fehltage().ToString(), "");
    EXPECT_EQ(Save(*FStorage, TKestrelDataStorageFormat::dsfBinary), Bytes);
}

TEST_F(StudentsTest, AbsentGenderAndTeacherTypeKeepTheirDefaults) {
    TStudent* Student = FStorage->AddStudent(1);
    // Both values differ from the defaults, so an M and a 255 after loading can come neither from
    // the file nor from the student that was there before.
    Student->SetGeschlecht(u'W');
    Student->SetLehrerTyp(0);
    QString Xml = QString::fromUtf8(Save(*FStorage, TKestrelDataStorageFormat::dsfXml));
    // Removing text that is not there does nothing. Without these two checks a renamed element
    // would stay in the XML and the test would no longer cover an absent one.
    ASSERT_TRUE(Xml.contains("<Gender>W</Gender>"));
    ASSERT_TRUE(Xml.contains("<TeacherType>0</TeacherType>"));
    Xml.remove("<Gender>W</Gender>").remove("<TeacherType>0</TeacherType>");

    Load(*FStorage, Xml.toUtf8(), TKestrelDataStorageFormat::dsfXml);
    EXPECT_EQ(FStorage->FStudents->Item(0)->Geschlecht(), QChar(u'M'));
    EXPECT_EQ(FStorage->FStudents->Item(0)->LehrerTyp(), 255);
}

TEST_F(StudentsTest, DisplayNamesLeaveOutEmptyParts) {
    TStudent* Student = FStorage->AddStudent(1);
    const TKestrelFormatSettings German = KestrelGermanFormatSettings();
    Student->Geburtsdatum().SetAsDateTime(40000.0);  // 6 July 2009
    // A birth date alone gives no name: the date in brackets appears only once there is a name to
    // attach it to.
    EXPECT_EQ(Student->DisplayName(German), "");

    Student->SetVorname("Jörg");
    EXPECT_EQ(Student->DisplayName(German), "Jörg (06.07.2009)");
    Student->SetNachname("Weiß");
    EXPECT_EQ(Student->DisplayName(German), "Jörg Weiß (06.07.2009)");
    Student->Geburtsdatum().SetNull();
    EXPECT_EQ(Student->DisplayName(German), "Jörg Weiß");

    TClasses& Classes = *FStorage->FClasses;
    // The class goes through three states: number 7 with no such class in the list, a class 7 with
    // an empty token, and the token "7b". Only the last adds brackets, so neither an unknown nor
    // an unnamed class leaves an empty "()".
    Student->ClassId().SetAsInt(7);
    EXPECT_EQ(Student->ViewDisplayName(Classes), "Jörg Weiß");
    Classes.AddClass(7, "", TGradeTypes::gtValue);
    EXPECT_EQ(Student->ViewDisplayName(Classes), "Jörg Weiß");
    Classes.Item(0)->SetToken("7b");
    EXPECT_EQ(Student->ViewDisplayName(Classes), "Jörg Weiß (7b)");
    // With the first name gone, the space that joined the two names has to go too.
    Student->SetVorname("");
    EXPECT_EQ(Student->ViewDisplayName(Classes), "Weiß (7b)");
}

// The variant is compared by its number, so the text "1" finds student 1. A student without a
// number is found by -1, whereas an invalid QVariant finds nobody, even though such a student is
// in the list.
TEST_F(StudentsTest, StudentsAreFoundByTheirNumberAsAVariant) {
    TStudents& Students = *FStorage->FStudents;
    EXPECT_EQ(Students.Find(QVariant(1)), nullptr);
    TStudent* First = FStorage->AddStudent(1);
    TStudent* Unnumbered = FStorage->AddStudent(-1);
    EXPECT_EQ(Students.Find(QVariant(1)), First);
    EXPECT_EQ(Students.Find(QVariant(QStringLiteral("1"))), First);
    EXPECT_EQ(Students.Find(QVariant(-1)), Unnumbered);
    EXPECT_EQ(Students.Find(QVariant()), nullptr);
    // Exists takes either the student object or a number; the object form works for a student
    // without a number as well.
    EXPECT_TRUE(Students.Exists(*Unnumbered));
    EXPECT_FALSE(Students.Exists(QVariant(2)));
}

// The student operations that reach the project: comment changes mark it modified, the view title
// looks the class up in the project.

namespace {

// The callback is installed first, so adding and naming the student may already raise events.
// SetUp therefore clears the flag and then, last of all, the counter, and each test starts from an
// unmodified project with zero events. FStudent is a plain pointer into the project's list and
// must not be deleted here.
class StudentInProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        FProject->SetOnModified([this] { ++FModifiedEvents; });
        FStudent = static_cast<TStudent*>(FProject->Students()->Add(TStudent::StaticDataClass()));
        FStudent->SetVorname(QStringLiteral("Jörg"));
        FStudent->SetNachname(QStringLiteral("Weiß"));
        FProject->SetModified(false);
        FModifiedEvents = 0;
    }

    TKestrelOwned<TMyAlbatrosProject> FProject = KestrelMakeOwned<TMyAlbatrosProject>();
    TStudent* FStudent = nullptr;
    int FModifiedEvents = 0;
};

}  // namespace

// The flag is cleared before each operation, so add, edit, delete and delete-all each have to set
// it themselves. The add must also raise exactly one event.
TEST_F(StudentInProjectTest, CommentChangesMarkTheProjectModified) {
    TCertificateComment* Comment = FStudent->AddCertificateComment(2, "Bemerkung", "Nahm an der AG teil.");
    EXPECT_TRUE(FProject->Modified());
    EXPECT_EQ(FModifiedEvents, 1);
    EXPECT_EQ(Comment->Token(), "");
    EXPECT_EQ(Comment->Position(), 2);

    FProject->SetModified(false);
    // The comment is found by its ID and changed in place, so the pointer from the add shows the
    // new values. The arguments are position, attribute and description, in that order.
    FStudent->EditCertificateComment(Comment->ID(), 3, "Hinweis", "Geändert.");
    EXPECT_TRUE(FProject->Modified());
    EXPECT_EQ(Comment->Description(), "Geändert.");
    EXPECT_EQ(Comment->Attribute(), "Hinweis");
    EXPECT_EQ(Comment->Position(), 3);

    FProject->SetModified(false);
    FStudent->DeleteCertificateComment(Comment->ID());
    EXPECT_TRUE(FProject->Modified());
    EXPECT_EQ(FStudent->CertificateComments().Count(), 0);

    // The list is empty after the delete. Two new comments make sure that delete-all removes more
    // than the first.
    FStudent->AddCertificateComment(1, "", "A");
    FStudent->AddCertificateComment(2, "", "B");
    FProject->SetModified(false);
    FStudent->DeleteAllCertificateComments();
    EXPECT_TRUE(FProject->Modified());
    EXPECT_EQ(FStudent->CertificateComments().Count(), 0);
}

TEST_F(StudentInProjectTest, AnUnknownCommentChangesNothing) {
    FStudent->AddCertificateComment(1, "", "A");
    FProject->SetModified(false);
    // The count is taken after the flag is cleared, so the add and the reset are already in it and
    // only the two calls with the unknown ID are measured.
    const int Events = FModifiedEvents;
    const TKestrelGuid Unknown = TKestrelGuid::NewGuid();
    FStudent->EditCertificateComment(Unknown, 5, "X", "Y");
    FStudent->DeleteCertificateComment(Unknown);
    EXPECT_FALSE(FProject->Modified());
    EXPECT_EQ(FModifiedEvents, Events);
    EXPECT_EQ(FStudent->CertificateComments().Item(0)->Description(), "A");
}

// The title is worked out on each call: class number 8 has no effect until the project has such a
// class, and then "(8c)" appears without the student being touched.
TEST_F(StudentInProjectTest, TheViewTitleNamesTheClassOfTheProject) {
    EXPECT_EQ(FStudent->ViewDisplayName(), "Jörg Weiß");
    FStudent->ClassId().SetAsInt(8);
    EXPECT_EQ(FStudent->ViewDisplayName(), "Jörg Weiß");
    FProject->Classes()->AddClass(8, QStringLiteral("8c"), TGradeTypes::gtValue);
    EXPECT_EQ(FStudent->ViewDisplayName(), "Jörg Weiß (8c)");
}

TEST_F(StudentInProjectTest, ACourseWithoutStudentLoadsAndIsLeftOutOfTheStudentsCourses) {
    // Added first, so that it is Item(0) in the copy as well. It never gets a student, and after
    // loading it must give a null Student and an empty Name.
    auto* Orphan = static_cast<TCourse*>(FProject->Courses()->Add(TCourse::StaticDataClass()));
    Orphan->AlbatrosId().SetAsInt(1);
    // The course search below takes this number as its key, so the student needs one before the
    // project is saved.
    FStudent->AlbatrosId().SetAsInt(4711);
    auto* Course = static_cast<TCourse*>(FProject->Courses()->Add(TCourse::StaticDataClass()));
    Course->AlbatrosId().SetAsInt(2);
    Course->SetStudent(FStudent);

    auto Copy = KestrelMakeOwned<TMyAlbatrosProject>();
    ModelTest::Load(*Copy, ModelTest::Save(*FProject, TKestrelDataStorageFormat::dsfBinary),
                    TKestrelDataStorageFormat::dsfBinary);
    EXPECT_EQ(Copy->Courses()->Item(0)->Student(), nullptr);
    EXPECT_EQ(Copy->Courses()->Item(0)->Name(), "");
    // The result list belongs to the caller. It must hold only course 2; course 1 has no student
    // to compare and has to be passed over.
    const TKestrelOwned<TCourses> Courses = Copy->CoursesByStudent(QVariant(4711));
    ASSERT_EQ(Courses->Count(), 1);
    EXPECT_EQ(Courses->Item(0)->AlbatrosId().AsInt(), 2);
}
