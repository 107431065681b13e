#pragma once

#include "KestrelExtended.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>

// The invariant text forms of values shared by the XML and JSON storage forms and the XML
// preferences. None of them depends on the user's regional settings. A text that does not
// convert raises EConvertError.
namespace KestrelTextForms {

// Numbers in general format: at most 15 significant digits, "." as decimal mark, fixed notation
// from 0.00001 up to 15 digits before the mark, else "1E20", "1.5E-6"; zero is "0". NaN and the
// infinities are written "NAN", "INF" and "-INF" and read back.
QString FloatToText(long double Value);
QString SingleToText(float Value);
QString DoubleToText(double Value);
QString ExtendedToText(const TKestrelExtended& Value);
// A Comp is a 64-bit integer, a Currency the amount times 10000.
QString CompToText(int64_t Value);
QString CurrencyToText(int64_t Value);

// The first "," counts as ".", then a decimal number with an optional exponent, rounded to the
// nearest value of the kind. Only a finite text beyond the kind's largest value raises (the written
// text of the largest value reads back as it); one too close to zero reads as zero.
long double TextToFloat(QStringView Text);
double TextToDouble(QStringView Text);
float TextToSingle(QStringView Text);
TKestrelExtended TextToExtended(QStringView Text);
// Read as Double, then rounded to the nearest integer, ties to even.
int64_t TextToComp(QStringView Text);
int64_t TextToCurrency(QStringView Text);

// Integers: leading blanks, a sign, and "$" or "0x" for hexadecimal digits. A hexadecimal text
// may use the whole unsigned range of the type (a 32-bit "$FFFFFFFF" is -1).
int32_t TextToInt(QStringView Text);
int32_t TextToIntDef(QStringView Text, int32_t DefaultValue);
uint32_t TextToUInt(QStringView Text);
int64_t TextToInt64(QStringView Text);

// A string list's delimited text with "," as delimiter and '"' as quote character: an item that
// holds a blank, a control character, a comma or a quote is quoted with its quotes doubled; a
// list of one empty item is "\"\"". Reading splits at commas and, outside quotes, at blanks and
// control characters.
QString StringsToDelimitedText(const QStringList& Strings);
QStringList DelimitedTextToStrings(QStringView Text);

}  // namespace KestrelTextForms
