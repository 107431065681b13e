/*
 * Drives a log manager and its sinks with entries whose time stamp is mostly one fixed value, then
 * compares the exact lines or bytes that come out. Entries travel from the manager, which checks
 * the namespace, to each added sink, which applies its own debug, limit and buffer rules. File
 * sinks put the opening time into their file names, so the tests find the results by pattern in a
 * temporary folder. Each test gets a fresh manager, which must be gone before the next one is made
 * because only one may exist.
 */
#include "KestrelLogs.h"

#include "KestrelDateTime.h"
#include "KestrelFileSystem.h"
#include "KestrelTestItems.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <thread>
#include <vector>

using enum TKestrelLogEventType;

namespace {

// Turns calendar parts into the floating-point time the logs take. A date that cannot be encoded
// is reported as a failed expectation and yields 0, so the caller still runs on.
double At(int Year, int Month, int Day, int Hour, int Minute, int Second) {
    double Result = 0;
    EXPECT_TRUE(KestrelTryEncodeDateTime({Year, Month, Day, Hour, Minute, Second, 0}, Result));
    return Result;
}

// 03.05.2021 14:05.09 in the line form.
const double Stamp = At(2021, 5, 3, 14, 5, 9);

// Opens without text translation, so CR LF pairs and single-byte characters reach the comparison
// unchanged. If the file cannot be opened, the failure is recorded and the result is empty.
QByteArray ReadAll(const QString& FileName) {
    QFile File(FileName);
    EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << FileName.toStdString();
    return File.readAll();
}

// Records the lines a line sink would write.
class TRecordingLog : public TKestrelAbstractLog {
public:
    TRecordingLog(QStringList& ALines, bool DoShowDebugInfo = false, int AnEntryLimit = 0)
        : TKestrelAbstractLog(DoShowDebugInfo, AnEntryLimit), FLines(ALines) {}
    void AddEntry(TKestrelLogEventType EventType, const QString& EventText, const QString& Namespace,
                  double TimeStamp, const QString& User) override {
        // EntryLines applies the rules under test and may return no line at all, for example for a
        // debug entry while debug output is off. Appending a list covers that case without a
        // branch.
        FLines += EntryLines(EventType, EventText, Namespace, TimeStamp, User);
    }

private:
    // Held by reference so a test can still read the lines after the manager has taken the sink.
    // The list must be alive whenever an entry arrives.
    QStringList& FLines;
};

class KestrelLogs : public ::testing::Test {
protected:
    QString Path(const QString& Name) const { return FDir.filePath(Name); }

    // The files in the folder whose names are the time-stamped form of Base.Extension.
    QStringList StampedFiles(const QString& Base, const QString& Extension) const {
        // Matches names such as app-2021-05-03-X-14-05-09.log, where X is any text without a
        // hyphen. The anchors keep app.log.config out and stop base b1 from matching a file of
        // b1024. Base is escaped, but Extension goes in as pattern text.
        const QRegularExpression Form(
            QStringLiteral("^%1-\\d{4}-\\d\\d-\\d\\d-[^-]+-\\d\\d-\\d\\d-\\d\\d\\.%2$")
                .arg(QRegularExpression::escape(Base), Extension));
        QStringList Found;
        for (const QString& Name : QDir(FDir.path()).entryList(QDir::Files)) {
            if (Form.match(Name).hasMatch()) {
                Found += FDir.filePath(Name);
            }
        }
        return Found;
    }

    QString OnlyStampedFile(const QString& Base, const QString& Extension) const {
        const QStringList Found = StampedFiles(Base, Extension);
        EXPECT_EQ(Found.size(), 1) << Found.join(u' ').toStdString();
        // value(0) gives an empty string when nothing was found, so the failed count is reported
        // without an out-of-range access.
        return Found.value(0);
    }

    // Opening for writing truncates, so a test can call this repeatedly and each configuration
    // replaces the one before. The fatal assertion leaves only this helper, not the calling test.
    void WriteConfig(const QByteArray& Xml) const {
        QFile File(Path(QStringLiteral("app.log.config")));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Xml);
    }

    // Wraps Body in the byte order mark, XML declaration and root element. Body therefore holds
    // the direct children of Preferences, the level at which the manager looks for its sections.
    QByteArray Config(const QByteArray& Body) const {
        return "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<Preferences>\n" +
               Body + "\n</Preferences>";
    }

