// Large files that are no teacher data file are refused from their first bytes, and the project
// keeps the file it had; real files are still read whole, however many read-ahead steps they take.
#include "KestrelDataStorageConsts.h"
#include "SaveScenario.h"
#include "uMyAlbatrosConsts.h"
#include "uProjectTestData.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace ProjectTest;

namespace {

QByteArray XmlOf(TMyAlbatrosProject& Project) {
    return SaveScenario::Rendered(Project, TProjectFileKind::pfkPlainXml);
}

class ForeignFiles : public testing::Test {
protected:
    QString Path(const QString& Name) const { return FDir.filePath(Name); }

    QTemporaryDir FDir;
    TEnvironment FPassPhrase{"MYALBATROS_XML_PASSPHRASE", "Prüf-Schlüssel für Tests"};
};

}  // namespace

// Before, each of these was read whole into memory (a gigabyte, twice for the XML kinds) before
// its first byte was looked at. The file is sparse: it costs no disk space.
TEST_F(ForeignFiles, AGigabyteOfZerosIsRefusedWithTheReasonAndTheOwnFileStays) {
    using namespace KestrelDataStorageConsts;
    const struct {
        const char* Extension;
        QString Message;
        // The binary form has no mark: its reader has begun the tree before the zeros give out.
        bool ReadBegun;
    } Cases[] = {
        {"qvb7", LoadResString(SNotBinaryData), true},
        {"qvbxr", LoadResString(SNotXmlData), false},
        {"qvbx", FormatResString(uMyAlbatrosConsts::SWrongPassPhrase, {Path(QStringLiteral("fremd.qvbx"))}),
         false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Extension);
        const QString Own = Path(QStringLiteral("eigen.") + Case.Extension);
        const QString Foreign = Path(QStringLiteral("fremd.") + Case.Extension);
        MakeProject()->SaveFile(Own);
        QFile Large(Foreign);
        ASSERT_TRUE(Large.open(QIODevice::WriteOnly) && Large.resize(qint64(1) << 30));
        Large.close();

        TProject Project = KestrelMakeOwned<TMyAlbatrosProject>();
        Project->LoadFile(Own);
        const QByteArray Before = XmlOf(*Project);
        try {
            Project->LoadFile(Foreign);
            ADD_FAILURE() << "the foreign file loaded";
        } catch (const EPlatformException& E) {
            EXPECT_EQ(E.Message(), Case.Message);
        }
        if (Case.ReadBegun) {
            // Such a tree is never saved over the file.
            EXPECT_TRUE(Project->LoadFailed());
            EXPECT_ANY_THROW(Project->SaveFile(QString()));
        } else {
            EXPECT_EQ(Project->FileName(), Own);
            EXPECT_EQ(XmlOf(*Project), Before);
            EXPECT_FALSE(Project->LoadFailed());
        }
        QFile::remove(Foreign);
    }
}

// A binary file of several read-ahead steps, with a text across their borders.
TEST_F(ForeignFiles, ALargeBinaryFileIsStillReadWhole) {
    TProject Project = MakeProject();
    Project->SetDescription(QString(1'500'000, u'ä') + QStringLiteral("Ende"));
    Project->SaveFile(Path(QStringLiteral("gross.qvb7")));
    ASSERT_GT(QFileInfo(Path(QStringLiteral("gross.qvb7"))).size(), 2 << 20);
    Project->CloseFile();
    TProject Loaded = KestrelMakeOwned<TMyAlbatrosProject>();
    Loaded->LoadFile(Path(QStringLiteral("gross.qvb7")));
    EXPECT_EQ(XmlOf(*Loaded), XmlOf(*Project));
}
