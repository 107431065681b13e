/*
 * Keeps named preference values under a tree of keys, in either the system registry or an XML
 * file. Colours and fonts are reduced to the integer and string calls, so both stores handle them
 * alike. The registry class hands each call to FRegistry and converts types on the way. The XML
 * class holds the whole document in memory: a key is an element, a value is an Entry child of it,
 * and FCurrentNode, moved by OpenKey and CloseKey, is where values are looked up. Writing or
 * deleting a value sets FModified, and FlushBuffer, which the destructor also runs, then saves the
 * file.
 */
#include "KestrelPreferences.h"

#include "KestrelBase64.h"
#include "KestrelConsts.h"
#include "KestrelDateTime.h"
#include "KestrelFileReplace.h"
#include "KestrelStrUtils.h"
#include "KestrelTextForms.h"
#include "KestrelXmlWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------------------------------------
// TKestrelAbstractPreferences

TKestrelColor TKestrelAbstractPreferences::ReadColor(const QString& Name, TKestrelColor DefaultValue) {
    // A colour is stored as its bare integer, so the default is unwrapped for the call and the
    // result wrapped again.
    return {ReadInteger(Name, DefaultValue.Value)};
}

// AFont is both the default and the result: it stays as the caller set it when the stored text is
// missing or empty.
void TKestrelAbstractPreferences::ReadFont(const QString& Name, TKestrelFont& AFont) {
    const QString Text = ReadString(Name, QString());
    if (!Text.isEmpty()) {
        StringToFont(Text, AFont);
    }
}

void TKestrelAbstractPreferences::WriteColor(const QString& Name, TKestrelColor Value) {
    WriteInteger(Name, Value.Value);
}

// The text must stay in a form that StringToFont accepts, since ReadFont parses it back.
void TKestrelAbstractPreferences::WriteFont(const QString& Name, const TKestrelFont& AFont) {
    WriteString(Name, FontToString(AFont));
}

// ---------------------------------------------------------------------------------------------------------
// TKestrelRegistryPreferences

QString KestrelReadMachineString(const QString& Key, const QString& Name) {
    // The key is opened for reading and not created, so a missing key and a missing value both
    // come back as a null string.
    TKestrelRegistry Registry(TKestrelRegistryRoot::rrLocalMachine, TKestrelRegistryAccess::raRead);
    QString Value;
    if (!Registry.OpenKey(Key, false) || !Registry.ReadString(Name, Value)) {
        return QString();
    }
    return Value;
}

TKestrelRegistryPreferences::TKestrelRegistryPreferences(TKestrelRegistryRoot ARoot,
                                                         TKestrelRegistryAccess AAccess)
    : FRegistry(ARoot, AAccess) {}

void TKestrelRegistryPreferences::CloseKey() {
    FRegistry.CloseKey();
}

bool TKestrelRegistryPreferences::CreateKey(const QString& Key) {
    return FRegistry.CreateKey(Key);
}

bool TKestrelRegistryPreferences::DeleteKey(const QString& Key) {
    return FRegistry.DeleteKey(Key);
}

bool TKestrelRegistryPreferences::DeleteValue(const QString& Name) {
    return FRegistry.DeleteValue(Name);
}

bool TKestrelRegistryPreferences::OpenKey(const QString& Key, bool CanCreate) {
    return FRegistry.OpenKey(Key, CanCreate);
}

bool TKestrelRegistryPreferences::HasSubKeys() {
    return FRegistry.HasSubKeys();
}

bool TKestrelRegistryPreferences::KeyExists(const QString& Key) {
    return FRegistry.KeyExists(Key);
}

bool TKestrelRegistryPreferences::ValueExists(const QString& Name) {
    return FRegistry.ValueExists(Name);
}

// The list is replaced, not appended to.
void TKestrelRegistryPreferences::GetKeyNames(QStringList& Strings) {
    Strings = FRegistry.GetKeyNames();
}

