#include "KestrelXmlDocument.h"

#include "KestrelConsts.h"

#include <cstring>
#include <string>
#include <type_traits>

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

}  // namespace

TKestrelXmlDocument::TKestrelXmlDocument(const QByteArray& Bytes) {
    const pugi::xml_parse_result Result =
        FDocument.load_buffer(Bytes.constData(), Bytes.size(), ParseOptions);
    if (!Result && Result.status != pugi::status_no_document_element && !ParseUpToRootEnd(Bytes, Result)) {
        throw EKestrelXmlParseError(FormatResString(
            KestrelConsts::SXmlParseError,
            {static_cast<qlonglong>(Result.offset), QString::fromLatin1(Result.description())}));
    }
    for (const pugi::xml_node Node : FDocument.children()) {
        if (Node.type() == pugi::node_doctype) {
            FDocument.reset();
            throw EKestrelXmlParseError(LoadResString(KestrelConsts::SXmlDoctypeRefused));
        }
    }
}

bool TKestrelXmlDocument::Parse(const char* Bytes, size_t Size) {
    return static_cast<bool>(FDocument.load_buffer(Bytes, Size, ParseOptions));
}

// A fault after the root's end tag does not count. The root ended there if the bytes up to its
// last end tag before the fault (or up to its own "/>" when it is empty) are a document.
bool TKestrelXmlDocument::ParseUpToRootEnd(const QByteArray& Bytes, const pugi::xml_parse_result& Failure) {
    const pugi::xml_node Root = FDocument.document_element();
    if (!Root || Failure.encoding != pugi::encoding_utf8) {
        return false;
    }
    const QByteArray Name = Root.name();
    const QByteArrayView Before(Bytes.constData(), std::min<qsizetype>(Failure.offset, Bytes.size()));
    const qsizetype EndTag = Before.lastIndexOf(QByteArray("</" + Name));
    if (EndTag >= 0) {
        const qsizetype Close = Bytes.indexOf('>', EndTag);
        if (Close >= 0 && Parse(Bytes.constData(), Close + 1)) {
            return true;
        }
    }
    const qsizetype StartTag = Before.indexOf(QByteArray("<" + Name));
    const qsizetype Close = StartTag >= 0 ? Bytes.indexOf('>', StartTag) : -1;
    return Close > 0 && Bytes[Close - 1] == '/' && Parse(Bytes.constData(), Close + 1);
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

QString Text(pugi::xml_node Node) {
    const pugi::xml_node First = Node.first_child();
    if (!First) {
        return QString();
    }
    if (!First.next_sibling() && IsText(First)) {
        return IsKeptText(First) ? TextFromUtf8(First.value()) : QString();
    }
    // Iterative walk over the descendants: nesting depth must not cost stack.
    QString Result;
    pugi::xml_node Current = First;
    while (Current) {
        if (IsKeptText(Current)) {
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
    if (!First) {
        Result = QStringView();
        return true;
    }
    // Only a single text node is taken as it is; a single CDATA section may be white space only.
    if (First.next_sibling() || First.type() != pugi::node_pcdata) {
        return false;
    }
    const char* Text = First.value();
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

QString TextFromUtf8(const char* Utf8) {
    if (!std::strpbrk(Utf8, "\r\n")) {
        return QString::fromUtf8(Utf8);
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
