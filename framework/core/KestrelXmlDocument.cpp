#include "KestrelXmlDocument.h"

#include "KestrelConsts.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

// Without DOCTYPE processing pugixml would skip a DTD silently; parsing it as a node lets the
// document be refused.
constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_doctype;

bool IsText(pugi::xml_node Node) {
    return Node.type() == pugi::node_pcdata || Node.type() == pugi::node_cdata;
}

bool IsWhiteSpaceOnly(const char* Text) {
    for (; *Text; ++Text) {
        if (*Text != ' ' && *Text != '\t' && *Text != '\r' && *Text != '\n') {
            return false;
        }
    }
    return true;
}

// pugixml keeps CDATA sections of white space; they count as dropped text as well.
bool IsKeptText(pugi::xml_node Node) {
    return IsText(Node) && (Node.type() == pugi::node_pcdata || !IsWhiteSpaceOnly(Node.value()));
}

void AppendUtf8WithCrLf(QString& Result, const char* Utf8) {
    for (;;) {
        const size_t Length = std::strcspn(Utf8, "\r\n");
        Result += QString::fromUtf8(Utf8, static_cast<qsizetype>(Length));
        Utf8 += Length;
        if (*Utf8 == 0) {
            return;
        }
        Result += QStringLiteral("\r\n");
        Utf8 += Utf8[0] == '\r' && Utf8[1] == '\n' ? 2 : 1;
    }
}

// Decodes one UTF-8 sequence; invalid bytes give U+FFFD and advance by one.
char32_t NextCodePoint(const unsigned char*& P) {
    const unsigned char Lead = *P++;
    if (Lead < 0x80) {
        return Lead;
    }
    const int Count = Lead >= 0xF0 ? 3 : Lead >= 0xE0 ? 2 : Lead >= 0xC0 ? 1 : 0;
    char32_t C = Count == 3 ? Lead & 0x07 : Count == 2 ? Lead & 0x0F : Lead & 0x1F;
    if (Count == 0) {
        return 0xFFFD;
    }
    for (int I = 0; I < Count; ++I) {
        if ((*P & 0xC0) != 0x80) {
            return 0xFFFD;
        }
        C = (C << 6) | (*P++ & 0x3F);
    }
    return C;
}

[[noreturn]] void RaiseParseError(qsizetype Offset, const char* Description) {
    throw EKestrelXmlParseError(FormatResString(
        KestrelConsts::SXmlParseError, {static_cast<qlonglong>(Offset), QString::fromLatin1(Description)}));
}

void RefuseDoctype(const pugi::xml_document& Document) {
    for (const pugi::xml_node Node : Document.children()) {
        if (Node.type() == pugi::node_doctype) {
            throw EKestrelXmlParseError(LoadResString(KestrelConsts::SXmlDoctypeRefused));
        }
    }
}

// What a look over the bytes, before they are parsed in place, tells of the root element. An
// in-place parse changes the bytes, so everything the rule "reading ends with the root's end tag"
// needs from them is taken here.
struct TRootScan {
    qsizetype End = -1;             // just after the root's end tag or its "/>"
    int Depth = 0;                  // the deepest element level below the root
    QByteArray Name;                // the root's name
    bool EndTagClosesRoot = false;  // the last "</Name" before End is the one that ends there
    bool RootSelfCloses = false;    // the first "<Name" before End is an empty element ending there
};

// Whether P starts with Prefix; never reads past a zero byte.
bool StartsWith(const char* P, std::string_view Prefix) {
    for (const char C : Prefix) {
        if (*P++ != C) {
            return false;
        }
    }
    return true;
}

// Just after the first Needle at or after P, or null at a zero byte.
const char* SkipPast(const char* P, std::string_view Needle) {
    for (; *P; ++P) {
        if (StartsWith(P, Needle)) {
            return P + Needle.size();
        }
    }
    return nullptr;
}

