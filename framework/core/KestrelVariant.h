#pragma once

#include <QVariant>

#include <optional>

// The conversions of variant values that grid cells and memory tables share.

// An invalid variant or a null value.
bool KestrelVarIsNull(const QVariant& AValue);
// The number a variant stands for: a number (booleans as 0 and 1) or a text that is one after
// trimming blanks; none for anything else.
std::optional<double> KestrelVarToNumber(const QVariant& AValue);
