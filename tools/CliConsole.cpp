/*
 * Turns text into a form that a terminal shows instead of obeying: a single pass over the UTF-16
 * units copies harmless ones and spells the others out as hexadecimal escapes.
 */
#include "CliConsole.h"

namespace {

// Marks that reorder what follows them on the screen.
bool IsDirectionMark(char16_t C) {
    return C == 0x061C || C == 0x200E || C == 0x200F || (C >= 0x202A && C <= 0x202E) ||
           (C >= 0x2066 && C <= 0x2069);
}

QString Hex(char16_t C, int Digits) {
    return QString::number(C, 16).toUpper().rightJustified(Digits, u'0');
}

}  // namespace

QString TerminalSafe(QStringView AText, bool AKeepLineFeeds) {
    QString Safe;
    Safe.reserve(AText.size());
    for (qsizetype I = 0; I < AText.size(); ++I) {
        const char16_t C = AText[I].unicode();
        const bool Pair = QChar::isHighSurrogate(C) && I + 1 < AText.size() && AText[I + 1].isLowSurrogate();
        if (Pair) {
            Safe += AText.mid(I, 2);
            ++I;
        } else if ((C == u'\n' && AKeepLineFeeds) || C == u'\t') {
            Safe += QChar(C);
        } else if (C < 0x20 || (C >= 0x7F && C < 0xA0)) {
            Safe += QStringLiteral("\\x") + Hex(C, 2);
        } else if (IsDirectionMark(C) || QChar::isSurrogate(C)) {
            Safe += QStringLiteral("\\u{") + Hex(C, 4) + u'}';
        } else {
            Safe += QChar(C);
        }
    }
    return Safe;
}
