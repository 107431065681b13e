// myalbatros-cli: works with teacher data files without the GUI.
#include "CliConsole.h"
#include "KestrelAesCipher.h"
#include "KestrelCheckSum.h"
#include "KestrelDataStorageConsts.h"
#include "KestrelDataStorageJson.h"
#include "KestrelExceptions.h"
#include "KestrelGuid.h"
#include "uExportTables.h"
#include "uGradeImport.h"
#include "uMyAlbatrosConsts.h"
#include "uMyAlbatrosError.h"
#include "uProgramLog.h"
#include "uProject.h"
#include "uProjectChecks.h"
#include "uProjectDiff.h"
#include "uSampleData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

#include <optional>

namespace {

constexpr int ExitOk = 0;
// Not a failure of the tool: findings, differences, a failed self-test, a refused conversion and
// an import with open problems share this code, so a script can tell them from a wrong call or an
// unreadable file.
constexpr int ExitProblems = 1;
constexpr int ExitError = 2;

using TProject = TKestrelOwned<TMyAlbatrosProject>;

// A wrong call: the message, then the usage.
class EUsageError : public EPlatformException {
public:
    using EPlatformException::EPlatformException;
};

// A request the tool refuses for what it would do to the data (exit code 1).
class ERefusal : public EPlatformException {
public:
    using EPlatformException::EPlatformException;
};

// Built on first use, which comes after main has set up the standard streams. It is buffered and
// flushed at the latest when the static is destroyed at exit, so its lines can appear later than
// those Err() wrote in the meantime.
QTextStream& Out() {
    static QTextStream Stream(stdout);
    return Stream;
}

QTextStream& Err() {
    static QTextStream Stream(stderr);
    return Stream;
}

// Lines for the console: the model's texts break lines with CR LF; what could steer the terminal
// (a file's content, a file name) is escaped.
QString ConsoleText(QString Text) {
    // The line ends are joined before the escaping, because TerminalSafe keeps a line feed but
    // spells out a carriage return: "a\r\nb" prints as two lines, while a lone CR shows as "\x0D".
    return TerminalSafe(Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")), true);
}

// One value from a file, on one line.
QString ConsoleValue(const QString& Value) {
    // Line feeds are escaped as well here: a value "x\ny" prints as "x\x0Ay" and cannot start an
    // output line of its own.
    return TerminalSafe(Value);
}

// What the command line asked for, with the defaults for what it left out. The optional members
// tell an option that was not given from one given with an empty text. Password makes no such
// difference: an empty one counts as not given, and PasswordFor goes on to the file or the
// terminal.
struct TArguments {
    // The command itself comes first, then its file names in the order given.
    QStringList Positional;
    std::optional<QString> PassPhrase;
    std::optional<QString> PassPhraseFile;
    QString Password;
    std::optional<QString> PasswordFile;
    bool AcceptLoss = false;
    bool Missing = false;
    int Students = 30;
    uint32_t Seed = 1;
    QString By;
    QString Filter;
    QString Sheet;
    std::optional<QString> Map;
    bool Overwrite = false;
    bool Partial = false;
    bool Help = false;
    bool Version = false;
};

// Index stands on the option at entry and on its value at return, so the loop in ParseArguments
// goes on behind the value. The value is taken whatever it looks like: in "--by --filter", the
// text "--filter" becomes the value of "--by".
QString OptionValue(const QStringList& Args, qsizetype& Index) {
    if (Index + 1 >= Args.size()) {
        throw EUsageError(QStringLiteral("Die Option \"%1\" braucht einen Wert.").arg(Args[Index]));
    }
    return Args[++Index];
}

uint32_t NumberValue(const QStringList& Args, qsizetype& Index, uint32_t Max) {
    // Kept before OptionValue moves Index on, because the error message names the option and not
    // its value.
    const QString Option = Args[Index];
    bool Ok = false;
    const uint32_t Value = OptionValue(Args, Index).toUInt(&Ok);
    // Ok is false for text that is no number, is negative or exceeds 32 bits; Max narrows the
    // range further and is itself allowed.
    if (!Ok || Value > Max) {
        throw EUsageError(QStringLiteral("Der Wert von \"%1\" ist keine gültige Zahl.").arg(Option));
    }
    return Value;
}

// Walks the arguments once from left to right. Options and plain words may be mixed in any order,
// and an option given twice keeps its last value. Whether the command exists and has the right
// number of words is left to RunCommand, and an option the command has no use for is accepted
// here.
TArguments ParseArguments(const QStringList& Args) {
    TArguments Result;
    for (qsizetype Index = 0; Index < Args.size(); ++Index) {
        const QString& Arg = Args[Index];
        if (Arg == u"--help" || Arg == u"-h") {
            Result.Help = true;
        } else if (Arg == u"--version") {
            Result.Version = true;
        } else if (Arg == u"--pass-phrase") {
            Result.PassPhrase = OptionValue(Args, Index);
        } else if (Arg == u"--pass-phrase-file") {
            Result.PassPhraseFile = OptionValue(Args, Index);
        } else if (Arg == u"--password") {
            Result.Password = OptionValue(Args, Index);
        } else if (Arg == u"--password-file") {
            Result.PasswordFile = OptionValue(Args, Index);
        } else if (Arg == u"--accept-loss") {
            Result.AcceptLoss = true;
        } else if (Arg == u"--missing") {
            Result.Missing = true;
        } else if (Arg == u"--students") {
            // The limit lies well within int, so the cast cannot change the number; 0 is accepted.
            Result.Students = static_cast<int>(NumberValue(Args, Index, 1000000));
        } else if (Arg == u"--seed") {
            Result.Seed = NumberValue(Args, Index, UINT32_MAX);
        } else if (Arg == u"--by") {
            Result.By = OptionValue(Args, Index);
        } else if (Arg == u"--filter") {
            Result.Filter = OptionValue(Args, Index);
        } else if (Arg == u"--sheet") {
            Result.Sheet = OptionValue(Args, Index);
        } else if (Arg == u"--map") {
            Result.Map = OptionValue(Args, Index);
        } else if (Arg == u"--overwrite") {
            Result.Overwrite = true;
        } else if (Arg == u"--partial") {
            Result.Partial = true;
        } else if (Arg.startsWith(u"--")) {
            throw EUsageError(QStringLiteral("Unbekannte Option \"%1\".").arg(Arg));
        } else {
            // A word with a single dash, other than "-h", ends up here too and counts as a file
            // name or command.
            Result.Positional << Arg;
        }
    }
    // Standard input is read to its end by the first ReadSecretFile, so a second secret from it
    // would come out empty. An option left out is an empty optional and compares unequal to "-".
    if (Result.PassPhraseFile == u"-" && Result.PasswordFile == u"-") {
        throw EUsageError(
            QStringLiteral("Nur eines von Passwort und Schlüssel kann von der Standardeingabe kommen."));
    }
    return Result;
}

// ---------------------------------------------------------------------------------------------
// Secrets

// A secret from a file ("-": standard input), without the line break that ends it.
QString ReadSecretFile(const QString& FileName) {
    QFile File;
    // The comma expression names and opens a real file; for "-" the stream that is already open is
    // used, and QFile leaves it open when it is destroyed.
    const bool Opened = FileName == u"-" ? File.open(stdin, QIODevice::ReadOnly)
                                         : (File.setFileName(FileName), File.open(QIODevice::ReadOnly));
    if (!Opened) {
        throw EMyAlbatrosError(
            QStringLiteral("Die Datei \"%1\" mit dem Geheimnis kann nicht gelesen werden: %2")
                .arg(FileName, File.errorString()));
    }
    QByteArray Bytes = File.readAll();
    // Only the first line counts: "abc\r\ndef" gives "abc", a file without a line feed gives its
    // whole content, an empty file an empty secret. Cutting before decoding is sound because the
    // byte 0x0A is never part of a longer UTF-8 character.
    const qsizetype Line = Bytes.indexOf('\n');
    QString Secret = QString::fromUtf8(Bytes.left(Line < 0 ? Bytes.size() : Line));
    // The raw bytes have served their purpose once decoded, so they are overwritten before the
    // buffer is released.
    Bytes.fill('\0');
    if (Secret.endsWith(u'\r')) {
        Secret.chop(1);
    }
    return Secret;
}

// The password given, else from its file; else, on a terminal, asked for FileName.
QString PasswordFor(const QString& FileName, const TArguments& Arguments) {
    // The first source given wins. A password file that turns out empty yields an empty password
    // here, without a question at the terminal.
    if (!Arguments.Password.isEmpty()) {
        return Arguments.Password;
    }
    if (Arguments.PasswordFile) {
        return ReadSecretFile(*Arguments.PasswordFile);
    }
    // The name is escaped here because the prompt is printed as it is. Without a terminal, or when
    // input ends early, the password is empty, and Open lets CheckPassword judge it like any
    // other.
    return ReadSecretFromTerminal(QStringLiteral("Passwort für \"%1\": ").arg(ConsoleValue(FileName)))
        .value_or(QString());
}

// ---------------------------------------------------------------------------------------------
// Files

enum class TFileKind { None, Binary, EncryptedXml, PlainXml, Json };

// The project's kinds by extension, and ".json" (the same case-sensitive rule) for the framework's
// JSON form.
TFileKind FileKindOf(const QString& FileName) {
    // The project's own rule is asked first. JSON is no project kind, so such a name leaves the
    // switch as pfkNone and is recognised by its extension below.
    switch (ProjectFileKind(FileName)) {
        case TProjectFileKind::pfkBinary:
            return TFileKind::Binary;
        case TProjectFileKind::pfkEncryptedXml:
            return TFileKind::EncryptedXml;
        case TProjectFileKind::pfkPlainXml:
            return TFileKind::PlainXml;
        case TProjectFileKind::pfkNone:
            break;
    }
    return ProjectFileExtension(FileName) == u"json" ? TFileKind::Json : TFileKind::None;
}

QString KindName(TFileKind Kind) {
    // Without a default label, a compiler that warns about unhandled enumerators can point here
    // when TFileKind grows. None has no name and gives an empty text.
    switch (Kind) {
        case TFileKind::Binary:
            return QStringLiteral("Binärformat");
        case TFileKind::EncryptedXml:
            return QStringLiteral("verschlüsseltes XML-Format");
        case TFileKind::PlainXml:
            return QStringLiteral("XML-Format");
        case TFileKind::Json:
            return QStringLiteral("JSON-Format");
        case TFileKind::None:
            break;
    }
    return QString();
}

// Turns the kind None into an error, so that callers go on with one of the four real kinds. Some
// commands call it for the output alone and drop the result, just to fail early.
TFileKind CheckedKind(const QString& FileName) {
    const TFileKind Kind = FileKindOf(FileName);
    if (Kind == TFileKind::None) {
        throw EMyAlbatrosError(
            FormatResString(uMyAlbatrosConsts::SUnsupportedFileKind, {ProjectFileExtension(FileName)}));
    }
    return Kind;
}

// The file named in an error message: the one being read or written.
QString& CurrentFile() {
    // State shared by the whole run: the commands set it before a step that can fail, and
    // ErrorMessage reads it after the exception has reached main. A new step that reads or writes
    // another file has to set it first, or the message names the previous one. It is still empty
    // when a pass phrase file cannot be read.
    static QString Name;
    return Name;
}

// Loads a file of any kind and refuses a password-protected one without its password.
TProject Open(const QString& FileName, const TArguments& Arguments) {
    CurrentFile() = FileName;
    const TFileKind Kind = CheckedKind(FileName);
    TProject Project = KestrelMakeOwned<TMyAlbatrosProject>();
    // The project must know its file before loading, because LoadFile below is given an empty
    // name.
    Project->SetFileName(FileName);
    if (Kind == TFileKind::Json) {
        // A missing JSON file gets its message here, before LoadFromFile is tried.
        if (!QFileInfo::exists(FileName)) {
            throw EMyAlbatrosError(FormatResString(KestrelDataStorageConsts::SFileNotExists, {FileName}));
        }
        Project->LoadFromFile(FileName, TKestrelDataStorageFormat::dsfJson);
    } else {
        // Only read: others may go on reading the file meanwhile, and a file the user may not write opens.
        Project->LoadFile(QString(), TProjectOpenAccess::poaReadOnly);
    }
    // The loaded project itself tells whether it is protected, so the question can come only after
    // loading. On a wrong password the exception destroys Project, and no caller sees its content.
    if (Project->PasswordProtected()) {
        QString Password = PasswordFor(FileName, Arguments);
        const bool Correct = Project->CheckPassword(Password);
        // Overwritten before the result is tested, so it happens on the failing path too. If the
        // text is shared with Arguments, fill detaches this string first, and the password there
        // stays usable for a second file, as Diff needs.
        Password.fill(QChar(0));
        if (!Correct) {
            throw EMyAlbatrosError(LoadResString(uMyAlbatrosConsts::SPasswordIncorrect));
        }
    }
    return Project;
}

// The message names the file it is about.
QString ErrorMessage(const std::exception& Error) {
    // FileErrorMessage takes a storage object, so an empty one is made just to carry the name. The
    // command's own project no longer exists here: it was destroyed while the exception travelled
    // to main.
    const TKestrelOwned<TKestrelDataStorage> Named = KestrelMakeOwned<TKestrelDataStorage>();
    Named->SetFileName(CurrentFile());
    return FileErrorMessage(*Named, Error);
}

// What a conversion to the JSON form would lose, for the message that refuses it.
QString LossDescription(const QList<TKestrelJsonLoss>& Losses) {
    QStringList Parts;
    QString Characters;
    QString FirstField;
    int Fields = 0;
    for (const TKestrelJsonLoss& Loss : Losses) {
        // The password becomes a part of its own: it is not counted as a field, and none of its
        // characters reach the message.
        if (Loss.Path == u"Password") {
            Parts << QStringLiteral("das Passwort (die umgewandelte Datei ließe sich damit nie mehr öffnen)");
            continue;
        }
        ++Fields;
        FirstField = FirstField.isEmpty() ? Loss.Path : FirstField;
        for (const QChar C : Loss.Characters) {
            // Each character is collected once, in the order of first appearance: two fields
            // losing the same surrogate add one character but count as two fields.
            if (!Characters.contains(C)) {
                Characters += C;
            }
        }
    }
    if (Fields > 0) {
        Parts << QStringLiteral("die Zeichen \"%1\" in %2 Feld(ern), zuerst in \"%3\"")
                     .arg(ConsoleValue(Characters.left(20)))
                     .arg(Fields)
                     .arg(FirstField);
    }
    return Parts.join(QStringLiteral(" und "));
}

// The JSON form escapes what the ANSI code page lacks but cannot hold a lone surrogate: a save that
// would lose one is refused, unless the loss is accepted.
void CheckJsonLosses(TMyAlbatrosProject& Project, const QString& Output, const TArguments& Arguments) {
    const QList<TKestrelJsonLoss> Losses = KestrelJsonLosses(Project);
    // With the loss accepted the save goes on without a word about what is lost.
    if (Losses.isEmpty() || Arguments.AcceptLoss) {
        return;
    }
    // ERefusal has its own handler in main, which returns 1 and prints this text alone; that is
    // why the text names the output itself.
    throw ERefusal(
        QStringLiteral("Die Umwandlung nach \"%1\" würde %2 verlieren, denn das JSON-Format "
                       "speichert keine einzeln stehenden Surrogate (halbe UTF-16-Zeichen). Nichts wurde "
                       "geschrieben; mit \"--accept-loss\" wird trotzdem umgewandelt.")
            .arg(Output, LossDescription(Losses)));
}

// Saves exactly as the program does for the output's kind.
void Save(TMyAlbatrosProject& Project, const QString& FileName, const TArguments& Arguments) {
    // From here on a failure concerns the output, no longer the input that Open may have left in
    // CurrentFile.
    CurrentFile() = FileName;
    if (CheckedKind(FileName) == TFileKind::Json) {
        // Must run before the file is closed and written: its exception leaves an existing output
        // as it was.
        CheckJsonLosses(Project, FileName, Arguments);
        // A held input file would otherwise be the one written.
        Project.CloseFile();
        Project.SaveToFile(FileName, TKestrelDataStorageFormat::dsfJson);
    } else {
        Project.SaveFile(FileName);
    }
    // A missing backup does not undo the save: it gives a warning on standard error, and the
    // command's exit code stays as it is.
    if (Project.BackupFailed()) {
        Err() << ConsoleText(QStringLiteral("Warnung: Von der bisherigen Datei \"%1\" ließ sich keine "
                                            "Sicherungskopie anlegen; gespeichert wurde trotzdem.")
                                 .arg(FileName))
              << "\n";
    }
}

// ---------------------------------------------------------------------------------------------
// Commands

int CatalogEntries(const TMyAlbatrosProject& Project) {
    int Count = 0;
    // The lists are reached through their common base class, so one loop can add them up. A
    // catalog that is new in the project is not counted until it is added here.
    for (const TKestrelDataList* List : std::initializer_list<const TKestrelDataList*>{
             Project.Abschluesse(), Project.Abschlussarten(), Project.Empfehlungen(), Project.Fachstati(),
             Project.Niveaus(), Project.Noten(), Project.Unterrichtsarten(), Project.Versetzungsarten(),
             Project.Zeugnisbeurteilungen(), Project.CertificateComments()}) {
        Count += List->Count();
    }
    return Count;
}

int Info(const QString& FileName, const TArguments& Arguments) {
    const TProject Project = Open(FileName, Arguments);
    // Texts from the file and the file name pass through ConsoleValue or ConsoleText; numbers and
    // the tool's own words are written directly. A relative name is shown as its full path.
    Out() << "Datei: " << ConsoleValue(QDir::toNativeSeparators(QFileInfo(FileName).absoluteFilePath()))
          << "\n"
          << "Art: " << KindName(FileKindOf(FileName)) << "\n"
          << "Erstellt mit Version: " << ConsoleValue(Project->ProductVersion()) << "\n"
          << "Lehrkraft: " << ConsoleValue(Project->TeacherName()) << " ("
          << ConsoleValue(Project->TeacherToken()) << "), ID = " << Project->TeacherId().AsInt() << "\n"
          << "Zeitraum: " << ConsoleValue(Project->TermName()) << ", ID = " << Project->TermId().AsInt()
          << "\n"
          << "Mandant: " << Project->TenantId().AsInt() << "\n"
          << "Passwortschutz: " << (Project->PasswordProtected() ? "ja" : "nein") << "\n"
          << "Schüler: " << Project->Students()->Count() << "\n"
          << "Kurse: " << Project->Courses()->Count() << "\n"
          << "Klassen: " << Project->Classes()->Count() << "\n"
          << "Katalogeinträge: " << CatalogEntries(*Project) << "\n"
          << ConsoleText(MissingGradesSummary(Project->MissingGrades())) << "\n";
    // Missing grades are information here and leave the code at 0, whereas Check returns 1 for
    // anything it finds.
    return ExitOk;
}

int Convert(const QString& Input, const QString& Output, const TArguments& Arguments) {
    // The output's extension is checked first, with CurrentFile naming the output, so a wrong one
    // ends the command before the input is loaded or its password asked for. Open then sets the
    // name to the input, and Save sets it back.
    CurrentFile() = Output;
    CheckedKind(Output);
    const TProject Project = Open(Input, Arguments);
    Save(*Project, Output, Arguments);
    return ExitOk;
}

int Sample(const QString& Output, const TArguments& Arguments) {
    CurrentFile() = Output;
    CheckedKind(Output);
    const TProject Project = KestrelMakeOwned<TMyAlbatrosProject>();
    // The new project is filled in memory and goes through the same Save as a conversion, so each
    // kind that CheckedKind admits can be the output, JSON with its loss check included.
    GenerateSampleData(*Project, Arguments.Students, Arguments.Seed);
    Save(*Project, Output, Arguments);
    return ExitOk;
}

// The grade type that --filter names; all of them without the option.
int GradeTypeFilter(const QString& Filter) {
    // Each word stands beside the number handed to SubjectExportTables. A new filter needs its
    // pair here and its word in the error below and in the usage text.
    static const std::pair<const char16_t*, int> Filters[] = {
        {u"alle", ExportAllGradeTypes}, {u"noten", 0}, {u"punkte", 1}, {u"texte", 2}};
    if (Filter.isEmpty()) {
        return ExportAllGradeTypes;
    }
    for (const auto& [Name, GradeType] : Filters) {
        // Case does not matter, so "Noten" finds "noten"; the values of "--by" in Export, by
        // contrast, must match exactly.
        if (Filter.compare(QStringView(Name), Qt::CaseInsensitive) == 0) {
            return GradeType;
        }
    }
    throw EUsageError(
        QStringLiteral("Unbekannter Filter \"%1\" (alle, noten, punkte oder texte).").arg(Filter));
}

// The lists of the students or subjects view, one sheet (or page section) each.
int Export(const QString& Input, const QString& Output, const TArguments& Arguments) {
    // An absent "--by" is an empty text and fails the next test, which makes the option
    // compulsory. These checks precede any file access, so a wrong call ends with the usage before
    // something is loaded.
    const bool ByStudents = Arguments.By == u"students";
    if (!ByStudents && Arguments.By != u"subjects") {
        throw EUsageError(QStringLiteral("Die Option \"--by\" braucht \"students\" oder \"subjects\"."));
    }
    // The students view takes no grade type, so a filter is refused here instead of being silently
    // ignored.
    if (ByStudents && !Arguments.Filter.isEmpty()) {
        throw EUsageError(QStringLiteral("Die Option \"--filter\" gilt nur mit \"--by subjects\"."));
    }
    // For the students view the filter is known to be empty by now, and the result goes unused.
    const int Filter = GradeTypeFilter(Arguments.Filter);
    // ExportFormatOf judges the output's name, so an error from it should name the output. Open
    // changes CurrentFile to the input, which is why it is set once more before the writing.
    CurrentFile() = Output;
    const TExportFormat Format = ExportFormatOf(Output);
    const TProject Project = Open(Input, Arguments);
    const QList<TExportTable> Tables =
        ByStudents ? StudentExportTables(*Project) : SubjectExportTables(*Project, Filter);
    CurrentFile() = Output;
    WriteExportFile(Tables, Output, Format);
    Out() << Tables.size() << (ByStudents ? " Schüler" : " Fächer") << " nach " << ConsoleValue(Output)
          << " exportiert.\n";
    return ExitOk;
}

int Check(const QString& FileName, const TArguments& Arguments) {
    const TProject Project = Open(FileName, Arguments);
    const QList<TProjectFinding> Findings = FindProblems(*Project, Arguments.Missing);
    for (const TProjectFinding& Finding : Findings) {
        // Escaped line feeds keep each finding on one line, so the number of lines equals the
        // number of findings.
        Out() << ConsoleValue(Finding.Text) << "\n";
    }
    if (Findings.isEmpty()) {
        Out() << LoadResString(uMyAlbatrosConsts::SCheckNoFindings) << "\n";
        return ExitOk;
    }
    return ExitProblems;
}

// The fields that differ from Old to New, one line each, whatever the two files' kinds.
int Diff(const QString& Old, const QString& New, const TArguments& Arguments) {
    // A password from standard input can be read only once: both files get it.
    TArguments Both = Arguments;
    // Once a text has been read and PasswordFile cleared, PasswordFor returns that text for either
    // file and does not read again. With neither option given, each protected file asks for its
    // own password at the terminal.
    if (Both.Password.isEmpty() && Both.PasswordFile) {
        Both.Password = ReadSecretFile(*Both.PasswordFile);
        Both.PasswordFile.reset();
    }
    const TProject OldProject = Open(Old, Both);
    const TProject NewProject = Open(New, Both);
    // Both projects are open, and nothing below needs the password any more.
    Both.Password.fill(QChar(0));
    const QList<TFieldChange> Changes = CompareProjects(*OldProject, *NewProject);
    for (const TFieldChange& Change : Changes) {
        Out() << ConsoleValue(FieldChangeLine(Change)) << "\n";
    }
    if (Changes.isEmpty()) {
        Out() << LoadResString(uMyAlbatrosConsts::SDiffNoChanges) << "\n";
        return ExitOk;
    }
    // Differences give 1 and equality gives 0, so a script can compare two files by the exit code
    // alone; a file that cannot be read gives 2.
    return ExitProblems;
}

// The mapping the option gives: its text, or with a leading "@" the content of that file (UTF-8).
QString MappingText(const QString& Option) {
    // A mapping text that itself begins with "@" cannot be given directly, since it is taken as a
    // file name; it has to be put into a file.
    if (!Option.startsWith(u'@')) {
        return Option;
    }
    const QString FileName = Option.mid(1);
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly)) {
        throw EMyAlbatrosError(QStringLiteral("Die Zuordnungsdatei \"%1\" kann nicht gelesen werden: %2")
                                   .arg(FileName, File.errorString()));
    }
    // At most 1 << 20 = 1048576 bytes are read; a longer file is cut there without an error.
    return QString::fromUtf8(File.read(1 << 20));
}

