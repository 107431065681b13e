/*
 * Reads and writes the Windows registry below either the machine's root or the current user's. The
 * public methods forward to an implementation object that holds the root, the one open key and its
 * path; key names are resolved against that path. Reads and enumeration use the open key, or the
 * root when none is open, whereas value writes need a writable open key. Without one they return
 * false, but a write that Windows rejects raises.
 */
#include "KestrelPreferences.h"

#include "KestrelExceptions.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace {

// Splitting and rejoining drops leading, trailing and doubled backslashes. A leading backslash
// makes Key start from the root: with Base "Software\A", "B\" gives "Software\A\B", "\B" gives
// "B", and an empty Key gives Base itself.
QString JoinKey(const QString& Base, const QString& Key) {
    const QString Relative = Key.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
    if (Key.startsWith(u'\\') || Base.isEmpty()) {
        return Relative;
    }
    return Relative.isEmpty() ? Base : Base + u'\\' + Relative;
}

// The pointer refers to S's own buffer, so it is valid only while S lives and stays unchanged. The
// cast relies on wchar_t being 16 bits wide on Windows.
const wchar_t* Wide(const QString& S) {
    return reinterpret_cast<const wchar_t*>(S.utf16());
}

// Raises for a failed write: the caller would otherwise take a lost value for a stored one.
void CheckWrite(LSTATUS Status) {
    if (Status != ERROR_SUCCESS) {
        throw EKestrelWin32Error(static_cast<uint32_t>(Status));
    }
}

}  // namespace

class TKestrelRegistry::TImpl {
public:
    // Machine-wide access is read-only whatever AAccess asks for, so the write paths below act on
    // the current user's root alone.
    TImpl(TKestrelRegistryRoot ARoot, TKestrelRegistryAccess AAccess)
        : FRoot(ARoot == TKestrelRegistryRoot::rrLocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER),
          FMachine(ARoot == TKestrelRegistryRoot::rrLocalMachine),
          FWritable(!FMachine && AAccess == TKestrelRegistryAccess::raReadWrite) {}
    ~TImpl() { CloseKey(); }

    bool OpenKey(const QString& Key, bool CanCreate) {
        // Path is built before CloseKey clears FCurrentPath, and the new handle is obtained before
        // the old one is closed. A failed call therefore leaves the previous key open and current.
        const QString Path = JoinKey(FCurrentPath, Key);
        HKEY Handle = Open(Path, FWritable ? KEY_READ | KEY_WRITE : KEY_READ);
        if (Handle == nullptr && CanCreate && FWritable) {
            Handle = Create(Path);
        }
        if (Handle == nullptr) {
            return false;
        }
        CloseKey();
        FCurrentKey = Handle;
        FCurrentPath = Path;
        return true;
    }

    void CloseKey() {
        if (FCurrentKey != nullptr) {
            RegCloseKey(FCurrentKey);
            FCurrentKey = nullptr;
        }
        FCurrentPath.clear();
    }

    bool CreateKey(const QString& Key) {
        if (!FWritable) {
            return false;
        }
        const HKEY Handle = Create(JoinKey(FCurrentPath, Key));
        if (Handle != nullptr) {
            RegCloseKey(Handle);
        }
        return Handle != nullptr;
    }

    bool DeleteKey(const QString& Key) {
        const QString Path = JoinKey(FCurrentPath, Key);
        // An empty path would mean the root itself, so it is refused before the recursive delete.
        // An empty Key while a key is open resolves to that open key and deletes it with its
        // subkeys.
        return FWritable && !Path.isEmpty() && RegDeleteTreeW(FRoot, Wide(Path)) == ERROR_SUCCESS;
    }

    bool KeyExists(const QString& Key) {
        const HKEY Handle = Open(JoinKey(FCurrentPath, Key), KEY_READ);
        if (Handle != nullptr) {
            RegCloseKey(Handle);
        }
        return Handle != nullptr;
    }

    // The open key, or the root when none is open.
    HKEY Current() const { return FCurrentKey != nullptr ? FCurrentKey : FRoot; }
    const QString& CurrentPath() const { return FCurrentPath; }
    // Tested before each value write or deletion: with no key open, Set would pass a null handle
    // and DeleteValue would act on the root.
    bool Writable() const { return FWritable && FCurrentKey != nullptr; }

    // The value's type and bytes; false when it is missing.
    bool Query(const QString& Name, DWORD& Type, QByteArray& Data) const {
        // The first call asks only for the size, the second fills the buffer. Size goes in as the
        // capacity and comes back as the bytes written, hence the second resize.
        DWORD Size = 0;
        if (RegQueryValueExW(Current(), Wide(Name), nullptr, &Type, nullptr, &Size) != ERROR_SUCCESS) {
            return false;
        }
        Data.resize(Size);
        if (RegQueryValueExW(Current(), Wide(Name), nullptr, &Type, reinterpret_cast<BYTE*>(Data.data()),
                             &Size) != ERROR_SUCCESS) {
            return false;
        }
        Data.resize(Size);
        return true;
    }

    void Set(const QString& Name, DWORD Type, const void* Data, DWORD Size) {
        CheckWrite(RegSetValueExW(FCurrentKey, Wide(Name), 0, Type, static_cast<const BYTE*>(Data), Size));
    }

private:
    // The machine-wide values of a 32-bit installation lie in the 32-bit view.
    HKEY Open(const QString& Path, REGSAM Access) const {
        HKEY Handle = nullptr;
        if (RegOpenKeyExW(FRoot, Wide(Path), 0, Access | KEY_WOW64_64KEY, &Handle) == ERROR_SUCCESS) {
            return Handle;
        }
        // The 32-bit view is a second choice for a whole key, not a merge: a key that opens in the
        // 64-bit view hides its 32-bit twin, even for values it lacks.
        if (FMachine &&
            RegOpenKeyExW(FRoot, Wide(Path), 0, Access | KEY_WOW64_32KEY, &Handle) == ERROR_SUCCESS) {
            return Handle;
        }
        return nullptr;
    }

