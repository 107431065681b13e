/*
 * Checks the binary reader and writer over a stream: the exact bytes of many kinds of value,
 * reading them back, and what happens with short or oversized data. A table pairs each value with
 * its bytes and a read check; one test writes it with and without a buffer, and two more read it,
 * whole and cut short, through four kinds of reader. The later tests fix the buffering itself:
 * when bytes reach the stream, where the stream stands afterwards and which error a short transfer
 * raises. A stream class that logs its calls makes those inner steps visible.
 */
#include "KestrelIO.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A memory stream that can take fewer bytes than offered, hide its size and log its calls.
class TProbeStream : public TKestrelMemoryStream {
public:
    using TKestrelMemoryStream::TKestrelMemoryStream;

    qint64 WriteLimit = -1;    // most bytes one write takes; -1: all
    bool UnknownSize = false;  // GetSize reports -1, as a stream that cannot tell
    std::vector<qint64> Writes;
    std::vector<qint64> Reads;

    // Logs the count asked for, not the count delivered, so a test can see how much a reader was
    // prepared to take at once.
    qint64 Read(void* Buffer, qint64 Count) override {
        Reads.push_back(Count);
        return TKestrelMemoryStream::Read(Buffer, Count);
    }
    // Logs what was offered, then takes at most WriteLimit bytes; the smaller return value is how
    // the stream reports a short write.
    qint64 Write(const void* Buffer, qint64 Count) override {
        Writes.push_back(Count);
        return TKestrelMemoryStream::Write(Buffer, WriteLimit < 0 ? Count : std::min(Count, WriteLimit));
    }
    qint64 GetSize() override { return UnknownSize ? -1 : TKestrelMemoryStream::GetSize(); }
    // Zero if nothing was read, as the end iterator of an empty list must not be dereferenced.
    qint64 LargestRead() const { return Reads.empty() ? 0 : *std::max_element(Reads.begin(), Reads.end()); }
};

QByteArray Hex(const char* Text) {
    return QByteArray::fromHex(Text);
}

// One value with its stored form. Write must produce exactly Bytes, and ReadAndCheck must use up
// exactly those, since the tests put another byte behind them or cut them short.
struct TValueCase {
    const char* Name;
    std::function<void(TKestrelWriter&)> Write;
    QByteArray Bytes;
    std::function<void(TKestrelReader&)> ReadAndCheck;
};

const TKestrelGuid SomeGuid(0x00112233, 0x4455, 0x6677, {0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF});

