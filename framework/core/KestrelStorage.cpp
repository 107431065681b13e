/*
 * Keeps typed values under a key and a name in a back end chosen by settings, the registry or an
 * XML file, and passes component properties to and from it. UpdateStorage opens the back end and
 * sets the key prefix; the settings lead there while the component is active. Typed reads and
 * writes go through ReadValue and WriteValue, which open the key, run one back-end call and close
 * the key. ReadProperty and WriteProperty resolve a path with Qt's property system, and
 * TPropertyTransfer turns the value into those typed calls. Without an open back end, reads give
 * the default and writes do nothing.
 */
#include "KestrelStorage.h"

#include "KestrelDateTime.h"
#include "KestrelFileReplace.h"
#include "KestrelStrUtils.h"
#include "KestrelTextForms.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QStringList>
#include <QVariant>

#include <optional>

// Opens nothing: a back end comes into being in UpdateStorage, reached through SetActive, Loaded
// or a changed setting.
TKestrelStorage::TKestrelStorage(QObject* AOwner) : QObject(AOwner) {}

// The XML back end writes its pending changes as it is freed.
TKestrelStorage::~TKestrelStorage() = default;

void TKestrelStorage::SetActive(bool Value) {
    if (FActive != Value) {
        FActive = Value;
        // Calls UpdateStorage directly, as ChangeSetting does nothing once FActive is false and
        // the back end would stay open after deactivation.
        UpdateStorage();
    }
}

void TKestrelStorage::SetCustomXMLFile(const QString& Value) {
    if (FCustomXMLFile != Value) {
        FCustomXMLFile = Value;
        ChangeSetting();
    }
}

void TKestrelStorage::SetLocation(TKestrelStorageLocation Value) {
    if (FLocation != Value) {
        FLocation = Value;
        ChangeSetting();
    }
}

void TKestrelStorage::SetStoragePath(const QString& Value) {
    // Compared after trimming, so a path that differs only in slashes at its ends does not reopen
    // the store. UpdateStorage and CreateXmlStorage add the separators they need themselves.
    const QString Path = TrimChars(Value, QStringLiteral("\\/"));
    if (FStoragePath != Path) {
        FStoragePath = Path;
        ChangeSetting();
    }
}

void TKestrelStorage::SetStorageType(TKestrelStorageType Value) {
    if (FStorageType != Value) {
        FStorageType = Value;
        ChangeSetting();
    }
}

// Reopens the store even if SetActive has already opened one; the earlier back end is flushed
// first.
void TKestrelStorage::Loaded() {
    UpdateStorage();
}

// While inactive, a setting is just remembered and takes effect on the next SetActive(true). While
// active, a change of location followed by a change of path opens a store twice, so several
// settings are better changed while inactive.
void TKestrelStorage::ChangeSetting() {
    if (FActive) {
        UpdateStorage();
    }
}

// A flush that fails raises after the old back end is gone, leaving the component without one.
void TKestrelStorage::UpdateStorage() {
    // Old is flushed and freed at the end of this statement, before a new back end is made. That
    // order matters when both use the same XML file: the new one must load what the old one still
    // had pending.
    if (auto Old = std::move(FStorage)) {
        Old->FlushBuffer();
    }
    FStorageKeyPrefix.clear();
    if (!FActive) {
        return;
    }
    if (FLocation == cslRegistry) {
        const auto Root = FStorageType == cstUser ? TKestrelRegistryRoot::rrCurrentUser
                                                  : TKestrelRegistryRoot::rrLocalMachine;
        FStorage = std::make_unique<TKestrelRegistryPreferences>(Root, TKestrelRegistryAccess::raReadWrite);
        // With the storage path "Tools\App", the key "Main" is opened as
        // "Software\Tools\App\Main". For XML the prefix stays empty, because there the path is
        // already part of the file name.
        FStorageKeyPrefix = QStringLiteral("Software\\") + FStoragePath + u'\\';
    } else {
        FStorage = CreateXmlStorage();
    }
}

