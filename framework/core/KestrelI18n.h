#pragma once

#include "KestrelClasses.h"
#include "KestrelConsts.h"
#include "KestrelSynchronization.h"
#include "KestrelUtils.h"

#include <QSet>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <span>

class QObject;

// Bob Jenkins' lookup3 hash "hashlittle" of Length bytes, read as little-endian words whatever
// the machine.
uint32_t KestrelHashLittle(const void* Key, size_t Length, uint32_t InitVal);

// The dictionary key of a text: hashlittle of its UTF-16LE bytes with initial value 0.
int GetStringHash(const QString& Value);

// The value form of the dictionary file: "\" becomes "\\", every line break (CR LF, LF CR, LF,
// CR) becomes "\n".
QString EscapeString(const QString& Value);
// "\\" becomes "\", "\n" becomes CR LF; any other character, a lone backslash included, stays.
QString UnEscapeString(const QString& Value);

using TKestrelResStringTable = std::span<const TKestrelResString* const>;

// The process-wide translation of user-visible texts: a dictionary from text hash to
// translation. While the manager lives every resource string is loaded through it; a text the
// dictionary lacks appears as built. The dictionary may be used from any thread.
class TKestrelI18nManager : public TKestrelObject, public TKestrelSingleton<TKestrelI18nManager> {
    KESTREL_CLASS(TKestrelI18nManager, TKestrelObject)

public:
    // Routes the loading of resource strings through this manager.
    TKestrelI18nManager();
    // Resource strings appear as built again.
    ~TKestrelI18nManager() override;

    // The translation of the text, or the text itself.
    QString Translate(const QString& Text) const;
    int DictionaryCount() const;

    void ClearStrings();
    // Replaces the dictionary by the "Dictionary" section of an INI file (UTF-8, or UTF-16 with
    // byte-order mark). File errors leave the dictionary as it was; a name that is not
    // hexadecimal raises EConvertError, with the entries before it loaded.
    void LoadStrings(const QString& AFileName);
    // Writes every entry with a translation, as UTF-8 with byte-order mark.
    void SaveStrings(const QString& AFileName) const;
    // Merges the resource texts of the tables into the dictionary: a new text is added as its own
    // translation, an entry whose text is in no table is dropped, the others keep their
    // translation. Without tables: the framework's core texts. The program's texts are built in
    // as these tables; there are no resources in the program file to extract them from.
    void ExtractAndMergeStrings();
    void ExtractAndMergeStrings(std::initializer_list<TKestrelResStringTable> Tables);

    // Translates in place the string properties of the object tree whose path ends in a
    // translatable name ("Caption", "Hint", "Items.Strings", ...). The tree: the object's Qt
    // properties (writable, designable ones, or every one with IncludePublicMembers), with an
    // unnamed object held by a property visited under the property's name, the items of an
    // object-list property and the named children, each of the last two from an empty path. A
    // string-list property counts as a list whose "Strings" are its lines, each ending in CR LF.
    void TranslateStrings(QObject* AnObject, bool IncludePublicMembers);

private:
    void Visit(QObject* AnObject, const QString& Prefix, bool IncludePublicMembers);

    std::map<uint32_t, QString> FDictionary;
    mutable TKestrelCriticalSection FDictionaryCS;
    QSet<const QObject*> FCachedObjects;  // visited by the running TranslateStrings
};
