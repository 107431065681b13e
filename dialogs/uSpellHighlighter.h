#pragma once

#include "uSpellChecker.h"

#include <QSyntaxHighlighter>

#include <memory>

// Underlines the misspelt and repeated words of a document. The highlighter checks one paragraph at a
// time, and only the paragraphs an edit touched, so typing in a long text stays fluent.
class TSpellHighlighter : public QSyntaxHighlighter {
    Q_OBJECT

public:
    // Owned by the document.
    TSpellHighlighter(QTextDocument* Document, std::shared_ptr<TSpellDictionary> Dictionary,
                      const TSpellCheckRules& Rules);

    static TSpellHighlighter* Of(const QTextDocument* Document);

protected:
    void highlightBlock(const QString& Text) override;

private:
    std::shared_ptr<TSpellDictionary> FDictionary;
    TSpellCheckRules FRules;
};