    // Declared before the manager so that it is destroyed after it: the sinks are gone before
    // their folder is deleted.
    QTemporaryDir FDir;
    TKestrelLogManager FManager;
};

TEST_F(KestrelLogs, ConfigurationWritesTheEnabledNamespaceToStampedTextAndCSVFiles) {
    const QByteArray Folder = QDir::toNativeSeparators(FDir.path()).toUtf8();
    // The section is written "logs" here and "Logs" in other tests, and "filename" stands beside
    // "FileName", so this also proves that element and entry names are matched without regard to
    // case.
    WriteConfig(
        Config("  <logs>\n"
               "    <TextLog>\n"
               "      <Entry Name=\"FileName\" Value=\"" +
               Folder + "/app.log\"/>\n" +
               "    </TextLog>\n"
               "    <CSVLog>\n"
               "      <Entry Name=\"filename\" Value=\"" +
               Folder + "/app.csv\"/>\n" +
               "    </CSVLog>\n"
               "  </logs>\n"
               "  <Namespaces>\n"
               "    <Entry Name=\"App\" Value=\"1\"/>\n"
               "    <Entry Name=\"Off\" Value=\"0\"/>\n"
               "    <Entry Name=\"Bits\" Value=\"256\"/>\n"
               "  </Namespaces>"));

    FManager.SelfConfiguration(Path(QStringLiteral("app.log.config")));

    ASSERT_EQ(FManager.LogCount(), 2);
    EXPECT_NE(dynamic_cast<TKestrelTextLog*>(FManager.GetLog(0)), nullptr);
    EXPECT_NE(dynamic_cast<TKestrelCSVLog*>(FManager.GetLog(1)), nullptr);
    ASSERT_EQ(FManager.NamespaceCount(), 1);  // "256" has no bit in its low byte
    EXPECT_EQ(FManager.GetNamespace(0), u"App");
    // The configuration gives no BufferLimit, so this is the default.
    EXPECT_EQ(static_cast<TKestrelTextLog*>(FManager.GetLog(0))->BufferLimit(), 1024);

    // The namespace was configured as "App". Both "app" and "APP" pass the check, yet the output
    // keeps the spelling of the call.
    FManager.AddEntry(letInfo, QStringLiteral("Größe; erreicht"), QStringLiteral("app"), Stamp,
                      QStringLiteral("mia"));
    // A namespace configured with 0 is treated like one that was not listed: it is not added, and
    // its entries are dropped.
    FManager.AddEntry(letError, QStringLiteral("not enabled"), QStringLiteral("Off"), Stamp,
                      QStringLiteral("mia"));
    FManager.AddEntry(letWarning, QStringLiteral("not enabled"), QStringLiteral("Other"), Stamp,
                      QStringLiteral("mia"));
    FManager.AddEntry(letAuditFailure, QStringLiteral("second"), QStringLiteral("APP"), Stamp,
                      QStringLiteral("mia"));
    // Two entries are far below the buffer limit of 1024, so the text file would lack them without
    // this call.
    FManager.ClearLogs();  // writes the text log's buffer

    // Windows-1252 bytes; the CSV field with the separator is quoted.
    EXPECT_EQ(ReadAll(OnlyStampedFile(QStringLiteral("app"), QStringLiteral("log"))),
              "03.05.2021 14:05.09 - [mia] [app] [INFO] Gr\xF6\xDF"
              "e; erreicht\r\n"
              "03.05.2021 14:05.09 - [mia] [APP] [AUDIT FAILURE] second\r\n");
    // CSV output has date and time in separate columns, with a colon before the seconds. There is
    // no line end after the last record, unlike in the text log; CR LF stands only between
    // records.
    EXPECT_EQ(ReadAll(OnlyStampedFile(QStringLiteral("app"), QStringLiteral("csv"))),
              "03.05.2021;14:05:09;mia;app;INFO;\"Gr\xF6\xDF"
              "e; erreicht\"\r\n"
              "03.05.2021;14:05:09;mia;APP;AUDIT FAILURE;second");
}

