/*
 * Writes JSON value trees as compact text and parses such text, held in the ANSI code page, into a
 * flat document. Writing walks the tree recursively and escapes characters the code page cannot
 * hold. For parsing, TJsonInput turns the bytes into UTF-8 while nlohmann's SAX parser pulls them
 * through TJsonInputIterator and sends events to TKestrelJsonBuilder. The builder puts the values
 * in document order into one node array, with string contents in one shared buffer and member
 * names replaced by numbers, and lookups step over that array. On failure, the place the input has
 * reached gives line and column.
 */
#include "KestrelJson.h"

#include "KestrelCodePage.h"

#include <nlohmann/json.hpp>

#include <QStringDecoder>

#include <algorithm>
#include <iterator>
#include <string>

// Duplicates are not looked for: a second member of the same name goes behind the first, and
// FindMember, searching from the front, keeps finding the first.
TKestrelJsonValue& TKestrelJsonValue::AddMember(QString AName, TKestrelJsonValue AValue) {
    FMembers.push_back({std::move(AName), std::move(AValue)});
    return FMembers.back().Value;
}

const TKestrelJsonValue* TKestrelJsonValue::FindMember(const QString& AName) const {
    for (const TKestrelJsonMember& Member : FMembers) {
        if (Member.Name == AName) {
            return &Member.Value;
        }
    }
    return nullptr;
}

TKestrelJsonValue& TKestrelJsonValue::AddElement(TKestrelJsonValue AValue) {
    FElements.push_back(std::move(AValue));
    return FElements.back();
}

namespace {

// Whether the text comes back unchanged through the ANSI code page that the text is stored in.
bool AnsiHolds(QStringView Text) {
    return KestrelFromAnsi(KestrelToAnsi(Text)) == Text;
}

// The characters from 80 on that the code page holds, found once per process.
bool AnsiHolds(char16_t C) {
    // Entries below 80 stay false, as the return line answers for those characters without the
    // table. Half a surrogate pair means nothing alone, so it is entered as not held; whole pairs
    // go through the QStringView overload.
    static const std::vector<bool> Holds = [] {
        std::vector<bool> Table(0x10000);
        for (char32_t U = 0x80; U < 0x10000; ++U) {
            const QChar Char(static_cast<char16_t>(U));
            Table[U] = !Char.isSurrogate() && AnsiHolds(QStringView(&Char, 1));
        }
        return Table;
    }();
    return C < 0x80 || Holds[C];
}

void AppendEscape(QString& Out, char16_t C) {
    Out += QStringLiteral("\\u%1").arg(static_cast<uint>(C), 4, 16, QChar(u'0'));
}

void AppendString(QString& Out, const QString& Text) {
    Out += u'"';
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const QChar C = Text[I];
        switch (C.unicode()) {
            case u'"':
                Out += u"\\\"";
                break;
            case u'\\':
                Out += u"\\\\";
                break;
            case u'/':
                Out += u"\\/";
                break;
            case u'\b':
                Out += u"\\b";
                break;
            case u'\t':
                Out += u"\\t";
                break;
            case u'\n':
                Out += u"\\n";
                break;
            case u'\f':
                Out += u"\\f";
                break;
            case u'\r':
                Out += u"\\r";
                break;
            // NUL is below 80, so the default branch would write it raw, and the parser refuses a
            // raw NUL inside a string.
            case u'\0':
                AppendEscape(Out, 0);
                break;
            // Control characters without a case of their own, such as 01, count as held and go out
            // raw; TJsonInput escapes them again when the text is read.
            default:
                if (C.isHighSurrogate() && I + 1 < Text.size() && Text[I + 1].isLowSurrogate()) {
                    const QStringView Pair = QStringView(Text).sliced(I, 2);
                    if (AnsiHolds(Pair)) {
                        Out += Pair;
                    } else {
                        AppendEscape(Out, Pair[0].unicode());
                        AppendEscape(Out, Pair[1].unicode());
                    }
                    ++I;
                } else if (C.isSurrogate() || AnsiHolds(C.unicode())) {
                    Out += C;  // a lone surrogate has no escape a reader takes: it becomes "?"
                } else {
                    AppendEscape(Out, C.unicode());
                }
        }
    }
    Out += u'"';
}

