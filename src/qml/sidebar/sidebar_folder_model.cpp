/*
 * Keeps the folder sections and their nested list models in step with a freshly built list of
 * folders. setFolders first drops the folders that are gone, then walks the wanted order from the
 * top, inserting, moving or updating, so that after step i rows 0 to i match. Each nested model is
 * a child of this one and stays the same object for as long as its folder does.
 */
#include "sidebar_folder_model.h"

#include <QSet>

int SidebarFolderModel::rowCount(const QModelIndex &parent) const
{
    // The model is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(_entries.size());
}

QVariant SidebarFolderModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = _entries.at(index.row());
    switch (role) {
    case FolderIdRole:
        return entry.folderId;
    case TitleRole:
        return entry.title;
    case ExpandedRole:
        return entry.expanded;
    case ListsRole:
        return QVariant::fromValue(static_cast<QObject *>(entry.lists));
    case ListCountRole:
        return entry.lists->rowCount();
    default:
        return {};
    }
}

QHash<int, QByteArray> SidebarFolderModel::roleNames() const
{
    return {
        {FolderIdRole, "folderId"}, {TitleRole, "title"},         {ExpandedRole, "expanded"},
        {ListsRole, "lists"},       {ListCountRole, "listCount"},
    };
}

SidebarListModel *SidebarFolderModel::listsOf(const QString &folderId) const
{
    const qsizetype i = _indexOf(folderId, 0);
    return i < 0 ? nullptr : _entries.at(i).lists;
}

qsizetype SidebarFolderModel::_indexOf(const QString &folderId, qsizetype from) const
{
    for (qsizetype i = from; i < _entries.size(); ++i) {
        if (_entries.at(i).folderId == folderId)
            return i;
    }
    return -1;
}

void SidebarFolderModel::setFolders(const QList<SidebarFolderRow> &folders)
{
    const qsizetype before = _entries.size();

    QSet<QString> wanted;
    for (const SidebarFolderRow &folder : folders)
        wanted.insert(folder.folderId);
    // Goes backwards so that a removal does not shift the rows still to be visited.
    for (qsizetype i = _entries.size() - 1; i >= 0; --i) {
        if (!wanted.contains(_entries.at(i).folderId)) {
            beginRemoveRows({}, int(i), int(i));
            SidebarListModel *lists = _entries.takeAt(i).lists;
            endRemoveRows();
            // Deleted later from the event loop, because views may still hold the pointer while
            // they handle the removal.
            lists->deleteLater();
        }
    }

    for (qsizetype i = 0; i < folders.size(); ++i) {
        const SidebarFolderRow &folder = folders.at(i);
        // Rows above i are settled, so the search starts at i. With A, B, C held and C, A, B
        // wanted, C moves from 2 to 0, and A and B are then found in place.
        qsizetype found = _indexOf(folder.folderId, i);
        if (found < 0) {
            beginInsertRows({}, int(i), int(i));
            Entry entry {folder.folderId, folder.title, folder.expanded, new SidebarListModel(this)};
            entry.lists->setRows(folder.lists);
            _entries.insert(i, entry);
            endInsertRows();
            continue;
        }
        if (found != i) {
            beginMoveRows({}, int(found), int(found), {}, int(i));
            _entries.move(found, i);
            endMoveRows();
        }
        Entry &entry = _entries[i];
        // Taken before setRows so that a changed number of lists is announced through
        // ListCountRole; the nested model reports its own row changes.
        const int listsBefore = entry.lists->rowCount();
        entry.lists->setRows(folder.lists);
        if (entry.title != folder.title || entry.expanded != folder.expanded
            || listsBefore != entry.lists->rowCount()) {
            entry.title = folder.title;
            entry.expanded = folder.expanded;
            const QModelIndex changed = index(int(i));
            Q_EMIT dataChanged(changed, changed, {TitleRole, ExpandedRole, ListCountRole});
        }
    }

    if (_entries.size() != before)
        Q_EMIT countChanged();
}