void TKestrelRegistryPreferences::GetValueNames(QStringList& Strings) {
    Strings = FRegistry.GetValueNames();
}

// Shared by the float, currency and date-time reads, which keep their eight bytes as a binary
// value. A value of another size, say four bytes, counts as missing and gives the default.
template <class T>
T TKestrelRegistryPreferences::ReadEightBytes(const QString& Name, T DefaultValue) {
    static_assert(sizeof(T) == 8);
    QByteArray Bytes;
    if (!FRegistry.ReadBinary(Name, Bytes) || Bytes.size() != sizeof(T)) {
        return DefaultValue;
    }
    T Value;
    // Copying avoids reading a T through a char pointer, whose alignment is not guaranteed.
    std::memcpy(&Value, Bytes.constData(), sizeof(T));
    return Value;
}

// Stores the value's bytes in memory order, exactly as ReadEightBytes copies them back.
template <class T>
void TKestrelRegistryPreferences::WriteEightBytes(const QString& Name, T Value) {
    static_assert(sizeof(T) == 8);
    FRegistry.WriteBinary(Name, QByteArray(reinterpret_cast<const char*>(&Value), sizeof(T)));
}

// Returns the number of bytes copied, which may be less than what is stored: ten stored bytes read
// with a DataSize of 4 give 4. When fewer are stored, the rest of Data is left untouched.
int TKestrelRegistryPreferences::ReadBinary(const QString& Name, void* Data, int DataSize) {
    QByteArray Bytes;
    if (DataSize <= 0 || !FRegistry.ReadBinary(Name, Bytes)) {
        return 0;
    }
    // The comparison is made in qsizetype before narrowing; the result never exceeds DataSize, so
    // it fits an int.
    const int Count = static_cast<int>(std::min<qsizetype>(Bytes.size(), DataSize));
    std::memcpy(Data, Bytes.constData(), Count);
    return Count;
}

// Any nonzero number counts as true. Value is uninitialised until ReadDword succeeds, so it is
// looked at only then.
bool TKestrelRegistryPreferences::ReadBoolean(const QString& Name, bool DefaultValue) {
    uint32_t Value;
    return FRegistry.ReadDword(Name, Value) ? Value != 0 : DefaultValue;
}

// Only the first UTF-16 unit of the text is used; an empty text gives the default just as a
// missing one does.
QChar TKestrelRegistryPreferences::ReadChar(const QString& Name, QChar DefaultValue) {
    QString Value;
    return FRegistry.ReadString(Name, Value) && !Value.isEmpty() ? Value.front() : DefaultValue;
}

double TKestrelRegistryPreferences::ReadFloat(const QString& Name, double DefaultValue) {
    return ReadEightBytes(Name, DefaultValue);
}

// The 64-bit integer is stored as it is, without going through text or a double, so no digits are
// lost.
int64_t TKestrelRegistryPreferences::ReadCurrency(const QString& Name, int64_t DefaultValue) {
    return ReadEightBytes(Name, DefaultValue);
}

// The registry number is unsigned; the cast brings back the sign, so a stored 0xFFFFFFFF reads as
// -1.
int32_t TKestrelRegistryPreferences::ReadInteger(const QString& Name, int32_t DefaultValue) {
    uint32_t Value;
    return FRegistry.ReadDword(Name, Value) ? static_cast<int32_t>(Value) : DefaultValue;
}

double TKestrelRegistryPreferences::ReadDateTime(const QString& Name, double DefaultValue) {
    return ReadEightBytes(Name, DefaultValue);
}

// The registry's string read reports no failure: a missing value is "".
QString TKestrelRegistryPreferences::ReadString(const QString& Name, const QString& /*DefaultValue*/) {
    // The XML counterpart does return its default for a missing value, so callers that work with
    // both stores cannot count on it here.
    QString Value;
    return FRegistry.ReadString(Name, Value) ? Value : QString();
}