    HKEY Create(const QString& Path) const {
        HKEY Handle = nullptr;
        if (RegCreateKeyExW(FRoot, Wide(Path), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                            nullptr, &Handle, nullptr) != ERROR_SUCCESS) {
            return nullptr;
        }
        return Handle;
    }

    HKEY FRoot;
    // Must stay declared before FWritable, whose initializer reads it; members are initialized in
    // declaration order.
    bool FMachine;
    bool FWritable;
    HKEY FCurrentKey = nullptr;
    QString FCurrentPath;
};

TKestrelRegistry::TKestrelRegistry(TKestrelRegistryRoot ARoot, TKestrelRegistryAccess AAccess)
    : FImpl(std::make_unique<TImpl>(ARoot, AAccess)) {}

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
    return FImpl->Writable() && RegDeleteValueW(FImpl->Current(), Wide(Name)) == ERROR_SUCCESS;
}

bool TKestrelRegistry::KeyExists(const QString& Key) {
    return FImpl->KeyExists(Key);
}

bool TKestrelRegistry::ValueExists(const QString& Name) {
    return RegQueryValueExW(FImpl->Current(), Wide(Name), nullptr, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS;
}

bool TKestrelRegistry::HasSubKeys() {
    DWORD Count = 0;
    return RegQueryInfoKeyW(FImpl->Current(), nullptr, nullptr, nullptr, &Count, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
           Count > 0;
}

QStringList TKestrelRegistry::GetKeyNames() {
    QStringList Names;
    std::vector<wchar_t> Buffer(256);  // registry key names are at most 255 characters
    for (DWORD Index = 0;; ++Index) {
        // Length goes in as the capacity with the terminator and comes out as the name's length
        // without it, so it is reset on each round. Any error ends the loop, including the
        // ordinary one after the last key.
        DWORD Length = static_cast<DWORD>(Buffer.size());
        if (RegEnumKeyExW(FImpl->Current(), Index, Buffer.data(), &Length, nullptr, nullptr, nullptr,
                          nullptr) != ERROR_SUCCESS) {
            return Names;
        }
        Names.append(QString::fromWCharArray(Buffer.data(), Length));
    }
}

QStringList TKestrelRegistry::GetValueNames() {
    QStringList Names;
    std::vector<wchar_t> Buffer(16384);  // value names are at most 16383 characters
    for (DWORD Index = 0;; ++Index) {
        // Without this reset the capacity offered would be the length of the previous name, and a
        // longer name would end the list early.
        DWORD Length = static_cast<DWORD>(Buffer.size());
        if (RegEnumValueW(FImpl->Current(), Index, Buffer.data(), &Length, nullptr, nullptr, nullptr,
                          nullptr) != ERROR_SUCCESS) {
            return Names;
        }
        Names.append(QString::fromWCharArray(Buffer.data(), Length));
    }
}

QString TKestrelRegistry::CurrentPath() const {
    return FImpl->CurrentPath();
}

bool TKestrelRegistry::ReadDword(const QString& Name, uint32_t& Value) {
    DWORD Type = 0;
    QByteArray Data;
    // Value is left untouched unless the stored type and the size of four bytes both match.
    if (!FImpl->Query(Name, Type, Data) || Type != REG_DWORD || Data.size() != sizeof(uint32_t)) {
        return false;
    }
    std::memcpy(&Value, Data.constData(), sizeof(uint32_t));
    return true;
}

bool TKestrelRegistry::ReadString(const QString& Name, QString& Value) {
    DWORD Type = 0;
    QByteArray Data;
    if (!FImpl->Query(Name, Type, Data) || (Type != REG_SZ && Type != REG_EXPAND_SZ)) {
        return false;
    }
    // The stored terminator is optional and not part of the text.
    QString Text(reinterpret_cast<const QChar*>(Data.constData()), Data.size() / 2);
    // "AB" stored with its terminator is 6 bytes, thus 3 characters, of which one is chopped here.
    // All trailing nulls go, not just one.
    while (!Text.isEmpty() && Text.back() == QChar(u'\0')) {
        Text.chop(1);
    }
    Value = Text;
    return true;
}

bool TKestrelRegistry::ReadBinary(const QString& Name, QByteArray& Value) {
    DWORD Type = 0;
    QByteArray Data;
    if (!FImpl->Query(Name, Type, Data) || Type != REG_BINARY) {
        return false;
    }
    Value = Data;
    return true;
}

bool TKestrelRegistry::WriteDword(const QString& Name, uint32_t Value) {
    if (!FImpl->Writable()) {
        return false;
    }
    FImpl->Set(Name, REG_DWORD, &Value, sizeof(Value));
    return true;
}

bool TKestrelRegistry::WriteString(const QString& Name, const QString& Value) {
    if (!FImpl->Writable()) {
        return false;
    }
    // The size is in bytes and counts the terminator: "AB" gives (2 + 1) * 2 = 6, an empty text 2.
    FImpl->Set(Name, REG_SZ, Value.utf16(), static_cast<DWORD>((Value.size() + 1) * sizeof(char16_t)));
    return true;
}

bool TKestrelRegistry::WriteBinary(const QString& Name, const QByteArray& Value) {
    if (!FImpl->Writable()) {
        return false;
    }
    FImpl->Set(Name, REG_BINARY, Value.constData(), static_cast<DWORD>(Value.size()));
    return true;
}
