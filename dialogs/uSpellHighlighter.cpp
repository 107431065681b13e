/*
 * Draws a red spell-check underline under the errors the shared dictionary reports for a
 * paragraph, and goes over the whole document again when the dictionary's words change.
 */
#include "uSpellHighlighter.h"

#include "uSpellDictionary.h"

#include <QTextCharFormat>
#include <QTextDocument>

TSpellHighlighter::TSpellHighlighter(QTextDocument* Document, std::shared_ptr<TSpellDictionary> Dictionary,
                                     const TSpellCheckRules& Rules)
    : QSyntaxHighlighter(Document), FDictionary(std::move(Dictionary)), FRules(Rules) {
    connect(FDictionary.get(), &TSpellDictionary::WordsChanged, this, &TSpellHighlighter::rehighlight);
}

TSpellHighlighter* TSpellHighlighter::Of(const QTextDocument* Document) {
    // The base class constructor makes the document the highlighter's parent, so a search of its
    // direct children finds it; null means none is attached.
    return Document ? Document->findChild<TSpellHighlighter*>(QString(), Qt::FindDirectChildrenOnly)
                    : nullptr;
}

void TSpellHighlighter::highlightBlock(const QString& Text) {
    QTextCharFormat Format;
    Format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    Format.setUnderlineColor(Qt::red);
    for (const TSpellToken& Token : FDictionary->Errors(Text, FRules)) {
        setFormat(int(Token.Start), int(Token.Length), Format);
    }
}
