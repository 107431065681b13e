/*
 * Writes log entries to the debugger, the console, a text file and a CSV file. The manager takes
 * its lock, drops entries whose namespace is not enabled and passes the rest to each sink in turn;
 * the sink then applies its own switch, debug filter and entry limit. File failures travel the
 * other way, from the sink through ReportError to the manager's OnError handler. Since that often
 * happens while the manager is already inside a locked call, the lock must let the same thread
 * enter again. Sinks and namespaces can be added one by one or read from a configuration file.
 */
#include "KestrelLogs.h"

#include "KestrelConsts.h"
#include "KestrelDateTime.h"
#include "KestrelFileSystem.h"
#include "KestrelPreferences.h"
#include "KestrelText.h"

#include <array>
#include <optional>
#include <vector>

namespace {

// Added by EntryLines for the line-based sinks; the CSV sink stops at its limit without such a
// line.
const QString LimitReachedLine = QStringLiteral("*** Log limit reached ***");

// "dd.mm.yyyy", "hh:mm:ss" and "dd.mm.yyyy hh:mm.ss", whatever the user's regional settings.
QString DateText(const TKestrelDateTimeParts& P) {
    // The precision pads with zeros, so 5 March 2024 gives "05.03.2024".
    return QString::asprintf("%.2d.%.2d.%.4d", P.Day, P.Month, P.Year);
}

// The line-based sinks pass '.' before the seconds and the CSV sink ':', so the same moment reads
// 07:08.09 in one and 07:08:09 in the other.
QString TimeText(const TKestrelDateTimeParts& P, char SecondsSeparator) {
    return QString::asprintf("%.2d:%.2d%c%.2d", P.Hour, P.Minute, SecondsSeparator, P.Second);
}

QString LineText(TKestrelLogEventType EventType, const QString& EventText, const QString& Namespace,
                 double TimeStamp, const QString& User) {
    // Gives, for example, "05.03.2024 07:08.09 - [guest] [Core] [ERROR] Disk full".
    const TKestrelDateTimeParts P = KestrelDecodeDateTime(TimeStamp);
    return DateText(P) + u' ' + TimeText(P, '.') + QStringLiteral(" - [") + User + QStringLiteral("] [") +
           Namespace + QStringLiteral("] [") + KestrelLogEventTypeText(EventType) + QStringLiteral("] ") +
           EventText;
}

// Opens the time-stamped form of the file name for appending, so that other programs may read it.
std::unique_ptr<TKestrelFileStream> OpenLogFile(const QString& FileName) {
    auto Stream = std::make_unique<TKestrelFileStream>(TKestrelFilePath::GetTimeStampedFileName(FileName),
                                                       TKestrelFileOpenMode::fomOpenReadWriteOrCreate,
                                                       TKestrelFileAccessMode::famShareDenyWrite);
    // An existing file is opened with its contents kept, so writing has to start at its end.
    Stream->Seek(0, TKestrelSeekOrigin::soEnd);
    return Stream;
}

// --- Configuration ---------------------------------------------------------------------------------------

struct TSinkConfig {
    // These values stand for a sink whose key leaves them out: no entry limit, no debug entries,
    // and 1024 lines held back before a write.
    int EntryLimit = 0;
    bool ShowDebugInfo = false;
    int BufferLimit = 1024;
    QString FileName;
};

// The values of one sink's key, or none when the key does not exist.
std::optional<TSinkConfig> ReadSinkConfig(TKestrelXMLPreferences& Config, const char* Key, bool HasFile,
                                          bool HasBuffer) {
    // An absent key means that the sink is not created at all, which differs from a key that is
    // present but leaves values out.
    if (!Config.OpenKey(QString::fromLatin1(Key), false)) {
        return std::nullopt;
    }
    TSinkConfig Sink;
    if (HasBuffer) {
        Sink.BufferLimit = Config.ReadInteger(QStringLiteral("BufferLimit"), Sink.BufferLimit);
    }
    Sink.ShowDebugInfo = Config.ReadBoolean(QStringLiteral("ShowDebugInfo"), false);
    Sink.EntryLimit = Config.ReadInteger(QStringLiteral("EntryLimit"), 0);
    if (HasFile) {
        Sink.FileName = Config.ReadString(QStringLiteral("FileName"), QString());
    }
    return Sink;
}

// The value names under the key are themselves the namespaces, and only those set to true are
// returned. An absent key gives an empty list, which enables nothing.
QStringList ReadEnabledNamespaces(TKestrelXMLPreferences& Config) {
    QStringList Namespaces;
    if (!Config.OpenKey(QStringLiteral("\\Namespaces"), false)) {
        return Namespaces;
    }
    QStringList Names;
    Config.GetValueNames(Names);
    for (const QString& Name : Names) {
        if (Config.ReadBoolean(Name, false)) {
            Namespaces += Name;
        }
    }
    return Namespaces;
}

}  // namespace

