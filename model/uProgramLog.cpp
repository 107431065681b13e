/*
 * Sends the program's messages to the framework's log manager under one namespace and sets that
 * log up for a run. The TProgramRun constructor keeps sinks that are already there, else tries the
 * configuration files, else builds the default log; then it logs the start and loads the
 * translation. Error, Warning, Info and Debug all pass through Add, which compares their level
 * with the shared Threshold. ConfigureDefault alone changes Threshold, so with other sinks it
 * stays at Debug and lets everything through.
 */
#include "uProgramLog.h"

#include "KestrelFileReplace.h"
#include "KestrelFileSystem.h"
#include "KestrelStorage.h"
#include "uProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <array>
#include <atomic>
#include <typeinfo>

namespace ProgramLog {

namespace {

const QString Namespace = QStringLiteral("MyAlbatros");
// RemoveOldLogs deletes from this index on in a list sorted newest first: of 12 files the two
// oldest go.
constexpr int KeptLogFiles = 10;
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// What passes: a log.config decides with its sinks, the default log with the settings' level.
std::atomic<TLevel> Threshold{TLevel::Debug};

// TLevel runs from Error (0) to Debug (3), so a smaller value is more severe. With Threshold at
// Warning (1), Error and Warning pass while Info (2) and Debug (3) are dropped. Without a manager
// instance the message is dropped as well.
void Add(TLevel Level, TKestrelLogEventType Type, const QString& Text) {
    if (TKestrelLogManager::HasInstance() && Level <= Threshold.load()) {
        TKestrelLogManager::Instance().AddEntry(Type, Text, Namespace);
    }
}

}  // namespace

// Blanks around the name are ignored, so " Warning " gives Warning. An empty name gives Info,
// which makes Info the level when no "LogLevel" is set.
TLevel LevelOf(const QString& Name) {
    static const std::array<std::pair<const char*, TLevel>, 4> Levels{{{"error", TLevel::Error},
                                                                       {"warning", TLevel::Warning},
                                                                       {"info", TLevel::Info},
                                                                       {"debug", TLevel::Debug}}};
    for (const auto& [Text, Level] : Levels) {
        if (Name.trimmed().compare(QLatin1String(Text), Qt::CaseInsensitive) == 0) {
            return Level;
        }
    }
    return TLevel::Info;
}

void Error(const QString& Text) {
    Add(TLevel::Error, TKestrelLogEventType::letError, Text);
}
void Warning(const QString& Text) {
    Add(TLevel::Warning, TKestrelLogEventType::letWarning, Text);
}
void Info(const QString& Text) {
    Add(TLevel::Info, TKestrelLogEventType::letInfo, Text);
}
void Debug(const QString& Text) {
    Add(TLevel::Debug, TKestrelLogEventType::letDebugInfo, Text);
}

// Quoted parts are replaced first, while they may still span lines. "\r\n" goes before "\n", so
// that a Windows line break leaves one blank and no stray "\r".
QString LogSafeText(const QString& Text) {
    static const QRegularExpression Quoted(QStringLiteral("\"[^\"]*\"|'[^']*'|»[^«]*«|„[^“]*“"));
    QString Safe = Text;
    Safe.replace(Quoted, QStringLiteral("\"...\""));
    return Safe.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
}

QString CauseOf(const std::exception& Error) {
    // The compilers' type names, the length prefix of the mangled form left out.
    static const QRegularExpression LengthPrefix(QStringLiteral("^[0-9]+"));
    // typeid sees the object's actual class through the reference. A mangled "16EMyAlbatrosError"
    // becomes "EMyAlbatrosError"; a name that does not begin with digits stays as it is.
    const QString Class = QString::fromLatin1(typeid(Error).name()).remove(LengthPrefix);
    return Class + QStringLiteral(": ") + LogSafeText(QString::fromUtf8(Error.what()));
}

QString DefaultLogFolder() {
    const QString State = KestrelUserStateFolder();
    // An empty state folder is passed on as empty, which ConfigureDefault takes as "no log".
    // Appending to it would give a path relative to the current folder.
    return State.isEmpty() ? State
                           : QDir::toNativeSeparators(QDir(State).filePath(QStringLiteral("MyAlbatros")));
}

QString CurrentLogFile() {
    if (!TKestrelLogManager::HasInstance()) {
        return QString();
    }
    const TKestrelLogManager* Manager = &TKestrelLogManager::Instance();
    for (int I = 0; I < Manager->LogCount(); ++I) {
        QString Configured;
        if (const auto* Text = dynamic_cast<const TKestrelTextLog*>(Manager->GetLog(I))) {
            Configured = Text->FileName();
        } else if (const auto* CSV = dynamic_cast<const TKestrelCSVLog*>(Manager->GetLog(I))) {
            Configured = CSV->FileName();
        } else {
            // Sinks that are neither text nor CSV logs have no file name to offer.
            continue;
        }
        // The sink writes to the configured name stamped with its start time: the newest of them.
        const QFileInfo Info(Configured);
        // For a configured "Editor.log" the pattern is "Editor-[0-9]*.log": a digit must follow
        // the hyphen, then anything may. QDir::Time puts the most recently changed file first.
        const QFileInfoList Files =
            QDir(Info.absolutePath())
                .entryInfoList({Info.completeBaseName() + QStringLiteral("-[0-9]*.") + Info.suffix()},
                               QDir::Files, QDir::Time);
        // The first file sink decides, even when none of its files exists yet; later sinks are not
        // asked.
        return Files.isEmpty() ? QString() : Files.first().absoluteFilePath();
    }
    return QString();
}

}  // namespace ProgramLog

