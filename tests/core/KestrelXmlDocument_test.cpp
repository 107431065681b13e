/*
 * Checks an XML reader whose nodes come from pugixml: what it refuses, how it treats text and line
 * breaks, how it finds the encoding and where it stops reading. The constructor parses the bytes,
 * by default from a copy and with std::in_place inside the block it is handed; the root, the text
 * and the depth are then read from the finished tree. The later tests hold both ways of parsing
 * against each other, so a change to one has to keep the other's results.
 */
#include "KestrelXmlDocument.h"

#include <gtest/gtest.h>

#include <QStringEncoder>
#include <QStringList>

#include <functional>
#include <memory>

namespace {

// Returns a string of its own, because the document ends with this function.
QString RootText(const QByteArray& Bytes) {
    const TKestrelXmlDocument Document(Bytes);
    return KestrelXml::Text(Document.Root());
}

}  // namespace

TEST(KestrelXmlDocument, DoctypeAndEntitiesAreRefused) {
    // The first document has a bare DOCTYPE and no entity, so the declaration itself is what gets
    // refused; the nested and external entities below it are never expanded or fetched.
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
    // Each line end becomes \r\n, whether it was \n, \r\n or \r in the source.
    EXPECT_EQ(RootText("<a>x\ny\r\nz\rw</a>"), u"x\r\ny\r\nz\r\nw");
    // Line ends written as character references are treated alike, and &#xD;&#xA; counts as one
    // break, not two.
    EXPECT_EQ(RootText("<a>x&#xA;y&#xD;&#xA;z&#xD;w</a>"), u"x\r\ny\r\nz\r\nw");
    // The text joins the pieces of the element and its descendants in document order. Pieces of
    // nothing but white space drop out, even a CDATA section, while the line end after three stays
    // because it belongs to a piece with letters.
    EXPECT_EQ(RootText("<a>\n  <b>one</b>\n  <c><![CDATA[<two>]]></c><![CDATA[ \n ]]>three\n</a>"),
              u"one<two>three\r\n");
    EXPECT_EQ(RootText("<a>  \n\t </a>"), QString());
    EXPECT_EQ(RootText("<a> x </a>"), u" x ");
    EXPECT_EQ(RootText("<a/>"), QString());
}

TEST(KestrelXmlDocument, EncodingFromByteOrderMarkOrDeclaration) {
    const QString Xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-16\"?><a>\u00E4\u20AC</a>");
    // Both byte orders are told apart by the byte order mark, since the declaration just says
    // utf-16.
    for (const auto Encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        QStringEncoder Encoder(Encoding, QStringConverter::Flag::WriteBom);
        EXPECT_EQ(RootText(Encoder(Xml)), u"\u00E4\u20AC");
    }
    EXPECT_EQ(RootText("\xEF\xBB\xBF<a>\xC3\xA4</a>"), u"\u00E4");
    // Without a mark the declaration decides. The byte E4 is an a-umlaut in ISO-8859-1 but would
    // be an incomplete sequence in UTF-8.
    EXPECT_EQ(RootText("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE4</a>"), u"\u00E4");
}

TEST(KestrelXmlDocument, ReadingEndsWithTheRootEndTag) {
    // Whatever follows the end tag of the root is ignored, be it stray markup, another end tag or
    // a second element. The last document also has a space inside the end tag.
    const char* Documents[] = {
        "<a>x</a>garbage<",        "<a>x</a></a>", "<a><b>y</b>x</a><<<",
        "\xEF\xBB\xBF<a>x</a>\n<", "<a>x</a><b/>", "<a>x</a >&",
    };
    for (const char* Bytes : Documents) {
        // The braces are needed: with parentheses this line would declare a function that takes a
        // QByteArray named Bytes.
        const TKestrelXmlDocument Document{QByteArray(Bytes)};
        EXPECT_EQ(QByteArray(Document.Root().name()), "a") << Bytes;
        // Only the end is compared, since the third document also contributes the y of its child
        // and gives yx.
        EXPECT_TRUE(KestrelXml::Text(Document.Root()).endsWith(u"x")) << Bytes;
    }
    // A root without content has no end tag, so reading must stop after the empty-element tag as
    // well.
    const TKestrelXmlDocument Empty{QByteArray("<a/>junk<")};
    EXPECT_EQ(QByteArray(Empty.Root().name()), "a");
}

TEST(KestrelXmlDocument, MalformedDocumentsRaise) {
    // In order: a missing end tag, crossed tags, an attribute value left open, a wrong end tag, a
    // bare < in the text and a name that starts with a digit.
    const char* Documents[] = {"<a>", "<a><b></a>", "<a x='1></a>", "<a></b>", "<a><</a>", "<1/>"};
    for (const char* Bytes : Documents) {
        EXPECT_THROW(TKestrelXmlDocument{QByteArray(Bytes)}, EKestrelXmlParseError) << Bytes;
    }
    try {
        TKestrelXmlDocument Document{QByteArray("<a><b></a>")};
        FAIL();
    } catch (const EKestrelXmlParseError& E) {
        // Counted from 0, position 8 in <a><b></a> is the a of the end tag, where a b was due.
        EXPECT_TRUE(E.Message().startsWith(u"Die XML-Daten sind fehlerhaft (Position 8): ")) << E.what();
    }
}

