#pragma once

#include <cstdint>

// What a view is doing with one of its tables; change events are ignored while a table is filled or
// its details are rebuilt.
enum class TDataMode : uint8_t { dmNone, dmBrowse, dmFill, dmAdd, dmEdit, dmDuplicate, dmUpdate };
