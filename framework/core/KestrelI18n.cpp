/*
 * Translates texts through a dictionary keyed by the lookup3 hash of the source text and keeps
 * that dictionary in an ini-style file. While a manager exists, its hook passes loaded resource
 * strings to Translate; TranslateStrings does the same for the text properties of an object tree.
 * LoadStrings and SaveStrings move the dictionary from and to disk in escaped form, and
 * ExtractAndMergeStrings brings it in line with the program's current texts. FDictionary is used
 * under FDictionaryCS, while a tree walk notes the objects it has met in FCachedObjects.
 */
#include "KestrelI18n.h"

#include "KestrelFileStreams.h"
#include "KestrelStrUtils.h"
#include "KestrelTextForms.h"

#include <QMetaProperty>
#include <QObject>
#include <QRegularExpression>
#include <QStringConverter>
#include <QStringList>
#include <QtEndian>

#include <array>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

// --- lookup3 ---------------------------------------------------------------------------------------------

namespace {

constexpr uint32_t Rot(uint32_t X, int K) {
    return std::rotl(X, K);
}

// The rotation counts and the order of the steps decide the hashes, and these are the keys in
// saved dictionary files: after a change here, existing translations would no longer be found.
void Mix(uint32_t& A, uint32_t& B, uint32_t& C) {
    A -= C, A ^= Rot(C, 4), C += B;
    B -= A, B ^= Rot(A, 6), A += C;
    C -= B, C ^= Rot(B, 8), B += A;
    A -= C, A ^= Rot(C, 16), C += B;
    B -= A, B ^= Rot(A, 19), A += C;
    C -= B, C ^= Rot(B, 4), B += A;
}

void Final(uint32_t& A, uint32_t& B, uint32_t& C) {
    C ^= B, C -= Rot(B, 14);
    A ^= C, A -= Rot(C, 11);
    B ^= A, B -= Rot(A, 25);
    C ^= B, C -= Rot(B, 16);
    A ^= C, A -= Rot(C, 4);
    B ^= A, B -= Rot(A, 14);
    C ^= B, C -= Rot(B, 24);
}

uint32_t Word(const unsigned char* Bytes) {
    // Reading little-endian on every machine gives the same keys everywhere, so a dictionary file
    // can move between platforms.
    return qFromLittleEndian<uint32_t>(Bytes);
}

}  // namespace

uint32_t KestrelHashLittle(const void* Key, size_t Length, uint32_t InitVal) {
    const auto* K = static_cast<const unsigned char*>(Key);
    uint32_t A = 0xDEADBEEF + static_cast<uint32_t>(Length) + InitVal;
    uint32_t B = A;
    uint32_t C = A;
    // The test is > 12 and not >= 12, so that a last block remains for Final: 24 bytes take one
    // Mix round and leave a tail of 12, 30 bytes take two rounds and leave 6.
    for (; Length > 12; Length -= 12, K += 12) {
        A += Word(K), B += Word(K + 4), C += Word(K + 8);
        Mix(A, B, C);
    }
    // Only an empty key gets here with nothing left. It returns before the copy, as K may then be
    // a null pointer.
    if (Length == 0) {
        return C;
    }
    // The last block, 1 to 12 bytes: the missing bytes add nothing.
    std::array<unsigned char, 12> Tail{};
    std::memcpy(Tail.data(), K, Length);
    A += Word(Tail.data()), B += Word(Tail.data() + 4), C += Word(Tail.data() + 8);
    Final(A, B, C);
    return C;
}

int GetStringHash(const QString& Value) {
    // The hash covers the UTF-16 units as little-endian bytes, two per unit: "Caption" makes 14
    // bytes, one Mix round and a tail of 2. A source text that differs only in case or in a blank
    // counts as another text.
    std::vector<char16_t> Units(Value.size());
    for (qsizetype I = 0; I < Value.size(); ++I) {
        Units[static_cast<size_t>(I)] = qToLittleEndian(Value[I].unicode());
    }
    return static_cast<int>(KestrelHashLittle(Units.data(), Units.size() * sizeof(char16_t), 0));
}

// --- Escaping --------------------------------------------------------------------------------------------

QString EscapeString(const QString& Value) {
    QString Result = Value;
    // Backslashes are doubled before the line breaks are replaced; the other way round, the
    // backslash of every inserted \n would be doubled too and read back as plain text.
    Result.replace(u'\\', QStringLiteral("\\\\"));
    // The two-character breaks come before the single ones, so that CR LF gives one \n instead of
    // two. All four kinds look alike afterwards, and UnEscapeString turns them into CR LF.
    for (const char16_t* Break : {u"\r\n", u"\n\r", u"\n", u"\r"}) {
        Result.replace(QString::fromUtf16(Break), QStringLiteral("\\n"));
    }
    return Result;
}

