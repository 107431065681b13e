/*
 * Steps through the flagged words of a document one at a time, beginning at a given position and
 * wrapping once. Construction already moves to the first hit; after that Skip, IgnoreAll, Add and
 * Change each deal with the current word, put FPosition behind it and let Next search on. Next
 * runs FindBefore up to the document's end, then from 0 up to FStop, and sets FFinished when the
 * second round finds nothing more.
 */
#include "uSpellCheckWalk.h"

#include "uSpellDictionary.h"
#include "uSpellEditor.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

// The start of the word the position is in or at, so that checking from the middle of a word
// checks the whole word.
int WordStart(const QTextDocument* Document, int Position) {
    const QTextBlock Block = Document->findBlock(Position);
    const QString Text = Block.text();
    int Offset = Position - Block.position();
    while (Offset > 0 &&
           (Text[Offset - 1].isLetterOrNumber() || Text[Offset - 1].isMark() || Text[Offset - 1] == u'-')) {
        --Offset;
    }
    return Block.position() + Offset;
}

}  // namespace

TSpellCheckWalk::TSpellCheckWalk(QTextDocument* Document, TSpellDictionary& Dictionary,
                                 const TSpellCheckRules& Rules, int From)
    : FDocument(Document), FDictionary(Dictionary), FRules(Rules) {
    FPosition = WordStart(Document, qBound(0, From, Document->characterCount() - 1));
    FStop = FPosition;
    Next();
}

void TSpellCheckWalk::Next() {
    while (!FindBefore(FWrapped ? FStop : FDocument->characterCount())) {
        if (FWrapped) {
            FFinished = true;
            FWord.clear();
            return;
        }
        FWrapped = true;
        FPosition = 0;
    }
}

bool TSpellCheckWalk::FindBefore(int Limit) {
    for (QTextBlock Block = FDocument->findBlock(FPosition); Block.isValid() && Block.position() < Limit;
         Block = Block.next()) {
        const QString Text = Block.text();
        for (const TSpellToken& Token : FDictionary.Errors(Text, FRules)) {
            const int Start = Block.position() + int(Token.Start);
            // Leaving here relies on Errors listing its tokens by ascending position.
            if (Start >= Limit) {
                return false;
            }
            if (Start >= FPosition) {
                FStart = Start;
                FLength = int(Token.Length);
                FWord = Text.mid(Token.Start, Token.Length);
                FKind = Token.Kind;
                return true;
            }
        }
    }
    return false;
}

void TSpellCheckWalk::Skip() {
    if (!FFinished) {
        FPosition = FStart + FLength;
        Next();
    }
}

void TSpellCheckWalk::IgnoreAll() {
    if (!FFinished) {
        // Has to come before Skip: the search then passes over later occurrences too, and Skip
        // overwrites FWord.
        FDictionary.Ignore(FWord);
        Skip();
    }
}

bool TSpellCheckWalk::Add() {
    if (FFinished) {
        return true;
    }
    const bool Written = FDictionary.Add(FWord);
    Skip();
    return Written;
}

void TSpellCheckWalk::Change(const QString& With) {
    if (FFinished) {
        return;
    }
    const int Before = FDocument->characterCount();
    ReplaceSpellWord(FDocument, FStart, FLength, With);
    const int Delta = FDocument->characterCount() - Before;
    // In the second round the changed word lies before FStop, so the end has to move with the text
    // behind it.
    if (FWrapped) {
        FStop += Delta;
    }
    // A word at 10 of length 5 replaced by 7 characters gives Delta 2, and the search goes on at
    // 17. Deleted together with one space before it, it gives Delta -6, and the search goes on at
    // 9.
    FPosition = FStart + FLength + Delta;
    Next();
}
