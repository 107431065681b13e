/*
 * Drives the command-line tool from outside: a test saves project files through the project
 * classes, starts the tool as a process of its own and checks the exit code, both output streams
 * and the files left behind. The fixture gives every test a temporary folder, so nothing carries
 * over between tests. Throughout, 0 means done, 1 means findings, differences or a refused loss,
 * and 2 means a wrong call or a file or secret that cannot be used. Expected messages are partly
 * built from the program's own text constants and partly written out. The terminal test forks the
 * tool itself, because it needs a pseudo-terminal in place of pipes.
 */
#include "CliTestRun.h"
#include "KestrelDataStorageConsts.h"
#include "KestrelFileStreams.h"
#include "KestrelStrUtils.h"
#include "uMyAlbatrosConsts.h"
#include "uProjectTestData.h"

#include "../helper/ExportFileReader.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#ifndef _WIN32
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#endif

using namespace ProjectTest;

namespace {

// A message of the tool names the file it is about.
QString Named(const QString& FileName, const QString& Message) {
    // The text constants break lines with CRLF; the comparison is made with bare line feeds.
    return FormatResString(KestrelDataStorageConsts::SFileError, {FileName, Message}).replace("\r\n", "\n");
}

class CliTest : public ::testing::Test {
protected:
    QString Path(const QString& Name) const { return FDir.filePath(Name); }

    // Saves the standard test project, changed by Edit if one is given, and returns the full path.
    // The extension in Name chooses the file kind. The project is gone when the function returns,
    // which matters because the tool refuses a file that a project still holds.
    QString Make(const QString& Name, const std::function<void(TMyAlbatrosProject&)>& Edit = {}) {
        TProject Project = MakeProject();
        if (Edit) {
            Edit(*Project);
        }
        Project->SaveFile(Path(Name));
        return Path(Name);
    }

    QTemporaryDir FDir;
};

}  // namespace

TEST_F(CliTest, UsageHelpAndVersion) {
    EXPECT_EQ(RunCli({"--help"}).ExitCode, 0);
    EXPECT_TRUE(RunCli({"--help"}).Out.contains("convert EINGABE AUSGABE"));
    EXPECT_TRUE(RunCli({"--version"}).Out.startsWith("myalbatros-cli 7."));
    // In order: no command, a command without its file, an unknown command, an option without its
    // value, and an unknown option.
    for (const QStringList& Wrong : {QStringList{}, QStringList{"info"}, QStringList{"gibtsnicht", "x"},
                                     QStringList{"info", "a.qvb7", "--seed"}, QStringList{"--unbekannt"}}) {
        const TRun Run = RunCli(Wrong);
        EXPECT_EQ(Run.ExitCode, 2) << Wrong.join(' ').toStdString();
        EXPECT_TRUE(Run.Err.contains("Aufruf:")) << Run.Err.toStdString();
        // The usage text after a wrong call belongs on the error stream, so a script that reads
        // the standard output gets nothing it could take for a result.
        EXPECT_TRUE(Run.Out.isEmpty()) << Run.Out.toStdString();
    }
}

TEST_F(CliTest, InfoShowsHeaderCountsAndMissingGrades) {
    const TRun Run = RunCli({"info", Make("a.qvb7")});
    EXPECT_EQ(Run.ExitCode, 0) << Run.Err.toStdString();
    // The two missing grades are Note 1 of courses 2 and 3; the first of the three courses already
    // has one. The check test below names the same two.
    for (const char* Line : {"Art: Binärformat", "Lehrkraft: Müller, Jörg (MÜL), ID = 4711", "Mandant: -1",
                             "Schüler: 2", "Kurse: 3", "Klassen: 1", "Katalogeinträge: 4",
                             "Folgende Noten sind noch einzugeben:\n  Noten 1-5:         2"}) {
        EXPECT_TRUE(Run.Out.contains(QString::fromUtf8(Line))) << Line << "\n" << Run.Out.toStdString();
    }
}