// A file that is not well formed gives an empty store; it is replaced only when something is written.
std::unique_ptr<TKestrelAbstractPreferences> TKestrelStorage::CreateXmlStorage() const {
    // A custom file name is used as it stands: the storage type and storage path then have no say
    // in which file is opened, and no folder is created for it.
    QString FileName = FCustomXMLFile;
    if (FileName.isEmpty()) {
        // The storage path "Tools\App" gives "Tools/App.pref" below the preferences folder of the
        // storage type. The path is copied first because replace changes the string it is called
        // on.
        FileName = KestrelPreferencesFolder(FStorageType) + u'/' +
                   QString(FStoragePath).replace(u'\\', u'/') + QStringLiteral(".pref");
        // The storage path may add folder levels of its own, as "Tools" does in "Tools\App", so
        // the folder is seen to before the file is used.
        KestrelCreateFolderOf(FileName, TKestrelNewFileAccess::nfaPrivate);
    }
    try {
        // Only a parse error leads to the empty store below. Any other exception passes on to the
        // caller of UpdateStorage, with FStorage still empty.
        return std::make_unique<TKestrelXMLPreferences>(FileName, false);
    } catch (const EKestrelXmlParseError&) {
        return std::make_unique<TKestrelXMLPreferences>(FileName, true);
    }
}

// Runs Read with the key opened below the prefix. DefaultValue is the result when there is no back
// end, when the key does not open and when Read raises EConvertError; other exceptions reach the
// caller.
template <class T, class TRead>
T TKestrelStorage::ReadValue(const QString& Key, T DefaultValue, TRead Read) {
    if (!FStorage || !FStorage->OpenKey(FStorageKeyPrefix + Key, false)) {
        return DefaultValue;
    }
    T Value = DefaultValue;
    try {
        Value = Read(*FStorage);
    } catch (const EConvertError&) {
        Value = DefaultValue;
    }
    FStorage->CloseKey();
    return Value;
}

// Runs Write with the key opened below the prefix. When there is no back end or the key does not
// open, the value is dropped without an error, so callers need not check whether the component is
// active.
template <class TWrite>
void TKestrelStorage::WriteValue(const QString& Key, TWrite Write) {
    if (!FStorage || !FStorage->OpenKey(FStorageKeyPrefix + Key, true)) {
        return;
    }
    // Closes the key on leaving the method, also when Write raises, so that the next call does not
    // start with this key still open.
    struct TCloser {
        TKestrelAbstractPreferences& Storage;
        ~TCloser() { Storage.CloseKey(); }
    } Closer{*FStorage};
    Write(*FStorage);
}

// The result is 0 when there is no back end or the key does not open, and Data is then left
// untouched.
int TKestrelStorage::ReadBinary(const QString& Key, const QString& Name, void* Data, int DataSize) {
    return ReadValue(Key, 0,
                     [&](TKestrelAbstractPreferences& S) { return S.ReadBinary(Name, Data, DataSize); });
}

// The default is handed over twice, here and in the typed reads below: ReadValue uses it when the
// key cannot be opened or the conversion fails, and the back end gets it for its own lookup by
// name.
bool TKestrelStorage::ReadBoolean(const QString& Key, const QString& Name, bool DefaultValue) {
    return ReadValue(Key, DefaultValue,
                     [&](TKestrelAbstractPreferences& S) { return S.ReadBoolean(Name, DefaultValue); });
}

QChar TKestrelStorage::ReadChar(const QString& Key, const QString& Name, QChar DefaultValue) {
    return ReadValue(Key, DefaultValue,
                     [&](TKestrelAbstractPreferences& S) { return S.ReadChar(Name, DefaultValue); });
}

double TKestrelStorage::ReadFloat(const QString& Key, const QString& Name, double DefaultValue) {
    return ReadValue(Key, DefaultValue,
                     [&](TKestrelAbstractPreferences& S) { return S.ReadFloat(Name, DefaultValue); });
}