TEST_F(KestrelLogs, ConfigurationReadsEverySinkInTableOrderWithItsValues) {
    // The sinks are listed in a different order from the one expected below, so the result must
    // follow the manager's own order. An element without entries, such as DebuggerLog, is enough
    // to create a sink.
    WriteConfig(
        Config("<Logs>"
               "<CSVLog><Entry Name=\"FileName\" Value=\"" +
               Path(QStringLiteral("c.csv")).toUtf8() +
               "\"/><Entry Name=\"EntryLimit\" Value=\"7\"/></CSVLog>"
               "<TextLog><Entry Name=\"FileName\" Value=\"" +
               Path(QStringLiteral("t.log")).toUtf8() +
               "\"/><Entry Name=\"BufferLimit\" Value=\"$10\"/>"
               "<Entry Name=\"ShowDebugInfo\" Value=\"1\"/></TextLog>"
               "<ConsoleLog><Entry Name=\"EntryLimit\" Value=\"\"/></ConsoleLog>"
               "<DebuggerLog/>"
               "</Logs>"));
    FManager.SelfConfiguration(Path(QStringLiteral("app.log.config")));

    ASSERT_EQ(FManager.LogCount(), 4);
    EXPECT_NE(dynamic_cast<TKestrelDebuggerLog*>(FManager.GetLog(0)), nullptr);
    const auto* Console = dynamic_cast<TKestrelConsoleLog*>(FManager.GetLog(1));
    ASSERT_NE(Console, nullptr);
    EXPECT_EQ(Console->EntryLimit(), 0);  // an empty text is the default
    const auto* Text = dynamic_cast<TKestrelTextLog*>(FManager.GetLog(2));
    ASSERT_NE(Text, nullptr);
    // "$10" is read as hexadecimal, hence 16.
    EXPECT_EQ(Text->BufferLimit(), 16);
    EXPECT_TRUE(Text->ShowDebugInfo());
    const auto* CSV = dynamic_cast<TKestrelCSVLog*>(FManager.GetLog(3));
    ASSERT_NE(CSV, nullptr);
    EXPECT_EQ(CSV->EntryLimit(), 7);
    // ShowDebugInfo is not given for the CSV log and stays off.
    EXPECT_FALSE(CSV->ShowDebugInfo());
    EXPECT_EQ(FManager.NamespaceCount(), 0);
}

TEST_F(KestrelLogs, MissingOrEmptyConfigurationLeavesLoggingOff) {
    // A missing file is no error: the call must return without throwing, and an exception here
    // would fail the test.
    FManager.SelfConfiguration(Path(QStringLiteral("missing.log.config")));
    // No element at all reads as an empty document.
    for (const QByteArray& Xml :
         {QByteArray(), QByteArray("\x01\x02\xFF garbage"), QByteArray("\xEF\xBB\xBF")}) {
        WriteConfig(Xml);
        FManager.SelfConfiguration(Path(QStringLiteral("app.log.config")));
    }
    WriteConfig(Config("<Other><Logs><TextLog/></Logs></Other>"));  // keys start at the root
    FManager.SelfConfiguration(Path(QStringLiteral("app.log.config")));
    EXPECT_EQ(FManager.LogCount(), 0);
    EXPECT_EQ(FManager.NamespaceCount(), 0);
}

TEST_F(KestrelLogs, MalformedConfigurationRaisesAndConfiguresNothing) {
    // Leaves the Logs element open so that each case can add a faulty part and close it. The valid
    // text log comes first, which shows that an error further down also prevents the sinks before
    // it.
    const QByteArray TextLog = "<Logs><TextLog><Entry Name=\"FileName\" Value=\"" +
                               Path(QStringLiteral("t.log")).toUtf8() + "\"/></TextLog>";
    // The first two cases are not well-formed XML. The third nests entities: b refers eight times
    // to a, which has ten characters, so one name would expand to 80. The rest are well-formed but
    // hold values that are no numbers, or one beyond the range of a 32-bit integer.
    const QByteArray Cases[] = {
        "<Preferences><Logs>",
        "<Preferences><Logs></Preferences>",
        "<?xml version=\"1.0\"?><!DOCTYPE p [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
        "\"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
        "<Preferences><Namespaces><Entry Name=\"&b;\" Value=\"1\"/></Namespaces></Preferences>",
        Config(TextLog + "<CSVLog><Entry Name=\"EntryLimit\" Value=\"zehn\"/></CSVLog></Logs>"),
        Config(TextLog + "</Logs><Namespaces><Entry Name=\"App\" Value=\"ja\"/></Namespaces>"),
        Config(TextLog +
               "<ConsoleLog><Entry Name=\"EntryLimit\" Value=\"99999999999\"/></ConsoleLog></Logs>"),
    };
    for (const QByteArray& Xml : Cases) {
        WriteConfig(Xml);
        // Any exception type is accepted, since XML errors and conversion errors need not share
        // one.
        EXPECT_ANY_THROW(FManager.SelfConfiguration(Path(QStringLiteral("app.log.config"))))
            << Xml.constData();
        EXPECT_EQ(FManager.LogCount(), 0) << Xml.constData();
        EXPECT_EQ(FManager.NamespaceCount(), 0) << Xml.constData();
    }
    EXPECT_TRUE(StampedFiles(QStringLiteral("t"), QStringLiteral("log")).isEmpty());  // no sink was made
}

