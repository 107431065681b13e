#include "KestrelXmlDocument.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

namespace {

QString RootText(const QByteArray& Bytes) {
    const TKestrelXmlDocument Document(Bytes);
    return KestrelXml::Text(Document.Root());
}

}  // namespace

TEST(KestrelXmlDocument, DoctypeAndEntitiesAreRefused) {
    const char* Documents[] = {
        "<!DOCTYPE a><a/>",
        "<!DOCTYPE a [<!ENTITY x 'y'>]><a>&x;</a>",
        "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>",
        ("<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 "
         "\"&lol;&lol;&lol;&lol;\">]><lolz>&lol2;</lolz>"),
        "<!DOCTYPE a [<!ENTITY % p SYSTEM \"http://example.invalid/x\"> %p;]><a/>",
    };
    for (const char* Bytes : Documents) {
        EXPECT_THROW(TKestrelXmlDocument{QByteArray(Bytes)}, EKestrelXmlParseError) << Bytes;
    }
}

TEST(KestrelXmlDocument, ReferencesAndLineBreaks) {
    EXPECT_EQ(RootText("<a>&lt;&amp;&gt;&quot;&apos;&#65;&#x42;&#xE4;</a>"), u"<&>\"'AB\u00E4");
    EXPECT_EQ(RootText("<a>x\ny\r\nz\rw</a>"), u"x\r\ny\r\nz\r\nw");
    EXPECT_EQ(RootText("<a>x&#xA;y&#xD;&#xA;z&#xD;w</a>"), u"x\r\ny\r\nz\r\nw");
    EXPECT_EQ(RootText("<a>\n  <b>one</b>\n  <c><![CDATA[<two>]]></c><![CDATA[ \n ]]>three\n</a>"),
              u"one<two>three\r\n");
    EXPECT_EQ(RootText("<a>  \n\t </a>"), QString());
    EXPECT_EQ(RootText("<a> x </a>"), u" x ");
    EXPECT_EQ(RootText("<a/>"), QString());
}

TEST(KestrelXmlDocument, EncodingFromByteOrderMarkOrDeclaration) {
    const QString Xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-16\"?><a>\u00E4\u20AC</a>");
    for (const auto Encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        QStringEncoder Encoder(Encoding, QStringConverter::Flag::WriteBom);
        EXPECT_EQ(RootText(Encoder(Xml)), u"\u00E4\u20AC");
    }
    EXPECT_EQ(RootText("\xEF\xBB\xBF<a>\xC3\xA4</a>"), u"\u00E4");
    EXPECT_EQ(RootText("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE4</a>"), u"\u00E4");
}

TEST(KestrelXmlDocument, ReadingEndsWithTheRootEndTag) {
    const char* Documents[] = {
        "<a>x</a>garbage<",        "<a>x</a></a>", "<a><b>y</b>x</a><<<",
        "\xEF\xBB\xBF<a>x</a>\n<", "<a>x</a><b/>", "<a>x</a >&",
    };
    for (const char* Bytes : Documents) {
        const TKestrelXmlDocument Document{QByteArray(Bytes)};
        EXPECT_EQ(QByteArray(Document.Root().name()), "a") << Bytes;
        EXPECT_TRUE(KestrelXml::Text(Document.Root()).endsWith(u"x")) << Bytes;
    }
    const TKestrelXmlDocument Empty{QByteArray("<a/>junk<")};
    EXPECT_EQ(QByteArray(Empty.Root().name()), "a");
}

TEST(KestrelXmlDocument, MalformedDocumentsRaise) {
    const char* Documents[] = {"<a>", "<a><b></a>", "<a x='1></a>", "<a></b>", "<a><</a>", "<1/>"};
    for (const char* Bytes : Documents) {
        EXPECT_THROW(TKestrelXmlDocument{QByteArray(Bytes)}, EKestrelXmlParseError) << Bytes;
    }
    try {
        TKestrelXmlDocument Document{QByteArray("<a><b></a>")};
        FAIL();
    } catch (const EKestrelXmlParseError& E) {
        EXPECT_TRUE(E.Message().startsWith(u"Die XML-Daten sind fehlerhaft (Position 8): ")) << E.what();
    }
}

