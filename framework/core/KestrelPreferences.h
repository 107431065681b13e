#pragma once

#include "KestrelGraphics.h"
#include "KestrelGuid.h"
#include "KestrelXmlDocument.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

// A hierarchical store of keys and named typed values. A key argument is a key path whose parts
// are separated by "\"; a name argument names a value of the open key. Reads return DefaultValue
// when the value is missing.
class TKestrelAbstractPreferences {
public:
    TKestrelAbstractPreferences() = default;
    virtual ~TKestrelAbstractPreferences() = default;
    TKestrelAbstractPreferences(const TKestrelAbstractPreferences&) = delete;
    TKestrelAbstractPreferences& operator=(const TKestrelAbstractPreferences&) = delete;

    // Writes pending changes to the medium.
    virtual void FlushBuffer() {}
    virtual void CloseKey() = 0;
    virtual bool CreateKey(const QString& Key) = 0;
    virtual bool DeleteKey(const QString& Key) = 0;
    virtual bool DeleteValue(const QString& Name) = 0;
    virtual bool OpenKey(const QString& Key, bool CanCreate) = 0;
    virtual bool HasSubKeys() = 0;
    virtual bool KeyExists(const QString& Key) = 0;
    virtual bool ValueExists(const QString& Name) = 0;
    virtual void GetKeyNames(QStringList& Strings) = 0;
    virtual void GetValueNames(QStringList& Strings) = 0;

    // Copies at most DataSize bytes into Data and returns how many it copied.
    virtual int ReadBinary(const QString& Name, void* Data, int DataSize) = 0;
    virtual bool ReadBoolean(const QString& Name, bool DefaultValue) = 0;
    virtual QChar ReadChar(const QString& Name, QChar DefaultValue) = 0;
    virtual double ReadFloat(const QString& Name, double DefaultValue) = 0;
    // A Currency is the amount times 10000.
    virtual int64_t ReadCurrency(const QString& Name, int64_t DefaultValue) = 0;
    virtual int32_t ReadInteger(const QString& Name, int32_t DefaultValue) = 0;
    virtual double ReadDateTime(const QString& Name, double DefaultValue) = 0;
    virtual QString ReadString(const QString& Name, const QString& DefaultValue) = 0;
    virtual TKestrelGuid ReadGuid(const QString& Name, const TKestrelGuid& DefaultValue) = 0;
    virtual TKestrelColor ReadColor(const QString& Name, TKestrelColor DefaultValue);
    // Changes only the attributes the stored font text names; a missing value changes nothing.
    virtual void ReadFont(const QString& Name, TKestrelFont& AFont);

    virtual void WriteBinary(const QString& Name, const void* Data, int DataSize) = 0;
    virtual void WriteBoolean(const QString& Name, bool Value) = 0;
    virtual void WriteChar(const QString& Name, QChar Value) = 0;
    virtual void WriteFloat(const QString& Name, double Value) = 0;
    virtual void WriteCurrency(const QString& Name, int64_t Value) = 0;
    virtual void WriteInteger(const QString& Name, int32_t Value) = 0;
    virtual void WriteDateTime(const QString& Name, double Value) = 0;
    virtual void WriteString(const QString& Name, const QString& Value) = 0;
    virtual void WriteGuid(const QString& Name, const TKestrelGuid& Value) = 0;
    virtual void WriteColor(const QString& Name, TKestrelColor Value);
    virtual void WriteFont(const QString& Name, const TKestrelFont& AFont);
};

// ---------------------------------------------------------------------------------------------------------
// The system registry.

enum class TKestrelRegistryRoot { rrCurrentUser, rrLocalMachine };
enum class TKestrelRegistryAccess { raRead, raReadWrite };

