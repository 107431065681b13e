#include "KestrelXmlParser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <cstdio>

// The W3C XML Conformance Test Suite, run through the parser of the XML storage form. The suite is
// third-party data beside the project; a clone of the project alone skips the test.

namespace {

QString ConformanceDir() {
    const QByteArray Override = qgetenv("MYALBATROS_CONFORMANCE_DIR");
    return Override.isEmpty() ? QStringLiteral(KESTREL_CONFORMANCE_DIR) : QString::fromLocal8Bit(Override);
}

struct TCase {
    QString Type;
    QString File;
    QString Id;
};

QString ReadText(const QString& Name) {
    QFile File(Name);
    return File.open(QIODevice::ReadOnly) ? QString::fromUtf8(File.readAll()) : QString();
}

QString AttributeOf(const QString& Tag, const QString& Name) {
    const QRegularExpression Pattern(QStringLiteral("\\b%1\\s*=\\s*(\"([^\"]*)\"|'([^']*)')").arg(Name));
    const QRegularExpressionMatch Match = Pattern.match(Tag);
    return Match.hasMatch() ? Match.captured(2) + Match.captured(3) : QString();
}

// The XML 1.0 cases of every catalogue that the suite's main catalogue names: VERSION absent or 1.0,
// EDITION absent or including the fifth; the cases of the namespaces recommendation are not XML 1.0's
// (the storage form's names carry no prefixes).
std::vector<TCase> XmlOneZeroCases(const QString& Root) {
    std::vector<TCase> Cases;
    const QString Main = ReadText(Root + QStringLiteral("/xmlconf.xml"));
    static const QRegularExpression Entity(QStringLiteral("<!ENTITY\\s+\\S+\\s+SYSTEM\\s+\"([^\"]+)\""));
    static const QRegularExpression Comment(QStringLiteral("<!--.*?-->"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression Test(QStringLiteral("<TEST\\b[^>]*>"));
    for (const QRegularExpressionMatch& Catalogue : Entity.globalMatch(Main)) {
        const QString Name = Root + u'/' + Catalogue.captured(1);
        const QString Dir = QFileInfo(Name).absolutePath();
        const QString Text = ReadText(Name).remove(Comment);
        for (const QRegularExpressionMatch& Match : Test.globalMatch(Text)) {
            const QString Tag = Match.captured(0);
            const QString Version = AttributeOf(Tag, QStringLiteral("VERSION"));
            const QString Edition = AttributeOf(Tag, QStringLiteral("EDITION"));
            if ((!Version.isEmpty() && Version != u"1.0") ||
                (!Edition.isEmpty() && !Edition.contains(u'5')) ||
                AttributeOf(Tag, QStringLiteral("RECOMMENDATION")).startsWith(u"NS")) {
                continue;
            }
            Cases.push_back({AttributeOf(Tag, QStringLiteral("TYPE")),
                             Dir + u'/' + AttributeOf(Tag, QStringLiteral("URI")),
                             AttributeOf(Tag, QStringLiteral("ID"))});
        }
    }
    return Cases;
}

bool HasDoctype(const QByteArray& Bytes) {
    QString Text;
    if (Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF")) {
        QStringDecoder Decoder(Bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                            : QStringConverter::Utf16BE);
        Text = Decoder(Bytes);
    } else {
        Text = QString::fromLatin1(Bytes);
    }
    static const QRegularExpression Hidden(QStringLiteral("<!--.*?-->|<\\?.*?\\?>|<!\\[CDATA\\[.*?\\]\\]>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    return Text.remove(Hidden).contains(QStringLiteral("<!DOCTYPE"));
}

enum class TAnswer { Accepted, Refused, FaultAfterRoot };

TAnswer Parse(const QByteArray& Bytes) {
    const auto Accepts = [&](bool CheckAfterRoot) {
        TKestrelMemoryStream Stream(Bytes);
        TKestrelXmlParser Parser(Stream, CheckAfterRoot);
        try {
            while (Parser.Next()) {
            }
        } catch (const EKestrelXmlParseError&) {
            return false;
        }
        return Parser.HasRoot();
    };
    if (Accepts(true)) {
        return TAnswer::Accepted;
    }
    return Accepts(false) ? TAnswer::FaultAfterRoot : TAnswer::Refused;
}

}  // namespace

// Every not-well-formed document is refused when the whole document is parsed; reading a file
// ends with the root's end tag, so there the few whose only fault comes after it are read. Every
// document without a DOCTYPE that is well formed is accepted; one with a DOCTYPE is refused.
TEST(KestrelXmlConformance, TheW3CSuite) {
    const QString Root = ConformanceDir() + QStringLiteral("/xmlconf");
    if (!QFileInfo::exists(Root + QStringLiteral("/xmlconf.xml"))) {
        GTEST_SKIP() << "The W3C XML suite is not there (" << Root.toStdString()
                     << "); set MYALBATROS_CONFORMANCE_DIR to the folder that holds xmlconf/.";
    }
    int NotWf = 0, NotWfRefused = 0, NotWfAfterRoot = 0;
    int WellFormed = 0, WellFormedAccepted = 0, WithDoctype = 0, WithDoctypeRefused = 0;
    for (const TCase& Case : XmlOneZeroCases(Root)) {
        QFile File(Case.File);
        ASSERT_TRUE(File.open(QIODevice::ReadOnly)) << Case.File.toStdString();
        const QByteArray Bytes = File.readAll();
        const TAnswer Answer = Parse(Bytes);
        if (Case.Type == u"not-wf") {
            ++NotWf;
            NotWfRefused += Answer != TAnswer::Accepted;
            NotWfAfterRoot += Answer == TAnswer::FaultAfterRoot;
            EXPECT_NE(Answer, TAnswer::Accepted) << Case.Id.toStdString();
        } else if (Case.Type == u"valid" || Case.Type == u"invalid") {
            if (HasDoctype(Bytes)) {
                ++WithDoctype;
                WithDoctypeRefused += Answer == TAnswer::Refused;
                EXPECT_EQ(Answer, TAnswer::Refused) << Case.Id.toStdString();
            } else {
                ++WellFormed;
                WellFormedAccepted += Answer == TAnswer::Accepted;
                EXPECT_EQ(Answer, TAnswer::Accepted) << Case.Id.toStdString();
            }
        }
    }
    std::printf(
        "W3C XML 1.0: %d of %d not-wf documents refused (%d of them only for bytes after the root's "
        "end tag, which a file's reading ignores); %d of %d well-formed documents without a DOCTYPE "
        "accepted; %d of %d with a DOCTYPE refused\n",
        NotWfRefused, NotWf, NotWfAfterRoot, WellFormedAccepted, WellFormed, WithDoctypeRefused, WithDoctype);
    EXPECT_GT(NotWf, 700);
    EXPECT_GT(WellFormed, 50);
}
