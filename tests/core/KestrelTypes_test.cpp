/*
 * Checks the classes that wrap single values as objects: equality, hash code, text form, ownership
 * and published properties. Equals wants the same class as well as the same value, GetHashCode
 * reduces the value to an int, and SetAsString reads a text and keeps the old value when it
 * raises. Several class names also exist outside the namespace as plain value types, so the code
 * writes KestrelTypes:: for the wrapper and a leading :: for the plain type. Wrappers around
 * objects add the question of who frees them.
 */
#include "KestrelTypes.h"
#include "KestrelDateTime.h"
#include "KestrelHash.h"
#include "KestrelRtti.h"

#include <gtest/gtest.h>

namespace {

using namespace KestrelTypes;

// Turns a temporary into a pointer, which the address operator refuses to do directly. The pointer
// is good only until the end of the full expression, so use it inside the Equals call and do not
// keep it.
const TKestrelObject* ToObject(const TKestrelObject& AnObject) {
    return &AnObject;
}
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
    // The number 5 and the text 5 look the same when written, but their classes differ.
    EXPECT_FALSE(Five.Equals(&FiveText));
    // A null pointer is a permitted argument and equals nothing.
    EXPECT_FALSE(Five.Equals(nullptr));
    EXPECT_EQ(TKestrelLongInt(-7).GetHashCode(), -7);

    const ::TKestrelGuid Id =
        ::TKestrelGuid::FromString(QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}"));
    const TGuidValue A(Id);
    const TGuidValue B(Id);
    EXPECT_TRUE(A.Equals(&B));
    EXPECT_EQ(A.GetHashCode(), B.GetHashCode());
    // The hash of a GUID is taken over its text with braces and capital digits, so a change to
    // that text form would change the hash codes too.
    EXPECT_EQ(A.GetHashCode(), ElfHash(QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}")));
    const TGuidValue Null;
    EXPECT_FALSE(A.Equals(&Null));
}

TEST(KestrelTypes, StringHashIsElfHashOfTheUtf8Bytes) {
    // The texts aim at the places where hashing a UTF-16 string could part from hashing its UTF-8
    // bytes: the empty string, two- and three-byte characters, a surrogate pair, and a lone
    // surrogate, which has no valid UTF-8 form and must be replaced alike on both sides.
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
        // ADD_FAILURE records the missing exception but, unlike FAIL, lets the rest of the test
        // run.
        ADD_FAILURE();
    } catch (const EConvertError& Error) {
        EXPECT_EQ(Error.Message(), QStringLiteral("'12a' ist kein gültiger Integerwert"));
    }
    EXPECT_THROW(Number.SetAsString(QStringLiteral("2147483648")), EConvertError);
    // Two refused texts later the number still holds the value set before them, so the text must
    // be read completely before anything is assigned.
    EXPECT_EQ(Number.Value(), 2147483647);

