/*
 * Checks TKestrelGuid from its sources to its output forms: names hashed into GUIDs, random ones,
 * text, byte arrays, variants and QUuid. Many tests compare against one shared constant whose
 * first three groups have differing bytes, so a swapped byte order shows up. Parsing is tried in
 * three ways, throwing, with a default and with a success flag, and the same bad texts run through
 * them.
 */
#include "KestrelGuid.h"

#include "KestrelExceptions.h"
#include "KestrelHash.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The last eight bytes are given one by one and keep their order in the text and in both byte
// orders; the first three groups are numbers whose bytes can be swapped.
const TKestrelGuid Sample(0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF});

TEST(KestrelGuid, NameBasedGuidsMatchTheRfc4122Vectors) {
    EXPECT_EQ(TKestrelGuid::Create(TKestrelGuid::DnsNamespace(), u"abc"_s, 5).ToString(),
              u"{6CB8E707-0FC5-5F55-88D4-D4FED43E64A8}"_s);
    EXPECT_EQ(TKestrelGuid::Create(TKestrelGuid::DnsNamespace(), u"abc"_s, 3).ToString(),
              u"{5BD670CE-29C8-3369-A8A1-10CE44C7259E}"_s);
    // The appendix example of RFC 4122 prints a wrong value (erratum 1352); this is the recomputed one.
    EXPECT_EQ(TKestrelGuid::Create(TKestrelGuid::DnsNamespace(), u"www.widgets.com"_s, 3).ToString(),
              u"{3D813CBB-47FB-32BA-91DF-831E1593AC29}"_s);
}

TEST(KestrelGuid, NameBasedGuidsHashTheNameAsUtf8) {
    // The ä becomes the two bytes C3 A4 in UTF-8. The result must differ from that of a plain a,
    // which a conversion dropping the accent would produce.
    const TKestrelGuid G = TKestrelGuid::Create(TKestrelGuid::UrlNamespace(), u"Zeugnis\u00E4"_s, 5);
    // The top four bits of the third group hold the version, the top two bits of byte 8 the
    // variant, binary 10.
    EXPECT_EQ(G.D3() >> 12, 5);
    EXPECT_EQ(G.FValue[8] & 0xC0, 0x80);
    EXPECT_NE(G, TKestrelGuid::Create(TKestrelGuid::UrlNamespace(), u"Zeugnisa"_s, 5));
}

TEST(KestrelGuid, OtherVersionsAreRejected) {
    for (const int Version : {0, 1, 2, 4, 6}) {
        // A try block instead of EXPECT_THROW, because the message is checked too. ADD_FAILURE
        // does not end the test, so the remaining versions still run.
        try {
            TKestrelGuid::Create(TKestrelGuid::DnsNamespace(), u"abc"_s, Version);
            ADD_FAILURE() << Version;
        } catch (const EArgumentOutOfRangeException& E) {
            EXPECT_EQ(E.Message(), u"Version must be either 3 or 5."_s);
        }
    }
}

TEST(KestrelGuid, WritesTheThreeTextForms) {
    EXPECT_EQ(Sample.ToString(), u"{01234567-89AB-CDEF-0123-456789ABCDEF}"_s);
    EXPECT_EQ(Sample.ToString(TKestrelGuidFormat::gfWithoutBrackets),
              u"01234567-89AB-CDEF-0123-456789ABCDEF"_s);
    EXPECT_EQ(Sample.ToString(TKestrelGuidFormat::gfQuoted), u"'{01234567-89AB-CDEF-0123-456789ABCDEF}'"_s);
    EXPECT_EQ(TKestrelGuid::DnsNamespace().ToString(), u"{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}"_s);
    EXPECT_EQ(TKestrelGuid::UrlNamespace().ToString(), u"{6BA7B811-9DAD-11D1-80B4-00C04FD430C8}"_s);
    EXPECT_EQ(TKestrelGuid::IsoOidNamespace().ToString(), u"{6BA7B812-9DAD-11D1-80B4-00C04FD430C8}"_s);
}

TEST(KestrelGuid, ParsesTheBracedFormInEitherCase) {
    EXPECT_EQ(TKestrelGuid::FromString(u"{01234567-89ab-cdef-0123-456789abcdef}"_s), Sample);
    EXPECT_EQ(TKestrelGuid::FromString(Sample.ToString()), Sample);
    for (const char* Text :
         {"{01234567-89ab-cdef-0123-456789abcdef}", "{01234567-89AB-CDEF-0123-456789ABCDEF}"}) {
        TKestrelGuid Parsed;
        EXPECT_TRUE(TKestrelGuid::TryFromString(QLatin1StringView(Text), Parsed)) << Text;
        EXPECT_EQ(Parsed, Sample) << Text;
    }
}