// --- Event types and sinks -------------------------------------------------------------------------------

QString KestrelLogEventTypeText(TKestrelLogEventType EventType) {
    // Indexed by the enum's numeric value, so the order must match the declaration: letDebugInfo
    // is 4 and gives "DEBUG INFO". A new event type needs its text at the same place; at() raises
    // for a value beyond the table.
    static constexpr std::array<const char*, 7> Texts{"SUCCESS",    "ERROR",         "WARNING",      "INFO",
                                                      "DEBUG INFO", "AUDIT SUCCESS", "AUDIT FAILURE"};
    return QString::fromLatin1(Texts.at(static_cast<size_t>(EventType)));
}

TKestrelAbstractLog::TKestrelAbstractLog(bool DoShowDebugInfo, int AnEntryLimit)
    : FEntryLimit(AnEntryLimit), FShowDebugInfo(DoShowDebugInfo) {}

bool TKestrelAbstractLog::Accepts(TKestrelLogEventType EventType) const {
    // The limit is tested before the entry is counted, so a limit of 3 lets exactly three entries
    // through.
    return FEnabled && !LimitReached() && (EventType != TKestrelLogEventType::letDebugInfo || FShowDebugInfo);
}

QStringList TKestrelAbstractLog::EntryLines(TKestrelLogEventType EventType, const QString& EventText,
                                            const QString& Namespace, double TimeStamp, const QString& User) {
    if (!Accepts(EventType)) {
        return {};
    }
    QStringList Lines{LineText(EventType, EventText, Namespace, TimeStamp, User)};
    CountEntry();
    // Tested again after counting. With a limit of 3, the third entry returns its own line and the
    // limit line, and the fourth is refused above, so the limit line comes out only once.
    if (LimitReached()) {
        Lines += LimitReachedLine;
    }
    return Lines;
}

void TKestrelAbstractLog::ReportError(const std::exception& E) {
    // A sink can exist without a manager; its failures are then dropped.
    if (TKestrelLogManager::HasInstance()) {
        TKestrelLogManager::Instance().HandleError(this, E);
    }
}

void TKestrelDebuggerLog::AddEntry(TKestrelLogEventType EventType, const QString& EventText,
                                   const QString& Namespace, double TimeStamp, const QString& User) {
    // A refused entry yields an empty list, so nothing is written.
    for (const QString& Line : EntryLines(EventType, EventText, Namespace, TimeStamp, User)) {
        KestrelLogsPlatform::WriteDebugOutput(Line);
    }
}

void TKestrelConsoleLog::AddEntry(TKestrelLogEventType EventType, const QString& EventText,
                                  const QString& Namespace, double TimeStamp, const QString& User) {
    for (const QString& Line : EntryLines(EventType, EventText, Namespace, TimeStamp, User)) {
        KestrelLogsPlatform::WriteConsoleLine(Line);
    }
}

TKestrelTextLog::TKestrelTextLog(const QString& AFileName, int ABufferLimit, bool DoShowDebugInfo,
                                 int AnEntryLimit)
    : TKestrelAbstractLog(DoShowDebugInfo, AnEntryLimit), FFileName(AFileName), FBufferLimit(ABufferLimit) {
    // A file that cannot be opened does not stop construction. The sink stays in use without a
    // stream, and each later flush that has lines reports the failure again.
    try {
        FFileStream = OpenLogFile(FFileName);
    } catch (const std::exception& E) {
        ReportError(E);
    }
}