QString UnEscapeString(const QString& Value) {
    QString Result;
    Result.reserve(Value.size());
    for (qsizetype I = 0; I < Value.size(); ++I) {
        // Past the end Next is a null character, so a lone backslash at the end is copied as it
        // stands, like one before any other character.
        const QChar Next = I + 1 < Value.size() ? Value[I + 1] : QChar();
        // Skipping both characters keeps pairs together: two backslashes followed by n give one
        // backslash and an n, not a line break.
        if (Value[I] == u'\\' && Next == u'\\') {
            Result += u'\\';
            ++I;
        } else if (Value[I] == u'\\' && Next == u'n') {
            Result += QStringLiteral("\r\n");
            ++I;
        } else {
            Result += Value[I];
        }
    }
    return Result;
}

// --- Dictionary file -------------------------------------------------------------------------------------

namespace {

const QString DictionarySection = QStringLiteral("Dictionary");

// The text of the file: UTF-16 when a byte-order mark says so, else UTF-8 (with or without mark).
QString DecodeIniText(const QByteArray& Bytes) {
    const auto Encoding = QStringConverter::encodingForData(Bytes);
    // With the default flag the decoder drops a leading byte-order mark. Left in the text, it
    // would keep a header on the first line from starting with "[", and that section would be
    // missed.
    QStringDecoder Decoder(Encoding.value_or(QStringConverter::Utf8), QStringConverter::Flag::Default);
    return Decoder.decode(Bytes);
}

// The "name=value" lines of every section of that name (ignoring case), in file order. Blank
// lines, comments (";") and lines without "=" have no name. The name is trimmed, the value kept
// as written: the file is ours and a translation may begin or end with blanks.
std::vector<std::pair<QString, QString>> ReadSectionValues(const QString& Text, const QString& Section) {
    std::vector<std::pair<QString, QString>> Values;
    bool InSection = false;
    for (const QString& RawLine : Text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const QString Line = RawLine.trimmed();
        if (Line.startsWith(u'[') && Line.endsWith(u']')) {
            InSection = Line.mid(1, Line.size() - 2).trimmed().compare(Section, Qt::CaseInsensitive) == 0;
            continue;
        }
        // The first "=" ends the name, so "0000002A=a=b" has the value "a=b". The position is
        // taken in RawLine because name and value are cut from it, not from the trimmed Line.
        const qsizetype Equals = RawLine.indexOf(u'=');
        if (!InSection || Line.startsWith(u';') || Equals < 0) {
            continue;
        }
        Values.emplace_back(RawLine.left(Equals).trimmed(), RawLine.mid(Equals + 1));
    }
    return Values;
}

QByteArray ReadWholeFile(const QString& FileName) {
    TKestrelFileStream Stream(FileName, TKestrelFileOpenMode::fomOpenRead,
                              TKestrelFileAccessMode::famShareDenyWrite);
    QByteArray Bytes(Stream.GetSize(), Qt::Uninitialized);
    Stream.ReadBuffer(Bytes.data(), Bytes.size());
    return Bytes;
}

void WriteWholeFile(const QString& FileName, const QByteArray& Bytes) {
    TKestrelFileStream Stream(FileName, TKestrelFileOpenMode::fomCreate,
                              TKestrelFileAccessMode::famShareExclusive);
    Stream.WriteBuffer(Bytes.constData(), Bytes.size());
    Stream.Close();
}

QString DictionaryKey(uint32_t Hash) {
    // Eight upper-case digits with leading zeros: 0x1A2B becomes "00001A2B". LoadStrings puts "$"
    // in front to read the name back as hexadecimal.
    return QString::asprintf("%08X", Hash);
}

// The translatable names, matched against the end of a property path.
bool IsTranslatablePath(const QString& Path) {
    static const std::array<QString, 19> Names{
        QStringLiteral("AdditionalText"),
        QStringLiteral("ApplicationButton.Text"),
        QStringLiteral("Caption"),
        QStringLiteral("CaptionOptions.Text"),
        QStringLiteral("DefaultDescription"),
        QStringLiteral("Description"),
        QStringLiteral("DisplayLabel"),
        QStringLiteral("EmptySelectionText"),
        QStringLiteral("Filter"),
        QStringLiteral("Header"),
        QStringLiteral("Hint"),
        QStringLiteral("Items.Strings"),
        QStringLiteral("Lines.Strings"),
        QStringLiteral("MsgText.Strings"),
        QStringLiteral("NoDataToDisplayInfoText"),
        QStringLiteral("Properties.Items.Strings"),
        QStringLiteral("Properties.Items.Description"),
        QStringLiteral("ShortDescription"),
        QStringLiteral("Title"),
    };
    for (const QString& Name : Names) {
        // Only the end of the path counts, and case matters: ".windowTitle" matches "Title" but
        // ".title" does not. A plain "Text" is not listed, so such a property needs the right
        // parent, as in "CaptionOptions.Text".
        if (Path.endsWith(Name, Qt::CaseSensitive)) {
            return true;
        }
    }
    return false;
}

// A string list's text: every line followed by CR LF.
QString StringListText(const QStringList& Lines) {
    QString Text;
    for (const QString& Line : Lines) {
        Text += Line + QStringLiteral("\r\n");
    }
    return Text;
}

// The lines of a text; a final line break ends the last line rather than starting an empty one.
QStringList StringListLines(const QString& Text) {
    QStringList Lines = Text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // Only one empty piece is dropped, so a blank line before the final break survives. An empty
    // text splits into a single empty piece and gives an empty list.
    if (!Lines.isEmpty() && Lines.last().isEmpty()) {
        Lines.removeLast();
    }
    return Lines;
}

QString LoadThroughManager(const QString& Text) {
    return TKestrelI18nManager::HasInstance() ? TKestrelI18nManager::Instance().Translate(Text) : Text;
}

}  // namespace