// The first byte at or after P (and before End) that is one of the four, or End. A document is
// mostly short runs between marks, so a search of its own, sixteen bytes a step, beats the library's
// general ones; it never reads at or past End.
template <char A, char B, char C, char D>
const char* FindAnyOf(const char* P, const char* End) {
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i WantA = _mm_set1_epi8(A);
    const __m128i WantB = _mm_set1_epi8(B);
    const __m128i WantC = _mm_set1_epi8(C);
    const __m128i WantD = _mm_set1_epi8(D);
    for (; End - P >= 16; P += 16) {
        const __m128i Block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
        const __m128i Hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(Block, WantA), _mm_cmpeq_epi8(Block, WantB)),
                         _mm_or_si128(_mm_cmpeq_epi8(Block, WantC), _mm_cmpeq_epi8(Block, WantD)));
        if (const auto Mask = static_cast<unsigned>(_mm_movemask_epi8(Hits))) {
            return P + std::countr_zero(Mask);
        }
    }
#endif
    for (; P < End; ++P) {
        if (*P == A || *P == B || *P == C || *P == D) {
            return P;
        }
    }
    return End;
}

// Just after the '>' that ends the tag at P, over quoted attribute values; null at a zero byte or
// at End.
const char* SkipTag(const char* P, const char* End) {
    for (;;) {
        P = FindAnyOf<'>', '"', '\'', '\0'>(P, End);
        if (P == End || *P == 0) {
            return nullptr;
        }
        if (*P == '>') {
            return P + 1;
        }
        P = *P == '"' ? FindAnyOf<'"', '\0', '"', '"'>(P + 1, End)
                      : FindAnyOf<'\'', '\0', '\'', '\''>(P + 1, End);
        if (P == End || *P == 0) {
            return nullptr;
        }
        ++P;
    }
}

// UTF-8 by its mark, or without one by the first bytes and the declaration; anything else (or a
// declaration naming another encoding) is left to the ordinary parse.
bool IsUtf8(QByteArrayView Bytes, qsizetype& Start) {
    Start = Bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const QByteArrayView Rest = Bytes.sliced(Start);
    if (Rest.size() < 4 || Rest[0] != '<' || Rest.first(4).contains('\0')) {
        return false;
    }
    if (!Rest.startsWith("<?xml")) {
        return true;
    }
    const qsizetype DeclarationEnd = Rest.indexOf("?>");
    if (DeclarationEnd < 0) {
        return false;
    }
    const QByteArrayView Declaration = Rest.first(DeclarationEnd);
    const qsizetype Encoding = Declaration.indexOf("encoding");
    if (Encoding < 0) {
        return true;
    }
    QByteArray Value = Declaration.sliced(Encoding + 8).toByteArray().toLower().simplified();
    Value.replace(' ', "");
    return Value.startsWith("=\"utf-8\"") || Value.startsWith("='utf-8'");
}

// Notes where the root ends and what the rule of the root's end tag needs of the bytes before.
bool RootEndFound(const QByteArray& Bytes, qsizetype End, TRootScan& Scan) {
    Scan.End = End;
    const QByteArrayView Root(Bytes.constData(), End);
    const qsizetype EndTag = Root.lastIndexOf(QByteArray("</" + Scan.Name));
    Scan.EndTagClosesRoot = EndTag >= 0 && Root.indexOf('>', EndTag) == End - 1;
    const qsizetype StartTag = Root.indexOf(QByteArray("<" + Scan.Name));
    Scan.RootSelfCloses = StartTag >= 0 && Root.indexOf('>', StartTag) == End - 1 && Root[End - 2] == '/';
    return true;
}

