#pragma once

#include "uSpellChecker.h"

#include <QList>
#include <QStringView>

// One word of a text that the check must look at.
struct TSpellToken {
    enum TKind {
        stWord,      // to be looked up in the dictionary
        stRepeated,  // the same word as the one before it: flagged as it stands
    };
    qsizetype Start = 0;
    qsizetype Length = 0;
    TKind Kind = stWord;

    qsizetype End() const { return Start + Length; }
    friend bool operator==(const TSpellToken&, const TSpellToken&) = default;
};

// The words of one paragraph, after the ignore rules: words in capitals, words with digits, words in
// mixed case, e-mail and web addresses are left out when their rule says so; a word that repeats the
// one before it (only blanks between them, case ignored) comes as stRepeated unless repeated words are
// ignored. A hyphen inside a word belongs to it ("E-Mail").
QList<TSpellToken> SpellTokens(QStringView Text, const TSpellCheckRules& Rules);