void AppendValue(QString& Out, const TKestrelJsonValue& Value) {
    using TKind = TKestrelJsonValue::TKind;
    switch (Value.Kind()) {
        case TKind::jkString:
            AppendString(Out, Value.Text());
            break;
        case TKind::jkObject: {
            Out += u'{';
            bool First = true;
            for (const TKestrelJsonMember& Member : Value.Members()) {
                if (!std::exchange(First, false)) {
                    Out += u',';
                }
                AppendString(Out, Member.Name);
                Out += u':';
                AppendValue(Out, Member.Value);
            }
            Out += u'}';
            break;
        }
        case TKind::jkArray: {
            Out += u'[';
            bool First = true;
            for (const TKestrelJsonValue& Element : Value.Elements()) {
                if (!std::exchange(First, false)) {
                    Out += u',';
                }
                AppendValue(Out, Element);
            }
            Out += u']';
            break;
        }
        case TKind::jkNull:
            Out += u"null";
            break;
        case TKind::jkBoolean:
        case TKind::jkNumber:
            // Written as it stands, without quotes or a check, so the value's text must already be
            // a valid JSON literal.
            Out += Value.Text();
            break;
    }
}

// The ANSI bytes as UTF-8 for the parser, converted while it reads, with the control characters
// that the compact text leaves raw inside strings escaped. It also counts where the parser has come.
class TJsonInput {
public:
    // The input only points into AText, which must outlive it. The table comes first because
    // Advance loads the first character, which may already need converting.
    explicit TJsonInput(QByteArrayView AText)
        : FBegin(AText.data()), FAt(FBegin), FEnd(FBegin + AText.size()) {
        BuildTable();
        Advance();
    }

    bool AtEnd() const { return FAtEnd; }
    char Current() const { return FCurrent; }
    void Advance();
    // Where the character before the current one came from: the last the parser has taken.
    qsizetype TakenAt() const { return FPreviousAt; }
    QByteArrayView Text() const { return QByteArrayView(FBegin, FEnd - FBegin); }

private:
    void BuildTable();
    // The first byte becomes current and the rest wait for the next calls of Advance. Count must
    // lie between 1 and 9, as FPending has room for 8.
    void Emit(const char* Bytes, int Count) {
        FCurrent = Bytes[0];
        std::copy(Bytes + 1, Bytes + Count, FPending);
        FPendingCount = Count - 1;
        FPendingAt = 0;
    }

    const char* FBegin;
    const char* FAt;
    const char* FEnd;
    // The UTF-8 of each byte from 80 on; empty when the text already is UTF-8.
    std::vector<std::string> FHighBytes;
    char FPending[8] = {};
    int FPendingAt = 0;
    int FPendingCount = 0;
    char FCurrent = 0;
    // Both offsets count source bytes, not the UTF-8 produced. All bytes expanded from one source
    // byte share its offset, so error positions fit the caller's text.
    qsizetype FCurrentAt = 0;
    qsizetype FPreviousAt = 0;
    bool FAtEnd = false;
    bool FInString = false;
    bool FAfterBackslash = false;
};

// The escapes the compact text writes itself; raw, they are errors as in any JSON text.
bool IsLeftRaw(unsigned char C) {
    return C < 0x20 && C != 0 && C != '\b' && C != '\t' && C != '\n' && C != '\f' && C != '\r';
}

void TJsonInput::BuildTable() {
    // A single-byte code page converts byte by byte; a UTF-8 one needs no conversion.
    const char Umlaut[] = "\xC3\xA4";
    // These two bytes make one character in UTF-8 but two in a single-byte code page. Leaving
    // FHighBytes empty tells Advance to pass high bytes through unchanged.
    if (KestrelFromAnsi(QByteArrayView(Umlaut, 2)) == u"\u00E4") {
        return;
    }
    FHighBytes.resize(0x80);
    for (int B = 0x80; B < 0x100; ++B) {
        const char Byte = static_cast<char>(B);
        std::string& Utf8 = FHighBytes[B - 0x80];
        Utf8 = KestrelFromAnsi(QByteArrayView(&Byte, 1)).toStdString();
        // Emit reads the first byte unconditionally, so no entry may be empty.
        if (Utf8.empty()) {
            Utf8.push_back('?');  // a byte the code page gives nothing for alone
        }
    }
}

