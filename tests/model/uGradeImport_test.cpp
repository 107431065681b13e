/*
 * Checks the import of grades from spreadsheets, from reading a file to taking its writes back.
 * The fixture exports and saves one sample project; its tests alter copies of the export, plan
 * their import against the unchanged project and compare the applied result with the saved file
 * read again. The rule tests build small sheets in memory instead and check which rows become
 * changes, conflicts or refusals. Planning and applying are separate steps: PlanImport yields
 * items, ImportWrites picks the ones to write, and ApplyImportWrites carries them out or takes
 * them back.
 */
#include "uGradeImport.h"

#include "KestrelDateTime.h"
#include "uCatalogs.h"
#include "uClasses.h"
#include "uColumns.h"
#include "uCourses.h"
#include "uExportTables.h"
#include "uMyAlbatrosError.h"
#include "uOptions.h"
#include "uProjectDiff.h"
#include "uProjectTestData.h"
#include "uSampleData.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using namespace ProjectTest;
using TStatus = TImportChange::TStatus;

// A cell to set in a copy of the export: its sheet's line and column (from 1) and its new value.
struct TEdit {
    int Row;
    int Column;
    QVariant Value;
};

// A whole school's file, its subject lists as the program exports them, and the same file read again
// to compare with after an import.
class GradeImport : public ::testing::Test {
protected:
    // The export and the saved file are both made from the same untouched project. Anything
    // changed between the two would show up later as a difference that no edit explains.
    void SetUp() override {
        FProject = KestrelMakeOwned<TMyAlbatrosProject>();
        GenerateSampleData(*FProject, 60, 11);
        FExport = FDir.filePath(QStringLiteral("faecher.xlsx"));
        WriteExportFile(SubjectExportTables(*FProject), FExport, TExportFormat::efXlsx);
        FSaved = FDir.filePath(QStringLiteral("schule.qvb7"));
        FProject->SaveFile(FSaved);
        // Held no longer, so that it can be read again beside the project.
        FProject->CloseFile();
    }

    // FProject is not saved again after SetUp, so this gives the state before any import, in a
    // project of its own that can be compared with FProject while that one is changed.
    TProject Reloaded() const {
        TProject Project = KestrelMakeOwned<TMyAlbatrosProject>();
        Project->SetFileName(FSaved);
        Project->LoadFile(QString(), TProjectOpenAccess::poaReadOnly);
        return Project;
    }

    // Follows the whole path of an import except the writing: read the book, choose its sheets,
    // take their common captions, map these automatically and plan. The sheets are handed on as
    // pointers, so Book has to stay alive until PlanImport has returned.
    TImportPlan Plan(const QString& FileName) const {
        const TSpreadsheet Book = ReadSpreadsheetFile(FileName);
        const QList<const TSpreadsheetSheet*> Sheets = ImportSheets(Book, QString(), FileName);
        const QStringList Captions = ImportCaptions(Sheets, FileName);
        return PlanImport(*FProject, Sheets, Captions, AutomaticImportMapping(*FProject, Captions));
    }

    // The first sheet of the export as read.
    TSpreadsheetSheet FirstSheet() const { return ReadSpreadsheetFile(FExport).Sheets.first(); }
    // Counts from 1 as spreadsheets do, while indexOf counts from 0. A missing caption gives -1 +
    // 1 = 0, which is no column of a sheet.
    int ColumnOf(const QString& Caption) const {
        return static_cast<int>(FindImportHeader(FirstSheet()).Captions.indexOf(Caption)) + 1;
    }

    // The token of the catalog's grades of that type other than Not.
    QString TokenOf(TGradeTypes Type, const QString& Not = QString()) const {
        const TGrades& Grades = *FProject->Noten();
        // Takes the first match in the catalog's order. If the first grade of the type is the
        // excluded one, the next with another token is returned; without any match the result is
        // an empty string.
        for (int I = 0; I < Grades.Count(); ++I) {
            if (Grades.Item(I)->GradeType() == Type && Grades.Item(I)->Token() != Not) {
                return Grades.Item(I)->Token();
            }
        }
        return QString();
    }

