/*
 * Checks the comparison of two projects field by field. Each TDiffCase changes one copy of the
 * sample project, and the changes found against an untouched copy are turned into lines and
 * compared with the expected ones, order included. ProjectDiffTest runs each case twice, once in
 * memory and once with the two sides saved and loaded as different file kinds. A last test looks
 * at the parts of a single change before they are joined into a line.
 */
#include "uProjectDiff.h"

#include "uProjectTestData.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

using namespace ProjectTest;

namespace {

// Change is applied to the new side only, so the expected lines read from the sample value to the
// changed one.
struct TDiffCase {
    const char* Name;
    std::function<void(TMyAlbatrosProject&)> Change;
    QStringList Expected;
};

QString Utf8(const char* Text) {
    return QString::fromUtf8(Text);
}

// Each case changes a copy of the small file and names the lines the comparison must give.
const TDiffCase DiffCases[] = {
    {"Unchanged", [](TMyAlbatrosProject&) {}, {}},
    {"GradeOfACourse",
     [](TMyAlbatrosProject& P) { P.Courses()->Item(0)->Note1Id().SetAsInt(1); },
     {Utf8("Anna Müßig · D · Note 1: 2+ → 1")}},
    {"GradeTheCatalogDoesNotKnowShowsItsNumber",
     [](TMyAlbatrosProject& P) { P.Courses()->Item(0)->Note1Id().SetAsInt(7); },
     {Utf8("Anna Müßig · D · Note 1: 2+ → 7")}},
    {"NumberOfACourse",
     [](TMyAlbatrosProject& P) { P.Courses()->Item(1)->Faktor().SetValue(1.5); },
     {Utf8("Anna Müßig · M · Faktor: (leer) → 1,5")}},
    {"TextOfACourse",
     [](TMyAlbatrosProject& P) { P.Courses()->Item(2)->SetMerkmal(QStringLiteral("%s %1")); },
     {Utf8("Ole Müßig · D · merkmal: (leer) → %s %1")}},
    {"CertificateFields",
     [](TMyAlbatrosProject& P) {
         // The four fields are set in the reverse of the expected order, so the lines must follow
         // the comparison's own order of fields.
         TStudent* Anna = P.Students()->Item(0);
         Anna->Fehltage().SetAsInt(3);
         Anna->VerhaltenGradeId().SetAsInt(2);
         // Days since 30 December 1899, so 45000 is 15 March 2023, the date in the expected line.
         Anna->Zeugnisdatum().SetAsDateTime(45000.0);
         Anna->SetVersetzt(QStringLiteral("J"));
     },
     {Utf8("Anna Müßig · Versetzt: (leer) → J"), Utf8("Anna Müßig · Zeugnisdatum: (leer) → 15.03.2023"),
      Utf8("Anna Müßig · Verhalten: (leer) → 2+"), Utf8("Anna Müßig · Fehltage: (leer) → 3")}},
    {"CommentAdded",
     [](TMyAlbatrosProject& P) {
         // The line shows the number, then both parts of the text joined by a blank: "2: sehr
         // engagiert".
         P.Students()->Item(1)->AddCertificateComment(2, QStringLiteral("sehr"), QStringLiteral("engagiert"));
     },
     {Utf8("Ole Müßig · Zeugnisbemerkung: (leer) → 2: sehr engagiert")}},
    {"StudentAndCourseAdded",
     [](TMyAlbatrosProject& P) {
         // AddStudent returns the new student, who is handed straight to the course. Both get a
         // line of their own.
         AddCourse(P, AddStudent(P, 102, QStringLiteral("Mia")), 4, 31, QStringLiteral("M"));
     },
     {Utf8("Mia Müßig · Schüler: fehlt → vorhanden"), Utf8("Mia Müßig · M · Kurs: fehlt → vorhanden")}},
    {"StudentAndCourseRemoved",
     [](TMyAlbatrosProject& P) {
         // The course goes first, so no course is left that refers to a deleted student.
         P.Courses()->Delete(2);
         P.Students()->Delete(1);
     },
     {Utf8("Ole Müßig · Schüler: vorhanden → fehlt"), Utf8("Ole Müßig · D · Kurs: vorhanden → fehlt")}},
    {"CourseWithoutStudent",
     [](TMyAlbatrosProject& P) {
         // The course must still be matched with its old counterpart. Losing the student gives no
         // line itself; only the grade is listed, with "(ohne Schüler)" in place of the name.
         P.Courses()->Item(2)->SetStudent(nullptr);
         P.Courses()->Item(2)->Note1Id().SetAsInt(1);
     },
     {Utf8("(ohne Schüler) · D · Note 1: (leer) → 1")}},
};

void PrintTo(const TDiffCase& Case, std::ostream* Os) {
    *Os << Case.Name;
}

QStringList Lines(const QList<TFieldChange>& Changes) {
    QStringList Result;
    for (const TFieldChange& Change : Changes) {
        Result << FieldChangeLine(Change);
    }
    return Result;
}

class ProjectDiffTest : public ::testing::TestWithParam<TDiffCase> {};

TEST_P(ProjectDiffTest, ListsExactlyTheChangedFields) {
    // Two separate calls must give equal projects, which the "Unchanged" case proves by expecting
    // no line.
    const TProject Old = MakeProject();
    TProject New = MakeProject();
    GetParam().Change(*New);
    EXPECT_EQ(Lines(CompareProjects(*Old, *New)), GetParam().Expected);
}

// The same changes, read back from files of two different kinds.
TEST_P(ProjectDiffTest, ListsTheSameAcrossFileKinds) {
    QTemporaryDir Dir;
    const QString OldName = Dir.filePath(QStringLiteral("alt.qvb7"));
    // The other extension makes the new side an encrypted XML file while the old one is binary. A
    // value that one kind stores less exactly than the other would show up as an additional
    // change.
    const QString NewName = Dir.filePath(QStringLiteral("neu.qvbx"));
    MakeProject()->SaveFile(OldName);
    TProject Changed = MakeProject();
    GetParam().Change(*Changed);
    Changed->SaveFile(NewName);
    TProject Old = KestrelMakeOwned<TMyAlbatrosProject>();
    Old->LoadFile(OldName);
    TProject New = KestrelMakeOwned<TMyAlbatrosProject>();
    New->LoadFile(NewName);
    EXPECT_EQ(Lines(CompareProjects(*Old, *New)), GetParam().Expected);
    // A loaded project compared with itself must give no change.
    EXPECT_EQ(CompareProjects(*New, *New).size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProjectDiffTest, ::testing::ValuesIn(DiffCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ProjectDiff, AChangeKeepsItsPartsApart) {
    const TProject Old = MakeProject();
    TProject New = MakeProject();
    New->Courses()->Item(0)->Note1Id().SetNull();
    const QList<TFieldChange> Changes = CompareProjects(*Old, *New);
    ASSERT_EQ(Changes.size(), 1);
    // An empty grade is an empty string in the change itself; the "(leer)" of the cases above only
    // appears when the line is built.
    EXPECT_EQ(Changes[0], (TFieldChange{QStringLiteral("Anna Müßig"), QStringLiteral("D"),
                                        QStringLiteral("Note 1"), QStringLiteral("2+"), QString()}));
}

}  // namespace
