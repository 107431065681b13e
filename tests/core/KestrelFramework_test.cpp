/*
 * Checks that a TKestrelFramework object brings up the log and translation managers and takes both
 * down with it. The first test puts a config file beside the program, builds the framework and
 * counts what the log manager took from it. The second loads a dictionary into the running
 * framework and compares a resource string inside and after its life. Since the managers are
 * reached through static Instance() calls, one framework has to be gone before the next is built.
 */
#include "KestrelFramework.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace {

// A "log.config" beside the test program for as long as it lives.
class TConfigBesideProgram {
public:
    // The local QFile closes when the constructor returns, so the text is on disk before a
    // framework looks for it.
    explicit TConfigBesideProgram(const QByteArray& Xml) {
        QFile File(TKestrelLogManager::ConfigFileName());
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Xml);
    }
    ~TConfigBesideProgram() { QFile::remove(TKestrelLogManager::ConfigFileName()); }
    TConfigBesideProgram(const TConfigBesideProgram&) = delete;
    TConfigBesideProgram& operator=(const TConfigBesideProgram&) = delete;
};

TEST(KestrelFramework, ConfiguresLoggingFromBesideTheProgramAndNeverFailsOnIt) {
    struct TCase {
        const char* Name;
        const char* Xml;  // none: no file
        int Logs;
    };
    const TCase Cases[] = {
        {"no file", nullptr, 0},
        {"console log",
         "<Preferences><Logs><ConsoleLog/></Logs><Namespaces><Entry Name=\"App\" Value=\"1\"/>"
         "</Namespaces></Preferences>",
         1},
        {"not well formed", "<Preferences><Logs><ConsoleLog></Logs>", 0},
        {"entity declarations",
         "<!DOCTYPE p [<!ENTITY a \"a\">]><Preferences><Logs><ConsoleLog/></Logs></Preferences>", 0},
        {"bad value",
         "<Preferences><Logs><ConsoleLog/><DebuggerLog><Entry Name=\"EntryLimit\" Value=\"x\"/>"
         "</DebuggerLog></Logs><Namespaces><Entry Name=\"App\" Value=\"1\"/></Namespaces></Preferences>",
         0},
    };
    for (const TCase& Case : Cases) {
        // Declared before Framework so that the file outlives it; both go at the end of the pass,
        // and the next case starts without a leftover file.
        std::optional<TConfigBesideProgram> Config;
        if (Case.Xml) {
            Config.emplace(Case.Xml);
        }
        const TKestrelFramework Framework;
        ASSERT_TRUE(TKestrelLogManager::HasInstance());
        EXPECT_EQ(TKestrelLogManager::Instance().LogCount(), Case.Logs) << Case.Name;
        // The cases pair one log with one namespace or expect neither, so one number serves both
        // counts.
        EXPECT_EQ(TKestrelLogManager::Instance().NamespaceCount(), Case.Logs) << Case.Name;
        EXPECT_TRUE(TKestrelI18nManager::HasInstance());
    }
    EXPECT_FALSE(TKestrelLogManager::HasInstance());
    EXPECT_FALSE(TKestrelI18nManager::HasInstance());
}

TEST(KestrelFramework, ResourceStringsPassTheTranslationWhileItLives) {
    QTemporaryDir Dir;
    QFile Ini(Dir.filePath(QStringLiteral("en.ini")));
    ASSERT_TRUE(Ini.open(QIODevice::WriteOnly));
    Ini.write("[Dictionary]\n8A2D438D=Untitled\n");  // the hash of "Unbenannt"
    Ini.close();
    {
        const TKestrelFramework Framework;
        TKestrelI18nManager::Instance().LoadStrings(Ini.fileName());
        EXPECT_EQ(LoadResString(KestrelConsts::SUntitled), u"Untitled");
    }
    EXPECT_EQ(LoadResString(KestrelConsts::SUntitled), u"Unbenannt");
}

}  // namespace