void TJsonInput::Advance() {
    FPreviousAt = FCurrentAt;
    // Bytes left over from an expansion go out before the next source byte is read; FCurrentAt
    // stays put meanwhile.
    if (FPendingAt < FPendingCount) {
        FCurrent = FPending[FPendingAt++];
        return;
    }
    FCurrentAt = FAt - FBegin;
    if (FAt == FEnd) {
        FAtEnd = true;
        return;
    }
    const auto C = static_cast<unsigned char>(*FAt++);
    if (C >= 0x80) {
        // A high byte is no quote, backslash or control character, so it leaves the string state
        // alone and only uses up a pending backslash.
        FAfterBackslash = false;
        if (FHighBytes.empty()) {
            FCurrent = static_cast<char>(C);
        } else {
            const std::string& Utf8 = FHighBytes[C - 0x80];
            Emit(Utf8.data(), static_cast<int>(Utf8.size()));
        }
        return;
    }
    FCurrent = static_cast<char>(C);
    if (!FInString) {
        FInString = C == '"';
        // The parser would take a NUL for the end of the text and ignore what follows.
        if (C == 0) {
            FCurrent = '\x01';
        }
    } else if (FAfterBackslash) {
        FAfterBackslash = false;
    } else if (C == '\\') {
        FAfterBackslash = true;
    } else if (C == '"') {
        FInString = false;
    } else if (IsLeftRaw(C)) {
        const char Hex[] = "0123456789abcdef";
        const char Escape[] = {'\\', 'u', '0', '0', Hex[C >> 4], Hex[C & 15]};
        Emit(Escape, 6);
    }
}

// What the parser reads: one pass over the shared input.
class TJsonInputIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;

    // Without an input this is the end iterator. Copies share one input, so advancing one moves
    // them all.
    explicit TJsonInputIterator(TJsonInput* AnInput = nullptr) : FInput(AnInput) {}
    char operator*() const { return FInput->Current(); }
    TJsonInputIterator& operator++() {
        FInput->Advance();
        return *this;
    }
    // Every iterator compares equal to the end once the input is used up.
    bool operator==(const TJsonInputIterator& Other) const { return AtEnd() == Other.AtEnd(); }
    bool operator!=(const TJsonInputIterator& Other) const { return !(*this == Other); }

private:
    bool AtEnd() const { return !FInput || FInput->AtEnd(); }
    TJsonInput* FInput;
};

// Line and column of the last character the parser took.
void Locate(const TJsonInput& Input, TKestrelJsonError& AnError) {
    const QByteArrayView Read = Input.Text().first(Input.TakenAt());
    AnError.Line = 1 + std::count(Read.begin(), Read.end(), '\n');
    AnError.Column = Read.size() - (Read.lastIndexOf('\n') + 1) + 1;
}

// A member name as the parser gives it; field names are short and plain, so mostly no allocation.
std::string Utf8Name(QAnyStringView Name) {
    // The keys of FNameNumbers are UTF-8, so the name must be too. ASCII is the same in each
    // encoding and is copied unit by unit; the first unit from 80 on drops that copy and converts
    // the whole view.
    return Name.visit([](auto View) {
        using TView = decltype(View);
        if constexpr (std::is_same_v<TView, QUtf8StringView>) {
            return std::string(View.data(), static_cast<size_t>(View.size()));
        } else {
            std::string Plain;
            Plain.reserve(static_cast<size_t>(View.size()));
            for (const auto C : View) {
                const char16_t U = QChar(C).unicode();
                if (U >= 0x80) {
                    return View.toString().toStdString();
                }
                Plain.push_back(static_cast<char>(U));
            }
            return Plain;
        }
    });
}

// QString::fromUtf8 would drop a leading U+FEFF as a byte-order mark; in JSON it is text.
QString Utf8Text(QByteArrayView Utf8) {
    QStringDecoder Decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    return Decoder.decode(Utf8);
}

}  // namespace

// Builds the compact document from the parser's events; the open containers are on the stack.
class TKestrelJsonBuilder {
public:
    using TKind = TKestrelJsonValue::TKind;
    using json = nlohmann::json;
    using TNode = TKestrelJsonDocument::TNode;

    // Each node's End is the index just past its subtree. {"a":[1,"x"],"b":null} gives object 0
    // with End 5, array 1 with End 4, number 2, string 3, null 4, and the closing node 5 from
    // Finish.
    TKestrelJsonDocument Document;
    bool TooDeep = false;

