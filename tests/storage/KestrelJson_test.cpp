/*
 * Tests the JSON writer and parser, each alone and against each other. Values are built as a tree
 * or parsed from text, then compared as compact text or inspected through their members and
 * elements. A parse yields an empty optional for bad input, which the tests for malformed and too
 * deeply nested text rely on.
 */
#include "KestrelJson.h"

#include <gtest/gtest.h>

namespace {

using TKind = TKestrelJsonValue::TKind;

// On bad input this records a failure and returns a default value, so the calling test goes on
// instead of reading an empty optional.
TKestrelJsonValue Parse(const QString& Text) {
    std::optional<TKestrelJsonValue> Value = KestrelJsonParse(Text);
    EXPECT_TRUE(Value.has_value()) << Text.toStdString();
    return Value ? std::move(*Value) : TKestrelJsonValue();
}

// Nested(2) gives "[[]]".
QString Nested(int Depth) {
    return QString(Depth, u'[') + QString(Depth, u']');
}

}  // namespace

TEST(KestrelJson, WritesCompactTextInInsertionOrder) {
    TKestrelJsonValue Root = TKestrelJsonValue::Object();
    Root.AddMember("Version", TKestrelJsonValue::String("1"));
    // AddMember and AddElement return a reference to the value now in the tree, so it can be
    // filled in place. List and Items are not used again once Root gets its next member.
    TKestrelJsonValue& List = Root.AddMember("List", TKestrelJsonValue::Object());
    TKestrelJsonValue& Items = List.AddMember("Items", TKestrelJsonValue::Array());
    Items.AddElement(TKestrelJsonValue::Object()).AddMember("Class", TKestrelJsonValue::String("TA"));
    Items.AddElement(TKestrelJsonValue::Array());
    Root.AddMember("A", TKestrelJsonValue::String(""));
    // "A" comes last because it was added last; sorted names would put it first.
    EXPECT_EQ(KestrelJsonText(Root), R"({"Version":"1","List":{"Items":[{"Class":"TA"},[]]},"A":""})");
}

TEST(KestrelJson, EscapesExactlyEightCharacters) {
    // The first two cases hold the eight: quote, backslash, slash, and \b \t \n \f \r. The others,
    // among them the characters 0, 1, 0x1F and 0x7F, are written as they are.
    struct {
        QString Text;
        QString Written;
    } const Cases[] = {
        {u"\"\\/"_qs, u"\\\"\\\\\\/"_qs},
        {u"\b\t\n\f\r"_qs, u"\\b\\t\\n\\f\\r"_qs},
        {QString(QChar(1)) + QChar(0x1F) + QChar(0x7F), QString(QChar(1)) + QChar(0x1F) + QChar(0x7F)},
        {u"äöü€ '<>&"_qs, u"äöü€ '<>&"_qs},
        {QString(QChar(0)), QString(QChar(0))},
    };
    for (const auto& Case : Cases) {
        const TKestrelJsonValue Value = TKestrelJsonValue::String(Case.Text);
        EXPECT_EQ(KestrelJsonText(Value), u'"' + Case.Written + u'"');
        // What we write, control characters included, reads back unchanged.
        TKestrelJsonValue Root = TKestrelJsonValue::Object();
        // The text serves as name and as value, so both are checked for escaping.
        Root.AddMember(Case.Text, TKestrelJsonValue::String(Case.Text));
        const TKestrelJsonValue Back = Parse(KestrelJsonText(Root));
        ASSERT_EQ(Back.Members().size(), 1u);
        EXPECT_EQ(Back.Members()[0].Name, Case.Text);
        EXPECT_EQ(Back.Members()[0].Value.Text(), Case.Text);
    }
}

TEST(KestrelJson, ParsesEveryKindAndKeepsTheFirstOfDuplicateMembers) {
    const TKestrelJsonValue Root = Parse(
        uR"( { "a" : "first", "n": -12.5e1, "t": true, "z": null, "arr": [1, "x", {}], "a": "second",
                  "esc": "\u00e4\ud834\udd1e\t\/" } )"_qs);
    ASSERT_TRUE(Root.IsObject());
    // Both members named "a" count towards the seven; FindMember returns the first.
    EXPECT_EQ(Root.Members().size(), 7u);
    EXPECT_EQ(Root.FindMember("a")->Text(), "first");
    EXPECT_EQ(Root.FindMember("n")->Kind(), TKind::jkNumber);
    // A number keeps its spelling and is not turned into -125.
    EXPECT_EQ(Root.FindMember("n")->Text(), "-12.5e1");
    EXPECT_EQ(Root.FindMember("t")->Kind(), TKind::jkBoolean);
    EXPECT_EQ(Root.FindMember("z")->Kind(), TKind::jkNull);
    const auto& Elements = Root.FindMember("arr")->Elements();
    ASSERT_EQ(Elements.size(), 3u);
    EXPECT_EQ(Elements[0].Kind(), TKind::jkNumber);
    EXPECT_TRUE(Elements[1].IsString());
    EXPECT_TRUE(Elements[2].IsObject());
    EXPECT_EQ(Root.FindMember("esc")->Text(), u"ä\U0001D11E\t/"_qs);
    EXPECT_EQ(Root.FindMember("missing"), nullptr);
    EXPECT_TRUE(Parse("[]").IsArray());
    EXPECT_TRUE(Parse("\"s\"").IsString());
}

TEST(KestrelJson, RejectsWhatIsNotJson) {
    // Among these are text after a complete value, a trailing comma, an unknown escape and half a
    // surrogate pair.
    const QString Texts[] = {
        "", " ", "{", "{]", "{} x", "abc", "{'a':\"1\"}", "{\"a\" \"b\"}", "[1,]", "\"\\x\"", "\"\\ud800\""};
    for (const QString& Text : Texts) {
        EXPECT_FALSE(KestrelJsonParse(Text).has_value()) << Text.toStdString();
    }
}

TEST(KestrelJson, BoundsTheNesting) {
    EXPECT_TRUE(KestrelJsonParse(Nested(KestrelJsonMaxDepth)).has_value());
    EXPECT_FALSE(KestrelJsonParse(Nested(KestrelJsonMaxDepth + 1)).has_value());
    // Unclosed brackets are no valid text at any depth; the point is that the parser returns at
    // all instead of using up the stack.
    EXPECT_FALSE(KestrelJsonParse(QString(100000, u'[')).has_value());
}
