/*
 * Runs the CSV writer into a memory stream and compares the exact bytes: first the quoting of
 * single records, then the breaks between records and comments, then the start of UTF-8 output.
 * The writer lives in an inner scope, so it is destroyed before the stream is read and nothing can
 * remain in its buffer.
 */
#include "KestrelCSV.h"

#include <gtest/gtest.h>

namespace {

struct TCsvOptions {
    // Quotes fields that would not need it, empty ones included unless NoEmptyQuotes is also set.
    bool ForceQuotes = false;
    bool NoEmptyQuotes = false;
    QChar Separator = u';';
};

QByteArray CsvLine(const QStringList& Fields, const TCsvOptions& Options = {}) {
    TKestrelMemoryStream Stream;
    {
        TKestrelCSVWriter Writer(Stream, 64, false);
        Writer.SetForceQuotes(Options.ForceQuotes);
        Writer.SetNoEmptyQuotes(Options.NoEmptyQuotes);
        Writer.SetSeparator(Options.Separator);
        Writer.WriteLine(Fields);
    }
    return Stream.Bytes();
}

}  // namespace

TEST(KestrelCSVWriter, QuotesFieldsThatNeedIt) {
    struct TCase {
        QStringList Fields;
        TCsvOptions Options;
        QByteArray Expected;
    };
    const TCase Cases[] = {
        {{"x", "a;b", ""}, {}, "x;\"a;b\";"},
        {{"say \"hi\""}, {}, "\"say \"\"hi\"\"\""},
        {{"a\r\nb", "c\nd"}, {}, "\"a\r\nb\";\"c\nd\""},
        {{"", "", "x"}, {}, ";;x"},
        {{"x", ""}, {true, false}, "\"x\";\"\""},
        {{"x", ""}, {true, true}, "\"x\";"},
        {{"q\"", ""}, {true, false}, "\"q\"\"\";\"\""},
        {{"a,b", "a;b"}, {false, false, u','}, "\"a,b\",a;b"},
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(CsvLine(Case.Fields, Case.Options), Case.Expected) << Case.Fields.join(u'|').toStdString();
    }
}

TEST(KestrelCSVWriter, RecordsAndComments) {
    TKestrelMemoryStream Stream;
    {
        TKestrelCSVWriter Writer(Stream, 0, false);
        EXPECT_EQ(Writer.Comment(), u'#');
        EXPECT_EQ(Writer.Separator(), u';');
        Writer.WriteLine({"a", "b"});
        Writer.WriteValue(u"c");
        Writer.WriteComment(u" note; with separator");
        Writer.WriteComment(u"second");
        Writer.WriteValues({"d", "e"});
        Writer.WriteLine();
    }
    // CR LF stands between records and not after the last. A comment ends the open record, here c,
    // and is quoted together with its # when it contains the separator.
    EXPECT_EQ(Stream.Bytes(), QByteArray("a;b\r\nc\r\n\"# note; with separator\"\r\n#second\r\nd;e"));
}

TEST(KestrelCSVWriter, Utf8WithPreamble) {
    TKestrelMemoryStream Stream;
    {
        TKestrelCSVWriter Writer(Stream, 16, true, TKestrelTextEncoding::teUtf8);
        EXPECT_EQ(Writer.Encoding(), TKestrelTextEncoding::teUtf8);
        Writer.WriteLine({"Größe", "1"});
    }
    // The literal is split because the e after \x9F would be read as another hex digit.
    EXPECT_EQ(Stream.Bytes(), QByteArray("\xEF\xBB\xBFGr\xC3\xB6\xC3\x9F"
                                         "e;1"));
}