// The default serves twice: it is the result for a missing value and is also handed to FromString
// with the stored text.
TKestrelGuid TKestrelRegistryPreferences::ReadGuid(const QString& Name, const TKestrelGuid& DefaultValue) {
    QString Text;
    if (!FRegistry.ReadString(Name, Text)) {
        return DefaultValue;
    }
    return TKestrelGuid::FromString(Text, DefaultValue);
}

// A negative size is taken as 0 and stores an empty value.
void TKestrelRegistryPreferences::WriteBinary(const QString& Name, const void* Data, int DataSize) {
    FRegistry.WriteBinary(Name, QByteArray(static_cast<const char*>(Data), std::max(DataSize, 0)));
}

void TKestrelRegistryPreferences::WriteBoolean(const QString& Name, bool Value) {
    FRegistry.WriteDword(Name, Value ? 1 : 0);
}

void TKestrelRegistryPreferences::WriteChar(const QString& Name, QChar Value) {
    FRegistry.WriteString(Name, QString(Value));
}

void TKestrelRegistryPreferences::WriteFloat(const QString& Name, double Value) {
    WriteEightBytes(Name, Value);
}

void TKestrelRegistryPreferences::WriteCurrency(const QString& Name, int64_t Value) {
    WriteEightBytes(Name, Value);
}

// The cast keeps the bit pattern, so -1 is stored as 0xFFFFFFFF and ReadInteger turns it back.
void TKestrelRegistryPreferences::WriteInteger(const QString& Name, int32_t Value) {
    FRegistry.WriteDword(Name, static_cast<uint32_t>(Value));
}

void TKestrelRegistryPreferences::WriteDateTime(const QString& Name, double Value) {
    WriteEightBytes(Name, Value);
}

void TKestrelRegistryPreferences::WriteString(const QString& Name, const QString& Value) {
    FRegistry.WriteString(Name, Value);
}

void TKestrelRegistryPreferences::WriteGuid(const QString& Name, const TKestrelGuid& Value) {
    FRegistry.WriteString(Name, Value.ToString());
}

// ---------------------------------------------------------------------------------------------------------
// TKestrelXMLPreferences