TEST_F(CliTest, FileErrorsExitWithTwoAndAGermanReason) {
    const QString Good = Make("a.qvb7");
    // The result is ignored on purpose: where file names ignore case, the copy fails because the
    // name is taken, but A.QVB7 then opens the existing file and the case below still holds.
    QFile::copy(Good, Path("A.QVB7"));
    // Extensions are matched with their case, so "QVB7" is an unsupported kind although the
    // content is good. The message for a missing file names the file itself and so needs no Named
    // around it.
    const struct {
        QStringList Args;
        QString Message;
    } Cases[] = {
        {{"info", Path("fehlt.qvb7")},
         FormatResString(KestrelDataStorageConsts::SFileNotExists, {Path("fehlt.qvb7")})},
        {{"info", Path("A.QVB7")},
         Named(Path("A.QVB7"), FormatResString(uMyAlbatrosConsts::SUnsupportedFileKind, {"QVB7"}))},
        {{"convert", Good, Path("b.txt")},
         Named(Path("b.txt"), FormatResString(uMyAlbatrosConsts::SUnsupportedFileKind, {"txt"}))},
    };
    for (const auto& Case : Cases) {
        const TRun Run = RunCli(Case.Args);
        EXPECT_EQ(Run.ExitCode, 2);
        EXPECT_EQ(Run.Err.trimmed(), Case.Message);
    }
}

TEST_F(CliTest, APasswordProtectedFileNeedsItsPassword) {
    const QString Name = Make("geschuetzt.qvbxr", [](TMyAlbatrosProject& Project) {
        Project.SetPasswordProtected(true);
        Project.SetPassword(ComplementString("Geheim"));
    });
    const QString Refused = Named(Name, LoadResString(uMyAlbatrosConsts::SPasswordIncorrect));
    // The second call differs from the password in one letter's case. The first gives none and,
    // having no terminal to ask on, gets the same answer as a wrong one.
    for (const QStringList& Args :
         {QStringList{"info", Name}, QStringList{"info", Name, "--password", "geheim"}}) {
        const TRun Run = RunCli(Args);
        EXPECT_EQ(Run.ExitCode, 2);
        EXPECT_EQ(Run.Err.trimmed(), Refused);
        EXPECT_FALSE(Run.Out.contains("Geheim"));
    }
    EXPECT_EQ(RunCli({"info", Name, "--password", "Geheim"}).ExitCode, 0);
}

TEST_F(CliTest, TheCommandLinePassPhraseReadsOnlyItsOwnFiles) {
    const QString Input = Make("a.qvb7");
    EXPECT_EQ(RunCli({"convert", Input, Path("a.qvbx"), "--pass-phrase", "Eins"}).ExitCode, 0);
    EXPECT_EQ(RunCli({"info", Path("a.qvbx"), "--pass-phrase", "Eins"}).ExitCode, 0);
    // Kept to show at the end that a failed attempt with the wrong pass phrase leaves the file as
    // it was.
    const QByteArray Bytes = FileBytes(Path("a.qvbx"));
    const TRun Wrong = RunCli({"info", Path("a.qvbx"), "--pass-phrase", "Zwei"});
    EXPECT_EQ(Wrong.ExitCode, 2);
    EXPECT_EQ(Wrong.Err.trimmed(), FormatResString(uMyAlbatrosConsts::SWrongPassPhrase, {Path("a.qvbx")}));
    EXPECT_FALSE(Wrong.Err.contains("Eins") || Wrong.Err.contains("Zwei"));
    EXPECT_EQ(FileBytes(Path("a.qvbx")), Bytes);
}

TEST_F(CliTest, ConvertRoundTripsThroughEveryKind) {
    const QString Start = Make("start.qvb7");
    // Every step reads the file the step before it wrote. The chain ends with the kind it began
    // with, so the first and last files can be compared byte by byte, and anything lost in a kind
    // between them would show.
    const char* const Chain[] = {"b.qvbxr", "c.qvbx", "d.qvb", "e.json", "ende.qvb7"};
    QString From = Start;
    for (const char* To : Chain) {
        const TRun Run = RunCli({"convert", From, Path(To)});
        // An assertion and not an expectation, because the next step would have no input file.
        ASSERT_EQ(Run.ExitCode, 0) << To << " " << Run.Err.toStdString();
        From = Path(To);
    }
    EXPECT_EQ(FileBytes(Path("ende.qvb7")), FileBytes(Start));
}