TEST(KestrelGuid, BadTextsRaiseTheConversionErrorOrGiveTheDefault) {
    // After the null string, one thing is wrong in each text: no braces, a digit short, a digit
    // too many, a wrong separator, a non-hexadecimal digit, round brackets, a leading blank.
    const QString Bad[] = {
        QString(),
        u"01234567-89AB-CDEF-0123-456789ABCDEF"_s,
        u"{01234567-89AB-CDEF-0123-456789ABCDE}"_s,
        u"{01234567-89AB-CDEF-0123-456789ABCDEF0}"_s,
        u"{01234567+89AB-CDEF-0123-456789ABCDEF}"_s,
        u"{0123456G-89AB-CDEF-0123-456789ABCDEF}"_s,
        u"(01234567-89AB-CDEF-0123-456789ABCDEF)"_s,
        u" {01234567-89AB-CDEF-0123-456789ABCDEF}"_s,
    };
    for (const QString& Text : Bad) {
        EXPECT_THROW(TKestrelGuid::FromString(Text), EConvertError) << Text.toStdString();
        EXPECT_EQ(TKestrelGuid::FromString(Text, Sample), Sample) << Text.toStdString();
        // The Latin-1 view does not own its characters, so the converted bytes need a variable
        // that lives through the call.
        const QByteArray Bytes = Text.toLatin1();
        TKestrelGuid Parsed;
        EXPECT_FALSE(TKestrelGuid::TryFromString(QLatin1StringView(Bytes), Parsed)) << Text.toStdString();
    }
    try {
        TKestrelGuid::FromString(u"x"_s);
        ADD_FAILURE();
    } catch (const EConvertError& E) {
        EXPECT_EQ(E.Message(), u"'x' ist kein gültiger GUID-Wert"_s);
    }
}

TEST(KestrelGuid, ByteArraysPutTheFirstThreeGroupsInTheRequestedOrder) {
    // The first group 01234567 is stored as 67 45 23 01, the second as AB 89 and the third as EF
    // CD; the last eight bytes are the same in both arrays.
    const std::array<uint8_t, 16> Little = {0x67, 0x45, 0x23, 0x01, 0xAB, 0x89, 0xEF, 0xCD,
                                            0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    const std::array<uint8_t, 16> Big = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                         0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    EXPECT_EQ(Sample.FValue, Little);
    EXPECT_EQ(Sample.ToByteArray(TKestrelDataEndian::deLittleEndian), Little);
    EXPECT_EQ(Sample.ToByteArray(TKestrelDataEndian::deBigEndian), Big);
    EXPECT_EQ(TKestrelGuid::FromByteArray(Big, TKestrelDataEndian::deBigEndian), Sample);
    EXPECT_EQ(TKestrelGuid::FromByteArray(Little, TKestrelDataEndian::deLittleEndian), Sample);
}

TEST(KestrelGuid, VariantsGiveTheNullGuidOrTheParsedText) {
    // An invalid variant and one holding nullptr both count as null, while text that is no GUID
    // raises instead of giving the null GUID.
    EXPECT_TRUE(TKestrelGuid::Create(QVariant()).IsNull());
    EXPECT_TRUE(TKestrelGuid::Create(QVariant::fromValue(nullptr)).IsNull());
    EXPECT_EQ(TKestrelGuid::Create(QVariant(Sample.ToString())), Sample);
    EXPECT_THROW(TKestrelGuid::Create(QVariant(u"abc"_s)), EConvertError);
    EXPECT_EQ(TKestrelGuid::VarToString(QVariant(), TKestrelGuidFormat::gfWithoutBrackets),
              u"00000000-0000-0000-0000-000000000000"_s);
    EXPECT_EQ(TKestrelGuid::VarToString(QVariant(Sample.ToString()), TKestrelGuidFormat::gfQuoted),
              Sample.ToString(TKestrelGuidFormat::gfQuoted));
}

TEST(KestrelGuid, HashCodeIsTheElfHashOfTheBracedText) {
    for (const TKestrelGuid& G :
         {Sample, TKestrelGuid(), TKestrelGuid::DnsNamespace(), TKestrelGuid::NewGuid()}) {
        EXPECT_EQ(G.HashCode(), ElfHash(G.ToString()));
    }
}

TEST(KestrelGuid, NewGuidsAreRandomVersion4) {
    const TKestrelGuid A = TKestrelGuid::NewGuid();
    const TKestrelGuid B = TKestrelGuid::NewGuid();
    // Two values with 122 random bits could be equal in theory, but not in practice.
    EXPECT_NE(A, B);
    for (const TKestrelGuid& G : {A, B}) {
        EXPECT_EQ(G.D3() >> 12, 4);
        EXPECT_EQ(G.FValue[8] & 0xC0, 0x80);
        EXPECT_EQ(G.ToUuid().version(), QUuid::Random);
    }
}

TEST(KestrelGuid, ConvertsToAndFromTheUuidType) {
    const QUuid Uuid = Sample.ToUuid();
    // QUuid writes lower-case digits and ToString upper-case ones, so the text is raised before
    // comparing.
    EXPECT_EQ(Uuid.toString(QUuid::WithBraces).toUpper(), Sample.ToString());
    EXPECT_EQ(TKestrelGuid::FromUuid(Uuid), Sample);
}

}  // namespace
