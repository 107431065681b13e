/*
 * Keeps a registry-like tree of keys and typed values in memory and mirrors it to one XML file,
 * with the public class forwarding to its implementation. Operations that take a key path, and
 * those that change something, first compare the file's stamp and reload the tree if it differs;
 * value reads and name listings use the tree as it stands. A change is made in memory, then the
 * whole tree is saved, and a failed save reloads the file before the exception goes on. The open
 * key is held as a path, so it survives the replacement of the tree.
 */
#include "KestrelPreferences.h"

#include "KestrelBase64.h"
#include "KestrelFileReplace.h"
#include "KestrelXmlWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <vector>

// The stand-in file:
//   <Registry>
//     <Key Name="Software">
//       <Value Name="Count" Type="REG_DWORD" Data="3"/>
//       <Value Name="File0" Type="REG_SZ" Data="C:\a.qvb7"/>
//       <Value Name="Left" Type="REG_BINARY" Data="AAAAAAAA8D8="/>
//     </Key>
//   </Registry>
// A DWORD is written as an unsigned decimal number, a binary value as Base64. A string that XML would
// not keep exactly (line breaks, control characters, unpaired surrogates) is written as the Base64 of
// its UTF-16LE code units with Encoding="base64".

namespace {

// These texts are part of the file format and LoadValue compares them exactly, so values saved
// under a changed text would be skipped on loading.
const QString DwordType = QStringLiteral("REG_DWORD");
const QString StringType = QStringLiteral("REG_SZ");
const QString BinaryType = QStringLiteral("REG_BINARY");
const QString Base64Encoding = QStringLiteral("base64");

// Decides in SaveKey between plain text and Base64. Tab is the one character below 0x20 that
// passes, and an empty text passes too.
bool KeptExactlyByXml(const QString& Text) {
    for (qsizetype Index = 0; Index < Text.size(); ++Index) {
        const QChar C = Text[Index];
        if (C.unicode() < 0x20 && C != u'\t') {
            return false;
        }
        // A complete pair is stepped over as a whole, so its second half is not judged alone: D83D
        // DE00 passes, while D83D at the end or a leading DE00 fails.
        if (C.isHighSurrogate() && Index + 1 < Text.size() && Text[Index + 1].isLowSurrogate()) {
            ++Index;
        } else if (C.isSurrogate()) {
            return false;
        }
    }
    return true;
}

// Puts the low byte first whatever the byte order of the machine: "A€" (0041 20AC) becomes 41 00
// AC 20.
QByteArray Utf16Bytes(const QString& Text) {
    QByteArray Bytes;
    Bytes.reserve(Text.size() * 2);
    for (const QChar C : Text) {
        Bytes.append(static_cast<char>(C.unicode() & 0xFF));
        Bytes.append(static_cast<char>(C.unicode() >> 8));
    }
    return Bytes;
}

QString TextFromUtf16Bytes(const QByteArray& Bytes) {
    QString Text;
    Text.reserve(Bytes.size() / 2);
    // The bound drops an odd last byte, so 5 bytes give 2 characters.
    for (qsizetype Index = 0; Index + 1 < Bytes.size(); Index += 2) {
        // The casts to uint8_t matter where char is signed: a low byte AC would otherwise be
        // extended to a negative int and fill the high byte with ones.
        Text.append(QChar(static_cast<char16_t>(static_cast<uint8_t>(Bytes[Index]) |
                                                (static_cast<uint8_t>(Bytes[Index + 1]) << 8))));
    }
    return Text;
}

enum class TValueType { vtDword, vtString, vtBinary };

// Type tells which one of Dword, Text and Bytes counts; the others keep their defaults. The Write
// functions of TKestrelRegistry fill this struct by position, so the order of the fields must not
// change without them.
struct TRegValue {
    QString Name;
    TValueType Type = TValueType::vtString;
    uint32_t Dword = 0;
    QString Text;
    QByteArray Bytes;
};

// Subkeys are held by pointer, so a TRegKey stays at its address while its siblings' vector grows.
// Values lie in the vector itself, so a pointer from FindValue is good only until a value is added
// or removed.
struct TRegKey {
    QString Name;
    std::vector<std::unique_ptr<TRegKey>> SubKeys;
    std::vector<TRegValue> Values;