// Built on the first call and shared afterwards. Numbers are stored with the low byte first, and
// texts, binaries and graphics stand behind a 32-bit length. For a String it counts UTF-16 units,
// so an A and a surrogate pair give 3; for a Utf8String it counts bytes, so "ü€" gives 2 + 3 = 5.
const std::vector<TValueCase>& ValueCases() {
    static const std::vector<TValueCase> Cases = {
        {"Boolean false", [](auto& W) { W.WriteBoolean(false); }, Hex("00"),
         [](auto& R) { EXPECT_FALSE(R.ReadBoolean()); }},
        {"Boolean true", [](auto& W) { W.WriteBoolean(true); }, Hex("01"),
         [](auto& R) { EXPECT_TRUE(R.ReadBoolean()); }},
        {"Boolean from any non-zero byte", [](auto& W) { W.WriteByte(0x80); }, Hex("80"),
         [](auto& R) { EXPECT_TRUE(R.ReadBoolean()); }},
        {"Char", [](auto& W) { W.WriteChar(u'\u20AC'); }, Hex("ac20"),
         [](auto& R) { EXPECT_EQ(R.ReadChar(), u'\u20AC'); }},
        {"Byte", [](auto& W) { W.WriteByte(0xFE); }, Hex("fe"),
         [](auto& R) { EXPECT_EQ(R.ReadByte(), 0xFE); }},
        {"ShortInt", [](auto& W) { W.WriteShortInt(-2); }, Hex("fe"),
         [](auto& R) { EXPECT_EQ(R.ReadShortInt(), -2); }},
        {"Word", [](auto& W) { W.WriteWord(0x1234); }, Hex("3412"),
         [](auto& R) { EXPECT_EQ(R.ReadWord(), 0x1234); }},
        {"SmallInt", [](auto& W) { W.WriteSmallInt(-2); }, Hex("feff"),
         [](auto& R) { EXPECT_EQ(R.ReadSmallInt(), -2); }},
        {"LongWord", [](auto& W) { W.WriteLongWord(0x89ABCDEF); }, Hex("efcdab89"),
         [](auto& R) { EXPECT_EQ(R.ReadLongWord(), 0x89ABCDEFu); }},
        {"LongInt", [](auto& W) { W.WriteLongInt(-2); }, Hex("feffffff"),
         [](auto& R) { EXPECT_EQ(R.ReadLongInt(), -2); }},
        {"Int64", [](auto& W) { W.WriteInt64(0x0102030405060708); }, Hex("0807060504030201"),
         [](auto& R) { EXPECT_EQ(R.ReadInt64(), 0x0102030405060708); }},
        {"Single", [](auto& W) { W.WriteSingle(1.0f); }, Hex("0000803f"),
         [](auto& R) { EXPECT_EQ(R.ReadSingle(), 1.0f); }},
        {"Double", [](auto& W) { W.WriteDouble(-2.5); }, Hex("00000000000004c0"),
         [](auto& R) { EXPECT_EQ(R.ReadDouble(), -2.5); }},
        {"Extended", [](auto& W) { W.WriteExtended(TKestrelExtended::FromDouble(1.0)); },
         Hex("0000000000000080ff3f"), [](auto& R) { EXPECT_EQ(R.ReadExtended().ToDouble(), 1.0); }},
        // Bytes no double can hold come back unchanged.
        {"Extended kept bytes",
         [](auto& W) { W.WriteExtended(TKestrelExtended(0x8000000000000001, 0x3FFF)); },
         Hex("0100000000000080ff3f"),
         [](auto& R) { EXPECT_EQ(R.ReadExtended(), TKestrelExtended(0x8000000000000001, 0x3FFF)); }},
        {"Comp", [](auto& W) { W.WriteComp(-1); }, Hex("ffffffffffffffff"),
         [](auto& R) { EXPECT_EQ(R.ReadComp(), -1); }},
        {"Currency", [](auto& W) { W.WriteCurrency(TKestrelCurrency::FromDouble(1.2345)); },
         Hex("3930000000000000"), [](auto& R) { EXPECT_EQ(R.ReadCurrency().Value, 12345); }},
        {"DateTime", [](auto& W) { W.WriteDateTime(36526.5); }, Hex("00000000d0d5e140"),
         [](auto& R) { EXPECT_EQ(R.ReadDateTime(), 36526.5); }},
        {"Guid", [](auto& W) { W.WriteGuid(SomeGuid); }, Hex("33221100554477668899aabbccddeeff"),
         [](auto& R) { EXPECT_EQ(R.ReadGuid(), SomeGuid); }},
        {"String empty", [](auto& W) { W.WriteString(u""); }, Hex("00000000"),
         [](auto& R) { EXPECT_EQ(R.ReadString(), QString()); }},
        {"String with surrogate pair", [](auto& W) { W.WriteString(u"A\U0001F600"); },
         Hex("03000000"
             "4100"
             "3dd8"
             "00de"),
         [](auto& R) { EXPECT_EQ(R.ReadString(), u"A\U0001F600"); }},
        {"AnsiString", [](auto& W) { W.WriteAnsiString(u"Grüße €"); },
         Hex("07000000"
             "4772fcdf652080"),
         [](auto& R) { EXPECT_EQ(R.ReadAnsiString(), u"Grüße €"); }},
        {"AnsiString unmappable", [](auto& W) { W.WriteAnsiString(u"\u03A9"); },
         Hex("01000000"
             "3f"),
         [](auto& R) { EXPECT_EQ(R.ReadAnsiString(), u"?"); }},
        {"Utf8String", [](auto& W) { W.WriteUtf8String(u"ü€"); },
         Hex("05000000"
             "c3bc"
             "e282ac"),
         [](auto& R) { EXPECT_EQ(R.ReadUtf8String(), u"ü€"); }},
        {"Signature", [](auto& W) { W.WriteSignature("KQV"); }, Hex("4b5156"),
         [](auto& R) { EXPECT_TRUE(R.ReadSignature("KQV")); }},
        {"Signature mismatch", [](auto& W) { W.WriteSignature("KQW"); }, Hex("4b5157"),
         [](auto& R) { EXPECT_FALSE(R.ReadSignature("KQV")); }},
        {"Strings",
         [](auto& W) {
             // The lines are stored as one String with CR LF behind each, the last included: a,
             // CR, LF, b, CR, LF makes the length 6.
             W.WriteStrings({"a", "b"});
         },
         Hex("06000000"
             "6100"
             "0d00"
             "0a00"
             "6200"
             "0d00"
             "0a00"),
         [](auto& R) {
             // The old line must be gone afterwards: reading replaces the list instead of adding
             // to it.
             QStringList Lines{"old"};
             R.ReadStrings(Lines);
             EXPECT_EQ(Lines, QStringList({"a", "b"}));
         }},
        {"Binary",
         [](auto& W) {
             TKestrelMemoryStream Stream(Hex("010203"));
             Stream.SetPosition(2);  // the whole content is written, not the rest after the position
             W.WriteBinary(Stream);
         },
         Hex("03000000"
             "010203"),
         [](auto& R) { EXPECT_EQ(R.ReadBinary()->Bytes(), Hex("010203")); }},
        {"Graphic",
         [](auto& W) {
             // The class name is not among the stored bytes; the caller gives it again when
             // reading. A null graphic is written as length 0, which reads back as an empty
             // optional.
             const TKestrelGraphic Graphic("TBitmap", "BM");
             W.WriteGraphic(&Graphic);
         },
         Hex("02000000"
             "424d"),
         [](auto& R) {
             // ASSERT leaves the lambda before an empty optional could be dereferenced.
             const std::optional<TKestrelGraphic> Graphic = R.ReadGraphic("TBitmap");
             ASSERT_TRUE(Graphic);
             EXPECT_EQ(*Graphic, TKestrelGraphic("TBitmap", "BM"));
         }},
        {"Graphic none", [](auto& W) { W.WriteGraphic(nullptr); }, Hex("00000000"),
         [](auto& R) { EXPECT_FALSE(R.ReadGraphic("TBitmap")); }},
        {"Color", [](auto& W) { W.WriteColor(KestrelColors::clWindowText); }, Hex("080000ff"),
         [](auto& R) { EXPECT_EQ(R.ReadColor(), KestrelColors::clWindowText); }},
        {"Brush",
         [](auto& W) {
             // Four bytes of color with the low byte first, then the style in a single byte.
             W.WriteBrush({TKestrelColor{0x0000FF}, bsDiagCross});
         },
         Hex("ff000000"
             "07"),
         [](auto& R) {
             EXPECT_EQ(R.ReadBrush(), (TKestrelBrush{TKestrelColor{0x0000FF}, bsDiagCross}));
         }},
        {"Pen",
         [](auto& W) {
             // Four bytes of color, one each for mode and style, and four for the width: 4 + 1 + 1
             // + 4 = 10 bytes.
             W.WritePen({TKestrelColor{0x123456}, pmXor, psDot, 3});
         },
         Hex("56341200"
             "0e"
             "02"
             "03000000"),
         [](auto& R) {
             EXPECT_EQ(R.ReadPen(), (TKestrelPen{TKestrelColor{0x123456}, pmXor, psDot, 3}));
         }},
        {"Font",
         [](auto& W) {
             // The name is a String of length 5, then come color and size with four bytes each.
             // The styles share one byte as bits, so bold and underline together give 05.
             W.WriteFont({"Arial", TKestrelColor{0xFF}, 10, fsBold | fsUnderline});
         },
         Hex("05000000"
             "41007200690061006c00"
             "ff000000"
             "0a000000"
             "05"),
         [](auto& R) {
             EXPECT_EQ(R.ReadFont(), (TKestrelFont{"Arial", TKestrelColor{0xFF}, 10, fsBold | fsUnderline}));
         }},
    };
    return Cases;
}

