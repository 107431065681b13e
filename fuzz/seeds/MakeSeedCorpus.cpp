// Writes the fuzz targets' seed corpora into fuzz/corpus/<target>/: tiny generated teacher data files
// of every kind, an options file, a preferences file and log configurations. Each seed must read back
// without error (the encrypted ones under the fuzz targets' own key), so that the fuzzer starts from inputs
// that reach deep into the readers.
#include "FuzzSupport.h"
#include "KestrelPreferences.h"
#include "KestrelStreams.h"
#include "uCatalogs.h"
#include "uColumns.h"
#include "uCourses.h"
#include "uExportTables.h"
#include "uOptions.h"
#include "uProject.h"
#include "uSampleData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// Set once by main from its argument before the first writer runs; WriteSeed builds each path from
// it.
QString CorpusDir;

void WriteSeed(const char* Target, const QString& Name, const QByteArray& Content) {
    const QString Folder = CorpusDir + u'/' + QString::fromLatin1(Target);
    // The target's folder is made on demand. Opening with WriteOnly truncates, so a rerun replaces
    // a seed of the same name instead of appending to it.
    QDir().mkpath(Folder);
    QFile File(Folder + u'/' + Name);
    // A write that reports fewer bytes than were given counts as a failure too, and qFatal ends
    // the process at the first one.
    if (!File.open(QIODevice::WriteOnly) || File.write(Content) != Content.size()) {
        qFatal("cannot write %s", qPrintable(File.fileName()));
    }
    std::printf("%s/%s: %lld bytes\n", Target, qPrintable(Name), static_cast<long long>(Content.size()));
}

// The member pointer picks the format, so one helper serves the XML, binary and JSON savers of
// projects and options alike.
QByteArray Saved(TKestrelDataStorage& Storage, void (TKestrelDataStorage::*Save)(TKestrelStream&)) {
    TKestrelMemoryStream Stream;
    (Storage.*Save)(Stream);
    return Stream.Bytes();
}

// Keeps the first Keep items of the list: the seeds stay a few KB.
void Trim(TKestrelDataList* List, int Keep) {
    // Removes from the end, so the items kept are the first ones in their old order. A list that
    // already holds Keep items or fewer is left as it is.
    while (List->Count() > Keep) {
        List->Delete(List->Count() - 1);
    }
}

// A generated file of a few students, its long lists cut short; courses go first so that no kept
// item refers to a removed one.
TKestrelOwned<TMyAlbatrosProject> TinyProject(int StudentCount, uint32_t Seed) {
    TKestrelOwned<TMyAlbatrosProject> Project = KestrelMakeOwned<TMyAlbatrosProject>();
    GenerateSampleData(*Project, StudentCount, Seed);
    // Keeps as many courses as there are students: at most two for the two-student file, three for
    // the other.
    Trim(Project->Courses(), StudentCount);
    Trim(Project->CertificateComments(), 2);
    Trim(Project->Zeugnisbeurteilungen(), 2);
    Trim(Project->Options()->Columns(), 6);
    return Project;
}

// Raises when the bytes do not load back into the same project.
void CheckReadsBack(const QByteArray& Content, void (TKestrelDataStorage::*Load)(TKestrelStream&),
                    const QByteArray& Xml) {
    // Loads into a fresh project, so nothing of the saved one can hide a value the reader dropped.
    TKestrelOwned<TMyAlbatrosProject> Project = KestrelMakeOwned<TMyAlbatrosProject>();
    TKestrelMemoryStream Stream(Content);
    (Project.get()->*Load)(Stream);
    // XML is the common yardstick for all three formats: the reloaded project is saved as XML
    // again and must match the reference byte for byte. Saving equal data must therefore give
    // equal bytes.
    if (Saved(*Project, &TKestrelDataStorage::SaveToXmlStream) != Xml) {
        qFatal("a seed does not read back into the same project");
    }
}