// The grades and texts of a spreadsheet into a copy of a file: every change, conflict and refusal is
// listed; nothing is written while something is refused or a conflict is not to be overwritten,
// unless the valid changes alone are asked for.
int Import(const QString& Input, const QString& SheetFile, const QString& Output,
           const TArguments& Arguments) {
    // CurrentFile follows the work: the output while its kind is checked, the input during Open,
    // the spreadsheet from reading to planning, and the output again in Save.
    CurrentFile() = Output;
    CheckedKind(Output);
    const TProject Project = Open(Input, Arguments);
    CurrentFile() = SheetFile;
    const TSpreadsheet Spreadsheet = ReadSpreadsheetFile(SheetFile);
    // The list holds pointers and not copies of the sheets, so Spreadsheet has to stay alive until
    // the plan is made.
    const QList<const TSpreadsheetSheet*> Sheets = ImportSheets(Spreadsheet, Arguments.Sheet, SheetFile);
    const QStringList Captions = ImportCaptions(Sheets, SheetFile);
    // Made even when "--map" is given, because ParseImportMapping takes it as an input beside the
    // user's text.
    TImportMapping Mapping = AutomaticImportMapping(*Project, Captions);
    if (Arguments.Map) {
        Mapping = ParseImportMapping(MappingText(*Arguments.Map), Captions, Mapping);
    }
    // The plan is complete and printed before ApplyImportWrites runs, so a run that ends without
    // writing still lists its changes and conflicts.
    const TImportPlan Plan = PlanImport(*Project, Sheets, Captions, Mapping);
    for (const TImportChange& Change : Plan.Items) {
        // The sheet and row come first, as in "7a:12: ", so that a line leads back to its place in
        // the spreadsheet.
        Out() << ConsoleValue(QStringLiteral("%1:%2: ").arg(Change.Sheet).arg(Change.Row) +
                              ImportChangeLine(Change))
              << "\n";
    }
    for (const QString& Sheet : Plan.SkippedSheets) {
        Out() << ConsoleValue(
                     QStringLiteral("Blatt \"%1\" übergangen: Schüler, Fach oder Noten sind nicht zugeordnet.").arg(Sheet))
              << "\n";
    }
    Out() << ConsoleText(Plan.Summary()) << "\n";
    // A refused value is a problem in any case, a conflict only without "--overwrite". No refusal
    // and two conflicts, for example, make Problems true without the option and false with it.
    const bool Problems = Plan.Count(TImportChange::TStatus::Refused) > 0 ||
                          (!Arguments.Overwrite && Plan.Count(TImportChange::TStatus::Conflict) > 0);
    if (Problems && !Arguments.Partial) {
        Err() << ConsoleText(QStringLiteral("Nichts wurde geschrieben: Werte wurden abgelehnt oder Konflikte "
                                            "nicht überschrieben (\"--overwrite\"). Mit \"--partial\" werden "
                                            "die übrigen Änderungen trotzdem geschrieben."))
              << "\n";
        return ExitProblems;
    }
    // Must get the same flag as the test above, or the values written would not match the decision
    // about the conflicts. The changes go into the project in memory; the file comes with Save.
    ApplyImportWrites(ImportWrites(Plan, Arguments.Overwrite));
    Save(*Project, Output, Arguments);
    // With "--partial" the output has been written and the code is still 1, so a script learns
    // that something was left out.
    return Problems ? ExitProblems : ExitOk;
}