    // Three grades and one text of students graded by marks, and one token no catalog knows.
    std::vector<TEdit> FourEditsAndARefusal() const {
        // Rows and columns are looked up in the export itself rather than fixed, so the edits
        // still hit the right cells when the sample data or the column order changes.
        const TSpreadsheetSheet Sheet = FirstSheet();
        const int Kind = ColumnOf(QStringLiteral("Beurteilungsart"));
        // The export heads a column with its Customname, so the field's internal name has to be
        // translated before the caption can be found.
        const int Note1 =
            ColumnOf(FProject->Options()->Columns()->Find(QStringLiteral("Note1"))->Customname());
        const int Note2 =
            ColumnOf(FProject->Options()->Columns()->Find(QStringLiteral("Note2"))->Customname());
        const int Text =
            ColumnOf(FProject->Options()->Columns()->Find(QStringLiteral("Beurteilung"))->Customname());
        std::vector<int> MarkRows;
        for (const TSpreadsheetRow& Row : Sheet.Rows) {
            // Kind counts from 1 but the list of cells from 0. value() yields an empty variant for
            // a row that ends before this column, so short rows simply do not match.
            if (Row.Cells.value(Kind - 1).toString() == u"Noten") {
                MarkRows.push_back(Row.Number);
            }
        }
        // The edits below use MarkRows[0] to MarkRows[3], so four such rows are needed. An ASSERT
        // cannot be used here, since it returns without a value.
        EXPECT_GE(MarkRows.size(), 4u);
        // Gives a token that differs from the one now in the cell. Setting the same token again
        // would be no change, and the plan would then lack an item the tests count.
        auto Other = [&](int Row, int Column) {
            for (const TSpreadsheetRow& Each : Sheet.Rows) {
                if (Each.Number == Row) {
                    return TokenOf(TGradeTypes::gtValue, Each.Cells.value(Column - 1).toString());
                }
            }
            return QString();
        };
        // Five edits on four rows: the first row gets both a grade and a text. The text has a line
        // break, which must survive the way through the file. The token to be refused must stay
        // last, because the tests cut it off with Edits.end() - 1.
        const std::vector<TEdit> Edits = {
            {MarkRows[0], Note1, Other(MarkRows[0], Note1)},
            {MarkRows[1], Note1, Other(MarkRows[1], Note1)},
            {MarkRows[2], Note2, Other(MarkRows[2], Note2)},
            {MarkRows[0], Text, QStringLiteral("Arbeitet sorgfältig mit.\nZweite Zeile.")},
            {MarkRows[3], Note2, QStringLiteral("9x")}};
        return Edits;
    }

    // A copy of the export with the edits, written by openpyxl; empty when it is not installed.
    QString EditedByOpenpyxl(const std::vector<TEdit>& Edits) const {
        // With -c, Python puts the arguments after the script into sys.argv from index 1 on: first
        // the export to load, then the target to save. The export itself stays unchanged.
        QString Script = QStringLiteral(
            "import sys, openpyxl\nwb = openpyxl.load_workbook(sys.argv[1])\nws = wb.worksheets[0]\n");
        for (const TEdit& Edit : Edits) {
            // The triple quotes let a value with a line break stand in the script as one Python
            // string. Since each value is quoted, a grade such as 2 is stored in the cell as text,
            // not as a number.
            Script += QStringLiteral("ws.cell(row=%1, column=%2).value = %3\n")
                          .arg(Edit.Row)
                          .arg(Edit.Column)
                          .arg(QStringLiteral("'''%1'''").arg(Edit.Value.toString()));
        }
        Script += QStringLiteral("wb.save(sys.argv[2])\n");
        const QString Target = FDir.filePath(QStringLiteral("bearbeitet.xlsx"));
        // The system's Python is preferred to the first one on the path, which may be another
        // installation with its own set of packages.
        const QString Python = QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
                                   ? QStringLiteral("/usr/bin/python3")
                                   : QStandardPaths::findExecutable(QStringLiteral("python3"));
        QProcess Process;
        Process.start(Python, {QStringLiteral("-c"), Script, FExport, Target});
        // A failed import of openpyxl ends Python with a nonzero exit code, and a Python that
        // cannot be started or takes over a minute makes waitForFinished return false. Each case
        // gives the empty name on which the callers skip their test.
        return Process.waitForFinished(60000) && Process.exitCode() == 0 ? Target : QString();
    }