TEST_F(KestrelLogs, DispatchNeedsASinkAndAnEnabledNamespace) {
    QStringList First;
    QStringList Second;
    // An entry sent while there is no sink is dropped, not kept for later. The exact list compared
    // below would show it otherwise.
    FManager.AddEntry(letInfo, QStringLiteral("no sink"), QStringLiteral("App"), Stamp, QStringLiteral("u"));
    FManager.AddLog(KestrelMakeOwned<TRecordingLog>(First));
    FManager.AddLog(KestrelMakeOwned<TRecordingLog>(Second));
    FManager.AddEntry(letInfo, QStringLiteral("no namespace"), QStringLiteral("App"), Stamp,
                      QStringLiteral("u"));
    FManager.AddNamespace(QStringLiteral("App"));
    FManager.AddEntry(letSuccess, QStringLiteral("written"), QStringLiteral("app"), Stamp,
                      QStringLiteral("u"));
    // Shares its beginning with the enabled "App", which proves that the whole name must match.
    FManager.AddEntry(letSuccess, QStringLiteral("other"), QStringLiteral("Apps"), Stamp,
                      QStringLiteral("u"));

    const QStringList Expected{QStringLiteral("03.05.2021 14:05.09 - [u] [app] [SUCCESS] written")};
    EXPECT_EQ(First, Expected);
    EXPECT_EQ(Second, Expected);

    // Without a user: the one logged on to the system.
    FManager.AddEntry(letSuccess, QStringLiteral("logon user"), QStringLiteral("App"));
    EXPECT_TRUE(First.last().endsWith(
        QStringLiteral(" - [%1] [App] [SUCCESS] logon user").arg(KestrelLogsPlatform::LogonUserName())));
    // Brings the first list back to one line, so that the size check below shows whether the entry
    // sent after clearing was dropped.
    First.removeLast();

    FManager.ClearNamespaces();
    FManager.AddEntry(letSuccess, QStringLiteral("cleared"), QStringLiteral("app"), Stamp,
                      QStringLiteral("u"));
    EXPECT_EQ(First.size(), 1);
    // Both calls ask for the index just past the end: there are no namespaces left, and the two
    // sinks sit at 0 and 1. Clearing the namespaces left the sinks in place.
    ExpectError<EKestrelCollectionError>([this] { FManager.GetNamespace(0); },
                                         "Listenindex überschreitet das Maximum (0)");
    ExpectError<EKestrelCollectionError>([this] { FManager.GetLog(2); },
                                         "Listenindex überschreitet das Maximum (2)");
}

