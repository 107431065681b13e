#include "KestrelXmlParser.h"

#include "KestrelDataStorageConsts.h"
#include "KestrelXmlEncodings.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace {

// Slices small enough that the pending events stay in the cache, large enough that feeding costs
// nothing.
constexpr qint64 SliceSize = 32 * 1024;

// No network, no DTD loaded, references expanded where they stand (a DOCTYPE, where any other
// entity could be declared, is refused before its declarations are parsed).
constexpr int ParseOptions = XML_PARSE_NONET | XML_PARSE_NOENT;

bool IsBlank(char C) {
    return C == ' ' || C == '\t' || C == '\r' || C == '\n';
}

// Most text between elements is indentation, line breaks and then spaces: the spaces are compared
// in one go.
bool OnlyBlanks(const char* Chars, int Length) {
    static constexpr char Spaces[] = "                                                                ";
    constexpr int SpacesLength = sizeof(Spaces) - 1;
    int I = 0;
    while (I < Length && (Chars[I] == '\n' || Chars[I] == '\r')) {
        ++I;
    }
    if (Length - I <= SpacesLength && std::memcmp(Chars + I, Spaces, static_cast<size_t>(Length - I)) == 0) {
        return true;
    }
    return std::all_of(Chars + I, Chars + Length, IsBlank);
}

// The encoding that a declaration behind a byte-order mark names, read in the mark's encoding; empty
// without a mark or a declaration naming one.
struct TMarkedEncoding {
    QString Mark;      // "UTF-8", "UTF-16"
    QString Declared;  // as written
};

