// A list model base whose rows carry a stable id: replacing the rows emits only the removes,
// moves, inserts and dataChanged that turn the old sequence into the new one, so a view keeps
// every delegate whose row survived. Row needs a QString `id` (member or function) and
// operator==; a `sharesId(other)` that can tell the same id without reading it is asked first,
// and a `recordKey()` (an address per id, while no record changed) stands in for the id when the
// caller says the records are the ones the rows had.
//
// Each kind of change is applied in one pass over the rows, so a replacement costs O(rows) however
// many runs it has. While a pass runs, the rows the view sees are `_front` followed by the not yet
// visited tail of `_back` (rowAt), which keeps every signal consistent with the data. The table of
// rows by id is built only when asked for: most replacements never need it.
#pragma once

#include "core/few_edits.h"

#include <QAbstractListModel>
#include <QHash>
#include <QString>

#include <algorithm>
#include <optional>
#include <vector>

template<typename Row> class KeyedRowsModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(_front.size() + (_back.size() - _backFrom));
    }

    const std::vector<Row> &rows() const { return _front; }

    // Row of the row with this id, or -1.
    int indexOfId(const QString &id) const
    {
        if (!_back.empty()) { // asked from a signal while a pass runs: the rows are in two parts
            for (int r = 0; r < rowCount(); ++r)
                if (idOf(*rowAt(r)) == id)
                    return r;
            return -1;
        }
        if (!_indexBuilt) {
            _indexById.clear();
            _indexById.reserve(qsizetype(_front.size()));
            for (size_t i = 0; i < _front.size(); ++i)
                _indexById.insert(idOf(_front[i]), int(i));
            _indexBuilt = true;
        }
        return _indexById.value(id, -1);
    }

protected:
    // Beyond this many removed, inserted and moved runs, all rows out and the new ones in is
    // cheaper for the view than one signal per run (a search that keeps every other row, a new
    // sort order).
    static constexpr qsizetype kMaxRuns = 256;
    // Each move costs a pass over the rows; a new sort order moves nearly everything.
    static constexpr qsizetype kMaxMoves = 64;
    // More separate changed runs than this are sent as one dataChanged over their span.
    static constexpr qsizetype kMaxChangedRuns = 64;

    const Row *rowAt(int row) const
    {
        if (row < 0)
            return nullptr;
        if (size_t(row) < _front.size())
            return &_front[size_t(row)];
        const size_t at = _backFrom + (size_t(row) - _front.size());
        return at < _back.size() ? &_back[at] : nullptr;
    }

    // Changes one row in place and signals these roles of it, for a change the caller knows
    // touches that row alone (the selection moving between two rows).
    template<typename Change> void changeRow(int row, Change &&change, const QList<int> &roles)
    {
        change(_front[size_t(row)]);
        Q_EMIT dataChanged(index(row), index(row), roles);
    }

    static const QString &idOf(const Row &row)
    {
        if constexpr (requires { row.id(); })
            return row.id();
        else
            return row.id;
    }

    static bool sameId(const Row &a, const Row &b)
    {
        if constexpr (requires { a.sharesId(b); })
            if (a.sharesId(b))
                return true;
        return idOf(a) == idOf(b);
    }

    // A row equal to its old self stays as it was (the new copy is dropped). sameRecords: every
    // row that stays has the same record as before, so rows are matched by recordKey().
    void replaceRows(std::vector<Row> next, bool sameRecords = false)
    {
        const size_t oldCount = _front.size();
        bool sameIds = oldCount == next.size();
        for (size_t i = 0; sameIds && i < oldCount; ++i)
            sameIds = sameId(_front[i], next[i]);
        if (sameIds || applyFewEdits(next)) {
            applyChangedRows(next, {});
            return;
        }

        // What the change takes: runs of removed rows, survivors out of order, runs of new rows.
        std::vector<int> order; // new index of each old row, -1 when it goes
        std::vector<bool> fresh; // new rows without an old one
        qsizetype removedRuns = 0;
        qsizetype insertedRuns = 0;
        bool matched = false;
        if constexpr (requires(const Row &r) { r.recordKey(); }) {
            if (sameRecords)
                matched = matchRows(next, order, fresh, removedRuns, insertedRuns,
                                    [](const Row &r) { return r.recordKey(); });
            else
                matched = matchRows(next, order, fresh, removedRuns, insertedRuns,
                                    [](const Row &r) { return QStringView(idOf(r)); });
        } else {
            matched = matchRows(next, order, fresh, removedRuns, insertedRuns,
                                [](const Row &r) { return QStringView(idOf(r)); });
        }
        if (!matched) {
            replaceAllRows(std::move(next));
            return;
        }
        std::vector<int> survivors;
        survivors.reserve(oldCount);
        for (int v : order)
            if (v >= 0)
                survivors.push_back(v);
        std::vector<bool> placed = longestIncreasing(survivors);
        const qsizetype moveCount = std::count(placed.begin(), placed.end(), false);
        if (moveCount > kMaxMoves || removedRuns + insertedRuns + moveCount > kMaxRuns) {
            replaceAllRows(std::move(next));
            return;
        }

        _indexBuilt = false;
        if (removedRuns > 0)
            removeRows(order);
        if (moveCount > 0)
            moveRows(survivors, placed);
        if (insertedRuns > 0)
            insertRows(next, fresh);
        applyChangedRows(next, fresh);
    }

