/*
 * Checks which level a name stands for, what is left of a message before it is logged, and where
 * the log lies. The last test calls the log with no framework running, where it must stay silent
 * and name no file.
 */
#include "uProgramLog.h"

#include "KestrelTestIsolation.h"
#include "uProjectTestData.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace ProgramLog;

TEST(ProgramLog, LevelNamesIgnoreCaseAndAnyOtherIsInfo) {
    // Capitals and surrounding blanks do not count, so " debug " is Debug, while an empty name and
    // "laut" fall back to Info.
    const std::pair<const char*, TLevel> Cases[] = {{"error", TLevel::Error}, {"Warning", TLevel::Warning},
                                                    {"INFO", TLevel::Info},   {" debug ", TLevel::Debug},
                                                    {"", TLevel::Info},       {"laut", TLevel::Info}};
    for (const auto& [Name, Level] : Cases) {
        EXPECT_EQ(LevelOf(QString::fromUtf8(Name)), Level) << Name;
    }
}

TEST(ProgramLog, QuotedPartsAndLineBreaksNeverReachTheLog) {
    // Each quoting style in the table becomes the same "...", and "\r\n" becomes one blank, so an
    // entry stays on one line.
    const std::pair<const char*, const char*> Cases[] = {
        {"Die Datei \"/home/lehrer/Anna Müßig.qvb7\" existiert nicht.", "Die Datei \"...\" existiert nicht."},
        {"'Anna' ist kein gültiger Integerwert", "\"...\" ist kein gültiger Integerwert"},
        {"Fehler beim Speichern der Datei.\r\nZugriff verweigert",
         "Fehler beim Speichern der Datei. Zugriff verweigert"},
        {"Wert „Ole“ und »Lina«", "Wert \"...\" und \"...\""},
        {"Ohne Anführung", "Ohne Anführung"},
    };
    for (const auto& [Text, Safe] : Cases) {
        EXPECT_EQ(LogSafeText(QString::fromUtf8(Text)), QString::fromUtf8(Safe)) << Text;
    }
}

TEST(ProgramLog, TheDefaultLogLiesInTheStateFolder) {
    QTemporaryDir Dir;
    const QByteArray Variable = KestrelStateFolderVariable.toLatin1();
    // Sends the state folder to the temporary one, so the expected path does not depend on the
    // user's settings.
    const ProjectTest::TEnvironment State(Variable.constData(), Dir.path().toLocal8Bit());
    EXPECT_EQ(DefaultLogFolder(), QDir::toNativeSeparators(Dir.filePath(QStringLiteral("MyAlbatros"))));
}

TEST(ProgramLog, WithoutTheFrameworkNothingIsWrittenAndNoFileIsNamed) {
    Info(QStringLiteral("ohne Rahmen"));
    EXPECT_TRUE(CurrentLogFile().isEmpty());
}