TKestrelTextLog::~TKestrelTextLog() {
    try {
        // Writes the lines still waiting, while the stream and the buffer are both alive; without
        // it they would be lost.
        FlushBuffer();
    } catch (...) {
        // Only an OnError handler can raise here, and a destructor must not.
    }
}

void TKestrelTextLog::AddEntry(TKestrelLogEventType EventType, const QString& EventText,
                               const QString& Namespace, double TimeStamp, const QString& User) {
    // An entry adds no line, one, or two when it reaches the entry limit. The buffer limit counts
    // lines, not entries, and a value of 1 or less writes every accepted entry at once.
    FBuffer += EntryLines(EventType, EventText, Namespace, TimeStamp, User);
    if (FBuffer.size() >= FBufferLimit) {
        FlushBuffer();
    }
}

void TKestrelTextLog::FlushBuffer() {
    if (FBuffer.isEmpty()) {
        return;
    }
    // All waiting lines are joined so that they go out in a single write.
    QString Text;
    for (const QString& Line : FBuffer) {
        Text += Line + QStringLiteral("\r\n");
    }
    // The lines are gone whether they reach the file or not: a failing file must not make the
    // buffer grow without end.
    FBuffer.clear();
    try {
        // Raised inside the try so that a file that never opened and a write that fails take the
        // same path to OnError.
        if (!FFileStream) {
            RaiseWriterError();  // the file could not be opened
        }
        // The length passed on is that of the encoded bytes, which need not equal the number of
        // characters in Text.
        const QByteArray Bytes = KestrelEncodeText(TKestrelTextEncoding::teAnsi, Text);
        FFileStream->WriteBuffer(Bytes.constData(), Bytes.size());
    } catch (const std::exception& E) {
        ReportError(E);
    }
}

TKestrelCSVLog::TKestrelCSVLog(const QString& AFileName, bool DoShowDebugInfo, int AnEntryLimit)
    : TKestrelAbstractLog(DoShowDebugInfo, AnEntryLimit), FFileName(AFileName) {
    try {
        FFileStream = OpenLogFile(FFileName);
        FCSVWriter = std::make_unique<TKestrelCSVWriter>(*FFileStream, 0, true, TKestrelTextEncoding::teAnsi);
        // The writer puts a line break only between its own records; records of an earlier run
        // in the same file must not run into the first new one.
        if (FFileStream->GetSize() > 0) {
            FCSVWriter->WriteLine();
        }
    } catch (const std::exception& E) {
        // The writer uses the stream, so it is dropped first. Clearing both means that AddEntry
        // has to test only the writer, even when the stream opened and a later step failed.
        FCSVWriter.reset();
        FFileStream.reset();
        ReportError(E);
    }
}

// The writer goes before the stream it writes on.
TKestrelCSVLog::~TKestrelCSVLog() {
    FCSVWriter.reset();
}

void TKestrelCSVLog::AddEntry(TKestrelLogEventType EventType, const QString& EventText,
                              const QString& Namespace, double TimeStamp, const QString& User) {
    // This sink does not use EntryLines, so it has to apply the common rules and count the entry
    // itself.
    if (!Accepts(EventType)) {
        return;
    }
    const TKestrelDateTimeParts P = KestrelDecodeDateTime(TimeStamp);
    try {
        if (!FCSVWriter) {
            RaiseWriterError();  // the file could not be opened
        }
        FCSVWriter->WriteLine(
            {DateText(P), TimeText(P, ':'), User, Namespace, KestrelLogEventTypeText(EventType), EventText});
    } catch (const std::exception& E) {
        // A record cut short still ends here, so that the next one starts a line of its own.
        if (FCSVWriter) {
            FCSVWriter->WriteLine();
        }
        ReportError(E);
    }
    // An entry whose failure was merely reported counts too, so the limit measures accepted
    // entries rather than records in the file.
    CountEntry();
}