    // The file converted by LibreOffice with the filter; empty without LibreOffice.
    QString ConvertedBySoffice(const QString& Source, const QString& Filter, const QString& Name) const {
        const QString Soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (Soffice.isEmpty()) {
            return QString();
        }
        // Each conversion needs a directory of its own, because the result is found below as the
        // first file in it. With a shared one, an earlier conversion's file could be returned.
        const QString Out = FDir.filePath(Name);
        QDir().mkpath(Out);
        QProcess Process;
        // A separate user profile inside the temporary directory keeps the conversion apart from
        // the user's own settings and from a LibreOffice that is already running with the usual
        // profile.
        Process.start(Soffice,
                      {QStringLiteral("-env:UserInstallation=file://") + FDir.filePath(QStringLiteral("lo")),
                       QStringLiteral("--headless"), QStringLiteral("--convert-to"), Filter,
                       QStringLiteral("--outdir"), Out, Source});
        if (!Process.waitForFinished(120000) || Process.exitCode() != 0) {
            return QString();
        }
        // LibreOffice chooses the name of the output from the source and the filter, so the
        // directory is listed instead of building the name here. An empty directory counts as a
        // failed conversion even with exit code 0.
        const QStringList Files = QDir(Out).entryList(QDir::Files);
        return Files.isEmpty() ? QString() : QDir(Out).filePath(Files.first());
    }

    // The plan holds exactly the four edits as changes or conflicts and the token as a refusal; applied,
    // the file differs in exactly those four fields, and taken back in none.
    void ExpectFourChanges(const TImportPlan& Plan, const std::vector<TEdit>& Edits) {
        // Five items are the four edits passed in plus the refused token, which is not in Edits
        // and is checked on its own below. ASSERT stops here because the later checks rely on
        // these items.
        ASSERT_EQ(Plan.Items.size(), 5) << Plan.Summary().toStdString();
        for (size_t I = 0; I < Edits.size(); ++I) {
            // The column is not compared. The two edits that share a row are still told apart, as
            // one brings a grade's token and the other a longer text.
            const bool Found = std::any_of(Plan.Items.begin(), Plan.Items.end(), [&](const TImportChange& C) {
                return C.Row == Edits[I].Row && C.NewShown == Edits[I].Value.toString();
            });
            EXPECT_TRUE(Found) << I;
        }
        EXPECT_EQ(Plan.Count(TStatus::Refused), 1);
        const auto Refused = std::find_if(Plan.Items.begin(), Plan.Items.end(), [](const TImportChange& C) {
            return C.Status == TStatus::Refused;
        });
        EXPECT_EQ(Refused->NewShown, u"9x");
        EXPECT_TRUE(Refused->Reason.contains(u"keine zulässige Note")) << Refused->Reason.toStdString();

        // With true, conflicts are written as well. Whether an edited field was empty or filled in
        // the sample data therefore does not matter: all four edits give a write, and the refusal
        // gives none.
        const std::vector<TImportWrite> Writes = ImportWrites(Plan, true);
        ASSERT_EQ(Writes.size(), 4u);
        ApplyImportWrites(Writes);
        const TProject Before = Reloaded();
        const QList<TFieldChange> Changes = CompareProjects(*Before, *FProject);
        EXPECT_EQ(Changes.size(), 4);
        // The second call with true puts the old values back. This also leaves FProject as it was,
        // so a test may call this method several times on the same project.
        ApplyImportWrites(Writes, true);
        EXPECT_TRUE(CompareProjects(*Before, *FProject).isEmpty());
    }