// Finds the root's end by the markup alone: processing instructions, comments, CDATA sections,
// tags with quoted attribute values. False for what it does not know (a DOCTYPE, an end tag
// outside the root, a zero byte, no end): the ordinary parse then decides. Bytes must end with
// a zero byte past their size, as a QByteArray's own block does.
bool ScanRoot(const QByteArray& Bytes, TRootScan& Scan) {
    qsizetype Start = 0;
    if (!IsUtf8(Bytes, Start)) {
        return false;
    }
    const char* const Begin = Bytes.constData();
    const char* const End = Begin + Bytes.size();
    const char* P = Begin + Start;
    int Open = 0;
    while (P) {
        P = FindAnyOf<'<', '\0', '<', '<'>(P, End);
        if (P == End || !*P) {
            return false;
        }
        if (P[1] == '?') {
            P = SkipPast(P + 2, "?>");
        } else if (StartsWith(P, "<!--")) {
            P = SkipPast(P + 4, "-->");
        } else if (Open > 0 && StartsWith(P, "<![CDATA[")) {
            P = SkipPast(P + 9, "]]>");
        } else if (P[1] == '!' || (P[1] == '/' && Open == 0)) {
            return false;
        } else {
            const bool IsEndTag = P[1] == '/';
            if (Open == 0) {
                const char* NameEnd = P + 1;
                while (*NameEnd && !std::strchr(" \t\r\n/>", *NameEnd)) {
                    ++NameEnd;
                }
                Scan.Name = QByteArray(P + 1, NameEnd - P - 1);
            }
            if (!IsEndTag) {
                Scan.Depth = std::max(Scan.Depth, Open);
            }
            P = SkipTag(P + 1, End);
            if (!P) {
                return false;
            }
            Open += IsEndTag ? -1 : P[-2] == '/' ? 0 : 1;
            if (Open == 0) {
                return RootEndFound(Bytes, P - Begin, Scan);
            }
        }
    }
    return false;
}

// Bytes parsed as the continuation of a document whose root has ended: no element is no fault.
bool ParsesAfterRoot(pugi::xml_document& Document, QByteArrayView Bytes, pugi::xml_parse_result& Result) {
    Result = Document.load_buffer(Bytes.data(), static_cast<size_t>(Bytes.size()), ParseOptions,
                                  pugi::encoding_utf8);
    return Result || Result.status == pugi::status_no_document_element;
}

// The bytes after the root's end as the parse of the whole document would meet them: more of the
// document (refused for a DOCTYPE), or a fault after the root's end tag, which does not count.
void CheckTail(const QByteArray& Tail, const TRootScan& Scan) {
    pugi::xml_document Rest;
    pugi::xml_parse_result Failure;
    if (Tail.isEmpty() || ParsesAfterRoot(Rest, Tail, Failure)) {
        RefuseDoctype(Rest);
        return;
    }
    const QByteArrayView Before(Tail.constData(), std::min<qsizetype>(Failure.offset, Tail.size()));
    const qsizetype EndTag = Before.lastIndexOf(QByteArray("</" + Scan.Name));
    if (EndTag >= 0) {
        const qsizetype Close = Tail.indexOf('>', EndTag);
        pugi::xml_document Prefix;
        pugi::xml_parse_result Result;
        if (Close >= 0 && ParsesAfterRoot(Prefix, QByteArrayView(Tail).first(Close + 1), Result)) {
            RefuseDoctype(Prefix);
            return;
        }
    } else if (Scan.EndTagClosesRoot) {
        return;
    }
    if (!Scan.RootSelfCloses) {
        RaiseParseError(Scan.End + static_cast<qsizetype>(Failure.offset), Failure.description());
    }
}

}  // namespace

TKestrelXmlDocument::TKestrelXmlDocument(const QByteArray& Bytes) {
    ParseCopy(Bytes, ParseOptions);
}

TKestrelXmlDocument::TKestrelXmlDocument(QByteArray&& Bytes, std::in_place_t) {
    constexpr unsigned Options = ParseOptions | pugi::parse_embed_pcdata;
    FBytes = std::move(Bytes);
    FBytes.data();  // a block of its own, ending with a zero byte, which the scan relies on
    TRootScan Scan;
    if (!ScanRoot(FBytes, Scan)) {
        ParseCopy(std::exchange(FBytes, QByteArray()), Options);
        return;
    }
    const QByteArray Tail = FBytes.mid(Scan.End);
    const pugi::xml_parse_result Result = FDocument.load_buffer_inplace(FBytes.data(), Scan.End, Options);
    if (!Result) {
        // The parse of the whole stops at the same fault, and the root has not ended before it:
        // the scan would have stopped there.
        FDocument.reset();
        RaiseParseError(Result.offset, Result.description());
    }
    RefuseDoctype(FDocument);
    CheckTail(Tail, Scan);
    FDepth = Scan.Depth;
}

