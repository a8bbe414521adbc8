// The folder sections of the sidebar, each with its own list model of the folder's lists.
// setFolders() applies the difference by folder id, like SidebarListModel does for lists, so a
// section (and its inline editor) survives notifications that do not remove its folder.
#pragma once

#include "sidebar_list_model.h"

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>
#include <QString>

struct SidebarFolderRow
{
    QString folderId;
    QString title;
    bool expanded = true;
    QList<SidebarListRow> lists;
};

class SidebarFolderModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by SidebarViewModel")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        FolderIdRole = Qt::UserRole + 1, // the folder's id
        TitleRole, // its title
        ExpandedRole, // its lists are shown
        ListsRole, // SidebarListModel* of its lists, in workspace order
        ListCountRole, // number of its lists
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setFolders(const QList<SidebarFolderRow> &folders);
    // The list model of a folder, or nullptr.
    SidebarListModel *listsOf(const QString &folderId) const;

Q_SIGNALS:
    void countChanged();

private:
    struct Entry
    {
        QString folderId;
        QString title;
        bool expanded = true;
        SidebarListModel *lists = nullptr;
    };
    qsizetype _indexOf(const QString &folderId, qsizetype from) const;

    QList<Entry> _entries;
};