// --- Manager ---------------------------------------------------------------------------------------------

TKestrelLogManager::TKestrelLogManager() : TKestrelSingleton(this, "TKestrelLogManager") {}

// The call must stay in the destructor body. FOnError is declared after FLogList and would
// therefore be destroyed before it, so a sink that failed to write during member destruction would
// reach a handler that is already gone.
TKestrelLogManager::~TKestrelLogManager() {
    // The file sinks write their buffers now and may still report to OnError.
    ClearLogs();
}

void TKestrelLogManager::AddLog(TKestrelOwned<TKestrelAbstractLog> ALog) {
    const TKestrelCriticalSectionGuard Lock(FCriticalSection);
    // Ownership is given up only after the list has taken the pointer. If Add raises, ALog still
    // owns the sink and frees it.
    FLogList.Add(ALog.get());
    ALog.release();
}

void TKestrelLogManager::ClearLogs() {
    const TKestrelCriticalSectionGuard Lock(FCriticalSection);
    // Freeing a text sink flushes it, so file writes and calls to OnError can happen here with the
    // lock held.
    FLogList.Clear();
}

void TKestrelLogManager::AddNamespace(const QString& ANamespace) {
    const TKestrelCriticalSectionGuard Lock(FCriticalSection);
    // Duplicates are kept and counted by NamespaceCount, but do not make an entry appear twice.
    FNamespaceList += ANamespace;
}

void TKestrelLogManager::ClearNamespaces() {
    const TKestrelCriticalSectionGuard Lock(FCriticalSection);
    FNamespaceList.clear();
}

bool TKestrelLogManager::IsNamespaceEnabled(const QString& Namespace) const {
    // Takes no lock, so the caller must hold it. The whole name has to match apart from case:
    // "core" matches "Core", but "Core.Net" does not. With an empty list no entry passes.
    return FNamespaceList.contains(Namespace, Qt::CaseInsensitive);
}

void TKestrelLogManager::AddEntry(TKestrelLogEventType EventType, const QString& EventText,
                                  const QString& Namespace, double TimeStamp, const QString& User) {
    // Held until the last sink is done, so entries from different threads reach all sinks in the
    // same order. A slow sink therefore makes every other logging thread wait.
    const TKestrelCriticalSectionGuard Lock(FCriticalSection);
    if (FLogList.IsEmpty() || !IsNamespaceEnabled(Namespace)) {
        return;
    }
    for (int I = 0; I < FLogList.GetCount(); ++I) {
        // The cast relies on AddLog being the one place that fills the list. An exception that
        // leaves a sink, such as one from an OnError handler, ends the loop, and the sinks after
        // it miss the entry.
        static_cast<TKestrelAbstractLog*>(FLogList.GetItem(I))
            ->AddEntry(EventType, EventText, Namespace, TimeStamp, User);
    }
}

void TKestrelLogManager::AddEntry(TKestrelLogEventType EventType, const QString& EventText,
                                  const QString& Namespace, const QString& User) {
    // The time is taken before the lock, so an entry that has to wait keeps the moment of its
    // call.
    AddEntry(EventType, EventText, Namespace, KestrelNow(), User);
}

void TKestrelLogManager::AddEntry(TKestrelLogEventType EventType, const QString& EventText,
                                  const QString& Namespace) {
    // The short forms chain: this one supplies the user, the next one the time, and the full one
    // does the filtering and writing.
    AddEntry(EventType, EventText, Namespace, KestrelLogsPlatform::LogonUserName());
}

QString TKestrelLogManager::ConfigFileName() {
    // The program's extension stays, so C:\App\Tool.exe gives C:\App\Tool.exe.log.config.
    return KestrelLogsPlatform::ProgramFileName() + QStringLiteral(".log.config");
}

void TKestrelLogManager::SelfConfiguration() {
    SelfConfiguration(ConfigFileName());
}