// Checks the cipher, the checksum and name-based GUIDs against their known answers.
int SelfTest() {
    const bool Aes = TKestrelAesCipher::SelfTest();
    TKestrelCRC32 Crc;
    Crc.Update("123456789", 9);
    // The final inversion of CRC-32 is done here and not by Value(). 0xCBF43926 is the algorithm's
    // well-known check value for the nine digits.
    const bool Crc32 = (Crc.Value() ^ 0xFFFFFFFFu) == 0xCBF43926u;
    // A version 5 GUID is computed from namespace and name alone, so the same input gives the same
    // result on each run and can be compared with a fixed text. The comparison also covers the
    // written form, with braces and capitals.
    const bool Guid =
        TKestrelGuid::Create(TKestrelGuid::DnsNamespace(), QStringLiteral("abc"), 5).ToString() ==
        u"{6CB8E707-0FC5-5F55-88D4-D4FED43E64A8}";
    Out() << "AES: " << (Aes ? "ok" : "FEHLER") << "\n"
          << "CRC-32: " << (Crc32 ? "ok" : "FEHLER") << "\n"
          << "GUID: " << (Guid ? "ok" : "FEHLER") << "\n";
    // All three results are computed and printed before the verdict, so one failure does not hide
    // another.
    return Aes && Crc32 && Guid ? ExitOk : ExitProblems;
}