TEST_F(KestrelLogs, LineSinksFollowTheEntryRules) {
    struct TCase {
        const char* Name;
        bool ShowDebugInfo;
        int EntryLimit;
        bool Enabled;
        QStringList Expected;
    };
    const QString Prefix = QStringLiteral("03.05.2021 14:05.09 - [u] [App] ");
    // Each case sends the same three entries: info, debug, warning. With a limit of two and debug
    // output on, the first two are written and the limit line appears instead of the third. Limits
    // of 0 and below mean no limit.
    const TCase Cases[] = {
        {"debug entries dropped", false, 0, true, {Prefix + "[INFO] one", Prefix + "[WARNING] three"}},
        {"debug entries shown",
         true,
         0,
         true,
         {Prefix + "[INFO] one", Prefix + "[DEBUG INFO] two", Prefix + "[WARNING] three"}},
        {"limit of two",
         true,
         2,
         true,
         {Prefix + "[INFO] one", Prefix + "[DEBUG INFO] two", "*** Log limit reached ***"}},
        {"negative limit is none", false, -1, true, {Prefix + "[INFO] one", Prefix + "[WARNING] three"}},
        {"disabled", true, 0, false, {}},
    };
    for (const TCase& Case : Cases) {
        QStringList Lines;
        // A new sink for each case starts its entry count at zero; a shared one would carry the
        // count into the next limit.
        TRecordingLog Log(Lines, Case.ShowDebugInfo, Case.EntryLimit);
        Log.SetEnabled(Case.Enabled);
        // Entries go straight to the sink here, so no namespace has to be enabled.
        Log.AddEntry(letInfo, QStringLiteral("one"), QStringLiteral("App"), Stamp, QStringLiteral("u"));
        Log.AddEntry(letDebugInfo, QStringLiteral("two"), QStringLiteral("App"), Stamp, QStringLiteral("u"));
        Log.AddEntry(letWarning, QStringLiteral("three"), QStringLiteral("App"), Stamp, QStringLiteral("u"));
        EXPECT_EQ(Lines, Case.Expected) << Case.Name;
    }
}

TEST_F(KestrelLogs, ConsoleAndDebuggerSinksWriteOneLinePerEntry) {
    // The console sink hides debug entries and stops after one entry, while the debugger sink
    // shows debug entries and has no limit. The same three calls must therefore give different
    // output.
    FManager.AddLog(KestrelMakeOwned<TKestrelConsoleLog>(false, 1));
    FManager.AddLog(KestrelMakeOwned<TKestrelDebuggerLog>(true, 0));
    FManager.AddNamespace(QStringLiteral("App"));
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    FManager.AddEntry(letDebugInfo, QStringLiteral("Größe"), QStringLiteral("App"), Stamp,
                      QStringLiteral("u"));
    FManager.AddEntry(letInfo, QStringLiteral("zwei"), QStringLiteral("App"), Stamp, QStringLiteral("u"));
    FManager.AddEntry(letInfo, QStringLiteral("drei"), QStringLiteral("App"), Stamp, QStringLiteral("u"));
    // Fetching the captured text also ends the capture, so this has to follow the last entry.
    const std::string Console = ::testing::internal::GetCapturedStdout();
    const std::string Debugger = ::testing::internal::GetCapturedStderr();
    // The hidden debug entry does not use up the limit of one: "zwei" is still written, and "drei"
    // is the entry that is cut off.
    EXPECT_EQ(Console,
              "03.05.2021 14:05.09 - [u] [App] [INFO] zwei\n"
              "*** Log limit reached ***\n");
    // This output is UTF-8, so ö and ß take two bytes each, and lines end in a plain LF rather
    // than the CR LF of the files.
    EXPECT_EQ(Debugger,
              "03.05.2021 14:05.09 - [u] [App] [DEBUG INFO] Gr\xC3\xB6\xC3\x9F"
              "e\n"
              "03.05.2021 14:05.09 - [u] [App] [INFO] zwei\n"
              "03.05.2021 14:05.09 - [u] [App] [INFO] drei\n");
}

TEST_F(KestrelLogs, TextLogWritesItsLimitLineAndNothingAfterIt) {
    {
        // The arguments after the name are buffer limit 1, debug output off and entry limit 2. The
        // enclosing block destroys the log before its file is read.
        TKestrelTextLog Log(Path(QStringLiteral("t.log")), 1, false, 2);
        for (const char* Text : {"one", "two", "three"}) {
            Log.AddEntry(letInfo, QString::fromLatin1(Text), QStringLiteral("App"), Stamp,
                         QStringLiteral("u"));
        }
        // Neither the refused third entry nor the limit line is counted.
        EXPECT_EQ(Log.EntryCount(), 2);
    }
    EXPECT_EQ(ReadAll(OnlyStampedFile(QStringLiteral("t"), QStringLiteral("log"))),
              "03.05.2021 14:05.09 - [u] [App] [INFO] one\r\n"
              "03.05.2021 14:05.09 - [u] [App] [INFO] two\r\n"
              "*** Log limit reached ***\r\n");
}