void WriteProjectSeeds() {
    for (int StudentCount = 2; StudentCount <= 3; ++StudentCount) {
        // Each size gets a fixed generator seed of its own, 34 for two students and 51 for three.
        TKestrelOwned<TMyAlbatrosProject> Project = TinyProject(StudentCount, 17u * StudentCount);
        const QString Base = QStringLiteral("sample%1").arg(StudentCount);
        // Saved first because it is both the reference for the checks below and the input of the
        // encryption.
        const QByteArray Xml = Saved(*Project, &TKestrelDataStorage::SaveToXmlStream);
        const QByteArray Binary = Saved(*Project, &TKestrelDataStorage::SaveToBinStream);
        const QByteArray Json = Saved(*Project, &TKestrelDataStorage::SaveToJsonStream);
        const QByteArray Encrypted = EncryptProjectXml(Xml);
        // The checks come before the writes: when one fails, qFatal ends the run before any file
        // of this project is written.
        CheckReadsBack(Binary, &TKestrelDataStorage::LoadFromBinStream, Xml);
        CheckReadsBack(Json, &TKestrelDataStorage::LoadFromJsonStream, Xml);
        CheckReadsBack(DecryptProjectXml(Encrypted, Base), &TKestrelDataStorage::LoadFromXmlStream, Xml);
        WriteSeed("BinaryProject", Base + QStringLiteral(".qvb7"), Binary);
        WriteSeed("XmlProject", Base + QStringLiteral(".qvbxr"), Xml);
        // The same bytes go to two corpora, one for the project reader and one for the bare
        // parser.
        WriteSeed("XmlParser", Base + QStringLiteral(".qvbxr"), Xml);
        WriteSeed("JsonProject", Base + QStringLiteral(".json"), Json);
        WriteSeed("EncryptedProject", Base + QStringLiteral(".qvbx"), Encrypted);
    }
}

void WriteOptionsSeeds() {
    TKestrelOwned<TMyAlbatrosOptions> Options = KestrelMakeOwned<TMyAlbatrosOptions>();
    WriteSeed("OptionsFile", QStringLiteral("defaults.opt"),
              Saved(*Options, &TKestrelDataStorage::SaveToXmlStream));
    // Set only after defaults.opt is written, so that the first seed holds the values of a fresh
    // options object and the second differs in these two switches.
    Options->SetRechtschreibungAktiv(false);
    Options->SetRechtschreibungWiederholt(true);
    WriteSeed("OptionsFile", QStringLiteral("changed.opt"),
              Saved(*Options, &TKestrelDataStorage::SaveToXmlStream));
}

void WritePreferencesSeed() {
    // Declared before Preferences, so it is destroyed after it: the folder still exists for as
    // long as the preferences object may use its path. The seed itself is taken from AsBytes, not
    // read from that file.
    const QTemporaryDir Scratch;
    TKestrelXMLPreferences Preferences(Scratch.filePath(QStringLiteral("p.xml")), true);
    Preferences.OpenKey(QStringLiteral("\\Software\\MyAlbatros\\Fenster"), true);
    Preferences.WriteInteger(QStringLiteral("Breite"), 1024);
    Preferences.WriteBoolean(QStringLiteral("Maximiert"), true);
    // The value holds a carriage return and a line feed, which a round trip through XML keeps only
    // if they are escaped.
    Preferences.WriteString(QStringLiteral("Zuletzt"), QStringLiteral("Klasse 7b\r\nHalbjahr"));
    Preferences.OpenKey(QStringLiteral("\\Software\\MyAlbatros\\Werte"), true);
    Preferences.WriteFloat(QStringLiteral("Zoom"), 1.25);
    Preferences.WriteDateTime(QStringLiteral("Gespeichert"), 46000.5);
    Preferences.WriteGuid(QStringLiteral("Kennung"), TKestrelGuid());
    const char Binary[] = {1, 2, 3, 4, 5};
    // A brace-initialised char array has no terminating zero, so sizeof gives exactly the 5 bytes
    // listed.
    Preferences.WriteBinary(QStringLiteral("Daten"), Binary, sizeof Binary);
    WriteSeed("XmlPreferences", QStringLiteral("settings.xml"), Preferences.AsBytes());
}

void WriteLogConfigurationSeeds() {
    // Shared opening of both files, starting with the three-byte UTF-8 byte order mark. It leaves
    // the Preferences element open, so each text appended to it must close that element.
    const QByteArray Head =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<Preferences>\n";
    // Two file logs with different entries. One number is written with a leading dollar sign and
    // the others as plain digits, so both spellings are in the corpus.
    WriteSeed(
        "LogConfiguration", QStringLiteral("files.log.config"),
        Head +
            "  <Logs>\n"
            "    <TextLog><Entry Name=\"FileName\" Value=\"app.log\"/>"
            "<Entry Name=\"BufferLimit\" Value=\"$10\"/><Entry Name=\"ShowDebugInfo\" "
            "Value=\"1\"/></TextLog>\n"
            "    <CSVLog><Entry Name=\"FileName\" Value=\"app.csv\"/>"
            "<Entry Name=\"EntryLimit\" Value=\"7\"/></CSVLog>\n"
            "  </Logs>\n"
            "  <Namespaces><Entry Name=\"App\" Value=\"1\"/><Entry Name=\"Off\" Value=\"0\"/></Namespaces>\n"
            "</Preferences>\n");
    // Differs from the first file in form as well as content: the logs element is in lower case,
    // DebuggerLog is empty, and a namespace value goes beyond 0 and 1.
    WriteSeed("LogConfiguration", QStringLiteral("console.log.config"),
              Head +
                  "  <logs><ConsoleLog><Entry Name=\"EntryLimit\" Value=\"3\"/></ConsoleLog>"
                  "<DebuggerLog/></logs>\n"
                  "  <Namespaces><Entry Name=\"Storage\" Value=\"256\"/></Namespaces>\n"
                  "</Preferences>\n");
}