    TRegKey* FindSubKey(const QString& AName) const {
        for (const auto& Key : SubKeys) {
            if (Key->Name.compare(AName, Qt::CaseInsensitive) == 0) {
                return Key.get();
            }
        }
        return nullptr;
    }
    TRegValue* FindValue(const QString& AName) {
        for (auto& Value : Values) {
            if (Value.Name.compare(AName, Qt::CaseInsensitive) == 0) {
                return &Value;
            }
        }
        return nullptr;
    }
};

QString MachineFileName() {
    // A variable that is set but empty counts as not set.
    const QString Override = qEnvironmentVariable("MYALBATROS_MACHINE_REGISTRY");
    return Override.isEmpty() ? QStringLiteral("/etc/xdg/Norvane/registry.xml") : Override;
}

QString UserFileName() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Norvane/registry.xml");
}

// Empty parts vanish, so "\A\\B\" gives A and B, and both "" and "\" give an empty list.
QStringList SplitKey(const QString& Key) {
    return Key.split(u'\\', Qt::SkipEmptyParts);
}

// A missing attribute reads as "", the same as an empty one.
QString Attribute(const pugi::xml_node& Node, const char* Name) {
    return QString::fromUtf8(Node.attribute(Name).value());
}

void LoadValue(const pugi::xml_node& Node, TRegKey& Key) {
    TRegValue Value;
    Value.Name = Attribute(Node, "Name");
    const QString Type = Attribute(Node, "Type");
    const QString Data = Attribute(Node, "Data");
    if (Type == DwordType) {
        bool Ok = false;
        Value.Type = TValueType::vtDword;
        // Text that is not an unsigned 32-bit decimal, such as "", "-1" or "4294967296", drops the
        // value instead of loading it as 0.
        Value.Dword = Data.toUInt(&Ok);
        if (!Ok) {
            return;
        }
    } else if (Type == BinaryType) {
        Value.Type = TValueType::vtBinary;
        Value.Bytes = KestrelBase64Decode(Data.toLatin1());
    } else if (Type == StringType) {
        // Type is already vtString by default, so only the text has to be set here.
        Value.Text = Attribute(Node, "Encoding") == Base64Encoding
                         ? TextFromUtf16Bytes(KestrelBase64Decode(Data.toLatin1()))
                         : Data;
    } else {
        return;
    }
    // The first of two values whose names differ only in case wins, which keeps names unique
    // within a key as the lookups expect.
    if (Key.FindValue(Value.Name) == nullptr) {
        Key.Values.push_back(std::move(Value));
    }
}

// As deep as the Windows registry allows; deeper keys of a damaged file are left out, which also keeps
// the recursion bounded.
constexpr int MaxKeyDepth = 512;

// Depth is the number of keys above the children being read; the root is read with 0.
void LoadKey(const pugi::xml_node& Node, TRegKey& Key, int Depth) {
    for (const pugi::xml_node Child : Node.children()) {
        if (KestrelXml::NameEquals(Child.name(), "Value")) {
            LoadValue(Child, Key);
        } else if (KestrelXml::NameEquals(Child.name(), "Key")) {
            auto SubKey = std::make_unique<TRegKey>();
            SubKey->Name = Attribute(Child, "Name");
            // With Depth 511 a key of level 512 is still taken, with 512 nothing deeper is. A key
            // without a name could not be reached by a path, as SplitKey yields no empty parts. A
            // repeated key is left out with its contents, not merged into the first.
            if (Depth < MaxKeyDepth && !SubKey->Name.isEmpty() && Key.FindSubKey(SubKey->Name) == nullptr) {
                LoadKey(Child, *SubKey, Depth + 1);
                Key.SubKeys.push_back(std::move(SubKey));
            }
        }
    }
}

