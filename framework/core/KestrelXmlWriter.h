#pragma once

#include "KestrelExceptions.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QString>
#include <QStringView>

#include <vector>

KESTREL_DECLARE_EXCEPTION(EKestrelXmlWriterError, EKestrelException);

// Writes an XML document in one pass into memory, in the framework's layout: UTF-8 with
// byte-order mark, the declaration line, every element on a line of its own indented by two
// blanks per level, LF line ends, "<a/>" for an empty element, "<a>text</a>" for a text element,
// and no line break after the root's end tag.
//
// Element text escapes & < >, writes every line break as one LF and is left out when it holds
// only white space; attribute values also escape the quote, tab and line breaks. A text holding
// a character that XML forbids makes Finish raise, so a document that cannot be read back is
// never handed out.
class TKestrelXmlWriter {
public:
    TKestrelXmlWriter();

    // Element names must be XML names; a name that plainly is not one raises at once.
    void BeginElement(QAnyStringView Name);
    // Only while the element has no content yet.
    void AddAttribute(QAnyStringView Name, QStringView Value);
    // The content of an element without child elements.
    void AddText(QStringView Text);
    void EndElement();
    void AddTextElement(QAnyStringView Name, QStringView Text);

    int Depth() const { return static_cast<int>(FOpenElements.size()); }

    // Ends the open elements and hands out the document's bytes; the writer is empty afterwards.
    // Raises EKestrelXmlWriterError when a text held a character XML forbids.
    QByteArray Finish();

private:
    enum class TContent { None, Text, Elements };
    struct TOpenElement {
        qsizetype NameOffset;  // the name's bytes in FBuffer, copied for the end tag
        qsizetype NameLength;
        TContent Content;
    };
    enum class TEscape { Text, Attribute };

    void CloseStartTag(TContent Content);
    void AppendEscaped(QStringView Text, TEscape Escape);
    // Room for Count more bytes, growing geometrically.
    void Reserve(qsizetype Count);
    void AppendLineStart();
    // Checks the name and appends it.
    void AppendName(QAnyStringView Name);
    template <class TView>
    void AppendName(TView Name);
    void NoteInvalidChar(char16_t C);

    QByteArray FBuffer;
    std::vector<TOpenElement> FOpenElements;
    QString FInvalidTextError;  // the first forbidden character met
};