// The stream is a parameter because requested help belongs on standard output and help after a
// wrong call on standard error. The text is kept by hand: a change to the options, the commands,
// the filter words or the defaults 30 and 1 has to be repeated here.
void PrintUsage(QTextStream& Stream) {
    Stream << "Aufruf: myalbatros-cli BEFEHL [OPTIONEN]\n"
           << "\n"
           << "Befehle:\n"
           << "  info DATEI                 Kopfdaten, Anzahlen und fehlende Noten einer Datei\n"
           << "  convert EINGABE AUSGABE    Datei in die Art der Ausgabe umwandeln\n"
           << "                             (.qvb7, .qvb, .qvbx, .qvbxr, .json)\n"
           << "  check DATEI [--missing]    Verweise, Noten, Kataloge, Zeichen und Nummern prüfen;\n"
           << "                             mit \"--missing\" auch fehlende Noten melden\n"
           << "  diff ALT NEU               geänderte Felder von ALT nach NEU, gleich welcher Art\n"
           << "                             die Dateien sind (Schüler, Kurs, Feld: alt → neu)\n"
           << "  sample AUSGABE             Beispieldatei erzeugen\n"
           << "  export DATEI AUSGABE --by students|subjects [--filter alle|noten|punkte|texte]\n"
           << "                             Kurslisten je Schüler oder je Fach als Excel-Datei\n"
           << "                             (.xlsx, ein Blatt je Liste) oder Webseite (.html)\n"
           << "  import DATEI TABELLE AUSGABE [--sheet BLATT] [--map ZUORDNUNG] [--overwrite]\n"
           << "         [--partial]         Noten und Texte aus einer Tabelle (.xlsx, .csv) in eine\n"
           << "                             Kopie der Datei übernehmen; listet jede Änderung\n"
           << "  selftest                   Verschlüsselung, Prüfsumme und GUIDs prüfen\n"
           << "\n"
           << "Optionen:\n"
           << "  --pass-phrase-file DATEI   Schlüssel der verschlüsselten Dateien aus DATEI\n"
           << "                             (erste Zeile; \"-\": von der Standardeingabe)\n"
           << "  --pass-phrase TEXT         Schlüssel als Text (für alle Benutzer sichtbar)\n"
           << "  --password-file DATEI      Passwort einer geschützten Datei aus DATEI\n"
           << "                             (erste Zeile; \"-\": von der Standardeingabe)\n"
           << "  --password TEXT            Passwort als Text (für alle Benutzer sichtbar);\n"
           << "                             ohne beide wird am Terminal danach gefragt\n"
           << "  --accept-loss              nach .json: einzeln stehende Surrogate, auch im\n"
           << "                             Passwort, dürfen verloren gehen\n"
           << "  --students N               Anzahl der Schüler der Beispieldatei (30)\n"
           << "  --seed S                   Startwert der Beispieldatei (1)\n"
           << "  --by students|subjects     export: eine Liste je Schüler oder je Fach\n"
           << "  --filter ART               export je Fach: nur Klassen mit Noten, Punkten oder\n"
           << "                             Beurteilungstexten (alle, noten, punkte, texte)\n"
           << "  --sheet BLATT              import: nur dieses Blatt (sonst alle Blätter)\n"
           << "  --map ZUORDNUNG            import: \"Überschrift=Ziel;...\" oder \"@DATEI\" mit einer\n"
           << "                             Zuordnung je Zeile; Ziele: nachname, vorname,\n"
           << "                             geburtsdatum, klasse, personalnr, id, fach, kurs,\n"
           << "                             note1-note5, endnote1, endnote2, zusatznote1-\n"
           << "                             zusatznote9, vornote, beurteilung, ignorieren\n"
           << "  --overwrite                import: gefüllte Felder mit anderem Wert überschreiben\n"
           << "  --partial                  import: trotz Ablehnungen die übrigen Änderungen\n"
           << "                             schreiben\n"
           << "  --help                     diese Hilfe\n"
           << "  --version                  Version des Programms\n"
           << "\n"
           << "Rückgabewerte: 0 in Ordnung, 1 Probleme gefunden, Dateien verschieden oder\n"
           << "Umwandlung mit Verlust oder Import abgelehnt, 2 Aufruf- oder Dateifehler.\n";
}

