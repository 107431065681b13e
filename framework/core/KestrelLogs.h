#pragma once

#include "KestrelCSV.h"
#include "KestrelClasses.h"
#include "KestrelFileStreams.h"
#include "KestrelLists.h"
#include "KestrelSynchronization.h"
#include "KestrelUtils.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

enum class TKestrelLogEventType {
    letSuccess,
    letError,
    letWarning,
    letInfo,
    letDebugInfo,
    letAuditSuccess,
    letAuditFailure
};

// "SUCCESS", "ERROR", ..., the text the sinks write for the type.
QString KestrelLogEventTypeText(TKestrelLogEventType EventType);

// A log sink. It takes no lock: the log manager serialises every call.
class TKestrelAbstractLog : public TKestrelObject {
    KESTREL_CLASS(TKestrelAbstractLog, TKestrelObject)

public:
    // An entry limit of 0 or less means no limit.
    TKestrelAbstractLog(bool DoShowDebugInfo, int AnEntryLimit);

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    int EntryCount() const { return FEntryCount; }
    int EntryLimit() const { return FEntryLimit; }
    bool ShowDebugInfo() const { return FShowDebugInfo; }
    void SetShowDebugInfo(bool Value) { FShowDebugInfo = Value; }
    bool LimitReached() const { return FEntryLimit > 0 && FEntryCount >= FEntryLimit; }

    // TimeStamp is a local date-time value (days since 30 December 1899).
    virtual void AddEntry(TKestrelLogEventType EventType, const QString& EventText, const QString& Namespace,
                          double TimeStamp, const QString& User) = 0;

protected:
    // Whether the entry passes the rules common to all sinks: enabled, below the limit, and a
    // debug entry only with ShowDebugInfo.
    bool Accepts(TKestrelLogEventType EventType) const;
    // Counts one written entry.
    void CountEntry() { ++FEntryCount; }
    // The lines that the debugger, console and text sinks write for the entry: none when the
    // entry is not accepted, else the entry's line, followed by the limit line when this entry
    // reaches the limit. Counts the entry.
    QStringList EntryLines(TKestrelLogEventType EventType, const QString& EventText, const QString& Namespace,
                           double TimeStamp, const QString& User);
    // Hands a failure to the log manager's OnError; nothing more happens with it.
    void ReportError(const std::exception& E);

private:
    bool FEnabled = true;
    int FEntryCount = 0;
    int FEntryLimit;
    bool FShowDebugInfo;
};

// One string per entry to the platform's debug output: the debugger's output window on Windows,
// standard error elsewhere.
class TKestrelDebuggerLog : public TKestrelAbstractLog {
    KESTREL_CLASS(TKestrelDebuggerLog, TKestrelAbstractLog)

public:
    using TKestrelAbstractLog::TKestrelAbstractLog;
    void AddEntry(TKestrelLogEventType EventType, const QString& EventText, const QString& Namespace,
                  double TimeStamp, const QString& User) override;
};

// One line per entry on the standard output.
class TKestrelConsoleLog : public TKestrelAbstractLog {
    KESTREL_CLASS(TKestrelConsoleLog, TKestrelAbstractLog)

public:
    using TKestrelAbstractLog::TKestrelAbstractLog;
    void AddEntry(TKestrelLogEventType EventType, const QString& EventText, const QString& Namespace,
                  double TimeStamp, const QString& User) override;
};

// Lines appended to the time-stamped form of the file name, in the ANSI code page, each followed
// by CR LF. Lines wait in a buffer until BufferLimit of them are pending and when the log is freed.
class TKestrelTextLog : public TKestrelAbstractLog {
    KESTREL_CLASS(TKestrelTextLog, TKestrelAbstractLog)

public:
    TKestrelTextLog(const QString& AFileName, int ABufferLimit, bool DoShowDebugInfo, int AnEntryLimit);
    ~TKestrelTextLog() override;

    const QString& FileName() const { return FFileName; }
    int BufferLimit() const { return FBufferLimit; }
    void AddEntry(TKestrelLogEventType EventType, const QString& EventText, const QString& Namespace,
                  double TimeStamp, const QString& User) override;

private:
    void FlushBuffer();

