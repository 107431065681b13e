/*
 * Checks the way from a project to an exported file. SubjectExportTables and StudentExportTables
 * turn a project into TExportTable values, WriteExportFile writes these as a workbook or an HTML
 * page, and ReadXlsx and ReadHtml read the file back for ExpectXlsxHolds and ExpectHtmlHolds to
 * compare with the tables. The workbook is compared by cell type and value, the page by display
 * text. Other tests cover the steps in between: recognising numbers in shown texts, choosing the
 * format by extension and making sheet names unique.
 */
#include "uExportTables.h"

#include "../helper/ExportFileReader.h"
#include "uExportHtml.h"
#include "uMyAlbatrosConsts.h"
#include "uMyAlbatrosError.h"
#include "uProjectTestData.h"
#include "uSampleData.h"

#include <gtest/gtest.h>

#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace ExportTest;

namespace {

// The texts that must survive both writers, among the other kinds of cell.
TExportTable MixedTable() {
    // The first column holds what a writer could take for something else: a text that looks like a
    // formula, and one with quotes, markup characters and a CR LF break. The last column is null
    // in both rows, to show that a missing value does not shift or fill a cell.
    return {QStringLiteral("Übersicht"),
            QStringLiteral("Lehrkraft: Jörg Müller & <Co>"),
            {QStringLiteral("Text"), QStringLiteral("Zahl"), QStringLiteral("Faktor"),
             QStringLiteral("Datum"), QStringLiteral("Leer")},
            {{QStringLiteral("=1+1"), 42, 1.5, QDate(2011, 3, 9), QVariant()},
             {QStringLiteral("Äußerst \"gut\" & <fleißig>\r\nzweite Zeile"), -3, 0.25, QDate(1999, 12, 31),
              QVariant()}}};
}

// The folder is a member, so each test writes into one of its own, which QTemporaryDir removes
// with the fixture.
class ExportFiles : public ::testing::Test {
protected:
    QString Path(const QString& Name) const { return FDir.filePath(Name); }