    // Declared first and so destroyed last: the directory with its files is removed only after the
    // project is gone.
    QTemporaryDir FDir;
    TProject FProject;
    QString FExport;
    QString FSaved;
};

TEST_F(GradeImport, TheProgramsOwnExportsImportBackWithoutAChange) {
    // The local constant hides the method of the same name, hence the call through this.
    const TImportPlan Plan = this->Plan(FExport);
    EXPECT_TRUE(Plan.Items.isEmpty())
        << (Plan.Items.isEmpty() ? "" : ImportChangeLine(Plan.Items.first()).toStdString());
    EXPECT_TRUE(Plan.SkippedSheets.isEmpty());
    // The students' lists, one sheet per student named after the student, and each grade type's list.
    const QString ByStudents = FDir.filePath(QStringLiteral("schueler.xlsx"));
    WriteExportFile(StudentExportTables(*FProject), ByStudents, TExportFormat::efXlsx);
    const TImportPlan Students = this->Plan(ByStudents);
    EXPECT_TRUE(Students.Items.isEmpty()) << Students.Summary().toStdString();
    EXPECT_TRUE(Students.SkippedSheets.isEmpty()) << Students.SkippedSheets.join(u',').toStdString();
    // The filter restricts the export to a part of the grades, so each file holds fewer rows or
    // columns than the full list. Such a partial list must not be taken as a request to clear what
    // it leaves out.
    for (const int Filter : {0, 1, 2}) {
        const QString Name = FDir.filePath(QStringLiteral("typ%1.xlsx").arg(Filter));
        WriteExportFile(SubjectExportTables(*FProject, Filter), Name, TExportFormat::efXlsx);
        EXPECT_TRUE(this->Plan(Name).Items.isEmpty()) << Filter;
    }
}

TEST_F(GradeImport, AStudentsListFindsItsStudentByTheSheetsName) {
    // Not constant, since one cell is altered in place below before the tables are written.
    QList<TExportTable> Tables = StudentExportTables(*FProject);
    const QString Note1 = FProject->Options()->Columns()->Find(QStringLiteral("Note1"))->Customname();
    // A student past the first, of a class graded by marks or points, with courses.
    TExportTable* Table = nullptr;
    TGradeTypes Type = TGradeTypes::gtValue;
    // Starting at 1 keeps out the first student, whom an import that ignored the sheet's name
    // might hit by chance. Tables and students are paired by index, so this relies on both having
    // the same order; the name is compared again at the end.
    for (int I = 1; I < Tables.size() && Table == nullptr; ++I) {
        const TClass* Class = FProject->Classes()->Find(FProject->Students()->Item(I)->ClassId().Value());
        // The class must use marks or points so that a token other than the present one can be
        // chosen from its own grade type. The table needs the Note1 column and at least one row to
        // hold it.
        if (Class != nullptr && Class->GradeType() != TGradeTypes::gtFill &&
            Tables[I].Headers.contains(Note1) && !Tables[I].Rows.isEmpty()) {
            Table = &Tables[I];
            Type = Class->GradeType();
        }
    }
    ASSERT_NE(Table, nullptr);
    // A reference into Tables: assigning to it changes what WriteExportFile writes.
    QVariant& Cell = Table->Rows[0][Table->Headers.indexOf(Note1)];
    // The cell's exported value may differ from what a reader sees, so it is first turned into its
    // shown form. Only that can be compared with the catalog's tokens to find a different one.
    const QString Token = TokenOf(Type, ExportShownCell(Cell.toString()).toString());
    Cell = Token;
    const QString Name = FDir.filePath(QStringLiteral("schueler.xlsx"));
    WriteExportFile(Tables, Name, TExportFormat::efXlsx);
    const TImportPlan Plan = this->Plan(Name);
    // One item for the whole book also shows that the other students' sheets were matched without
    // a difference.
    ASSERT_EQ(Plan.Items.size(), 1) << Plan.Summary().toStdString();
    EXPECT_EQ(Plan.Items.first().StudentName, Table->Name);
    EXPECT_EQ(Plan.Items.first().NewShown, Token);
    // Change and conflict are both right here, depending on whether the sample data had filled the
    // field.
    EXPECT_NE(Plan.Items.first().Status, TStatus::Refused) << Plan.Items.first().Reason.toStdString();
}