void TKestrelLogManager::SelfConfiguration(const QString& AConfigFileName) {
    // Every value is read before the first sink is made, so that a bad value leaves nothing half
    // configured and no log file made.
    TKestrelXMLPreferences Config(AConfigFileName, false);
    const std::optional<TSinkConfig> Debugger = ReadSinkConfig(Config, "\\Logs\\DebuggerLog", false, false);
    const std::optional<TSinkConfig> Console = ReadSinkConfig(Config, "\\Logs\\ConsoleLog", false, false);
    const std::optional<TSinkConfig> Text = ReadSinkConfig(Config, "\\Logs\\TextLog", true, true);
    const std::optional<TSinkConfig> CSV = ReadSinkConfig(Config, "\\Logs\\CSVLog", true, false);
    const QStringList Namespaces = ReadEnabledNamespaces(Config);

    // Sinks and namespaces already present are kept, so running this twice with the same file
    // writes each entry twice. Every addition locks separately, and other threads can log in
    // between. Because namespaces come last, a manager that had none writes nothing until its
    // sinks are in place.
    if (Debugger) {
        AddLog(KestrelMakeOwned<TKestrelDebuggerLog>(Debugger->ShowDebugInfo, Debugger->EntryLimit));
    }
    if (Console) {
        AddLog(KestrelMakeOwned<TKestrelConsoleLog>(Console->ShowDebugInfo, Console->EntryLimit));
    }
    if (Text) {
        // The file is opened while the sink is built, before AddLog takes the lock. If that fails,
        // OnError hears of it and the sink is added all the same.
        AddLog(KestrelMakeOwned<TKestrelTextLog>(Text->FileName, Text->BufferLimit, Text->ShowDebugInfo,
                                                 Text->EntryLimit));
    }
    if (CSV) {
        AddLog(KestrelMakeOwned<TKestrelCSVLog>(CSV->FileName, CSV->ShowDebugInfo, CSV->EntryLimit));
    }
    for (const QString& Name : Namespaces) {
        AddNamespace(Name);
    }
}

int TKestrelLogManager::LogCount() const {
    const TKestrelCriticalSectionGuard Lock(FCriticalSection);
    return FLogList.GetCount();
}

int TKestrelLogManager::NamespaceCount() const {
    const TKestrelCriticalSectionGuard Lock(FCriticalSection);
    return static_cast<int>(FNamespaceList.size());
}

// The lock covers only the lookup. The sink still belongs to the manager, so the pointer must not
// be used after ClearLogs or freed by the caller.
TKestrelAbstractLog* TKestrelLogManager::GetLog(int Index) const {
    const TKestrelCriticalSectionGuard Lock(FCriticalSection);
    return static_cast<TKestrelAbstractLog*>(FLogList.GetItem(Index));
}

QString TKestrelLogManager::GetNamespace(int Index) const {
    const TKestrelCriticalSectionGuard Lock(FCriticalSection);
    // Checked here because QStringList does not raise for a bad index.
    if (Index < 0 || Index >= FNamespaceList.size()) {
        throw EKestrelCollectionError(FormatResString(KestrelConsts::SListIndexError, {Index}));
    }
    return FNamespaceList[Index];
}

TKestrelLogManagerErrorEvent TKestrelLogManager::OnError() const {
    const TKestrelCriticalSectionGuard Lock(FCriticalSection);
    // Returns a copy, so the caller can use it after the lock is released.
    return FOnError;
}

void TKestrelLogManager::SetOnError(const TKestrelLogManagerErrorEvent& Value) {
    const TKestrelCriticalSectionGuard Lock(FCriticalSection);
    FOnError = Value;
}

void TKestrelLogManager::HandleError(TKestrelAbstractLog* Sender, const std::exception& E) {
    // A sink that fails during AddEntry or ClearLogs arrives here with the lock already held by
    // its thread. The handler runs under the lock too, so it delays all other logging until it
    // returns. With no handler set, the failure is dropped.
    const TKestrelCriticalSectionGuard Lock(FCriticalSection);
    if (FOnError) {
        FOnError(Sender, E);
    }
}