TEST(KestrelXmlDocument, NoElementGivesNoRoot) {
    for (const char* Bytes : {"", "   ", "<?xml version=\"1.0\"?>", "abc"}) {
        const TKestrelXmlDocument Document{QByteArray(Bytes)};
        EXPECT_FALSE(Document.Root()) << Bytes;
    }
}

TEST(KestrelXmlDocument, DeepNestingCostsNoStack) {
    constexpr int Depth = 200000;
    QByteArray Bytes;
    for (int I = 0; I < Depth; ++I) {
        Bytes += "<a>";
    }
    Bytes += "x";
    for (int I = 0; I < Depth; ++I) {
        Bytes += "</a>";
    }
    EXPECT_EQ(RootText(Bytes), u"x");
}

TEST(KestrelXml, NamesCompareAsUtf8) {
    const struct {
        const char* Utf8;
        const char16_t* Name;
        bool Equal;
    } Cases[] = {
        {"Version", u"Version", true},
        {"Version", u"version", false},
        {"Versio", u"Version", false},
        {"Version", u"Versio", false},
        {"", u"", true},
        {"a", u"", false},
        {"\xC3\x84nderung", u"\u00C4nderung", true},
        {"\xC3\x84", u"\u00C5", false},
        {"\xF0\x9F\x98\x80", u"\U0001F600", true},
        {"\xC3", u"\u00C0", false},
        {"A\xE2\x82\xAC", u"A\u20AC", true},
    };
    for (const auto& Case : Cases) {
        const QString Name = QString::fromUtf16(Case.Name);
        EXPECT_EQ(KestrelXml::NameEquals(Case.Utf8, Name), Case.Equal) << Case.Utf8;
        const QByteArray Utf8 = Name.toUtf8();
        EXPECT_EQ(KestrelXml::NameEquals(Case.Utf8, QUtf8StringView(Utf8)), Case.Equal) << Case.Utf8;
        const QByteArray Latin1 = Name.toLatin1();
        if (QString::fromLatin1(Latin1) == Name) {
            EXPECT_EQ(KestrelXml::NameEquals(Case.Utf8, QLatin1StringView(Latin1)), Case.Equal) << Case.Utf8;
        }
    }
    EXPECT_FALSE(KestrelXml::NameEquals("a", QUtf8StringView("a\0b", 3)));
}

TEST(KestrelXml, FirstChildElementByExactName) {
    const TKestrelXmlDocument Document{QByteArray("<r>t<b>1</b><a>2</a><a>3</a></r>")};
    EXPECT_EQ(KestrelXml::Text(KestrelXml::FirstChildElement(Document.Root(), u"a")), u"2");
    EXPECT_FALSE(KestrelXml::FirstChildElement(Document.Root(), u"A"));
    EXPECT_FALSE(KestrelXml::FirstChildElement(Document.Root(), u"c"));
}

TEST(KestrelXml, FirstElementDeeperThanCountsElementLevelsBelowTheRoot) {
    struct TCase {
        const char* Xml;
        int MaxDepth;
        const char* Found;  // the name of the element found, or nullptr
    };
    const TCase Cases[] = {
        {"<r/>", 0, nullptr},
        {"<r><a/></r>", 0, "a"},
        {"<r><a>text</a><b><c/></b></r>", 1, "c"},
        {"<r><a>text</a><b><c/></b></r>", 2, nullptr},
        {"<r><a><b/></a><c><d/></c></r>", 1, "b"},
        {"<r><a><!-- c --></a>x<a/></r>", 1, nullptr},
    };
    for (const TCase& Case : Cases) {
        const TKestrelXmlDocument Document(Case.Xml);
        const pugi::xml_node Found = KestrelXml::FirstElementDeeperThan(Document.Root(), Case.MaxDepth);
        EXPECT_STREQ(Found ? Found.name() : nullptr, Case.Found) << Case.Xml << " " << Case.MaxDepth;
    }
    // Without recursion: a document far deeper than any stack would allow.
    const int Depth = 300000;
    const TKestrelXmlDocument Deep(QByteArray("<a>").repeated(Depth) + QByteArray("</a>").repeated(Depth));
    EXPECT_TRUE(KestrelXml::FirstElementDeeperThan(Deep.Root(), Depth - 2));
    EXPECT_FALSE(KestrelXml::FirstElementDeeperThan(Deep.Root(), Depth - 1));
}
