#pragma once

#include <QVariant>

// Values as grids, editors and lookup tables hold them in variants.

// Null is an invalid or null variant.
bool KestrelIsNullValue(const QVariant& AValue);
// A number of any width (Boolean included), not a numeric text.
bool KestrelIsNumberValue(const QVariant& AValue);
// Both null, both numbers of equal value (3 equals 3.0), or neither null and their texts equal.
bool KestrelSameValue(const QVariant& A, const QVariant& B);
