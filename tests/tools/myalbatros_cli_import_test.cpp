// myalbatros-cli import: the change list, the exit codes, what is written, and diff against the copy.
#include "CliTestRun.h"
#include "KestrelCodePage.h"
#include "uProjectTestData.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace ProjectTest;

namespace {

// Every test starts from its own temporary folder with a freshly saved lehrer.qvb7 in it, so the
// grades an import meets are those of MakeProject whatever other tests wrote.
class CliImport : public ::testing::Test {
protected:
    void SetUp() override {
        TProject Project = MakeProject();
        Project->SaveFile(Path("lehrer.qvb7"));
    }
    QString Path(const char* Name) const { return FDir.filePath(QString::fromUtf8(Name)); }
    // Returns the full path, ready to be an argument of the tool. The file is closed when File
    // goes out of scope, so its bytes are on disk before the tool is started.
    QString Write(const char* Name, const QByteArray& Bytes) const {
        QFile File(Path(Name));
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
        return File.fileName();
    }

    QTemporaryDir FDir;
};

// A filled grade that would change (a conflict), an empty one, and a token the catalog lacks.
const char* const Sheet =
    "Nachname;Vorname;Fach;Note 1\r\n"
    "Müßig;Anna;D;1\r\n"
    "Müßig;Anna;M;2+\r\n";
// Kept apart from Sheet so that a test can import the same table with or without a row that is
// refused.
const char* const Refused = "Müßig;Ole;D;9\r\n";

TEST_F(CliImport, RefusalsAndConflictsWriteNothingUnlessAskedFor) {
    // This table is Windows-1252 without a byte order mark; the next test gives the same rows as
    // UTF-8 with one. The umlauts in the expected lines show that the encoding was recognised.
    const QString Table =
        Write("noten.csv", KestrelToWindows1252(QString::fromUtf8(Sheet) + QString::fromUtf8(Refused)));
    // The number after "noten" is the row in the table with the captions as row 1, so the first
    // pupil stands in row 2. Each row falls under one heading of the summary: row 3 is the change,
    // row 2 the conflict, row 4 the refusal. The empty last entry comes from splitting after the
    // final line break.
    const QStringList Lines = {
        QString::fromUtf8("noten:2: Anna Müßig, D, Note 1: 2+ → 1 (Konflikt)"),
        QString::fromUtf8("noten:3: Anna Müßig, M, Note 1: (leer) → 2+"),
        QString::fromUtf8(
            "noten:4: Ole Müßig, D, Note 1: (leer) → 9 (abgelehnt: \"9\" ist keine zulässige Note des "
            "Katalogs.)"),
        QString::fromUtf8("1 Änderungen, 1 Konflikte, 1 abgelehnt."), QString()};
    const TRun Strict = RunCli({"import", Path("lehrer.qvb7"), Table, Path("neu.qvbx")});
    EXPECT_EQ(Strict.ExitCode, 1) << Strict.Err.toStdString();
    EXPECT_EQ(Strict.Out.split('\n'), Lines);
    EXPECT_TRUE(Strict.Err.contains(u"Nichts wurde geschrieben")) << Strict.Err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path("neu.qvbx")));

    // The valid changes alone, the conflict overwritten: still 1, for the refusal.
    const TRun Partial =
        RunCli({"import", Path("lehrer.qvb7"), Table, Path("neu.qvbx"), "--partial", "--overwrite"});
    EXPECT_EQ(Partial.ExitCode, 1) << Partial.Err.toStdString();
    // The list is the same as in the strict run: the options decide what is written, not what is
    // reported.
    EXPECT_EQ(Partial.Out.split('\n'), Lines);
    // Across kinds, diff lists exactly what was imported.
    const TRun Diff = RunCli({"diff", Path("lehrer.qvb7"), Path("neu.qvbx")});
    EXPECT_EQ(Diff.ExitCode, 1) << Diff.Err.toStdString();
    EXPECT_EQ(Diff.Out.split('\n'),
              (QStringList{QString::fromUtf8("Anna Müßig · D · Note 1: 2+ → 1"),
                           QString::fromUtf8("Anna Müßig · M · Note 1: (leer) → 2+"), QString()}));
}

