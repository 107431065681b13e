#include "KestrelTypes.h"
#include "KestrelHash.h"

#include <gtest/gtest.h>

namespace {

using namespace KestrelTypes;
using TGuidValue = KestrelTypes::TKestrelGuid;

TEST(KestrelTypes, EqualityIsByClassAndValue) {
    const TKestrelString Lower(QStringLiteral("abc"));
    const TKestrelString Upper(QStringLiteral("ABC"));
    const TKestrelString LowerAgain(QStringLiteral("abc"));
    EXPECT_FALSE(Lower.Equals(&Upper));
    EXPECT_TRUE(Lower.Equals(&LowerAgain));

    const TKestrelLongInt Five(5);
    const TKestrelLongInt FiveAgain(5);
    const TKestrelString FiveText(QStringLiteral("5"));
    EXPECT_TRUE(Five.Equals(&FiveAgain));
    EXPECT_FALSE(Five.Equals(&FiveText));
    EXPECT_FALSE(Five.Equals(nullptr));
    EXPECT_EQ(TKestrelLongInt(-7).GetHashCode(), -7);

    const ::TKestrelGuid Id =
        ::TKestrelGuid::FromString(QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}"));
    const TGuidValue A(Id);
    const TGuidValue B(Id);
    EXPECT_TRUE(A.Equals(&B));
    EXPECT_EQ(A.GetHashCode(), B.GetHashCode());
    EXPECT_EQ(A.GetHashCode(), ElfHash(QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}")));
    const TGuidValue Null;
    EXPECT_FALSE(A.Equals(&Null));
}

TEST(KestrelTypes, StringHashIsElfHashOfTheUtf8Bytes) {
    const QString Cases[] = {
        QString(),
        QStringLiteral("Zeugnisbemerkung"),
        QStringLiteral("Größe ä€"),
        QString::fromUtf16(u"\U0001F600 pair"),
        QString(QChar(0xD800)) + QStringLiteral("lone"),
        QStringLiteral("a much longer text so that the high nibble folds back into the hash many times"),
    };
    for (const QString& Text : Cases) {
        EXPECT_EQ(TKestrelString(Text).GetHashCode(), HashString<TKestrelELFHash>(Text))
            << Text.toStdString();
    }
}

TEST(KestrelTypes, TextForms) {
    TKestrelLongInt Number(-12);
    EXPECT_EQ(Number.AsString(), QStringLiteral("-12"));
    Number.SetAsString(QStringLiteral("2147483647"));
    EXPECT_EQ(Number.Value(), 2147483647);
    try {
        Number.SetAsString(QStringLiteral("12a"));
        ADD_FAILURE();
    } catch (const EConvertError& Error) {
        EXPECT_EQ(Error.Message(), QStringLiteral("'12a' ist kein gültiger Integerwert"));
    }
    EXPECT_THROW(Number.SetAsString(QStringLiteral("2147483648")), EConvertError);
    EXPECT_EQ(Number.Value(), 2147483647);

    TGuidValue Id;
    EXPECT_EQ(Id.AsString(), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
    Id.SetAsString(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    EXPECT_EQ(Id.AsString(), QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}"));
    EXPECT_THROW(Id.SetAsString(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E")), EConvertError);
    EXPECT_EQ(Id.AsString(), QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}"));

    EXPECT_EQ(TKestrelString().ValueType(), TKestrelValueType::vtypeString);
    EXPECT_EQ(static_cast<int>(Id.ValueType()), 20);
    EXPECT_EQ(static_cast<int>(Number.ValueType()), 8);
}

}  // namespace
