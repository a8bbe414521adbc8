// The usual change between two versions of an ordered sequence (an item ticked, added or
// deleted): a few items out and a few in, found in one walk over both with a look-ahead of one,
// without a table of every item's key.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

struct FewEdits
{
    std::vector<std::size_t> removed; // positions in the old sequence, ascending
    std::vector<std::size_t> inserted; // positions in the new sequence, ascending
};

// sameKey(i, k): old item i and new item k are the same item. kept(i, k) (implies sameKey): it
// is unchanged, so the walk passes it; the same item changed counts as removed and inserted.
// None when more than maxEdits positions differ in all, or the items were reordered beyond one
// step of look-ahead.
template<typename SameKey, typename Kept>
std::optional<FewEdits> findFewEdits(std::size_t oldCount, std::size_t newCount, SameKey sameKey, Kept kept,
                                     std::size_t maxEdits)
{
    FewEdits edits;
    std::size_t i = 0;
    std::size_t k = 0;
    while (i < oldCount || k < newCount) {
        if (i < oldCount && k < newCount && kept(i, k)) {
            ++i;
            ++k;
            continue;
        }
        if (i < oldCount && k < newCount && sameKey(i, k)) {
            edits.removed.push_back(i++);
            edits.inserted.push_back(k++);
        } else if (i < oldCount && (k >= newCount || (i + 1 < oldCount && sameKey(i + 1, k)))) {
            edits.removed.push_back(i++);
        } else if (k < newCount && (i >= oldCount || (k + 1 < newCount && sameKey(i, k + 1)))) {
            edits.inserted.push_back(k++);
        } else {
            return std::nullopt;
        }
        if (edits.removed.size() + edits.inserted.size() > maxEdits)
            return std::nullopt;
    }
    return edits;
}