TEST_F(GradeImport, TheExportsCaptionsMapThemselves) {
    const QStringList Captions = FindImportHeader(FirstSheet()).Captions;
    const TImportMapping Mapping = AutomaticImportMapping(*FProject, Captions);
    using TKind = TImportTarget::TKind;
    EXPECT_EQ(Mapping.value(Captions.indexOf(u"Nachname")).Kind, TKind::Nachname);
    EXPECT_EQ(Mapping.value(Captions.indexOf(u"Klasse")).Kind, TKind::Klasse);
    EXPECT_EQ(Mapping.value(Captions.indexOf(u"Fach")).Kind, TKind::Fach);
    EXPECT_EQ(Mapping.value(Captions.indexOf(u"Beurteilungsart")).Kind, TKind::Ignore);
    const QString Note1 = FProject->Options()->Columns()->Find(QStringLiteral("Note1"))->Customname();
    // A field target carries the internal name Note1, although the caption it was found by is the
    // column's own name.
    EXPECT_EQ(Mapping.value(Captions.indexOf(Note1)), (TImportTarget{TKind::Field, QStringLiteral("Note1")}));
    // The mapping as text and back, and a teacher's own on top of it.
    EXPECT_EQ(ParseImportMapping(ImportMappingText(Captions, Mapping), Captions, {}), Mapping);
    // Only the two named captions are replaced on top of Mapping. The lower-case fach shows that
    // captions are matched regardless of case.
    const TImportMapping Own = ParseImportMapping(
        QStringLiteral("fach=kurs;") + Note1 + QStringLiteral("=ignorieren"), Captions, Mapping);
    EXPECT_EQ(Own.value(Captions.indexOf(u"Fach")).Kind, TKind::Kurs);
    EXPECT_EQ(Own.value(Captions.indexOf(Note1)).Kind, TKind::Ignore);
    // In turn an unknown target, a caption the sheet does not have, and an entry without an equals
    // sign. Each must throw instead of being passed over.
    for (const QString& Wrong :
         {QStringLiteral("Fach=unbekannt"), QStringLiteral("Fehlt=note1"), QStringLiteral("Fach")}) {
        EXPECT_THROW(ParseImportMapping(Wrong, Captions, Mapping), EMyAlbatrosError) << Wrong.toStdString();
    }
}

TEST_F(GradeImport, ACopyEditedByOpenpyxlImportsExactlyItsChanges) {
    const std::vector<TEdit> Edits = FourEditsAndARefusal();
    const QString Edited = EditedByOpenpyxl(Edits);
    if (Edited.isEmpty()) {
        GTEST_SKIP() << "python3-openpyxl is not installed";
    }
    // The last edit, the token 9x, is left out because the method expects it as the single
    // refusal.
    ExpectFourChanges(Plan(Edited), {Edits.begin(), Edits.end() - 1});
}

