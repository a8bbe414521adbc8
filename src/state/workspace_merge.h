// The three-way merge of a remote load: the backend's records of one kind, the local ones and the
// pending local changes of that kind. Pending local edits win, records deleted here and not yet
// deleted remotely stay gone, and local records the backend no longer has disappear unless they
// were changed here (created offline, say).
#pragma once

#include "state/ordered_id_set.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <vector>

template<typename Record>
QList<Record> mergeRemoteRecords(const QList<Record> &remote, const QList<Record> &local,
                                 const OrderedIdSet &dirty, const OrderedIdSet &deleted)
{
    QHash<QString, qsizetype> localIndex;
    localIndex.reserve(local.size());
    for (qsizetype i = 0; i < local.size(); ++i)
        localIndex.insert(local[i].id(), i);

    QList<Record> merged;
    merged.reserve(remote.size() + dirty.size());
    QSet<QString> seen;
    seen.reserve(remote.size());
    for (const Record &record : remote) {
        if (deleted.contains(record.id()))
            continue;
        seen.insert(record.id());
        const auto found = localIndex.constFind(record.id());
        if (dirty.contains(record.id()) && found != localIndex.constEnd())
            merged.append(local[*found]);
        else
            merged.append(record);
    }
    for (const Record &record : local) {
        if (!seen.contains(record.id()) && dirty.contains(record.id()) && !deleted.contains(record.id()))
            merged.append(record);
    }
    return merged;
}

// Whether both hold the same records, each unchanged, in any order (the load brings records in
// the backend's order, which may differ from the local one where the order is a tie).
template<typename Record> bool holdsSameRecords(const QList<Record> &a, const QList<Record> &b)
{
    if (a.size() != b.size())
        return false;
    if (a == b)
        return true;
    QHash<QString, qsizetype> indexInB;
    indexInB.reserve(b.size());
    for (qsizetype i = 0; i < b.size(); ++i)
        indexInB.insert(b[i].id(), i);
    std::vector<bool> matched(size_t(b.size()), false);
    for (const Record &record : a) {
        const auto found = indexInB.constFind(record.id());
        if (found == indexInB.constEnd() || matched[size_t(*found)] || !(b[*found] == record))
            return false;
        matched[size_t(*found)] = true;
    }
    return true;
}