TEST_F(CliTest, CheckReportsEveryKindOfFinding) {
    const QString Clean = Make("sauber.qvb7");
    const TRun Ok = RunCli({"check", Clean});
    EXPECT_EQ(Ok.ExitCode, 0) << Ok.Out.toStdString();
    EXPECT_TRUE(Ok.Out.contains("Keine Probleme gefunden."));
    // Grades not yet entered are findings only with --missing; the same file passed without the
    // option just before.
    const TRun Missing = RunCli({"check", Clean, "--missing"});
    EXPECT_EQ(Missing.ExitCode, 1);
    EXPECT_EQ(Missing.Out,
              u"Kurs 2 (M): Die Note \"Note 1\" fehlt.\nKurs 3 (D): Die Note \"Note 1\" fehlt.\n");

    const QString Padded = Make("aufgefuellt.qvb7");
    // Three bytes are added behind complete data. The file still loads, and the check reports the
    // exact number.
    WriteBytes(Padded, FileBytes(Padded) + QByteArray(3, '\0'));
    const TRun Trailing = RunCli({"check", Padded});
    EXPECT_EQ(Trailing.ExitCode, 1);
    EXPECT_EQ(Trailing.Out, u"Nach dem Ende der Daten folgen 3 weitere Bytes; sie werden nicht gelesen.\n");

    const QString Broken = Make("fehler.qvb7", [](TMyAlbatrosProject& Project) {
        // The added course causes four findings: it has no pupil, it reuses number 3, which a
        // course of the test project already has, its second grade 99 is not in the catalog, and
        // neither is its status X. The pupil's recommendation "Gym" makes the fifth.
        TCourse* Orphan = AddCourse(Project, nullptr, 3, 32, "E");
        Orphan->Note2Id().SetAsInt(99);
        Orphan->SetFachstatus("X");
        Project.Students()->Item(0)->SetEmpfehlung("Gym");
    });
    const TRun Found = RunCli({"check", Broken});
    EXPECT_EQ(Found.ExitCode, 1);
    const QStringList Lines = Found.Out.trimmed().split('\n');
    // The order is part of the expectation: pupils first, then courses, and last the numbers given
    // more than once.
    const QStringList Expected = {
        QString::fromUtf8(
            "Schüler 100 (Anna Müßig): Empfehlung \"Gym\" ist nicht im Katalog \"Empfehlungen\"."),
        QString::fromUtf8("Kurs 3 (E): Der Schüler ist nicht in der Schülerliste."),
        "Kurs 3 (E): Die Note Note2Id = 99 ist nicht im Notenkatalog.",
        "Kurs 3 (E): Fachstatus \"X\" ist nicht im Katalog \"Fachstati\".",
        "Die Kursnummer 3 ist mehrfach vergeben.",
    };
    EXPECT_EQ(Lines, Expected) << Found.Out.toStdString();
}

TEST_F(CliTest, AFileHeldByTheProgramIsRefusedWithTheReason) {
    for (const char* Ext : {"qvb7", "qvbx"}) {
        const QString Name = Make(QStringLiteral("offen.") + Ext);
        // Holder must live until the tool has run: a loaded project keeps its file open, and that
        // is what the tool, being another process, runs into.
        TProject Holder = KestrelMakeOwned<TMyAlbatrosProject>();
        Holder->LoadFile(Name);
        const TRun Run = RunCli({"info", Name});
        EXPECT_EQ(Run.ExitCode, 2) << Ext;
        // The system's reason for a file that another process holds.
        EXPECT_TRUE(Run.Err.contains(KestrelSystemErrorText(KestrelErrorCodes::SharingViolation)))
            << Run.Err.toStdString();
    }
}

TEST_F(CliTest, GeneratedFilesRoundTripThroughEveryKindByteForByte) {
    // One small and one large sample, so that errors that depend on the amount of data have a
    // chance to appear.
    for (const char* Students : {"30", "2000"}) {
        const QString Start = Path(QStringLiteral("start%1.qvb7").arg(Students));
        ASSERT_EQ(RunCli({"sample", Start, "--students", Students, "--seed", "7"}).ExitCode, 0);
        QString From = Start;
        for (const char* Ext : {"qvbxr", "qvbx", "qvb", "json", "qvb7"}) {
            // The name grows with every step, so no step overwrites its own input or an earlier
            // file: start30.qvb7 becomes 30-start30.qvb7.qvbxr, then
            // 30-30-start30.qvb7.qvbxr.qvbx.
            const QString To = Path(QStringLiteral("%1-%2.%3").arg(Students, From.section('/', -1), Ext));
            const TRun Run = RunCli({"convert", From, To});
            ASSERT_EQ(Run.ExitCode, 0) << To.toStdString() << " " << Run.Err.toStdString();
            From = To;
        }
        EXPECT_EQ(FileBytes(From), FileBytes(Start)) << Students;
        const TRun Info = RunCli({"info", Start});
        EXPECT_TRUE(Info.Out.contains(QStringLiteral("Schüler: %1\n").arg(Students)))
            << Info.Out.toStdString();
        // Generated data must have no findings at all; the second run only supplies the text for
        // the failure message.
        EXPECT_EQ(RunCli({"check", Start}).ExitCode, 0) << RunCli({"check", Start}).Out.toStdString();
    }
}

