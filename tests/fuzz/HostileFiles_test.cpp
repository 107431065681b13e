#include "KestrelDataStorageConsts.h"
#include "KestrelStreams.h"
#include "uProject.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray Seed(const char* Name) {
    QFile File(QStringLiteral(MYALBATROS_FUZZ_DIR "/corpus/") + QString::fromLatin1(Name));
    EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << Name;
    return File.readAll();
}

// The text of the framework exception that the load raises; empty when it loads.
QString LoadError(const std::function<void(TMyAlbatrosProject&)>& Load) {
    TKestrelOwned<TMyAlbatrosProject> Project = KestrelMakeOwned<TMyAlbatrosProject>();
    try {
        Load(*Project);
    } catch (const EPlatformException& E) {
        return QString::fromUtf8(E.what());
    }
    return {};
}

QString FileLoadError(const QString& Extension, const QByteArray& Content) {
    const QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("datei.") + Extension);
    QFile File(Name);
    EXPECT_TRUE(File.open(QIODevice::WriteOnly) && File.write(Content) == Content.size());
    File.close();
    return LoadError([&](TMyAlbatrosProject& Project) { Project.LoadFile(Name); });
}

QString StreamLoadError(void (TKestrelDataStorage::*Load)(TKestrelStream&), const QByteArray& Content) {
    return LoadError([&](TMyAlbatrosProject& Project) {
        TKestrelMemoryStream Stream(Content);
        (Project.*Load)(Stream);
    });
}

const QString NotBinary = LoadResString(KestrelDataStorageConsts::SNotBinaryData);
const QString NotJson = LoadResString(KestrelDataStorageConsts::SNotJsonData);

}  // namespace

// What follows a binary tree is not read, so a file of zeros is refused as what it is: a tree read
// from zeros alone, however long the file.
TEST(HostileFiles, BytesAfterABinaryTreeAreIgnoredButZerosAloneAreRefused) {
    const QByteArray Sample = Seed("BinaryProject/sample2.qvb7");
    EXPECT_EQ(FileLoadError(QStringLiteral("qvb7"), Sample), QString());
    EXPECT_EQ(FileLoadError(QStringLiteral("qvb7"), Sample + '\0'), QString());
    EXPECT_EQ(FileLoadError(QStringLiteral("qvb7"), Sample + Sample), QString());
    EXPECT_EQ(FileLoadError(QStringLiteral("qvb"), QByteArray(64 * 1024, '\0')), NotBinary);
    EXPECT_EQ(FileLoadError(QStringLiteral("qvb"), QByteArray(90, '\0')), NotBinary);
    EXPECT_NE(FileLoadError(QStringLiteral("qvb7"), Seed("XmlProject/sample2.qvbxr")), QString());
    EXPECT_NE(FileLoadError(QStringLiteral("qvb7"), Seed("JsonProject/sample2.json")), QString());
}

TEST(HostileFiles, AnotherKindFailsAsNotJsonBeforeItIsParsed) {
    EXPECT_EQ(StreamLoadError(&TKestrelDataStorage::LoadFromJsonStream, QByteArray(64 * 1024, '\0')),
              NotJson);
    EXPECT_EQ(StreamLoadError(&TKestrelDataStorage::LoadFromJsonStream, Seed("BinaryProject/sample2.qvb7")),
              NotJson);
    EXPECT_EQ(StreamLoadError(&TKestrelDataStorage::LoadFromJsonStream, Seed("JsonProject/sample2.json")),
              QString());
}

// A declared length of 2 GB characters in a file of a few KB is refused without reserving the memory
// (under AddressSanitizer such a reservation aborts the test).
TEST(HostileFiles, AHugeDeclaredLengthIsRefused) {
    QByteArray Sample = Seed("BinaryProject/sample2.qvb7");
    const QByteArray Token("\x03\x00\x00\x00M\x00\xDC\x00L\x00", 10);  // the teacher's token "MÜL"
    const qsizetype At = Sample.indexOf(Token);
    ASSERT_GE(At, 0);
    Sample.replace(At, 4, QByteArray("\xFF\xFF\xFF\x7F", 4));
    EXPECT_NE(StreamLoadError(&TKestrelDataStorage::LoadFromBinStream, Sample), QString());
}

TEST(HostileFiles, DeeplyNestedXmlIsRefusedWithoutExhaustingTheStack) {
    const int Depth = 200000;
    const QByteArray Xml = "<Storage><Version>700</Version><Abschluesse>" +
                           QByteArray("<Items>").repeated(Depth) + QByteArray("</Items>").repeated(Depth) +
                           "</Abschluesse></Storage>";
    EXPECT_NE(StreamLoadError(&TKestrelDataStorage::LoadFromXmlStream, Xml), QString());
}