// Access to one registry root, with one open key at a time. On Windows this is the registry itself
// (the machine-wide root read-only, first in the 64-bit view, then in the 32-bit one). Elsewhere a
// typed XML file stands in for it with the same semantics: keys and value names ignore case, values
// are DWORD, string or binary. The per-user file is "Norvane/registry.xml" in the user's
// configuration folder, the machine-wide one "/etc/xdg/Norvane/registry.xml" (the environment
// variable MYALBATROS_MACHINE_REGISTRY names another) and is never written. Each write goes to the
// file at once through a safe replacement; a file that cannot be read counts as empty.
class TKestrelRegistry {
public:
    TKestrelRegistry(TKestrelRegistryRoot ARoot, TKestrelRegistryAccess AAccess);
    ~TKestrelRegistry();
    TKestrelRegistry(const TKestrelRegistry&) = delete;
    TKestrelRegistry& operator=(const TKestrelRegistry&) = delete;

    // A key starting with "\" is taken from the root, any other from the open key.
    bool OpenKey(const QString& Key, bool CanCreate);
    void CloseKey();
    bool CreateKey(const QString& Key);
    // Removes the key with everything below it.
    bool DeleteKey(const QString& Key);
    bool DeleteValue(const QString& Name);
    bool KeyExists(const QString& Key);
    bool ValueExists(const QString& Name);
    bool HasSubKeys();
    QStringList GetKeyNames();
    QStringList GetValueNames();
    // The open key's path below the root, without a leading "\".
    QString CurrentPath() const;

    // False when the value is missing or of another type.
    bool ReadDword(const QString& Name, uint32_t& Value);
    bool ReadString(const QString& Name, QString& Value);
    bool ReadBinary(const QString& Name, QByteArray& Value);
    // False when no key is open or the store is read-only; a write the system refuses raises
    // EKestrelWin32Error (EKestrelFileHandleError for the stand-in file).
    bool WriteDword(const QString& Name, uint32_t Value);
    bool WriteString(const QString& Name, const QString& Value);
    bool WriteBinary(const QString& Name, const QByteArray& Value);

private:
    class TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// A machine-wide string value set by the installation (read-only); "" when it or its key is missing.
QString KestrelReadMachineString(const QString& Key, const QString& Name);

// The registry back end. Boolean, Integer and Color are DWORDs, String, Char, Guid and Font
// strings, Float, Currency and DateTime 8-byte binaries; a value of another type reads as the
// default, except that String reads a missing value under an open key as "".
class TKestrelRegistryPreferences : public TKestrelAbstractPreferences {
public:
    TKestrelRegistryPreferences(TKestrelRegistryRoot ARoot, TKestrelRegistryAccess AAccess);

    QString CurrentKey() const { return FRegistry.CurrentPath(); }

    void CloseKey() override;
    bool CreateKey(const QString& Key) override;
    bool DeleteKey(const QString& Key) override;
    bool DeleteValue(const QString& Name) override;
    bool OpenKey(const QString& Key, bool CanCreate) override;
    bool HasSubKeys() override;
    bool KeyExists(const QString& Key) override;
    bool ValueExists(const QString& Name) override;
    void GetKeyNames(QStringList& Strings) override;
    void GetValueNames(QStringList& Strings) override;

    int ReadBinary(const QString& Name, void* Data, int DataSize) override;
    bool ReadBoolean(const QString& Name, bool DefaultValue) override;
    QChar ReadChar(const QString& Name, QChar DefaultValue) override;
    double ReadFloat(const QString& Name, double DefaultValue) override;
    int64_t ReadCurrency(const QString& Name, int64_t DefaultValue) override;
    int32_t ReadInteger(const QString& Name, int32_t DefaultValue) override;
    double ReadDateTime(const QString& Name, double DefaultValue) override;
    QString ReadString(const QString& Name, const QString& DefaultValue) override;
    TKestrelGuid ReadGuid(const QString& Name, const TKestrelGuid& DefaultValue) override;

