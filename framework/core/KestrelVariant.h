#pragma once

#include <QVariant>

#include <optional>

// The conversions of variant values that grid cells, editors and memory tables share.

// An invalid variant or a null value.
bool KestrelVarIsNull(const QVariant& AValue);
// A number of any width (Boolean included), not a numeric text.
bool KestrelVarIsNumber(const QVariant& AValue);
// The number a variant stands for: a number (booleans as 0 and 1) or a text that is one after
// trimming blanks; none for anything else.
std::optional<double> KestrelVarToNumber(const QVariant& AValue);
// Both null, both numbers of equal value (3 equals 3.0), or neither null and their texts equal (so
// the tokens "01" and "1" differ).
bool KestrelVarSame(const QVariant& A, const QVariant& B);
