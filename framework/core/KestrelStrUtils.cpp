/*
 * Text helpers as free functions that share no changing state and work on single UTF-16 code
 * units. Positions handed out count from 1 so that 0 can mean "not found", while the loops inside
 * count from 0. Splitting, trimming and removing all test characters through one membership check.
 * The font reader builds on the splitter: it takes name, size and colour off the front of the text
 * in turn and treats what remains as the style list.
 */
#include "KestrelStrUtils.h"

#include "KestrelTextForms.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace {

bool IsMember(QChar C, const QString& Chars) {
    return Chars.contains(C);
}

// Converts unit by unit so that the length never changes. A full upper-casing may turn one
// character into two ("ß" into "SS"), and "?" would then no longer stand for one character of the
// text.
QString UpperCodeUnits(QString S) {
    for (QChar& C : S) {
        C = C.toUpper();
    }
    return S;
}

// Lets MatchesWildcard recognise a mask made only of stars by comparing it with "*": "***" becomes
// "*", and "a**b" becomes "a*b".
QString CollapseStars(const QString& Mask) {
    QString Result;
    Result.reserve(Mask.size());
    for (const QChar C : Mask) {
        if (C != u'*' || !Result.endsWith(u'*')) {
            Result += C;
        }
    }
    return Result;
}

// Whether Segment ("?" matching any character) stands in Text at Pos.
bool SegmentAt(QStringView Text, qsizetype Pos, QStringView Segment) {
    if (Pos < 0 || Pos + Segment.size() > Text.size()) {
        return false;
    }
    for (qsizetype I = 0; I < Segment.size(); ++I) {
        if (Segment[I] != u'?' && Segment[I] != Text[Pos + I]) {
            return false;
        }
    }
    return true;
}

// Gives the leftmost position at or after From, or -1. An empty segment is found at From itself.
qsizetype FindSegment(QStringView Text, qsizetype From, QStringView Segment) {
    for (qsizetype Pos = From; Pos + Segment.size() <= Text.size(); ++Pos) {
        if (SegmentAt(Text, Pos, Segment)) {
            return Pos;
        }
    }
    return -1;
}

// T and M are the next positions to compare. A star followed by another star takes the leftmost
// place of the segment between them; that leaves the most text for the rest, so no backtracking is
// needed. With "abcbd" and "a*b*d", "a" agrees, "b" is found at 1, T becomes 2, and the last star
// then only needs "d" at the end.
bool WalkWildcard(QStringView Text, QStringView Mask) {
    qsizetype T = 0;
    qsizetype M = 0;
    while (T < Text.size() && M < Mask.size()) {
        if (Mask[M] == u'*') {
            const qsizetype Next = Mask.indexOf(u'*', M + 1);
            // After the last star the remaining mask must stand at the very end of the text. The
            // length test keeps it off characters already matched: "abc" fails "ab*bc", because
            // only one character is left for "bc".
            if (Next < 0) {
                const QStringView Last = Mask.mid(M + 1);
                return Last.isEmpty() ||
                       (Text.size() - T >= Last.size() && SegmentAt(Text, Text.size() - Last.size(), Last));
            }
            const QStringView Segment = Mask.mid(M + 1, Next - M - 1);
            const qsizetype Found = FindSegment(Text, T, Segment);
            if (Found < 0) {
                return false;
            }
            T = Found + Segment.size();
            // M stays on the next star, which opens the following round.
            M = Next;
        } else if (Mask[M] == u'?' || Mask[M] == Text[T]) {
            ++T;
            ++M;
        } else {
            return false;
        }
    }
    // One of them ran out with every compared character agreeing; the column layout relies on this
    // ("vornoteId" finds "Vornote").
    return true;
}

}  // namespace

qsizetype FindFirstDelimiter(const QString& S, const QString& Delimiters) {
    for (qsizetype I = 0; I < S.size(); ++I) {
        if (IsMember(S[I], Delimiters)) {
            return I + 1;
        }
    }
    return 0;
}

qsizetype FindLastDelimiter(const QString& S, const QString& Delimiters) {
    for (qsizetype I = S.size() - 1; I >= 0; --I) {
        if (IsMember(S[I], Delimiters)) {
            return I + 1;
        }
    }
    return 0;
}