TEST_F(CliTest, TheSampleDependsOnlyOnCountAndSeed) {
    // Equal count and seed must give equal bytes, so nothing such as the time of the call may
    // enter the file. The third file changes the seed alone and shows that it has an effect.
    ASSERT_EQ(RunCli({"sample", Path("a.qvb7"), "--students", "12", "--seed", "3"}).ExitCode, 0);
    ASSERT_EQ(RunCli({"sample", Path("b.qvb7"), "--students", "12", "--seed", "3"}).ExitCode, 0);
    ASSERT_EQ(RunCli({"sample", Path("c.qvb7"), "--students", "12", "--seed", "4"}).ExitCode, 0);
    EXPECT_EQ(FileBytes(Path("a.qvb7")), FileBytes(Path("b.qvb7")));
    EXPECT_NE(FileBytes(Path("a.qvb7")), FileBytes(Path("c.qvb7")));
}

TEST_F(CliTest, ExportWritesOneSheetOrSectionPerStudentOrSubject) {
    ASSERT_EQ(RunCli({"sample", Path("s.qvb7"), "--students", "25", "--seed", "2"}).ExitCode, 0);
    const TRun Subjects = RunCli({"export", Path("s.qvb7"), Path("f.xlsx"), "--by", "subjects"});
    ASSERT_EQ(Subjects.ExitCode, 0) << Subjects.Err.toStdString();
    const QList<ExportTest::TXlsxSheet> Sheets = ExportTest::ReadXlsx(Path("f.xlsx"));
    ASSERT_FALSE(Sheets.isEmpty());
    // The number in the message is compared with the sheets really found in the workbook, so the
    // test needs no knowledge of how many subjects the seed produces.
    EXPECT_TRUE(Subjects.Out.contains(QStringLiteral("%1 Fächer nach").arg(Sheets.size())))
        << Subjects.Out.toStdString();
    EXPECT_TRUE(Sheets[0].Cells.value({0, 0}).Text.contains(u"Fach: "));
    EXPECT_EQ(Sheets[0].Cells.value({1, 0}).Text, u"Kurs");

    const TRun Students = RunCli({"export", Path("s.qvb7"), Path("s.html"), "--by", "students"});
    ASSERT_EQ(Students.ExitCode, 0) << Students.Err.toStdString();
    const QList<ExportTest::THtmlSection> Sections = ExportTest::ReadHtml(FileBytes(Path("s.html")));
    EXPECT_EQ(Sections.size(), 25);
    EXPECT_TRUE(Students.Out.contains(u"25 Schüler nach"));

    // The grade type filter keeps fewer rows of each subject.
    ASSERT_EQ(
        RunCli({"export", Path("s.qvb7"), Path("n.html"), "--by", "subjects", "--filter", "noten"}).ExitCode,
        0);
    // Rows are summed over all sections, with and without the filter. Marks above zero shows that
    // the filter keeps something, and Marks below All that it drops something.
    qsizetype All = 0;
    qsizetype Marks = 0;
    ASSERT_EQ(RunCli({"export", Path("s.qvb7"), Path("f.html"), "--by", "subjects"}).ExitCode, 0);
    for (const ExportTest::THtmlSection& Section : ExportTest::ReadHtml(FileBytes(Path("f.html")))) {
        All += Section.Rows.size();
    }
    for (const ExportTest::THtmlSection& Section : ExportTest::ReadHtml(FileBytes(Path("n.html")))) {
        Marks += Section.Rows.size();
    }
    EXPECT_GT(Marks, 0);
    EXPECT_LT(Marks, All);
}

