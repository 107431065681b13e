/*
 * Checks the JSON writer and parser against fixed texts and against each other. Values are built
 * as a tree and written as text, while parsing yields a flat document addressed by index: the
 * outermost value is 0, a container's first child follows it directly, and End gives the index
 * behind a whole subtree. A failed parse returns no document but an error with line, column and
 * reason.
 */
#include "KestrelJson.h"

#include "KestrelCodePage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

using TKind = TKestrelJsonValue::TKind;
using TIndex = TKestrelJsonDocument::TIndex;

std::optional<TKestrelJsonDocument> TryParse(const QByteArray& Text) {
    TKestrelJsonError Error;
    return KestrelJsonParse(Text, Error);
}

TKestrelJsonDocument Parse(const QString& Text) {
    std::optional<TKestrelJsonDocument> Document = TryParse(KestrelToAnsi(Text));
    // Marks the test as failed without stopping it, since googletest's ASSERT macros need a
    // function that returns void. The document for null then gives the caller an index 0 to look
    // at.
    EXPECT_TRUE(Document.has_value()) << Text.toStdString();
    return Document ? std::move(*Document) : *TryParse("null");
}

// The children of a container in order.
std::vector<TIndex> Children(const TKestrelJsonDocument& Document, TIndex Container) {
    std::vector<TIndex> Result;
    // End(Child) jumps over whatever is nested. In [[1],2] the outer array is 0, the inner one 1
    // and its number 2, so the walk goes from 1 straight to the second element.
    for (TIndex Child = Container + 1; Child < Document.End(Container); Child = Document.End(Child)) {
        Result.push_back(Child);
    }
    return Result;
}

QByteArray Nested(int Depth) {
    return QByteArray(Depth, '[') + QByteArray(Depth, ']');
}

}  // namespace

TEST(KestrelJson, WritesCompactTextInInsertionOrder) {
    TKestrelJsonValue Root = TKestrelJsonValue::Object();
    Root.AddMember("Version", TKestrelJsonValue::String("1"));
    // AddMember and AddElement return the value as stored in its parent, so filling it through the
    // reference changes Root; a copy would not.
    TKestrelJsonValue& List = Root.AddMember("List", TKestrelJsonValue::Object());
    TKestrelJsonValue& Items = List.AddMember("Items", TKestrelJsonValue::Array());
    Items.AddElement(TKestrelJsonValue::Object()).AddMember("Class", TKestrelJsonValue::String("TA"));
    Items.AddElement(TKestrelJsonValue::Array());
    Root.AddMember("A", TKestrelJsonValue::String(""));
    EXPECT_EQ(KestrelJsonText(Root), R"({"Version":"1","List":{"Items":[{"Class":"TA"},[]]},"A":""})");
}

// Eight characters are escaped by their short forms and NUL as \u0000; what is written reads back,
// the other control characters raw, and a U+FEFF wherever it stands.
TEST(KestrelJson, EscapesEightCharactersAndNulAndReadsBackWhatItWrites) {
    struct {
        QString Text;
        QString Written;
    } const Cases[] = {
        {u"\"\\/"_qs, u"\\\"\\\\\\/"_qs},
        {u"\b\t\n\f\r"_qs, u"\\b\\t\\n\\f\\r"_qs},
        {QString(QChar(1)) + QChar(0x1F) + QChar(0x7F), QString(QChar(1)) + QChar(0x1F) + QChar(0x7F)},
        {u"äöü€ '<>&"_qs, u"äöü€ '<>&"_qs},
        {QString(QChar(0)), u"\\u0000"_qs},
    };
    for (const auto& Case : Cases) {
        const TKestrelJsonValue Value = TKestrelJsonValue::String(Case.Text);
        EXPECT_EQ(KestrelJsonText(Value), u'"' + Case.Written + u'"');
        TKestrelJsonValue Root = TKestrelJsonValue::Object();
        // The text serves as name and as value, so escaping is checked in both places.
        Root.AddMember(Case.Text, TKestrelJsonValue::String(Case.Text));
        const TKestrelJsonDocument Back = Parse(KestrelJsonText(Root));
        const TIndex Member = Back.FindMember(0, Case.Text);
        ASSERT_EQ(Member, 1u);
        EXPECT_EQ(Back.Name(Member), Case.Text);
        EXPECT_EQ(Back.Text(Member), Case.Text);
    }
    const TKestrelJsonDocument Bom = Parse(uR"({"a":"\ufeffA\ufeff","\ufeff":"\ufeff"})"_qs);
    EXPECT_EQ(Bom.Text(Bom.FindMember(0, u"a")), u"\uFEFFA\uFEFF"_qs);
    EXPECT_EQ(Bom.Text(Bom.FindMember(0, u"\uFEFF")), u"\uFEFF"_qs);
}