TEST_F(GradeImport, CopiesSavedByLibreOfficeAsXlsxAndCsvImportExactlyTheirChanges) {
    const std::vector<TEdit> Edits = FourEditsAndARefusal();
    const QString Edited = EditedByOpenpyxl(Edits);
    if (Edited.isEmpty()) {
        GTEST_SKIP() << "python3-openpyxl is not installed";
    }
    // Semicolons, double quotes; Windows-1252 (1) and UTF-8 (76).
    const QStringList Filters = {QStringLiteral("xlsx:Calc MS Excel 2007 XML"),
                                 QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,1,1"),
                                 QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1")};
    for (qsizetype I = 0; I < Filters.size(); ++I) {
        // The directories are lo0, lo1 and lo2, distinct from lo, which holds the profile shared
        // by the three runs.
        const QString Converted = ConvertedBySoffice(Edited, Filters[I], QStringLiteral("lo%1").arg(I));
        if (Converted.isEmpty()) {
            GTEST_SKIP() << "LibreOffice (soffice) is not installed or failed";
        }
        SCOPED_TRACE(Filters[I].toStdString());
        // The same project serves for each format, which works because the changes are taken back
        // at the end of every round.
        ExpectFourChanges(Plan(Converted), {Edits.begin(), Edits.end() - 1});
    }
}

// A sheet of the export's layout, built cell by cell.
TSpreadsheetSheet SheetOf(const QStringList& Captions, const std::vector<QVariantList>& Rows) {
    TSpreadsheetSheet Sheet{QStringLiteral("Blatt"), {}};
    // The captions are row 1, so Rows[0] becomes row 2. The row numbers expected by the tests
    // count in the same way.
    Sheet.Rows.push_back({1, QVariantList(Captions.begin(), Captions.end())});
    for (size_t I = 0; I < Rows.size(); ++I) {
        Sheet.Rows.push_back({static_cast<int>(I) + 2, Rows[I]});
    }
    return Sheet;
}

TEST(GradeImportRules, RefusesWhatCannotBeAppliedAndKeepsFilledFieldsAsConflicts) {
    TProject Project = MakeProject();
    // The catalog does know 15, but as points. Row 4 is thus refused because the grade is of the
    // wrong kind for the student, not because the token is unknown.
    Project->Noten()->AddNote(9, QStringLiteral("15"), QStringLiteral("Punkte"), 15.0f,
                              TGradeTypes::gtPoints);
    TStudent* Anna = Project->Students()->Item(0);
    TStudent* Ole = Project->Students()->Item(1);
    // With one surname for both, a row needs the first name as well to point to a single student;
    // row 5 leaves it out and must be refused as ambiguous.
    Anna->SetNachname(QStringLiteral("Beispiel"));
    Ole->SetNachname(QStringLiteral("Beispiel"));
    Anna->ClassId().SetAsInt(7);
    Ole->ClassId().SetAsInt(7);
    Project->Options()->Columns()->AddColumn(QStringLiteral("Note2"), QStringLiteral("Note 2"), false, true,
                                             true, {});
    const QStringList Captions = {QStringLiteral("Nachname"), QStringLiteral("Vorname"),
                                  QStringLiteral("Fach"), QStringLiteral("Note 1"), QStringLiteral("Note 2")};
    // Nine rows, numbered 2 to 10, give eight items, as the last has no grade and asks for
    // nothing. Row 2 has the surname in lower case and the grade as the number 1.0, and is still
    // understood. Row 9 names the same student, subject and field as row 3. Most rows end before
    // Note 2, which then counts as empty.
    const TSpreadsheetSheet Sheet = SheetOf(
        Captions,
        {
            {QStringLiteral("beispiel"), QStringLiteral("Anna"), QStringLiteral("D"),
             1.0},  // filled: conflict
            {QStringLiteral("Beispiel"), QStringLiteral("Anna"), QStringLiteral("M"), QStringLiteral("2+")},
            {QStringLiteral("Beispiel"), QStringLiteral("Ole"), QStringLiteral("D"), QStringLiteral("15")},
            {QStringLiteral("Beispiel"), QVariant(), QStringLiteral("D"), QStringLiteral("1")},
            {QStringLiteral("Niemand"), QVariant(), QStringLiteral("D"), QStringLiteral("1")},
            {QStringLiteral("Beispiel"), QStringLiteral("Ole"), QStringLiteral("Ku"), QStringLiteral("1")},
            {QStringLiteral("Beispiel"), QStringLiteral("Ole"), QStringLiteral("D"), QVariant(),
             QStringLiteral("1")},
            {QStringLiteral("Beispiel"), QStringLiteral("Anna"), QStringLiteral("M"), QStringLiteral("1")},
            {QStringLiteral("Beispiel"), QStringLiteral("Ole"), QStringLiteral("D"), QVariant()},  // nothing
        });
    const TImportPlan Plan =
        PlanImport(*Project, {&Sheet}, Captions, AutomaticImportMapping(*Project, Captions));
    // Says is a fragment of the reason, so the wording around it may change.
    struct TExpected {
        int Row;
        TStatus Status;
        const char* Says;
    };
    const TExpected Expected[] = {
        {2, TStatus::Conflict, ""},
        {3, TStatus::Change, ""},
        {4, TStatus::Refused, "keine zulässige Note"},
        {5, TStatus::Refused, "Mehrere Schüler"},
        {6, TStatus::Refused, "Kein Schüler"},
        {7, TStatus::Refused, "keinen Kurs im Fach \"Ku\""},
        {8, TStatus::Refused, "nicht bearbeitet werden"},
        {9, TStatus::Refused, "Eine frühere Zeile"},
    };
    // The loop below indexes both lists together, so they must be equally long and the items must
    // come in the order of the rows.
    ASSERT_EQ(Plan.Items.size(), std::size(Expected)) << Plan.Summary().toStdString();
    for (size_t I = 0; I < std::size(Expected); ++I) {
        const TImportChange& Item = Plan.Items[static_cast<qsizetype>(I)];
        EXPECT_EQ(Item.Row, Expected[I].Row) << I;
        EXPECT_EQ(Item.Status, Expected[I].Status) << I << " " << ImportChangeLine(Item).toStdString();
        EXPECT_TRUE(Item.Reason.contains(QString::fromUtf8(Expected[I].Says))) << Item.Reason.toStdString();
    }
    // Without overwriting, the conflict keeps its value; with it, it takes the sheet's.
    EXPECT_EQ(ImportWrites(Plan, false).size(), 1u);
    const std::vector<TImportWrite> Writes = ImportWrites(Plan, true);
    ASSERT_EQ(Writes.size(), 2u);
    ApplyImportWrites(Writes);
    // The first course goes from 2 to 1, the empty second one gets 2, and the third, named only in
    // refused rows, keeps -1.
    EXPECT_EQ(Project->Courses()->Item(0)->Note1Id().AsInt(), 1);
    EXPECT_EQ(Project->Courses()->Item(1)->Note1Id().AsInt(), 2);
    EXPECT_EQ(Project->Courses()->Item(2)->Note1Id().AsInt(), -1);
    ApplyImportWrites(Writes, true);
    EXPECT_EQ(Project->Courses()->Item(0)->Note1Id().AsInt(), 2);
    // Taking back must restore the empty state itself, not merely some number that stands for no
    // grade.
    EXPECT_TRUE(Project->Courses()->Item(1)->Note1Id().IsNull());
}

// Each filled fact must fit: an ID, a personnel number, a birth date as a date or as German text, a class.
TEST(GradeImportRules, StudentsAreFoundByEveryFilledFact) {
    TProject Project = MakeProject();
    TStudent* Anna = Project->Students()->Item(0);
    TStudent* Ole = Project->Students()->Item(1);
    Anna->SetPersonalnummer(QStringLiteral("P-17"));
    double Date = 0;
    ASSERT_TRUE(KestrelTryEncodeDate(2012, 3, 9, Date));
    Anna->Geburtsdatum().SetAsDateTime(Date);
    ASSERT_TRUE(KestrelTryEncodeDate(2011, 5, 1, Date));
    Ole->Geburtsdatum().SetAsDateTime(Date);
    // Only Anna is put into a class here, so a row that names 7A can fit her alone.
    Anna->ClassId().SetAsInt(7);
    const QStringList Captions = {QStringLiteral("ID"),           QStringLiteral("Personalnr"),
                                  QStringLiteral("Geburtsdatum"), QStringLiteral("Klasse"),
                                  QStringLiteral("Fach"),         QStringLiteral("Note 1")};
    // The explicit entries for ID and Personalnr are laid over the automatic mapping, which still
    // supplies the targets of the other four captions.
    const TImportMapping Mapping = ParseImportMapping(QStringLiteral("ID=id;Personalnr=personalnr"), Captions,
                                                      AutomaticImportMapping(*Project, Captions));
    // Facts fills the first four captions; the subject and the grade are appended in the loop to
    // make a full row of six.
    struct TCase {
        QVariantList Facts;
        const TStudent* Expected;
    };
    // IDs are accepted as a number or as text, and spaces around the personnel number are ignored.
    // The birth date 9.3.2012 fits Anna, yet together with 8b nobody is found, since one
    // contradicting fact is enough. A text in the ID column that is no number finds nobody either,
    // rather than being skipped as if it were empty.
    const TCase Cases[] = {
        {{101.0, QVariant(), QVariant(), QVariant()}, Ole},
        {{QStringLiteral("100"), QVariant(), QVariant(), QVariant()}, Anna},
        {{QVariant(), QStringLiteral(" P-17 "), QVariant(), QVariant()}, Anna},
        {{QVariant(), QVariant(), QDate(2011, 5, 1), QVariant()}, Ole},
        {{QVariant(), QVariant(), QStringLiteral("9.3.2012"), QStringLiteral("7A")}, Anna},
        {{QVariant(), QVariant(), QStringLiteral("9.3.2012"), QStringLiteral("8b")}, nullptr},
        {{102.0, QVariant(), QVariant(), QVariant()}, nullptr},
        {{QStringLiteral("Anna"), QVariant(), QVariant(), QVariant()}, nullptr},
    };
    for (const TCase& Case : Cases) {
        const TSpreadsheetSheet Sheet =
            SheetOf(Captions, {Case.Facts + QVariantList{QStringLiteral("D"), QStringLiteral("1")}});
        const TImportPlan Plan = PlanImport(*Project, {&Sheet}, Captions, Mapping);
        // A row without a matching student still gives an item, a refused one whose Student is
        // null.
        ASSERT_EQ(Plan.Items.size(), 1);
        const TImportChange& Item = Plan.Items.first();
        EXPECT_EQ(Item.Student, Case.Expected) << ImportChangeLine(Item).toStdString();
        EXPECT_EQ(Item.Status == TStatus::Refused, Case.Expected == nullptr)
            << ImportChangeLine(Item).toStdString();
    }
}

TEST(GradeImportRules, AMappingWithoutStudentSubjectOrFieldIsRefused) {
    TProject Project = MakeProject();
    for (const QStringList& Captions : {QStringList{QStringLiteral("Fach"), QStringLiteral("Note 1")},
                                        QStringList{QStringLiteral("Nachname"), QStringLiteral("Note 1")},
                                        QStringList{QStringLiteral("Nachname"), QStringLiteral("Fach")}}) {
        // The sheet has no rows below its captions, so the exception can only come from the
        // mapping.
        const TSpreadsheetSheet Sheet = SheetOf(Captions, {});
        EXPECT_THROW(PlanImport(*Project, {&Sheet}, Captions, AutomaticImportMapping(*Project, Captions)),
                     EMyAlbatrosError)
            << Captions.join(u',').toStdString();
    }
}

}  // namespace