// The readers the values must come through alike: straight, through a small buffer that is
// refilled within one value, from a stream that cannot tell its size, and from a plain memory
// stream, whose bytes are read in place.
enum class TReaderKind { rkUnbuffered, rkSmallBuffer, rkUnknownSize, rkInPlace };
constexpr TReaderKind ReaderKinds[] = {TReaderKind::rkUnbuffered, TReaderKind::rkSmallBuffer,
                                       TReaderKind::rkUnknownSize, TReaderKind::rkInPlace};

// Runs Body with a fresh stream and reader. The in-place kind needs a plain TKestrelMemoryStream,
// since the derived TProbeStream is read through its Read method. The small buffer of 3 bytes is
// shorter than a LongInt, so a refill falls inside the value.
void ReadWith(TReaderKind Kind, const QByteArray& Bytes, const std::function<void(TKestrelReader&)>& Body) {
    if (Kind == TReaderKind::rkInPlace) {
        TKestrelMemoryStream Stream(Bytes);
        TKestrelStreamReader Reader(Stream, 0);
        Body(Reader);
        return;
    }
    TProbeStream Stream(Bytes);
    Stream.UnknownSize = Kind == TReaderKind::rkUnknownSize;
    TKestrelStreamReader Reader(Stream, Kind == TReaderKind::rkSmallBuffer ? 3 : 0);
    Body(Reader);
}

