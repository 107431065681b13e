#include "uSpellTokenizer.h"

namespace {

bool IsWordChar(QChar C) {
    return C.isLetterOrNumber() || C.isMark();
}

// Joins the parts of "E-Mail"; a trailing or doubled hyphen ends the word. An apostrophe ends it as
// well: the dictionary knows "geht" and "s", not "geht's".
bool IsJoiner(QChar C) {
    return C == u'-';
}

bool IsEmail(QStringView Chunk) {
    const qsizetype At = Chunk.indexOf(u'@');
    return At > 0 && Chunk.indexOf(u'.', At + 2) > At + 1 && !Chunk.endsWith(u'.');
}

bool IsWebAddress(QStringView Chunk) {
    return Chunk.startsWith(u"www.", Qt::CaseInsensitive) || Chunk.contains(u"://");
}

// A run of characters without blanks, with the punctuation around it taken off.
QStringView TrimPunctuation(QStringView Chunk, qsizetype& Offset) {
    qsizetype First = 0;
    qsizetype Last = Chunk.size();
    while (First < Last && !IsWordChar(Chunk[First])) {
        ++First;
    }
    while (Last > First && !IsWordChar(Chunk[Last - 1]) && Chunk[Last - 1] != u'/') {
        --Last;
    }
    Offset = First;
    return Chunk.sliced(First, Last - First);
}

bool HasDigit(QStringView Word) {
    return std::any_of(Word.begin(), Word.end(), [](QChar C) { return C.isDigit(); });
}

// At least two letters and none in lower case: "GROSSBUCHSTABEN", "USA".
bool IsUpperCase(QStringView Word) {
    qsizetype Letters = 0;
    for (const QChar C : Word) {
        if (C.isLower()) {
            return false;
        }
        Letters += C.isLetter() ? 1 : 0;
    }
    return Letters >= 2;
}

// A lower-case letter and a capital that does not start the word or one of its hyphenated parts.
bool IsMixedCase(QStringView Word) {
    bool Lower = false;
    bool InnerUpper = false;
    bool PartStart = true;
    for (const QChar C : Word) {
        Lower |= C.isLower();
        InnerUpper |= C.isUpper() && !PartStart;
        PartStart = C == u'-';
    }
    return Lower && InnerUpper;
}

bool IsIgnored(QStringView Word, const TSpellCheckRules& Rules) {
    if (HasDigit(Word)) {
        return Rules.IgnoreDigits;
    }
    if (IsUpperCase(Word)) {
        return Rules.IgnoreUpperCase;
    }
    return Rules.IgnoreMixedCase && IsMixedCase(Word);
}

class TTokenizer {
public:
    TTokenizer(QStringView Text, const TSpellCheckRules& Rules) : FText(Text), FRules(Rules) {}

    QList<TSpellToken> Run() {
        qsizetype I = 0;
        while (I < FText.size()) {
            if (FText[I].isSpace()) {
                ++I;
                continue;
            }
            qsizetype End = I;
            while (End < FText.size() && !FText[End].isSpace()) {
                ++End;
            }
            Chunk(I, End);
            I = End;
        }
        return FTokens;
    }

private:
    void Chunk(qsizetype Start, qsizetype End) {
        qsizetype Offset = 0;
        const QStringView Core = TrimPunctuation(FText.sliced(Start, End - Start), Offset);
        const bool Address = IsEmail(Core) ? FRules.IgnoreEmail : IsWebAddress(Core) && FRules.IgnoreUrl;
        if (Address) {
            FPrevious = {};
            return;
        }
        // Punctuation before the chunk separates it from the word before ("die, die").
        if (Offset > 0) {
            FPrevious = {};
        }
        qsizetype I = Start + Offset;
        const qsizetype CoreEnd = I + Core.size();
        while (I < CoreEnd) {
            if (!IsWordChar(FText[I])) {
                FPrevious = {};
                ++I;
                continue;
            }
            const qsizetype WordEnd = WordEndFrom(I, CoreEnd);
            Word(I, WordEnd);
            I = WordEnd;
            if (I < End && !FText[I].isSpace()) {
                FPrevious = {};  // "Haus/Haus" and "Ende. Ende" are no repetitions
            }
        }
    }

    qsizetype WordEndFrom(qsizetype I, qsizetype Limit) const {
        while (I < Limit) {
            if (IsWordChar(FText[I])) {
                ++I;
            } else if (IsJoiner(FText[I]) && I + 1 < Limit && IsWordChar(FText[I + 1])) {
                I += 2;
            } else {
                break;
            }
        }
        return I;
    }

    void Word(qsizetype Start, qsizetype End) {
        const QStringView Text = FText.sliced(Start, End - Start);
        const bool Repeated = !FPrevious.isEmpty() && FPrevious.compare(Text, Qt::CaseInsensitive) == 0;
        FPrevious = Text;
        if (Repeated && !FRules.IgnoreRepeated) {
            FTokens.append({Start, End - Start, TSpellToken::stRepeated});
        } else if (!IsIgnored(Text, FRules)) {
            FTokens.append({Start, End - Start, TSpellToken::stWord});
        }
    }

    QStringView FText;
    const TSpellCheckRules& FRules;
    QStringView FPrevious;
    QList<TSpellToken> FTokens;
};

}  // namespace

QList<TSpellToken> SpellTokens(QStringView Text, const TSpellCheckRules& Rules) {
    return TTokenizer(Text, Rules).Run();
}
