/*
 * Checks three small rules of the project's basic types: which file kind a name's extension
 * selects, which display text a grade type gets, and how a set of column customizations is packed
 * into bits.
 */
#include "uMyAlbatrosTypes.h"

#include <gtest/gtest.h>

TEST(ProjectFileKind, TheExtensionDecidesCaseSensitively) {
    struct TCase {
        const char* Name;
        TProjectFileKind Kind;
    };
    // Only the last extension of the last path part counts: "C:\Ordner.qvb\Lehrer" has none, and
    // "Lehrer.qvb7.bak" ends in bak.
    const TCase Cases[] = {
        {"C:\\Daten\\Lehrer.qvb7", TProjectFileKind::pfkBinary},
        {"Lehrer.qvb", TProjectFileKind::pfkBinary},
        {"/home/lehrer/Lehrer.qvbx", TProjectFileKind::pfkEncryptedXml},
        {"Lehrer.qvbxr", TProjectFileKind::pfkPlainXml},
        {"Lehrer.QVB7", TProjectFileKind::pfkNone},
        {"Lehrer.QVBX", TProjectFileKind::pfkNone},
        {"Lehrer", TProjectFileKind::pfkNone},
        {"C:\\Ordner.qvb\\Lehrer", TProjectFileKind::pfkNone},
        {"C:qvb", TProjectFileKind::pfkNone},
        {"Lehrer.qvb7.bak", TProjectFileKind::pfkNone},
        {"", TProjectFileKind::pfkNone},
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(ProjectFileKind(QString::fromUtf8(Case.Name)), Case.Kind) << Case.Name;
    }
}

TEST(GradeTypeDisplayName, NamesTheThreeKindsAndNothingElse) {
    EXPECT_EQ(GradeTypeDisplayName(TGradeTypes::gtValue), QVariant(QStringLiteral("Noten")));
    EXPECT_EQ(GradeTypeDisplayName(TGradeTypes::gtPoints), QVariant(QStringLiteral("Punkte")));
    EXPECT_EQ(GradeTypeDisplayName(TGradeTypes::gtFill), QVariant(QStringLiteral("Text")));
    // 3 is one past the last known grade type and gives an invalid variant, not a text.
    EXPECT_FALSE(GradeTypeDisplayName(static_cast<TGradeTypes>(3)).isValid());
}

TEST(TColumnCustomization, EachValueIsTheBitOfItsOrdinal) {
    EXPECT_EQ(TColumnCustomization({TColumnCustomizationType::ccVisibility}).Bits(), 1);
    EXPECT_EQ(TColumnCustomization({TColumnCustomizationType::ccEditability}).Bits(), 2);
    // 3 is binary 11, so both members are in the set; taking out ccVisibility with its bit 1
    // leaves 2.
    TColumnCustomization Both = TColumnCustomization::FromBits(3);
    EXPECT_TRUE(Both.Contains(TColumnCustomizationType::ccVisibility));
    Both.Exclude(TColumnCustomizationType::ccVisibility);
    EXPECT_EQ(Both.Bits(), 2);
    EXPECT_TRUE(TColumnCustomization().IsEmpty());
}