// The inner block ends the writer first. Its destructor writes out what the buffer still holds;
// without that, Bytes() could lack the end of the value.
QByteArray Written(const TValueCase& Case, qint64 BufferSize) {
    TKestrelMemoryStream Stream;
    {
        TKestrelStreamWriter Writer(Stream, BufferSize);
        Case.Write(Writer);
    }
    return Stream.Bytes();
}

}  // namespace

TEST(KestrelWriter, WritesEveryKindAsItsExactBytes) {
    for (const TValueCase& Case : ValueCases()) {
        SCOPED_TRACE(Case.Name);
        // Straight and through a 3-byte buffer the result must be the same. Compared as
        // hexadecimal text, so that a failure can be read.
        EXPECT_EQ(Written(Case, 0).toHex(), Case.Bytes.toHex());
        EXPECT_EQ(Written(Case, 3).toHex(), Case.Bytes.toHex());
    }
}

TEST(KestrelReader, ReadsEveryKindBackAndStopsAtItsEnd) {
    for (const TReaderKind Kind : ReaderKinds) {
        for (const TValueCase& Case : ValueCases()) {
            SCOPED_TRACE(testing::Message() << Case.Name << ", reader kind " << int(Kind));
            // The byte behind the value shows a wrong length: a read that took one byte too many
            // or too few would miss the A5.
            ReadWith(Kind, Case.Bytes + Hex("a5"), [&](TKestrelReader& R) {
                Case.ReadAndCheck(R);
                EXPECT_EQ(R.ReadByte(), 0xA5);  // exactly the value's bytes were taken
            });
        }
    }
}

TEST(KestrelReader, EveryKindCutShortRaisesTheReaderError) {
    for (const TReaderKind Kind : ReaderKinds) {
        for (const TValueCase& Case : ValueCases()) {
            // Tries the value cut at each length from nothing up to one byte short. A value of
            // several parts, such as the font, thus also breaks off between and within its later
            // fields.
            for (qsizetype Length = 0; Length < Case.Bytes.size(); ++Length) {
                SCOPED_TRACE(testing::Message()
                             << Case.Name << " cut to " << Length << ", reader kind " << int(Kind));
                ReadWith(Kind, Case.Bytes.left(Length), [&](TKestrelReader& R) {
                    // Caught by hand because the message is checked as well as the type.
                    try {
                        Case.ReadAndCheck(R);
                        ADD_FAILURE() << "no error";
                    } catch (const EKestrelReaderError& E) {
                        EXPECT_EQ(E.Message(), u"Es konnten nicht alle Daten gelesen werden.");
                    }
                });
            }
        }
    }
}

TEST(KestrelReader, StringLengthOfZeroOrLessIsEmptyAndTakesOnlyTheLength) {
    // As signed numbers with the low byte first these are 0, -1 and -2147483648. No characters are
    // taken for them, so the A behind the length is the next value.
    for (const char* Length : {"00000000", "ffffffff", "00000080"}) {
        SCOPED_TRACE(Length);
        ReadWith(TReaderKind::rkUnbuffered, Hex(Length) + Hex("4100"), [](TKestrelReader& R) {
            EXPECT_EQ(R.ReadString(), QString());
            EXPECT_EQ(R.ReadChar(), u'A');
        });
    }
}