TMarkedEncoding MarkedEncoding(QByteArrayView Start) {
    QString Text;
    TMarkedEncoding Result;
    if (Start.startsWith("\xEF\xBB\xBF")) {
        Result.Mark = QStringLiteral("UTF-8");
        Text = QString::fromUtf8(Start.sliced(3));
    } else if (Start.startsWith("\xFF\xFE") || Start.startsWith("\xFE\xFF")) {
        Result.Mark = QStringLiteral("UTF-16");
        const bool Little = Start[0] == '\xFF';
        for (qsizetype I = 2; I + 1 < Start.size(); I += 2) {
            const auto Low = static_cast<unsigned char>(Start[Little ? I : I + 1]);
            const auto High = static_cast<unsigned char>(Start[Little ? I + 1 : I]);
            Text += QChar(static_cast<char16_t>(High << 8 | Low));
        }
    } else {
        return Result;
    }
    if (!Text.startsWith(u"<?xml")) {
        return Result;
    }
    Text.truncate(Text.indexOf(u"?>"));
    static const QRegularExpression Encoding(QStringLiteral("\\sencoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    Result.Declared = Encoding.match(Text).captured(1);
    return Result;
}

// A byte-order mark fixes the encoding; a declaration of another one is a fault (libxml2 believes
// the mark and goes on).
bool DeclarationFitsMark(const TMarkedEncoding& Encoding) {
    const QString Declared = Encoding.Declared.toUpper();
    if (Declared.isEmpty()) {
        return true;
    }
    if (Encoding.Mark == u"UTF-8") {
        return Declared == u"UTF-8" || Declared == u"UTF8";
    }
    return Declared.startsWith(u"UTF-16") || Declared == u"UTF16" || Declared.contains(u"UCS-2");
}

int Line(xmlParserCtxtPtr Context) {
    return Context->input ? Context->input->line : 0;
}

int Column(xmlParserCtxtPtr Context) {
    return Context->input ? Context->input->col : 0;
}

}  // namespace

const std::string_view* TKestrelXmlParser::TEvent::Attribute(std::string_view Name) const {
    for (uint32_t I = 0; I < AttributeCount; ++I) {
        if (Name == Attributes[I].Name) {
            return &Attributes[I].Value;
        }
    }
    return nullptr;
}

// The SAX2 handlers: each turns one callback into a pending event of the parser passed as the
// user data. Nothing may throw through libxml2, so a fault is noted and the parse stopped.
struct TKestrelXmlParser::TCallbacks {
    static TKestrelXmlParser& Parser(void* UserData) { return *static_cast<TKestrelXmlParser*>(UserData); }

    static void StartElement(void* UserData, const xmlChar* LocalName, const xmlChar* Prefix, const xmlChar*,
                             int, const xmlChar**, int AttributeCount, int, const xmlChar** Attributes) {
        TKestrelXmlParser& P = Parser(UserData);
        P.FlushText();
        if (P.FRootEnded) {
            return;
        }
        if (++P.FDepth > MaxDepth) {
            P.Fail(XML_ERR_INTERNAL_ERROR, LoadResString(KestrelDataStorageConsts::SXmlTooDeep));
            return;
        }
        P.FHasRoot = true;
        const auto AttributeBegin = static_cast<uint32_t>(P.FPendingAttributes.size());
        for (int I = 0; I < AttributeCount; ++I) {
            const xmlChar* const* A = Attributes + 5 * I;
            const size_t Begin = P.FChars.size();
            P.FChars.append(reinterpret_cast<const char*>(A[3]), static_cast<size_t>(A[4] - A[3]));
            P.FPendingAttributes.push_back(
                {P.QualifiedName(reinterpret_cast<const char*>(A[1]), reinterpret_cast<const char*>(A[0])),
                 Begin, P.FChars.size() - Begin});
        }
        P.FPending.push_back(
            {P.QualifiedName(reinterpret_cast<const char*>(Prefix), reinterpret_cast<const char*>(LocalName)),
             0, 0, AttributeBegin, static_cast<uint32_t>(AttributeCount), TEventKind::StartElement});
    }

    static void EndElement(void* UserData, const xmlChar* LocalName, const xmlChar* Prefix, const xmlChar*) {
        TKestrelXmlParser& P = Parser(UserData);
        P.FlushText();
        if (P.FRootEnded) {
            return;
        }
        P.FPending.push_back(
            {P.QualifiedName(reinterpret_cast<const char*>(Prefix), reinterpret_cast<const char*>(LocalName)),
             0, 0, 0, 0, TEventKind::EndElement});
        if (--P.FDepth == 0) {
            P.FRootEnded = true;
            if (!P.FCheckAfterRoot) {
                xmlStopParser(P.FContext);
            }
        }
    }

    static void Characters(void* UserData, const xmlChar* Chars, int Length) {
        Parser(UserData).AppendText(reinterpret_cast<const char*>(Chars), Length, false);
    }

    static void CData(void* UserData, const xmlChar* Chars, int Length) {
        Parser(UserData).AppendText(reinterpret_cast<const char*>(Chars), Length, true);
    }

    // Comments and processing instructions end a text node.
    static void Comment(void* UserData, const xmlChar*) { Parser(UserData).FlushText(); }
    static void Instruction(void* UserData, const xmlChar*, const xmlChar*) { Parser(UserData).FlushText(); }

    static void InternalSubset(void* UserData, const xmlChar*, const xmlChar*, const xmlChar*) {
        Parser(UserData).Fail(XML_ERR_INTERNAL_ERROR, LoadResString(KestrelDataStorageConsts::SXmlDoctype));
    }

    static void Ignore(void*, const char*, ...) {}

    // No entity but the predefined ones exists.
    static xmlEntityPtr GetEntity(void*, const xmlChar*) { return nullptr; }

#if LIBXML_VERSION >= 21200
    static void Error(void* UserData, const xmlError* Error){
#else
    static void Error(void* UserData, xmlErrorPtr Error) {
#endif
        TKestrelXmlParser& P = Parser(UserData);
    // Namespace faults do not make a document malformed; warnings neither.
    if (P.FFailed || Error->level != XML_ERR_FATAL || (P.FRootEnded && !P.FCheckAfterRoot)) {
        return;
    }
    P.FFailed = true;
    P.FFault = {Error->code, Error->line, Error->int2, QString(),
                Error->str1 ? QString::fromUtf8(Error->str1).trimmed() : QString()};
}

static xmlSAXHandler
Handler() {
    xmlSAXHandler H;
    std::memset(&H, 0, sizeof(H));
    H.initialized = XML_SAX2_MAGIC;
    H.startElementNs = StartElement;
    H.endElementNs = EndElement;
    H.characters = Characters;
    H.ignorableWhitespace = Characters;
    H.cdataBlock = CData;
    H.comment = Comment;
    H.processingInstruction = Instruction;
    H.internalSubset = InternalSubset;
    H.getEntity = GetEntity;
    H.serror = Error;
    return H;
}
}
;

TKestrelXmlParser::TKestrelXmlParser(TKestrelStream& AStream, bool ACheckAfterRoot)
    : FStream(AStream), FCheckAfterRoot(ACheckAfterRoot) {
    // libxml2 tells some faults (of the encoding layer) on its global channel, as English text on
    // the standard error: they reach the parse as its result instead.
    static const bool Initialized = (xmlInitParser(), xmlSetGenericErrorFunc(nullptr, TCallbacks::Ignore),
                                     KestrelRegisterXmlEncodings(), true);
    Q_UNUSED(Initialized);
    FInPlace = FStream.ReadInPlace(0);
    if (FInPlace.isEmpty()) {
        FChunk.resize(SliceSize);
    }
    static xmlSAXHandler Handler = TCallbacks::Handler();
    FContext = xmlCreatePushParserCtxt(&Handler, this, nullptr, 0, nullptr);
    if (!FContext) {
        throw std::bad_alloc();
    }
    xmlCtxtUseOptions(FContext, ParseOptions);
}

TKestrelXmlParser::~TKestrelXmlParser() {
    xmlFreeParserCtxt(FContext);
}

const char* TKestrelXmlParser::QualifiedName(const char* Prefix, const char* LocalName) {
    if (!Prefix) {
        return LocalName;
    }
    return reinterpret_cast<const char*>(xmlDictQLookup(FContext->dict,
                                                        reinterpret_cast<const xmlChar*>(Prefix),
                                                        reinterpret_cast<const xmlChar*>(LocalName)));
}

void TKestrelXmlParser::Fail(int Code, QString Reason) {
    if (!FFailed) {
        FFailed = true;
        FFault = {Code, Line(FContext), Column(FContext), std::move(Reason), QString()};
    }
    xmlStopParser(FContext);
}

void TKestrelXmlParser::AppendText(const char* Chars, int Length, bool CData) {
    if (FRootEnded || FDepth == 0) {
        return;
    }
    if (FTextStart != std::string::npos && FTextIsCData != CData) {
        FlushText();
    }
    if (FTextStart == std::string::npos) {
        FTextStart = FChars.size();
        FTextIsCData = CData;
        FTextOnlyBlanks = true;
    }
    FTextOnlyBlanks = FTextOnlyBlanks && OnlyBlanks(Chars, Length);
    FChars.append(Chars, static_cast<size_t>(Length));
}

void TKestrelXmlParser::FlushText() {
    if (FTextStart == std::string::npos) {
        return;
    }
    const size_t Size = FChars.size() - FTextStart;
    if (FTextOnlyBlanks) {
        FChars.resize(FTextStart);
    } else if (Size > UINT32_MAX) {
        Fail(XML_ERR_NAME_TOO_LONG, QString());
    } else {
        FPending.push_back({nullptr, FTextStart, static_cast<uint32_t>(Size), 0, 0, TEventKind::Text});
    }
    FTextStart = std::string::npos;
}

bool TKestrelXmlParser::Feed() {
    if (FStreamDone) {
        return false;
    }
    QByteArrayView Slice;
    if (FChunk.isEmpty()) {
        Slice = FInPlace.first(std::min<qsizetype>(FInPlace.size(), SliceSize));
        FInPlace = FInPlace.sliced(Slice.size());
        FStreamDone = FInPlace.isEmpty();
    } else {
        const qint64 Count = FStream.Read(FChunk.data(), SliceSize);
        Slice = QByteArrayView(FChunk.constData(), std::max<qint64>(Count, 0));
        FStreamDone = Slice.isEmpty();
    }
    if (FFirstSlice) {
        FFirstSlice = false;
        const TMarkedEncoding Encoding = MarkedEncoding(Slice.first(std::min<qsizetype>(Slice.size(), 512)));
        if (!DeclarationFitsMark(Encoding)) {
            FFailed = true;
            FFault = {XML_ERR_INVALID_ENCODING, 1, 1,
                      FormatResString(KestrelDataStorageConsts::SXmlFaultMarkMismatch,
                                      {Encoding.Declared, Encoding.Mark}),
                      QString()};
            return false;
        }
    }
    // The end goes on its own: with the last bytes, a conversion fault of theirs would be lost.
    int Result = xmlParseChunk(FContext, Slice.data(), static_cast<int>(Slice.size()), 0);
    if (Result == 0 && FStreamDone) {
        Result = xmlParseChunk(FContext, nullptr, 0, 1);
    }
    // Bytes that the declared encoding cannot convert end the parse with a result but no fault of
    // their own (or with the fault of an input that ended early).
    const bool Converted =
        Result != XML_IO_ENCODER && Result != XML_I18N_CONV_FAILED && Result != XML_ERR_INVALID_ENCODING;
    if (!Converted && !(FRootEnded && !FCheckAfterRoot) &&
        (!FFailed || FFault.Code == XML_ERR_DOCUMENT_END)) {
        FFailed = false;
        Fail(XML_ERR_INVALID_ENCODING, QString());
    }
    return true;
}

const TKestrelXmlParser::TEvent* TKestrelXmlParser::Next() {
    while (FNext == FPending.size()) {
        if (FFailed && !FHasRoot &&
            (FFault.Code == XML_ERR_DOCUMENT_EMPTY || FFault.Code == XML_ERR_DOCUMENT_END)) {
            return nullptr;  // bytes without any element: the caller says what it expected
        }
        if (FFailed) {
            RaiseFault();
        }
        if (FRootEnded && !FCheckAfterRoot) {
            return nullptr;
        }
        // A text node still being collected moves to the front; the rest of the slice's bytes go.
        FPending.clear();
        FPendingAttributes.clear();
        FNext = 0;
        if (FTextStart != std::string::npos) {
            FChars.erase(0, FTextStart);
            FTextStart = 0;
        } else {
            FChars.clear();
        }
        if (!Feed() && !FFailed) {
            return nullptr;
        }
    }
    const TPendingEvent& Pending = FPending[FNext++];
    FEvent.Kind = Pending.Kind;
    FEvent.Name = Pending.Name;
    FEvent.Text = std::string_view(FChars.data() + Pending.TextBegin, Pending.TextSize);
    FAttributes.clear();
    for (uint32_t I = 0; I < Pending.AttributeCount; ++I) {
        const TPendingAttribute& A = FPendingAttributes[Pending.AttributeBegin + I];
        FAttributes.push_back({A.Name, std::string_view(FChars.data() + A.ValueBegin, A.ValueSize)});
    }
    FEvent.Attributes = FAttributes.data();
    FEvent.AttributeCount = Pending.AttributeCount;
    return &FEvent;
}

void TKestrelXmlParser::RaiseFault() const {
    // libxml2's push parser reports a document that ends inside its root as content after its end.
    const int Code =
        FFault.Code == XML_ERR_DOCUMENT_END && !FRootEnded ? XML_ERR_NOT_WELL_BALANCED : FFault.Code;
    const QString Reason = !FFault.Reason.isEmpty()
                               ? FFault.Reason
                               : KestrelDataStorageConsts::XmlFaultText(Code, FFault.Detail);
    throw EKestrelXmlParseError(
        FormatResString(KestrelDataStorageConsts::SXmlMalformed, {FFault.Line, FFault.Column, Reason}));
}