int RunCommand(const TArguments& Arguments) {
    const QStringList& Args = Arguments.Positional;
    // value(0) gives an empty text for an empty list, where an index would be out of range; the
    // empty command then gets its own message below.
    const QString Command = Args.value(0);
    if (Command == u"info" && Args.size() == 2) {
        return Info(Args[1], Arguments);
    }
    if (Command == u"convert" && Args.size() == 3) {
        return Convert(Args[1], Args[2], Arguments);
    }
    if (Command == u"check" && Args.size() == 2) {
        return Check(Args[1], Arguments);
    }
    if (Command == u"diff" && Args.size() == 3) {
        return Diff(Args[1], Args[2], Arguments);
    }
    if (Command == u"sample" && Args.size() == 2) {
        return Sample(Args[1], Arguments);
    }
    if (Command == u"export" && Args.size() == 3) {
        return Export(Args[1], Args[2], Arguments);
    }
    if (Command == u"import" && Args.size() == 4) {
        return Import(Args[1], Args[2], Args[3], Arguments);
    }
    if (Command == u"selftest" && Args.size() == 1) {
        return SelfTest();
    }
    throw EUsageError(Command.isEmpty() ? QStringLiteral("Kein Befehl angegeben.")
                                        : QStringLiteral("Unbekannter Befehl oder falsche Anzahl von "
                                                         "Argumenten: \"%1\".")
                                              .arg(Args.join(u' ')));
}

}  // namespace