// --- Manager ---------------------------------------------------------------------------------------------

TKestrelI18nManager::TKestrelI18nManager() : TKestrelSingleton(this, "TKestrelI18nManager") {
    SetResStringHook(&LoadThroughManager);
}

TKestrelI18nManager::~TKestrelI18nManager() {
    // This body runs before the members are destroyed, so the hook is withdrawn while the
    // dictionary and its lock still exist.
    SetResStringHook(nullptr);
}

QString TKestrelI18nManager::Translate(const QString& Text) const {
    // The hash needs no shared data and is computed before the lock is taken. A text without an
    // entry comes back unchanged.
    const uint32_t Hash = static_cast<uint32_t>(GetStringHash(Text));
    const TKestrelCriticalSectionGuard Lock(FDictionaryCS);
    const auto Found = FDictionary.find(Hash);
    return Found != FDictionary.end() ? Found->second : Text;
}

int TKestrelI18nManager::DictionaryCount() const {
    const TKestrelCriticalSectionGuard Lock(FDictionaryCS);
    return static_cast<int>(FDictionary.size());
}

void TKestrelI18nManager::ClearStrings() {
    const TKestrelCriticalSectionGuard Lock(FDictionaryCS);
    FDictionary.clear();
}

void TKestrelI18nManager::LoadStrings(const QString& AFileName) {
    // Reading and parsing come before the lock and the clearing, so an exception from the file
    // leaves the present translations in place and other threads do not wait for the disk.
    const auto Values = ReadSectionValues(DecodeIniText(ReadWholeFile(AFileName)), DictionarySection);
    const TKestrelCriticalSectionGuard Lock(FDictionaryCS);
    FDictionary.clear();
    for (const auto& [Name, Value] : Values) {
        if (!Name.isEmpty()) {
            // If a key occurs twice, the later line wins.
            FDictionary[KestrelTextForms::TextToUInt(u'$' + Name)] = UnEscapeString(Value);
        }
    }
}

void TKestrelI18nManager::SaveStrings(const QString& AFileName) const {
    QString Text = u'[' + DictionarySection + QStringLiteral("]\r\n");
    {
        // The inner block releases the lock before the file is written. Entries with an empty
        // translation are left out.
        const TKestrelCriticalSectionGuard Lock(FDictionaryCS);
        for (const auto& [Hash, Translation] : FDictionary) {
            if (!Translation.isEmpty()) {
                Text += DictionaryKey(Hash) + u'=' + EscapeString(Translation) + QStringLiteral("\r\n");
            }
        }
    }
    // The leading UTF-8 mark is what DecodeIniText looks for when the file is loaded again.
    WriteWholeFile(AFileName, QByteArray("\xEF\xBB\xBF") + Text.toUtf8());
}