TEST_F(CliTest, ExportRefusesWrongCallsAndUnwritableFiles) {
    const QString File = Make("a.qvb7");
    // The last case points into a folder that does not exist: the export reports the failure and
    // does not create the folder. The others fail on the grouping, the filter, a filter that does
    // not fit the grouping, the file type and the input.
    const struct {
        QStringList Args;
        const char* Message;
    } Cases[] = {
        {{"export", File, Path("x.xlsx"), "--by", "klassen"}, "Aufruf:"},
        {{"export", File, Path("x.xlsx"), "--by", "subjects", "--filter", "sehrgut"}, "Unbekannter Filter"},
        {{"export", File, Path("x.xlsx"), "--by", "students", "--filter", "noten"}, "gilt nur mit"},
        {{"export", File, Path("x.xls"), "--by", "subjects"}, "Der Dateityp \"xls\" wird nicht unterstützt."},
        {{"export", Path("fehlt.qvb7"), Path("x.xlsx"), "--by", "subjects"}, "fehlt.qvb7"},
        {{"export", File, Path("fehlt/x.html"), "--by", "subjects"}, "konnte nicht geschrieben werden"},
    };
    for (const auto& Case : Cases) {
        const TRun Run = RunCli(Case.Args);
        EXPECT_EQ(Run.ExitCode, 2) << Case.Args.join(' ').toStdString();
        EXPECT_TRUE(Run.Err.contains(QString::fromUtf8(Case.Message))) << Run.Err.toStdString();
    }
    // Four of the cases name x.xlsx as their output, and none of them may leave a file behind.
    EXPECT_FALSE(QFile::exists(Path("x.xlsx")));
}

// Commands that only read share the file with other readers, and leave it to them unwritten.
TEST_F(CliTest, ReadingCommandsShareTheFileWithOtherReaders) {
    for (const char* Ext : {"qvb7", "qvbxr", "qvbx"}) {
        SCOPED_TRACE(Ext);
        const QString Name = Make(QStringLiteral("geteilt.") + Ext);
        // Reader stays open while all four commands run and denies writing to everyone else. A
        // command that asked for write access, even without using it, would be refused here.
        const TKestrelFileStream Reader(Name, TKestrelFileOpenMode::fomOpenRead,
                                        TKestrelFileAccessMode::famShareDenyWrite);
        for (const QStringList& Args : {QStringList{"info", Name}, QStringList{"check", Name},
                                        QStringList{"export", Name, Path("liste.html"), "--by", "students"},
                                        QStringList{"convert", Name, Path(QStringLiteral("kopie.") + Ext)}}) {
            const TRun Run = RunCli(Args);
            EXPECT_EQ(Run.ExitCode, 0) << Args.join(' ').toStdString() << ": " << Run.Err.toStdString();
        }
    }
}

// Secrets come from files or standard input, so they never stand in the process list.
TEST_F(CliTest, SecretsComeFromFilesOrStandardInput) {
    const QString Name = Make("geschuetzt.qvbx", [](TMyAlbatrosProject& Project) {
        Project.SetPasswordProtected(true);
        Project.SetPassword(ComplementString("Geheim wie nie"));
    });
    QFile Secret(Path("passwort.txt"));
    ASSERT_TRUE(Secret.open(QIODevice::WriteOnly));
    // The line end after the password, CRLF here and a line feed in the next call, must not count
    // as part of it, while the spaces inside must be kept.
    Secret.write("Geheim wie nie\r\n");
    Secret.close();
    const TRun FromFile = RunCli({"info", Name, "--password-file", Path("passwort.txt")});
    EXPECT_EQ(FromFile.ExitCode, 0) << FromFile.Err.toStdString();
    // A dash as the file name means standard input.
    const TRun FromInput = RunCli({"info", Name, "--password-file", "-"}, "Geheim wie nie\n");
    EXPECT_EQ(FromInput.ExitCode, 0) << FromInput.Err.toStdString();
    const TRun Wrong = RunCli({"info", Name, "--password-file", "-"}, "geheim\n");
    EXPECT_EQ(Wrong.ExitCode, 2);
    EXPECT_FALSE(Wrong.Out.contains("geheim") || Wrong.Err.contains("geheim"));
    // Without a terminal nobody can be asked: the file stays closed.
    EXPECT_EQ(RunCli({"info", Name}).ExitCode, 2);

    // The pass phrase alike; a file of the wrong one reads nothing.
    ASSERT_EQ(
        RunCli({"convert", Make("a.qvb7"), Path("eigen.qvbx"), "--pass-phrase-file", "-"}, "Eins\n").ExitCode,
        0);
    // Without a line end the input is complete too; the end of the stream closes it.
    EXPECT_EQ(RunCli({"info", Path("eigen.qvbx"), "--pass-phrase-file", "-"}, "Eins").ExitCode, 0);
    EXPECT_EQ(RunCli({"info", Path("eigen.qvbx"), "--pass-phrase-file", "-"}, "Zwei\n").ExitCode, 2);
    const TRun Missing = RunCli({"info", Path("eigen.qvbx"), "--pass-phrase-file", Path("fehlt.txt")});
    EXPECT_EQ(Missing.ExitCode, 2);
    EXPECT_TRUE(Missing.Err.contains(Path("fehlt.txt"))) << Missing.Err.toStdString();
    // There is one standard input, so it cannot supply both secrets in the same call.
    EXPECT_EQ(RunCli({"info", Name, "--password-file", "-", "--pass-phrase-file", "-"}).ExitCode, 2);
}

