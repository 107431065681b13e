#pragma once

#include <QString>

#include <optional>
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

// The compact text of a value: no white space between tokens; in strings only the quotation mark,
// backslash, slash, backspace, tab, line feed, form feed and carriage return are escaped, every other
// character stands as it is.
QString KestrelJsonText(const TKestrelJsonValue& AValue);

// How deep arrays and objects may nest in a parsed text; deeper texts are rejected.
inline constexpr int KestrelJsonMaxDepth = 512;

// Parses a JSON text; none when it is not JSON or nests too deep. Control characters that stand
// unescaped inside strings, as the compact text writes them, are accepted.
std::optional<TKestrelJsonValue> KestrelJsonParse(const QString& AText);