// The parser's own seeds: what the files' documents hold seldom (encodings, references, sections).
void WriteXmlParserSeeds() {
    // In windows-1252 the byte E4 is an a-umlaut and 80 the euro sign, which the reference 20AC
    // then names once more. The text after the root element is deliberate input for the parser.
    WriteSeed("XmlParser", QStringLiteral("windows-1252.xml"),
              "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<a b='\xE4&amp;'>\x80 &#x20AC;&#32;"
              "<![CDATA[<x>]]><!-- c --><?p i?></a>junk");
    // Byte A4 is the euro sign in ISO-8859-15 but the currency sign in ISO-8859-1, so the two
    // encodings give different text here.
    WriteSeed("XmlParser", QStringLiteral("iso-8859-15.xml"),
              "<?xml version='1.0' encoding='ISO-8859-15' standalone='yes'?><Storage><T>\xA4\r\n&lt;&#13;</T>"
              "<U a=\"&#9;&quot;\"/></Storage>");
    // FF FE is the byte order mark of little-endian UTF-16.
    QByteArray Utf16("\xFF\xFE", 2);
    for (const char C : QByteArray("<?xml version=\"1.0\" encoding=\"utf-16\"?><a x=\"1\">\xC4</a>")) {
        // Low byte first, then a zero high byte: the less-than sign becomes 3C 00 and C4 becomes
        // C4 00, which is U+00C4. This works only for characters up to U+00FF.
        Utf16 += C;
        Utf16 += '\0';
    }
    WriteSeed("XmlParser", QStringLiteral("utf-16.xml"), Utf16);
    // An internal subset declares the entity e, and the content refers to it.
    WriteSeed("XmlParser", QStringLiteral("doctype.xml"), "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>");
}

}  // namespace

// The program's own subject lists as a workbook, and the same rows as CSV with a quoted line break.
void WriteSpreadsheetSeeds() {
    TKestrelOwned<TMyAlbatrosProject> Project = KestrelMakeOwned<TMyAlbatrosProject>();
    GenerateSampleData(*Project, 4, 1);
    QList<TExportTable> Tables = SubjectExportTables(*Project);
    // At most the first two tables are kept, to hold the workbook small.
    Tables = Tables.mid(0, 2);
    const QTemporaryDir Scratch;
    const QString Workbook = Scratch.filePath(QStringLiteral("faecher.xlsx"));
    // The exporter writes to a path, so the workbook takes a detour through a temporary folder
    // that is removed when this function returns.
    WriteExportFile(Tables, Workbook, TExportFormat::efXlsx);
    QFile File(Workbook);
    if (!File.open(QIODevice::ReadOnly)) {
        qFatal("cannot read %s", qPrintable(Workbook));
    }
    WriteSeed("XlsxSpreadsheet", QStringLiteral("faecher.xlsx"), File.readAll());
    QStringList Lines{Tables.first().Headers.join(u';')};
    for (const QVariantList& Row : Tables.first().Rows) {
        QStringList Cells;
        for (const QVariant& Cell : Row) {
            // Every cell is quoted and quotes inside it are doubled: a"b becomes "a""b". The
            // header line above is joined without quotes.
            Cells << QStringLiteral("\"%1\"").arg(Cell.toString().replace(u'"', QStringLiteral("\"\"")));
        }
        Lines << Cells.join(u';');
    }
    // A closing row whose first cell holds a bare line feed inside quotes, while the rows
    // themselves are parted by CR LF. A reader that splits at every line break would cut it in
    // two.
    Lines << QStringLiteral("\"Zeile 1\nZeile 2\";x");
    WriteSeed("CsvSpreadsheet", QStringLiteral("faecher.csv"), Lines.join(QStringLiteral("\r\n")).toUtf8());
}

int main(int argc, char** argv) {
    QCoreApplication App(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS-DIR\n", argv[0]);
        return 2;
    }
    CorpusDir = QString::fromLocal8Bit(argv[1]);
    // Must come before WriteProjectSeeds, which encrypts and decrypts under this pass phrase.
    FuzzTargets::UseFuzzPassPhrase();
    WriteProjectSeeds();
    WriteOptionsSeeds();
    WritePreferencesSeed();
    WriteLogConfigurationSeeds();
    WriteXmlParserSeeds();
    WriteSpreadsheetSeeds();
    return 0;
}
