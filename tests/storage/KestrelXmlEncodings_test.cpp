#include "KestrelXmlEncodings.h"

#include "KestrelCodePage.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

namespace {

struct TConversion {
    QByteArray Out;
    int Read = 0;
    int Result = 0;
};

TConversion Convert(const QByteArray& In, int Room) {
    TConversion Conversion;
    Conversion.Out.resize(Room);
    int OutLength = Room;
    Conversion.Read = static_cast<int>(In.size());
    Conversion.Result =
        KestrelWindows1252ToUtf8(reinterpret_cast<unsigned char*>(Conversion.Out.data()), &OutLength,
                                 reinterpret_cast<const unsigned char*>(In.constData()), &Conversion.Read);
    Conversion.Out.resize(OutLength);
    return Conversion;
}

}  // namespace

// Every defined byte reads as the code page's character, as the rest of the program decodes it; the
// five undefined ones stop the conversion where they stand; a full output takes only whole characters.
TEST(KestrelXmlEncodings, Windows1252DecodesTheDefinedBytesAndStopsAtTheOthers) {
    for (int Byte = 1; Byte < 256; ++Byte) {
        const QByteArray In(1, static_cast<char>(Byte));
        const TConversion Conversion = Convert(In, 8);
        if (QByteArray("\x81\x8D\x8F\x90\x9D").contains(In)) {
            EXPECT_EQ(Conversion.Result, -2) << Byte;
            EXPECT_EQ(Conversion.Read, 0) << Byte;
            continue;
        }
        EXPECT_EQ(QString::fromUtf8(Conversion.Out), KestrelFromWindows1252(In)) << Byte;
        EXPECT_EQ(Conversion.Result, Conversion.Out.size()) << Byte;
        EXPECT_EQ(Conversion.Read, 1) << Byte;
    }
    const struct {
        QByteArray In;
        int Room;
        QString Out;
        int Read;
        int Result;
    } Cases[] = {
        {"M\xFCller \x80", 16, u"Müller €"_qs, 8, 11},
        {"ab\x81z", 16, u"ab"_qs, 2, -2},
        {"a\x80", 3, u"a"_qs, 1, 1},  // the euro sign's three bytes do not fit
        {"\xE4\xE4", 3, u"ä"_qs, 1, 2},
        {"", 4, QString(), 0, 0},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.In.toHex().toStdString());
        const TConversion Conversion = Convert(Case.In, Case.Room);
        EXPECT_EQ(QString::fromUtf8(Conversion.Out), Case.Out);
        EXPECT_EQ(Conversion.Read, Case.Read);
        EXPECT_EQ(Conversion.Result, Case.Result);
    }
}
