#pragma once

#include "KestrelStreams.h"
#include "KestrelXmlDocument.h"

#include <QByteArray>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The events of an XML document, pulled one at a time while libxml2's SAX2 push parser reads the
// stream a slice at a time: no tree of the document is ever built. The encoding comes from the
// byte-order mark or the declaration (whatever libxml2 decodes, iconv's included); references are
// expanded; text of white space only is never reported; a DOCTYPE is refused as it is met, before
// any declaration in it is parsed, no entity or DTD is ever loaded and nothing from the network.
// Reading ends with the root's end tag: what follows it is not parsed unless CheckAfterRoot asks.
class TKestrelXmlParser {
public:
    enum class TEventKind : uint8_t { StartElement, EndElement, Text };

    struct TAttribute {
        const char* Name;  // UTF-8, valid as long as the parser
        std::string_view Value;
    };

    // Texts and attributes stay valid until the next call of Next.
    struct TEvent {
        TEventKind Kind;
        const char* Name = nullptr;  // elements: the qualified name, UTF-8, as long as the parser
        std::string_view Text;       // text: one text node or CDATA section, UTF-8
        const TAttribute* Attributes = nullptr;
        uint32_t AttributeCount = 0;

        // The value of the attribute named Name, or null when the element has none.
        const std::string_view* Attribute(std::string_view Name) const;
    };

    // Elements deeper than this below the document are refused before they cost anything.
    static constexpr int MaxDepth = 250;

    // Reads AStream from its position on; the stream must outlive the parser.
    explicit TKestrelXmlParser(TKestrelStream& AStream, bool ACheckAfterRoot = false);
    ~TKestrelXmlParser();
    TKestrelXmlParser(const TKestrelXmlParser&) = delete;
    TKestrelXmlParser& operator=(const TKestrelXmlParser&) = delete;

    // The next event, or null at the end: after the root's end tag, or when the document has no
    // element at all (HasRoot tells). Raises EKestrelXmlParseError at a fault before that, with a
    // German message naming the line and the column.
    const TEvent* Next();
    bool HasRoot() const { return FHasRoot; }

private:
    struct TPendingEvent {
        const char* Name;
        size_t TextBegin;
        uint32_t TextSize;  // a text node longer than this is refused as too large
        uint32_t AttributeBegin;
        uint32_t AttributeCount;
        TEventKind Kind;
    };
    struct TPendingAttribute {
        const char* Name;
        size_t ValueBegin;
        size_t ValueSize;
    };
    struct TFault {
        int Code = 0;
        int Line = 0;
        int Column = 0;
        QString Reason;  // set for faults of our own; libxml2's are told by their code
        QString Detail;  // libxml2's first string argument: the name of an encoding, an entity
    };
    struct TCallbacks;

    // Parses the next slice of the stream; false when all of it has been parsed.
    bool Feed();
    void Fail(int Code, QString Reason);
    [[noreturn]] void RaiseFault() const;
    void FlushText();
    void AppendText(const char* Chars, int Length, bool CData);
    const char* QualifiedName(const char* Prefix, const char* LocalName);

    TKestrelStream& FStream;
    const bool FCheckAfterRoot;
    struct _xmlParserCtxt* FContext = nullptr;
    QByteArrayView FInPlace;  // the stream's own bytes not parsed yet, when it holds them
    QByteArray FChunk;        // else the slice read from it
    bool FStreamDone = false;
    bool FFirstSlice = true;
    bool FHasRoot = false;
    bool FRootEnded = false;
    bool FFailed = false;
    TFault FFault;
    int FDepth = 0;

    // The events of the slice parsed last, handed out by Next.
    std::vector<TPendingEvent> FPending;
    std::vector<TPendingAttribute> FPendingAttributes;
    std::vector<TAttribute> FAttributes;
    std::string FChars;  // the texts and attribute values of the pending events
    size_t FNext = 0;
    TEvent FEvent{TEventKind::Text, nullptr, {}, nullptr, 0};
    // Where in FChars the text node being collected starts: it may come in pieces, and across
    // slices.
    size_t FTextStart = std::string::npos;
    bool FTextIsCData = false;
    bool FTextOnlyBlanks = true;
};
