/*
 * Checks the sample data generator by filling fresh projects from a student count and a seed, then
 * looking at the result in two ways. Repeatability and round trips are judged on saved bytes, so a
 * difference in what a save writes shows up without comparing records one by one. The remaining
 * tests walk the project's lists and count what is there. Each call of the helper builds its own
 * project, so no test depends on what another left behind.
 */
#include "uSampleData.h"

#include "ModelTestStorage.h"
#include "uProject.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

using namespace ModelTest;

namespace {

using TProject = TKestrelOwned<TMyAlbatrosProject>;

TProject Generate(int StudentCount, uint32_t Seed) {
    TProject Project = KestrelMakeOwned<TMyAlbatrosProject>();
    GenerateSampleData(*Project, StudentCount, Seed);
    return Project;
}

// The binary form with the options record's identifier blanked: the project makes that record itself,
// with an identifier of its own; every other identifier comes from the seed.
QByteArray StableBytes(const TProject& Project) {
    // Rendered through the test byte writer so that it can be searched for in the saved stream.
    const QByteArray OptionsId = TBytes().Id(Project->Options()->ID()).Bytes();
    QByteArray Bytes = Save(*Project, TKestrelDataStorageFormat::dsfBinary);
    // With no match the replacement below would do nothing and two equal runs would differ; a
    // second match would mean the identifier is also written elsewhere.
    EXPECT_EQ(Bytes.count(OptionsId), 1);
    return Bytes.replace(OptionsId, QByteArray(16, '\0'));
}

int NullGrades(const TCourses& Courses) {
    int Count = 0;
    for (int Index = 0; Index < Courses.Count(); ++Index) {
        Count += Courses.Item(Index)->Note1Id().IsNull() ? 1 : 0;
    }
    return Count;
}

}  // namespace

TEST(GenerateSampleData, TheSameSeedAndCountGiveTheSameBytes) {
    const QByteArray First = StableBytes(Generate(40, 7));
    EXPECT_EQ(StableBytes(Generate(40, 7)), First);
    // Without these two checks a generator that ignored its seed or its count would still pass.
    EXPECT_NE(StableBytes(Generate(40, 8)), First);
    EXPECT_NE(StableBytes(Generate(41, 7)), First);
}

TEST(GenerateSampleData, NoStudentsGiveCatalogsAndLayoutOnly) {
    const TProject Project = Generate(0, 1);
    EXPECT_EQ(Project->Students()->Count(), 0);
    EXPECT_EQ(Project->Courses()->Count(), 0);
    EXPECT_EQ(Project->Classes()->Count(), 3);
    EXPECT_GT(Project->Options()->Columns()->Count(), 0);
}

TEST(GenerateSampleData, AGeneratedFileRoundTripsThroughBothForms) {
    const TProject Project = Generate(60, 3);
    for (const TKestrelDataStorageFormat Format :
         {TKestrelDataStorageFormat::dsfBinary, TKestrelDataStorageFormat::dsfXml}) {
        const QByteArray Bytes = Save(*Project, Format);
        TProject Copy = KestrelMakeOwned<TMyAlbatrosProject>();
        Load(*Copy, Bytes, Format);
        // The copy's options identifier comes from the loaded bytes, so nothing has to be blanked
        // here.
        EXPECT_EQ(Save(*Copy, Format), Bytes);
        // Stops the test on a mismatch, because the last course is fetched by index next and an
        // empty list would give -1.
        ASSERT_EQ(Copy->Courses()->Count(), Project->Courses()->Count());
        // References resolve to the very students of the copy's own list.
        const TCourse* Course = Copy->Courses()->Item(Copy->Courses()->Count() - 1);
        EXPECT_EQ(Course->Student(), Copy->Students()->Find(Course->StudentAlbatrosId()));
    }
}

TEST(GenerateSampleData, TheFileHasEverythingTheViewsShow) {
    const TProject Project = Generate(90, 11);
    ASSERT_EQ(Project->Students()->Count(), 90);

    QSet<int> Kinds;
    for (int Index = 0; Index < Project->Classes()->Count(); ++Index) {
        Kinds.insert(static_cast<int>(Project->Classes()->Item(Index)->GradeType()));
    }
    EXPECT_EQ(Kinds.size(), 3);

    const qsizetype SubjectCount = Project->Courses()->Subjects().size();
    EXPECT_GE(SubjectCount, 8);
    EXPECT_LE(SubjectCount, 15);
    // As many courses as one per student and subject: 720 for 8 subjects, 1350 for 15.
    EXPECT_EQ(Project->Courses()->Count(), 90 * SubjectCount);
    // Together with the next line: some courses lack a first grade, but not all of them.
    EXPECT_GT(NullGrades(*Project->Courses()), 0);
    EXPECT_LT(NullGrades(*Project->Courses()), Project->Courses()->Count());

    // Indexed by the numeric grade type, which therefore has to stay within 0 to 2.
    QSet<QString> GradeTokens[3];
    for (int Index = 0; Index < Project->Noten()->Count(); ++Index) {
        const TGrade* Grade = Project->Noten()->Item(Index);
        GradeTokens[static_cast<int>(Grade->GradeType())].insert(Grade->Token());
    }
    EXPECT_TRUE(GradeTokens[0].contains("2+") && GradeTokens[0].contains("2-") &&
                GradeTokens[0].contains("6"));
    EXPECT_TRUE(GradeTokens[1].contains("0") && GradeTokens[1].contains("15"));
    EXPECT_FALSE(GradeTokens[2].isEmpty());

    int Comments = 0;
    bool Umlauts = false;
    for (int Index = 0; Index < Project->Students()->Count(); ++Index) {
        const TStudent* Student = Project->Students()->Item(Index);
        // Summed over all students, so a single student with comments is enough.
        Comments += Student->CertificateComments().Count();
        Umlauts = Umlauts || Student->Nachname().contains(QRegularExpression(QStringLiteral("[äöüßÄÖÜ]")));
    }
    EXPECT_GT(Comments, 0);
    EXPECT_TRUE(Umlauts);
    EXPECT_GT(Project->CertificateComments()->Count(), 0);
    EXPECT_GT(Project->Zeugnisbeurteilungen()->Count(), 0);

    const TColumns& Columns = *Project->Options()->Columns();
    EXPECT_GT(Columns.GridItems()->Count(), 0);
    EXPECT_GT(Columns.NonGridItems()->Count(), 0);
    EXPECT_TRUE(Project->EditableColumn(QStringLiteral("col_student_course_Note1")));
    EXPECT_FALSE(Project->EditableColumn(QStringLiteral("col_subject_course_Position")));
}
