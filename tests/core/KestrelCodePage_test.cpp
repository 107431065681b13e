/*
 * Checks the conversions between Qt strings and the Windows code pages 1252 and 1251 in both
 * directions or, for 1251, only from bytes to text. Full sweeps over the bytes and UTF-16 units
 * show that the mapping is complete, and small tables pin single characters. Characters without a
 * byte must turn into a question mark, which the sweeps have to allow for.
 */
#include "KestrelCodePage.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

TEST(KestrelWindows1252, EveryByteRoundTrips) {
    QByteArray All(256, Qt::Uninitialized);
    for (int B = 0; B < 256; ++B) {
        All[B] = static_cast<char>(B);
    }
    const QString Text = KestrelFromWindows1252(All);
    // One byte gives exactly one UTF-16 unit, also for zero and the undefined bytes.
    ASSERT_EQ(Text.size(), 256);
    EXPECT_EQ(KestrelToWindows1252(Text), All);
}

TEST(KestrelWindows1252, HighRangeAndUndefinedBytes) {
    const struct {
        uint8_t Byte;
        // The five undefined bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D keep their own value as code
        // point, which is what lets them survive the round trip. 0x80 becomes U+20AC, and from
        // 0xA0 on byte and code point are equal in the cases here.
        char16_t CodePoint;
    } Cases[] = {{0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F},
                 {0x90, 0x0090}, {0x96, 0x2013}, {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0},
                 {0xE4, 0x00E4}, {0xFF, 0x00FF}, {0x41, 0x0041}, {0x00, 0x0000}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Byte);
        const char Byte = static_cast<char>(Case.Byte);
        EXPECT_EQ(KestrelFromWindows1252(QByteArrayView(&Byte, 1)), QString(QChar(Case.CodePoint)));
        EXPECT_EQ(KestrelToWindows1252(QString(QChar(Case.CodePoint))), QByteArray(1, Byte));
    }
}

TEST(KestrelWindows1252, OnlyTheTableCharactersHaveBytes) {
    int Mapped = 0;
    // The counter is an int because a 16-bit one would wrap to 0 after 0xFFFF and never end the
    // loop.
    for (int Unit = 0; Unit < 0x10000; ++Unit) {
        // The question mark is left out, since its own byte can't be told apart from the
        // replacement for an unmappable character.
        if (Unit == '?') {
            continue;
        }
        const QChar C(static_cast<char16_t>(Unit));
        const QByteArray Byte = KestrelToWindows1252(QStringView(&C, 1));
        ASSERT_EQ(Byte.size(), 1);
        if (Byte != "?") {
            ++Mapped;
            EXPECT_EQ(KestrelFromWindows1252(Byte), QString(C));
        }
    }
    EXPECT_EQ(Mapped, 255);  // every byte but "?" itself
}

TEST(KestrelWindows1252, UnmappableCharactersBecomeQuestionMarks) {
    EXPECT_EQ(KestrelToWindows1252(u"a\u03A9b"), "a?b");
    EXPECT_EQ(KestrelToWindows1252(u"\U0001F600!"), "?!");  // one character, one "?"
    // The lone half of a pair takes one question mark and must not swallow the x behind it.
    EXPECT_EQ(KestrelToWindows1252(QString(QChar(0xD83D)) + QStringLiteral("x")), "?x");  // a lone surrogate
    EXPECT_EQ(KestrelToWindows1252(QString(QChar(0xDE00))), "?");
    EXPECT_EQ(KestrelToWindows1252(u""), "");
}

#ifndef _WIN32
TEST(KestrelAnsi, IsWindows1252Here) {
    // The literal is split because a hex escape takes in as many hex digits as follow: unsplit,
    // the e would become part of \xDF.
    EXPECT_EQ(KestrelToAnsi(u"Grüße €"),
              "Gr\xFC\xDF"
              "e \x80");
    EXPECT_EQ(KestrelFromAnsi("Gr\xFC\xDF"
                              "e \x80"),
              u"Grüße €");
}
#endif

// Windows-1251 alike on every system, also where Qt knows no such code page (the Windows build).
TEST(KestrelWindows1251, TheCyrillicBytesReadAsWindowsReadsThem) {
    const struct {
        uint8_t Byte;
        // From 0xC0 on the letters run without a gap: 0xCF is 15 further than 0xC0, so U+0410
        // becomes U+041F, and 0xFF ends at U+044F. Below that the cases follow no such rule, and
        // the undefined 0x98 keeps its value.
        char16_t CodePoint;
    } Cases[] = {{0x41, 0x0041}, {0x80, 0x0402}, {0x88, 0x20AC}, {0x98, 0x0098}, {0xA8, 0x0401},
                 {0xB9, 0x2116}, {0xBF, 0x0457}, {0xC0, 0x0410}, {0xCF, 0x041F}, {0xDF, 0x042F},
                 {0xE0, 0x0430}, {0xFF, 0x044F}, {0x00, 0x0000}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Byte);
        const char Byte = static_cast<char>(Case.Byte);
        EXPECT_EQ(KestrelFromWindows1251(QByteArrayView(&Byte, 1)), QString(QChar(Case.CodePoint)));
    }
    EXPECT_EQ(KestrelFromWindows1251("\xCF\xF0\xE8\xE2\xE5\xF2"), QStringLiteral("Привет"));
}

#ifndef _WIN32
// Linux's Qt knows the code page (through ICU): every byte but the undefined one reads alike.
TEST(KestrelWindows1251, EveryDefinedByteAsQtReadsIt) {
    QStringDecoder Decoder("windows-1251");
    ASSERT_TRUE(Decoder.isValid());
    for (int B = 0; B < 256; ++B) {
        const char Byte = static_cast<char>(B);
        // Byte 0x98 is undefined in this code page, so the two sides need not agree on it.
        if (B != 0x98) {
            EXPECT_EQ(KestrelFromWindows1251(QByteArrayView(&Byte, 1)),
                      Decoder.decode(QByteArrayView(&Byte, 1)))
                << B;
        }
    }
}
#endif