TEST_F(KestrelLogs, TextLogBuffersUpToItsLimit) {
    // A limit of 1 writes at once, 3 writes in the middle of the run, and 1024 is not reached by
    // four entries. The limit is part of the file name, so each run finds just its own file.
    for (const int BufferLimit : {1, 3, 1024}) {
        const QString Base = QStringLiteral("b%1").arg(BufferLimit);
        auto Log = std::make_unique<TKestrelTextLog>(Path(Base + ".log"), BufferLimit, false, 0);
        // The file can be looked up before the first entry because the sink creates it on
        // construction.
        const QString File = OnlyStampedFile(Base, QStringLiteral("log"));
        for (int I = 1; I <= 4; ++I) {
            Log->AddEntry(letInfo, QString::number(I), QStringLiteral("App"), Stamp, QStringLiteral("u"));
            // Integer division rounds down to whole buffers. With a limit of 3, entries 1 and 2
            // leave 0 lines in the file, entry 3 brings 3, and entry 4 still shows 3.
            const int Written = I / BufferLimit * BufferLimit;
            EXPECT_EQ(ReadAll(File).count('\n'), Written) << BufferLimit << " after " << I;
        }
        // Destroying the log writes what is still in the buffer, so all four lines are there
        // whatever the limit.
        Log.reset();
        EXPECT_EQ(ReadAll(File).count('\n'), 4) << BufferLimit;
    }
}

TEST_F(KestrelLogs, CSVLogAppendsToAnEarlierFileOnALineOfItsOwn) {
    // The sink takes the file of the current second; lay one out for each second it may open in.
    const double Now = KestrelNow();
    // Time values count in days, so one second is 1/86400. The test relies on the sink opening
    // within these three seconds.
    for (int Second = 0; Second < 3; ++Second) {
        QFile File(
            TKestrelFilePath::GetTimeStampedFileName(Path(QStringLiteral("c.csv")), Now + Second / 86400.0));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write("old");
    }
    {
        // The earlier content "old" has no line end, so the sink must put CR LF before its first
        // record. Without it, the record would continue that line.
        TKestrelCSVLog Log(Path(QStringLiteral("c.csv")), false, 0);
        Log.AddEntry(letInfo, QStringLiteral("new"), QStringLiteral("App"), Stamp, QStringLiteral("u"));
        Log.AddEntry(letDebugInfo, QStringLiteral("hidden"), QStringLiteral("App"), Stamp,
                     QStringLiteral("u"));
        EXPECT_EQ(Log.EntryCount(), 1);
    }
    int Appended = 0;
    for (const QString& File : StampedFiles(QStringLiteral("c"), QStringLiteral("csv"))) {
        const QByteArray Bytes = ReadAll(File);
        // Files for seconds in which the sink did not open still hold just "old" and are skipped.
        // Exactly one must have changed.
        if (Bytes != "old") {
            EXPECT_EQ(Bytes, "old\r\n03.05.2021;14:05:09;u;App;INFO;new");
            ++Appended;
        }
    }
    EXPECT_EQ(Appended, 1);
}

TEST_F(KestrelLogs, FileFailuresGoToOnErrorAndTheProgramGoesOn) {
    std::vector<std::pair<TKestrelAbstractLog*, QString>> Errors;
    // Installed before the sinks are made, because their constructors open the files and already
    // report failures. The sinks find this handler although they have not been added to the
    // manager yet.
    FManager.SetOnError([&Errors](TKestrelAbstractLog* Sender, const std::exception& E) {
        // An exception of another type is recorded with an empty message, so the text checks below
        // fail instead of the handler itself.
        const auto* Kestrel = dynamic_cast<const EKestrelException*>(&E);
        Errors.emplace_back(Sender, Kestrel ? Kestrel->Message() : QString());
    });
    const QString Missing = Path(QStringLiteral("missing/x"));
    auto Text = KestrelMakeOwned<TKestrelTextLog>(Missing + ".log", 1, false, 0);
    auto CSV = KestrelMakeOwned<TKestrelCSVLog>(Missing + ".csv", false, 0);
    // Taken before ownership moves to the manager, so that senders can be compared later. The
    // pointers stay usable until ClearLogs.
    TKestrelAbstractLog* const TextSink = Text.get();
    TKestrelAbstractLog* const CSVSink = CSV.get();
    ASSERT_EQ(Errors.size(), 2u);  // both opens
    EXPECT_EQ(Errors[0].first, TextSink);
    EXPECT_EQ(Errors[1].first, CSVSink);
    EXPECT_TRUE(Errors[0].second.startsWith(u"Systemfehler (Fehlercode: 3)."))
        << Errors[0].second.toStdString();

    FManager.AddLog(std::move(Text));
    FManager.AddLog(std::move(CSV));
    FManager.AddNamespace(QStringLiteral("App"));
    FManager.AddEntry(letInfo, QStringLiteral("lost"), QStringLiteral("App"), Stamp, QStringLiteral("u"));
    FManager.AddEntry(letInfo, QStringLiteral("lost"), QStringLiteral("App"), Stamp, QStringLiteral("u"));
    // Two failed opens plus two entries times two sinks. The buffer limit of 1 makes the text log
    // try to write at every entry. Each entry reaches the sinks in the order they were added, so
    // even indexes belong to the text log and odd ones to the CSV log.
    ASSERT_EQ(Errors.size(), 6u);  // every later write of both sinks
    for (size_t I = 2; I < Errors.size(); ++I) {
        EXPECT_EQ(Errors[I].first, I % 2 == 0 ? TextSink : CSVSink);
        EXPECT_EQ(Errors[I].second, u"Es konnten nicht alle Daten geschrieben werden.");
    }
    // Entries count even when writing them failed.
    EXPECT_EQ(TextSink->EntryCount(), 2);
    // The sinks go first, while the handler can still take their errors. The handler is then
    // removed because it refers to the local Errors, and the manager outlives this test body.
    FManager.ClearLogs();
    FManager.SetOnError(nullptr);
}

