#pragma once

#include "KestrelPreferences.h"

#include <QObject>
#include <QString>

#include <memory>

enum TKestrelStorageLocation { cslRegistry, cslXML };
enum TKestrelStorageType { cstSystem, cstUser };

// The preferences store of an application: chooses and owns a back end from its settings and keeps
// every key below the application's path. Each read or write opens its key and closes it again, so
// no key stays open between calls. Without a back end (inactive) reads give the default and writes
// do nothing.
class TKestrelStorage : public QObject {
public:
    explicit TKestrelStorage(QObject* AOwner = nullptr);
    ~TKestrelStorage() override;

    bool Active() const { return FActive; }
    // Deactivating, like any setting changed while active, frees the back end; an XML back end
    // writes its file then, and a failing write raises with the component left without a back end.
    void SetActive(bool Value);
    // The file of the XML back end; empty means StoragePath + ".pref" in the standard folder.
    const QString& CustomXMLFile() const { return FCustomXMLFile; }
    void SetCustomXMLFile(const QString& Value);
    TKestrelStorageLocation Location() const { return FLocation; }
    void SetLocation(TKestrelStorageLocation Value);
    // Leading and trailing "\" and "/" are stripped.
    const QString& StoragePath() const { return FStoragePath; }
    void SetStoragePath(const QString& Value);
    TKestrelStorageType StorageType() const { return FStorageType; }
    void SetStorageType(TKestrelStorageType Value);

    // The back end while active, else none.
    TKestrelAbstractPreferences* Storage() const { return FStorage.get(); }
    const QString& StorageKeyPrefix() const { return FStorageKeyPrefix; }
    // Builds the back end from the settings once they are complete.
    void Loaded();

    // A key that does not exist gives the default and is not created; a value text that does not
    // convert to the kind gives the default as well, so a damaged file cannot stop a window.
    int ReadBinary(const QString& Key, const QString& Name, void* Data, int DataSize);
    bool ReadBoolean(const QString& Key, const QString& Name, bool DefaultValue);
    QChar ReadChar(const QString& Key, const QString& Name, QChar DefaultValue);
    double ReadFloat(const QString& Key, const QString& Name, double DefaultValue);
    int64_t ReadCurrency(const QString& Key, const QString& Name, int64_t DefaultValue);
    int32_t ReadInteger(const QString& Key, const QString& Name, int32_t DefaultValue);
    double ReadDateTime(const QString& Key, const QString& Name, double DefaultValue);
    QString ReadString(const QString& Key, const QString& Name, const QString& DefaultValue);
    TKestrelGuid ReadGuid(const QString& Key, const QString& Name, const TKestrelGuid& DefaultValue);
    TKestrelColor ReadColor(const QString& Key, const QString& Name, TKestrelColor DefaultValue);
    void ReadFont(const QString& Key, const QString& Name, TKestrelFont& AFont);

    // Creates the key; when it cannot be created nothing is written. A write the medium refuses
    // raises EKestrelWin32Error (the registry) or EKestrelFileHandleError (a file).
    void WriteBinary(const QString& Key, const QString& Name, const void* Data, int DataSize);
    void WriteBoolean(const QString& Key, const QString& Name, bool Value);
    void WriteChar(const QString& Key, const QString& Name, QChar Value);
    void WriteFloat(const QString& Key, const QString& Name, double Value);
    void WriteCurrency(const QString& Key, const QString& Name, int64_t Value);
    void WriteInteger(const QString& Key, const QString& Name, int32_t Value);
    void WriteDateTime(const QString& Key, const QString& Name, double Value);
    void WriteString(const QString& Key, const QString& Name, const QString& Value);
    void WriteGuid(const QString& Key, const QString& Name, const TKestrelGuid& Value);
    void WriteColor(const QString& Key, const QString& Name, TKestrelColor Value);
    void WriteFont(const QString& Key, const QString& Name, const TKestrelFont& AFont);

    // A property of AComponent by its Qt property information; "A\B" names the property B of the
    // object held by the QObject-valued property A. Integers, single-byte characters, floats and
    // strings keep their kind; enumerations (Boolean as "True"/"False") and flags are stored by
    // their names, string lists as comma text, variants by their content. Other kinds and unknown
    // properties are skipped. Reading uses the current value as the default.
    void ReadProperty(const QString& Key, const QString& Name, QObject* AComponent,
                      const QString& APropertyPath);
    void WriteProperty(const QString& Key, const QString& Name, QObject* AComponent,
                       const QString& APropertyPath);

private:
    void ChangeSetting();
    void UpdateStorage();
    std::unique_ptr<TKestrelAbstractPreferences> CreateXmlStorage() const;
    template <class T, class TRead>
    T ReadValue(const QString& Key, T DefaultValue, TRead Read);
    template <class TWrite>
    void WriteValue(const QString& Key, TWrite Write);

    bool FActive = false;
    QString FCustomXMLFile;
    TKestrelStorageLocation FLocation = cslRegistry;
    QString FStoragePath = QStringLiteral("Norvane\\MyModule");
    TKestrelStorageType FStorageType = cstUser;
    std::unique_ptr<TKestrelAbstractPreferences> FStorage;
    QString FStorageKeyPrefix;
};

// The folder of the XML preferences: the user's roaming application data folder or the machine's
// common program files folder (on Linux the user's configuration folder or /etc/xdg).
QString KestrelPreferencesFolder(TKestrelStorageType AStorageType);

// The user's folder for files of this machine alone, such as logs: the local application data folder
// (on Linux $XDG_STATE_HOME, else ~/.local/state). On Windows the user's folders are those of the
// variables APPDATA and LOCALAPPDATA when they hold an absolute path, as Windows sets them at logon,
// else the known folders.
QString KestrelUserStateFolder();
