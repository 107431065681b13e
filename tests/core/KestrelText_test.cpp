/*
 * Checks through in-memory streams which bytes a text writer leaves behind: where line breaks go,
 * how characters are encoded, when the buffer is emptied and what a short write raises. The
 * constructor takes the stream, the buffer size and whether to write a byte order mark. With a
 * buffer, text can stay in the writer until it is flushed or destroyed; with size 0 it reaches the
 * stream at once.
 */
#include "KestrelText.h"

#include <gtest/gtest.h>

using enum TKestrelTextEncoding;

namespace {

// A stream that takes no byte: a full disk.
class TFullStream : public TKestrelMemoryStream {
public:
    // Reports zero bytes taken without raising, so it is up to the writer to notice the shortfall.
    qint64 Write(const void*, qint64) override { return 0; }
};

}  // namespace

// A line end shows up in the bytes only when more text follows. Two line ends in a row still give
// a single break, so a, an empty line and b become a\r\nb, and a break after the last line is left
// out.
TEST(KestrelTextWriter, LineBreakOnlyBeforeTheNextText) {
    struct TCase {
        const char* Name;
        void (*Steps)(TKestrelTextWriter&);
        QByteArray Expected;
    };
    const TCase Cases[] = {
        {"empty line between",
         [](TKestrelTextWriter& W) {
             W.WriteLine(u"a");
             W.WriteLine();
             W.Write(u"b");
         },
         "a\r\nb"},
        {"no final break",
         [](TKestrelTextWriter& W) {
             W.WriteLine(u"a");
             W.WriteLine(u"b");
         },
         "a\r\nb"},
        {"empty writes",
         [](TKestrelTextWriter& W) {
             W.Write(u"");
             W.WriteLine();
             W.Write(u"");
         },
         ""},
        {"one line in parts",
         [](TKestrelTextWriter& W) {
             W.Write(u"a");
             W.Write(u"b");
             W.WriteLine(u"c");
         },
         "abc"},
    };
    for (const TCase& Case : Cases) {
        TKestrelMemoryStream Stream;
        {
            // The inner block destroys the writer before the stream is read; until then the text
            // may still sit in the 16-unit buffer.
            TKestrelTextWriter Writer(Stream, 16, false);
            Case.Steps(Writer);
        }
        EXPECT_EQ(Stream.Bytes(), Case.Expected) << Case.Name;
    }
}

TEST(KestrelTextWriter, LineBreakCanBeChanged) {
    TKestrelMemoryStream Stream;
    // Buffer size 0 lets the bytes be read while the writer is still alive.
    TKestrelTextWriter Writer(Stream, 0, false);
    EXPECT_EQ(Writer.LineBreak(), QStringLiteral("\r\n"));
    Writer.SetLineBreak(QStringLiteral("\n"));
    Writer.WriteLine(u"a");
    Writer.Write(u"b");
    EXPECT_EQ(Stream.Bytes(), QByteArray("a\nb"));
}

TEST(KestrelTextWriter, EncodingsAndTheirPreamble) {
    struct TCase {
        TKestrelTextEncoding Encoding;
        bool WriteBOM;
        QByteArray Expected;
    };
    // In the ANSI rows the euro sign is the single byte 80, as in Windows-1252, and the omega,
    // which has no place there, becomes a question mark. Asking for a byte order mark changes
    // nothing for ANSI and puts EF BB BF in front for UTF-8.
    const TCase Cases[] = {
        {teAnsi, false, "\xE4\xF6\xFC\x80?"},
        {teAnsi, true, "\xE4\xF6\xFC\x80?"},
        {teUtf8, false, "\xC3\xA4\xC3\xB6\xC3\xBC\xE2\x82\xAC\xCE\xA9"},
        {teUtf8, true, "\xEF\xBB\xBF\xC3\xA4\xC3\xB6\xC3\xBC\xE2\x82\xAC\xCE\xA9"},
    };
    for (const TCase& Case : Cases) {
        TKestrelMemoryStream Stream;
        {
            // The buffer of 4 is smaller than the text, whether counted as 5 characters or as 11
            // UTF-8 bytes, so one filling cannot hold it.
            TKestrelTextWriter Writer(Stream, 4, Case.WriteBOM, Case.Encoding);
            EXPECT_EQ(Writer.Encoding(), Case.Encoding);
            Writer.Write(u"äöü€Ω");
        }
        EXPECT_EQ(Stream.Bytes(), Case.Expected) << static_cast<int>(Case.Encoding) << ' ' << Case.WriteBOM;
    }
}

TEST(KestrelTextWriter, BufferReachesTheStreamOnFlush) {
    TKestrelMemoryStream Stream;
    TKestrelTextWriter Writer(Stream, 1024, false);
    Writer.Write(u"abc");
    EXPECT_EQ(Stream.GetSize(), 0);
    Writer.FlushBuffer();
    EXPECT_EQ(Stream.Bytes(), QByteArray("abc"));
}

TEST(KestrelTextWriter, ShortWritesRaise) {
    TFullStream Stream;
    TKestrelTextWriter Unbuffered(Stream, 0, false);
    EXPECT_THROW(Unbuffered.Write(u"abc"), EKestrelWriterError);
    // The buffered writer accepts the text and fails only on the flush, with a different exception
    // class from the unbuffered one.
    TKestrelTextWriter Buffered(Stream, 16, false);
    Buffered.Write(u"abc");
    EXPECT_THROW(Buffered.FlushBuffer(), EKestrelStreamWriterError);
}