private:
    // The new row of each old row (-1: it goes) and the new rows without an old one, with the
    // number of runs each makes; false as soon as the runs pass kMaxRuns, where all rows out and
    // the new ones in is the answer anyway. The id table is built over the shorter sequence and
    // the longer one walked, so a switch to a mostly new set of rows stops early.
    template<typename KeyOf>
    bool matchRows(const std::vector<Row> &next, std::vector<int> &order, std::vector<bool> &fresh,
                   qsizetype &removedRuns, qsizetype &insertedRuns, KeyOf keyOf) const
    {
        using Key = decltype(keyOf(next.front()));
        const size_t oldCount = _front.size();
        order.assign(oldCount, -1);
        fresh.assign(next.size(), true);
        if (oldCount <= next.size()) {
            QHash<Key, int> oldIndex; // views or addresses: no reference counts touched on 100,000 ids
            oldIndex.reserve(qsizetype(oldCount));
            for (size_t i = 0; i < oldCount; ++i)
                oldIndex.insert(keyOf(_front[i]), int(i));
            for (size_t k = 0; k < next.size(); ++k) {
                const int i = oldIndex.value(keyOf(next[k]), -1);
                if (i >= 0) {
                    order[size_t(i)] = int(k);
                    fresh[k] = false;
                } else if ((k == 0 || !fresh[k - 1]) && ++insertedRuns > kMaxRuns) {
                    return false;
                }
            }
            for (size_t i = 0; i < oldCount; ++i)
                if (order[i] < 0 && (i == 0 || order[i - 1] >= 0))
                    ++removedRuns;
        } else {
            QHash<Key, int> nextIndex;
            nextIndex.reserve(qsizetype(next.size()));
            for (size_t k = 0; k < next.size(); ++k)
                nextIndex.insert(keyOf(next[k]), int(k));
            for (size_t i = 0; i < oldCount; ++i) {
                const int k = nextIndex.value(keyOf(_front[i]), -1);
                order[i] = k;
                if (k >= 0)
                    fresh[size_t(k)] = false;
                else if ((i == 0 || order[i - 1] >= 0) && ++removedRuns > kMaxRuns)
                    return false;
            }
            for (size_t k = 0; k < next.size(); ++k)
                if (fresh[k] && (k == 0 || !fresh[k - 1]))
                    ++insertedRuns;
        }
        return removedRuns + insertedRuns <= kMaxRuns;
    }

    // The usual change (a task ticked, added or deleted): one row moved, or a few rows out and in.
    // Found in one walk over both sequences and applied without building an id table; false
    // (nothing done) for anything else.
    static constexpr size_t kMaxFewEdits = 8;
    bool applyFewEdits(std::vector<Row> &next)
    {
        const auto same = [&](size_t i, size_t k) { return sameId(_front[i], next[k]); };
        const std::optional<FewEdits> found =
            findFewEdits(_front.size(), next.size(), same, same, kMaxFewEdits);
        if (!found)
            return false;
        const std::vector<size_t> &removed = found->removed; // old positions
        const std::vector<size_t> &inserted = found->inserted; // new positions
        if (!removed.empty() || !inserted.empty())
            _indexBuilt = false;
        if (removed.size() == 1 && inserted.size() == 1 && sameId(_front[removed[0]], next[inserted[0]])) {
            const int from = int(removed[0]);
            const int to = int(inserted[0]); // its place once it has left its old one
            if (from == to)
                return true;
            beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
            if (to > from)
                std::rotate(_front.begin() + from, _front.begin() + from + 1, _front.begin() + to + 1);
            else
                std::rotate(_front.begin() + to, _front.begin() + from, _front.begin() + from + 1);
            endMoveRows();
            return true;
        }
        // Otherwise the survivors are in order: the rows out first, then the new ones in.
        // One signal per run, the last run first so the earlier positions hold.
        for (size_t e = removed.size(); e > 0;) {
            size_t b = e - 1;
            while (b > 0 && removed[b - 1] + 1 == removed[b])
                --b;
            const int first = int(removed[b]);
            const int last = int(removed[e - 1]);
            beginRemoveRows(QModelIndex(), first, last);
            _front.erase(_front.begin() + first, _front.begin() + last + 1);
            endRemoveRows();
            e = b;
        }
        for (size_t b = 0; b < inserted.size();) {
            size_t e = b + 1;
            while (e < inserted.size() && inserted[e] == inserted[e - 1] + 1)
                ++e;
            const int first = int(inserted[b]);
            const int count = int(e - b);
            beginInsertRows(QModelIndex(), first, first + count - 1);
            // Copies: next is compared with the rows once they line up.
            _front.insert(_front.begin() + first, next.begin() + first, next.begin() + first + count);
            endInsertRows();
            b = e;
        }
        return true;
    }

    // Every row out, then the new ones in: two signals, and unlike a reset the view pools the
    // delegates it takes down and binds them to the new rows instead of building new ones.
    void replaceAllRows(std::vector<Row> next)
    {
        _indexBuilt = false;
        if (!_front.empty()) {
            beginRemoveRows(QModelIndex(), 0, int(_front.size()) - 1);
            _front.clear();
            endRemoveRows();
        }
        if (!next.empty()) {
            beginInsertRows(QModelIndex(), 0, int(next.size()) - 1);
            _front = std::move(next);
            endInsertRows();
        }
    }

    // Drops the rows whose order is -1, one signal per run.
    void removeRows(const std::vector<int> &order)
    {
        startPass();
        for (size_t r = 0; r < _back.size();) {
            if (order[r] >= 0) {
                _front.push_back(std::move(_back[r]));
                _backFrom = ++r;
                continue;
            }
            size_t end = r;
            while (end < _back.size() && order[end] < 0)
                ++end;
            const int first = int(_front.size());
            beginRemoveRows(QModelIndex(), first, first + int(end - r) - 1);
            _backFrom = end;
            endRemoveRows();
            r = end;
        }
        endPass();
    }

    // Puts the survivors in new order: the placed ones (a longest increasing run) stay, each other
    // one goes right after the placed row that comes before it in the new order.
    void moveRows(std::vector<int> &order, std::vector<bool> &placed)
    {
        std::vector<int> moving;
        for (size_t i = 0; i < order.size(); ++i)
            if (!placed[i])
                moving.push_back(order[i]);
        std::sort(moving.begin(), moving.end());
        for (const int value : moving) {
            int from = -1;
            int before = -1; // position of the largest placed value below this one
            for (size_t i = 0; i < order.size(); ++i) {
                if (order[i] == value)
                    from = int(i);
                else if (placed[i] && order[i] < value && (before < 0 || order[i] > order[size_t(before)]))
                    before = int(i);
            }
            const int dest = before + 1;
            if (dest != from && dest != from + 1) {
                beginMoveRows(QModelIndex(), from, from, QModelIndex(), dest);
                moveOne(_front, from, dest);
                moveOne(order, from, dest);
                moveOne(placed, from, dest);
                endMoveRows();
            }
            placed[size_t(dest > from ? dest - 1 : dest)] = true;
        }
    }

    template<typename Vector> static void moveOne(Vector &v, int from, int dest)
    {
        if (dest > from)
            std::rotate(v.begin() + from, v.begin() + from + 1, v.begin() + dest);
        else
            std::rotate(v.begin() + dest, v.begin() + from, v.begin() + from + 1);
    }

    // Adds the fresh rows of next in runs; the survivors are already in new order.
    void insertRows(std::vector<Row> &next, const std::vector<bool> &fresh)
    {
        startPass();
        for (size_t k = 0; k < next.size();) {
            if (!fresh[k]) {
                _front.push_back(std::move(_back[_backFrom++]));
                ++k;
                continue;
            }
            size_t end = k;
            while (end < next.size() && fresh[end])
                ++end;
            beginInsertRows(QModelIndex(), int(k), int(end) - 1);
            for (size_t j = k; j < end; ++j)
                _front.push_back(std::move(next[j]));
            endInsertRows();
            k = end;
        }
        endPass();
    }

    // The rows now line up with next; takes the ones whose content differs (fresh ones were moved
    // in already) and signals them.
    void applyChangedRows(std::vector<Row> &next, const std::vector<bool> &fresh)
    {
        std::vector<std::pair<int, int>> runs;
        for (size_t k = 0; k < next.size(); ++k) {
            if ((!fresh.empty() && fresh[k]) || _front[k] == next[k])
                continue;
            _front[k] = std::move(next[k]);
            if (!runs.empty() && runs.back().second == int(k) - 1)
                runs.back().second = int(k);
            else
                runs.emplace_back(int(k), int(k));
        }
        if (qsizetype(runs.size()) > kMaxChangedRuns) {
            Q_EMIT dataChanged(index(runs.front().first), index(runs.back().second));
            return;
        }
        for (const auto &[first, last] : runs)
            Q_EMIT dataChanged(index(first), index(last));
    }

    void startPass()
    {
        _back = std::move(_front);
        _front.clear();
        _front.reserve(_back.size());
        _backFrom = 0;
    }

    void endPass()
    {
        _back.clear();
        _backFrom = 0;
    }

    // Marks the members of one longest strictly increasing subsequence (patience sorting).
    static std::vector<bool> longestIncreasing(const std::vector<int> &values)
    {
        const size_t n = values.size();
        std::vector<int> tails; // index into values of the smallest tail per length
        std::vector<int> previous(n, -1);
        for (size_t i = 0; i < n; ++i) {
            auto it = std::lower_bound(tails.begin(), tails.end(), values[i],
                                       [&](int idx, int v) { return values[size_t(idx)] < v; });
            if (it != tails.begin())
                previous[i] = *(it - 1);
            if (it == tails.end())
                tails.push_back(int(i));
            else
                *it = int(i);
        }
        std::vector<bool> member(n, false);
        for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = previous[size_t(i)])
            member[size_t(i)] = true;
        return member;
    }

    std::vector<Row> _front;
    std::vector<Row> _back;
    size_t _backFrom = 0;
    mutable QHash<QString, int> _indexById; // valid while _indexBuilt
    mutable bool _indexBuilt = false;
};