TEST_F(CliImport, AnImportWithoutProblemsWritesAndDiffShowsExactlyItsChanges) {
    const QString Table = Write("noten.csv", "\xEF\xBB\xBF" + QByteArray(Sheet));
    const TRun Run = RunCli({"import", Path("lehrer.qvb7"), Table, Path("neu.qvbxr"), "--overwrite"});
    EXPECT_EQ(Run.ExitCode, 0) << Run.Err.toStdString();
    const TRun Diff = RunCli({"diff", Path("lehrer.qvb7"), Path("neu.qvbxr")});
    EXPECT_EQ(Diff.Out.split('\n'),
              (QStringList{QString::fromUtf8("Anna Müßig · D · Note 1: 2+ → 1"),
                           QString::fromUtf8("Anna Müßig · M · Note 1: (leer) → 2+"), QString()}));
    // The copy imported again changes nothing.
    const TRun Again = RunCli({"import", Path("neu.qvbxr"), Table, Path("noch.qvb7")});
    EXPECT_EQ(Again.ExitCode, 0) << Again.Err.toStdString();
    EXPECT_EQ(Again.Out, QString::fromUtf8("0 Änderungen, 0 Konflikte, 0 abgelehnt.\n"));
}

TEST_F(CliImport, OwnCaptionsAreMappedInlineOrThroughAMappingFile) {
    // Commas and bare line feeds here, semicolons and CRLF in the other tables: the separator has
    // to be found from the text. Vorname and Fach are understood without a mapping.
    const QString Table = Write("liste.csv", "Name,Vorname,Fach,Test\nMüßig,Anna,M,1\n");
    const QString MapFile = Write("zuordnung.txt", "Name=nachname\nTest=note1\n");
    // Inline pairs are separated by semicolons, those in a file by line breaks, and a leading @
    // marks the file's name. The inline form writes "test" for the caption Test and "NOTE1" for
    // the target note1, so it also needs matching that ignores case. Both runs read the unchanged
    // lehrer.qvb7 and therefore report the same empty grade.
    for (const QString& Map : {QStringLiteral("Name=nachname;test=NOTE1"), u'@' + MapFile}) {
        const TRun Run = RunCli({"import", Path("lehrer.qvb7"), Table, Path("neu.qvb7"), "--map", Map});
        EXPECT_EQ(Run.ExitCode, 0) << Map.toStdString() << Run.Err.toStdString();
        EXPECT_EQ(Run.Out.split('\n').first(),
                  QString::fromUtf8("liste:2: Anna Müßig, M, Note 1: (leer) → 1"));
    }
}

TEST_F(CliImport, WrongCallsAndUnreadableTablesExitWithTwo) {
    const QString Table = Write("noten.csv", Sheet);
    // Says is a part of the message that tells the cases apart, since they share exit code 2. The
    // damaged workbook holds just the four bytes a ZIP entry begins with, so it fails on its
    // content and not on its extension.
    const struct {
        QStringList Args;
        const char* Says;
    } Cases[] = {
        {{"import", Path("lehrer.qvb7"), Table}, "falsche Anzahl"},
        {{"import", Path("lehrer.qvb7"), Table, Path("neu.qvb7"), "--map", "Fach=unbekannt"},
         "kein bekanntes Ziel"},
        {{"import", Path("lehrer.qvb7"), Table, Path("neu.qvb7"), "--map", "Fehlt=note1"},
         "keine Spalte \"Fehlt\""},
        {{"import", Path("lehrer.qvb7"), Path("fehlt.xlsx"), Path("neu.qvb7")}, "fehlt.xlsx"},
        {{"import", Path("lehrer.qvb7"), Write("kaputt.xlsx", "PK\x03\x04"), Path("neu.qvb7")},
         "keine Excel-Arbeitsmappe"},
        {{"import", Path("lehrer.qvb7"), Table, Path("neu.txt")}, "txt"},
        {{"import", Path("lehrer.qvb7"), Table, Path("neu.qvb7"), "--sheet", "Blatt9"}, "Blatt9"},
    };
    for (const auto& Case : Cases) {
        const TRun Run = RunCli(Case.Args);
        EXPECT_EQ(Run.ExitCode, 2) << Case.Says;
        EXPECT_TRUE(Run.Err.contains(QString::fromUtf8(Case.Says))) << Run.Err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(Path("neu.qvb7")));
    }
}

}  // namespace