int64_t TKestrelStorage::ReadCurrency(const QString& Key, const QString& Name, int64_t DefaultValue) {
    return ReadValue(Key, DefaultValue,
                     [&](TKestrelAbstractPreferences& S) { return S.ReadCurrency(Name, DefaultValue); });
}

int32_t TKestrelStorage::ReadInteger(const QString& Key, const QString& Name, int32_t DefaultValue) {
    return ReadValue(Key, DefaultValue,
                     [&](TKestrelAbstractPreferences& S) { return S.ReadInteger(Name, DefaultValue); });
}

double TKestrelStorage::ReadDateTime(const QString& Key, const QString& Name, double DefaultValue) {
    return ReadValue(Key, DefaultValue,
                     [&](TKestrelAbstractPreferences& S) { return S.ReadDateTime(Name, DefaultValue); });
}

QString TKestrelStorage::ReadString(const QString& Key, const QString& Name, const QString& DefaultValue) {
    return ReadValue(Key, DefaultValue,
                     [&](TKestrelAbstractPreferences& S) { return S.ReadString(Name, DefaultValue); });
}

TKestrelGuid TKestrelStorage::ReadGuid(const QString& Key, const QString& Name,
                                       const TKestrelGuid& DefaultValue) {
    return ReadValue(Key, DefaultValue,
                     [&](TKestrelAbstractPreferences& S) { return S.ReadGuid(Name, DefaultValue); });
}

TKestrelColor TKestrelStorage::ReadColor(const QString& Key, const QString& Name,
                                         TKestrelColor DefaultValue) {
    return ReadValue(Key, DefaultValue,
                     [&](TKestrelAbstractPreferences& S) { return S.ReadColor(Name, DefaultValue); });
}

void TKestrelStorage::ReadFont(const QString& Key, const QString& Name, TKestrelFont& AFont) {
    AFont = ReadValue(Key, AFont, [&](TKestrelAbstractPreferences& S) {
        // The back end fills a copy, so a conversion error part of the way through leaves AFont as
        // it was instead of half replaced.
        TKestrelFont Font = AFont;
        S.ReadFont(Name, Font);
        return Font;
    });
}

void TKestrelStorage::WriteBinary(const QString& Key, const QString& Name, const void* Data, int DataSize) {
    WriteValue(Key, [&](TKestrelAbstractPreferences& S) { S.WriteBinary(Name, Data, DataSize); });
}

void TKestrelStorage::WriteBoolean(const QString& Key, const QString& Name, bool Value) {
    WriteValue(Key, [&](TKestrelAbstractPreferences& S) { S.WriteBoolean(Name, Value); });
}

void TKestrelStorage::WriteChar(const QString& Key, const QString& Name, QChar Value) {
    WriteValue(Key, [&](TKestrelAbstractPreferences& S) { S.WriteChar(Name, Value); });
}

void TKestrelStorage::WriteFloat(const QString& Key, const QString& Name, double Value) {
    WriteValue(Key, [&](TKestrelAbstractPreferences& S) { S.WriteFloat(Name, Value); });
}

void TKestrelStorage::WriteCurrency(const QString& Key, const QString& Name, int64_t Value) {
    WriteValue(Key, [&](TKestrelAbstractPreferences& S) { S.WriteCurrency(Name, Value); });
}

void TKestrelStorage::WriteInteger(const QString& Key, const QString& Name, int32_t Value) {
    WriteValue(Key, [&](TKestrelAbstractPreferences& S) { S.WriteInteger(Name, Value); });
}

void TKestrelStorage::WriteDateTime(const QString& Key, const QString& Name, double Value) {
    WriteValue(Key, [&](TKestrelAbstractPreferences& S) { S.WriteDateTime(Name, Value); });
}

void TKestrelStorage::WriteString(const QString& Key, const QString& Name, const QString& Value) {
    WriteValue(Key, [&](TKestrelAbstractPreferences& S) { S.WriteString(Name, Value); });
}

void TKestrelStorage::WriteGuid(const QString& Key, const QString& Name, const TKestrelGuid& Value) {
    WriteValue(Key, [&](TKestrelAbstractPreferences& S) { S.WriteGuid(Name, Value); });
}