TEST(KestrelXmlDocument, NoElementGivesNoRoot) {
    // Input without any element is not an error, not even plain text; the root is then an empty
    // node that tests as false, which callers must check.
    for (const char* Bytes : {"", "   ", "<?xml version=\"1.0\"?>", "abc"}) {
        const TKestrelXmlDocument Document{QByteArray(Bytes)};
        EXPECT_FALSE(Document.Root()) << Bytes;
    }
}

TEST(KestrelXmlDocument, DeepNestingCostsNoStack) {
    // A recursive walk would need a stack frame for each of the 200000 levels. The single x at the
    // bottom proves that the text was really reached.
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
    // Each name is compared through the UTF-16, UTF-8 and Latin-1 overloads. The rows cover a
    // prefix on either side, an emoji with four UTF-8 bytes against two UTF-16 units, and a lone
    // lead byte, which must not match a character that begins with it.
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
        // toLatin1 replaces characters it cannot hold, such as the euro sign, so this overload is
        // asked only when the name survives the way there and back.
        if (QString::fromLatin1(Latin1) == Name) {
            EXPECT_EQ(KestrelXml::NameEquals(Case.Utf8, QLatin1StringView(Latin1)), Case.Equal) << Case.Utf8;
        }
    }
    // The name has a zero byte inside and its length is passed as 3. A comparison that stopped at
    // the zero would wrongly find it equal to a.
    EXPECT_FALSE(KestrelXml::NameEquals("a", QUtf8StringView("a\0b", 3)));
}

TEST(KestrelXml, FirstChildElementByExactName) {
    const TKestrelXmlDocument Document{QByteArray("<r>t<b>1</b><a>2</a><a>3</a></r>")};
    // The text before the elements is skipped, and of the two elements named a the first one wins.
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
    // The root is level 0 and its children are level 1, so a maximum of 0 finds any child element.
    // Where several lie too deep, the first in document order is returned, b before d. Text and
    // comments do not count as levels.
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
        // EXPECT_STREQ takes two null pointers as equal, which covers the rows where nothing is to
        // be found.
        EXPECT_STREQ(Found ? Found.name() : nullptr, Case.Found) << Case.Xml << " " << Case.MaxDepth;
    }
    // Without recursion: a document far deeper than any stack would allow.
    const int Depth = 300000;
    const TKestrelXmlDocument Deep(QByteArray("<a>").repeated(Depth) + QByteArray("</a>").repeated(Depth));
    // With the root at level 0 the innermost of 300000 elements is at level 299999: deeper than
    // 299998, but not deeper than 299999.
    EXPECT_TRUE(KestrelXml::FirstElementDeeperThan(Deep.Root(), Depth - 2));
    EXPECT_FALSE(KestrelXml::FirstElementDeeperThan(Deep.Root(), Depth - 1));
}

namespace {

// What a reader can learn from a parse: the error, or the root with its text, every child's text
// and the nesting below it.
std::string Outcome(const std::function<std::unique_ptr<TKestrelXmlDocument>()>& Parse) {
    try {
        const std::unique_ptr<TKestrelXmlDocument> Parsed = Parse();
        const TKestrelXmlDocument& Document = *Parsed;
        const pugi::xml_node Root = Document.Root();
        QStringList Result{QString::fromUtf8(Root.name()), KestrelXml::Text(Root)};
        for (const pugi::xml_node Child : Root.children()) {
            if (Child.type() != pugi::node_element) {
                continue;
            }
            KestrelXml::TShortText Buffer;
            QStringView Short;
            const bool IsShort = KestrelXml::TryShortText(Child, Buffer, Short);
            // Short is just a view, so it is turned into a string before Buffer goes out of scope
            // at the end of the pass. Longer texts leave a fixed mark, so both parses must also
            // agree on which texts are short.
            Result << QString::fromUtf8(Child.name()) << KestrelXml::Text(Child)
                   << (IsShort ? Short.toString() : QStringLiteral("(long)"));
        }
        for (int Depth = 0; Depth < 3; ++Depth) {
            Result << QString::number(Document.DeeperThan(Depth));
        }
        return Result.join(u'|').toStdString();
    } catch (const EKestrelXmlParseError& E) {
        // The error becomes part of the compared text, so the message and its position must match,
        // not just the fact that parsing failed.
        return "error: " + E.Message().toStdString();
    }
}

void ExpectSameAsCopyingParse(const QByteArray& Bytes) {
    const std::string Copying = Outcome([&] { return std::make_unique<TKestrelXmlDocument>(Bytes); });
    EXPECT_EQ(
        Outcome([&] { return std::make_unique<TKestrelXmlDocument>(QByteArray(Bytes), std::in_place); }),
        Copying)
        << Bytes.toStdString();
}

}  // namespace

