// Rows of list tiles in the sidebar (the smart lists, the top-level lists, or one folder's lists).
// setRows() applies the difference to the previous rows by list id: removals, moves, insertions
// and changed rows, so a notification touches only the rows that changed.
#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QQmlEngine>
#include <QString>

struct SidebarListRow
{
    QString listId;
    QString title;
    QString icon; // Material Icons ligature
    QColor accentColor;
    int incompleteCount = 0;
    bool selected = false;
    bool isCustom = false;
    bool inFolder = false;
    QString dropBadge; // "Move" or "Add"

    bool operator==(const SidebarListRow &) const = default;
};

class SidebarListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by SidebarViewModel")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        ListIdRole = Qt::UserRole + 1, // the list's id
        TitleRole, // its title
        IconRole, // icon ligature
        AccentColorRole, // accent colour (QColor)
        IncompleteCountRole, // open tasks the list shows
        SelectedRole, // shown as the selected list
        IsCustomRole, // a custom list (can be dragged and deleted)
        InFolderRole, // a custom list inside a folder
        DropBadgeRole, // "Move" or "Add"
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(const QList<SidebarListRow> &rows);
    const QList<SidebarListRow> &rows() const { return _rows; }

Q_SIGNALS:
    void countChanged();

private:
    qsizetype _indexOf(const QString &listId, qsizetype from) const;

    QList<SidebarListRow> _rows;
};