namespace {

// These names are the file format: with any of them changed, values in existing files would no
// longer be found.
constexpr char EntryElement[] = "Entry";
constexpr char NameAttribute[] = "Name";
constexpr char ValueAttribute[] = "Value";

QString Utf8(const char* Text) {
    return QString::fromUtf8(Text);
}

// Both sides are compared as decoded text, since ignoring case works on characters and not on
// UTF-8 bytes. "Width" and "width" are therefore one name.
bool NameMatches(const char* Utf8Name, const QString& Name) {
    return Utf8(Utf8Name).compare(Name, Qt::CaseInsensitive) == 0;
}

// Unlike key and value names, the element name is compared exactly, so an element called "entry"
// is a key and not a value.
bool IsEntry(const pugi::xml_node& Node) {
    return std::strcmp(Node.name(), EntryElement) == 0;
}

// Numbers in general format with the user's decimal mark.
QString LocalNumberText(const QString& InvariantText) {
    // With a decimal comma "1.5" becomes "1,5"; with a point the text is returned unchanged.
    const QChar DecimalSeparator = KestrelUserFormatSettings().DecimalSeparator;
    return DecimalSeparator == u'.' ? InvariantText : QString(InvariantText).replace(u'.', DecimalSeparator);
}

// Skips text and comments; the result is a null node when there is no child element.
pugi::xml_node FirstChildElement(const pugi::xml_node& Node) {
    return Node.find_child([](const pugi::xml_node& Child) { return Child.type() == pugi::node_element; });
}

// The null node after the last sibling ends the loop and is returned as "no more".
pugi::xml_node NextSiblingElement(pugi::xml_node Node) {
    do {
        Node = Node.next_sibling();
    } while (Node && Node.type() != pugi::node_element);
    return Node;
}

// Leaves the element open: WriteTree closes it once its content is written.
void BeginElement(TKestrelXmlWriter& Writer, const pugi::xml_node& Node) {
    Writer.BeginElement(Node.name());
    for (const pugi::xml_attribute Attribute : Node.attributes()) {
        Writer.AddAttribute(Attribute.name(), Utf8(Attribute.value()));
    }
}

// Walks the tree without recursion, so a deeply nested file cannot exhaust the stack.
void WriteTree(TKestrelXmlWriter& Writer, const pugi::xml_node& Root) {
    // Goes down to the first child, then on to siblings, then back up. For a root A with children
    // B and C the calls are: begin A, begin B, end B, begin C, end C, end A. Each BeginElement is
    // matched by one EndElement, either at the leaf or on the way up.
    pugi::xml_node Node = Root;
    for (;;) {
        BeginElement(Writer, Node);
        if (const pugi::xml_node Child = FirstChildElement(Node)) {
            Node = Child;
            continue;
        }
        // Reached only for an element without child elements; text standing beside child elements
        // is not written.
        if (const QString Text = Utf8(Node.text().get()); !Text.isEmpty()) {
            Writer.AddText(Text);
        }
        Writer.EndElement();
        for (;;) {
            // Tested before looking for a sibling, so the walk never leaves Root's subtree. A root
            // without children ends here at once.
            if (Node == Root) {
                return;
            }
            if (const pugi::xml_node Next = NextSiblingElement(Node)) {
                Node = Next;
                break;
            }
            // No sibling is left, so the parent's content is complete and the parent can be
            // closed.
            Node = Node.parent();
            Writer.EndElement();
        }
    }
}

// Deeper keys are refused: the indented form of a key chain grows with the square of its depth.
constexpr int MaxKeyDepth = 512;

// Raises EKestrelXmlParseError, giving the offset of the element found too deep.
void CheckDepth(const pugi::xml_node& Root) {
    if (const pugi::xml_node Deep = KestrelXml::FirstElementDeeperThan(Root, MaxKeyDepth)) {
        throw EKestrelXmlParseError(FormatResString(
            KestrelConsts::SXmlParseError,
            {static_cast<qlonglong>(Deep.offset_debug()), QStringLiteral("Nesting too deep")}));
    }
}

// A node counts as inside itself. The walk up ends with the null parent above the document.
bool IsInside(pugi::xml_node Node, const pugi::xml_node& Ancestor) {
    for (; Node; Node = Node.parent()) {
        if (Node == Ancestor) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Starts from an empty Preferences root, so there is a root even when the file is missing, cannot
// be opened or is to be ignored because of NewFile. The file on disk is not touched here; it is
// replaced by the first flush that has changes.
TKestrelXMLPreferences::TKestrelXMLPreferences(const QString& AFileName, bool NewFile)
    : FFileName(AFileName),
      FXMLDocument(std::make_unique<TKestrelXmlDocument>(QByteArrayLiteral("<Preferences/>"))) {
    QFile File(AFileName);
    if (!NewFile && !AFileName.isEmpty() && File.open(QIODevice::ReadOnly)) {
        auto Loaded = std::make_unique<TKestrelXmlDocument>(File.readAll());
        // A file without any element (an empty one) holds no preferences yet.
        if (Loaded->Root()) {
            // Checked before the document is taken over; a failure leaves the constructor, so the
            // destructor does not run and nothing is saved over the file.
            CheckDepth(Loaded->Root());
            FXMLDocument = std::move(Loaded);
        }
    }
    // Set after the possible swap, because a node handle points into the document it came from.
    FCurrentNode = FXMLDocument->Root();
}

// Saves what is still pending. An exception must not leave a destructor, as that would end the
// program.
TKestrelXMLPreferences::~TKestrelXMLPreferences() {
    try {
        FlushBuffer();
    } catch (...) {
        // The old file stays whole; nothing better can be done while destroying.
    }
}

// Gives the document as it stands in memory, including changes not yet flushed.
QByteArray TKestrelXMLPreferences::AsBytes() const {
    TKestrelXmlWriter Writer;
    WriteTree(Writer, FXMLDocument->Root());
    return Writer.Finish();
}

// Without a file name the preferences live in memory only, and this does nothing.
void TKestrelXMLPreferences::FlushBuffer() {
    if (!FModified || FFileName.isEmpty()) {
        return;
    }
    // The bytes are complete before the disk is touched, so a failure while building them cannot
    // affect the file.
    const QByteArray Bytes = AsBytes();
    KestrelCreateFolderOf(FFileName, TKestrelNewFileAccess::nfaPrivate);
    TKestrelFileReplacement Replacement(FFileName, TKestrelNewFileAccess::nfaPrivate);
    Replacement.Write(Bytes);
    Replacement.Commit();
    // Cleared only after Commit: if an earlier step throws, the changes stay marked and a later
    // flush tries again.
    FModified = false;
}

// Resolves a path one part at a time. A leading separator or an empty key starts at the root,
// anything else at the current key. Both slashes separate and empty parts are dropped, so "/A//B/"
// and "\A\B" name the same key, and "\" alone is the root. The result is null if a part is missing
// and CanCreate is false.
pugi::xml_node TKestrelXMLPreferences::FindKey(const QString& Key, bool CanCreate) {
    const bool FromRoot = Key.startsWith(u'\\') || Key.startsWith(u'/');
    pugi::xml_node Node = FromRoot || Key.isEmpty() ? FXMLDocument->Root() : FCurrentNode;
    const QStringList Parts = QString(Key).replace(u'/', u'\\').split(u'\\', Qt::SkipEmptyParts);
    for (const QString& Part : Parts) {
        // Names are matched without regard to case; among elements that match, the first one wins.
        pugi::xml_node Child = Node.find_child([&](const pugi::xml_node& Candidate) {
            return Candidate.type() == pugi::node_element && NameMatches(Candidate.name(), Part);
        });
        if (!Child) {
            if (!CanCreate) {
                return {};
            }
            // Each missing part is added in turn, spelled as in Key, so one call can create a
            // whole chain.
            Child = Node.append_child(Part.toUtf8().constData());
        }
        Node = Child;
    }
    return Node;
}

// There is no state without a key: after closing, values are read and written at the root.
void TKestrelXMLPreferences::CloseKey() {
    FCurrentKey.clear();
    FCurrentNode = FXMLDocument->Root();
}

bool TKestrelXMLPreferences::CreateKey(const QString& Key) {
    return static_cast<bool>(FindKey(Key, true));
}

// The root cannot be deleted. Everything below the key, values and subkeys, goes with it.
bool TKestrelXMLPreferences::DeleteKey(const QString& Key) {
    const pugi::xml_node Node = FindKey(Key, false);
    if (!Node || Node == FXMLDocument->Root()) {
        return false;
    }
    // Must come before the removal, which would leave FCurrentNode pointing at a freed node. With
    // "A\B" open, deleting "\A" moves the current key back to the root.
    if (IsInside(FCurrentNode, Node)) {
        CloseKey();
    }
    Node.parent().remove_child(Node);
    FModified = true;
    return true;
}

bool TKestrelXMLPreferences::DeleteValue(const QString& Name) {
    const pugi::xml_node Entry = FindEntry(Name);
    if (!Entry) {
        return false;
    }
    FCurrentNode.remove_child(Entry);
    FModified = true;
    return true;
}

// A failed open leaves the current key as it was. FCurrentKey keeps the text as passed, so a
// relative path is not expanded.
bool TKestrelXMLPreferences::OpenKey(const QString& Key, bool CanCreate) {
    const pugi::xml_node Node = FindKey(Key, CanCreate);
    if (!Node) {
        return false;
    }
    FCurrentKey = Key;
    FCurrentNode = Node;
    return true;
}

bool TKestrelXMLPreferences::HasSubKeys() {
    return static_cast<bool>(FirstChildElement(FCurrentNode));
}

bool TKestrelXMLPreferences::KeyExists(const QString& Key) {
    return static_cast<bool>(FindKey(Key, false));
}

bool TKestrelXMLPreferences::ValueExists(const QString& Name) {
    return static_cast<bool>(FindEntry(Name));
}

void TKestrelXMLPreferences::GetKeyNames(QStringList& Strings) {
    Strings.clear();
    for (const pugi::xml_node Child : FCurrentNode.children()) {
        // Entry elements share the child list with subkeys but hold values, so they are left out.
        if (Child.type() == pugi::node_element && !IsEntry(Child)) {
            Strings.append(Utf8(Child.name()));
        }
    }
}

void TKestrelXMLPreferences::GetValueNames(QStringList& Strings) {
    Strings.clear();
    for (const pugi::xml_node Child : FCurrentNode.children(EntryElement)) {
        // An Entry without a Name attribute cannot be looked up by name, so it is not listed.
        if (const pugi::xml_attribute Name = Child.attribute(NameAttribute)) {
            Strings.append(Utf8(Name.value()));
        }
    }
}

// Looks only at the current key's own children. The null node returned for no match can still be
// asked for attributes, which ReadText relies on.
pugi::xml_node TKestrelXMLPreferences::FindEntry(const QString& Name) const {
    for (const pugi::xml_node Child : FCurrentNode.children(EntryElement)) {
        if (const pugi::xml_attribute Attribute = Child.attribute(NameAttribute);
            Attribute && NameMatches(Attribute.value(), Name)) {
            return Child;
        }
    }
    return {};
}

// Every caller is about to store something, so the document is marked changed even if the new
// value equals the old one. An entry found under another casing keeps its spelling.
pugi::xml_node TKestrelXMLPreferences::FindOrCreateEntry(const QString& Name) {
    pugi::xml_node Entry = FindEntry(Name);
    if (!Entry) {
        Entry = FCurrentNode.append_child(EntryElement);
        Entry.append_attribute(NameAttribute).set_value(Name.toUtf8().constData());
    }
    FModified = true;
    return Entry;
}

// An attribute that is present but empty gives an empty text, not the default. The default is for
// a missing entry or one without a Value attribute, such as WriteBinary leaves.
QString TKestrelXMLPreferences::ReadText(const QString& Name, const QString& DefaultValue) const {
    const pugi::xml_attribute Value = FindEntry(Name).attribute(ValueAttribute);
    return Value ? KestrelXml::TextFromUtf8(Value.value()) : DefaultValue;
}

// Turns the entry into a text value: the base64 content of an earlier WriteBinary is removed,
// while child elements stay.
void TKestrelXMLPreferences::WriteText(const QString& Name, const QString& Value) {
    pugi::xml_node Entry = FindOrCreateEntry(Name);
    // The search starts afresh after each removal, because the removed node's handle can no longer
    // lead to its sibling.
    while (const pugi::xml_node Text = Entry.find_child(
               [](const pugi::xml_node& Child) { return Child.type() != pugi::node_element; })) {
        Entry.remove_child(Text);
    }
    pugi::xml_attribute Attribute = Entry.attribute(ValueAttribute);
    if (!Attribute) {
        Attribute = Entry.append_attribute(ValueAttribute);
    }
    Attribute.set_value(Value.toUtf8().constData());
}

// DataSize is passed on as the room in Data. An entry written as text has no element content left
// to decode.
int TKestrelXMLPreferences::ReadBinary(const QString& Name, void* Data, int DataSize) {
    const pugi::xml_node Entry = FindEntry(Name);
    if (!Entry || DataSize <= 0) {
        return 0;
    }
    return static_cast<int>(
        KestrelBase64Decode(QByteArrayView(Entry.text().get()), static_cast<char*>(Data), DataSize));
}

// Only the low byte of the number decides: 256 is false, while 257 and -1 are true.
bool TKestrelXMLPreferences::ReadBoolean(const QString& Name, bool DefaultValue) {
    const QString Text = ReadText(Name, QString());
    return Text.isEmpty() ? DefaultValue : (KestrelTextForms::TextToInt(Text) & 0xFF) != 0;
}

QChar TKestrelXMLPreferences::ReadChar(const QString& Name, QChar DefaultValue) {
    const QString Text = ReadText(Name, QString());
    return Text.isEmpty() ? DefaultValue : Text.front();
}

// An empty stored text counts as missing, as in the other typed reads here; only ReadString passes
// it on.
double TKestrelXMLPreferences::ReadFloat(const QString& Name, double DefaultValue) {
    const QString Text = ReadText(Name, QString());
    return Text.isEmpty() ? DefaultValue : KestrelTextForms::TextToDouble(Text);
}

int64_t TKestrelXMLPreferences::ReadCurrency(const QString& Name, int64_t DefaultValue) {
    const QString Text = ReadText(Name, QString());
    return Text.isEmpty() ? DefaultValue : KestrelTextForms::TextToCurrency(Text);
}

int32_t TKestrelXMLPreferences::ReadInteger(const QString& Name, int32_t DefaultValue) {
    const QString Text = ReadText(Name, QString());
    return Text.isEmpty() ? DefaultValue : KestrelTextForms::TextToInt(Text);
}

// Dates are kept as ISO 8601 text, not as the number the caller sees.
double TKestrelXMLPreferences::ReadDateTime(const QString& Name, double DefaultValue) {
    const QString Text = ReadText(Name, QString());
    return Text.isEmpty() ? DefaultValue : KestrelISO8601ToDateTime(Text);
}

QString TKestrelXMLPreferences::ReadString(const QString& Name, const QString& DefaultValue) {
    return ReadText(Name, DefaultValue);
}

// A missing value reaches FromString as an empty text, together with the default.
TKestrelGuid TKestrelXMLPreferences::ReadGuid(const QString& Name, const TKestrelGuid& DefaultValue) {
    return TKestrelGuid::FromString(ReadText(Name, QString()), DefaultValue);
}

// Binary data is kept as the element's text in base64, since raw bytes cannot stand in XML.
// Removing the Value attribute keeps ReadText from returning an older text value under the same
// name.
void TKestrelXMLPreferences::WriteBinary(const QString& Name, const void* Data, int DataSize) {
    pugi::xml_node Entry = FindOrCreateEntry(Name);
    Entry.remove_attribute(ValueAttribute);
    const QByteArray Encoded =
        KestrelBase64Encode(QByteArrayView(static_cast<const char*>(Data), std::max(DataSize, 0)));
    Entry.text().set(Encoded.constData());
}

void TKestrelXMLPreferences::WriteBoolean(const QString& Name, bool Value) {
    WriteText(Name, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TKestrelXMLPreferences::WriteChar(const QString& Name, QChar Value) {
    WriteText(Name, QString(Value));
}

// The file holds the user's decimal mark, so 1.5 is stored as "1,5" where that mark is a comma.
// WriteCurrency does the same.
void TKestrelXMLPreferences::WriteFloat(const QString& Name, double Value) {
    WriteText(Name, LocalNumberText(KestrelTextForms::DoubleToText(Value)));
}

void TKestrelXMLPreferences::WriteCurrency(const QString& Name, int64_t Value) {
    WriteText(Name, LocalNumberText(KestrelTextForms::CurrencyToText(Value)));
}

void TKestrelXMLPreferences::WriteInteger(const QString& Name, int32_t Value) {
    WriteText(Name, QString::number(Value));
}

// This form does not depend on the user's format settings, unlike the numbers above.
void TKestrelXMLPreferences::WriteDateTime(const QString& Name, double Value) {
    WriteText(Name, KestrelDateTimeToISO8601(Value));
}

void TKestrelXMLPreferences::WriteString(const QString& Name, const QString& Value) {
    WriteText(Name, Value);
}

// ReadGuid parses this text with FromString, so the two forms must stay in step.
void TKestrelXMLPreferences::WriteGuid(const QString& Name, const TKestrelGuid& Value) {
    WriteText(Name, Value.ToString());
}