TEST_F(KestrelLogs, EntriesFromManyThreadsAllArrive) {
    // A buffer limit of 7 makes the threads meet in buffer writes as well. It does not divide 1000
    // evenly: 142 full buffers hold 994 entries, and the last 6 wait for ClearLogs.
    FManager.AddLog(KestrelMakeOwned<TKestrelTextLog>(Path(QStringLiteral("m.log")), 7, false, 0));
    FManager.AddNamespace(QStringLiteral("App"));
    constexpr int Threads = 4;
    constexpr int PerThread = 250;
    std::vector<std::thread> Workers;
    for (int T = 0; T < Threads; ++T) {
        // T is captured by value, as the loop changes it while the threads run.
        Workers.emplace_back([this, T] {
            for (int I = 0; I < PerThread; ++I) {
                FManager.AddEntry(letInfo, QStringLiteral("%1/%2").arg(T).arg(I), QStringLiteral("App"),
                                  Stamp, QStringLiteral("u"));
            }
        });
    }
    for (std::thread& Worker : Workers) {
        Worker.join();
    }
    // All workers are joined before this point, so no entry can arrive while the sinks are being
    // removed.
    FManager.ClearLogs();
    const QList<QByteArray> Lines =
        ReadAll(OnlyStampedFile(QStringLiteral("m"), QStringLiteral("log"))).split('\n');
    EXPECT_EQ(Lines.size(), Threads * PerThread + 1);  // after the last CR LF: nothing
    // Entries of different threads may mix in any order, so just the count and the shape of each
    // line are checked. A line torn by another thread would fail at its start or its end.
    for (const QByteArray& Line : Lines.mid(0, Threads * PerThread)) {
        EXPECT_TRUE(Line.startsWith("03.05.2021 14:05.09 - [u] [App] [INFO] ") && Line.endsWith('\r'))
            << Line.constData();
    }
}

TEST_F(KestrelLogs, ConfigFileIsBesideTheProgramFile) {
    const QString Program = KestrelLogsPlatform::ProgramFileName();
    EXPECT_TRUE(QFileInfo(Program).isAbsolute());
    EXPECT_TRUE(QFileInfo(Program).isFile());
    // The suffix is added to the full file name, so a program named tool.exe reads
    // tool.exe.log.config.
    EXPECT_EQ(TKestrelLogManager::ConfigFileName(), Program + ".log.config");
}

TEST_F(KestrelLogs, IsASingleInstance) {
    // Constructing the fixture's manager made it the shared instance; a further constructor call
    // must raise while it lives.
    EXPECT_EQ(&TKestrelLogManager::Instance(), &FManager);
    ExpectError<EKestrelSingletonError>(
        [] { TKestrelLogManager Second; },
        "Eine zweite Instanz der Klasse \"TKestrelLogManager\" ist nicht erlaubt.");
}

}  // namespace
