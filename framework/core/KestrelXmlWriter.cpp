/*
 * Builds an XML document by appending to one byte buffer, while a stack of open elements records
 * where each name lies in that buffer and what kind of content has followed it. A start tag stays
 * without its ">" until a child or text arrives, and the recorded content decides how the element
 * is ended. Attributes must therefore come before content, and text needs an open element. Calls
 * out of order and bad names throw at once, whereas a character that XML forbids is only noted on
 * the way and raised by Finish.
 */
#include "KestrelXmlWriter.h"

#include "KestrelConsts.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace {

constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";
constexpr char Declaration[] = R"(<?xml version="1.0" encoding="utf-8" standalone="yes"?>)";
// The longest form of one UTF-16 code unit: "&quot;".
constexpr qsizetype MaxBytesPerCodeUnit = 6;

bool IsXmlWhiteSpace(char16_t C) {
    return C == u' ' || C == u'\t' || C == u'\r' || C == u'\n';
}

bool IsWhiteSpaceOnly(QStringView Text) {
    for (const QChar C : Text) {
        if (!IsXmlWhiteSpace(C.unicode())) {
            return false;
        }
    }
    return true;
}

// Code units 0-8, 11, 12, 14-31, U+FFFE and U+FFFF.
bool IsForbidden(char16_t C) {
    return (C < 0x20 && C != u'\t' && C != u'\n' && C != u'\r') || C == 0xFFFE || C == 0xFFFF;
}

// From 0x80 up only code units that plainly fit no name are refused. Surrogate halves pass, since
// the caller tests single code units. Digits, "-" and "." are refused in first place only: "a1" is
// a name, "1a" is not.
bool IsNameChar(char32_t C, bool First) {
    if (C >= 0x80) {
        return C >= 0xC0 && C != 0xD7 && C != 0xF7 && C != 0xFFFE && C != 0xFFFF;
    }
    const bool Letter = (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || C == u'_' || C == u':';
    return Letter || (!First && ((C >= u'0' && C <= u'9') || C == u'-' || C == u'.'));
}

// Names given as 8-bit text are nearly always ASCII; their bytes are then the UTF-8 form.
template <class T>
bool IsAscii(T Name) {
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
    // as ASCII.
    return std::all_of(Name.begin(), Name.end(), [](auto C) { return static_cast<unsigned char>(C) < 0x80; });
}

char* PutLiteral(char* Out, const char* Literal) {
    while (*Literal) {
        *Out++ = *Literal++;
    }
    return Out;
}

// The caller provides room for up to four bytes and passes no lone surrogate; neither is checked
// here. U+20AC, for example, takes the three-byte branch and gives E2 82 AC.
char* PutUtf8(char* Out, char32_t C) {
    if (C < 0x80) {
        *Out++ = static_cast<char>(C);
    } else if (C < 0x800) {
        *Out++ = static_cast<char>(0xC0 | (C >> 6));
        *Out++ = static_cast<char>(0x80 | (C & 0x3F));
    } else if (C < 0x10000) {
        *Out++ = static_cast<char>(0xE0 | (C >> 12));
        *Out++ = static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        *Out++ = static_cast<char>(0x80 | (C & 0x3F));
    } else {
        *Out++ = static_cast<char>(0xF0 | (C >> 18));
        *Out++ = static_cast<char>(0x80 | ((C >> 12) & 0x3F));
        *Out++ = static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        *Out++ = static_cast<char>(0x80 | (C & 0x3F));
    }
    return Out;
}

}  // namespace

TKestrelXmlWriter::TKestrelXmlWriter() {
    FBuffer.append(ByteOrderMark).append(Declaration);
}

void TKestrelXmlWriter::BeginElement(QAnyStringView Name) {
    if (!FOpenElements.empty()) {
        CloseStartTag(TContent::Elements);
    }
    // The element is not on the stack yet, so the indentation is that of its parent's depth times
    // two: none for the root, two blanks for its children.
    AppendLineStart();
    FBuffer.append('<');
    // An offset and not a pointer, because the buffer may move whenever it grows.
    const qsizetype NameOffset = FBuffer.size();
    AppendName(Name);
    FOpenElements.push_back({NameOffset, FBuffer.size() - NameOffset, TContent::None});
}