namespace {

using namespace ProgramLog;

// The configuration files in the order they are tried: beside the program, then the user's own.
QStringList ConfigFiles() {
    return {QDir(ProgramFoldersDetail::ProgramFolder()).filePath(QStringLiteral("log.config")),
            QDir(KestrelPreferencesFolder(cstUser)).filePath(QStringLiteral("MyAlbatros/log.config"))};
}

bool ConfigureFromFile(TKestrelLogManager& Manager) {
    for (const QString& File : ConfigFiles()) {
        if (!QFileInfo::exists(File)) {
            continue;
        }
        try {
            Manager.SelfConfiguration(File);
            Debug(QStringLiteral("Protokoll eingerichtet aus %1").arg(File));
        } catch (const std::exception&) {
            // A configuration that cannot be read leaves logging off; the program starts all the same.
            Manager.ClearLogs();
            Manager.ClearNamespaces();
        }
        // True also after a failed read: the first file that exists settles the matter, and
        // neither the next file nor the default log takes its place.
        return true;
    }
    return false;
}

// Keeps the newest files of the default log; older runs' files go.
void RemoveOldLogs(const QDir& Folder, const QString& Pattern) {
    const QFileInfoList Files = Folder.entryInfoList({Pattern}, QDir::Files, QDir::Time);
    for (qsizetype I = KeptLogFiles; I < Files.size(); ++I) {
        QFile::remove(Files.at(I).absoluteFilePath());
    }
}

// One file per run in the user's state folder, which the user alone may read.
void ConfigureDefault(TKestrelLogManager& Manager, const QString& ProgramName) {
    const QString Folder = DefaultLogFolder();
    if (Folder.isEmpty()) {
        return;
    }
    const QString FileName = QDir(Folder).filePath(ProgramName + QStringLiteral(".log"));
    try {
        KestrelCreateFolderOf(FileName, TKestrelNewFileAccess::nfaPrivate);
    } catch (const std::exception&) {
        return;
    }
    const TLevel Level =
        LevelOf(MachineSetting(QString::fromUtf16(MyAlbatrosKey), QStringLiteral("LogLevel")));
    // Set before the first message below, so that the debug line on the folder already obeys the
    // configured level.
    Threshold = Level;
    Manager.AddLog(KestrelMakeOwned<TKestrelTextLog>(FileName, 1, Level == TLevel::Debug, 0));
    // Add stamps its entries with this same namespace; the two must agree.
    Manager.AddNamespace(Namespace);
    Debug(QStringLiteral("Standardprotokoll in %1").arg(Folder));
    // The pattern begins with this program's name, so logs of other programs in the same folder
    // stay.
    RemoveOldLogs(QDir(Folder), ProgramName + QStringLiteral("-[0-9]*.log"));
    // The sink chooses the stamped name itself, so the file has to be looked up before its
    // permissions can be narrowed.
    const QString Current = CurrentLogFile();
    if (!Current.isEmpty()) {
        QFile::setPermissions(Current, OwnerOnly);
    }
}

// The translation beside the program, when there is one.
void LoadTranslation() {
    const QString File =
        QDir(ProgramFoldersDetail::ProgramFolder()).filePath(QStringLiteral("MyAlbatros.translation"));
    if (!QFileInfo::exists(File)) {
        return;
    }
    try {
        TKestrelI18nManager::Instance().LoadStrings(File);
        Info(QStringLiteral("Übersetzung geladen"));
    } catch (const std::exception& E) {
        // Drops whatever was read before the failure, so that no half-loaded translation stays in
        // use.
        TKestrelI18nManager::Instance().ClearStrings();
        Error(QStringLiteral("Übersetzung nicht lesbar: ") + CauseOf(E));
    }
}

}  // namespace

// FFramework is a member and so is constructed before this body runs. The log is set up before the
// translation is loaded, so that a translation failure can be logged.
TProgramRun::TProgramRun(const QString& ProgramName, const QString& Version) : FProgramName(ProgramName) {
    TKestrelLogManager& Manager = TKestrelLogManager::Instance();
    // The framework has read the program's own "<program>.log.config" already.
    if (Manager.LogCount() == 0 && !ConfigureFromFile(Manager)) {
        ConfigureDefault(Manager, ProgramName);
    }
    Info(QStringLiteral("%1 %2 gestartet (Qt %3, %4)")
             .arg(ProgramName, Version, QString::fromLatin1(qVersion()), QSysInfo::prettyProductName()));
    LoadTranslation();
}

// The body runs before the members are destroyed, so the framework is still there to take this
// last message.
TProgramRun::~TProgramRun() {
    Info(QStringLiteral("%1 beendet").arg(FProgramName));
}