// Writes the contents of Key only; the caller writes the element around them, because the root
// becomes "Registry" and has no name, unlike the keys below it.
void SaveKey(TKestrelXmlWriter& Writer, const TRegKey& Key) {
    for (const auto& Value : Key.Values) {
        Writer.BeginElement("Value");
        Writer.AddAttribute("Name", Value.Name);
        switch (Value.Type) {
            case TValueType::vtDword:
                Writer.AddAttribute("Type", DwordType);
                // Dword is unsigned, so 0xFFFFFFFF is written as 4294967295, which LoadValue can
                // read back.
                Writer.AddAttribute("Data", QString::number(Value.Dword));
                break;
            case TValueType::vtString:
                Writer.AddAttribute("Type", StringType);
                if (KeptExactlyByXml(Value.Text)) {
                    Writer.AddAttribute("Data", Value.Text);
                } else {
                    Writer.AddAttribute("Encoding", Base64Encoding);
                    Writer.AddAttribute("Data",
                                        QString::fromLatin1(KestrelBase64Encode(Utf16Bytes(Value.Text))));
                }
                break;
            case TValueType::vtBinary:
                Writer.AddAttribute("Type", BinaryType);
                Writer.AddAttribute("Data", QString::fromLatin1(KestrelBase64Encode(Value.Bytes)));
                break;
        }
        Writer.EndElement();
    }
    for (const auto& SubKey : Key.SubKeys) {
        Writer.BeginElement("Key");
        Writer.AddAttribute("Name", SubKey->Name);
        SaveKey(Writer, *SubKey);
        Writer.EndElement();
    }
}

// What tells a changed file: its size and time of last change.
struct TFileStamp {
    bool Exists = false;
    qint64 Size = 0;
    qint64 Modified = 0;

    static TFileStamp Of(const QString& FileName) {
        const QFileInfo Info(FileName);
        return {Info.exists(), Info.size(), Info.lastModified().toMSecsSinceEpoch()};
    }
    friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

}  // namespace

// FRoot is set by the constructor and is not null afterwards. Each Reload frees the old tree, so
// pointers into it must not be kept across Refresh or Change.
class TKestrelRegistry::TImpl {
public:
    TImpl(TKestrelRegistryRoot ARoot, TKestrelRegistryAccess AAccess)
        : FFileName(ARoot == TKestrelRegistryRoot::rrLocalMachine ? MachineFileName() : UserFileName()),
          FWritable(ARoot == TKestrelRegistryRoot::rrCurrentUser &&
                    AAccess == TKestrelRegistryAccess::raReadWrite) {
        Reload();
    }

    // On failure the key opened before stays open. This also holds when saving a new key throws,
    // as the path is assigned last.
    bool OpenKey(const QString& Key, bool CanCreate) {
        Refresh();
        const QStringList Path = Resolve(Key);
        if (Find(Path) == nullptr) {
            if (!CanCreate || !FWritable) {
                return false;
            }
            Change([&] { Create(Path); });
        }
        // The path keeps the caller's spelling: opening "SOFTWARE" finds a stored "Software", but
        // CurrentPath then returns "SOFTWARE".
        FCurrentPath = Path;
        return true;
    }

    void CloseKey() { FCurrentPath.clear(); }

    bool CreateKey(const QString& Key) {
        Refresh();
        const QStringList Path = Resolve(Key);
        // An existing key counts as success even in a read-only store, and the file is not
        // written. The open key does not change in either case.
        if (Find(Path) != nullptr) {
            return true;
        }
        if (!FWritable) {
            return false;
        }
        Change([&] { Create(Path); });
        return true;
    }

    bool DeleteKey(const QString& Key) {
        Refresh();
        const QStringList Path = Resolve(Key);
        // The root has no parent to be removed from, and Path.last() needs at least one part,
        // hence the test for an empty path.
        if (!FWritable || Path.isEmpty() || Find(Path) == nullptr) {
            return false;
        }
        Change([&] {
            // The parent must exist, since the full path was found just before: for A\B\C it is
            // A\B.
            TRegKey* Parent = Find(Path.mid(0, Path.size() - 1));
            std::erase_if(Parent->SubKeys, [&](const auto& SubKey) {
                return SubKey->Name.compare(Path.last(), Qt::CaseInsensitive) == 0;
            });
        });
        // The open key may have been the deleted one or have lain below it; then the path goes
        // back to the root.
        if (Find(FCurrentPath) == nullptr) {
            FCurrentPath.clear();
        }
        return true;
    }

    bool DeleteValue(const QString& Name) {
        Refresh();
        TRegKey* Key = Find(FCurrentPath);
        if (!FWritable || Key == nullptr || Key->FindValue(Name) == nullptr) {
            return false;
        }
        Change([&] {
            std::erase_if(Find(FCurrentPath)->Values, [&](const TRegValue& Value) {
                return Value.Name.compare(Name, Qt::CaseInsensitive) == 0;
            });
        });
        return true;
    }

