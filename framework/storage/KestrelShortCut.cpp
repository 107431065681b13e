/*
 * Turns a shortcut into readable text such as "Strg + Umschalt + S". Each modifier and the key
 * itself go through one name lookup, which asks the installed provider or, without one, the
 * platform's function. The provider is state shared by the whole process and is not locked, so
 * installing one must not overlap with a lookup.
 */
#include "KestrelShortCut.h"

#include <QStringList>

#include <utility>

// The platform's own name of a key (KestrelShortCut_win.cpp / KestrelShortCut_posix.cpp).
QString KestrelSystemKeyName(uint8_t VirtualKey);

namespace {

constexpr uint8_t VkShift = 0x10;
constexpr uint8_t VkControl = 0x11;
constexpr uint8_t VkMenu = 0x12;

TKestrelKeyNameProvider& KeyNameProvider() {
    // Made on first use, so a provider can be installed even while other static objects are being
    // initialised.
    static TKestrelKeyNameProvider Provider;
    return Provider;
}

struct TKeyName {
    uint8_t VirtualKey;
    const char16_t* Name;
};

// The names a German keyboard layout gives the keys that are not letters, digits or F keys.
constexpr TKeyName GermanKeyNames[] = {
    {0x08, u"Rück"},        {0x09, u"Tab"},        {0x0D, u"Eingabe"},    {0x10, u"Umschalt"},
    {0x11, u"Strg"},        {0x12, u"Alt"},        {0x13, u"Pause"},      {0x14, u"Feststell"},
    {0x1B, u"Esc"},         {0x20, u"Leer"},       {0x21, u"Bild-Auf"},   {0x22, u"Bild-Ab"},
    {0x23, u"Ende"},        {0x24, u"Pos1"},       {0x25, u"Nach-links"}, {0x26, u"Nach-oben"},
    {0x27, u"Nach-rechts"}, {0x28, u"Nach-unten"}, {0x2C, u"Druck"},      {0x2D, u"Einfg"},
    {0x2E, u"Entf"},        {0x90, u"Num"},        {0x91, u"Rollen"},
};

}  // namespace

void SetKestrelKeyNameProvider(TKestrelKeyNameProvider AProvider) {
    KeyNameProvider() = std::move(AProvider);
}

QString KestrelKeyName(uint8_t VirtualKey) {
    const TKestrelKeyNameProvider& Provider = KeyNameProvider();
    // An empty result from an installed provider is final; the system name is not tried after it.
    return Provider ? Provider(VirtualKey) : KestrelSystemKeyName(VirtualKey);
}

QString KestrelFallbackKeyName(uint8_t VirtualKey) {
    // The virtual-key codes of digits and capital letters equal their character codes.
    if ((VirtualKey >= '0' && VirtualKey <= '9') || (VirtualKey >= 'A' && VirtualKey <= 'Z')) {
        return QString(QChar(VirtualKey));
    }
    if (VirtualKey >= 0x70 && VirtualKey <= 0x87) {
        // 0x70 - 0x6F gives F1, 0x87 - 0x6F gives F24.
        return QStringLiteral("F%1").arg(VirtualKey - 0x6F);
    }
    for (const TKeyName& Entry : GermanKeyNames) {
        if (Entry.VirtualKey == VirtualKey) {
            return QString::fromUtf16(Entry.Name);
        }
    }
    return QString();
}

QString TKestrelShortCut::ToString() const {
    QStringList Names;
    const auto AddName = [&Names](uint8_t VirtualKey) {
        const QString Name = KestrelKeyName(VirtualKey);
        // Skipping empty names here keeps a stray " + " out of the joined text.
        if (!Name.isEmpty()) {
            Names << Name;
        }
    };
    if (FShiftKeys.Contains(TKestrelShiftKey::skCtrl)) {
        AddName(VkControl);
    }
    if (FShiftKeys.Contains(TKestrelShiftKey::skAlt)) {
        AddName(VkMenu);
    }
    if (FShiftKeys.Contains(TKestrelShiftKey::skShift)) {
        AddName(VkShift);
    }
    AddName(FVirtualKey);
    return Names.join(QStringLiteral(" + "));
}