    void WriteBinary(const QString& Name, const void* Data, int DataSize) override;
    void WriteBoolean(const QString& Name, bool Value) override;
    void WriteChar(const QString& Name, QChar Value) override;
    void WriteFloat(const QString& Name, double Value) override;
    void WriteCurrency(const QString& Name, int64_t Value) override;
    void WriteInteger(const QString& Name, int32_t Value) override;
    void WriteDateTime(const QString& Name, double Value) override;
    void WriteString(const QString& Name, const QString& Value) override;
    void WriteGuid(const QString& Name, const TKestrelGuid& Value) override;

private:
    template <class T>
    T ReadEightBytes(const QString& Name, T DefaultValue);
    template <class T>
    void WriteEightBytes(const QString& Name, T Value);

    TKestrelRegistry FRegistry;
};

// ---------------------------------------------------------------------------------------------------------
// An XML file: the root element "Preferences", a key is an element (A\B is B inside A), a value an
// element "Entry" with the attributes "Name" and "Value"; binary values keep their Base64 text as the
// entry's content. Key and value names ignore case; a line break in a value text reads as CR LF. The whole
// document is kept in memory and written in FlushBuffer (and on destruction) through a safe replacement of
// the file.
class TKestrelXMLPreferences : public TKestrelAbstractPreferences {
public:
    // Loads the file unless NewFile is set or the file does not exist. A file that is not well
    // formed, or has keys nested deeper than 512 levels, raises EKestrelXmlParseError.
    TKestrelXMLPreferences(const QString& AFileName, bool NewFile);
    // Flushes; a failing flush is swallowed, a destructor must not throw.
    ~TKestrelXMLPreferences() override;

    const QString& CurrentKey() const { return FCurrentKey; }
    const QString& FileName() const { return FFileName; }
    // The document as it would be saved.
    QByteArray AsBytes() const;

    void FlushBuffer() override;
    void CloseKey() override;
    bool CreateKey(const QString& Key) override;
    bool DeleteKey(const QString& Key) override;
    bool DeleteValue(const QString& Name) override;
    bool OpenKey(const QString& Key, bool CanCreate) override;
    bool HasSubKeys() override;
    bool KeyExists(const QString& Key) override;
    bool ValueExists(const QString& Name) override;
    void GetKeyNames(QStringList& Strings) override;
    void GetValueNames(QStringList& Strings) override;

    int ReadBinary(const QString& Name, void* Data, int DataSize) override;
    bool ReadBoolean(const QString& Name, bool DefaultValue) override;
    QChar ReadChar(const QString& Name, QChar DefaultValue) override;
    double ReadFloat(const QString& Name, double DefaultValue) override;
    int64_t ReadCurrency(const QString& Name, int64_t DefaultValue) override;
    int32_t ReadInteger(const QString& Name, int32_t DefaultValue) override;
    double ReadDateTime(const QString& Name, double DefaultValue) override;
    QString ReadString(const QString& Name, const QString& DefaultValue) override;
    TKestrelGuid ReadGuid(const QString& Name, const TKestrelGuid& DefaultValue) override;

    void WriteBinary(const QString& Name, const void* Data, int DataSize) override;
    void WriteBoolean(const QString& Name, bool Value) override;
    void WriteChar(const QString& Name, QChar Value) override;
    void WriteFloat(const QString& Name, double Value) override;
    void WriteCurrency(const QString& Name, int64_t Value) override;
    void WriteInteger(const QString& Name, int32_t Value) override;
    void WriteDateTime(const QString& Name, double Value) override;
    void WriteString(const QString& Name, const QString& Value) override;
    void WriteGuid(const QString& Name, const TKestrelGuid& Value) override;

private:
    pugi::xml_node FindKey(const QString& Key, bool CanCreate);
    pugi::xml_node FindEntry(const QString& Name) const;
    pugi::xml_node FindOrCreateEntry(const QString& Name);
    // The text of the "Value" attribute, or DefaultValue.
    QString ReadText(const QString& Name, const QString& DefaultValue) const;
    void WriteText(const QString& Name, const QString& Value);

    QString FCurrentKey;
    pugi::xml_node FCurrentNode;
    QString FFileName;
    bool FModified = false;
    std::unique_ptr<TKestrelXmlDocument> FXMLDocument;
};