    bool null() { return Add(TKind::jkNull); }
    // For booleans and numbers only the kind is kept; the value is not stored, so Text gives an
    // empty string for them.
    bool boolean(bool) { return Add(TKind::jkBoolean); }
    bool number_integer(json::number_integer_t) { return Add(TKind::jkNumber); }
    bool number_unsigned(json::number_unsigned_t) { return Add(TKind::jkNumber); }
    bool number_float(json::number_float_t, const json::string_t&) { return Add(TKind::jkNumber); }
    bool string(json::string_t& Text) {
        // The node must be added before its text is appended, because Add records the current end
        // of FTexts as the place where the text begins.
        if (!Add(TKind::jkString)) {
            return false;
        }
        Document.FTexts += Text;
        return true;
    }
    bool binary(json::binary_t&) { return false; }
    bool start_object(std::size_t) { return Open(TKind::jkObject); }
    bool key(json::string_t& Name) {
        // Numbers start at 1, as 0 means "no name". A name seen before, in whatever object, gets
        // its old number again, so equal names can be compared as integers.
        const auto [It, New] =
            Document.FNameNumbers.try_emplace(Name, static_cast<uint32_t>(Document.FNames.size() + 1));
        if (New) {
            Document.FNames.push_back(Name);
        }
        FKey = It->second;
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(TKind::jkArray); }
    bool end_array() { return Close(); }
    // Returning false makes sax_parse report failure instead of throwing; KestrelJsonParse then
    // works out reason and place.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    // A text ends where the next node's text begins, so the last value needs a node behind it.
    // Call this once, after a successful parse.
    void Finish() { Document.FNodes.push_back(TNode{Document.FTexts.size(), 0, 0}); }

private:
    bool Add(TKind Kind) {
        auto& Nodes = Document.FNodes;
        // Keeps one slot free for the node from Finish, so that None stays out of the range of
        // indexes in use.
        if (Nodes.size() >= TKestrelJsonDocument::None - 1) {
            return false;
        }
        const auto Index = static_cast<TKestrelJsonDocument::TIndex>(Nodes.size());
        Nodes.push_back(
            TNode{Document.FTexts.size(),
                  std::exchange(FKey, 0) << TKestrelJsonDocument::KindBits | static_cast<uint32_t>(Kind),
                  Index + 1});
        return true;
    }

    bool Open(TKind Kind) {
        // Exactly KestrelJsonMaxDepth containers may be open at once; the next one stops the
        // parse.
        if (FStack.size() >= static_cast<std::size_t>(KestrelJsonMaxDepth)) {
            TooDeep = true;
            return false;
        }
        // Add will place the container at this very index, so it has to be noted before the call.
        FStack.push_back(static_cast<TKestrelJsonDocument::TIndex>(Document.FNodes.size()));
        return Add(Kind);
    }

    bool Close() {
        Document.FNodes[FStack.back()].End =
            static_cast<TKestrelJsonDocument::TIndex>(Document.FNodes.size());
        FStack.pop_back();
        return true;
    }

    std::vector<TKestrelJsonDocument::TIndex> FStack;
    uint32_t FKey = 0;
};

// A name that occurs nowhere in the document is answered without visiting a node. With duplicates
// in the object, the first one wins.
TKestrelJsonDocument::TIndex TKestrelJsonDocument::FindMember(TIndex AnObject, QAnyStringView AName) const {
    const auto Number = FNameNumbers.find(Utf8Name(AName));
    if (Number == FNameNumbers.end()) {
        return None;
    }
    const uint32_t Wanted = Number->second;
    // Going on to End skips whatever is nested in a member: in the example at Document, the search
    // for "b" goes from node 1 straight to node 4. In an empty object End is AnObject + 1, so the
    // loop does not run.
    for (TIndex Member = AnObject + 1; Member < FNodes[AnObject].End; Member = FNodes[Member].End) {
        if (FNodes[Member].NameAndKind >> KindBits == Wanted) {
            return Member;
        }
    }
    return None;
}

// AValue must be a real index, not None. Containers hold no text of their own and give an empty
// string.
QString TKestrelJsonDocument::Text(TIndex AValue) const {
    const uint64_t Begin = FNodes[AValue].TextBegin;
    return Utf8Text(
        QByteArrayView(FTexts.data() + Begin, static_cast<qsizetype>(FNodes[AValue + 1].TextBegin - Begin)));
}

QString TKestrelJsonDocument::Name(TIndex AValue) const {
    const uint32_t Number = FNodes[AValue].NameAndKind >> KindBits;
    // The root and array elements have number 0 and so no name.
    return Number == 0 ? QString() : Utf8Text(FNames[Number - 1]);
}

QString KestrelJsonText(const TKestrelJsonValue& AValue) {
    QString Out;
    AppendValue(Out, AValue);
    return Out;
}

std::optional<TKestrelJsonDocument> KestrelJsonParse(QByteArrayView AnsiText, TKestrelJsonError& AnError) {
    TJsonInput Input(AnsiText);
    TKestrelJsonBuilder Builder;
    // By default sax_parse also fails when anything but whitespace follows the first value.
    // AnError is written only on failure.
    if (!nlohmann::json::sax_parse(TJsonInputIterator(&Input), TJsonInputIterator(), &Builder)) {
        AnError.Reason =
            Builder.TooDeep ? TKestrelJsonError::TReason::jrTooDeep : TKestrelJsonError::TReason::jrSyntax;
        Locate(Input, AnError);
        return std::nullopt;
    }
    Builder.Finish();
    // Document is a member of a local object, so without std::move the whole document would be
    // copied.
    return std::move(Builder.Document);
}
