#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "KestrelPreferences.h"

#include <QStringList>

#include <array>

namespace FuzzTargets {
namespace {

// Bounds the walk over a wide document, so that the time goes into the reader, not the walk.
constexpr int MaxKeysVisited = 2000;

void ReadKey(TKestrelXMLPreferences& Preferences, const QString& Key, int& Visited) {
    if (++Visited > MaxKeysVisited || !Preferences.OpenKey(Key, false)) {
        return;
    }
    QStringList Names;
    Preferences.GetValueNames(Names);
    for (const QString& Name : Names) {
        std::array<char, 64> Buffer{};
        Preferences.ReadString(Name, QString());
        Preferences.ReadInteger(Name, 0);
        Preferences.ReadFloat(Name, 0);
        Preferences.ReadGuid(Name, TKestrelGuid());
        Refusable([&] { Preferences.ReadBinary(Name, Buffer.data(), static_cast<int>(Buffer.size())); });
    }
    QStringList SubKeys;
    Preferences.GetKeyNames(SubKeys);
    for (const QString& SubKey : SubKeys) {
        ReadKey(Preferences, Key + u'\\' + SubKey, Visited);
    }
}

}  // namespace

// Loads the file and reads every key and value in it, as the program's settings would.
void XmlPreferences(const uint8_t* Data, size_t Size) {
    const TScratchFolder Folder;
    const QString FileName = Folder.WriteFile(QStringLiteral("Preferences.xml"), Bytes(Data, Size));
    Refusable([&] {
        TKestrelXMLPreferences Preferences(FileName, false);
        int Visited = 0;
        Refusable([&] { ReadKey(Preferences, QStringLiteral("\\"), Visited); });
    });
}

}  // namespace FuzzTargets

MYALBATROS_FUZZ_ENTRY(FuzzTargets::XmlPreferences)