    bool KeyExists(const QString& Key) {
        Refresh();
        return Find(Resolve(Key)) != nullptr;
    }

    // Reads work on the copy taken when the key was opened, as a registry handle would.
    TRegValue* Value(const QString& Name) {
        // Looking the path up each time is needed because a later key operation or write may have
        // reloaded the tree. If the open key is gone by then, its values read as missing.
        TRegKey* Key = Find(FCurrentPath);
        return Key == nullptr ? nullptr : Key->FindValue(Name);
    }

    TRegKey* CurrentKey() { return Find(FCurrentPath); }

    QString CurrentPath() const { return FCurrentPath.join(u'\\'); }

    bool Write(TRegValue NewValue) {
        // Save writes the whole tree, so a stale copy would undo what another process has written
        // in the meantime.
        Refresh();
        if (!FWritable || Find(FCurrentPath) == nullptr) {
            return false;
        }
        Change([&] {
            TRegKey* Key = Find(FCurrentPath);
            if (TRegValue* Old = Key->FindValue(NewValue.Name)) {
                // The stored spelling survives an overwrite: writing "COUNT" over "Count" leaves
                // "Count". The type is replaced along with the data.
                NewValue.Name = Old->Name;
                *Old = std::move(NewValue);
            } else {
                Key->Values.push_back(std::move(NewValue));
            }
        });
        return true;
    }

private:
    // With A\B open, "C" gives A\B\C, "\C" gives C, and "" gives A\B itself.
    QStringList Resolve(const QString& Key) const {
        if (Key.startsWith(u'\\')) {
            return SplitKey(Key);
        }
        return FCurrentPath + SplitKey(Key);
    }

    // An empty path finds the root. The walk stops at the first missing part.
    TRegKey* Find(const QStringList& Path) const {
        TRegKey* Key = FRoot.get();
        for (const QString& Part : Path) {
            Key = Key->FindSubKey(Part);
            if (Key == nullptr) {
                return nullptr;
            }
        }
        return Key;
    }

    // Adds only the parts that are missing: "SOFTWARE\New" beside a stored "Software" creates just
    // New inside it.
    void Create(const QStringList& Path) {
        TRegKey* Key = FRoot.get();
        for (const QString& Part : Path) {
            TRegKey* SubKey = Key->FindSubKey(Part);
            if (SubKey == nullptr) {
                Key->SubKeys.push_back(std::make_unique<TRegKey>());
                SubKey = Key->SubKeys.back().get();
                SubKey->Name = Part;
            }
            Key = SubKey;
        }
    }

    // Another process may have written the file since it was read.
    void Refresh() {
        if (!(TFileStamp::Of(FFileName) == FStamp)) {
            Reload();
        }
    }

    // An unreadable or malformed file counts as an empty store.
    void Reload() {
        FRoot = std::make_unique<TRegKey>();
        // The stamp is taken before reading. If the file changes during the read, the next Refresh
        // sees a difference and loads again; a stamp taken afterwards would hide that change.
        FStamp = TFileStamp::Of(FFileName);
        QFile File(FFileName);
        if (!File.open(QIODevice::ReadOnly)) {
            return;
        }
        try {
            const TKestrelXmlDocument Document(File.readAll());
            LoadKey(Document.Root(), *FRoot, 0);
        } catch (const EKestrelException&) {
            // Drops whatever was loaded before the exception, so the store is not left half
            // filled.
            FRoot = std::make_unique<TRegKey>();
        }
    }

    // AChange must look up its keys in the current tree and only alter memory. If saving fails,
    // Reload takes the alteration back, so the tree does not show a change the caller was told had
    // failed.
    template <class TChange>
    void Change(TChange&& AChange) {
        AChange();
        try {
            Save();
        } catch (...) {
            Reload();
            throw;
        }
    }

    void Save() {
        TKestrelXmlWriter Writer;
        Writer.BeginElement("Registry");
        SaveKey(Writer, *FRoot);
        const QByteArray Bytes = Writer.Finish();
        // The folder has to exist before the replacement for the file is set up.
        KestrelCreateFolderOf(FFileName, TKestrelNewFileAccess::nfaPrivate);
        TKestrelFileReplacement Replacement(FFileName, TKestrelNewFileAccess::nfaPrivate);
        Replacement.Write(Bytes);
        Replacement.Commit();
        // Without the new stamp the next Refresh would take this save for a foreign change and
        // reload.
        FStamp = TFileStamp::Of(FFileName);
    }

