/*
 * Tests how a shortcut, a key code with a set of shift keys, becomes text, compares and converts
 * to and from bytes. ToString takes its names from a replaceable provider, so the first test
 * installs one with fixed names and the others use the platform's or the built-in German ones.
 */
#include "KestrelShortCut.h"

#include <gtest/gtest.h>

namespace {

// Installs a provider for one test and restores the platform's names afterwards.
class ShortCutTest : public ::testing::Test {
protected:
    // The provider outlasts a single test, so without this the later ones would see the names set
    // here.
    void TearDown() override { SetKestrelKeyNameProvider(nullptr); }
};

TEST_F(ShortCutTest, ToStringJoinsCtrlAltShiftAndTheKey) {
    SetKestrelKeyNameProvider([](uint8_t Key) -> QString {
        switch (Key) {
            case 0x10:
                return "Shift";
            case 0x11:
                return "Ctrl";
            case 0x12:
                return "Alt";
            case 0x41:
                return "A";
            default:
                return QString();
        }
    });
    // Listed in another order than the expected text, which is fixed as Ctrl, Alt, Shift and then
    // the key.
    const TKestrelShiftKeys All{TKestrelShiftKey::skShift, TKestrelShiftKey::skAlt, TKestrelShiftKey::skCtrl};
    struct TCase {
        TKestrelShortCut ShortCut;
        const char* Expected;
    };
    const TCase Cases[] = {
        {TKestrelShortCut(0x41, {TKestrelShiftKey::skShift, TKestrelShiftKey::skCtrl}), "Ctrl + Shift + A"},
        {TKestrelShortCut(0x41, All), "Ctrl + Alt + Shift + A"},
        {TKestrelShortCut(0x41), "A"},
        {TKestrelShortCut(0x07, {TKestrelShiftKey::skAlt}), "Alt"},  // a key without a name is left out
        {TKestrelShortCut(0x07), ""},
    };
    for (const TCase& Case : Cases) {
        // Turned into std::string, so that the comparison with the char pointer goes by content.
        EXPECT_EQ(Case.ShortCut.ToString().toStdString(), Case.Expected);
    }
}

TEST_F(ShortCutTest, TheGermanNamesStandInWithoutAKeyboardLayout) {
    EXPECT_EQ(KestrelFallbackKeyName(0x11), "Strg");
    EXPECT_EQ(KestrelFallbackKeyName(0x12), "Alt");
    EXPECT_EQ(KestrelFallbackKeyName(0x10), "Umschalt");
    EXPECT_EQ(KestrelFallbackKeyName('Q'), "Q");
    EXPECT_EQ(KestrelFallbackKeyName(0x71), "F2");
    EXPECT_EQ(KestrelFallbackKeyName(0x2E), "Entf");
    // A code without a name gives an empty text, which ToString then leaves out.
    EXPECT_EQ(KestrelFallbackKeyName(0xFF), "");
#ifndef _WIN32
    // No provider is set here, so the names come from the fallback: 0x11 gives "Strg" and 0x53
    // gives "S".
    EXPECT_EQ(TKestrelShortCut(0x53, {TKestrelShiftKey::skCtrl}).ToString(), "Strg + S");
#endif
}

TEST_F(ShortCutTest, BytesAndEquality) {
    const TKestrelShortCut ShortCut(0x41, {TKestrelShiftKey::skCtrl});
    EXPECT_EQ(ShortCut.ShiftKeys().ToByte(), 4);
    EXPECT_EQ(static_cast<uint8_t>(ShortCut), 0x41);
    // A plain byte converts implicitly to a shortcut without shift keys, so it differs from Ctrl
    // with the same key.
    const TKestrelShortCut FromByte = uint8_t{0x41};
    EXPECT_TRUE(FromByte.ShiftKeys().IsEmpty());
    EXPECT_NE(FromByte, ShortCut);
    EXPECT_EQ(ShortCut, TKestrelShortCut::Create(0x41, TKestrelShiftKeys::FromByte(4)));
    // Ctrl alone is 4, as checked above; 3 lacks that bit but includes the one for Alt.
    EXPECT_TRUE(TKestrelShiftKeys::FromByte(3).Contains(TKestrelShiftKey::skAlt));
    EXPECT_FALSE(TKestrelShiftKeys::FromByte(3).Contains(TKestrelShiftKey::skCtrl));
}

}  // namespace