TEST(KestrelJson, ParsesEveryKindAndKeepsTheFirstOfDuplicateMembers) {
    const TKestrelJsonDocument Root = Parse(
        uR"( { "a" : "first", "n": -12.5e1, "t": true, "z": null, "arr": [1, "x", {}], "a": "second",
                  "esc": "\u00e4\ud834\udd1e\t\/" } )"_qs);
    ASSERT_EQ(Root.Kind(0), TKind::jkObject);
    // Seven, not six: the second "a" stays in the document as a child, and FindMember passes it
    // over by returning the first match.
    EXPECT_EQ(Children(Root, 0).size(), 7u);
    EXPECT_EQ(Root.Text(Root.FindMember(0, u"a")), "first");
    EXPECT_EQ(Root.Kind(Root.FindMember(0, u"n")), TKind::jkNumber);
    EXPECT_EQ(Root.Kind(Root.FindMember(0, u"t")), TKind::jkBoolean);
    EXPECT_EQ(Root.Kind(Root.FindMember(0, u"z")), TKind::jkNull);
    const std::vector<TIndex> Elements = Children(Root, Root.FindMember(0, u"arr"));
    ASSERT_EQ(Elements.size(), 3u);
    EXPECT_EQ(Root.Kind(Elements[0]), TKind::jkNumber);
    EXPECT_EQ(Root.Text(Elements[1]), "x");
    EXPECT_EQ(Root.Kind(Elements[2]), TKind::jkObject);
    EXPECT_EQ(Root.Text(Root.FindMember(0, u"esc")), u"ä\U0001D11E\t/"_qs);
    EXPECT_EQ(Root.FindMember(0, u"missing"), TKestrelJsonDocument::None);
    // Members are looked up in their own object only.
    EXPECT_EQ(Root.FindMember(Root.FindMember(0, u"arr"), u"a"), TKestrelJsonDocument::None);
    EXPECT_EQ(Parse("[]").Kind(0), TKind::jkArray);
    EXPECT_EQ(Parse("\"s\"").Text(0), "s");
}

// The text is in the ANSI code page: each byte is one character.
TEST(KestrelJson, ReadsTheAnsiCodePage) {
    TKestrelJsonError Error;
    // In UTF-8 these bytes would be broken, as E4 opens a three-byte sequence and just one byte
    // follows. Index 1 is the array's first element.
    const std::optional<TKestrelJsonDocument> Document = KestrelJsonParse("[\"\xE4\x80\"]", Error);
    ASSERT_TRUE(Document);
    EXPECT_EQ(Document->Text(1), KestrelFromAnsi("\xE4\x80"));
}

