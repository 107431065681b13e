/*
 * Shared helpers for the fuzz targets: they run a reader while swallowing framework refusals, load
 * bytes into a fresh project, and provide a temporary folder for readers that need a file.
 */
#include "FuzzSupport.h"

#include "KestrelExceptions.h"
#include "KestrelStreams.h"
#include "uProject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace FuzzTargets {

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

// The path depends only on the process id, so two of these alive at once would share a folder and
// the first destroyed would empty it for both.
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
    // A short write counts as failure too, and qFatal ends the process.
    if (!File.open(QIODevice::WriteOnly) || File.write(Content) != Content.size()) {
        qFatal("fuzz: cannot write the scratch file %s", qPrintable(FileName));
    }
    return FileName;
}

}  // namespace FuzzTargets
