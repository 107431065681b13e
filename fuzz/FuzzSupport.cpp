/*
 * Gives the fuzz targets their common steps: running a read that may refuse its input, loading a
 * project from bytes, and planning an import against a sample project. Only that sample and the
 * environment variable outlast a call; a scratch folder goes with its object.
 */
#include "FuzzSupport.h"

#include "KestrelExceptions.h"
#include "KestrelStreams.h"
#include "uGradeImport.h"
#include "uProject.h"
#include "uSampleData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace FuzzTargets {

// Catches by base class, so exceptions derived from EPlatformException end here too; any other
// type passes through to the caller.
void Refusable(const std::function<void()>& Read) {
    try {
        Read();
    } catch (const EPlatformException&) {
        // The expected outcome of a bad input.
    }
}

void LoadProject(const QByteArray& Content, void (TKestrelDataStorage::*Load)(TKestrelStream&)) {
    TKestrelMemoryStream Stream(Content);
    TKestrelOwned<TMyAlbatrosProject> Project = KestrelMakeOwned<TMyAlbatrosProject>();
    (Project.get()->*Load)(Stream);
}

void UseFuzzPassPhrase() {
    qputenv("MYALBATROS_XML_PASSPHRASE", "Schlüssel der Fuzz-Korpora");
}

// The process id keeps parallel fuzzers apart, but two objects alive in one process would share
// the folder, and the first destroyed would empty it for both.
TScratchFolder::TScratchFolder()
    : FPath(QDir::tempPath() +
            QStringLiteral("/myalbatros-fuzz-%1").arg(QCoreApplication::applicationPid())) {
    QDir().mkpath(FPath);
}

TScratchFolder::~TScratchFolder() {
    QDir(FPath).removeRecursively();
}

QString TScratchFolder::WriteFile(const QString& Name, const QByteArray& Content) const {
    const QString FileName = FPath + u'/' + Name;
    QFile File(FileName);
    // Ends the process, as a failed write must not pass for a refused input.
    if (!File.open(QIODevice::WriteOnly) || File.write(Content) != Content.size()) {
        qFatal("fuzz: cannot write the scratch file %s", qPrintable(FileName));
    }
    return FileName;
}

TSpreadsheetLimits FuzzSpreadsheetLimits() {
    TSpreadsheetLimits Limits;
    // 8 << 20 is 8,388,608 bytes, half the total below.
    Limits.PartBytes = 8 << 20;
    Limits.TotalBytes = 16 << 20;
    Limits.Cells = 200000;
    return Limits;
}

void PlanImportAgainstSample(const TSpreadsheet& Spreadsheet) {
    // Built on the first call and reused by later ones.
    static const TKestrelOwned<TMyAlbatrosProject> Project = [] {
        TKestrelOwned<TMyAlbatrosProject> Sample = KestrelMakeOwned<TMyAlbatrosProject>();
        GenerateSampleData(*Sample, 4, 1);
        return Sample;
    }();
    const QList<const TSpreadsheetSheet*> Sheets =
        ImportSheets(Spreadsheet, QString(), QStringLiteral("fuzz"));
    const QStringList Captions = ImportCaptions(Sheets, QStringLiteral("fuzz"));
    PlanImport(*Project, Sheets, Captions, AutomaticImportMapping(*Project, Captions));
}

}  // namespace FuzzTargets
