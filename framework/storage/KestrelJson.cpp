/*
 * Turns value trees into compact JSON text and reads text back into trees. Writing is a
 * depth-first recursive walk that appends to one string. Reading first rewrites the text so that
 * the strict parser takes it, then lets the parser report each value, name and bracket to the
 * builder, which hangs every value into the tree at once and keeps a stack of the containers still
 * open. A builder call that returns false stops the parse, and the half-built tree is dropped.
 */
#include "KestrelJson.h"

#include <nlohmann/json.hpp>

#include <string>

TKestrelJsonValue& TKestrelJsonValue::AddMember(QString AName, TKestrelJsonValue AValue) {
    FMembers.push_back({std::move(AName), std::move(AValue)});
    // The reference points into the vector, so the next AddMember on the same object may leave it
    // dangling.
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

void AppendString(QString& Out, const QString& Text) {
    Out += u'"';
    for (const QChar C : Text) {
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
            default:
                // Control characters such as U+0001 end up here and are written raw; ParserInput
                // is what makes them readable again.
                Out += C;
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
                // The exchange yields the old flag: no comma before the first member, one before
                // each later member.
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
            Out += Value.Text();
            break;
    }
}

// The text as UTF-8 for the parser, with control characters inside strings escaped: the compact text
// writes them as they are, and the strict parser would refuse them.
std::string ParserInput(const QString& Text) {
    // Runs without control characters are copied whole; most texts are one such run.
    QString Escaped;
    // Start of the part not yet copied. It stays 0 when nothing was escaped: an escape needs an
    // opening quotation mark before it, so the first one sets this to at least 2.
    qsizetype Copied = 0;
    bool InString = false;
    bool AfterBackslash = false;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const char16_t U = Text[I].unicode();
        if (InString && !AfterBackslash && U < 0x20) {
            Escaped += QStringView(Text).sliced(Copied, I - Copied);
            Escaped += QStringLiteral("\\u%1").arg(static_cast<uint>(U), 4, 16, QChar(u'0'));
            Copied = I + 1;
            continue;
        }
        if (AfterBackslash) {
            AfterBackslash = false;
        } else if (InString && U == u'\\') {
            AfterBackslash = true;
        } else if (U == u'"') {
            InString = !InString;
        }
    }
    if (Copied == 0) {
        return Text.toStdString();
    }
    Escaped += QStringView(Text).sliced(Copied);
    return Escaped.toStdString();
}

QString FromUtf8(const std::string& Text) {
    return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
}

// Builds our document from the parser's events; the deepest container is on top of the stack.
class TJsonBuilder {
public:
    using TKind = TKestrelJsonValue::TKind;
    using json = nlohmann::json;

    std::optional<TKestrelJsonValue> Root;

    bool null() { return Add(TKestrelJsonValue()); }
    bool boolean(bool Value) {
        return Add(TKestrelJsonValue::Scalar(TKind::jkBoolean,
                                             Value ? QStringLiteral("true") : QStringLiteral("false")));
    }
    bool number_integer(json::number_integer_t Value) { return AddNumber(QString::number(Value)); }
    bool number_unsigned(json::number_unsigned_t Value) { return AddNumber(QString::number(Value)); }
    // Keeps the token's spelling, so 12.50 does not become 12.5. Integers beyond 64 bits, such as
    // 18446744073709551616, arrive here as well and keep their digits.
    bool number_float(json::number_float_t, const json::string_t& Text) { return AddNumber(FromUtf8(Text)); }
    bool string(json::string_t& Text) { return Add(TKestrelJsonValue::String(FromUtf8(Text))); }
    bool binary(json::binary_t&) { return false; }
    bool start_object(std::size_t) { return Open(TKestrelJsonValue::Object()); }
    // Held until the member's value arrives. One field is enough for nested objects, because
    // Attach moves the name out before an inner name can overwrite it.
    bool key(json::string_t& Name) {
        FKey = FromUtf8(Name);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(TKestrelJsonValue::Array()); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    bool AddNumber(QString Text) { return Add(TKestrelJsonValue::Scalar(TKind::jkNumber, std::move(Text))); }

    bool Add(TKestrelJsonValue Value) { return Attach(std::move(Value)) != nullptr; }

    // Pointers on the stack stay valid: only the top container grows until it is closed.
    TKestrelJsonValue* Attach(TKestrelJsonValue Value) {
        if (FStack.empty()) {
            Root = std::move(Value);
            return &*Root;
        }
        TKestrelJsonValue& Container = *FStack.back();
        return Container.IsObject() ? &Container.AddMember(std::move(FKey), std::move(Value))
                                    : &Container.AddElement(std::move(Value));
    }

    bool Open(TKestrelJsonValue Container) {
        // Tested before the push, so 512 containers may be open at once and the 513th ends the
        // parse. For parsed values this also bounds the recursion in AppendValue.
        if (FStack.size() >= static_cast<std::size_t>(KestrelJsonMaxDepth)) {
            return false;
        }
        // The stack needs the address of the value stored in the tree, since later events fill
        // that one in place.
        FStack.push_back(Attach(std::move(Container)));
        return true;
    }

    bool Close() {
        FStack.pop_back();
        return true;
    }

    std::vector<TKestrelJsonValue*> FStack;
    QString FKey;
};

}  // namespace

QString KestrelJsonText(const TKestrelJsonValue& AValue) {
    QString Out;
    AppendValue(Out, AValue);
    return Out;
}

std::optional<TKestrelJsonValue> KestrelJsonParse(const QString& AText) {
    const std::string Input = ParserInput(AText);
    TJsonBuilder Builder;
    if (!nlohmann::json::sax_parse(Input, &Builder)) {
        return std::nullopt;
    }
    return std::move(Builder.Root);
}
