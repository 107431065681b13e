#pragma once

#include <QString>

#include <QAnyStringView>
#include <QByteArrayView>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct TKestrelJsonMember;

// One value of a JSON document. Objects keep their members in the order they were added, duplicate
// names included; a lookup by name finds the first, so of two equal members the first wins.
class TKestrelJsonValue {
public:
    enum class TKind { jkNull, jkBoolean, jkNumber, jkString, jkArray, jkObject };

    TKestrelJsonValue() = default;
    // Defined below TKestrelJsonMember: a vector of it must be complete where values are made (clang).
    static TKestrelJsonValue Object();
    static TKestrelJsonValue Array();
    static TKestrelJsonValue String(QString AText);
    // Literals and numbers as they stand in the text ("true", "12.5").
    static TKestrelJsonValue Scalar(TKind AKind, QString AText);

    TKind Kind() const { return FKind; }
    bool IsObject() const { return FKind == TKind::jkObject; }
    bool IsArray() const { return FKind == TKind::jkArray; }
    bool IsString() const { return FKind == TKind::jkString; }
    // The string's text, or the literal's or number's text.
    const QString& Text() const { return FText; }

    // Objects
    TKestrelJsonValue& AddMember(QString AName, TKestrelJsonValue AValue);
    const TKestrelJsonValue* FindMember(const QString& AName) const;
    const std::vector<TKestrelJsonMember>& Members() const { return FMembers; }

    // Arrays
    TKestrelJsonValue& AddElement(TKestrelJsonValue AValue);
    const std::vector<TKestrelJsonValue>& Elements() const { return FElements; }

private:
    explicit TKestrelJsonValue(TKind AKind, QString AText = QString());

    TKind FKind = TKind::jkNull;
    QString FText;
    std::vector<TKestrelJsonMember> FMembers;
    std::vector<TKestrelJsonValue> FElements;
};

struct TKestrelJsonMember {
    QString Name;
    TKestrelJsonValue Value;
};

inline TKestrelJsonValue::TKestrelJsonValue(TKind AKind, QString AText)
    : FKind(AKind), FText(std::move(AText)) {}
inline TKestrelJsonValue TKestrelJsonValue::Object() {
    return TKestrelJsonValue(TKind::jkObject);
}
inline TKestrelJsonValue TKestrelJsonValue::Array() {
    return TKestrelJsonValue(TKind::jkArray);
}
inline TKestrelJsonValue TKestrelJsonValue::String(QString AText) {
    return TKestrelJsonValue(TKind::jkString, std::move(AText));
}
inline TKestrelJsonValue TKestrelJsonValue::Scalar(TKind AKind, QString AText) {
    return TKestrelJsonValue(AKind, std::move(AText));
}

// The compact text of a value: no white space between tokens; in strings the quotation mark,
// backslash, slash, backspace, tab, line feed, form feed and carriage return are escaped, NUL as
// \u0000 (no JSON reader takes it raw) and characters the ANSI code page cannot hold as \u escapes
// (they would become "?"); every other character stands as it is.
QString KestrelJsonText(const TKestrelJsonValue& AValue);

// How deep arrays and objects may nest in a parsed text; deeper texts are rejected.
inline constexpr int KestrelJsonMaxDepth = 512;

// A parsed JSON text, held compactly for reading: the values in document order, each knowing where
// the values after its own end, member names stored once, string texts in one UTF-8 pool. Of two
// members of one name the first is found.
class TKestrelJsonDocument {
public:
    using TKind = TKestrelJsonValue::TKind;
    // Values are numbered in document order; the outermost value is 0.
    using TIndex = uint32_t;
    static constexpr TIndex None = UINT32_MAX;

    TKind Kind(TIndex AValue) const { return static_cast<TKind>(FNodes[AValue].NameAndKind & KindMask); }
    // The index after the value and everything inside it: the children of a container C are
    // C + 1, End(C + 1), ... up to End(C).
    TIndex End(TIndex AValue) const { return FNodes[AValue].End; }
    // The first member of the object so named, or None.
    TIndex FindMember(TIndex AnObject, QAnyStringView AName) const;
    // A string's text; a leading U+FEFF is text like any other.
    QString Text(TIndex AValue) const;
    QString Name(TIndex AValue) const;

private:
    friend class TKestrelJsonBuilder;
    static constexpr uint32_t KindMask = 7;
    static constexpr int KindBits = 3;

    struct TNode {
        // Where the text begins in FTexts; it ends where the next value's begins.
        uint64_t TextBegin;
        // The member's name number (0 for none) above the kind.
        uint32_t NameAndKind;
        TIndex End;
    };
    // Nodes in blocks of one size: the store grows without moving what it holds, so a large
    // document is never there twice, and a node is found by a shift and a mask.
    class TNodeStore {
    public:
        TNode& operator[](TIndex I) { return FBlocks[I >> BlockBits][I & BlockMask]; }
        const TNode& operator[](TIndex I) const { return FBlocks[I >> BlockBits][I & BlockMask]; }
        size_t size() const { return FCount; }
        void push_back(const TNode& ANode) {
            if ((FCount & BlockMask) == 0) {
                FBlocks.push_back(std::make_unique<TNode[]>(BlockMask + 1));
            }
            (*this)[static_cast<TIndex>(FCount++)] = ANode;
        }

    private:
        static constexpr int BlockBits = 12;
        static constexpr TIndex BlockMask = (1u << BlockBits) - 1;
        std::vector<std::unique_ptr<TNode[]>> FBlocks;
        size_t FCount = 0;
    };

    // One past the last value, a sentinel marks the end of the last text.
    TNodeStore FNodes;
    std::string FTexts;
    // Name number n is FNames[n - 1].
    std::vector<std::string> FNames;
    std::unordered_map<std::string, uint32_t> FNameNumbers;
};

// Where and why a text is not JSON: Line and Column count from 1 in the bytes of the text.
struct TKestrelJsonError {
    enum class TReason { jrSyntax, jrTooDeep };
    TReason Reason = TReason::jrSyntax;
    int64_t Line = 1;
    int64_t Column = 1;
};

// Parses a JSON text in the system's ANSI code page without converting it whole first; none when it
// is not JSON (any value counts, not only an object) or nests too deep, with the place in AnError.
// Control characters that stand unescaped inside strings, as the compact text writes them, are
// accepted; those it escapes itself (NUL, backspace, tab, line feed, form feed, carriage return)
// are not, as in every JSON text.
std::optional<TKestrelJsonDocument> KestrelJsonParse(QByteArrayView AnsiText, TKestrelJsonError& AnError);
