/*
 * Checks what is reported about inconsistent data in a project. Each TCheckCase gets a fresh
 * sample project, applies its change and compares the complete list of lines from CheckProject,
 * order included. Two further tests cover extra bytes at the end of a loaded file and missing
 * grades, which FindProblems returns as findings with separate parts.
 */
#include "uProjectChecks.h"

#include "uProjectTestData.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

using namespace ProjectTest;

namespace {

// One row of the table. Expected is the whole result, so an additional line fails the case just as
// a missing one does, and an empty list means that the change must not be reported.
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
         // The first course already has number 1, so three courses now share it, yet only one line
         // may come.
         P.Courses()->Item(1)->AlbatrosId().SetAsInt(1);
         P.Courses()->Item(2)->AlbatrosId().SetAsInt(1);
     },
     {"Die Kursnummer 1 ist mehrfach vergeben."}},
    {"GradeOfAnotherKindThanTheClass",
     [](TMyAlbatrosProject& P) {
         // Grade 3 is of the kind gtPoints and does not fit a class graded by "Noten"; the lines
         // show it by its catalog name 12, not by its number 3. Grade 4 of the kind gtFill goes to
         // the second course and gives no line.
         P.Noten()->AddNote(3, QStringLiteral("12"), QStringLiteral("zwölf Punkte"), 12.0f,
                            TGradeTypes::gtPoints);
         P.Noten()->AddNote(4, QStringLiteral("tg"), QStringLiteral("teilgenommen"), -1.0f,
                            TGradeTypes::gtFill);
         // The class is what makes the kind of a grade matter; the next case leaves it out and
         // expects nothing.
         P.Students()->Item(0)->ClassId().SetAsInt(7);
         P.Courses()->Item(0)->Note1Id().SetAsInt(3);
         P.Courses()->Item(1)->Note1Id().SetAsInt(4);
         P.Students()->Item(0)->VerhaltenGradeId().SetAsInt(3);
     },
     {QString::fromUtf8("Schüler 100 (Anna Müßig): Die Note VerhaltenGradeId = 12 passt nicht zur "
                        "Beurteilungsart \"Noten\" der Klasse."),
      QString::fromUtf8(
          "Kurs 1 (D): Die Note Note1Id = 12 passt nicht zur Beurteilungsart \"Noten\" der Klasse.")}},
    {"GradeOfAnyKindWithoutClass",
     [](TMyAlbatrosProject& P) {
         P.Noten()->AddNote(3, QStringLiteral("12"), QStringLiteral("zwölf Punkte"), 12.0f,
                            TGradeTypes::gtPoints);
         // The student of this course has no class here, so there is no kind the grade could
         // contradict.
         P.Courses()->Item(0)->Note1Id().SetAsInt(3);
     },
     {}},
    {"CharactersXmlCannotHold",
     [](TMyAlbatrosProject& P) {
         // XML 1.0 allows no U+0001, not even as a character reference.
         P.Students()->Item(1)->SetNachname(QStringLiteral("M\u0001ller"));
         // Tab, carriage return and line feed are allowed in XML, so only U+FFFF may be reported.
         P.Courses()->Item(0)->SetBeurteilung(QStringLiteral("gut\tund\r\nfleißig\uFFFF"));
         // This character takes two UTF-16 units in a QString. Looking at each unit alone would
         // report a valid text.
         P.Courses()->Item(1)->SetMerkmal(QStringLiteral("\U0001F600 ok"));
     },
     {QString::fromUtf8("Schüler 101 (Ole M\u0001ller): Nachname enthält ein Zeichen, das XML nicht "
                        "aufnehmen kann (U+0001)."),
      QString::fromUtf8(
          "Kurs 1 (D): Beurteilung enthält ein Zeichen, das XML nicht aufnehmen kann (U+FFFF).")}},
    {"NameWithPlaceholdersStaysAsTyped",
     [](TMyAlbatrosProject& P) {
         // A message built by filling placeholders one after another would replace the "%1" inside
         // the name; the expected lines keep it.
         P.Students()->Item(0)->SetVorname("%s %d %1");
         P.Students()->Item(0)->SetEmpfehlung("Gym");
         // Set after the recommendation but expected before it: the order of the lines follows the
         // check, not the order of the changes.
         P.Students()->Item(0)->MitarbeitGradeId().SetAsInt(9);
     },
     {QString::fromUtf8(
          "Schüler 100 (%s %d %1 Müßig): Die Note MitarbeitGradeId = 9 ist nicht im Notenkatalog."),
      QString::fromUtf8(
          "Schüler 100 (%s %d %1 Müßig): Empfehlung \"Gym\" ist nicht im Katalog \"Empfehlungen\".")}},
};