    QTemporaryDir FDir;
};

// The system's folder for temporary files set to Folder for the scope's life, as a user's profile
// sets it.
class TTempFolderScope {
public:
    // The old value is read before the new one is set, as the destructor has nothing else to
    // restore from. A variable that was not set is kept as nullopt and removed again at the end,
    // not left behind as an empty one.
    explicit TTempFolderScope(const QString& Folder) {
        for (TVariable& Variable : FVariables) {
            Variable.Old = Get(Variable.Name);
            Set(Variable.Name, Folder);
        }
    }
    ~TTempFolderScope() {
        for (const TVariable& Variable : FVariables) {
            Set(Variable.Name, Variable.Old);
        }
    }
    // A copy would restore the variables a second time, at the end of its own life.
    TTempFolderScope(const TTempFolderScope&) = delete;
    TTempFolderScope& operator=(const TTempFolderScope&) = delete;

private:
    struct TVariable {
        const char* Name;
        std::optional<QString> Old;
    };
#ifdef _WIN32
    // The system's own calls: the C library's narrow ones pass the code page alone.
    static std::optional<QString> Get(const char* Name) {
        wchar_t Value[MAX_PATH + 1] = {};
        const DWORD Length =
            GetEnvironmentVariableW(QString::fromLatin1(Name).toStdWString().c_str(), Value, MAX_PATH + 1);
        // The call returns 0 for a variable that is not set, and the size it needs when the value
        // does not fit the buffer. In both cases Value holds no usable text.
        return Length == 0 || Length > MAX_PATH ? std::nullopt
                                                : std::optional(QString::fromWCharArray(Value));
    }
    static void Set(const char* Name, const std::optional<QString>& Value) {
        // A null pointer makes the call delete the variable, which is how nullopt is restored.
        SetEnvironmentVariableW(QString::fromLatin1(Name).toStdWString().c_str(),
                                Value ? Value->toStdWString().c_str() : nullptr);
    }
    // Windows asks TMP before TEMP when it looks for the temporary folder; setting both keeps code
    // that reads either one in the same folder.
    TVariable FVariables[2] = {{"TMP", {}}, {"TEMP", {}}};
#else
    static std::optional<QString> Get(const char* Name) {
        return qEnvironmentVariableIsSet(Name) ? std::optional(qEnvironmentVariable(Name)) : std::nullopt;
    }
    static void Set(const char* Name, const std::optional<QString>& Value) {
        if (Value) {
            qputenv(Name, QFile::encodeName(*Value));
        } else {
            qunsetenv(Name);
        }
    }
    // On Unix, QDir::tempPath() takes the folder from TMPDIR.
    TVariable FVariables[1] = {{"TMPDIR", {}}};
#endif
};

// The display text of a cell in an exported file, line breaks as LF.
QString Displayed(const QVariant& Cell) {
    return ExportCellText(Cell).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Cells are addressed by row and column from zero. Row 0 holds the title and row 1 the captions,
// so table row 0 is found in sheet row 2.
void ExpectXlsxHolds(const TXlsxSheet& Sheet, const TExportTable& Table) {
    // A text such as "=1+1" must arrive as a text and not be calculated.
    EXPECT_FALSE(Sheet.HasFormula);
    EXPECT_EQ(Sheet.Cells.value({0, 0}).Text, Table.Title);
    for (qsizetype Column = 0; Column < Table.Headers.size(); ++Column) {
        EXPECT_EQ(Sheet.Cells.value({1, static_cast<int>(Column)}).Text, Table.Headers[Column]);
    }
    for (qsizetype Row = 0; Row < Table.Rows.size(); ++Row) {
        for (qsizetype Column = 0; Column < Table.Rows[Row].size(); ++Column) {
            const QVariant& Expected = Table.Rows[Row][Column];
            const std::pair<int, int> At{static_cast<int>(Row) + 2, static_cast<int>(Column)};
            SCOPED_TRACE(QStringLiteral("%1/%2").arg(At.first).arg(At.second).toStdString());
            // A null must leave no cell at all in the sheet, not one with an empty text.
            if (!Expected.isValid()) {
                EXPECT_FALSE(Sheet.Cells.contains(At));
                continue;
            }
            const TXlsxCell Cell = Sheet.Cells.value(At);
            if (Expected.typeId() == QMetaType::QDate) {
                EXPECT_EQ(Cell.Kind, TXlsxCell::Date);
                EXPECT_EQ(Cell.AsDate(), Expected.toDate());
            } else if (Expected.typeId() == QMetaType::QString) {
                EXPECT_EQ(Cell.Kind, TXlsxCell::String);
                EXPECT_EQ(Cell.Text, Displayed(Expected));
            } else {
                // What is neither date nor text counts as a number: int, double and TExportDecimal
                // all go through ExportNumber, so a TExportDecimal of 3.0 with two decimals is
                // compared as 3.0.
                EXPECT_EQ(Cell.Kind, TXlsxCell::Numeric);
                EXPECT_DOUBLE_EQ(Cell.Number, ExportNumber(Expected));
            }
        }
    }
}

// A page has no cell types, so numbers and dates are compared as they are displayed, 1.5 as "1,5",
// and a null as an empty text.
void ExpectHtmlHolds(const THtmlSection& Section, const TExportTable& Table) {
    EXPECT_EQ(Section.Title, Table.Title);
    EXPECT_EQ(Section.Headers, Table.Headers);
    // The loop below indexes both lists by the same row, so unequal counts have to end the helper
    // here. ASSERT_EQ leaves only this function; the calling test goes on.
    ASSERT_EQ(Section.Rows.size(), Table.Rows.size());
    for (qsizetype Row = 0; Row < Table.Rows.size(); ++Row) {
        QStringList Expected;
        for (const QVariant& Cell : Table.Rows[Row]) {
            Expected << Displayed(Cell);
        }
        EXPECT_EQ(Section.Rows[Row], Expected);
    }
}

}  // namespace

TEST(uExportTables, ShownTextsThatAreGermanNumbersBecomeNumbersWithTheirDecimals) {
    // The decimals are taken from the text as shown: "3,00" keeps two and "2,5" one, while a text
    // without a comma becomes an int. "1.000" stays a text because a dot is not read as a
    // thousands separator, and "1," because no digit follows the comma.
    const struct {
        const char* Shown;
        QVariant Cell;
    } Cases[] = {
        {"2", 2},
        {"15", 15},
        {"0", 0},
        {"3,00", QVariant::fromValue(TExportDecimal{3.0, 2})},
        {"2,5", QVariant::fromValue(TExportDecimal{2.5, 1})},
        {"-1", -1},
        // Grades with a tendency, words and what only looks like a number stay texts.
        {"2+", "2+"},
        {"1-", "1-"},
        {"ab", "ab"},
        {"1.000", "1.000"},
        {"1,", "1,"},
        {"", QVariant()},
    };
    for (const auto& Case : Cases) {
        const QVariant Cell = ExportShownCell(QString::fromUtf8(Case.Shown));
        EXPECT_EQ(Cell, Case.Cell) << Case.Shown;
        // QVariant takes an int and a double of equal value for equal, so the type needs a check
        // of its own.
        EXPECT_EQ(Cell.metaType(), Case.Cell.metaType()) << Case.Shown;
    }
    EXPECT_TRUE(IsExportNumber(QVariant::fromValue(TExportDecimal{3.0, 2})));
    EXPECT_EQ(ExportDecimals(QVariant::fromValue(TExportDecimal{3.0, 2})), 2);
    // A plain double has no fixed number of decimals, which is reported as -1.
    EXPECT_EQ(ExportDecimals(2.5), -1);
}

TEST_F(ExportFiles, XlsxKeepsTextsNumbersAndDatesApartAndFreezesTheCaptions) {
    const QList<TExportTable> Tables{MixedTable()};
    WriteExportFile(Tables, Path("a.xlsx"), TExportFormat::efXlsx);
    const QList<TXlsxSheet> Sheets = ReadXlsx(Path("a.xlsx"));
    ASSERT_EQ(Sheets.size(), 1);
    EXPECT_EQ(Sheets[0].Name, u"Übersicht");
    // Two rows are frozen, title and captions, so the part that scrolls starts at A3.
    EXPECT_EQ(Sheets[0].Pane, u"ySplit=2 topLeftCell=A3 state=frozen");
    ExpectXlsxHolds(Sheets[0], Tables[0]);
    // Wide enough for the longest line of the text column, and no narrower than a date.
    ASSERT_EQ(Sheets[0].Widths.size(), 5);
    // The longest line is the first one of the two-line cell, with 25 characters; "zweite Zeile"
    // has 12. A date such as 09.03.2011 needs 10.
    EXPECT_GE(Sheets[0].Widths[0], QStringLiteral("Äußerst \"gut\" & <fleißig>").size());
    EXPECT_GE(Sheets[0].Widths[3], 10);
}

// A user name outside the system's code page ("Łukasz" on a German Windows) is in the path of his
// temporary folder: the workbook is made there all the same, under a target name of the same kind,
// and nothing of it is left behind.
TEST_F(ExportFiles, XlsxIsMadeInATemporaryFolderOfAnyName) {
    const QString Temp = Path(QStringLiteral("Łukasz Øystein"));
    ASSERT_TRUE(QDir().mkpath(Temp));
    const TTempFolderScope Scope(Temp);
    // Makes sure the redirection took effect, as otherwise the test could pass without touching
    // the folder. Canonical paths are compared because one folder can be reached by different
    // spellings, such as through a symbolic link.
    ASSERT_EQ(QFileInfo(QDir::tempPath()).canonicalFilePath(), QFileInfo(Temp).canonicalFilePath());
    const QString Target = Path(QStringLiteral("Noten Łukasz.xlsx"));
    WriteExportFile({MixedTable()}, Target, TExportFormat::efXlsx);
    const QList<TXlsxSheet> Sheets = ReadXlsx(Target);
    ASSERT_EQ(Sheets.size(), 1);
    ExpectXlsxHolds(Sheets[0], MixedTable());
    EXPECT_TRUE(QDir(Temp).isEmpty())
        << QDir(Temp)
               .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
               .join(u' ')
               .toStdString();
}

TEST_F(ExportFiles, HtmlIsOneWellFormedUtf8PageWithTheSameCells) {
    // The same table twice shows that a page holds several sections; the second one is compared,
    // so the first must have been closed properly.
    const QList<TExportTable> Tables{MixedTable(), MixedTable()};
    WriteExportFile(Tables, Path("a.html"), TExportFormat::efHtml);
    const QByteArray Page = ProjectTest::FileBytes(Path("a.html"));
    EXPECT_TRUE(Page.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(Page.contains("<meta charset=\"utf-8\"/>"));
    // The angle brackets in the cell's text must be escaped, or a browser would read them as a
    // tag.
    EXPECT_FALSE(Page.contains("<fleißig>"));
    const QList<THtmlSection> Sections = ReadHtml(Page);
    ASSERT_EQ(Sections.size(), 2);
    ExpectHtmlHolds(Sections[1], Tables[1]);
}

TEST_F(ExportFiles, AFileThatCannotBeWrittenRaisesNamingIt) {
    for (const char* Name : {"a.xlsx", "a.html"}) {
        // The folder "fehlt" is not created, so neither writer can open its target.
        const QString Missing = Path(QStringLiteral("fehlt/%1").arg(QString::fromLatin1(Name)));
        try {
            WriteExportFile({MixedTable()}, Missing, ExportFormatOf(Missing));
            ADD_FAILURE() << Name;
        } catch (const EMyAlbatrosError& E) {
            // Only the beginning of the message is fixed; the reason after the colon is left open.
            EXPECT_TRUE(E.Message().startsWith(
                QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden: ").arg(Missing)))
                << E.Message().toStdString();
        }
    }
}

// The extension counts without regard to case and a folder in front does not matter. An unknown
// extension raises an error instead of falling back to a format.
TEST(uExportTables, FormatsAreChosenByExtension) {
    EXPECT_EQ(ExportFormatOf(QStringLiteral("a/Liste.xlsx")), TExportFormat::efXlsx);
    EXPECT_EQ(ExportFormatOf(QStringLiteral("Liste.XLSX")), TExportFormat::efXlsx);
    EXPECT_EQ(ExportFormatOf(QStringLiteral("Liste.html")), TExportFormat::efHtml);
    EXPECT_EQ(ExportFormatOf(QStringLiteral("Liste.htm")), TExportFormat::efHtml);
    for (const char* Name : {"Liste.xls", "Liste", "Liste.csv"}) {
        EXPECT_THROW(ExportFormatOf(QString::fromLatin1(Name)), EMyAlbatrosError) << Name;
    }
}

TEST(uExportTables, SheetNamesFollowExcelsRules) {
    // The order of the cases matters, since a name is made unique against those before it. "   "
    // falls back to "Tabelle", which the empty name already took, and so becomes "Tabelle (2)".
    // "deutsch" collides with "Deutsch" because case is ignored. The long name is cut to 31
    // characters; its second occurrence is cut to 27, which leaves room for the four of " (2)".
    const struct {
        const char* Name;
        const char* Sheet;
    } Cases[] = {
        {"Deutsch", "Deutsch"},
        {"Ma/Ph: [LK]*?\\", "Ma_Ph_ _LK____"},
        {"'Zitat'", "Zitat"},
        {"", "Tabelle"},
        {"   ", "Tabelle (2)"},
        {"Sehr langer Name eines Schülers (Klasse 10b)", "Sehr langer Name eines Schülers"},
        {"deutsch", "deutsch (2)"},
        {"DEUTSCH", "DEUTSCH (3)"},
        {"Sehr langer Name eines Schülers (Klasse 10c)", "Sehr langer Name eines Schü (2)"},
    };
    QList<TExportTable> Tables;
    for (const auto& Case : Cases) {
        Tables.append({QString::fromUtf8(Case.Name), {}, {}, {}});
    }
    const QStringList Names = ExportSheetNames(Tables);
    ASSERT_EQ(Names.size(), std::size(Cases));
    for (qsizetype I = 0; I < Names.size(); ++I) {
        EXPECT_EQ(Names[I], QString::fromUtf8(Cases[I].Sheet)) << Cases[I].Name;
        EXPECT_LE(Names[I].size(), 31);
    }
}

TEST_F(ExportFiles, ManySheetsOfOneNameAllFindAPlaceInTheWorkbook) {
    QList<TExportTable> Tables;
    for (int I = 0; I < 12; ++I) {
        // The name has 40 characters, so all twelve are cut to the same beginning and differ only
        // by their suffix, which grows by a digit from " (10)" on.
        Tables.append(
            {QStringLiteral("Ein sehr langer Fachname über 31 Zeichen"), QStringLiteral("T"), {}, {}});
    }
    WriteExportFile(Tables, Path("v.xlsx"), TExportFormat::efXlsx);
    QSet<QString> Names;
    for (const TXlsxSheet& Sheet : ReadXlsx(Path("v.xlsx"))) {
        // Names are folded because sheet names that differ only in case collide in Excel; twelve
        // entries in the set mean that no two do.
        Names.insert(Sheet.Name.toCaseFolded());
    }
    EXPECT_EQ(Names.size(), 12);

    // A file without subjects still makes a workbook, with one empty sheet.
    WriteExportFile({}, Path("leer.xlsx"), TExportFormat::efXlsx);
    const QList<TXlsxSheet> Empty = ReadXlsx(Path("leer.xlsx"));
    ASSERT_EQ(Empty.size(), 1);
    EXPECT_EQ(Empty[0].Name, u"Tabelle");
}

TEST(uExportTables, SubjectListsShowTheLayoutsColumnsAndTheGradeTokens) {
    ProjectTest::TProject Project = ProjectTest::MakeProject();
    Project->Options()->Columns()->AddColumn(QStringLiteral("Note2"), QStringLiteral("Note 2"), true, false,
                                             true, {});
    Project->Options()->Columns()->Find(QStringLiteral("Note1"))->SetCustomname(QStringLiteral("Klausur"));
    Project->Students()->Item(0)->ClassId().SetAsInt(7);
    // The date is set as a day number; 40611 comes out below as 9 March 2011.
    Project->Students()->Item(0)->Geburtsdatum().SetAsDateTime(40611.0);
    Project->Courses()->Item(0)->Faktor().SetAsFloat(1.5f);

    const QList<TExportTable> Tables = SubjectExportTables(*Project);
    ASSERT_EQ(Tables.size(), 2);
    EXPECT_EQ(Tables[0].Name, u"D");
    EXPECT_EQ(Tables[0].Title,
              u"Lehrkraft: Müller, Jörg   Zeitraum: Schuljahr 2026/27, 1. Halbjahr   Fach: D");
    // The hidden grade type column and the invisible "Note2" are left out; "Faktor" keeps its fixed caption.
    EXPECT_EQ(Tables[0].Headers, QStringList({"Kurs", "Nachname", "Vorname", "Geburtsdatum", "Klasse", "Fach",
                                              "Faktor", "Klausur", "Beurteilungsart"}));
    ASSERT_EQ(Tables[0].Rows.size(), 2);
    // The cells hold typed values, not display texts: the date is a QDate and the factor a number.
    // Ids are resolved to what the user sees, class 7 to "7a" and the grade to its token "2+".
    EXPECT_EQ(Tables[0].Rows[0],
              QVariantList({"D", "Müßig", "Anna", QDate(2011, 3, 9), "7a", "D", 1.5, "2+", "Noten"}));
    // A student without class shows empty class cells.
    EXPECT_EQ(Tables[0].Rows[1], QVariantList({"D", "Müßig", "Ole", {}, {}, "D", {}, {}, {}}));
    EXPECT_EQ(Tables[1].Rows.size(), 1);

    // A grade type filter keeps the rows of classes of that type only.
    EXPECT_EQ(SubjectExportTables(*Project, 0)[0].Rows.size(), 1);
    // The second student has no class and so is left out under either filter; the first one's
    // class matches type 0 only.
    EXPECT_EQ(SubjectExportTables(*Project, 1)[0].Rows.size(), 0);
}

TEST(uExportTables, StudentListsShowTheLayoutsCaptionsAndOnlyThreeColumnsForTextGrading) {
    ProjectTest::TProject Project = ProjectTest::MakeProject();
    TColumns& Columns = *Project->Options()->Columns();
    Columns.AddColumn(QStringLiteral("Position"), QStringLiteral("Pos."), false, true, true, {});
    Columns.AddColumn(QStringLiteral("Beurteilung"), QStringLiteral("Text"), false, true, true, {});
    Columns.AddColumn(QStringLiteral("Mahnung"), QStringLiteral("Mahnung"), false, true, true, {});
    // The class is given the type gtFill and the second student is put into it. The first stays
    // without a class, so the two tables show both forms of the list side by side.
    Project->Classes()->AddClass(8, QStringLiteral("8t"), TGradeTypes::gtFill);
    Project->Students()->Item(1)->ClassId().SetAsInt(8);
    TCourse& Course = *Project->Courses()->Item(0);
    Course.Mahnung().SetAsInt(2);
    Course.Position().SetAsInt(3);
    Course.SetBeurteilung(QStringLiteral("Arbeitet gut mit & hilft <anderen>.\r\nWeiter so!"));

    const QList<TExportTable> Tables = StudentExportTables(*Project);
    ASSERT_EQ(Tables.size(), 2);
    EXPECT_EQ(Tables[0].Name, u"Anna Müßig");
    // The columns do not follow the order in which the layout rows were added: "Pos." was added
    // last but comes before "Faktor".
    EXPECT_EQ(Tables[0].Headers,
              QStringList({"Kurs", "Fach", "Pos.", "Faktor", "Note 1", "Text", "Mahnung"}));
    EXPECT_EQ(Tables[0].Rows.size(), 2);
    // The reminder is stored as 2 but shown by its word, and the factor that was not set stays
    // null.
    EXPECT_EQ(Tables[0].Rows[0], QVariantList({"D", "D", 3, {}, "2+", Course.Beurteilung(), "Nachprüfung"}));
    // The class is put in brackets after the name; the first student, who has none, gets the name
    // alone.
    EXPECT_EQ(Tables[1].Name, u"Ole Müßig (8t)");
    EXPECT_EQ(Tables[1].Headers, QStringList({"Fach", "Pos.", "Text"}));
    EXPECT_EQ(Tables[1].Rows, QList<QVariantList>({{"D", {}, {}}}));
}

// Runs generated data through both writers, so that combinations the small tables above do not
// have are covered too.
TEST_F(ExportFiles, EveryCellOfAWholeFileSurvivesBothFormats) {
    const ProjectTest::TProject Project = KestrelMakeOwned<TMyAlbatrosProject>();
    GenerateSampleData(*Project, 40, 3);
    QList<TExportTable> Tables = SubjectExportTables(*Project);
    ASSERT_FALSE(Tables.isEmpty());
    // The texts a teacher may type into an assessment.
    Tables[0].Rows[0][Tables[0].Headers.indexOf(QStringLiteral("Beurteilung"))] =
        QStringLiteral("Größe & Gewicht < 1\r\n\"Zitat\"");
    WriteExportFile(Tables, Path("f.xlsx"), TExportFormat::efXlsx);
    WriteExportFile(Tables, Path("f.html"), TExportFormat::efHtml);
    const QList<TXlsxSheet> Sheets = ReadXlsx(Path("f.xlsx"));
    const QList<THtmlSection> Sections = ReadHtml(ProjectTest::FileBytes(Path("f.html")));
    // The loop indexes sheets, sections and names by the table's position, so the counts must
    // agree first; it also relies on both files keeping the order of the tables.
    ASSERT_EQ(Sheets.size(), Tables.size());
    ASSERT_EQ(Sections.size(), Tables.size());
    const QStringList Names = ExportSheetNames(Tables);
    for (qsizetype I = 0; I < Tables.size(); ++I) {
        // The sheet's name is compared with ExportSheetNames and not with the table's own name,
        // which may have been cut, cleaned of characters or numbered.
        EXPECT_EQ(Sheets[I].Name, Names[I]);
        ExpectXlsxHolds(Sheets[I], Tables[I]);
        ExpectHtmlHolds(Sections[I], Tables[I]);
    }
}
