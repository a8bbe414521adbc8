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
