/*
 * Holds the tiles of one sidebar section and turns each new list of rows into the smallest signals
 * the views need. setRows removes rows whose id is gone, then goes through the wanted order from
 * the top, fixing one position at a time. The begin and end calls must enclose each change to
 * _rows, since views rely on them to keep their indexes right.
 */
#include "sidebar_list_model.h"

#include <QSet>

int SidebarListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant SidebarListModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes that are invalid, out of range or from another model, so the at() below
    // stays within the rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SidebarListRow &row = _rows.at(index.row());
    switch (role) {
    case ListIdRole:
        return row.listId;
    case TitleRole:
        return row.title;
    case IconRole:
        return row.icon;
    case AccentColorRole:
        return row.accentColor;
    case IncompleteCountRole:
        return row.incompleteCount;
    case SelectedRole:
        return row.selected;
    case IsCustomRole:
        return row.isCustom;
    case InFolderRole:
        return row.inFolder;
    case DropBadgeRole:
        return row.dropBadge;
    default:
        return {};
    }
}

QHash<int, QByteArray> SidebarListModel::roleNames() const
{
    return {
        {ListIdRole, "listId"},
        {TitleRole, "title"},
        {IconRole, "icon"},
        {AccentColorRole, "accentColor"},
        {IncompleteCountRole, "incompleteCount"},
        {SelectedRole, "selected"},
        {IsCustomRole, "isCustom"},
        {InFolderRole, "inFolder"},
        {DropBadgeRole, "dropBadge"},
    };
}

qsizetype SidebarListModel::_indexOf(const QString &listId, qsizetype from) const
{
    for (qsizetype i = from; i < _rows.size(); ++i) {
        if (_rows.at(i).listId == listId)
            return i;
    }
    return -1;
}

void SidebarListModel::setRows(const QList<SidebarListRow> &rows)
{
    const qsizetype before = _rows.size();

    QSet<QString> wanted;
    for (const SidebarListRow &row : rows)
        wanted.insert(row.listId);
    for (qsizetype i = _rows.size() - 1; i >= 0; --i) {
        if (!wanted.contains(_rows.at(i).listId)) {
            beginRemoveRows({}, int(i), int(i));
            _rows.removeAt(i);
            endRemoveRows();
        }
    }

    for (qsizetype i = 0; i < rows.size(); ++i) {
        const SidebarListRow &row = rows.at(i);
        // For example, B, D held and D, B, E wanted: D moves from 1 to 0, B is already at 1, and E
        // is inserted at 2.
        const qsizetype found = _indexOf(row.listId, i);
        if (found < 0) {
            beginInsertRows({}, int(i), int(i));
            _rows.insert(i, row);
            endInsertRows();
            continue;
        }
        if (found != i) {
            // Only upward moves occur here, for which the destination row equals the final index
            // i.
            beginMoveRows({}, int(found), int(found), {}, int(i));
            _rows.move(found, i);
            endMoveRows();
        }
        // Compares every field, so an unchanged row emits nothing.
        if (!(_rows.at(i) == row)) {
            _rows[i] = row;
            const QModelIndex changed = index(int(i));
            Q_EMIT dataChanged(changed, changed);
        }
    }

    // Compares with the size on entry, so one removal balanced by one insertion emits no
    // countChanged.
    if (_rows.size() != before)
        Q_EMIT countChanged();
}
