/*
 * Pins the exact bytes the writer produces for layout and escaping, and the moment at which bad
 * input is reported. Two helpers build a document with a single element and cut off the prolog, so
 * most expectations show just the body. An invalid element name throws straight from BeginElement,
 * whereas a character XML forbids surfaces when Finish is called.
 */
#include "KestrelXmlWriter.h"

#include <gtest/gtest.h>

namespace {

// Starts with the three-byte UTF-8 byte order mark and ends without a line feed, which is why the
// expected bodies begin with one.
const QByteArray Prolog = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>";

QByteArray TextElement(QStringView Text) {
    TKestrelXmlWriter Writer;
    Writer.AddTextElement(u"a", Text);
    return Writer.Finish().mid(Prolog.size());
}

QByteArray Attribute(QStringView Value) {
    TKestrelXmlWriter Writer;
    Writer.BeginElement(u"a");
    Writer.AddAttribute(u"v", Value);
    // The element is still open here: Finish closes it, and without content it ends in "/>".
    return Writer.Finish().mid(Prolog.size());
}

}  // namespace

TEST(KestrelXmlWriter, LayoutByteForByte) {
    TKestrelXmlWriter Writer;
    Writer.BeginElement(u"Storage");
    Writer.AddTextElement(u"Version", u"700");
    Writer.BeginElement(u"List");
    Writer.BeginElement(u"Items");
    Writer.BeginElement(u"Item");
    Writer.AddAttribute(u"Class", u"TCatalog");
    Writer.AddAttribute(u"ID", u"{0}");
    Writer.AddTextElement(u"Token", u"A");
    Writer.AddTextElement(u"Description", u"");
    Writer.EndElement();
    Writer.EndElement();
    Writer.EndElement();
    Writer.BeginElement(u"Empty");
    Writer.AddAttribute(u"Size", u"0");
    Writer.EndElement();
    // Storage is the one element left open, and Finish has to close it, with no line feed after
    // the end tag.
    EXPECT_EQ(Writer.Depth(), 1);
    EXPECT_EQ(Writer.Finish(), Prolog +
                                   "\n<Storage>\n"
                                   "  <Version>700</Version>\n"
                                   "  <List>\n"
                                   "    <Items>\n"
                                   "      <Item Class=\"TCatalog\" ID=\"{0}\">\n"
                                   "        <Token>A</Token>\n"
                                   "        <Description/>\n"
                                   "      </Item>\n"
                                   "    </Items>\n"
                                   "  </List>\n"
                                   "  <Empty Size=\"0\"/>\n"
                                   "</Storage>");
}

TEST(KestrelXmlWriter, TextEscaping) {
    // A CR LF pair or a lone CR becomes one line feed, but "\n\r" is two breaks and gives two.
    // Text made of white space alone collapses to an empty element, while blanks around other text
    // are kept.
    const struct {
        const char16_t* Text;
        const char* Bytes;
    } Cases[] = {
        {u"a < b & c", "\n<a>a &lt; b &amp; c</a>"},
        {u"x > y", "\n<a>x &gt; y</a>"},
        {u"\"it's\"\t1", "\n<a>\"it's\"\t1</a>"},
        {u"a\r\nb\rc\nd\n\re", "\n<a>a\nb\nc\nd\n\ne</a>"},
        {u" ", "\n<a/>"},
        {u"\r\n\t \n", "\n<a/>"},
        {u"", "\n<a/>"},
        {u" x ", "\n<a> x </a>"},
        {u"\u00E4\u20AC\U0001F600", "\n<a>\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80</a>"},
        {u"\uFFFD", "\n<a>\xEF\xBF\xBD</a>"},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(TextElement(Case.Text), QByteArray(Case.Bytes)) << Case.Bytes;
    }
}

TEST(KestrelXmlWriter, AttributeEscaping) {
    // Tabs and line breaks are written as character references, since an XML parser would turn raw
    // ones in an attribute into spaces. Unlike in element text, the double quote is escaped too.
    EXPECT_EQ(Attribute(u"a\"b'c\td\r\ne\rf\ng<&>"),
              "\n<a v=\"a&quot;b'c&#9;d&#xA;e&#xA;f&#xA;g&lt;&amp;&gt;\"/>");
    EXPECT_EQ(Attribute(u""), "\n<a v=\"\"/>");
    EXPECT_EQ(Attribute(u" "), "\n<a v=\" \"/>");
}

TEST(KestrelXmlWriter, LoneSurrogateBecomesReplacementCharacter) {
    const char16_t Lone[] = {u'x', 0xD800, u'y', 0};
    EXPECT_EQ(TextElement(Lone), "\n<a>x\xEF\xBF\xBDy</a>");
}

TEST(KestrelXmlWriter, ForbiddenCharactersFailTheDocument) {
    const char16_t Forbidden[] = {0, 1, 8, 11, 12, 14, 31, 0xFFFE, 0xFFFF};
    for (const char16_t C : Forbidden) {
        TKestrelXmlWriter Writer;
        Writer.BeginElement(u"Storage");
        const char16_t Text[] = {u'a', C, u'b'};
        // The length is passed explicitly because the first round has C = 0, where a terminated
        // string would end after "a".
        Writer.AddTextElement(u"Field", QStringView(Text, 3));
        // A valid element afterwards must not hide the error: the message still has to name Field.
        Writer.AddTextElement(u"Next", u"ok");
        try {
            Writer.Finish();
            FAIL() << int(C);
        } catch (const EKestrelXmlWriterError& E) {
            EXPECT_EQ(
                E.Message(),
                QStringLiteral("Das XML-Element \"Field\" enthält ein in XML nicht erlaubtes Zeichen (#%1).")
                    .arg(int(C)));
        }
    }
    TKestrelXmlWriter Writer;
    Writer.BeginElement(u"a");
    Writer.AddAttribute(u"v", u"\f");
    EXPECT_THROW(Writer.Finish(), EKestrelXmlWriterError);
}

TEST(KestrelXmlWriter, AllowedControlCharactersPass) {
    EXPECT_NO_THROW(TextElement(u"\t\r\n\u007F\u0085\uFFFD"));
}

TEST(KestrelXmlWriter, InvalidNamesRaiseAtOnce) {
    // Digit, hyphen and dot are refused here as first characters; the valid name below has all
    // three further in.
    const char16_t* Bad[] = {u"", u"1a", u"a b", u"a<b", u"-a", u"a&", u"a\"", u".a"};
    for (const char16_t* Name : Bad) {
        TKestrelXmlWriter Writer;
        EXPECT_THROW(Writer.BeginElement(Name), EKestrelXmlWriterError)
            << QStringView(Name).toString().toStdString();
    }
    TKestrelXmlWriter Writer;
    EXPECT_NO_THROW(Writer.BeginElement(u"Zuzgang_1.a-b:c\u00C4"));
}

TEST(KestrelXmlWriter, LargeDocumentsComeOutWhole) {
    TKestrelXmlWriter Writer;
    Writer.BeginElement(u"Storage");
    const QString Text(1000, u'x');
    for (int I = 0; I < 20000; ++I) {
        Writer.AddTextElement(u"Field", Text);
    }
    const QByteArray Document = Writer.Finish();
    // Line feed and "<Storage>" make 10 bytes. Each field has 3 for line feed and indent, 7 and 8
    // for its tags and 1000 of text. Line feed and "</Storage>" make 11.
    EXPECT_EQ(Document.size(), Prolog.size() + 10 + 20000 * (3 + 7 + 1000 + 8) + 11);
    EXPECT_TRUE(Document.endsWith("</Field>\n</Storage>"));
}