// GoogleTest finds this function through the namespace of TCheckCase and prints the name of a
// failed case instead of its raw bytes.
void PrintTo(const TCheckCase& Case, std::ostream* Os) {
    *Os << Case.Name;
}

class ProjectChecksTest : public ::testing::TestWithParam<TCheckCase> {};

TEST_P(ProjectChecksTest, GivesTheLinesOfItsFindings) {
    TProject Project = MakeProject();
    GetParam().Change(*Project);
    EXPECT_EQ(CheckProject(*Project), GetParam().Expected);
}

// The names become parts of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, ProjectChecksTest, ::testing::ValuesIn(CheckCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ProjectChecks, BytesAfterTheDataAreTheLastFinding) {
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("aufgefuellt.qvb7"));
    // The unnamed project is gone at the end of this statement, so it no longer holds the file
    // when the bytes are changed next.
    MakeProject()->SaveFile(Name);
    WriteBytes(Name, FileBytes(Name) + QByteArray(5, '\0'));
    TProject Project = KestrelMakeOwned<TMyAlbatrosProject>();
    Project->LoadFile(Name);
    // A second problem, so that the test also shows which finding comes last.
    Project->Courses()->Item(0)->SetStudent(nullptr);
    EXPECT_EQ(CheckProject(*Project),
              (QStringList{QString::fromUtf8("Kurs 1 (D): Der Schüler ist nicht in der Schülerliste."),
                           "Nach dem Ende der Daten folgen 5 weitere Bytes; sie werden nicht gelesen."}));
}

TEST(ProjectChecks, MissingGradesOfShownColumnsSayWhereTheyAre) {
    TProject Project = MakeProject();
    // FindProblems also gives the missing grades, which CheckProject leaves out: the same sample
    // project yields no line in the "Clean" case above.
    const QList<TProjectFinding> Findings = FindProblems(*Project);
    // Stops the test before Findings[1] is read from a shorter list.
    ASSERT_EQ(Findings.size(), 2);
    const TCourse& Course = *Project->Courses()->Item(2);
    EXPECT_EQ(Findings[1].Kind, TFindingKind::fkMissingGrade);
    EXPECT_EQ(Findings[1].StudentId.toInt(), 101);
    EXPECT_EQ(Findings[1].StudentName, QString::fromUtf8("Ole Müßig"));
    EXPECT_EQ(Findings[1].CourseId, Course.ID().ToString());
    EXPECT_EQ(Findings[1].Subject, u"D");
    // Field carries the name of the column, "Note1", while the text shows its title, "Note 1".
    EXPECT_EQ(Findings[1].Field, u"Note1");
    EXPECT_EQ(Findings[1].Text, u"Kurs 3 (D): Die Note \"Note 1\" fehlt.");
    // A class graded by texts shows no grade columns; a hidden column asks for nothing.
    Project->Classes()->AddClass(8, QStringLiteral("8t"), TGradeTypes::gtFill);
    // Moves student 101 into the class graded by texts; his finding goes and the other one stays.
    Project->Students()->Item(1)->ClassId().SetAsInt(8);
    EXPECT_EQ(FindProblems(*Project).size(), 1);
    Project->Options()->Columns()->Item(0)->SetVisible(false);
    EXPECT_TRUE(FindProblems(*Project).isEmpty());
}

}  // namespace