    QString FFileName;
    std::unique_ptr<TKestrelFileStream> FFileStream;  // none when the file could not be opened
    QStringList FBuffer;
    int FBufferLimit;
};

// Records of six fields (date, time, user, namespace, event type, text) appended to the
// time-stamped form of the file name, separated by ";", in the ANSI code page, without a buffer.
class TKestrelCSVLog : public TKestrelAbstractLog {
    KESTREL_CLASS(TKestrelCSVLog, TKestrelAbstractLog)

public:
    TKestrelCSVLog(const QString& AFileName, bool DoShowDebugInfo, int AnEntryLimit);
    ~TKestrelCSVLog() override;

    const QString& FileName() const { return FFileName; }
    void AddEntry(TKestrelLogEventType EventType, const QString& EventText, const QString& Namespace,
                  double TimeStamp, const QString& User) override;

private:
    QString FFileName;
    std::unique_ptr<TKestrelFileStream> FFileStream;  // none when the file could not be opened
    std::unique_ptr<TKestrelCSVWriter> FCSVWriter;
};

class TKestrelLogManager;
// Receives a sink's failure to open or write its file; the entry is lost either way.
using TKestrelLogManagerErrorEvent =
    std::function<void(TKestrelAbstractLog* Sender, const std::exception& E)>;

// The process-wide log: forwards the entries of the enabled namespaces to every sink. All
// operations may be called from any thread; one lock serialises them, the sinks included.
class TKestrelLogManager : public TKestrelObject, public TKestrelSingleton<TKestrelLogManager> {
    KESTREL_CLASS(TKestrelLogManager, TKestrelObject)

public:
    TKestrelLogManager();
    ~TKestrelLogManager() override;

    // The manager owns the sink from now on.
    void AddLog(TKestrelOwned<TKestrelAbstractLog> ALog);
    void ClearLogs();
    void AddNamespace(const QString& ANamespace);
    void ClearNamespaces();

    // Written when the namespace is enabled (ignoring case): to every sink, in the order added.
    void AddEntry(TKestrelLogEventType EventType, const QString& EventText, const QString& Namespace,
                  double TimeStamp, const QString& User);
    // Now, in local time.
    void AddEntry(TKestrelLogEventType EventType, const QString& EventText, const QString& Namespace,
                  const QString& User);
    // Now, by the user logged on to the system.
    void AddEntry(TKestrelLogEventType EventType, const QString& EventText, const QString& Namespace);

    // Adds the sinks and namespaces that ConfigFileName describes; a missing file adds nothing.
    // A file that does not parse, or a value that does not convert, raises and adds nothing.
    void SelfConfiguration();
    void SelfConfiguration(const QString& AConfigFileName);
    // The program file's full path followed by ".log.config".
    static QString ConfigFileName();

    int LogCount() const;
    int NamespaceCount() const;
    // Out of range: EKestrelCollectionError.
    TKestrelAbstractLog* GetLog(int Index) const;
    QString GetNamespace(int Index) const;
    TKestrelLogManagerErrorEvent OnError() const;
    void SetOnError(const TKestrelLogManagerErrorEvent& Value);

private:
    friend class TKestrelAbstractLog;
    void HandleError(TKestrelAbstractLog* Sender, const std::exception& E);
    bool IsNamespaceEnabled(const QString& Namespace) const;

    mutable TKestrelCriticalSection FCriticalSection;
    TKestrelArrayList FLogList{true};
    QStringList FNamespaceList;
    TKestrelLogManagerErrorEvent FOnError;
};

// The operating-system services of the log; one implementation per platform.
namespace KestrelLogsPlatform {

// The running program's file, with its full path.
QString ProgramFileName();
// The name of the user logged on to the system; empty when the system does not tell.
QString LogonUserName();
void WriteDebugOutput(const QString& Line);
void WriteConsoleLine(const QString& Line);

}  // namespace KestrelLogsPlatform