bool TKestrelXmlDocument::DeeperThan(int MaxDepth) const {
    return FDepth >= 0 ? FDepth > MaxDepth : !KestrelXml::FirstElementDeeperThan(Root(), MaxDepth).empty();
}

void TKestrelXmlDocument::ParseCopy(const QByteArray& Bytes, unsigned Options) {
    const pugi::xml_parse_result Result = FDocument.load_buffer(Bytes.constData(), Bytes.size(), Options);
    if (!Result && Result.status != pugi::status_no_document_element &&
        !ParseUpToRootEnd(Bytes, Result, Options)) {
        RaiseParseError(Result.offset, Result.description());
    }
    try {
        RefuseDoctype(FDocument);
    } catch (...) {
        FDocument.reset();
        throw;
    }
}

bool TKestrelXmlDocument::Parse(const char* Bytes, size_t Size, unsigned Options) {
    return static_cast<bool>(FDocument.load_buffer(Bytes, Size, Options));
}

// A fault after the root's end tag does not count. The root ended there if the bytes up to its
// last end tag before the fault (or up to its own "/>" when it is empty) are a document.
bool TKestrelXmlDocument::ParseUpToRootEnd(const QByteArray& Bytes, const pugi::xml_parse_result& Failure,
                                           unsigned Options) {
    const pugi::xml_node Root = FDocument.document_element();
    if (!Root || Failure.encoding != pugi::encoding_utf8) {
        return false;
    }
    const QByteArray Name = Root.name();
    const QByteArrayView Before(Bytes.constData(), std::min<qsizetype>(Failure.offset, Bytes.size()));
    const qsizetype EndTag = Before.lastIndexOf(QByteArray("</" + Name));
    if (EndTag >= 0) {
        const qsizetype Close = Bytes.indexOf('>', EndTag);
        if (Close >= 0 && Parse(Bytes.constData(), Close + 1, Options)) {
            return true;
        }
    }
    const qsizetype StartTag = Before.indexOf(QByteArray("<" + Name));
    const qsizetype Close = StartTag >= 0 ? Bytes.indexOf('>', StartTag) : -1;
    return Close > 0 && Bytes[Close - 1] == '/' && Parse(Bytes.constData(), Close + 1, Options);
}