void TKestrelStorage::WriteColor(const QString& Key, const QString& Name, TKestrelColor Value) {
    WriteValue(Key, [&](TKestrelAbstractPreferences& S) { S.WriteColor(Name, Value); });
}

void TKestrelStorage::WriteFont(const QString& Key, const QString& Name, const TKestrelFont& AFont) {
    WriteValue(Key, [&](TKestrelAbstractPreferences& S) { S.WriteFont(Name, AFont); });
}

// ---------------------------------------------------------------------------------------------------------
// Component properties

namespace {

// How a property's value travels through the store. A property of kind pkSkipped is neither read
// nor written.
enum class TPropertyKind {
    pkSkipped,
    pkInteger,
    pkChar,
    pkEnumeration,
    pkBoolean,
    pkFloat,
    pkSet,
    pkStringList,
    pkVariant,
    pkString
};

// Picks the kind from the property's declared type. Types without a case, such as 64-bit integers
// or a plain QDateTime, are skipped; a date is stored only as the content of a QVariant property.
TPropertyKind KindOf(const QMetaProperty& Property) {
    // Must come before the enumeration test: Qt reports a flag property as an enumeration too, and
    // a combination of flags has to be stored as a list of names, not as one.
    if (Property.isFlagType()) {
        return TPropertyKind::pkSet;
    }
    if (Property.isEnumType()) {
        return TPropertyKind::pkEnumeration;
    }
    switch (Property.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return TPropertyKind::pkInteger;
        case QMetaType::Char:
            return TPropertyKind::pkChar;
        case QMetaType::Bool:
            return TPropertyKind::pkBoolean;
        case QMetaType::Double:
        case QMetaType::Float:
            return TPropertyKind::pkFloat;
        case QMetaType::QStringList:
            return TPropertyKind::pkStringList;
        case QMetaType::QVariant:
            return TPropertyKind::pkVariant;
        case QMetaType::QString:
            return TPropertyKind::pkString;
        default:
            return TPropertyKind::pkSkipped;
    }
}

// Property names are matched without regard to case, as link paths are written by hand.
std::optional<QMetaProperty> FindProperty(const QObject* Instance, const QString& Name) {
    const QMetaObject* Meta = Instance->metaObject();
    // The properties include inherited ones, base class first, so of two names that differ only in
    // case the ancestor's is taken.
    for (int Index = 0; Index < Meta->propertyCount(); ++Index) {
        const QMetaProperty Property = Meta->property(Index);
        if (QString::fromLatin1(Property.name()).compare(Name, Qt::CaseInsensitive) == 0) {
            return Property;
        }
    }
    return std::nullopt;
}

// Follows "A\B\C" through QObject-valued properties to the object that has C; the last part is left in
// Name. None when a part on the way names no object.
QObject* ResolvePath(QObject* Instance, const QString& Path, QString& Name) {
    // "Font\Size" splits into "Font" and "Size": Name becomes "Size" and the loop follows "Font".
    // A path without "\" leaves no parts, and Instance itself is returned. Even an empty path
    // gives one part, so takeLast has something to take; its empty name then matches no property.
    QStringList Parts = Path.split(u'\\');
    Name = Parts.takeLast();
    for (const QString& Part : Parts) {
        const std::optional<QMetaProperty> Property = FindProperty(Instance, Part);
        // The type is checked before the value is read, so a text or number in the middle of a
        // path ends the search instead of being cast to an object.
        if (!Property || !Property->metaType().flags().testFlag(QMetaType::PointerToQObject)) {
            return nullptr;
        }
        Instance = qvariant_cast<QObject*>(Property->read(Instance));
        if (Instance == nullptr) {
            return nullptr;
        }
    }
    return Instance;
}

int EnumValue(const QVariant& Value) {
    return Value.toInt();
}

// A value that has no key gives an empty text, which EnumFromText in turn matches to no key.
QString EnumText(const QMetaEnum& Enum, const QVariant& Value) {
    return QString::fromLatin1(Enum.valueToKey(EnumValue(Value)));
}

// Spaces around the name and its case do not matter. SetFromText uses this for the single names
// too, so "A, B" is read like "A,B".
std::optional<int> EnumFromText(const QMetaEnum& Enum, const QString& Text) {
    for (int Index = 0; Index < Enum.keyCount(); ++Index) {
        if (QString::fromLatin1(Enum.key(Index)).compare(Text.trimmed(), Qt::CaseInsensitive) == 0) {
            return Enum.value(Index);
        }
    }
    return std::nullopt;
}

// Lists the keys whose bits are all present, in declaration order. With A = 1, B = 2 and AB = 3,
// the value 3 gives "A,B,AB", which SetFromText joins back to 3. Bits that belong to no key do not
// appear in the text.
QString SetText(const QMetaEnum& Enum, const QVariant& Value) {
    QStringList Names;
    const int Bits = EnumValue(Value);
    for (int Index = 0; Index < Enum.keyCount(); ++Index) {
        const int Member = Enum.value(Index);
        // A key with the value 0 would pass the bit test for every value, so it is left out; the
        // empty set gives an empty text.
        if (Member != 0 && (Bits & Member) == Member) {
            Names.append(QString::fromLatin1(Enum.key(Index)));
        }
    }
    return Names.join(u',');
}

// An empty text is the empty set, 0. One unknown name rejects the whole text, so a set is not
// restored in part: with A = 1 and B = 2, "A,B" gives 3, but "A,X" gives none.
std::optional<int> SetFromText(const QMetaEnum& Enum, const QString& Text) {
    int Bits = 0;
    for (const QString& Name : Text.split(u',', Qt::SkipEmptyParts)) {
        const std::optional<int> Member = EnumFromText(Enum, Name);
        if (!Member) {
            return std::nullopt;
        }
        Bits |= *Member;
    }
    return Bits;
}

// The texts written for Boolean properties; reading them back ignores case and surrounding spaces.
const QString TrueText = QStringLiteral("True");
const QString FalseText = QStringLiteral("False");

// Other texts, "1" or "yes" for example, give none, and the property then keeps its value.
std::optional<bool> BooleanFromText(const QString& Text) {
    if (Text.trimmed().compare(TrueText, Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (Text.trimmed().compare(FalseText, Qt::CaseInsensitive) == 0) {
        return false;
    }
    return std::nullopt;
}

// Date-times as the framework stores them: days since 30 December 1899.
double DateTimeValue(const QDateTime& Value) {
    const QDate Date = Value.date();
    const QTime Time = Value.time();
    double Result = 0;
    KestrelTryEncodeDateTime(
        {Date.year(), Date.month(), Date.day(), Time.hour(), Time.minute(), Time.second(), Time.msec()},
        Result);
    return Result;
}

// A number that cannot be decoded gives an invalid QDateTime.
QDateTime DateTimeFromValue(double Value) {
    TKestrelDateTimeParts Parts;
    if (!KestrelTryDecodeDateTime(Value, Parts)) {
        return {};
    }
    return QDateTime(QDate(Parts.Year, Parts.Month, Parts.Day),
                     QTime(Parts.Hour, Parts.Minute, Parts.Second, Parts.Millisecond));
}

// Decides which variant contents are stored as an integer; Boolean content counts as one here,
// unlike a Boolean property, which is stored as text.
bool IsOrdinal(const QVariant& Value) {
    switch (Value.metaType().id()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return true;
        default:
            return false;
    }
}

// A QDate is stored as the start of its day, since toDateTime supplies the time. ReadVariant puts
// a QDateTime back in both cases.
bool IsDate(const QVariant& Value) {
    return Value.metaType().id() == QMetaType::QDateTime || Value.metaType().id() == QMetaType::QDate;
}

// One property's value passed through the store as its kind's value; the same code serves reading
// (Read set) and writing.
class TPropertyTransfer {
public:
    TPropertyTransfer(TKestrelStorage& AStorage, const QString& AKey, const QString& AName,
                      QObject* AInstance, const QMetaProperty& AProperty)
        : FStorage(AStorage), FKey(AKey), FName(AName), FInstance(AInstance), FProperty(AProperty) {}

    void Read() {
        // A read-only property can be stored by Write but not restored, so the store is not even
        // asked.
        if (!FProperty.isWritable()) {
            return;
        }
        // The value held now serves as the default. When the store has none, an integer or a text
        // is thus set to what it already was, not to zero or empty; the property's setter still
        // runs.
        const QVariant Current = FProperty.read(FInstance);
        switch (KindOf(FProperty)) {
            case TPropertyKind::pkInteger:
                Set(FStorage.ReadInteger(FKey, FName, Current.toInt()));
                break;
            case TPropertyKind::pkChar:
                // The property is an 8-bit char while the store works with QChar; Latin-1 maps the
                // codes 0 to 255 one to one.
                SetChar(FStorage.ReadChar(FKey, FName, QChar::fromLatin1(Current.value<char>())));
                break;
            case TPropertyKind::pkEnumeration:
                SetFromText(EnumFromText(FProperty.enumerator(),
                                         ReadText(EnumText(FProperty.enumerator(), Current))));
                break;
            case TPropertyKind::pkBoolean:
                SetFromText(BooleanFromText(ReadText(Current.toBool() ? TrueText : FalseText)));
                break;
            case TPropertyKind::pkFloat:
                Set(FStorage.ReadFloat(FKey, FName, Current.toDouble()));
                break;
            case TPropertyKind::pkSet:
                // The leading :: is needed: inside the class, the member SetFromText hides the
                // free function. The free function parses the names, and the member sets the
                // property if that succeeded.
                SetFromText(::SetFromText(FProperty.enumerator(),
                                          ReadText(SetText(FProperty.enumerator(), Current))));
                break;
            case TPropertyKind::pkStringList:
                // The whole list is kept as one text value, and its own delimited form serves as
                // the default.
                Set(KestrelTextForms::DelimitedTextToStrings(
                    ReadText(KestrelTextForms::StringsToDelimitedText(Current.toStringList()))));
                break;
            case TPropertyKind::pkVariant:
                ReadVariant(Current);
                break;
            case TPropertyKind::pkString:
                Set(ReadText(Current.toString()));
                break;
            case TPropertyKind::pkSkipped:
                break;
        }
    }

    void Write() {
        const QVariant Current = FProperty.read(FInstance);
        switch (KindOf(FProperty)) {
            case TPropertyKind::pkInteger:
                FStorage.WriteInteger(FKey, FName, Current.toInt());
                break;
            case TPropertyKind::pkChar:
                FStorage.WriteChar(FKey, FName, QChar::fromLatin1(Current.value<char>()));
                break;
            case TPropertyKind::pkEnumeration:
                WriteText(EnumText(FProperty.enumerator(), Current));
                break;
            case TPropertyKind::pkBoolean:
                WriteText(Current.toBool() ? TrueText : FalseText);
                break;
            case TPropertyKind::pkFloat:
                FStorage.WriteFloat(FKey, FName, Current.toDouble());
                break;
            case TPropertyKind::pkSet:
                WriteText(SetText(FProperty.enumerator(), Current));
                break;
            case TPropertyKind::pkStringList:
                WriteText(KestrelTextForms::StringsToDelimitedText(Current.toStringList()));
                break;
            case TPropertyKind::pkVariant:
                // Yields the content itself, whether or not Qt has wrapped it in a further
                // QVariant.
                WriteVariant(Current.value<QVariant>());
                break;
            case TPropertyKind::pkString:
                WriteText(Current.toString());
                break;
            case TPropertyKind::pkSkipped:
                break;
        }
    }

private:
    QString ReadText(const QString& DefaultValue) { return FStorage.ReadString(FKey, FName, DefaultValue); }
    void WriteText(const QString& Value) { FStorage.WriteString(FKey, FName, Value); }

    template <class T>
    void Set(const T& Value) {
        // Qt converts the value to the property's own type, so an int also serves enumerations,
        // flags and short integers, and a double serves a float.
        FProperty.write(FInstance, QVariant::fromValue(Value));
    }
    // A text that names no member leaves the property as it is.
    template <class T>
    void SetFromText(const std::optional<T>& Value) {
        if (Value) {
            Set(*Value);
        }
    }
    void SetChar(QChar Value) {
        // A stored character beyond 8 bits leaves the property as it is: the euro sign has code
        // 8364 and is refused, while an e with acute accent, 233, fits.
        if (Value.unicode() <= 0xFF) {
            Set(static_cast<char>(Value.unicode()));
        }
    }

    // The store keeps no type for a variant, so the content held now decides how the stored value
    // is read. Empty content or a type outside these three groups is left alone, and WriteVariant
    // makes the same choice, so both sides agree while the content's type stays the same.
    void ReadVariant(const QVariant& Property) {
        const QVariant Content = Property.value<QVariant>();
        if (Content.metaType().id() == QMetaType::QString) {
            Set(QVariant(ReadText(Content.toString())));
        } else if (IsDate(Content)) {
            Set(QVariant(
                DateTimeFromValue(FStorage.ReadDateTime(FKey, FName, DateTimeValue(Content.toDateTime())))));
        } else if (IsOrdinal(Content)) {
            // The variant holds an int afterwards, also when its content was a Boolean or a
            // shorter integer.
            Set(QVariant(FStorage.ReadInteger(FKey, FName, Content.toInt())));
        }
    }

    void WriteVariant(const QVariant& Content) {
        if (Content.metaType().id() == QMetaType::QString) {
            WriteText(Content.toString());
        } else if (IsDate(Content)) {
            FStorage.WriteDateTime(FKey, FName, DateTimeValue(Content.toDateTime()));
        } else if (IsOrdinal(Content)) {
            FStorage.WriteInteger(FKey, FName, Content.toInt());
        }
    }

    TKestrelStorage& FStorage;
    // Key and name are references to the caller's strings, so a transfer must not outlive the call
    // that made it.
    const QString& FKey;
    const QString& FName;
    QObject* FInstance;
    QMetaProperty FProperty;
};

// Looks the path up anew for each call and keeps no object between calls. The result is none for a
// null component, a path that breaks off and an unknown or unreadable property.
std::optional<TPropertyTransfer> PropertyTransfer(TKestrelStorage& Storage, const QString& Key,
                                                  const QString& Name, QObject* AComponent,
                                                  const QString& Path) {
    QString PropertyName;
    QObject* Instance = AComponent == nullptr ? nullptr : ResolvePath(AComponent, Path, PropertyName);
    if (Instance == nullptr) {
        return std::nullopt;
    }
    const std::optional<QMetaProperty> Property = FindProperty(Instance, PropertyName);
    // Reading from the store needs a readable property as well, because TPropertyTransfer::Read
    // takes the current value as the default.
    if (!Property || !Property->isReadable()) {
        return std::nullopt;
    }
    return TPropertyTransfer(Storage, Key, Name, Instance, *Property);
}

}  // namespace

// A path that cannot be resolved is ignored without an error. With no back end open, the typed
// reads return their defaults, so an integer or a text keeps its value.
void TKestrelStorage::ReadProperty(const QString& Key, const QString& Name, QObject* AComponent,
                                   const QString& APropertyPath) {
    if (auto Transfer = PropertyTransfer(*this, Key, Name, AComponent, APropertyPath)) {
        Transfer->Read();
    }
}

// Opens and closes the key for this one property. The value is written even when it equals the one
// already stored.
void TKestrelStorage::WriteProperty(const QString& Key, const QString& Name, QObject* AComponent,
                                    const QString& APropertyPath) {
    if (auto Transfer = PropertyTransfer(*this, Key, Name, AComponent, APropertyPath)) {
        Transfer->Write();
    }
}