// A stored length is never trusted for memory: a few bytes declaring gigabytes fail at once.
TEST(KestrelReader, HostileLengthsFailBeforeMemoryIsReserved) {
    // Calls that begin by reading a length. The stream below declares 2147483647 characters or
    // bytes and then supplies four bytes.
    const std::vector<std::pair<const char*, std::function<void(TKestrelReader&)>>> LengthKinds = {
        {"String", [](auto& R) { R.ReadString(); }},
        {"KnownString",
         [](auto& R) {
             // Filled by the call and not looked at here, because the call is expected to throw.
             qsizetype Index;
             R.ReadKnownString({QStringLiteral("ABCD")}, Index);
         }},
        {"PooledString",
         [](auto& R) {
             TKestrelStringPool Pool;
             R.ReadString(Pool);
         }},
        {"AnsiString", [](auto& R) { R.ReadAnsiString(); }},
        {"Utf8String", [](auto& R) { R.ReadUtf8String(); }},
        {"Binary", [](auto& R) { R.ReadBinary(); }},
        {"Graphic", [](auto& R) { R.ReadGraphic("TBitmap"); }},
    };
    for (const auto& [Name, ReadValue] : LengthKinds) {
        for (const bool UnknownSize : {false, true}) {
            SCOPED_TRACE(testing::Message() << Name << (UnknownSize ? ", size unknown" : ""));
            TProbeStream Stream(
                Hex("ffffff7f"
                    "41424344"));
            Stream.UnknownSize = UnknownSize;
            // Without a buffer the logged counts are the reader's own requests, not the size of a
            // buffer being filled.
            TKestrelStreamReader Reader(Stream, 0);
            EXPECT_THROW(ReadValue(Reader), EKestrelReaderError);
            // Known size: nothing is asked beyond the length; unknown: one bounded step.
            EXPECT_LE(Stream.LargestRead(), UnknownSize ? 64 * 1024 : 4);
        }
    }
}

// Texts read against known ones: short ones are compared before any string is made, long ones
// take the way of ReadString; all read alike and fail alike.
TEST(KestrelReader, KnownStringsComeBackSharedAndOthersAsStored) {
    const QString Long(100, u'L');
    const QStringList Known = {QString::fromLatin1("TCourse"), QString::fromLatin1("TStudent"), Long};
    // Index is the expected place in Known, -1 for none. Long with an x behind it begins like a
    // known text but is longer, so comparing the start alone would match it wrongly.
    const struct {
        QString Text;
        qsizetype Index;
    } Cases[] = {{QStringLiteral("TStudent"), 1},
                 {QStringLiteral("TTeacher"), -1},
                 {Long, 2},
                 {Long + u'x', -1},
                 {QString(), -1}};
    for (const TReaderKind Kind : ReaderKinds) {
        for (const auto& Case : Cases) {
            SCOPED_TRACE(testing::Message() << Case.Text.toStdString() << ", reader kind " << int(Kind));
            TKestrelMemoryStream Written;
            TKestrelStreamWriter(Written, 0).WriteString(Case.Text);
            ReadWith(Kind, Written.Bytes() + Hex("4100"), [&](TKestrelReader& R) {
                // Starts at 7, neither -1 nor a place in the list of three, so a call that leaves
                // it unset fails the check.
                qsizetype Index = 7;
                const QString Read = R.ReadKnownString(Known, Index);
                EXPECT_EQ(Read, Case.Text);
                EXPECT_EQ(Index, Case.Index);
                // On a hit the reader hands back the list's own text, sharing its buffer, and not
                // a new equal one.
                if (Index >= 0) {
                    EXPECT_TRUE(Read.isSharedWith(Known[Index]));
                }
                EXPECT_EQ(R.ReadChar(), u'A');
            });
        }
    }
    // Three characters need 4 + 6 = 10 bytes, and 9 are left. No known text has that length, yet
    // the cut must raise and not pass as an unknown text.
    ReadWith(TReaderKind::rkUnbuffered, Hex("03000000410042004300").left(9), [&](TKestrelReader& R) {
        qsizetype Index;
        EXPECT_THROW(R.ReadKnownString(Known, Index), EKestrelReaderError);
    });
}

