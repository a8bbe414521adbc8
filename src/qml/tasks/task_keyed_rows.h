// A list model base whose rows carry a stable id: replacing the rows emits only the removes,
// moves, inserts and dataChanged that turn the old sequence into the new one, so a view keeps
// every delegate whose row survived. Row needs a QString `id` and operator==.
#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QString>

#include <algorithm>
#include <vector>

template<typename Row>
class KeyedRowsModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(_rows.size());
    }

    const std::vector<Row> &rows() const { return _rows; }

protected:
    // Beyond this many moves a reset is cheaper for the view than one signal per row
    // (a new sort order moves nearly everything).
    static constexpr qsizetype kMaxMoves = 64;

    const Row *rowAt(int row) const
    {
        return row >= 0 && row < int(_rows.size()) ? &_rows[size_t(row)] : nullptr;
    }

    // Old row with this id, or nullptr; valid until the next replaceRows.
    const Row *oldRowById(const QString &id) const
    {
        const auto it = _indexById.constFind(id);
        return it == _indexById.cend() ? nullptr : &_rows[size_t(*it)];
    }

    void replaceRows(std::vector<Row> next)
    {
        QHash<QString, int> nextIndex;
        nextIndex.reserve(qsizetype(next.size()));
        for (size_t i = 0; i < next.size(); ++i)
            nextIndex.insert(next[i].id, int(i));

        // 1. Removes, from the back so indices stay valid, in contiguous runs.
        for (int i = int(_rows.size()) - 1; i >= 0;) {
            if (nextIndex.contains(_rows[size_t(i)].id)) {
                --i;
                continue;
            }
            int first = i;
            while (first > 0 && !nextIndex.contains(_rows[size_t(first - 1)].id))
                --first;
            beginRemoveRows(QModelIndex(), first, i);
            _rows.erase(_rows.begin() + first, _rows.begin() + i + 1);
            endRemoveRows();
            i = first - 1;
        }

        // 2. Moves: survivors keep their longest run in increasing order in place; each other
        // survivor goes right after its predecessor in the new order.
        std::vector<int> order; // new index of each survivor, in current order
        order.reserve(_rows.size());
        for (const Row &row : _rows)
            order.push_back(nextIndex.value(row.id));
        const std::vector<bool> stays = longestIncreasing(order);
        qsizetype moveCount = std::count(stays.begin(), stays.end(), false);
        if (moveCount > kMaxMoves) {
            beginResetModel();
            _rows = std::move(next);
            _indexById = std::move(nextIndex);
            endResetModel();
            return;
        }
        if (moveCount > 0) {
            std::vector<QString> moving;
            for (size_t i = 0; i < _rows.size(); ++i)
                if (!stays[i])
                    moving.push_back(_rows[i].id);
            std::sort(moving.begin(), moving.end(),
                      [&](const QString &a, const QString &b) { return nextIndex.value(a) < nextIndex.value(b); });
            for (const QString &id : moving) {
                const int from = currentIndexOf(id);
                const int predecessor = survivorBefore(next, nextIndex.value(id));
                const int dest = predecessor < 0 ? 0 : predecessor + 1;
                if (dest == from || dest == from + 1)
                    continue;
                beginMoveRows(QModelIndex(), from, from, QModelIndex(), dest);
                Row moved = std::move(_rows[size_t(from)]);
                _rows.erase(_rows.begin() + from);
                _rows.insert(_rows.begin() + (dest > from ? dest - 1 : dest), std::move(moved));
                endMoveRows();
            }
        }

        // 3. Inserts in increasing new index: survivors are in order, so row k is new row k.
        QHash<QString, bool> present;
        present.reserve(qsizetype(_rows.size()));
        for (const Row &row : _rows)
            present.insert(row.id, true);
        for (int k = 0; k < int(next.size());) {
            if (present.contains(next[size_t(k)].id)) {
                ++k;
                continue;
            }
            int last = k;
            while (last + 1 < int(next.size()) && !present.contains(next[size_t(last + 1)].id))
                ++last;
            beginInsertRows(QModelIndex(), k, last);
            _rows.insert(_rows.begin() + k, next.begin() + k, next.begin() + last + 1);
            endInsertRows();
            k = last + 1;
        }

        // 4. Changed rows, in contiguous runs.
        int runStart = -1;
        for (int k = 0; k <= int(next.size()); ++k) {
            const bool differs = k < int(next.size()) && !(_rows[size_t(k)] == next[size_t(k)]);
            if (differs) {
                _rows[size_t(k)] = std::move(next[size_t(k)]);
                if (runStart < 0)
                    runStart = k;
            } else if (runStart >= 0) {
                Q_EMIT dataChanged(index(runStart), index(k - 1));
                runStart = -1;
            }
        }
        _indexById = std::move(nextIndex);
    }

private:
    int currentIndexOf(const QString &id) const
    {
        for (size_t i = 0; i < _rows.size(); ++i)
            if (_rows[i].id == id)
                return int(i);
        return -1;
    }

    // Current index of the nearest survivor placed before new index k, or -1.
    int survivorBefore(const std::vector<Row> &next, int k) const
    {
        for (int p = k - 1; p >= 0; --p) {
            const int at = currentIndexOf(next[size_t(p)].id);
            if (at >= 0)
                return at;
        }
        return -1;
    }

    // Marks the members of one longest strictly increasing subsequence (patience sorting).
    static std::vector<bool> longestIncreasing(const std::vector<int> &values)
    {
        const size_t n = values.size();
        std::vector<int> tails;      // index into values of the smallest tail per length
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

    std::vector<Row> _rows;
    QHash<QString, int> _indexById;
};