void SplitAtDelimiter(const QString& S, const QString& Delimiters, QString& Head, QString& Rest) {
    const qsizetype Pos = FindFirstDelimiter(S, Delimiters);
    if (Pos == 0) {
        // Head is set before Rest is cleared, since S may be Rest and would otherwise be emptied
        // before it is copied.
        Head = S;
        Rest.clear();
        return;
    }
    const QString Source = S;  // S may be Head or Rest
    Head = Source.left(Pos - 1);
    Rest = Source.mid(Pos);
}

QString JoinWithSeparator(const QString& A, const QString& B, const QString& Separator) {
    return !A.isEmpty() && !B.isEmpty() ? A + Separator + B : A + B;
}

QString DeleteRange(const QString& S, qsizetype Index, qsizetype Count) {
    if (Index < 1 || Index > S.size() || Count <= 0) {
        return S;
    }
    QString Result = S;
    // The count is cut to what remains from Index: "hello" with Index 4 and Count 10 removes
    // min(10, 2) characters and leaves "hel".
    return Result.remove(Index - 1, std::min(Count, S.size() - Index + 1));
}

QString ReplaceAll(const QString& S, const QString& Old, const QString& New) {
    // An empty Old would be found at From again and again without moving it forward, and the loop
    // below would not end.
    if (Old.isEmpty()) {
        return S;
    }
    QString Result;
    qsizetype From = 0;
    for (qsizetype Pos = S.indexOf(Old); Pos >= 0; Pos = S.indexOf(Old, From)) {
        Result += QStringView(S).mid(From, Pos - From);
        Result += New;
        From = Pos + Old.size();
    }
    Result += QStringView(S).mid(From);
    return Result;
}

QString RemoveChars(const QString& S, const QString& Chars) {
    QString Result;
    Result.reserve(S.size());
    for (const QChar C : S) {
        if (!IsMember(C, Chars)) {
            Result += C;
        }
    }
    return Result;
}

QString TrimChars(const QString& S, const QString& Chars) {
    return TrimRightChars(TrimLeftChars(S, Chars), Chars);
}

QString TrimLeftChars(const QString& S, const QString& Chars) {
    qsizetype Start = 0;
    while (Start < S.size() && IsMember(S[Start], Chars)) {
        ++Start;
    }
    return S.mid(Start);
}

QString TrimRightChars(const QString& S, const QString& Chars) {
    qsizetype End = S.size();
    while (End > 0 && IsMember(S[End - 1], Chars)) {
        --End;
    }
    return S.left(End);
}

// An end that already has its quote gets no second one, so quoting twice gives the same text.
// Quotes inside S are not escaped.
QString QuoteText(const QString& S) {
    if (S.isEmpty()) {
        return S;
    }
    QString Result = S;
    if (!Result.startsWith(u'"')) {
        Result.prepend(u'"');
    }
    if (!S.endsWith(u'"')) {
        Result.append(u'"');
    }
    return Result;
}

// "Order" and "OrderId" give "Id" whichever comes first. Rest keeps its old value when the result
// is false.
bool RemoveMatchingText(const QString& S1, const QString& S2, QString& Rest) {
    if (S1.compare(S2, Qt::CaseInsensitive) == 0) {
        Rest.clear();
        return true;
    }
    const bool S2Shorter = S2.size() < S1.size();
    const QString& Longer = S2Shorter ? S1 : S2;
    const QString& Shorter = S2Shorter ? S2 : S1;
    // An empty text would be found at position 0 of any other, so it is treated as not contained.
    const qsizetype Pos = Shorter.isEmpty() ? -1 : Longer.indexOf(Shorter, 0, Qt::CaseInsensitive);
    if (Pos < 0) {
        return false;
    }
    // The removal works on a copy, so Rest may be the same string as S1 or S2.
    Rest = QString(Longer).remove(Pos, Shorter.size());
    return true;
}