int main(int argc, char** argv) {
    // Constructed first and destroyed last, so it spans the whole run, including the handlers
    // below.
    const TProgramRun Run(QStringLiteral("myalbatros-cli"), QStringLiteral(MYALBATROS_VERSION));
    QCoreApplication App(argc, argv);
    UseUtf8StandardStreams();
    try {
        // Taken from App because Qt has already decoded them into QString; mid(1) drops the
        // program's name.
        const TArguments Arguments = ParseArguments(App.arguments().mid(1));
        // Help comes before the version, and both before any command, so neither needs one. An
        // unknown option still fails earlier, in ParseArguments.
        if (Arguments.Help) {
            PrintUsage(Out());
            return ExitOk;
        }
        if (Arguments.Version) {
            Out() << "myalbatros-cli " << MYALBATROS_VERSION << "\n";
            return ExitOk;
        }
        // The file wins when both options are given, the reverse of PasswordFor, where the text
        // wins.
        const std::optional<QString> PassPhrase =
            Arguments.PassPhraseFile ? std::optional<QString>(ReadSecretFile(*Arguments.PassPhraseFile))
                                     : Arguments.PassPhrase;
        // Has to happen before RunCommand, which loads and saves the files. Without either option
        // the environment is left alone, and a value set by the caller stays in force.
        if (PassPhrase) {
            // The pass phrase goes where the model looks first; it is never printed.
            qputenv("MYALBATROS_XML_PASSPHRASE", PassPhrase->toUtf8());
        }
        return RunCommand(Arguments);
    } catch (const EUsageError& E) {
        // Handlers are tried from top to bottom, so the two special classes have to stand before
        // std::exception. This one adds the usage, the next returns 1.
        ProgramLog::Warning(QStringLiteral("Falscher Aufruf: ") + ProgramLog::CauseOf(E));
        Err() << ConsoleText(E.Message()) << "\n\n";
        PrintUsage(Err());
        return ExitError;
    } catch (const ERefusal& E) {
        ProgramLog::Warning(QStringLiteral("Abgelehnt: ") + ProgramLog::CauseOf(E));
        Err() << ConsoleText(E.Message()) << "\n";
        return ExitProblems;
    } catch (const std::exception& E) {
        ProgramLog::Error(QStringLiteral("Fehler: ") + ProgramLog::CauseOf(E));
        // Here alone the file from CurrentFile is added to the message; usage errors and refusals
        // print their own text.
        Err() << ConsoleText(ErrorMessage(E)) << "\n";
        return ExitError;
    }
}