void TKestrelI18nManager::ExtractAndMergeStrings() {
    ExtractAndMergeStrings({KestrelConsts::All()});
}

void TKestrelI18nManager::ExtractAndMergeStrings(std::initializer_list<TKestrelResStringTable> Tables) {
    std::map<uint32_t, QString> Collected;
    for (const TKestrelResStringTable& Table : Tables) {
        for (const TKestrelResString* S : Table) {
            const QString Text = QString::fromUtf8(S->Text);
            if (S->IsResource && !Text.isEmpty()) {
                // Each text is stored under its own hash, so a new entry starts out translated as
                // itself, and equal texts from several tables share one entry.
                Collected[static_cast<uint32_t>(GetStringHash(Text))] = Text;
            }
        }
    }
    const TKestrelCriticalSectionGuard Lock(FDictionaryCS);
    // Afterwards the dictionary has exactly the keys of Collected. With A and B in the dictionary
    // and B and C in the tables, A goes, B keeps its translation and C comes in with its source
    // text.
    std::erase_if(FDictionary, [&Collected](const auto& Entry) { return !Collected.contains(Entry.first); });
    FDictionary.merge(Collected);  // keeps the entries already there
}

void TKestrelI18nManager::TranslateStrings(QObject* AnObject, bool IncludePublicMembers) {
    // Empties the visited set on every way out, also when a property setter throws; otherwise the
    // next call would pass over the objects met in this one.
    struct TVisitedReset {
        QSet<const QObject*>& Visited;
        ~TVisitedReset() { Visited.clear(); }
    } const Reset{FCachedObjects};
    Visit(AnObject, QString(), IncludePublicMembers);
}

void TKestrelI18nManager::Visit(QObject* AnObject, const QString& Prefix, bool IncludePublicMembers) {
    if (!AnObject || FCachedObjects.contains(AnObject)) {
        return;
    }
    // Marking the object before its properties are read ends the recursion when objects refer to
    // each other. Each object is handled once per walk, under the path by which it was first
    // reached.
    FCachedObjects.insert(AnObject);
    const QMetaObject* Meta = AnObject->metaObject();
    for (int I = 0; I < Meta->propertyCount(); ++I) {
        const QMetaProperty Property = Meta->property(I);
        // Read-only properties are passed over entirely, so an object or list behind one is not
        // entered from here either.
        if (!Property.isWritable() || !(IncludePublicMembers || Property.isDesignable())) {
            continue;
        }
        const QString Name = QString::fromLatin1(Property.name());
        // The path starts with a dot and grows with each unnamed sub-object: Items within
        // Properties is ".Properties.Items", and the list branch below adds ".Strings" before
        // matching.
        const QString Path = Prefix + u'.' + Name;
        const QMetaType Type = Property.metaType();
        if (Type == QMetaType::fromType<QString>()) {
            if (IsTranslatablePath(Path)) {
                const QString Value = Property.read(AnObject).toString();
                const QString Translation = Translate(Value);
                // The setter is called only for a real change, so its side effects do not occur
                // for untranslated texts.
                if (Translation != Value) {
                    Property.write(AnObject, Translation);
                }
            }
        } else if (Type == QMetaType::fromType<QStringList>()) {
            if (IsTranslatablePath(Path + QStringLiteral(".Strings"))) {
                // A whole list is one dictionary entry: "One" and "Two" are looked up as One, CR
                // LF, Two, CR LF. The translation may have another number of lines.
                const QString Text = StringListText(Property.read(AnObject).toStringList());
                const QString Translation = Translate(Text);
                if (Translation != Text) {
                    Property.write(AnObject, StringListLines(Translation));
                }
            }
        } else if (Type == QMetaType::fromType<QObjectList>()) {
            for (QObject* Item : Property.read(AnObject).value<QObjectList>()) {
                Visit(Item, QString(), IncludePublicMembers);
            }
        } else if (Type.flags().testFlag(QMetaType::PointerToQObject) && Name != u"ItemObject") {
            // A named object is a component in its own right, visited (if at all) by its owner.
            QObject* Value = Property.read(AnObject).value<QObject*>();
            if (Value && Value->objectName().isEmpty()) {
                Visit(Value, Path, IncludePublicMembers);
            }
        }
    }
    for (QObject* Child : AnObject->children()) {
        // Unnamed children are not entered here; the walk reaches them only through a property
        // that leads to them, which also gives them their path.
        if (!Child->objectName().isEmpty()) {
            Visit(Child, QString(), IncludePublicMembers);
        }
    }
}