namespace KestrelXml {

namespace {

bool NameEqualsUtf16(const char* Utf8Name, QStringView Name) {
    auto P = reinterpret_cast<const unsigned char*>(Utf8Name);
    const char16_t* Q = Name.utf16();
    const char16_t* const End = Q + Name.size();
    while (Q < End) {
        if (*P == 0) {
            return false;
        }
        if (*P < 0x80 && *Q < 0x80) {
            if (*P++ != *Q++) {
                return false;
            }
            continue;
        }
        char32_t Expected = *Q++;
        if (QChar::isHighSurrogate(Expected) && Q < End && QChar::isLowSurrogate(*Q)) {
            Expected = QChar::surrogateToUcs4(static_cast<char16_t>(Expected), *Q++);
        }
        if (NextCodePoint(P) != Expected) {
            return false;
        }
    }
    return *P == 0;
}

bool NameEqualsLatin1(const char* Utf8Name, QLatin1StringView Name) {
    auto P = reinterpret_cast<const unsigned char*>(Utf8Name);
    for (const char C : Name) {
        if (*P == 0 || NextCodePoint(P) != static_cast<unsigned char>(C)) {
            return false;
        }
    }
    return *P == 0;
}

}  // namespace

bool NameEquals(const char* Utf8Name, QAnyStringView Name) {
    return Name.visit([Utf8Name](auto View) {
        using TView = decltype(View);
        if constexpr (std::is_same_v<TView, QUtf8StringView>) {
            qsizetype I = 0;
            for (; I < View.size(); ++I) {
                if (Utf8Name[I] == 0 || Utf8Name[I] != View.data()[I]) {
                    return false;
                }
            }
            return Utf8Name[I] == 0;
        } else if constexpr (std::is_same_v<TView, QLatin1StringView>) {
            return NameEqualsLatin1(Utf8Name, View);
        } else {
            return NameEqualsUtf16(Utf8Name, View);
        }
    });
}

pugi::xml_node FirstChildElement(pugi::xml_node Parent, QAnyStringView Name) {
    for (pugi::xml_node Child = Parent.first_child(); Child; Child = Child.next_sibling()) {
        if (Child.type() == pugi::node_element && NameEquals(Child.name(), Name)) {
            return Child;
        }
    }
    return pugi::xml_node();
}

// A document parsed in place keeps an element's first text as the element's value: it comes
// before the element's children.
QString Text(pugi::xml_node Node, TKestrelStringPool* Pool) {
    const char* Own = Node.value();
    const pugi::xml_node First = Node.first_child();
    if (!First) {
        return *Own ? TextFromUtf8(Own, Pool) : QString();
    }
    if (!*Own && !First.next_sibling() && IsText(First)) {
        return IsKeptText(First) ? TextFromUtf8(First.value(), Pool) : QString();
    }
    // Iterative walk over the descendants: nesting depth must not cost stack.
    QString Result;
    AppendUtf8WithCrLf(Result, Own);
    pugi::xml_node Current = First;
    while (Current) {
        if (IsKeptText(Current) || Current.type() == pugi::node_element) {
            AppendUtf8WithCrLf(Result, Current.value());
        }
        if (Current.first_child()) {
            Current = Current.first_child();
            continue;
        }
        while (Current != Node && !Current.next_sibling()) {
            Current = Current.parent();
        }
        Current = Current == Node ? pugi::xml_node() : Current.next_sibling();
    }
    return Result;
}

bool TryShortText(pugi::xml_node Node, TShortText& Buffer, QStringView& Result) {
    const pugi::xml_node First = Node.first_child();
    const char* Text = Node.value();
    if (First) {
        // Only a single text node is taken as it is; a single CDATA section may be white space only.
        if (*Text || First.next_sibling() || First.type() != pugi::node_pcdata) {
            return false;
        }
        Text = First.value();
    }
    if (!*Text) {
        Result = QStringView();
        return true;
    }
    size_t Length = 0;
    for (; Text[Length]; ++Length) {
        const auto C = static_cast<unsigned char>(Text[Length]);
        if (Length == Buffer.size() || C >= 0x80 || C == '\r' || C == '\n') {
            return false;
        }
        Buffer[Length] = C;
    }
    Result = QStringView(Buffer.data(), static_cast<qsizetype>(Length));
    return true;
}

QString TextFromUtf8(const char* Utf8, TKestrelStringPool* Pool) {
    const size_t Length = std::strcspn(Utf8, "\r\n");
    if (Utf8[Length] == 0) {
        const QByteArrayView Bytes(Utf8, static_cast<qsizetype>(Length));
        return Pool ? Pool->FromUtf8(Bytes) : QString::fromUtf8(Bytes);
    }
    QString Result;
    AppendUtf8WithCrLf(Result, Utf8);
    return Result;
}

pugi::xml_node FirstElementDeeperThan(const pugi::xml_node& Root, int MaxDepth) {
    pugi::xml_node Node = Root;
    int Depth = 0;
    for (;;) {
        pugi::xml_node Next = Node.first_child();
        if (Next) {
            ++Depth;
        } else {
            while (Node != Root && !Node.next_sibling()) {
                Node = Node.parent();
                --Depth;
            }
            if (Node == Root) {
                return {};
            }
            Next = Node.next_sibling();
        }
        Node = Next;
        if (Depth > MaxDepth && Node.type() == pugi::node_element) {
            return Node;
        }
    }
}

bool LooksLikeXml(QByteArrayView Bytes) {
    qsizetype At = Bytes.startsWith("\xEF\xBB\xBF")                                 ? 3
                   : (Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF")) ? 2
                                                                                    : 0;
    const bool Wide = At == 2;
    const auto IsBlank = [](char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; };
    while (At < Bytes.size() && (IsBlank(Bytes[At]) || (Wide && Bytes[At] == '\0'))) {
        ++At;
    }
    return At < Bytes.size() && Bytes[At] == '<';
}

}  // namespace KestrelXml