    TGuidValue Id;
    EXPECT_EQ(Id.AsString(), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
    // Small hexadecimal digits are accepted and come back as capitals. The braces are required,
    // and the refused text without them leaves the GUID as it was.
    Id.SetAsString(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    EXPECT_EQ(Id.AsString(), QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}"));
    EXPECT_THROW(Id.SetAsString(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E")), EConvertError);
    EXPECT_EQ(Id.AsString(), QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}"));

    EXPECT_EQ(TKestrelString().ValueType(), TKestrelValueType::vtypeString);
    // The numbers are fixed here so that reordering the enumeration does not go unnoticed.
    EXPECT_EQ(static_cast<int>(Id.ValueType()), 20);
    EXPECT_EQ(static_cast<int>(Number.ValueType()), 8);
}

TEST(KestrelTypes, FloatHashesTruncateTowardZero) {
    // The fraction is dropped and the low 32 bits are kept: 4294967298.5 becomes 4294967298, which
    // is 2^32 + 2, and so hashes to 2. A value too large for a 64-bit integer, such as -1e300,
    // hashes to 0.
    const struct {
        double Value;
        int Hash;
    } Cases[] = {{2.75, 2}, {-2.75, -2}, {0.5, 0}, {4294967298.5, 2}, {-1e300, 0}};
    for (const auto& Case : Cases) {
        EXPECT_EQ(TKestrelDouble(Case.Value).GetHashCode(), Case.Hash) << Case.Value;
        EXPECT_EQ(KestrelTypes::TKestrelDateTime(Case.Value).GetHashCode(), Case.Hash) << Case.Value;
    }
    EXPECT_EQ(TKestrelSingle(-2.75f).GetHashCode(), -2);
    // -27500 ten-thousandths are -2.75, which is cut to -2 like the floats above.
    EXPECT_EQ(KestrelTypes::TKestrelCurrency(::TKestrelCurrency{-27500}).GetHashCode(), -2);
    // NaN has no whole part, and converting it to an integer directly is undefined in C++, so it
    // needs a fixed result of its own.
    EXPECT_EQ(TKestrelDouble(std::numeric_limits<double>::quiet_NaN()).GetHashCode(), 0);
    // The upper and lower halves are combined by exclusive or: 5 xor 3 is 6.
    EXPECT_EQ(TKestrelInt64(int64_t(0x0000000500000003)).GetHashCode(), 6);
    EXPECT_EQ(TKestrelShortInt(-5).GetHashCode(), -5);
    // The 32 bits are kept as they are and read as a signed number.
    EXPECT_EQ(TKestrelLongWord(0xFFFFFFFFu).GetHashCode(), -1);
}

TEST(KestrelTypes, EqualityByClassAndValue) {
    // The two zeros differ in their sign bit, so the comparison must go by number and not by
    // bytes.
    EXPECT_TRUE(TKestrelDouble(0.0).Equals(ToObject(TKestrelDouble(-0.0))));
    EXPECT_FALSE(TKestrelDouble(1.0).Equals(ToObject(TKestrelSingle(1.0f))));
    EXPECT_FALSE(TKestrelByte(1).Equals(ToObject(TKestrelWord(1))));
    EXPECT_TRUE(KestrelTypes::TKestrelExtended(::TKestrelExtended::FromDouble(1.5))
                    .Equals(ToObject(KestrelTypes::TKestrelExtended(::TKestrelExtended::FromDouble(1.5)))));
    const TKestrelUtf8String Utf8(QStringLiteral("Größe").toUtf8());
    // The literal is split before the e because a hexadecimal escape takes in all the hexadecimal
    // digits that follow it, and e is one.
    EXPECT_TRUE(
        Utf8.Equals(ToObject(TKestrelUtf8String(QByteArray("Gr\xc3\xb6\xc3\x9f"
                                                           "e")))));
    // The UTF-8 and the UTF-16 wrapper of the same text share a hash code and still are not equal,
    // since their classes differ.
    EXPECT_EQ(Utf8.GetHashCode(), ElfHash(QStringLiteral("Größe")));
    EXPECT_FALSE(Utf8.Equals(ToObject(TKestrelString(QStringLiteral("Größe")))));
}

TEST(KestrelTypes, BooleanAndCharTexts) {
    TKestrelBoolean Flag(true);
    EXPECT_EQ(Flag.AsString(), QStringLiteral("J"));
    // Just the single letter, small or capital, means true. Other texts, even Ja and the empty
    // one, set the flag to false without raising.
    const struct {
        const char* Text;
        bool Value;
    } Cases[] = {{"j", true}, {"J", true}, {"Ja", false}, {"N", false}, {"", false}};
    for (const auto& Case : Cases) {
        Flag.SetAsString(QString::fromLatin1(Case.Text));
        EXPECT_EQ(Flag.Value(), Case.Value) << Case.Text;
    }
    // The last row of the table left the flag at false.
    EXPECT_EQ(Flag.AsString(), QStringLiteral("N"));

    TKestrelChar Letter(u'a');
    Letter.SetAsString(QStringLiteral("ab"));
    EXPECT_EQ(Letter.Value(), u'a');
    Letter.SetAsString(QStringLiteral("ß"));
    EXPECT_EQ(Letter.AsString(), QStringLiteral("ß"));
}

TEST(KestrelTypes, NumberTextsRoundTripAndRefuseGarbage) {
    TKestrelByte Byte;
    Byte.SetAsString(QStringLiteral("255"));
    EXPECT_EQ(Byte.Value(), 255);
    // 256 and -1 lie just outside the range of a byte; they are refused rather than wrapped to 0
    // and 255, and the old value stays.
    EXPECT_THROW(Byte.SetAsString(QStringLiteral("256")), EConvertError);
    EXPECT_THROW(Byte.SetAsString(QStringLiteral("-1")), EConvertError);
    EXPECT_EQ(Byte.Value(), 255);
    TKestrelLongWord Word;
    Word.SetAsString(QStringLiteral("4294967295"));
    EXPECT_EQ(Word.AsString(), QStringLiteral("4294967295"));
    TKestrelInt64 Big;
    Big.SetAsString(QStringLiteral("-9223372036854775808"));
    EXPECT_EQ(Big.Value(), std::numeric_limits<int64_t>::min());

    // Whatever the user's decimal mark, the text reads back as written.
    for (const double Value : {2.75, -0.1, 1e20, 123456789.125}) {
        TKestrelDouble Number(Value);
        TKestrelDouble Back;
        Back.SetAsString(Number.AsString());
        EXPECT_EQ(Back.Value(), Value) << Number.AsString().toStdString();
    }
    TKestrelDouble Number(4);
    EXPECT_THROW(Number.SetAsString(QStringLiteral("vier")), EConvertError);
    EXPECT_EQ(Number.Value(), 4);
    KestrelTypes::TKestrelCurrency Money;
    // Taking the text from another wrapper gives it whatever decimal mark these classes write.
    // 12.34567 is 123456.7 ten-thousandths, rounded to 123457.
    Money.SetAsString(TKestrelDouble(12.34567).AsString());
    EXPECT_EQ(Money.Value().Value, 123457);
}

TEST(KestrelTypes, DateTextKeepsTheDateOnly) {
    // The whole part counts days and .75 is 18:00; the text drops the time, so both values give
    // the same one.
    const QString Text = KestrelTypes::TKestrelDateTime(45000.75).AsString();
    EXPECT_EQ(Text, KestrelTypes::TKestrelDateTime(45000.0).AsString());
    KestrelTypes::TKestrelDateTime Back(1.0);
    EXPECT_THROW(Back.SetAsString(QStringLiteral("kein Datum")), EConvertError);
    EXPECT_EQ(Back.Value(), 1.0);
    // Reading back needs a numeric short date format, as every Windows one is; the C locale's
    // carries a month name.
    if (!KestrelUserFormatSettings().ShortDateFormat.contains(QStringLiteral("mmm"), Qt::CaseInsensitive)) {
        Back.SetAsString(Text);
        // The day comes back with its time at zero, as the text held none.
        EXPECT_EQ(Back.Value(), 45000.0);
    }
}

TEST(KestrelTypes, ReferencesAndBinariesFreeOnlyWhatTheyOwn) {
    auto* Held = KestrelCreate<TKestrelString>(QStringLiteral("x"));
    {
        // The second argument makes this reference the owner; the one below leaves it out and only
        // borrows.
        TKestrelReference Owner(Held, true);
        TKestrelReference Borrower(Held);
        EXPECT_TRUE(Owner.Equals(&Borrower));
        EXPECT_EQ(Owner.GetHashCode(), Held->GetHashCode());
        // Extract on a borrower returns the object and leaves the reference in place, as the next
        // line shows.
        EXPECT_EQ(Borrower.Extract(), Held);
        EXPECT_EQ(Borrower.Value(), Held);
        EXPECT_EQ(TKestrelReference().GetHashCode(), 0);
        EXPECT_FALSE(TKestrelReference().Equals(&Owner));
    }  // the owner frees Held once (a sanitizer build would catch a second free)

    // The streams live on the stack, so a wrapper that deleted its stream would break the test.
    TKestrelMemoryStream Stream;
    TKestrelBinary A(&Stream);
    TKestrelBinary B(&Stream);
    EXPECT_TRUE(A.Equals(&B));
    TKestrelMemoryStream Other;
    B.SetStream(&Other);
    // Both streams are empty, yet the wrappers differ: they compare which stream they hold, not
    // its bytes.
    EXPECT_FALSE(A.Equals(&B));
    EXPECT_EQ(A.Extract(), &Stream);
    EXPECT_EQ(A.GetHashCode(), 0);
}

TEST(KestrelTypes, GraphicTypesTakeOnlyTheirGraphicClass) {
    // A graphic of the wrong class is not taken. The wrapper raises nothing and stays empty, so
    // callers have to ask IsEmpty.
    TKestrelBitmap Bitmap(std::make_unique<TKestrelGraphic>(QStringLiteral("TIcon"), QByteArray("x")));
    EXPECT_TRUE(Bitmap.IsEmpty());
    Bitmap.SetGraphic(std::make_unique<TKestrelGraphic>(QStringLiteral("TBitmap"), QByteArray("BM")));
    ASSERT_FALSE(Bitmap.IsEmpty());
    EXPECT_TRUE(Bitmap.Equals(&Bitmap));
    TKestrelBitmap Same(std::make_unique<TKestrelGraphic>(QStringLiteral("TBitmap"), QByteArray("BM")));
    // Class name and bytes agree, but these are two graphic objects, and equality goes by the
    // object.
    EXPECT_FALSE(Bitmap.Equals(&Same));
    // The graphic passes to the caller and the wrapper is empty afterwards, unlike the borrowed
    // reference above.
    const std::unique_ptr<TKestrelGraphic> Out = Bitmap.Extract();
    EXPECT_EQ(Out->Data(), QByteArray("BM"));
    EXPECT_TRUE(Bitmap.IsEmpty());
    EXPECT_EQ(TKestrelIcon().ValueType(), TKestrelValueType::vtypeIcon);
}

TEST(KestrelTypes, PublishedValuesFollowTheKind) {
    // The expected names are joined with commas in the order of their property index, so a
    // reordered property fails as well as a missing one. An empty text means the class publishes
    // none, as with the 32-bit and 64-bit integers and the GUID.
    const struct {
        TKestrelClass Class;
        const char* Properties;
    } Cases[] = {
        {&TKestrelBoolean::StaticClassInfo(), "Value"},
        {&TKestrelLongInt::StaticClassInfo(), ""},
        {&TKestrelInt64::StaticClassInfo(), ""},
        {&TKestrelWord::StaticClassInfo(), "Value"},
        {&TKestrelReference::StaticClassInfo(), "Value,Owner"},
        {&TKestrelBinary::StaticClassInfo(), "Owner"},
        {&TGuidValue::StaticClassInfo(), ""},
    };
    for (const auto& Case : Cases) {
        const TKestrelClassRTTI Info(Case.Class);
        QStringList Names;
        for (int I = 0; I < Info.PropCount(); ++I) {
            Names << Info.GetPropertyName(I);
        }
        EXPECT_EQ(Names.join(u','), QString::fromLatin1(Case.Properties)) << Case.Class->Name;
    }
    // The class tree skips the shared template: a simple value's ancestor is TKestrelSimpleType.
    EXPECT_EQ(TKestrelBoolean::StaticClassInfo().Parent, &TKestrelSimpleType::StaticClassInfo());
}

}  // namespace
