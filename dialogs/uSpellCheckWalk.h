#pragma once

#include "uSpellChecker.h"
#include "uSpellTokenizer.h"

#include <QString>

// The way of the check dialog through a text: from the word at the cursor to the end, then once from
// the start up to where it began. Each step leaves it on the next flagged word, or finished.
class TSpellCheckWalk {
public:
    TSpellCheckWalk(QTextDocument* Document, TSpellDictionary& Dictionary, const TSpellCheckRules& Rules,
                    int From);

    bool Finished() const { return FFinished; }
    // The flagged word the walk stands on (document positions).
    int Start() const { return FStart; }
    int Length() const { return FLength; }
    QString Word() const { return FWord; }
    bool Repeated() const { return FKind == TSpellToken::stRepeated; }
    TSpellDictionary& Dictionary() const { return FDictionary; }
    QTextDocument* Document() const { return FDocument; }

    // "Ignorieren": this place only.
    void Skip();
    // "Alle ignorieren": this word everywhere, until the program ends.
    void IgnoreAll();
    // "Hinzufügen": into the user dictionary; false when it could not be written.
    [[nodiscard]] bool Add();
    // "Ändern": the word becomes With; an empty With deletes it.
    void Change(const QString& With);

private:
    // Moves on from FPosition, wrapping once.
    void Next();
    bool FindBefore(int Limit);

    QTextDocument* FDocument;
    TSpellDictionary& FDictionary;
    TSpellCheckRules FRules;
    int FPosition;  // where the search goes on
    int FStop;      // where the walk began; the second round ends there
    bool FWrapped = false;
    bool FFinished = false;
    int FStart = 0;
    int FLength = 0;
    QString FWord;
    TSpellToken::TKind FKind = TSpellToken::stWord;
};
