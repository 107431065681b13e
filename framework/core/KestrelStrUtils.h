#pragma once

#include "KestrelGraphics.h"

#include <QString>

// String helpers of the framework. Positions count from 1; a set of characters is given as a string whose
// characters are the members.

// The position of the first (last) character of S that is one of Delimiters, or 0.
qsizetype FindFirstDelimiter(const QString& S, const QString& Delimiters);
qsizetype FindLastDelimiter(const QString& S, const QString& Delimiters);
// Head = the part before the first delimiter, Rest = the part after it; without a delimiter Head = S.
void SplitAtDelimiter(const QString& S, const QString& Delimiters, QString& Head, QString& Rest);
// A + Separator + B when both are non-empty, else A + B.
QString JoinWithSeparator(const QString& A, const QString& B, const QString& Separator);
// S without Count characters from Index; an Index outside S changes nothing.
QString DeleteRange(const QString& S, qsizetype Index, qsizetype Count);
// Every occurrence of Old replaced, left to right, without rescanning replaced text; case-sensitive; an
// empty Old replaces nothing.
QString ReplaceAll(const QString& S, const QString& Old, const QString& New);
QString RemoveChars(const QString& S, const QString& Chars);
QString TrimChars(const QString& S, const QString& Chars);
QString TrimLeftChars(const QString& S, const QString& Chars);
QString TrimRightChars(const QString& S, const QString& Chars);
// A non-empty S with a double quote added at each end that lacks one.
QString QuoteText(const QString& S);
// Removes the shorter of two texts from the longer one where it occurs, ignoring case: equal texts leave
// Rest empty; otherwise Rest is the longer text without the first occurrence of the shorter. False when
// neither contains the other.
bool RemoveMatchingText(const QString& S1, const QString& S2, QString& Rest);
// "*" matches any run of characters, "?" any one character; "**" counts as "*". A text and a mask of which
// one is a prefix of the other also match, all compared characters agreeing.
bool MatchesWildcard(const QString& Text, const QString& Mask, bool IgnoreCase);
// Every UTF-16 code unit replaced by its bitwise complement.
QString ComplementString(const QString& S);

// "Name, Size, $COLOR, [Bold,Italic,Underline,StrikeOut]": the colour as upper-case hexadecimal without
// leading zeros, the styles that are set in this order.
QString FontToString(const TKestrelFont& AFont);
// Reads the text of FontToString into an existing font. An empty part, or a size or colour that is not a
// number, leaves that attribute as it is; a non-empty style list sets exactly the styles it names,
// ignoring case, and may be bracketed with "[]" or "()" and separated by "," or ";".
void StringToFont(const QString& S, TKestrelFont& AFont);