void TKestrelXmlWriter::AddAttribute(QAnyStringView Name, QStringView Value) {
    // Content None means that the start tag still lacks its ">", so an attribute can be appended
    // to it.
    if (FOpenElements.empty() || FOpenElements.back().Content != TContent::None) {
        throw std::logic_error("TKestrelXmlWriter: attribute after the element's content");
    }
    FBuffer.append(' ');
    AppendName(Name);
    FBuffer.append("=\"");
    AppendEscaped(Value, TEscape::Attribute);
    FBuffer.append('"');
}

void TKestrelXmlWriter::AddText(QStringView Text) {
    if (FOpenElements.empty()) {
        throw std::logic_error("TKestrelXmlWriter: text outside the root element");
    }
    // Empty text counts as blank too. The element keeps the content None, so it ends as "<a/>".
    if (IsWhiteSpaceOnly(Text)) {
        return;
    }
    CloseStartTag(TContent::Text);
    AppendEscaped(Text, TEscape::Text);
}

void TKestrelXmlWriter::EndElement() {
    if (FOpenElements.empty()) {
        throw std::logic_error("TKestrelXmlWriter: no element to end");
    }
    // Copied because the pop destroys the entry. The pop comes before AppendLineStart so that the
    // end tag is indented like its start tag.
    const TOpenElement Element = FOpenElements.back();
    FOpenElements.pop_back();
    switch (Element.Content) {
        case TContent::None:
            FBuffer.append("/>");
            return;
        case TContent::Elements:
            AppendLineStart();
            break;
        // The end tag follows the text directly; a line break here would become part of the text.
        case TContent::Text:
            break;
    }
    // The name is copied from the start tag; reserving first keeps its bytes in place.
    Reserve(Element.NameLength + 3);
    // The three bytes reserved beyond the name are "</" and ">", so none of these appends moves
    // the buffer that the name is read from.
    FBuffer.append("</");
    FBuffer.append(FBuffer.constData() + Element.NameOffset, Element.NameLength);
    FBuffer.append('>');
}

void TKestrelXmlWriter::AddTextElement(QAnyStringView Name, QStringView Text) {
    BeginElement(Name);
    AddText(Text);
    EndElement();
}

// Both ways out leave the buffer without the byte-order mark and declaration, which only the
// constructor writes, so a second document needs a new writer.
QByteArray TKestrelXmlWriter::Finish() {
    while (!FOpenElements.empty()) {
        EndElement();
    }
    if (!FInvalidTextError.isNull()) {
        const QString Message = FInvalidTextError;
        FInvalidTextError.clear();
        FBuffer.clear();
        throw EKestrelXmlWriterError(Message);
    }
    QByteArray Document = std::move(FBuffer);
    FBuffer = QByteArray();
    return Document;
}

// The first content writes the pending ">". After that only a change to Elements counts: it puts
// the end tag on its own line, and text added later does not undo it.
void TKestrelXmlWriter::CloseStartTag(TContent Content) {
    TOpenElement& Element = FOpenElements.back();
    if (Element.Content == TContent::None) {
        FBuffer.append('>');
        Element.Content = Content;
    } else if (Content == TContent::Elements) {
        Element.Content = Content;
    }
}

void TKestrelXmlWriter::Reserve(qsizetype Count) {
    const qsizetype Needed = FBuffer.size() + Count;
    // A quarter more each time: the whole document is held while it is written, and the slack of
    // its last growth counts against the memory a save needs. Growing stays linear in the size.
    if (FBuffer.capacity() < Needed) {
        // From a capacity of 8192 the next step is 8192 + 2048 + 4096 = 14336, unless more is
        // needed at once.
        FBuffer.reserve(std::max(Needed, FBuffer.capacity() + FBuffer.capacity() / 4 + 4096));
    }
}

void TKestrelXmlWriter::AppendLineStart() {
    static constexpr char Blanks[] = "                                ";
    FBuffer.append('\n');
    // sizeof counts the literal's terminating zero, hence the - 1. Deep levels take several
    // rounds.
    for (qsizetype Rest = 2 * Depth(); Rest > 0; Rest -= sizeof Blanks - 1) {
        FBuffer.append(Blanks, std::min<qsizetype>(Rest, sizeof Blanks - 1));
    }
}

void TKestrelXmlWriter::AppendName(QAnyStringView Name) {
    // The template below is the exact match for both view types, so these calls do not come back
    // to this overload. Other 8-bit names become UTF-16 first, so that characters are tested and
    // not bytes.
    Name.visit([this](auto View) {
        if constexpr (std::is_same_v<decltype(View), QStringView>) {
            AppendName(View);
        } else if (IsAscii(View)) {
            AppendName(QLatin1StringView(View.data(), View.size()));
        } else {
            AppendName(QStringView(QAnyStringView(View).toString()));
        }
    });
}