// The JSON form escapes what Windows-1252 lacks, so such texts and a password convert and come back;
// only a lone surrogate would be lost: such a conversion is refused, naming what would be lost,
// unless the loss is accepted.
TEST_F(CliTest, AConversionToJsonThatWouldLoseIsRefused) {
    // The Ł is not in Windows-1252, and neither are the complemented letters of the password. Both
    // have to survive the way to JSON and back with every byte equal.
    const QString Foreign = Make("fremd.qvb7", [](TMyAlbatrosProject& Project) {
        Project.SetPasswordProtected(true);
        Project.SetPassword(ComplementString("abc"));
        Project.SetTeacherName(QString::fromUtf8("Łukasiewicz, Jan"));
    });
    ASSERT_EQ(RunCli({"convert", Foreign, Path("fremd.json"), "--password", "abc"}).ExitCode, 0);
    ASSERT_EQ(RunCli({"convert", Path("fremd.json"), Path("zurueck.qvb7"), "--password", "abc"}).ExitCode, 0);
    EXPECT_EQ(FileBytes(Path("zurueck.qvb7")), FileBytes(Foreign));

    // A euro sign's complement is a lone surrogate.
    const QString Protected = Make("geschuetzt.qvb7", [](TMyAlbatrosProject& Project) {
        Project.SetPasswordProtected(true);
        // Complemented bit by bit, U+20AC becomes U+DF53, which lies in the range of low
        // surrogates, DC00 to DFFF. The 5 before it becomes U+FFCA, which is no high surrogate, so
        // the two form no pair.
        Project.SetPassword(ComplementString(QString::fromUtf8("5€")));
    });
    // A high surrogate with nothing after it and a low one with nothing before it, in two
    // different fields; hence the "2 Feld(ern)" expected below.
    const QString Lone = Make("halb.qvb7", [](TMyAlbatrosProject& Project) {
        Project.SetTeacherName(QStringLiteral("A") + QChar(0xD800));
        Project.Students()->Item(0)->SetNachname(QString(QChar(0xDC00)));
    });
    struct TCase {
        QString Input;
        QStringList Args;
        QStringList Named;
    } Cases[] = {
        {Protected, {"--password", QString::fromUtf8("5€")}, {"das Passwort"}},
        {Lone, {}, {"2 Feld(ern)", "TeacherName"}},
    };
    for (const TCase& Case : Cases) {
        // Each input gets an output of its own, such as halb.json, so the check that nothing was
        // written is not disturbed by the file the other case leaves.
        const QString Output = Path(QFileInfo(Case.Input).baseName() + ".json");
        const TRun Refused = RunCli(QStringList{"convert", Case.Input, Output} + Case.Args);
        EXPECT_EQ(Refused.ExitCode, 1) << Refused.Err.toStdString();
        EXPECT_TRUE(Refused.Err.contains(Output)) << Refused.Err.toStdString();
        for (const QString& Part : Case.Named) {
            EXPECT_TRUE(Refused.Err.contains(Part))
                << Part.toStdString() << ": " << Refused.Err.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(Output));
        // The same call with just the one option added, so the option alone accounts for the
        // different result.
        const TRun Accepted = RunCli(QStringList{"convert", Case.Input, Output, "--accept-loss"} + Case.Args);
        EXPECT_EQ(Accepted.ExitCode, 0) << Accepted.Err.toStdString();
        EXPECT_TRUE(QFileInfo::exists(Output));
    }
}