TEST(KestrelJson, RefusesWhatIsNotJsonAndSaysWhere) {
    using TReason = TKestrelJsonError::TReason;
    const struct {
        // Texts with a NUL are given an explicit length, since a plain literal would end there.
        // The parser does not stop at a NUL either: after {} it is refused in column 3.
        QByteArray Text;
        int64_t Line;
        int64_t Column;
        // Too much depth is reported at the first bracket beyond the limit, so the 100000 brackets
        // fail there and not at their missing end.
        TReason Reason;
    } Cases[] = {
        {"", 1, 1, TReason::jrSyntax},
        {"{", 1, 1, TReason::jrSyntax},
        {"{]", 1, 2, TReason::jrSyntax},
        {"{} x", 1, 4, TReason::jrSyntax},
        {"{\n  \"a\": tru\n}", 2, 11, TReason::jrSyntax},
        {"{'a':\"1\"}", 1, 2, TReason::jrSyntax},
        {"[1,]", 1, 4, TReason::jrSyntax},
        {QByteArray("{}\0{", 4), 1, 3, TReason::jrSyntax},
        {"[\"\\x\"]", 1, 4, TReason::jrSyntax},
        {"[\"\\ud800\"]", 1, 9, TReason::jrSyntax},
        {QByteArray("[\"a\0b\"]", 7), 1, 4, TReason::jrSyntax},
        {"[\"a\tb\"]", 1, 4, TReason::jrSyntax},
        {"[\n\"a\nb\"]", 2, 3, TReason::jrSyntax},
        {Nested(KestrelJsonMaxDepth + 1), 1, KestrelJsonMaxDepth + 1, TReason::jrTooDeep},
        {QByteArray(100000, '['), 1, KestrelJsonMaxDepth + 1, TReason::jrTooDeep},
    };
    for (const auto& Case : Cases) {
        // New for each case, so that a position left from the one before cannot pass for the
        // expected one.
        TKestrelJsonError Error;
        EXPECT_FALSE(KestrelJsonParse(Case.Text, Error).has_value()) << Case.Text.left(40).toStdString();
        EXPECT_EQ(Error.Line, Case.Line) << Case.Text.left(40).toStdString();
        EXPECT_EQ(Error.Column, Case.Column) << Case.Text.left(40).toStdString();
        EXPECT_EQ(Error.Reason, Case.Reason) << Case.Text.left(40).toStdString();
    }
    // The limit itself is still allowed; one level more fails.
    EXPECT_TRUE(TryParse(Nested(KestrelJsonMaxDepth)).has_value());
}

// The JSON parsing suite beside the project: every y_ text accepted, every n_ text refused, every
// i_ text answered. The parse accepts any JSON value, as the standard does; that the outermost one
// must be an object is the storage reader's rule, not the syntax's.
TEST(KestrelJson, TheJsonParsingSuite) {
    const QString Folder = qEnvironmentVariableIsSet("MYALBATROS_JSON_SUITE_DIR")
                               ? qEnvironmentVariable("MYALBATROS_JSON_SUITE_DIR")
                               : QStringLiteral(KESTREL_JSON_SUITE_DIR);
    const QStringList Files = QDir(Folder).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    // A missing folder gives an empty list too, so the test is skipped, not failed, where the
    // suite is absent.
    if (Files.isEmpty()) {
        GTEST_SKIP() << "JSONTestSuite not found in " << Folder.toStdString();
    }
    // Both arrays are indexed by Kind: 0 for y_, 1 for n_, 2 for other names.
    int Accepted[3] = {};
    int Total[3] = {};
    for (const QString& Name : Files) {
        QFile File(QDir(Folder).filePath(Name));
        ASSERT_TRUE(File.open(QIODevice::ReadOnly)) << Name.toStdString();
        const bool Parsed = TryParse(File.readAll()).has_value();
        const int Kind = Name.startsWith(u"y_") ? 0 : Name.startsWith(u"n_") ? 1 : 2;
        ++Total[Kind];
        Accepted[Kind] += Parsed ? 1 : 0;
        if (Kind == 0) {
            EXPECT_TRUE(Parsed) << Name.toStdString();
        } else if (Kind == 1) {
            EXPECT_FALSE(Parsed) << Name.toStdString();
        }
    }
    // The n_ count is turned round: 10 files with 1 accepted print as 9 of 10 refused.
    std::printf("JSONTestSuite: y_ %d of %d accepted, n_ %d of %d refused, i_ %d of %d accepted\n",
                Accepted[0], Total[0], Total[1] - Accepted[1], Total[1], Accepted[2], Total[2]);
    // A folder with other JSON files alone would otherwise pass without one result having been
    // checked.
    EXPECT_GT(Total[0] + Total[1], 0);
}
