// The student operations that reach the project: comment changes mark it modified, the view title
// looks the class up in the project.

#include "ModelTestStorage.h"
#include "uProject.h"

#include <gtest/gtest.h>

namespace {

// Every test starts from a project holding one named student, with the modified flag off and the
// event counter at zero. FStudent is a plain pointer into the project's list; FProject owns the
// object behind it.
class StudentInProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        FProject->SetOnModified([this] { ++FModifiedEvents; });
        FStudent = static_cast<TStudent*>(FProject->Students()->Add(TStudent::StaticDataClass()));
        FStudent->SetVorname(QStringLiteral("Jörg"));
        FStudent->SetNachname(QStringLiteral("Weiß"));
        // The names are set first and the counter is cleared last, so nothing that the set-up
        // itself raises is counted by a test.
        FProject->SetModified(false);
        FModifiedEvents = 0;
    }

    TKestrelOwned<TMyAlbatrosProject> FProject = KestrelMakeOwned<TMyAlbatrosProject>();
    TStudent* FStudent = nullptr;
    int FModifiedEvents = 0;
};

}  // namespace

TEST_F(StudentInProjectTest, CommentChangesMarkTheProjectModified) {
    TCertificateComment* Comment = FStudent->AddCertificateComment(2, "Bemerkung", "Nahm an der AG teil.");
    EXPECT_TRUE(FProject->Modified());
    // One add gives one event, although the new comment takes a position, an attribute and a
    // description.
    EXPECT_EQ(FModifiedEvents, 1);
    EXPECT_EQ(Comment->Token(), "");
    EXPECT_EQ(Comment->Position(), 2);

    // Without this reset before each step, the flag left by the step before would let the next
    // expectation pass by itself.
    FProject->SetModified(false);
    FStudent->EditCertificateComment(Comment->ID(), 3, "Hinweis", "Geändert.");
    EXPECT_TRUE(FProject->Modified());
    EXPECT_EQ(Comment->Description(), "Geändert.");
    EXPECT_EQ(Comment->Attribute(), "Hinweis");
    EXPECT_EQ(Comment->Position(), 3);

    FProject->SetModified(false);
    FStudent->DeleteCertificateComment(Comment->ID());
    EXPECT_TRUE(FProject->Modified());
    EXPECT_EQ(FStudent->CertificateComments().Count(), 0);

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
    // Taken after the reset, so the comparison holds whether or not SetModified(false) raises an
    // event of its own.
    const int Events = FModifiedEvents;
    const TKestrelGuid Unknown = TKestrelGuid::NewGuid();
    FStudent->EditCertificateComment(Unknown, 5, "X", "Y");
    FStudent->DeleteCertificateComment(Unknown);
    EXPECT_FALSE(FProject->Modified());
    EXPECT_EQ(FModifiedEvents, Events);
    EXPECT_EQ(FStudent->CertificateComments().Item(0)->Description(), "A");
}

TEST_F(StudentInProjectTest, TheViewTitleNamesTheClassOfTheProject) {
    EXPECT_EQ(FStudent->ViewDisplayName(), "Jörg Weiß");
    // Class number 8 is set, but the project has no such class yet, so the title stays without
    // brackets.
    FStudent->ClassId().SetAsInt(8);
    EXPECT_EQ(FStudent->ViewDisplayName(), "Jörg Weiß");
    // Adding the class is enough: the title is looked up at each call, and the student is not
    // touched again.
    FProject->Classes()->AddClass(8, QStringLiteral("8c"), TGradeTypes::gtValue);
    EXPECT_EQ(FStudent->ViewDisplayName(), "Jörg Weiß (8c)");
}

TEST_F(StudentInProjectTest, ACourseWithoutStudentLoadsAndIsLeftOutOfTheStudentsCourses) {
    auto* Orphan = static_cast<TCourse*>(FProject->Courses()->Add(TCourse::StaticDataClass()));
    Orphan->AlbatrosId().SetAsInt(1);
    FStudent->AlbatrosId().SetAsInt(4711);
    auto* Course = static_cast<TCourse*>(FProject->Courses()->Add(TCourse::StaticDataClass()));
    Course->AlbatrosId().SetAsInt(2);
    Course->SetStudent(FStudent);

    auto Copy = KestrelMakeOwned<TMyAlbatrosProject>();
    ModelTest::Load(*Copy, ModelTest::Save(*FProject, TKestrelDataStorageFormat::dsfBinary),
                    TKestrelDataStorageFormat::dsfBinary);
    // The orphan was added first, so it is item 0 of the copy. Its name must cope with the missing
    // student and comes out empty.
    EXPECT_EQ(Copy->Courses()->Item(0)->Student(), nullptr);
    EXPECT_EQ(Copy->Courses()->Item(0)->Name(), "");
    // 4711 is the student's number, not a course's. The result is owned here and, declared after
    // Copy, is freed before it.
    const TKestrelOwned<TCourses> Courses = Copy->CoursesByStudent(QVariant(4711));
    ASSERT_EQ(Courses->Count(), 1);
    EXPECT_EQ(Courses->Item(0)->AlbatrosId().AsInt(), 2);
}
