// Where the task entries begin in the text of a cache file, found by reading only the text before
// them, so that the entries can be parsed and turned into records in parts side by side, one entry
// at a time, instead of parsing the whole file into one tree first.
#pragma once

#include "core/json_nesting.h"

#include <cstddef>

struct CacheTextLayout
{
    enum class Outcome {
        tooDeep, // arrays and objects nest deeper than the limit before the task array: refuse
        unusual, // no plan (not an object, no "tasks" array, escaped root keys, broken text)
        planned, // tasksOpen is set
    };
    Outcome outcome = Outcome::unusual;
    std::size_t tasksOpen = 0; // offset of the '[' of the root object's first "tasks" member
};

// Reads text up to the task array. Brackets inside strings do not count; the nesting test gives
// the same answer as velkin::jsonNestsDeeperThan over that much of the text.
CacheTextLayout scanCacheText(const char *text, std::size_t length,
                              int nestingLimit = velkin::kMaxJsonNesting);
