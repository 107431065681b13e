/*
 * Runs the fuzz entry points of the readers as ordinary parameterized tests, so that stored inputs
 * are replayed in a normal test run. The Targets table supplies the parameter: two of the tests
 * build a folder path from its Name, InputsOf lists that folder, and Replay hands each file's
 * bytes to the Run function. The third test needs no files and passes fixed bytes straight to Run.
 */
#include "FuzzTargets.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

struct TFuzzTarget {
    const char* Name;  // the folder of its inputs under fuzz/corpus and fuzz/regressions
    void (*Run)(const uint8_t* Data, size_t Size);
};

// Test names and messages show the target's name instead of its bytes.
void PrintTo(const TFuzzTarget& Target, std::ostream* Out) {
    *Out << Target.Name;
}

// Each name is also the suffix of a generated test name, so it must be unique and keep to letters,
// digits and underscores. A new entry needs at least one file in its corpus folder, or its seed
// test fails.
const TFuzzTarget Targets[] = {
    {"BinaryProject", FuzzTargets::BinaryProject},       {"XmlProject", FuzzTargets::XmlProject},
    {"JsonProject", FuzzTargets::JsonProject},           {"EncryptedProject", FuzzTargets::EncryptedProject},
    {"OptionsFile", FuzzTargets::OptionsFile},           {"XmlPreferences", FuzzTargets::XmlPreferences},
    {"LogConfiguration", FuzzTargets::LogConfiguration}, {"XmlParser", FuzzTargets::XmlParser},
    {"XlsxSpreadsheet", FuzzTargets::XlsxSpreadsheet},   {"CsvSpreadsheet", FuzzTargets::CsvSpreadsheet},
};

// A folder that does not exist gives an empty list, which the seed test rejects and the regression
// test accepts. Sorting by name keeps the replay order the same on each run.
QStringList InputsOf(const QString& Folder) {
    QStringList Files;
    const QDir Dir(QStringLiteral(MYALBATROS_FUZZ_DIR) + u'/' + Folder);
    for (const QString& Name : Dir.entryList(QDir::Files, QDir::Name)) {
        Files += Dir.filePath(Name);
    }
    return Files;
}

void Replay(const TFuzzTarget& Target, const QStringList& Files) {
    for (const QString& FileName : Files) {
        SCOPED_TRACE(FileName.toStdString());
        QFile File(FileName);
        // A file that cannot be opened ends this replay, and the files after it are not run.
        ASSERT_TRUE(File.open(QIODevice::ReadOnly));
        const QByteArray Bytes = File.readAll();
        // A finding raises something other than the framework's exceptions or trips a sanitizer.
        EXPECT_NO_THROW(Target.Run(reinterpret_cast<const uint8_t*>(Bytes.constData()),
                                   static_cast<size_t>(Bytes.size())));
    }
}

class FuzzCorpusTest : public testing::TestWithParam<TFuzzTarget> {};

TEST_P(FuzzCorpusTest, SeedCorpusReadsWithoutFinding) {
    const QStringList Files = InputsOf(QStringLiteral("corpus/") + QString::fromLatin1(GetParam().Name));
    ASSERT_FALSE(Files.isEmpty()) << "every target has a seed corpus";
    Replay(GetParam(), Files);
}

TEST_P(FuzzCorpusTest, RegressionInputsReadWithoutFinding) {
    Replay(GetParam(), InputsOf(QStringLiteral("regressions/") + QString::fromLatin1(GetParam().Name)));
}

TEST_P(FuzzCorpusTest, EmptyAndTruncatedInputsAreRefused) {
    static const uint8_t Junk[] = {0xFF, 0xFE, 0x00, 0x3C, 0x3F, 0x78, 0x6D, 0x6C};
    GetParam().Run(nullptr, 0);
    // Each prefix of the bytes is a separate input, from 1 byte up to all 8, so a reader meets the
    // data cut at every position.
    for (size_t Size = 1; Size <= sizeof Junk; ++Size) {
        EXPECT_NO_THROW(GetParam().Run(Junk, Size));
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzCorpusTest, testing::ValuesIn(Targets),
                         [](const testing::TestParamInfo<TFuzzTarget>& Info) { return Info.param.Name; });

}  // namespace
