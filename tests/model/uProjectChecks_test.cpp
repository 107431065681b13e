#include "uProjectChecks.h"

#include "uProjectTestData.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

using namespace ProjectTest;

namespace {

struct TCheckCase {
    const char* Name;
    std::function<void(TMyAlbatrosProject&)> Change;
    QStringList Expected;
};

// The sample file is clean; each case breaks one thing and names the line it must give.
const TCheckCase CheckCases[] = {
    {"Clean", [](TMyAlbatrosProject&) {}, {}},
    {"GradeOfACourseNotInTheCatalog",
     [](TMyAlbatrosProject& P) { P.Courses()->Item(1)->ZusatzNote9Id().SetAsInt(7); },
     {"Kurs 2 (M): Die Note ZusatzNote9Id = 7 ist nicht im Notenkatalog."}},
    {"GradeOfAStudentNotInTheCatalog",
     [](TMyAlbatrosProject& P) { P.Students()->Item(1)->VerhaltenGradeId().SetAsInt(5); },
     {QString::fromUtf8(
         "Schüler 101 (Ole Müßig): Die Note VerhaltenGradeId = 5 ist nicht im Notenkatalog.")}},
    {"TokenNotInItsCatalog",
     [](TMyAlbatrosProject& P) { P.Students()->Item(0)->SetAbschluss2("RSA"); },
     {QString::fromUtf8(
         "Schüler 100 (Anna Müßig): Abschluss2 \"RSA\" ist nicht im Katalog \"Abschluesse\".")}},
    {"TokenInItsCatalog", [](TMyAlbatrosProject& P) { P.Courses()->Item(0)->SetFachstatus("B"); }, {}},
    {"CourseWithoutStudent",
     [](TMyAlbatrosProject& P) { P.Courses()->Item(2)->SetStudent(nullptr); },
     {QString::fromUtf8("Kurs 3 (D): Der Schüler ist nicht in der Schülerliste.")}},
    {"CourseNumberTwiceIsOneFinding",
     [](TMyAlbatrosProject& P) {
         P.Courses()->Item(1)->AlbatrosId().SetAsInt(1);
         P.Courses()->Item(2)->AlbatrosId().SetAsInt(1);
     },
     {"Die Kursnummer 1 ist mehrfach vergeben."}},
    {"NameWithPlaceholdersStaysAsTyped",
     [](TMyAlbatrosProject& P) {
         P.Students()->Item(0)->SetVorname("%s %d %1");
         P.Students()->Item(0)->SetEmpfehlung("Gym");
         P.Students()->Item(0)->MitarbeitGradeId().SetAsInt(9);
     },
     {QString::fromUtf8(
          "Schüler 100 (%s %d %1 Müßig): Die Note MitarbeitGradeId = 9 ist nicht im Notenkatalog."),
      QString::fromUtf8(
          "Schüler 100 (%s %d %1 Müßig): Empfehlung \"Gym\" ist nicht im Katalog \"Empfehlungen\".")}},
};

void PrintTo(const TCheckCase& Case, std::ostream* Os) {
    *Os << Case.Name;
}

class ProjectChecksTest : public ::testing::TestWithParam<TCheckCase> {};

TEST_P(ProjectChecksTest, GivesTheLinesOfItsFindings) {
    TProject Project = MakeProject();
    GetParam().Change(*Project);
    EXPECT_EQ(CheckProject(*Project), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProjectChecksTest, ::testing::ValuesIn(CheckCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ProjectChecks, BytesAfterTheDataAreTheLastFinding) {
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("aufgefuellt.qvb7"));
    MakeProject()->SaveFile(Name);
    WriteBytes(Name, FileBytes(Name) + QByteArray(5, '\0'));
    TProject Project = KestrelMakeOwned<TMyAlbatrosProject>();
    Project->LoadFile(Name);
    Project->Courses()->Item(0)->SetStudent(nullptr);
    EXPECT_EQ(CheckProject(*Project),
              (QStringList{QString::fromUtf8("Kurs 1 (D): Der Schüler ist nicht in der Schülerliste."),
                           "Nach dem Ende der Daten folgen 5 weitere Bytes; sie werden nicht gelesen."}));
}

}  // namespace