template <class TView>
void TKestrelXmlWriter::AppendName(TView Name) {
    // An empty name is refused like one with a bad character.
    bool Valid = !Name.isEmpty();
    for (qsizetype I = 0; Valid && I < Name.size(); ++I) {
        Valid = IsNameChar(QChar(Name[I]).unicode(), I == 0);
    }
    if (!Valid) {
        throw EKestrelXmlWriterError(FormatResString(KestrelConsts::SXmlInvalidName, {Name.toString()}));
    }
    if constexpr (std::is_same_v<TView, QLatin1StringView>) {
        FBuffer.append(Name.data(), Name.size());  // ASCII: the bytes are the UTF-8 form
    } else {
        // A valid name holds none of the characters that get escaped, so this only converts it to
        // UTF-8.
        AppendEscaped(Name, TEscape::Text);
    }
}

// Grows the buffer to the worst case, writes through a raw pointer and cuts the rest off at the
// end. Ten quotes in an attribute use all 60 bytes; a surrogate pair uses 4 of its 12.
void TKestrelXmlWriter::AppendEscaped(QStringView Text, TEscape Escape) {
    Reserve(MaxBytesPerCodeUnit * Text.size());
    const qsizetype Needed = FBuffer.size() + MaxBytesPerCodeUnit * Text.size();
    const qsizetype Start = FBuffer.size();
    FBuffer.resize(Needed);
    // Stays valid only because nothing in the loop resizes the buffer; NoteInvalidChar just reads
    // it.
    char* const Begin = FBuffer.data() + Start;
    char* Out = Begin;
    const bool InAttribute = Escape == TEscape::Attribute;
    const qsizetype N = Text.size();
    for (qsizetype I = 0; I < N; ++I) {
        const char16_t C = Text[I].unicode();
        switch (C) {
            case u'&':
                Out = PutLiteral(Out, "&amp;");
                continue;
            case u'<':
                Out = PutLiteral(Out, "&lt;");
                continue;
            case u'>':
                Out = PutLiteral(Out, "&gt;");
                continue;
            case u'"':
                Out = InAttribute ? PutLiteral(Out, "&quot;") : PutLiteral(Out, "\"");
                continue;
            case u'\t':
                // A raw tab or line break in an attribute would reach a reader as a blank, so both
                // are written as references.
                Out = InAttribute ? PutLiteral(Out, "&#9;") : PutLiteral(Out, "\t");
                continue;
            case u'\r':
                // The LF after a CR is skipped, so the pair gives one line break.
                if (I + 1 < N && Text[I + 1] == u'\n') {
                    ++I;
                }
                [[fallthrough]];
            case u'\n':
                Out = InAttribute ? PutLiteral(Out, "&#xA;") : PutLiteral(Out, "\n");
                continue;
            default:
                break;
        }
        if (C < 0x80) {
            if (IsForbidden(C)) {
                // The character is still written, but Finish then discards the whole document.
                NoteInvalidChar(C);
            }
            *Out++ = static_cast<char>(C);
        } else if (QChar::isHighSurrogate(C) && I + 1 < N && QChar::isLowSurrogate(Text[I + 1].unicode())) {
            Out = PutUtf8(Out, QChar::surrogateToUcs4(C, Text[I + 1].unicode()));
            ++I;
        } else if (QChar::isSurrogate(C)) {
            Out = PutUtf8(Out, QChar::ReplacementCharacter);  // a lone surrogate has no UTF-8 form
        } else {
            if (IsForbidden(C)) {
                NoteInvalidChar(C);
            }
            Out = PutUtf8(Out, C);
        }
    }
    FBuffer.resize(Start + (Out - Begin));
}

void TKestrelXmlWriter::NoteInvalidChar(char16_t C) {
    if (!FInvalidTextError.isNull() || FOpenElements.empty()) {
        return;
    }
    const TOpenElement& Element = FOpenElements.back();
    const QString Name = QString::fromUtf8(FBuffer.constData() + Element.NameOffset, Element.NameLength);
    FInvalidTextError = FormatResString(KestrelConsts::SXmlInvalidChar, {Name, static_cast<int>(C)});
}
