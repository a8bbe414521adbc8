/*
 * Order lives in a list of slots, membership in a hash from id to slot position. Removal leaves
 * the slot in place so that the other positions stay valid, until compact rebuilds both.
 */
#include "state/ordered_id_set.h"

OrderedIdSet::OrderedIdSet(std::initializer_list<QString> ids)
{
    for (const QString &id : ids)
        insert(id);
}

bool OrderedIdSet::insert(const QString &id)
{
    if (_index.contains(id))
        return false;
    _index.insert(id, _slots.size());
    _slots.append(Slot {id, true});
    return true;
}

bool OrderedIdSet::remove(const QString &id)
{
    const auto it = _index.constFind(id);
    if (it == _index.constEnd())
        return false;
    _slots[*it].live = false;
    _slots[*it].id = QString();
    _index.erase(it);
    // With 17 slots, 8 live ids lead to compaction (17 > 16) and 9 do not (17 < 18).
    if (_slots.size() > 16 && _slots.size() > 2 * _index.size())
        compact();
    return true;
}

void OrderedIdSet::clear()
{
    _slots.clear();
    _index.clear();
}

QStringList OrderedIdSet::values() const
{
    QStringList out;
    out.reserve(_index.size());
    for (const Slot &slot : _slots) {
        if (slot.live)
            out.append(slot.id);
    }
    return out;
}

void OrderedIdSet::compact()
{
    QList<Slot> live;
    live.reserve(_index.size());
    for (Slot &slot : _slots) {
        if (slot.live) {
            // The size before the append is the new position, and the id must be read before the
            // slot is moved.
            _index[slot.id] = live.size();
            live.append(std::move(slot));
        }
    }
    _slots = std::move(live);
}
