#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "KestrelLogs.h"
#include "KestrelXmlDocument.h"

#include <QDir>

namespace FuzzTargets {
namespace {

// A configured text or CSV log opens the file it names; only bare names, made inside the scratch
// folder, are let through, so that no input writes anywhere else.
bool NamesOnlyBareFiles(const QByteArray& Content) {
    try {
        const TKestrelXmlDocument Document(Content);
        for (const pugi::xpath_node& Found : Document.Root().select_nodes("//@*")) {
            const QString Value = QString::fromUtf8(Found.attribute().value());
            if (Value.contains(u'/') || Value.contains(u'\\') || Value.contains(u':')) {
                return false;
            }
        }
    } catch (const EPlatformException&) {
        // Refused before any sink is made.
    }
    return true;
}

// Makes the scratch folder the working directory while it lives.
class TWorkingDirectory {
public:
    explicit TWorkingDirectory(const QString& Path) : FSaved(QDir::currentPath()) { QDir::setCurrent(Path); }
    ~TWorkingDirectory() { QDir::setCurrent(FSaved); }
    TWorkingDirectory(const TWorkingDirectory&) = delete;
    TWorkingDirectory& operator=(const TWorkingDirectory&) = delete;

private:
    QString FSaved;
};

}  // namespace

// Reads a log configuration into a log manager of its own.
void LogConfiguration(const uint8_t* Data, size_t Size) {
    const QByteArray Content = Bytes(Data, Size);
    if (!NamesOnlyBareFiles(Content)) {
        return;
    }
    const TScratchFolder Folder;
    const QString FileName = Folder.WriteFile(QStringLiteral("fuzz.log.config"), Content);
    const TWorkingDirectory InScratch(Folder.Path());
    TKestrelLogManager Logs;
    Refusable([&] { Logs.SelfConfiguration(FileName); });
}

}  // namespace FuzzTargets

MYALBATROS_FUZZ_ENTRY(FuzzTargets::LogConfiguration)