    QString FFileName;
    bool FWritable;
    std::unique_ptr<TRegKey> FRoot;
    TFileStamp FStamp;
    QStringList FCurrentPath;
};

TKestrelRegistry::TKestrelRegistry(TKestrelRegistryRoot ARoot, TKestrelRegistryAccess AAccess)
    : FImpl(std::make_unique<TImpl>(ARoot, AAccess)) {}

// Defined here because destroying the unique_ptr needs the complete TImpl, which the header only
// declares.
TKestrelRegistry::~TKestrelRegistry() = default;

bool TKestrelRegistry::OpenKey(const QString& Key, bool CanCreate) {
    return FImpl->OpenKey(Key, CanCreate);
}

void TKestrelRegistry::CloseKey() {
    FImpl->CloseKey();
}

bool TKestrelRegistry::CreateKey(const QString& Key) {
    return FImpl->CreateKey(Key);
}

bool TKestrelRegistry::DeleteKey(const QString& Key) {
    return FImpl->DeleteKey(Key);
}

bool TKestrelRegistry::DeleteValue(const QString& Name) {
    return FImpl->DeleteValue(Name);
}

bool TKestrelRegistry::KeyExists(const QString& Key) {
    return FImpl->KeyExists(Key);
}

// Looks at the tree in memory like the reads do, while KeyExists checks the file for changes
// first.
bool TKestrelRegistry::ValueExists(const QString& Name) {
    return FImpl->Value(Name) != nullptr;
}

bool TKestrelRegistry::HasSubKeys() {
    const TRegKey* Key = FImpl->CurrentKey();
    return Key != nullptr && !Key->SubKeys.empty();
}

// Names come in stored order and spelling; the list is empty when the open key no longer exists.
QStringList TKestrelRegistry::GetKeyNames() {
    QStringList Names;
    if (const TRegKey* Key = FImpl->CurrentKey()) {
        for (const auto& SubKey : Key->SubKeys) {
            Names.append(SubKey->Name);
        }
    }
    return Names;
}

QStringList TKestrelRegistry::GetValueNames() {
    QStringList Names;
    if (const TRegKey* Key = FImpl->CurrentKey()) {
        for (const auto& Value : Key->Values) {
            Names.append(Value.Name);
        }
    }
    return Names;
}

QString TKestrelRegistry::CurrentPath() const {
    return FImpl->CurrentPath();
}

// Value is left untouched on failure. Types are not converted, so a string "3" is not read as a
// DWORD.
bool TKestrelRegistry::ReadDword(const QString& Name, uint32_t& Value) {
    const TRegValue* Found = FImpl->Value(Name);
    if (Found == nullptr || Found->Type != TValueType::vtDword) {
        return false;
    }
    Value = Found->Dword;
    return true;
}

// An empty string that is stored still returns true, which tells it from a missing value.
bool TKestrelRegistry::ReadString(const QString& Name, QString& Value) {
    const TRegValue* Found = FImpl->Value(Name);
    if (Found == nullptr || Found->Type != TValueType::vtString) {
        return false;
    }
    Value = Found->Text;
    return true;
}

bool TKestrelRegistry::ReadBinary(const QString& Name, QByteArray& Value) {
    const TRegValue* Found = FImpl->Value(Name);
    if (Found == nullptr || Found->Type != TValueType::vtBinary) {
        return false;
    }
    Value = Found->Bytes;
    return true;
}

bool TKestrelRegistry::WriteDword(const QString& Name, uint32_t Value) {
    return FImpl->Write({Name, TValueType::vtDword, Value, {}, {}});
}

// The 0 and the empty braces fill the fields that vtString does not use. A value of another type
// under the same name becomes a string.
bool TKestrelRegistry::WriteString(const QString& Name, const QString& Value) {
    return FImpl->Write({Name, TValueType::vtString, 0, Value, {}});
}

bool TKestrelRegistry::WriteBinary(const QString& Name, const QByteArray& Value) {
    return FImpl->Write({Name, TValueType::vtBinary, 0, {}, Value});
}
