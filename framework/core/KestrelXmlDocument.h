#pragma once

#include "KestrelExceptions.h"
#include "KestrelStringPool.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QString>
#include <QStringView>

#include <pugixml.hpp>

#include <array>
#include <utility>

KESTREL_DECLARE_EXCEPTION(EKestrelXmlParseError, EKestrelException);

// A parsed XML document as the framework reads its XML files: the encoding comes from the
// byte-order mark or the declaration (UTF-8, UTF-16, UTF-32, Latin-1), the predefined and numeric
// character references are expanded, text of white space only is dropped, and reading ends with
// the root's end tag, so bytes after it do not matter. A document with a DOCTYPE (and with it any
// entity declaration) is refused: entities could make a small file expand without bound.
class TKestrelXmlDocument {
public:
    // Raises EKestrelXmlParseError for a malformed document or one with a DOCTYPE. Bytes without
    // any element give a document without root.
    explicit TKestrelXmlDocument(const QByteArray& Bytes);
    // The same document, parsed in place: it keeps Bytes (a shared block is copied first) and its
    // texts point into them, and the text of an element that comes before any child is the
    // element's own value instead of a child node. KestrelXml's functions read both forms.
    TKestrelXmlDocument(QByteArray&& Bytes, std::in_place_t);
    TKestrelXmlDocument(const TKestrelXmlDocument&) = delete;
    TKestrelXmlDocument& operator=(const TKestrelXmlDocument&) = delete;

    // The root element, or an empty node.
    pugi::xml_node Root() const { return FDocument.document_element(); }

    // Whether an element lies more than MaxDepth levels below the root (see
    // KestrelXml::FirstElementDeeperThan); known without a walk after an in-place parse.
    bool DeeperThan(int MaxDepth) const;

private:
    void ParseCopy(const QByteArray& Bytes, unsigned Options);
    bool Parse(const char* Bytes, size_t Size, unsigned Options);
    bool ParseUpToRootEnd(const QByteArray& Bytes, const pugi::xml_parse_result& Failure, unsigned Options);

    pugi::xml_document FDocument;
    QByteArray FBytes;  // what an in-place parse points into
    int FDepth = -1;    // the deepest element level below the root, when known
};

namespace KestrelXml {

// Whether an element's UTF-8 name equals Name, without converting either.
bool NameEquals(const char* Utf8Name, QAnyStringView Name);

// The first child element of Parent named Name (case-sensitive), or an empty node.
pugi::xml_node FirstChildElement(pugi::xml_node Parent, QAnyStringView Name);

// The first element below Root, in document order, that lies more than MaxDepth levels deep (Root's
// children lie one deep), or an empty node. Walks without recursion: pugixml's own recursive node
// removal must never meet a document nested deeper than a bound its user checked with this.
pugi::xml_node FirstElementDeeperThan(const pugi::xml_node& Root, int MaxDepth);

// All text inside Node in document order, every line break (CR LF, CR, LF) as CR LF. A text of one
// piece without line breaks comes from Pool, when there is one.
QString Text(pugi::xml_node Node, TKestrelStringPool* Pool = nullptr);

// A UTF-8 value as a string, every line break as CR LF; from Pool as Text says.
QString TextFromUtf8(const char* Utf8, TKestrelStringPool* Pool = nullptr);

// Room for the text of a number or a date.
using TShortText = std::array<char16_t, 64>;

// Text(Node) widened into Buffer, for text that fits and is ASCII without line breaks: numbers
// and dates are read this way without a string on the heap. False for any other text.
bool TryShortText(pugi::xml_node Node, TShortText& Buffer, QStringView& Result);

// Whether Bytes (a document's beginning is enough) can be XML: after a byte-order mark (UTF-8, or
// UTF-16 of either byte order) and blanks the first character is "<".
bool LooksLikeXml(QByteArrayView Bytes);

}  // namespace KestrelXml