// What a file holds reaches the terminal with its control characters escaped, never raw.
TEST_F(CliTest, TerminalOutputEscapesControlCharacters) {
    const QString Name = Make("steuer.qvb7", [](TMyAlbatrosProject& Project) {
        // The literal is split before the B because a hexadecimal escape takes all the hexadecimal
        // digits that follow: "\x07B" in one piece would be the single character 0x7B.
        Project.SetTeacherName(
            QString::fromUtf8("A\x1b]0;Titel\x07"
                              "B\nZeile\u202Eneu"));
        Project.Students()->Item(0)->SetEmpfehlung(QString::fromUtf8("\x1b[2J"));
    });
    const TRun Info = RunCli({"info", Name});
    EXPECT_EQ(Info.ExitCode, 0);
    EXPECT_TRUE(Info.Out.contains(QStringLiteral("Lehrkraft: A\\x1B]0;Titel\\x07B\\x0AZeile\\u{202E}neu (")))
        << Info.Out.toStdString();
    const TRun Check = RunCli({"check", Name});
    EXPECT_TRUE(Check.Out.contains(QStringLiteral("\"\\x1B[2J\""))) << Check.Out.toStdString();
    for (const TRun& Run : {Info, Check}) {
        EXPECT_FALSE(Run.Out.contains(QChar(0x1B)) || Run.Out.contains(QChar(0x202E)));
    }
    // No such file exists. The name comes from the command line and returns in the error message,
    // which has to be escaped like the content of a file.
    const QString Odd = Path("a\x1b[31m.qvb7");
    const TRun Missing = RunCli({"info", Odd});
    EXPECT_EQ(Missing.ExitCode, 2);
    EXPECT_FALSE(Missing.Err.contains(QChar(0x1B))) << Missing.Err.toStdString();
    EXPECT_TRUE(Missing.Err.contains(QStringLiteral("a\\x1B[31m.qvb7")));
}