bool MatchesWildcard(const QString& Text, const QString& Mask, bool IgnoreCase) {
    if (Text == Mask) {
        return true;
    }
    const QString Collapsed = CollapseStars(Mask);
    if (Collapsed == u"*") {
        return true;
    }
    // With one side empty the walk would end at once and report a match, so that case is refused
    // here. A mask of stars alone has already accepted an empty text above.
    if (Text.isEmpty() || Collapsed.isEmpty()) {
        return false;
    }
    if (IgnoreCase) {
        return WalkWildcard(UpperCodeUnits(Text), UpperCodeUnits(Collapsed));
    }
    return WalkWildcard(Text, Collapsed);
}

// Applying it twice restores the text: "A" (0x0041) becomes 0xFFBE and back. The result need not
// be valid Unicode, as 0x2013 turns into the lone surrogate 0xDFEC, so it should stay in UTF-16.
QString ComplementString(const QString& S) {
    QString Result = S;
    for (QChar& C : Result) {
        C = QChar(static_cast<char16_t>(~C.unicode()));
    }
    return Result;
}

namespace {

struct TFontStyleName {
    TKestrelFontStyle Style;
    const char16_t* Name;
};
// Serves both writing and reading, and its order is the order of the names in the text. After a
// renaming, StringToFontStyles ignores the old name in texts written before.
constexpr std::array<TFontStyleName, 4> FontStyleNames{
    {{fsBold, u"Bold"}, {fsItalic, u"Italic"}, {fsUnderline, u"Underline"}, {fsStrikeOut, u"StrikeOut"}}};

const QString FontPartDelimiters = QStringLiteral(",;");

QString FontStylesToString(TKestrelFontStyles Styles) {
    QStringList Names;
    for (const auto& Entry : FontStyleNames) {
        if (Styles.testFlag(Entry.Style)) {
            Names.append(QString::fromUtf16(Entry.Name));
        }
    }
    // A font without styles gives "[]", not an empty text, so that reading it back clears the
    // styles instead of keeping them.
    return u'[' + Names.join(u',') + u']';
}

// Starts from no style and passes over unknown names, so "[bold;other]" gives just fsBold.
TKestrelFontStyles StringToFontStyles(const QString& S) {
    TKestrelFontStyles Styles;
    const QString List = TrimChars(S.trimmed(), QStringLiteral("[()]")).trimmed();
    for (const QString& Part : QString(List).replace(u';', u',').split(u',')) {
        for (const auto& Entry : FontStyleNames) {
            if (Part.trimmed().compare(QString::fromUtf16(Entry.Name), Qt::CaseInsensitive) == 0) {
                Styles |= Entry.Style;
            }
        }
    }
    return Styles;
}

// The next part of a font text, trimmed, and the text after its delimiter.
QString TakeFontPart(QString& Rest) {
    QString Head;
    QString Tail;
    // Without a delimiter the whole remainder becomes the part and Tail stays empty, so further
    // calls give empty parts.
    SplitAtDelimiter(Rest, FontPartDelimiters, Head, Tail);
    Rest = Tail;
    return Head.trimmed();
}

}  // namespace

QString FontToString(const TKestrelFont& AFont) {
    return QStringLiteral("%1, %2, $%3, %4")
        .arg(AFont.Name)
        .arg(AFont.Size)
        .arg(QString::number(static_cast<uint32_t>(AFont.Color.Value), 16).toUpper())
        .arg(FontStylesToString(AFont.Style));
}

// The order of the calls matters, because each one shortens Rest. The current size and colour
// serve as the defaults for their parts.
void StringToFont(const QString& S, TKestrelFont& AFont) {
    QString Rest = S;
    const QString Name = TakeFontPart(Rest);
    if (!Name.isEmpty()) {
        AFont.Name = Name;
    }
    AFont.Size = KestrelTextForms::TextToIntDef(TakeFontPart(Rest), AFont.Size);
    AFont.Color.Value = KestrelTextForms::TextToIntDef(TakeFontPart(Rest), AFont.Color.Value);
    // The style list has commas of its own, so the whole remainder is used rather than one more
    // part. "Arial, 10" leaves nothing here and keeps the style.
    if (!Rest.trimmed().isEmpty()) {
        AFont.Style = StringToFontStyles(Rest);
    }
}