// Texts through a pool read like ReadString from every reader: short ones come shared once they
// repeat, the longest pooled length and one beyond read alike, and a text cut short fails.
TEST(KestrelReader, PooledStringsReadLikeStrings) {
    // 256 characters is the longest pooled text and 257 the first beyond it. The empty text has no
    // characters to share.
    const QString Texts[] = {QStringLiteral("Mathematik"), QString(), QString(256, u'ä'), QString(257, u'b')};
    for (const TReaderKind Kind : ReaderKinds) {
        for (const QString& Text : Texts) {
            SCOPED_TRACE(testing::Message() << Text.size() << " characters, reader kind " << int(Kind));
            TKestrelMemoryStream Written;
            TKestrelStreamWriter Writer(Written, 0);
            // Three copies, because sharing is checked between the second and the third; whether
            // the first read already shares with them is left open.
            for (int Repeat = 0; Repeat < 3; ++Repeat) {
                Writer.WriteString(Text);
            }
            ReadWith(Kind, Written.Bytes() + Hex("4100"), [&](TKestrelReader& R) {
                TKestrelStringPool Pool;
                EXPECT_EQ(R.ReadString(Pool), Text);
                const QString Second = R.ReadString(Pool);
                const QString Third = R.ReadString(Pool);
                EXPECT_EQ(Second, Text);
                EXPECT_EQ(Second.isSharedWith(Third), !Text.isEmpty() && Text.size() <= 256);
                EXPECT_EQ(R.ReadChar(), u'A');
            });
            // One byte short of the first text: for "Mathematik" 4 + 20 - 1 = 23 bytes. An empty
            // text is just its length field, so 3 of those 4 bytes are kept.
            const QByteArray Bytes = Written.Bytes().left(Text.isEmpty() ? 3 : 4 + Text.size() * 2 - 1);
            ReadWith(Kind, Bytes, [&](TKestrelReader& R) {
                TKestrelStringPool Pool;
                EXPECT_THROW(R.ReadString(Pool), EKestrelReaderError);
            });
        }
    }
}

TEST(KestrelReader, LengthOneByteShortFails) {
    // Five of the six character bytes are there. The stream can tell its size here and hides it in
    // the second check, so both ways of noticing the gap are used.
    ReadWith(TReaderKind::rkUnbuffered,
             Hex("03000000"
                 "41004200"
                 "43"),
             [](TKestrelReader& R) { EXPECT_THROW(R.ReadString(), EKestrelReaderError); });
    ReadWith(TReaderKind::rkUnknownSize,
             Hex("03000000"
                 "0102"),
             [](TKestrelReader& R) { EXPECT_THROW(R.ReadBinary(), EKestrelReaderError); });
}

// A source that cannot tell its size still delivers a long value whole, step by step.
TEST(KestrelReader, LongValueFromSourceOfUnknownSize) {
    // 200000 bytes of characters, more than the 64 KiB a reader may ask for at once when the size
    // is unknown, so the value is put together from several reads.
    const QString Text(100000, u'x');
    TProbeStream Stream;
    TKestrelStreamWriter(Stream, 0).WriteString(Text);
    // Writing left the position at the end. The size is hidden after the writing, so that it
    // matters to the reader alone.
    Stream.SetPosition(0);
    Stream.UnknownSize = true;
    TKestrelStreamReader Reader(Stream, 0);
    EXPECT_EQ(Reader.ReadString(), Text);
}

TEST(KestrelReader, GraphicLargerThanOneLoadStepComesBackWhole) {
    // Filled with 7 times the index cut to a byte, so neighbouring bytes differ and a lost byte
    // shifts the pattern behind it.
    QByteArray Image(200000, Qt::Uninitialized);
    for (qsizetype I = 0; I < Image.size(); ++I) {
        Image[I] = static_cast<char>(I * 7);
    }
    const TKestrelGraphic Graphic("TBitmap", Image);
    TKestrelMemoryStream Stream;
    // The temporary writer is destroyed at the end of the statement and writes its last partial
    // buffer before the stream is rewound.
    TKestrelStreamWriter(Stream, 4096).WriteGraphic(&Graphic);
    Stream.SetPosition(0);
    // Comparing the optional with the graphic also fails if no graphic came back.
    EXPECT_EQ(TKestrelStreamReader(Stream, 4096).ReadGraphic("TBitmap"), Graphic);
}