#ifndef _WIN32
// On a terminal, a protected file without a given password makes the tool ask for it, and what is
// typed is not echoed.
TEST_F(CliTest, OnATerminalThePasswordIsAskedForWithoutEcho) {
    const QString Name = Make("geschuetzt.qvb7", [](TMyAlbatrosProject& Project) {
        Project.SetPasswordProtected(true);
        Project.SetPassword(ComplementString("Geheim"));
    });
    // Both byte arrays are made before the fork, so that the child has nothing left to do but
    // start the program.
    const QByteArray Program = QByteArrayLiteral(MYALBATROS_CLI);
    const QByteArray File = QFile::encodeName(Name);
    int Terminal = -1;
    // The child gets the new terminal as its standard input, output and error; Terminal is the
    // parent's end, where it reads the screen and types.
    const pid_t Child = ::forkpty(&Terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        ::execl(Program.constData(), Program.constData(), "info", File.constData(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    QByteArray Screen;
    // Adds what the tool prints to Screen until Wanted occurs in it. Screen is never emptied, so
    // text that has already arrived is found without reading again. The result is false after 30
    // seconds of silence, on an error, or when the child has closed its side.
    const auto ReadUntil = [&](const QByteArray& Wanted) {
        char Buffer[4096];
        while (!Screen.contains(Wanted)) {
            pollfd Wait{Terminal, POLLIN, 0};
            if (::poll(&Wait, 1, 30000) <= 0) {
                return false;
            }
            const ssize_t N = ::read(Terminal, Buffer, sizeof Buffer);
            if (N <= 0) {
                return false;
            }
            Screen.append(Buffer, N);
        }
        return true;
    };
    ASSERT_TRUE(ReadUntil("Passwort für")) << Screen.constData();
    ASSERT_TRUE(ReadUntil(": ")) << Screen.constData();
    // Typed only after the prompt has appeared: what arrives while echo is still on is shown by
    // the terminal itself, and the last expectation would fail. The seven bytes are six letters
    // and the line feed.
    ASSERT_EQ(::write(Terminal, "Geheim\n", 7), 7);
    ReadUntil("Kurse:");
    // A terminal normally sends every line feed as CR LF, so two in a row are not expected; the
    // reading then stops when the tool ends and the read fails, which is why the result is not
    // checked.
    ReadUntil("\n\n");  // the rest, until the tool ends
    int Status = 0;
    // A tool that still waits for its answer fails the test instead of hanging it.
    for (int Tries = 0; ::waitpid(Child, &Status, WNOHANG) == 0; ++Tries) {
        // 300 waits of a tenth of a second make about 30 seconds. The killed child is waited for
        // as well, so that no zombie stays behind, and its status then fails the check for a
        // normal exit.
        if (Tries == 300) {
            ::kill(Child, SIGKILL);
            ::waitpid(Child, &Status, 0);
            break;
        }
        ::usleep(100 * 1000);
    }
    ::close(Terminal);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Screen.constData();
    EXPECT_TRUE(Screen.contains("Passwortschutz: ja")) << Screen.constData();
    EXPECT_FALSE(Screen.contains("Geheim")) << Screen.constData();
}
#endif

// Whatever the two files' kinds, diff lists the changed fields and its exit code says whether the
// contents differ.
TEST_F(CliTest, DiffListsTheChangedFieldsAcrossKinds) {
    const QString Old = Make("alt.qvb7");
    ASSERT_EQ(RunCli({"convert", Old, Path("alt.qvbx")}).ExitCode, 0);
    // The same content in two kinds counts as equal: diff compares the loaded fields and not the
    // bytes of the files.
    const TRun Same = RunCli({"diff", Old, Path("alt.qvbx")});
    EXPECT_EQ(Same.ExitCode, 0) << Same.Err.toStdString();
    EXPECT_EQ(Same.Out, QString::fromUtf8("Keine Änderungen.\n"));

    // Three edits in a third file kind: a grade replaced, a number filled in, and a text with an
    // escape character, which must come out escaped in the list.
    const QString New = Make("neu.qvb", [](TMyAlbatrosProject& Project) {
        Project.Courses()->Item(0)->Note1Id().SetAsInt(1);
        Project.Students()->Item(1)->Fehltage().SetAsInt(2);
        Project.Courses()->Item(2)->SetMerkmal(QString::fromUtf8("\x1b[2J"));
    });
    const struct {
        QString Old;
        QString New;
    } Pairs[] = {{Old, New}, {Path("alt.qvbx"), New}};
    for (const auto& Pair : Pairs) {
        const TRun Changed = RunCli({"diff", Pair.Old, Pair.New});
        EXPECT_EQ(Changed.ExitCode, 1) << Changed.Err.toStdString();
        // The list follows the pupils and not the order of the edits: Anna's grade, then Ole's own
        // field, then the field of his course. An empty old value is shown as "(leer)".
        EXPECT_EQ(Changed.Out.split('\n'),
                  (QStringList{QString::fromUtf8("Anna Müßig · D · Note 1: 2+ → 1"),
                               QString::fromUtf8("Ole Müßig · Fehltage: (leer) → 2"),
                               QString::fromUtf8("Ole Müßig · D · merkmal: (leer) → \\x1B[2J"), QString()}));
    }
    const TRun Missing = RunCli({"diff", Old, Path("fehlt.qvb7")});
    EXPECT_EQ(Missing.ExitCode, 2);
    EXPECT_EQ(Missing.Err.trimmed(),
              FormatResString(KestrelDataStorageConsts::SFileNotExists, {Path("fehlt.qvb7")}));
    EXPECT_EQ(RunCli({"diff", Old}).ExitCode, 2);
}

TEST_F(CliTest, DiffReadsAPasswordFromStandardInputOnceForBothFiles) {
    const auto Protect = [](TMyAlbatrosProject& Project) {
        Project.SetPasswordProtected(true);
        Project.SetPassword(ComplementString("Geheim"));
    };
    const QString Old = Make("alt.qvbx", Protect);
    // Protect is captured by reference, which holds because Make calls the function before it
    // returns.
    const QString New = Make("neu.qvb7", [&](TMyAlbatrosProject& Project) {
        Protect(Project);
        Project.Courses()->Item(1)->Note1Id().SetAsInt(2);
    });
    // The input contains the password a single time. If the tool read it anew for the second file,
    // it would meet the end of the input and that file would stay closed.
    const TRun Run = RunCli({"diff", Old, New, "--password-file", "-"}, "Geheim\n");
    EXPECT_EQ(Run.ExitCode, 1) << Run.Err.toStdString();
    EXPECT_EQ(Run.Out, QString::fromUtf8("Anna Müßig · M · Note 1: (leer) → 2+\n"));
    EXPECT_FALSE(Run.Out.contains("Geheim") || Run.Err.contains("Geheim"));
}
