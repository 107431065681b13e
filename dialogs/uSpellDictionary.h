#pragma once

#include "uSpellChecker.h"
#include "uSpellTokenizer.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <memory>

class Hunspell;

// The German Hunspell dictionary with the teacher's own words of "User.dic" beside it, and the words
// ignored in this run. Words cross to Hunspell in the dictionary's own encoding.
class TSpellDictionary : public QObject {
    Q_OBJECT

public:
    // Loads the main dictionary when both files exist and the user dictionary when it exists.
    TSpellDictionary(const QString& DictionaryFileName, const QString& AffixFileName,
                     const QString& UserDictionaryFileName);
    ~TSpellDictionary() override;

    // One dictionary per set of files for the whole run: loading takes a while.
    static std::shared_ptr<TSpellDictionary> Shared(const QString& DictionaryFileName,
                                                    const QString& AffixFileName,
                                                    const QString& UserDictionaryFileName);

    bool Loaded() const { return FHunspell != nullptr; }
    const QString& DictionaryFileName() const { return FDictionaryFileName; }
    const QString& UserDictionaryFileName() const { return FUserDictionaryFileName; }
    const QStringList& UserWords() const { return FUserWords; }

    // Known to the dictionary, added by the teacher or ignored in this run. Without a dictionary
    // every word passes: nothing is flagged that cannot be checked.
    bool IsCorrect(const QString& Word) const;
    // The dictionary's suggestions, best first, at most Max.
    QStringList Suggestions(const QString& Word, qsizetype Max) const;
    // The flagged words of one paragraph.
    QList<TSpellToken> Errors(QStringView Text, const TSpellCheckRules& Rules) const;

    // Takes the word into "User.dic" (created on the first word) and this run; false when the file
    // could not be written (the word then holds for this run only).
    [[nodiscard]] bool Add(const QString& Word);
    // Lets the word pass, repeated or not, until the program ends.
    void Ignore(const QString& Word);
    bool IsIgnored(const QString& Word) const;

    // The words of a "User.dic": UTF-8 when the bytes are valid UTF-8 (a byte-order mark allowed),
    // else code page 1251 as older files were written; one word a line, blank lines skipped.
    static QStringList DecodeUserWords(const QByteArray& Bytes);
    // UTF-8, one word a line.
    static QByteArray EncodeUserWords(const QStringList& Words);

Q_SIGNALS:
    // Words were added or ignored: what was flagged may pass now.
    void WordsChanged();

private:
    void LoadUserDictionary();
    bool HunspellKnows(const QString& Word) const;
    void AddToHunspell(const QString& Word);

    QString FDictionaryFileName;
    QString FUserDictionaryFileName;
    std::unique_ptr<Hunspell> FHunspell;
    mutable QStringEncoder FEncoder;
    mutable QStringDecoder FDecoder;
    QStringList FUserWords;
    QSet<QString> FAccepted;  // user words and ignored words
    QSet<QString> FIgnored;
    mutable QHash<QString, bool> FKnown;  // Hunspell's answers, which do not change
};