TEST(KestrelReader, StringsTakeTheTextLikeAStringList) {
    // A break ends a line, so a trailing one adds no further line, while CR LF alone is one empty
    // line. LF CR counts as two breaks here, which puts an empty line between a and b in the last
    // case.
    const struct {
        const char16_t* Text;
        QStringList Lines;
    } Cases[] = {
        {u"", {}},
        {u"\r\n", {""}},
        {u"a", {"a"}},
        {u"a\r\nb", {"a", "b"}},
        {u"a\nb\n", {"a", "b"}},
        {u"a\rb\r\r\n", {"a", "b", ""}},
        {u"a\n\rb", {"a", "", "b"}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(QString::fromUtf16(Case.Text).toStdString());
        TKestrelMemoryStream Stream;
        TKestrelStreamWriter(Stream, 0).WriteString(QString::fromUtf16(Case.Text));
        Stream.SetPosition(0);
        QStringList Lines;
        TKestrelStreamReader(Stream, 0).ReadStrings(Lines);
        EXPECT_EQ(Lines, Case.Lines);
    }
}

TEST(KestrelWriter, ShortWriteRaisesTheWriterError) {
    TProbeStream Stream;
    // A LongInt needs 4 bytes and the stream takes 3. Without a buffer the shortfall shows in the
    // write call itself.
    Stream.WriteLimit = 3;
    TKestrelStreamWriter Writer(Stream, 0);
    try {
        Writer.WriteLongInt(1);
        FAIL() << "no error";
    } catch (const EKestrelWriterError& E) {
        EXPECT_EQ(E.Message(), u"Es konnten nicht alle Daten geschrieben werden.");
    }
}

TEST(KestrelStreamWriter, KeepsBytesUntilTheBufferIsFull) {
    TProbeStream Stream;
    {
        // The first two values make 4 + 2 = 6 bytes and fit into the buffer of 8, so the stream
        // sees nothing yet. Position counts the held bytes all the same.
        TKestrelStreamWriter Writer(Stream, 8);
        Writer.WriteLongInt(1);
        Writer.WriteSmallInt(2);
        EXPECT_TRUE(Stream.Writes.empty());
        EXPECT_EQ(Writer.Position(), 6);
        Writer.WriteSmallInt(3);  // exactly fills the buffer: it goes out whole
        EXPECT_EQ(Stream.Writes, std::vector<qint64>{8});
        Writer.WriteSignature(QByteArray(21, 'x'));  // fills and flushes twice, keeps 5
        EXPECT_EQ(Stream.Writes, (std::vector<qint64>{8, 8, 8}));
        // The writer was given 8 + 21 = 29 bytes; 5 are still held, so 24 have reached the stream.
        EXPECT_EQ(Writer.Position(), 29);
        EXPECT_EQ(Stream.GetSize(), 24);
    }
    EXPECT_EQ(Stream.Writes, (std::vector<qint64>{8, 8, 8, 5}));  // the destructor wrote the rest
    EXPECT_EQ(Stream.Bytes().left(8), Hex("0100000002000300"));
}

TEST(KestrelStreamWriter, SetPositionWritesPendingBytesFirst) {
    TKestrelMemoryStream Stream;
    {
        TKestrelStreamWriter Writer(Stream, 16);
        Writer.WriteLongWord(0x11111111);
        // The four pending bytes belong at position 0 and must go out before the jump; flushed
        // later, they would land at the new place. The 22 then replaces the second byte, and the
        // position is 2.
        Writer.SetPosition(1);
        Writer.WriteByte(0x22);
        EXPECT_EQ(Writer.Position(), 2);
    }
    EXPECT_EQ(Stream.Bytes(), Hex("11221111"));
}

TEST(KestrelStreamWriter, StreamTakingFewerBytesThanTheBufferRaises) {
    TProbeStream Stream;
    Stream.WriteLimit = 3;
    {
        TKestrelStreamWriter Writer(Stream, 8);
        EXPECT_THROW(Writer.WriteInt64(1),
                     EKestrelStreamWriterError);  // the buffer fills and the flush fails
        // The failed flush gave up the eight bytes, so these four are alone in the buffer and the
        // next flush offers 4, not 12.
        Writer.WriteLongInt(2);
        try {
            Writer.FlushBuffer();
            ADD_FAILURE() << "no error";
        } catch (const EKestrelStreamWriterError& E) {
            EXPECT_EQ(E.Message(), u"Es konnten nicht alle Daten geschrieben werden.");
        }
        // Left for the destructor to flush, which has to keep the error to itself: an exception
        // leaving a destructor would end the program.
        Writer.WriteLongInt(3);
    }  // the failing flush of the destructor does not escape
    // Bytes given up by a failed flush are not written a second time.
    EXPECT_EQ(Stream.Writes, (std::vector<qint64>{8, 4, 4}));
}

TEST(KestrelStreamReader, PositionAndDestructorLeaveTheStreamWhereTheCallerStopped) {
    TProbeStream Stream(QByteArray(100, 'x'));
    {
        TKestrelStreamReader Reader(Stream, 4096);
        Reader.ReadInt64();
        Reader.ReadWord();
        EXPECT_EQ(Stream.GetPosition(), 100);  // one read of the buffer size took everything
        EXPECT_EQ(Stream.Reads, std::vector<qint64>{4096});
        // Counts what the caller consumed, 8 + 2 = 10 bytes, not the 100 fetched ahead.
        EXPECT_EQ(Reader.Position(), 10);
        // The 90 bytes left are in the buffer while the stream is at its end, so asking the stream
        // alone would give the wrong answer.
        EXPECT_TRUE(Reader.Available(90));
        EXPECT_FALSE(Reader.Available(91));
        EXPECT_TRUE(Reader.CanRead());
    }
    // The destructor moved the stream back by the 90 unread bytes, so the next user goes on where
    // this reader stopped.
    EXPECT_EQ(Stream.GetPosition(), 10);
}

TEST(KestrelStreamReader, SetPositionAndFlushBufferDiscardTheBuffer) {
    TKestrelMemoryStream Stream(Hex("00010203040506070809"));
    TKestrelStreamReader Reader(Stream, 4);
    EXPECT_EQ(Reader.ReadByte(), 0);
    // The first read fetched four bytes. Flushing drops the three unread ones and puts the stream
    // back to 1, so no byte is lost for the next read.
    Reader.FlushBuffer();
    EXPECT_EQ(Stream.GetPosition(), 1);
    EXPECT_EQ(Reader.ReadByte(), 1);
    Reader.SetPosition(8);
    EXPECT_EQ(Reader.Position(), 8);
    // The bytes 08 09 with the low byte first give 0x0908. They are the last two, so nothing can
    // be read after them.
    EXPECT_EQ(Reader.ReadWord(), 0x0908);
    EXPECT_FALSE(Reader.CanRead());
    char Rest[4];
    EXPECT_EQ(Reader.Read(Rest, 4), 0);  // fewer bytes only at the end of the stream
}

// The bytes of a plain memory stream are read where they lie: shared bytes stay shared, and the
// stream ends where the caller stopped, also after a jump.
TEST(KestrelStreamReader, MemoryStreamIsReadInPlace) {
    // Fourteen bytes: the LongInts 1, 2 and 3 and two bytes of a fourth.
    const QByteArray Bytes = Hex("0100000002000000030000000400");
    TKestrelMemoryStream Stream(Bytes);
    // The reader starts from the position the stream already has, so its first value is the 2.
    Stream.SetPosition(4);
    {
        TKestrelStreamReader Reader(Stream, 0);
        EXPECT_EQ(Reader.ReadLongInt(), 2);
        // While it reads in place, the reader leaves the stream at its end; the caller's place is
        // to be asked from the reader until it flushes or ends.
        EXPECT_EQ(Stream.GetPosition(), Bytes.size());
        EXPECT_EQ(Reader.Position(), 8);
        EXPECT_EQ(Reader.BytesLeft(), 6);
        Reader.SetPosition(0);
        EXPECT_EQ(Reader.ReadLongInt(), 1);
        // Flushing moves the stream to the caller's place, and the reader can go on from there.
        Reader.FlushBuffer();
        EXPECT_EQ(Stream.GetPosition(), 4);
        EXPECT_EQ(Reader.ReadLongInt(), 2);
        EXPECT_EQ(Reader.ReadLongInt(), 3);
    }
    EXPECT_EQ(Stream.GetPosition(), 12);
    EXPECT_THROW(TKestrelStreamReader(Stream, 0).ReadLongInt(), EKestrelReaderError);  // two bytes are left
    // Still one shared buffer: a copy of the bytes or a write to them would have separated the
    // two.
    EXPECT_TRUE(Bytes.isSharedWith(Stream.Bytes()));
}

TEST(KestrelStreamReader, UnbufferedReaderPassesEveryCallToTheStream) {
    TProbeStream Stream(Hex("0100000002000000"));
    {
        // A negative buffer size works like 0: one value makes one read of 4 bytes, and the second
        // number stays untouched in the stream.
        TKestrelStreamReader Reader(Stream, -1);
        EXPECT_EQ(Reader.ReadLongInt(), 1);
        EXPECT_EQ(Reader.Position(), 4);
    }
    EXPECT_EQ(Stream.Reads, std::vector<qint64>{4});
    EXPECT_EQ(Stream.GetPosition(), 4);
}

TEST(KestrelMemoryStream, PositionBeforeTheStartReadsNothing) {
    TKestrelMemoryStream Stream(Hex("01020304"));
    // Seek accepts a place before the start. Read must then report 0 bytes and not copy from in
    // front of the data.
    Stream.Seek(-2, TKestrelSeekOrigin::soBeginning);
    char Buffer[4] = {};
    EXPECT_EQ(Stream.Read(Buffer, 4), 0);
}