// The in-place parse takes its own way to the root's end; whatever the bytes, it must come to the
// same document, the same error and the same depth as the ordinary parse.
TEST(KestrelXmlDocument, InPlaceParseGivesTheSameDocument) {
    // Many rows hide an end tag of the root's name in a comment, a CDATA section, an attribute
    // value or the rubbish after the root, where a plain search for </a> would stop at the wrong
    // place. Others cut that rubbish off in the middle of a tag.
    const char* Documents[] = {
        "<a>x</a>garbage<",
        "<a>x</a></a>",
        "<a><b>y</b>x</a><<<",
        "\xEF\xBB\xBF<a>x</a>\n<",
        "<a>x</a><b/>",
        "<a>x</a >&",
        "<a/>junk<",
        "<a/>junk</a",
        "<a>x</a><b></a",
        "<a>x</a><b></a>junk<",
        "<a>x</a><!DOCTYPE a><b/>",
        "<a>x</a><b>",
        "<!-- </a> --><a/>junk<",
        "<a><![CDATA[</a>]]>x</a>junk<",
        "<a x=\"</a>\">y</a><",
        "<a x='/'>y</a>",
        "<a>x&lt;/a></a",
        "<a><a></a><",
        "<a><a></a>junk<",
        "<ab>x</ab></a>",
        "<a>x<b/>y<![CDATA[z]]>w</a>",
        "<a>  <b>1</b>  <c> 2 </c><d/><e><f>g</f></e></a>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC3\xA9</a>",
        "<?xml version='1.0' encoding = 'utf-8' ?>\n<a>x</a>\n",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE4</a>",
        "<a>\r\nline\rx&#xD;</a>",
        "",
        "abc",
        "<?xml version=\"1.0\"?>",
        "<a>",
        "<a><b></a>",
        "<a x='1></a>",
        "<a></b>",
        "<a><</a>",
        "<1/>",
        "</a><a/>",
        "<a>x</a></b>more</a>",
        "<a><b>one</b><b>two</b></a>\n<c",
        "<a/><a>x</a>junk<",
        "<!DOCTYPE a><a/>",
        "<a><!-- c --><?p x?><b>1</b></a>",
        "<a><b>\xC3</b></a>",
    };
    for (const char* Bytes : Documents) {
        ExpectSameAsCopyingParse(QByteArray(Bytes));
    }
    // UTF-16 text contains zero bytes, which would end a plain C string, so this document stays
    // out of the table above.
    const QString Utf16 = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-16\"?><a>\u00E4</a>");
    ExpectSameAsCopyingParse(
        QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)(Utf16));

    // A small storage document cut at every length, and with markup characters put in everywhere.
    const QByteArray Storage(
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Storage>\n  <Version>700</Version>\n"
        "  <Items>\n    <Item Class=\"T\" ID=\"{1}\">\n      <Name>M&amp;M</Name>\n      <Empty/>\n"
        "    </Item>\n  </Items>\n</Storage>");
    const QByteArray Markup("<?xml version='1.0'?><!-- c --><a x='1' y=\"2\"><![CDATA[x]]><?p q?><b/>t</a>");
    for (const QByteArray& Bytes : {Storage, Markup}) {
        // The bound is inclusive, so lengths run from the empty input to the whole document.
        for (qsizetype Size = 0; Size <= Bytes.size(); ++Size) {
            ExpectSameAsCopyingParse(Bytes.left(Size));
        }
        for (qsizetype At = 0; At < Bytes.size(); ++At) {
            // The zero byte is one of the twelve characters tried at each position, so a parser
            // that takes it for the end of the data shows up as well.
            for (const char C : {'<', '>', '/', '"', '\'', '!', '?', '-', '[', ']', ' ', '\0'}) {
                // Starts again from the intact document, so just one byte differs at a time.
                QByteArray Changed = Bytes;
                Changed[At] = C;
                ExpectSameAsCopyingParse(Changed);
            }
        }
    }
}

// Parsed in place, the document's texts lie in the very block it was handed: no second copy of a
// large file is made. A block shared with another owner is copied first and stays as it was.
TEST(KestrelXmlDocument, InPlaceParseKeepsTheHandedBlock) {
    QByteArray Bytes("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a>\n  <b>one &amp; two</b>\n</a>\n");
    const QByteArray Before = Bytes;
    // Bytes still shares its block with Before. Detaching now gives it a block of its own, so that
    // the address taken next is the one handed over by the move.
    Bytes.detach();
    const char* const Block = Bytes.constData();
    const qsizetype Size = Bytes.size();
    const TKestrelXmlDocument Document(std::move(Bytes), std::in_place);
    const char* const Text = Document.Root().child("b").value();
    // The element's text is asked for as a raw pointer, and its address must lie inside the block;
    // a text stored elsewhere would fail here.
    EXPECT_TRUE(Text >= Block && Text < Block + Size);
    // The five bytes of &amp; shrink to one, so the decoded text fits in the place of the
    // original.
    EXPECT_EQ(KestrelXml::Text(Document.Root().child("b")), u"one & two");

    const QByteArray Shared = Before;
    const TKestrelXmlDocument Copied(QByteArray(Shared), std::in_place);
    EXPECT_EQ(KestrelXml::Text(Copied.Root()), u"one & two");
    EXPECT_EQ(Shared, Before);
}
